/*
 * Checks a board and a catalogue before they are shipped and gathers what is wrong as readable
 * lines, so one run can show many problems at once. CheckShippedContent drives it: it loads the
 * board, checks it once it is playable, then checks the catalogue against that board, and at last
 * compares the texts both use with the list of language keys. A stage whose input could not be
 * loaded is left out, and the later ones run with what remains. The board check goes from simple
 * counts to graph walks, and the later walks rely on the earlier ones having found a first box and
 * no cycle.
 */
#include "model/content_check.h"

#include "model/bry_player.h"
#include "platform/engine/file_io.h"

#include <algorithm>
#include <functional>
#include <map>
#include <sstream>
#include <unordered_map>

using BoxTypes = BryBoardBox::BoxTypes;
using CardActions = BryCard::CardActions;
using Moments = BryCard::ProcessMoments;

namespace {

// The least a shipped board must have.
constexpr int kMinBoxes = 140;
constexpr int kMinPaydays = 12;
// Lower than the count for the whole board, because a player takes one way at each fork and never
// passes the paydays on the other.
constexpr int kMinPaydaysOnEveryRoad = 8;
// A fork that far from the start at most, along the main road, gives the career.
constexpr int kCareerForkWithin = 10;
// The most steps a piece can have left when it waits at a fork is 10; the next fork must be
// further than that, or the continued move could end on a fork.
constexpr int kMinForkSpacing = 11;
constexpr int kMinSideRoadBoxes = 2;

std::string Name(const BryBoardBox& box) {
    return DescribeBox(box) + " (" + BryBoardBox::BoxTypeName(box.BoxType) + ")";
}

std::string Number(float value) {
    return FormatAmount(value);
}

// Boxes in an order where every box comes after the boxes that lead to it; false on a cycle.
bool TopologicalOrder(const BryBoard& board, std::vector<const BryBoardBox*>& order) {
    // Ways leading into each box that have not been accounted for yet, by box ID.
    std::unordered_map<int, int> incoming;
    for (const auto& box : board.Boxes)
        incoming.emplace(box->ID, 0);
    // Ways are counted, not distinct boxes. A fork whose two ways both name box 7 adds 2 to it,
    // and the loop below takes both off again.
    for (const auto& box : board.Boxes)
        for (int next : box->NextIDs)
            ++incoming[next];
    // Boxes whose predecessors are all placed. It starts with each box nothing leads to, so boxes
    // that cannot be reached from the first box get a place in the order too.
    std::vector<const BryBoardBox*> open;
    for (const auto& box : board.Boxes)
        if (incoming[box->ID] == 0)
            open.push_back(box.get());
    while (!open.empty()) {
        const BryBoardBox* box = open.back();
        open.pop_back();
        order.push_back(box);
        for (int next : box->NextIDs) {
            if (--incoming[next] == 0)
                open.push_back(board.GetBox(next).get());
        }
    }
    // A box on a cycle, or behind one, never gets down to 0 and is missing from the order. With 1
    // -> 2 -> 3 -> 2, box 2 starts at 2 and stops at 1, so the order holds one box of three and
    // the result is false.
    return order.size() == board.Boxes.size();
}

// What follows a box along way 0 of each box (the roads are known to go only forward here):
// the side road a box starts, and the end a main road reaches. Each is worked out once per box,
// so the checks of every fork together stay linear in the size of the board.
struct SideRoad {
    // Branch boxes from the start box on, the first with a fork of its own counted last.
    int length = 0;
    // The box after the side road (where it joins), or null when it ends; the fork box when one
    // of its boxes has a fork of its own.
    const BryBoardBox* exit = nullptr;
    // The last branch box, or null when the road has none.
    const BryBoardBox* last = nullptr;
};

// Remembers the side road from each branch box it has walked. It keeps a reference to the board
// and pointers to its boxes, so the board must outlive it and stay unchanged. The walk has no
// guard against cycles: use it after TopologicalOrder has succeeded.
class SideRoads {
  public:
    explicit SideRoads(const BryBoard& board) : board_(board) {}

    // The side road starting at box; a branch box with a fork of its own is reported once.
    const SideRoad& Of(const BryBoardBox* start, std::vector<std::string>& problems) {
        // The branch boxes met on this walk whose side road is not known yet, in road order.
        std::vector<const BryBoardBox*> path;
        SideRoad tail;  // what follows the path
        for (const BryBoardBox* at = start;;) {
            // The road ends here, either at a main road box or because there is no way on. In the
            // second case at is null, and so is the exit.
            if (!at || !at->isPartOfABranch) {
                tail = {0, at, nullptr};
                break;
            }
            // An earlier walk came this way. Its result already counts this box, so the box must
            // not go into path as well.
            if (const auto known = roads_.find(at); known != roads_.end()) {
                tail = known->second;
                break;
            }
            if (at->NextIDs.size() > 1) {
                problems.push_back(Name(*at) + " is on a side road and has a fork of its own");
                // Storing the result for the fork box is what keeps the problem from being
                // reported again: a later walk that gets here finds it in roads_ and stops before
                // this test.
                tail = roads_[at] = {1, at, at};
                break;
            }
            path.push_back(at);
            at = at->NextIDs.empty() ? nullptr : board_.GetBox(at->NextIDs[0]).get();
        }
        // The tail names the last branch box when it has one. Otherwise the road ended directly
        // after the path, and the last box walked is the last of the road.
        const BryBoardBox* last = tail.last ? tail.last : (path.empty() ? nullptr : path.back());
        for (std::size_t i = path.size(); i-- > 0;)
            roads_[path[i]] = {tail.length + static_cast<int>(path.size() - i), tail.exit, last};
        // The start is missing from the map when it is no branch box, since then nothing was
        // walked.
        const auto found = roads_.find(start);
        if (found != roads_.end())
            return found->second;
        // Stands for a road of length 0 whose exit is the start itself. The member is overwritten
        // by the next such call, so a caller should read the result before calling again. Results
        // from the map stay valid, as inserting into an unordered_map does not move its elements.
        noRoad_ = {0, start, nullptr};
        return noRoad_;
    }

  private:
    const BryBoard& board_;
    std::unordered_map<const BryBoardBox*, SideRoad> roads_;
    SideRoad noRoad_;
};

// Remembers the end reached from each box it has walked. The board must outlive it and its roads
// must go only forward, as the walk would not finish on a cycle that way 0 follows.
class MainRoadEnds {
  public:
    explicit MainRoadEnds(const BryBoard& board) : board_(board) {}

    // The box without a way on that way 0 leads to from box.
    const BryBoardBox* Of(const BryBoardBox* start) {
        // Boxes walked in this call. They all share one end, so it is stored for each of them and
        // a later walk can stop at the first one it meets.
        std::vector<const BryBoardBox*> path;
        const BryBoardBox* end = nullptr;
        for (const BryBoardBox* at = start; at;) {
            if (const auto known = ends_.find(at); known != ends_.end()) {
                end = known->second;
                break;
            }
            path.push_back(at);
            if (at->NextIDs.empty()) {
                end = at;
                break;
            }
            at = board_.GetBox(at->NextIDs[0]).get();
        }
        for (const BryBoardBox* box : path)
            ends_[box] = end;
        return end;
    }

  private:
    const BryBoard& board_;
    std::unordered_map<const BryBoardBox*, const BryBoardBox*> ends_;
};

}  // namespace

// Gives the problems of the board, none when it passes. Each ID in NextIDs must name a box on the
// board, because the results of GetBox are used without a test. The figures may be null. They are
// filled along the way, so an early return (empty board, no first box, a cycle) leaves the later
// ones as they were. The forks are added to the value already there, so pass fresh figures.
std::vector<std::string> CheckBoardContent(const BryBoard& board, BoardFigures* figures) {
    std::vector<std::string> problems;
    BoardFigures local;
    BoardFigures& f = figures ? *figures : local;
    f.boxes = static_cast<int>(board.Boxes.size());
    if (board.Boxes.empty())
        return problems;

    if (f.boxes < kMinBoxes)
        problems.push_back("the board has " + std::to_string(f.boxes) +
                           " boxes; a shipped board has at least " + std::to_string(kMinBoxes));

    // Every kind of box at least once; weddings stop the piece; named events exist.
    std::vector<int> typeCount(BryBoardBox::kBoxTypeCount, 0);
    for (const auto& box : board.Boxes) {
        const int type = static_cast<int>(box->BoxType);
        // The type becomes an index into typeCount, so a value outside the known kinds must be
        // kept out.
        if (BryBoardBox::IsValidBoxType(type))
            ++typeCount[type];
        if (box->BoxType == BoxTypes::Wedding && !box->HasEvent(BryBoardBox::EventTypes::MustStop))
            problems.push_back(Name(*box) + " is not a MustStop box; a wedding always stops the piece");
        if (box->BoxType == BoxTypes::Profession && !box->HasEvent(BryBoardBox::EventTypes::MustStop))
            problems.push_back(Name(*box) +
                               " is not a MustStop box, so a piece could pass it without a career");
        // Just the result of the lookup matters here; the flag it fills in is not used.
        for (const auto& name : box->EventsList) {
            BryBoardBox::EventTypes flag;
            if (!BryBoardBox::EventTypeFromName(name, flag))
                problems.push_back(Name(*box) + " lists the unknown event \"" + name + "\"");
        }
        // The fork checks further down look at ways 0 and 1, so a third way would get no side road
        // check of its own.
        if (box->NextIDs.size() > 2)
            problems.push_back(Name(*box) + " has " + std::to_string(box->NextIDs.size()) +
                               " ways on; a fork offers two");
        if (BryBoardBox::IsDirectionType(box->BoxType) && box->NextIDs.size() < 2)
            problems.push_back(Name(*box) + " is a direction box with fewer than two ways on");
        // On a direction box MoneyMin is no money but the index of its fork texts. The upper limit
        // depends on the catalogue and is tested in CheckCatalogue.
        if (BryBoardBox::IsDirectionType(box->BoxType) && box->MoneyMin < 0)
            problems.push_back(Name(*box) + " has the fork texts index " + std::to_string(box->MoneyMin) +
                               "; it must be 0 or above");
    }
    for (int type = 0; type < BryBoardBox::kBoxTypeCount; ++type) {
        if (typeCount[type] == 0)
            problems.push_back(std::string("the board has no ") +
                               BryBoardBox::BoxTypeName(static_cast<BoxTypes>(type)) + " box");
    }
    f.paydays = typeCount[static_cast<int>(BoxTypes::Payment)];
    if (f.paydays < kMinPaydays)
        problems.push_back("the board has " + std::to_string(f.paydays) + " paydays; it needs at least " +
                           std::to_string(kMinPaydays));

    // Every box can be reached from the first.
    const auto first = board.GetFirstBox();
    // Without a first box there is nowhere to start the walks below, so the check ends here.
    if (!first) {
        problems.push_back("the first box " + std::to_string(board.FirstBoxID) + " is not on the board");
        return problems;
    }
    // Looking up an unknown ID adds it as false, so a box that was never visited reads as not
    // reached.
    std::unordered_map<int, bool> reached;
    std::vector<const BryBoardBox*> open = {first.get()};
    reached[first->ID] = true;
    while (!open.empty()) {
        const BryBoardBox* box = open.back();
        open.pop_back();
        for (int next : box->NextIDs) {
            if (!reached[next]) {
                // Marked when it is put on the stack, not when it is taken off, so a box goes on
                // once. This walk runs before the cycle test and ends on a circular road too.
                reached[next] = true;
                open.push_back(board.GetBox(next).get());
            }
        }
    }
    for (const auto& box : board.Boxes) {
        if (!reached[box->ID])
            problems.push_back(Name(*box) + " cannot be reached from the first box");
    }

    std::vector<const BryBoardBox*> order;
    // Everything below either needs this order or follows roads without a guard against going
    // round, so a cycle has to end the check here.
    if (!TopologicalOrder(board, order)) {
        problems.push_back("a road leads back to a box it passed; the board's roads must only go forward");
        return problems;
    }

    // Road lengths and paydays along every road, from the first box to an end.
    std::unordered_map<int, int> shortest, longest, fewestPaydays;
    // In this order a box has its final figures before they are passed on, because all boxes
    // leading to it came earlier. Boxes that cannot be reached have no figures and are skipped.
    for (const BryBoardBox* box : order) {
        if (!reached[box->ID])
            continue;
        const int pay = box->BoxType == BoxTypes::Payment ? 1 : 0;
        if (box == first.get()) {
            // Lengths count boxes, the first one included. With a fork as box 10, six boxes on the
            // main road and five on the side road, the joining box gets 16 as shortest and 17 as
            // longest.
            shortest[box->ID] = longest[box->ID] = 1;
            fewestPaydays[box->ID] = pay;
        }
        for (int next : box->NextIDs) {
            const auto nextBox = board.GetBox(next);
            const int nextPay = nextBox->BoxType == BoxTypes::Payment ? 1 : 0;
            // Must be read before the next line, which creates the entry in shortest. The two
            // lines after it still need to know whether this is the first road to arrive.
            const bool seen = shortest.count(next) != 0;
            shortest[next] = seen ? std::min(shortest[next], shortest[box->ID] + 1) : shortest[box->ID] + 1;
            longest[next] = seen ? std::max(longest[next], longest[box->ID] + 1) : longest[box->ID] + 1;
            // Only the poorer road counts at a join. If one road arrives with 5 paydays and the
            // other with 4, the joining box keeps 4, plus 1 if it is a payday itself.
            fewestPaydays[next] = seen ? std::min(fewestPaydays[next], fewestPaydays[box->ID] + nextPay)
                                       : fewestPaydays[box->ID] + nextPay;
        }
    }
    // -1 means that no end was found yet. The two minimums have to test for it, since std::min
    // would keep -1 for good; the maximum needs no test.
    f.shortestRoad = f.longestRoad = f.fewestPaydaysOnARoad = -1;
    for (const auto& box : board.Boxes) {
        if (!box->NextIDs.empty() || !reached[box->ID])
            continue;
        const int s = shortest[box->ID], l = longest[box->ID], p = fewestPaydays[box->ID];
        f.shortestRoad = f.shortestRoad < 0 ? s : std::min(f.shortestRoad, s);
        f.longestRoad = std::max(f.longestRoad, l);
        f.fewestPaydaysOnARoad = f.fewestPaydaysOnARoad < 0 ? p : std::min(f.fewestPaydaysOnARoad, p);
        // The figure is the minimum over all roads to this end, so there is at most one line per
        // end, however many roads fall short.
        if (p < kMinPaydaysOnEveryRoad)
            problems.push_back("a road to " + Name(*box) + " passes only " + std::to_string(p) +
                               " paydays; every road passes at least " +
                               std::to_string(kMinPaydaysOnEveryRoad));
    }

    // A career before any payday or taxes box: way 1 of an EmployeeOrAcademic fork gives one, a
    // (must-stop) Profession box gives one.
    {
        // A box may be reached both with and without a career, so the walk visits pairs of box and
        // career. Each pair is followed once, which keeps the walk at two visits per box however
        // many forks lie on the way.
        std::map<std::pair<int, bool>, bool> seen;
        std::vector<std::pair<const BryBoardBox*, bool>> walk = {{first.get(), false}};
        std::map<int, bool> reported;
        while (!walk.empty()) {
            // Copied out of the vector, as pop_back destroys the entry.
            auto [box, career] = walk.back();
            walk.pop_back();
            if (seen[{box->ID, career}])
                continue;
            seen[{box->ID, career}] = true;
            if (!career && (box->BoxType == BoxTypes::Payment || box->BoxType == BoxTypes::Taxes) &&
                !reported[box->ID]) {
                reported[box->ID] = true;
                problems.push_back(Name(*box) + " can be reached before the player has a career");
            }
            // The career counts from the box after the one that gives it. On the career fork way 0
            // hands on no career, so that road still needs a Profession box before its first
            // payday or taxes box.
            const bool here = career || box->BoxType == BoxTypes::Profession;
            for (std::size_t way = 0; way < box->NextIDs.size(); ++way) {
                const bool employee = box->BoxType == BoxTypes::EmployeeOrAcademic && way == 1;
                walk.push_back({board.GetBox(box->NextIDs[way]).get(), here || employee});
            }
        }
        // The career fork comes early on the main road.
        int step = 0;
        const BryBoardBox* at = first.get();
        // Follows way 0 and stops at the career fork, at the end of the road or when the step
        // limit is used up. The test after the loop tells the first case from the others.
        while (at && at->BoxType != BoxTypes::EmployeeOrAcademic && !at->NextIDs.empty() &&
               step <= kCareerForkWithin) {
            at = board.GetBox(at->NextIDs[0]).get();
            ++step;
        }
        if (!at || at->BoxType != BoxTypes::EmployeeOrAcademic)
            problems.push_back("no EmployeeOrAcademic fork within " + std::to_string(kCareerForkWithin) +
                               " boxes of the start on the main road");
    }

    // Forks: the main road first, the side road second; side roads are branch boxes without forks
    // of their own, at least two long, about as long as the main road beside them, rejoining the
    // main road or ending; and forks are far enough apart.
    SideRoads sideRoads(board);
    // Both helpers are made before the loop so that a fork can use what was worked out for earlier
    // ones.
    MainRoadEnds mainRoadEnds(board);
    for (const auto& box : board.Boxes) {
        // A direction box with fewer than two ways has been reported above, and its way 1 could
        // not be read here.
        if (!BryBoardBox::IsDirectionType(box->BoxType) || box->NextIDs.size() < 2)
            continue;
        ++f.forks;
        const auto main = board.GetBox(box->NextIDs[0]);
        const auto side = board.GetBox(box->NextIDs[1]);
        if (main->isPartOfABranch)
            problems.push_back(Name(*box) + ": its way 0 (box " + std::to_string(main->ID) +
                               ") must be the main road, not a branch box");
        if (!side->isPartOfABranch)
            problems.push_back(Name(*box) + ": its way 1 (box " + std::to_string(side->ID) +
                               ") must start a side road of branch boxes");
        // If way 1 leads to no branch box, the length is 0 and the exit is that box itself. The
        // missing side road is then reported as too short as well.
        const SideRoad& road = sideRoads.Of(side.get(), problems);
        const int sideLength = road.length;
        const BryBoardBox* at = road.exit;
        const BryBoardBox* lastSide = road.last;
        if (sideLength < kMinSideRoadBoxes)
            problems.push_back(Name(*box) + ": its side road has " + std::to_string(sideLength) +
                               " boxes; a side road has at least " + std::to_string(kMinSideRoadBoxes));
        // A side road without an exit never rejoins the main road, so it has to finish the game
        // for the piece on it.
        const bool sideEnds = !at;
        if (sideEnds && lastSide && !BryBoardBox::IsGameOverType(lastSide->BoxType))
            problems.push_back(Name(*lastSide) + " ends a side road but is not a game-over box");
        // The main road beside it: up to the box where the side road joins, or to its end. Past
        // a few more boxes than the side road has, the two cannot lie side by side whatever
        // follows, so the walk stops there (a walk to the end for every fork is not linear).
        const int limit = sideLength + sideLength / 3 + 4;
        // With a side road of 6 boxes the limit is 6 + 2 + 4 = 12, and the walk gives up after
        // counting a 13th box.
        int mainLength = 0;
        const BryBoardBox* m = main.get();
        // When the side road ends, at is null, and the walk counts up to the end of the main road
        // instead of to a join.
        while (m && m != at && mainLength <= limit) {
            ++mainLength;
            m = m->NextIDs.empty() ? nullptr : board.GetBox(m->NextIDs[0]).get();
        }
        // True when the limit stopped the walk. mainLength is then no real length, so the
        // comparison of lengths below must not use it.
        const bool cut = m && m != at;
        if (cut && !sideEnds)
            problems.push_back(Name(*box) + ": its side road of " + std::to_string(sideLength) +
                               " boxes joins box " + std::to_string(at->ID) +
                               ", which its main road does not reach within " + std::to_string(limit) +
                               " boxes; they must be about as long to lie side by side");
        else if (cut)
            problems.push_back(Name(*box) + ": its side road has " + std::to_string(sideLength) +
                               " boxes beside more than " + std::to_string(limit) +
                               " on the main road; they must be about as long to lie side by side");
        else if (!sideEnds && m != at)
            problems.push_back(Name(*box) + ": its side road joins box " + std::to_string(at->ID) +
                               ", which its main road does not reach");
        // A quarter of the main road, rounded down, but at least 2. Beside 12 main road boxes the
        // side road may have 9 to 15; beside 7 the quarter is 1, so the minimum applies and 5 to 9
        // will do.
        const int allowed = std::max(2, mainLength / 4);
        if (!cut && std::abs(sideLength - mainLength) > allowed)
            problems.push_back(Name(*box) + ": its side road has " + std::to_string(sideLength) +
                               " boxes beside " + std::to_string(mainLength) +
                               " on the main road; they must be about as long to lie side by side");
        if (box->BoxType == BoxTypes::FinalBifurcation) {
            if (!sideEnds || !lastSide || lastSide->BoxType != BoxTypes::GameOverExtended)
                problems.push_back(Name(*box) + ": its side road must end in a GameOverExtended box");
            // Way 0 is followed through any later fork as well, so this is the end of the main
            // road as a whole.
            const BryBoardBox* end = mainRoadEnds.Of(main.get());
            if (!end || end->BoxType != BoxTypes::GameOver)
                problems.push_back(Name(*box) + ": its main road must end in a GameOver box");
        }
        // The nearest fork on any way on.
        std::unordered_map<int, int> distance;
        // A queue read from head on: boxes come out in order of distance, so the first arrival at
        // a box is by the shortest way and later ones are skipped.
        std::vector<std::pair<const BryBoardBox*, int>> frontier;
        for (int next : box->NextIDs)
            frontier.push_back({board.GetBox(next).get(), 1});
        std::size_t head = 0;
        while (head < frontier.size()) {
            // Copied, because the push_back below may move the elements of the vector.
            auto [b, d] = frontier[head++];
            if (distance.count(b->ID))
                continue;
            distance[b->ID] = d;
            if (BryBoardBox::IsDirectionType(b->BoxType) && b->NextIDs.size() > 1) {
                // Distance is the number of steps from this fork. A fork at step 10 is reported,
                // one at step 11 is far enough.
                if (d < kMinForkSpacing)
                    problems.push_back(Name(*box) + " is only " + std::to_string(d) + " boxes before " +
                                       Name(*b) + "; forks must be at least " +
                                       std::to_string(kMinForkSpacing) + " apart");
                // The search does not go past another fork, since that one has its own turn in the
                // outer loop.
                continue;
            }
            // A box 11 steps away was still looked at, but whatever follows it is beyond the
            // spacing.
            if (d >= kMinForkSpacing)
                continue;
            for (int next : b->NextIDs)
                frontier.push_back({board.GetBox(next).get(), d + 1});
        }
    }
    bool finalFork = typeCount[static_cast<int>(BoxTypes::FinalBifurcation)] > 0;
    if (!finalFork)
        problems.push_back("the board has no FinalBifurcation fork leading to its two ends");
    return problems;
}

// Gives the problems of the catalogue, none when it passes. The board may be null; then the check
// that its forks have texts is left out.
std::vector<std::string> CheckCatalogue(const GameScriptedContent& content, const BryBoard* board) {
    std::vector<std::string> problems;
    if (content.ProfessionTaxesPercent < 0.0f || content.ProfessionTaxesPercent > 1.0f)
        problems.push_back("\"ProfessionTaxesPercent\" is " + std::to_string(content.ProfessionTaxesPercent) +
                           "; it must lie between 0 and 1");

    // Professions and houses.
    if (content.Professions.size() < 8)
        problems.push_back("the catalogue has " + std::to_string(content.Professions.size()) +
                           " professions; it needs at least 8");
    if (content.Professions.empty() || content.Professions[0]->ID != "Employee")
        problems.push_back(
            "the profession at position 0 must be \"Employee\" (the computer player never picks it "
            "at a Profession box)");
    // How often each identifier has been seen.
    std::map<std::string, int> ids;
    for (std::size_t i = 0; i < content.Professions.size(); ++i) {
        const auto& p = *content.Professions[i];
        const std::string name = "profession " + std::to_string(i) + " (\"" + p.ID + "\")";
        if (p.ID.empty())
            problems.push_back(name + " has no identifier");
        // True at the second use alone: the count before adding is 0 at the first, 1 at the second
        // and 2 at the third, so an identifier used three times gives one line.
        if (ids[p.ID]++ == 1)
            problems.push_back(name + ": the identifier is used twice");
        // Written as a negated range so that a value that is not a number fails too; every
        // comparison with it is false.
        if (!(p.Salary > 0.0f && p.Salary <= 1.0e7f))
            problems.push_back(name + " has the salary " + Number(p.Salary) +
                               "; it must be above 0 and at most 10000000");
    }
    if (content.Houses.size() < 6)
        problems.push_back("the catalogue has " + std::to_string(content.Houses.size()) +
                           " houses; it needs at least 6");
    // Professions and houses are counted apart, so a house may have the same identifier as a
    // profession.
    ids.clear();
    for (std::size_t i = 0; i < content.Houses.size(); ++i) {
        const auto& h = *content.Houses[i];
        const std::string name = "house " + std::to_string(i) + " (\"" + h.ID + "\")";
        if (h.ID.empty())
            problems.push_back(name + " has no identifier");
        if (ids[h.ID]++ == 1)
            problems.push_back(name + ": the identifier is used twice");
        if (!(h.CostMin > 0.0f && h.CostMin < h.CostMax && h.CostMax <= 1.0e8f))
            problems.push_back(name + " costs " + Number(h.CostMin) + " and sells for " + Number(h.CostMax) +
                               "; the price must be above 0 and below the resale value");
    }

    // The draw pool: the ten roulette cards first, one per number, then cards that do something.
    std::vector<std::shared_ptr<BryCard>> pool;
    // The same choice and order that BryPlayer's pool is documented to have, so an index here is a
    // card's place in the draw pool.
    for (const auto& card : content.Cards)
        if (card->IsProgrammedByTheProgrammer)
            pool.push_back(card);
    // Eleven entries let the numbers 1 to 10 serve as the index directly; entry 0 stays unused.
    std::vector<bool> number(11, false);
    for (std::size_t i = 0; i < pool.size(); ++i) {
        const BryCard& c = *pool[i];
        const std::string name = "card " + std::to_string(i) + " (\"" + c.Name + "\")";
        if (c.Name.empty())
            problems.push_back(name + " has no name");
        // Compares with earlier cards and stops at the first match, so a pair is reported once, at
        // its later card.
        for (std::size_t j = 0; j < i; ++j) {
            if (pool[j]->Name == c.Name) {
                problems.push_back(name + " has the same name as card " + std::to_string(j) +
                                   "; a saved game finds cards by name");
                break;
            }
        }
        const bool roulette = c.CardAction == CardActions::PayOnRouletteValue;
        if (i < 10) {
            if (!roulette) {
                problems.push_back(name +
                                   " is not a PayOnRouletteValue card; the pool starts with the ten of them");
                // The remaining tests are skipped for this card: out of place among the ten, it
                // gets this one line.
                continue;
            }
            // The range is tested first, so the number is used as an index when it is known to
            // fit.
            if (c.ActivateOnRouletteResult < 1 || c.ActivateOnRouletteResult > 10 ||
                number[c.ActivateOnRouletteResult])
                problems.push_back(name + " is for the number " + std::to_string(c.ActivateOnRouletteResult) +
                                   "; the ten roulette cards take the numbers 1 to 10 once each");
            else
                number[c.ActivateOnRouletteResult] = true;
            if (c.ProcessMoment != Moments::AfterRoulette || !c.DoesntWearOut)
                problems.push_back(name + " must act AfterRoulette and not wear out, or it never pays");
        } else if (roulette) {
            problems.push_back(name +
                               " is a PayOnRouletteValue card after the first ten; the draw rule skips only "
                               "those ten");
        }
        // The actions that take their effect from ValueVariations. With an empty list there would
        // be no value to choose.
        const bool needsValue = roulette || c.CardAction == CardActions::StoleFromTargetPlayer ||
                                c.CardAction == CardActions::WinSuccessBasedOnFamily ||
                                c.CardAction == CardActions::MakeTargetPlayerPayPercentForYou;
        if (needsValue && c.ValueVariations.empty())
            problems.push_back(name + " has no values to draw from");
        if (c.UsesAvailable < 1)
            problems.push_back(name + " can be used " + std::to_string(c.UsesAvailable) + " times");
        if (c.ProcessMoment != Moments::InstantUse && c.ProcessMoment != Moments::AfterRoulette &&
            c.ProcessMoment != Moments::OnPayment)
            problems.push_back(name + " acts at " + BryCard::ProcessMomentName(c.ProcessMoment) +
                               ", a moment at which no card is ever processed");
        if (c.CardAction == CardActions::MakeTargetPlayerPayPercentForYou &&
            (c.ProcessMoment != Moments::OnPayment || !c.DoesntWearOut))
            problems.push_back(name +
                               " must act OnPayment and not wear out, or it is gone before the money box");
        if (c.CardAction == CardActions::CancelCardFromPlayer &&
            (c.ProcessMoment != Moments::InstantUse || !c.DoesntWearOut))
            problems.push_back(name +
                               " must act on use and not wear out, or it is gone before it can counter");
    }
    if (pool.size() <= 10)
        problems.push_back("the draw pool must hold more than the ten roulette cards");
    // The kinds of card the game is built around, after the ten.
    struct Kind {
        const char* what;
        // A std::function, because each test below is a lambda of its own type.
        std::function<bool(const BryCard&)> is;
    };
    // Code 0 asks for a card that steals money, meaning at least one value that is neither of the
    // two special codes; any other code must itself be among the values. A card with both an
    // amount and SUCCESS_TOKEN satisfies both tests. The code is captured by value because the
    // returned test outlives this call.
    auto steals = [](int code) {
        return [code](const BryCard& c) {
            if (c.CardAction != CardActions::StoleFromTargetPlayer)
                return false;
            const bool money = std::any_of(c.ValueVariations.begin(), c.ValueVariations.end(), [](int v) {
                return v != BryCard::SUCCESS_TOKEN && v != BryCard::CARD;
            });
            if (code == 0)
                return money;
            return std::find(c.ValueVariations.begin(), c.ValueVariations.end(), code) !=
                   c.ValueVariations.end();
        };
    };
    // The values 1 and 2 are looked for as they are, while 3 stands for any value other than those
    // two. A card with the values 1 and 2 therefore counts for both of the first two kinds.
    auto family = [](int value) {
        return [value](const BryCard& c) {
            if (c.CardAction != CardActions::WinSuccessBasedOnFamily)
                return false;
            return std::any_of(c.ValueVariations.begin(), c.ValueVariations.end(),
                               [value](int v) { return value == 3 ? (v != 1 && v != 2) : v == value; });
        };
    };
    auto action = [](CardActions a) { return [a](const BryCard& c) { return c.CardAction == a; }; };
    // Each text completes the line "no card in the pool ...". One card may fill several rows, so
    // the number of rows says nothing about how many cards are needed; withEffect counts those.
    const Kind kinds[] = {
        {"steals money", steals(0)},
        {"steals a success", steals(BryCard::SUCCESS_TOKEN)},
        {"steals a card", steals(BryCard::CARD)},
        {"counters a card", action(CardActions::CancelCardFromPlayer)},
        {"acts on the holder's next money box", action(CardActions::MakeTargetPlayerPayPercentForYou)},
        {"takes half of a rival's last income", action(CardActions::TakeFromPlayerTargetLastIncomePercent)},
        {"gives one success", family(1)},
        {"gives two successes to the married", family(2)},
        {"gives a success per child", family(3)},
        {"jumps ahead", action(CardActions::JumpToNextWantedBoardBox)},
    };
    int withEffect = 0;
    for (std::size_t i = 10; i < pool.size(); ++i) {
        // Counts cards, not kinds: twelve cards of one action would reach the minimum here and
        // still fail the search by kind below.
        switch (pool[i]->CardAction) {
            case CardActions::StoleFromTargetPlayer:
            case CardActions::CancelCardFromPlayer:
            case CardActions::MakeTargetPlayerPayPercentForYou:
            case CardActions::TakeFromPlayerTargetLastIncomePercent:
            case CardActions::WinSuccessBasedOnFamily:
            case CardActions::JumpToNextWantedBoardBox:
                ++withEffect;
                break;
            default:
                break;
        }
    }
    for (const Kind& kind : kinds) {
        bool found = false;
        // Starts after the roulette cards. With a pool of ten or fewer nothing is searched, and
        // each kind is reported as missing.
        for (std::size_t i = 10; i < pool.size() && !found; ++i)
            found = kind.is(*pool[i]);
        if (!found)
            problems.push_back(std::string("no card in the pool ") + kind.what);
    }
    if (withEffect < 12)
        problems.push_back("the pool has " + std::to_string(withEffect) +
                           " cards with an effect after the roulette cards; it needs at least 12");

    // Faces, colours and icons.
    if (content.AvatarImages.size() < 8)
        problems.push_back("the catalogue has " + std::to_string(content.AvatarImages.size()) +
                           " faces; it needs 8");
    if (content.AvatarColors.size() < 4)
        problems.push_back("the catalogue has " + std::to_string(content.AvatarColors.size()) +
                           " player colours; it needs 4");
    for (int type = 0; type < BryBoardBox::kBoxTypeCount; ++type) {
        const auto t = static_cast<BoxTypes>(type);
        // Type and name must agree in the same entry, so a colour that has the right type under
        // another name does not count.
        const bool colour = std::any_of(
            content.GameColors.begin(), content.GameColors.end(),
            [&](const DifferentColors& c) { return c.type == t && c.name == BryBoardBox::BoxTypeName(t); });
        if (!colour)
            problems.push_back(std::string("no colour named ") + BryBoardBox::BoxTypeName(t) +
                               " for its box type");
        const bool icon =
            std::any_of(content.BoardBoxesData.begin(), content.BoardBoxesData.end(),
                        [&](const BoardBoxData& d) { return d.type == t && !d.IconSprite.empty(); });
        if (!icon)
            problems.push_back(std::string("no icon for the box type ") + BryBoardBox::BoxTypeName(t));
    }
    for (const char* name : {"Insurance", "Shares", "GoodMoney", "BadMoney", "Debt", "Success", "Child",
                             "Merriage", "CardAcquired", "CardUsed", "CardCountered", "Etc"}) {
        if (!content.HasColor(name))
            problems.push_back(std::string("no colour named \"") + name + "\"");
    }
    for (const char* name : {"Insurance", "Shares"}) {
        if (content.GetSpriteForBoardBox(std::string(name)).empty())
            problems.push_back(std::string("no icon named \"") + name + "\"");
    }
    // Entries looked up by type come before the named ones, which read as Normal.
    for (std::size_t i = 0; i < content.GameColors.size(); ++i) {
        const auto& c = content.GameColors[i];
        if (c.type == BoxTypes::Normal && c.name != "Normal") {
            // Looks for an earlier entry by type, not by name. If "Debt" stands before "Normal",
            // Debt is reported, but it is itself of type Normal, so the named colours after it
            // find it and add no further lines.
            const bool normalBefore =
                std::any_of(content.GameColors.begin(), content.GameColors.begin() + static_cast<long>(i),
                            [](const DifferentColors& d) { return d.type == BoxTypes::Normal; });
            if (!normalBefore)
                problems.push_back("the colour \"" + c.name +
                                   "\" would be taken for Normal boxes; list Normal first");
        }
    }

    // Fork texts for every fork of the board.
    if (board) {
        for (const auto& box : board->Boxes) {
            if (!BryBoardBox::IsDirectionType(box->BoxType))
                continue;
            // With three sets of fork texts the indexes 0 to 2 pass and 3 is reported.
            if (box->MoneyMin < 0 || box->MoneyMin >= static_cast<int>(content.Bifurcations.size()))
                problems.push_back(Name(*box) + " shows the fork texts " + std::to_string(box->MoneyMin) +
                                   ", which the catalogue does not have");
        }
    }
    return problems;
}

// Gives a line for each text of the board and catalogue looked at here whose key is empty or not
// in keys. It works in one direction: a key that nothing uses is not reported.
std::vector<std::string> CheckLanguageKeys(const BryBoard& board, const GameScriptedContent& content,
                                           const std::set<std::string>& keys) {
    std::vector<std::string> problems;
    // An empty key gets its own message, since naming it as an unknown key would show nothing to
    // search for.
    auto need = [&](const std::string& key, const std::string& where) {
        if (key.empty())
            problems.push_back(where + " has no language key");
        else if (!keys.count(key))
            problems.push_back(where + " uses the language key " + key + ", which is not in Lang/keys.txt");
    };
    for (const auto& box : board.Boxes) {
        need(box->Title, DescribeBox(*box) + " \"Title\"");
        need(box->Text, DescribeBox(*box) + " \"Text\"");
    }
    // Goes through the whole catalogue, not just the draw pool, so cards that are never drawn need
    // their texts too.
    for (std::size_t i = 0; i < content.Cards.size(); ++i) {
        need(content.Cards[i]->Name, "card " + std::to_string(i) + " \"Name\"");
        need(content.Cards[i]->Description, "card " + std::to_string(i) + " \"Description\"");
    }
    for (const auto& p : content.Professions) {
        need(p->Name, "profession \"" + p->ID + "\" \"Name\"");
        need(p->Description, "profession \"" + p->ID + "\" \"Description\"");
    }
    for (std::size_t i = 0; i < content.Bifurcations.size(); ++i) {
        const auto& b = content.Bifurcations[i];
        const std::string where = "fork texts " + std::to_string(i);
        need(b.LeftTitle, where + " \"LeftTitle\"");
        need(b.LeftDescription, where + " \"LeftDescription\"");
        need(b.RightTitle, where + " \"RightTitle\"");
        need(b.RightDescription, where + " \"RightDescription\"");
    }
    return problems;
}

namespace {

// Takes the lines by value, so a caller can move in a list it no longer needs or pass a result
// directly.
void AddPrefixed(std::vector<std::string>& to, const std::string& prefix, std::vector<std::string> lines) {
    for (auto& line : lines)
        to.push_back(prefix + std::move(line));
}

}  // namespace

// Gives the keys in file order, repeated ones included. An unreadable file adds a problem and
// gives nullopt, which the caller can tell from a file that was read but holds no keys.
std::optional<std::vector<std::string>> ReadLanguageKeyList(const std::string& path,
                                                            std::vector<std::string>& problems) {
    std::string error;
    const std::optional<std::string> text = platform::ReadTextFile(path, error);
    if (!text) {
        problems.push_back(path + ": cannot open the list of language keys (" + error + ")");
        return std::nullopt;
    }
    std::vector<std::string> keys;
    std::istringstream in(*text);
    for (std::string line; std::getline(in, line);) {
        // A file with Windows line ends leaves a '\r' on each line, and no key would match with
        // it. It is removed before the test for an empty line, so blank lines are skipped in such
        // files as well.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty())
            keys.push_back(line);
    }
    return keys;
}

// Runs all checks on the files under assetsDir, which is given without a slash at the end. Each
// problem starts with the path of its file. The board or content in the result is null when it
// could not be used, so a caller must test both.
ShippedContent CheckShippedContent(const std::string& assetsDir) {
    const std::string boardFile = assetsDir + "/board/board.json";
    const std::string catalogueFile = assetsDir + "/catalogue.json";
    const std::string keysFile = assetsDir + "/Lang/keys.txt";
    ShippedContent shipped;
    auto& problems = shipped.problems;

    // A shipped board needs no repair, and its own rules only mean something on a board a game
    // can be played on.
    BoardLoadReport report;
    shipped.board = BryBoard::LoadFromFile(boardFile, &report);
    // A repair made while loading counts as a problem even when the board then works.
    AddPrefixed(problems, boardFile + ": repaired: ", std::move(report.repairs));
    AddPrefixed(problems, boardFile + ": ", std::move(report.refusals));
    if (shipped.board) {
        // CheckBoardContent follows the roads by box ID and expects a board that holds together,
        // so it runs when CheckPlayable has found nothing.
        auto unplayable = shipped.board->CheckPlayable();
        if (unplayable.empty())
            AddPrefixed(problems, boardFile + ": ",
                        CheckBoardContent(*shipped.board, &shipped.figures.board));
        else
            shipped.board = nullptr;
        // Adds nothing for a playable board, as the list is empty then. For any other, the board
        // was set to null above, which makes the catalogue and language checks go on without it.
        AddPrefixed(problems, boardFile + ": ", std::move(unplayable));
    }

    std::vector<std::string> lines;
    // After a failed load, lines says why. After a successful one it is replaced by the findings
    // of CheckCatalogue, so either way one list goes out under the name of the catalogue file.
    shipped.content = GameScriptedContent::LoadFromFile(catalogueFile, &lines);
    if (shipped.content)
        lines = CheckCatalogue(*shipped.content, shipped.board.get());
    AddPrefixed(problems, catalogueFile + ": ", std::move(lines));

    std::set<std::string> keys;
    // When the key list cannot be read, that one problem is enough; comparing with an empty set
    // would report every text as well.
    if (const auto keyList = ReadLanguageKeyList(keysFile, problems)) {
        keys.insert(keyList->begin(), keyList->end());
        if (shipped.board && shipped.content)
            AddPrefixed(problems, keysFile + ": ", CheckLanguageKeys(*shipped.board, *shipped.content, keys));
    }

    auto& f = shipped.figures;
    // Counts distinct keys, as the set has merged any repeated lines, and is 0 when the list could
    // not be read.
    f.languageKeys = static_cast<int>(keys.size());
    // Without a catalogue these figures keep the values they were created with.
    if (const auto& content = shipped.content) {
        f.cards = static_cast<int>(content->Cards.size());
        for (const auto& card : content->Cards)
            f.poolCards += card->IsProgrammedByTheProgrammer ? 1 : 0;
        f.professions = static_cast<int>(content->Professions.size());
        f.houses = static_cast<int>(content->Houses.size());
        f.forkTexts = static_cast<int>(content->Bifurcations.size());
    }
    return shipped;
}
