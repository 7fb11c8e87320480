/*
 * Turns the JSON text of a board into linked box objects and back, finds boxes by identifier, and
 * checks whether a board can be played to an end. Loading rewrites quoted box type names into
 * numbers, parses, reads the members, rebuilds the event flags from their names, refuses broken
 * links and only then fills in the backward links. Saving walks the same member lists with a
 * writer in place of a reader. Lookups use cached tables over Boxes, which const methods refill
 * when the box count changes or a search shows them stale. Loading does not run the playability
 * check, so callers that need it must call it themselves.
 */
#include "model/bry_board.h"

#include <algorithm>
#include <iterator>
#include <sstream>
#include <unordered_map>
#include <unordered_set>

#include "platform/engine/file_io.h"
#include "platform/engine/log.h"

using platform::Json;
using platform::JsonReader;

namespace {

using BoxTypes = BryBoardBox::BoxTypes;
using EventTypes = BryBoardBox::EventTypes;
using TurnActionTypes = BryBoardBox::TurnActionTypes;

// By value: entry n names box type n. A missing or extra name does not compile.
constexpr const char* kBoxTypeNames[] = {
    "Normal",
    "Profession",
    "Payment",
    "Wedding",
    "FamilyGrow",
    "DirectionChoose",
    "RandomGood",
    "RandomBad",
    "RandomSuccess",
    "Home",
    "Accident",
    "Taxes",
    "Vengeance",
    "TotalRandom",
    "GameStart",
    "GameOver",
    "EmployeeOrAcademic",
    "FamilyOrNot",
    "OtherBifurcation",
    "YetAnotherBifurcation",
    "HomeRebuy",
    "FinalBifurcation",
    "GameOverExtended",
    "RelativeToChildrenGood",
    "RelativeToChildrenBad",
};
// Only the count is checked here. Two swapped names would still compile, and files would then load
// with the wrong box types, so a new type needs its name at the index equal to its value.
static_assert(std::size(kBoxTypeNames) == BryBoardBox::kBoxTypeCount, "every box type has one name");

// Event flags are single bits rather than consecutive numbers, so they cannot index a plain list
// of names as box types do; each name carries its flag.
struct EventName {
    EventTypes value;
    const char* name;
};
constexpr EventName kEventNames[] = {
    {EventTypes::None, "None"},
    {EventTypes::SkipNextTurn, "SkipNextTurn"},
    {EventTypes::StartAgainGame, "StartAgainGame"},
    {EventTypes::MustStop, "MustStop"},
    {EventTypes::ThrowAgain, "ThrowAgain"},
    {EventTypes::RedirectToPayment, "RedirectToPayment"},
    {EventTypes::ChooseCareer, "ChooseCareer"},
    {EventTypes::ChooseFamilyPath, "ChooseFamilyPath"},
    {EventTypes::ChoosePath01, "ChoosePath01"},
    {EventTypes::ChoosePath02, "ChoosePath02"},
    {EventTypes::ChoosePath03, "ChoosePath03"},
    {EventTypes::Academic, "Academic"},
    {EventTypes::Administrative, "Administrative"},
};
static_assert(std::size(kEventNames) == BryBoardBox::kEventTypeCount, "every event flag has one name");

// Every entry a named single flag, no flag twice.
constexpr bool EventNamesAreSound() {
    // Runs at compile time through the assertion below, so a bad entry in the table stops the
    // build instead of giving a wrong lookup.
    for (std::size_t i = 0; i < std::size(kEventNames); ++i) {
        const int value = static_cast<int>(kEventNames[i].value);
        // A single bit has nothing in common with itself minus one: 8 & 7 is 0, while 12 & 11 is 8
        // and fails. Zero is refused too, so even None must have a bit of its own.
        if (!kEventNames[i].name || value <= 0 || (value & (value - 1)) != 0)
            return false;
        for (std::size_t j = 0; j < i; ++j) {
            if (kEventNames[j].value == kEventNames[i].value)
                return false;
        }
    }
    return true;
}
static_assert(EventNamesAreSound(), "each event flag is named once");

// By value: entry n names turn action type n.
constexpr const char* kTurnActionTypeNames[] = {
    "DiceRoulette",     "MoveLastDiceResult",
    "SelectSomething",  "UseCard",
    "MoneyChange",      "WinSucess",
    "AccidentHappened", "Home",
    "Vengeance",        "Taxes",
    "FamilyGrow",       "Payment",
};
// As with the box types, this catches a missing or extra name but not a wrong order.
static_assert(std::size(kTurnActionTypeNames) == BryBoardBox::kTurnActionTypeCount,
              "every turn action type has one name");

// Every occurrence of a box type name in double quotes becomes its number, in value order.
std::string ReplaceBoxTypeNames(const std::string& data) {
    // Works on the raw text before parsing, so it hits keys, titles and texts as well as the box
    // type member. The quotes are part of the search, so "GameOver" does not match inside
    // "GameOverExtended". Example: "BoxType":"Home" becomes "BoxType":9, since Home is entry 9.
    std::string text = data;
    for (int value = 0; value < BryBoardBox::kBoxTypeCount; ++value) {
        const std::string quoted = std::string("\"") + kBoxTypeNames[value] + "\"";
        if (text.find(quoted) == std::string::npos)
            continue;
        const std::string number = std::to_string(value);
        // The result is built in one pass into a second string, copying the stretch before each
        // match and then the number. Replacing in place would shift the rest of the text at every
        // match.
        std::string replaced;
        replaced.reserve(text.size());
        std::size_t from = 0;
        for (std::size_t at = text.find(quoted); at != std::string::npos; at = text.find(quoted, from)) {
            replaced.append(text, from, at - from);
            replaced += number;
            from = at + quoted.size();
        }
        // Copies what follows the last match; without it the text would be cut off there.
        replaced.append(text, from, std::string::npos);
        text = std::move(replaced);
    }
    return text;
}

// Adds the quotes only and escapes nothing, which is enough for messages; it is not meant for
// producing JSON.
std::string Quote(const std::string& s) {
    return "\"" + s + "\"";
}

// Names a box in report lines. The identifier is used when it can be read as a whole number,
// otherwise the position counted from 0, so a third entry without an ID is "box at position 2".
std::string BoxContext(const Json& box, std::size_t position) {
    int id = 0;
    if (box.is_object()) {
        if (const auto it = box.find("ID"); it != box.end() && JsonReader::ToInt(*it, id))
            return "box " + std::to_string(id);
    }
    return "box at position " + std::to_string(position);
}

// The members of a box that the loader reads as texts.
constexpr const char* kTextMembers[] = {"Title", "Text", "EventsList"};

// On the text as written: the texts of boxes that are box type names, which the replacement
// turned into numbers. One line each, to explain why they were left out.
void ExplainReplacedTexts(const Json& root, std::vector<std::string>& out) {
    // Iterators of a value that is not an object must not be compared as if a member had been
    // looked up, so the kind is tested again before the iterator is used.
    const auto boxes = root.is_object() ? root.find("Boxes") : root.end();
    if (!root.is_object() || boxes == root.end() || !boxes->is_array())
        return;
    BoxTypes type;
    std::size_t position = 0;
    for (const Json& box : *boxes) {
        // The position advances before entries that are not objects are skipped, so that it agrees
        // with the position the loader reports for the same entry.
        const std::string where = BoxContext(box, position++);
        if (!box.is_object())
            continue;
        for (const char* key : kTextMembers) {
            const auto member = box.find(key);
            if (member == box.end())
                continue;
            const bool list = member->is_array();
            // A single value is wrapped in a list of one so that one loop serves both shapes. The
            // conditional yields a temporary Json, which the range-for keeps alive until the loop
            // ends.
            for (const Json& text : list ? *member : Json::array({*member})) {
                if (text.is_string() &&
                    BryBoardBox::BoxTypeFromName(text.get_ref<const std::string&>(), type))
                    out.push_back(where + " " + Quote(key) + (list ? " holds " : " is ") +
                                  Quote(text.get<std::string>()) +
                                  ", a box type name, which the loader turns into a number");
            }
        }
    }
}

// The whole number written as the member, if it is one.
bool AuthoredInt(const JsonReader& reader, const char* key, int& out) {
    // Tells an authored number apart from a field's default value, which the filled-in record
    // cannot show. The result is false both for an absent member and for one that is not a whole
    // number.
    const Json* member = reader.Member(key);
    return member && JsonReader::ToInt(*member, out);
}

// Whether a box object, after the replacement, holds a number where a text belongs.
bool HasNumberForText(const Json& box) {
    // A cheap test on the parsed box that decides whether the loader parses the original text a
    // second time. It also fires for a number the author really wrote; ExplainReplacedTexts then
    // finds no type name there and adds no line.
    for (const char* key : kTextMembers) {
        const auto member = box.find(key);
        if (member == box.end())
            continue;
        if (member->is_number())
            return true;
        if (member->is_array()) {
            for (const Json& item : *member) {
                if (item.is_number())
                    return true;
            }
        }
    }
    return false;
}

// The stored members of a box, one list for writing and reading.
template <class Box, class Visit>
void BoxMembers(Box& box, Visit&& visit) {
    // Box is deduced as const when writing and non-const when reading, so one list serves both. A
    // field added here is both saved and loaded, provided MemberWriter and MemberReader each
    // accept its type.
    visit("ID", box.ID);
    visit("PrevIDs", box.PrevIDs);
    visit("NextIDs", box.NextIDs);
    visit("isPartOfABranch", box.isPartOfABranch);
    visit("BoxType", box.BoxType);
    visit("MoneyMin", box.MoneyMin);
    visit("Money", box.Money);
    visit("Events", box.Events);
    visit("EventsList", box.EventsList);
    visit("Title", box.Title);
    visit("Text", box.Text);
    visit("BezierPointIndex", box.BezierPointIndex);
    visit("BoxActions", box.BoxActions);
}

// The stored members of a board other than its boxes, one list for writing and reading.
template <class Board, class Visit>
void BoardMembers(Board& board, Visit&& visit) {
    // Boxes is left out because both directions treat it separately: saving drops empty entries,
    // and loading reports each box under its own context.
    visit("FirstBoxID", board.FirstBoxID);
    visit("LastBoxID", board.LastBoxID);
    visit("IsInfinite", board.IsInfinite);
}

// Writes one member of a record.
struct MemberWriter {
    // The overloads for enumerations are plain functions, so they win over the template on an
    // exact match and the values are stored as numbers. The object referred to must outlive the
    // writer.
    Json& j;
    template <class T>
    void operator()(const char* key, const T& field) {
        j[key] = field;
    }
    void operator()(const char* key, const BoxTypes& type) { j[key] = static_cast<int>(type); }
    void operator()(const char* key, const EventTypes& events) { j[key] = static_cast<int>(events); }
    void operator()(const char* key, const std::vector<TurnActionTypes>& actions) {
        Json list = Json::array();
        for (const auto action : actions)
            list.push_back(static_cast<int>(action));
        j[key] = std::move(list);
    }
};

// Reads one member of a record into its field. A member of the wrong kind leaves the field as
// it was and adds a line to the reader's problems.
struct MemberReader {
    // The field's type picks the overload, so a new kind of field needs one here. Fields whose
    // member is absent keep the value they had, which for a new record is its default.
    JsonReader& reader;
    void operator()(const char* key, int& field) { reader.Int(key, field); }
    void operator()(const char* key, bool& field) { reader.Bool(key, field); }
    void operator()(const char* key, std::string& field) { reader.String(key, field); }
    void operator()(const char* key, std::vector<int>& field) { reader.IntList(key, field); }
    void operator()(const char* key, std::vector<std::string>& field) { reader.StringList(key, field); }
    void operator()(const char* key, BoxTypes& field) {
        const Json* member = reader.Member(key);
        if (!member)
            return;
        int value = 0;
        BoxTypes named;
        // LoadFrom has already turned the known names into numbers, so there a string is normally
        // an unknown name. The name lookup matters for from_json, which gets values that never
        // went through the replacement.
        if (member->is_string()) {
            if (BryBoardBox::BoxTypeFromName(member->get_ref<const std::string&>(), named))
                field = named;
            else
                reader.Problem(Quote(key) + " " + Quote(member->get<std::string>()) + " is not a box type");
        } else if (JsonReader::ToInt(*member, value) && BryBoardBox::IsValidBoxType(value)) {
            // The cast comes after the range check, so a stored box type stays within the name
            // table.
            field = static_cast<BoxTypes>(value);
        } else {
            reader.Problem(Quote(key) + " must be a box type name or a number from 0 to " +
                           std::to_string(BryBoardBox::kBoxTypeCount - 1));
        }
    }
    void operator()(const char* key, EventTypes& field) {
        int value = 0;
        // The number is taken as a set of bits without comparing it to the named flags. LoadFrom
        // later overwrites it from EventsList, whereas from_json keeps it as read.
        if (reader.Int(key, value))
            field = static_cast<EventTypes>(value);
    }
    void operator()(const char* key, std::vector<TurnActionTypes>& field) {
        std::vector<int> values;
        if (!reader.IntList(key, values))
            return;
        // Cleared only once the member has been read as a list, so a failed read leaves the old
        // actions in place. After that, bad entries are dropped one by one and the others keep
        // their order: [0, 12, 3] gives actions 0 and 3, with one problem line for 12.
        field.clear();
        for (const int value : values) {
            if (BryBoardBox::IsValidTurnActionType(value))
                field.push_back(static_cast<TurnActionTypes>(value));
            else
                reader.Problem(Quote(key) + " holds " + std::to_string(value) +
                               ", which is not a turn action type (0 to " +
                               std::to_string(BryBoardBox::kTurnActionTypeCount - 1) + ")");
        }
    }
};

}  // namespace

// ---- BryBoardBox ----

bool BryBoardBox::HasEvent(EventTypes et) const {
    // Every bit of the argument must be set, so a combination of flags asks for all of them at
    // once. None has a bit of its own, so asking for it is a real test and not trivially true.
    return (Events & et) == et;
}

// Values outside the table give "?", so a message can be built even for a box whose type is
// invalid.
const char* BryBoardBox::BoxTypeName(BoxTypes t) {
    const int value = static_cast<int>(t);
    return IsValidBoxType(value) ? kBoxTypeNames[value] : "?";
}

// The match is exact, including upper and lower case. When no name fits, the output is left
// untouched, so callers must look at the result before using it.
bool BryBoardBox::BoxTypeFromName(std::string_view name, BoxTypes& out) {
    for (int value = 0; value < kBoxTypeCount; ++value) {
        if (name == kBoxTypeNames[value]) {
            out = static_cast<BoxTypes>(value);
            return true;
        }
    }
    return false;
}

// These are the types that may have more than one way on; CheckPlayable reports other boxes with
// several links. A new branching type must be added here or its boards will fail that check.
bool BryBoardBox::IsDirectionType(BoxTypes t) {
    switch (t) {
        case BoxTypes::DirectionChoose:
        case BoxTypes::EmployeeOrAcademic:
        case BoxTypes::FamilyOrNot:
        case BoxTypes::OtherBifurcation:
        case BoxTypes::YetAnotherBifurcation:
        case BoxTypes::FinalBifurcation:
            return true;
        default:
            return false;
    }
}

const char* BryBoardBox::EventTypeName(EventTypes e) {
    for (const auto& entry : kEventNames) {
        // Compares the whole value, so a combination of two flags has no name and gives "?".
        if (entry.value == e)
            return entry.name;
    }
    return "?";
}

bool BryBoardBox::EventTypeFromName(std::string_view name, EventTypes& out) {
    for (const auto& entry : kEventNames) {
        if (name == entry.name) {
            out = entry.value;
            return true;
        }
    }
    return false;
}

// True for exactly one named flag; zero and combinations are refused because neither appears in
// the table.
bool BryBoardBox::IsValidEventFlag(int value) {
    for (const auto& entry : kEventNames) {
        if (static_cast<int>(entry.value) == value)
            return true;
    }
    return false;
}

const char* BryBoardBox::TurnActionTypeName(TurnActionTypes t) {
    const int value = static_cast<int>(t);
    return IsValidTurnActionType(value) ? kTurnActionTypeNames[value] : "?";
}

bool BryBoardBox::TurnActionTypeFromName(std::string_view name, TurnActionTypes& out) {
    for (int value = 0; value < kTurnActionTypeCount; ++value) {
        if (name == kTurnActionTypeNames[value]) {
            out = static_cast<TurnActionTypes>(value);
            return true;
        }
    }
    return false;
}

// The actions CheckPlayable accepts in a box's own list. The default refuses, so a newly added
// action type stays forbidden there until it is listed here.
bool BryBoardBox::IsAllowedInBoxActions(TurnActionTypes t) {
    switch (t) {
        case TurnActionTypes::MoveLastDiceResult:
        case TurnActionTypes::MoneyChange:
        case TurnActionTypes::WinSucess:
        case TurnActionTypes::AccidentHappened:
        case TurnActionTypes::Taxes:
        case TurnActionTypes::Payment:
            return true;
        default:
            return false;
    }
}

std::string DescribeBox(const BryBoardBox& box) {
    return "box " + std::to_string(box.ID);
}

// The record is replaced by a fresh object first, so nothing the target held before survives.
void to_json(Json& j, const BryBoardBox& box) {
    j = Json::object();
    BoxMembers(box, MemberWriter{j});
}

void ReadBoardBox(JsonReader& reader, BryBoardBox& box) {
    BoxMembers(box, MemberReader{reader});
}

void from_json(const Json& j, BryBoardBox& box) {
    // Reads without a list for problems, so members of the wrong kind are passed over with no line
    // for the caller. LoadFrom uses a reader with a list instead.
    JsonReader reader(j, "box", nullptr);
    ReadBoardBox(reader, box);
}

void to_json(Json& j, const BryBoard& board) {
    j = Json::object();
    BoardMembers(board, MemberWriter{j});
    Json boxes = Json::array();
    for (const auto& box : board.Boxes) {
        // Empty entries are skipped rather than written as null, so a saved list can be shorter
        // than the one in memory.
        if (box)
            boxes.push_back(*box);
    }
    j["Boxes"] = std::move(boxes);
}

// ---- BryBoard ----

template class BoardGameModel::BasicBoard<BryBoardBox>;

// Refills the tables that FindBox and CheckPlayable read, and the first step onward from each box.
// It is const but writes members, so calls from several threads at once need a lock around them.
void BryBoard::RebuildIndex() const {
    const std::size_t count = Boxes.size();
    // Identifiers up to a few times the number of boxes go in the table, the others in the hash.
    const long long cap = static_cast<long long>(count) * 4 + 1024;
    // The limit keeps one huge identifier from making the table huge. With 100 boxes it is 1424:
    // identifier 900 goes in the table, while 50000 and negative ones go in the hash. If none fit,
    // largest stays -1 and the table is empty.
    int largest = -1;
    for (const auto& box : Boxes) {
        if (box && box->ID >= 0 && box->ID <= cap)
            largest = std::max(largest, box->ID);
    }
    index_.assign(static_cast<std::size_t>(largest + 1), -1);
    sparse_.clear();
    for (std::size_t i = 0; i < count; ++i) {
        const auto& box = Boxes[i];
        if (!box)
            continue;
        if (box->ID >= 0 && box->ID <= largest) {
            // Keeps the first box when an identifier repeats; emplace on the hash does the same by
            // leaving an existing entry alone. CheckPlayable relies on this to name both positions
            // of a duplicate.
            if (index_[static_cast<std::size_t>(box->ID)] < 0)
                index_[static_cast<std::size_t>(box->ID)] = static_cast<int>(i);
        } else {
            sparse_.emplace(box->ID, static_cast<int>(i));
        }
    }
    // Needs the finished index, since a box may lead to one listed after it. The first entry of
    // NextIDs counts as the main road; the position is -1 when that identifier is not on the
    // board.
    mainRoad_.assign(count, MainRoadStep{});
    for (std::size_t i = 0; i < count; ++i) {
        const auto& box = Boxes[i];
        if (!box || box->NextIDs.empty())
            continue;
        const int id = box->NextIDs[0];
        int at = -1;
        if (id >= 0 && static_cast<std::size_t>(id) < index_.size())
            at = index_[static_cast<std::size_t>(id)];
        else if (const auto it = sparse_.find(id); it != sparse_.end())
            at = it->second;
        mainRoad_[i] = {at, id};
    }
    // Records what the tables were built for; FindBox compares it with the current size to notice
    // added or removed boxes.
    indexedCount_ = count;
}

// Gives a reference to the pointer inside Boxes, or to a shared empty one when nothing matches. A
// caller that goes on to change Boxes should copy the pointer first, because growing the list
// invalidates the reference.
const std::shared_ptr<BryBoardBox>& BryBoard::FindBox(int id) const {
    static const std::shared_ptr<BryBoardBox> none;
    if (indexedCount_ != Boxes.size())
        RebuildIndex();
    int at = -1;
    if (id >= 0 && static_cast<std::size_t>(id) < index_.size()) {
        at = index_[static_cast<std::size_t>(id)];
    } else if (const auto it = sparse_.find(id); it != sparse_.end()) {
        at = it->second;
    }
    // The table can be out of date while the count is unchanged, for instance after a box was
    // swapped for another, so the box found must still carry the identifier asked for.
    if (at >= 0 && static_cast<std::size_t>(at) < Boxes.size()) {
        const auto& box = Boxes[static_cast<std::size_t>(at)];
        if (box && box->ID == id)
            return box;
    }
    // Not indexed: a box that is not there, or a list changed in place since the index was
    // built. Only a search tells which; when it finds the box the index is rebuilt once.
    for (const auto& box : Boxes) {
        if (box && box->ID == id) {
            // Rebuilding leaves Boxes itself alone, so the reference returned next stays valid. An
            // identifier that is not on the board costs a full search on each call.
            RebuildIndex();
            return box;
        }
    }
    return none;
}

std::vector<std::string> BryBoard::CheckPlayable() const {
    std::vector<std::string> problems;
    const auto& boxes = Boxes;
    if (boxes.empty()) {
        problems.push_back("the board has no boxes");
        return problems;
    }
    // Position of the first box with each identifier, -1 for none: the lookup index, built
    // afresh so that it is exact.
    RebuildIndex();
    // Plain table lookups with no fallback search, which is sound because the index was just
    // rebuilt and Boxes does not change during the check.
    auto firstAt = [&](int id) {
        if (id >= 0 && static_cast<std::size_t>(id) < index_.size())
            return index_[static_cast<std::size_t>(id)];
        const auto it = sparse_.find(id);
        return it == sparse_.end() ? -1 : it->second;
    };
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const auto& box = boxes[i];
        if (!box) {
            problems.push_back("the board holds an empty entry at position " + std::to_string(i));
            continue;
        }
        if (box->ID < 1)
            problems.push_back("box at position " + std::to_string(i) + " has identifier " +
                               std::to_string(box->ID) + "; identifiers start at 1");
        // A box that is not the first with its identifier is a repeat. Three boxes numbered 7 at
        // positions 2, 5 and 9 give two lines, for 2 and 5 and for 2 and 9.
        if (const int first = firstAt(box->ID); first != static_cast<int>(i))
            problems.push_back(DescribeBox(*box) + " appears twice (positions " + std::to_string(first) +
                               " and " + std::to_string(i) + ")");
    }
    if (boxes.front() && FirstBoxID != boxes.front()->ID)
        problems.push_back("the starting box is " + std::to_string(FirstBoxID) +
                           ", not the first box listed (" + DescribeBox(*boxes.front()) + ")");
    for (const auto& box : boxes) {
        if (!box)
            continue;
        const int type = static_cast<int>(box->BoxType);
        if (!BryBoardBox::IsValidBoxType(type)) {
            problems.push_back(DescribeBox(*box) + " has the box type " + std::to_string(type) +
                               ", which is not one");
            // The later messages and rules depend on the type, so a box with an invalid one gets
            // this single line.
            continue;
        }
        // Built only for a problem: most boards have none.
        auto name = [&] { return DescribeBox(*box) + " (" + BryBoardBox::BoxTypeName(box->BoxType) + ")"; };
        for (const int next : box->NextIDs) {
            if (firstAt(next) < 0)
                problems.push_back(name() + " leads to box " + std::to_string(next) +
                                   ", which is not on the board");
            else if (next == box->ID)
                problems.push_back(name() + " leads to itself");
        }
        if (box->NextIDs.size() > 1) {
            std::vector<int> ways = box->NextIDs;
            std::sort(ways.begin(), ways.end());
            // Sorting brings equal links together, and jumping past the whole run reports each
            // repeated target once: for 3, 3, 3, 5, 5 there is one line for 3 and one for 5.
            for (auto twice = ways.begin(); (twice = std::adjacent_find(twice, ways.end())) != ways.end();) {
                problems.push_back(name() + " lists box " + std::to_string(*twice) + " twice as a way on");
                twice = std::upper_bound(twice, ways.end(), *twice);
            }
        }
        if (box->NextIDs.empty() && !BryBoardBox::IsGameOverType(box->BoxType))
            problems.push_back(name() + " ends the road but is not a GameOver or GameOverExtended box");
        if (box->NextIDs.size() > 1 && !BryBoardBox::IsDirectionType(box->BoxType))
            problems.push_back(name() + " has " + std::to_string(box->NextIDs.size()) +
                               " ways on but is not a direction box");
        for (const auto action : box->BoxActions) {
            if (!BryBoardBox::IsAllowedInBoxActions(action))
                problems.push_back(name() + " lists the action " + BryBoardBox::TurnActionTypeName(action) +
                                   ", which cannot stand in a box's actions");
        }
    }
    // Broken links make the walk below meaningless; those are reported first.
    if (!problems.empty())
        return problems;
    // Every box must lead to an end, or a piece could wander for ever: walk back from the ends
    // over the links turned around, grouped by the position they lead to (once filled, the ones
    // that lead to position t are from[start[t]] up to from[start[t + 1]]), so the walk is linear.
    const std::size_t count = boxes.size();
    // Counts are stored two places on so that filling can use start[t + 1] as a moving write
    // position. For links 0 to 1, 0 to 2 and 1 to 2 the sums are 0, 0, 0, 1, 3; after filling,
    // start is 0, 0, 1, 3, 3 and from is 0, 0, 1, so position 2 is reached from 0 and 1.
    std::vector<int> start(count + 2, 0);
    for (const auto& box : boxes) {
        // firstAt cannot give -1 here, and no entry is empty: either case would have been reported
        // and ended the check above.
        for (const int next : box->NextIDs)
            ++start[static_cast<std::size_t>(firstAt(next)) + 2];
    }
    for (std::size_t t = 2; t < start.size(); ++t)
        start[t] += start[t - 1];
    std::vector<int> from(static_cast<std::size_t>(start.back()));
    for (std::size_t i = 0; i < count; ++i) {
        for (const int next : boxes[i]->NextIDs)
            from[static_cast<std::size_t>(start[static_cast<std::size_t>(firstAt(next)) + 1]++)] =
                static_cast<int>(i);
    }
    // Positions found to reach an end; the ends first. Each is walked back from once.
    std::vector<char> reachesEnd(count, 0);
    std::vector<int> open;
    for (std::size_t i = 0; i < count; ++i) {
        if (boxes[i]->NextIDs.empty()) {
            reachesEnd[i] = 1;
            open.push_back(static_cast<int>(i));
        }
    }
    while (!open.empty()) {
        const auto at = static_cast<std::size_t>(open.back());
        open.pop_back();
        for (int k = start[at]; k < start[at + 1]; ++k) {
            const auto prev = static_cast<std::size_t>(from[static_cast<std::size_t>(k)]);
            // Marking a position when it is pushed, not when it is popped, keeps it from being
            // queued twice and lets the walk finish on boards with loops.
            if (!reachesEnd[prev]) {
                reachesEnd[prev] = 1;
                open.push_back(static_cast<int>(prev));
            }
        }
    }
    // What remains unmarked can only go round for ever. If box 4 leads only to 5 and 5 only to 4,
    // both are reported.
    for (std::size_t i = 0; i < count; ++i) {
        if (!reachesEnd[i])
            problems.push_back(DescribeBox(*boxes[i]) + " has no way on that reaches a GameOver box");
    }
    return problems;
}

std::shared_ptr<BryBoard> BryBoard::LoadFrom(const std::string& data) {
    // With no report given, repairs are logged as warnings and refusals as errors.
    return LoadFrom(data, "board", nullptr);
}

std::shared_ptr<BryBoard> BryBoard::LoadFrom(const std::string& data, const std::string& sourceName,
                                             BoardLoadReport* report) {
    BoardLoadReport local;
    BoardLoadReport& out = report ? *report : local;
    // A caller may pass the same report to several loads. Remembering the sizes on entry lets this
    // load judge and log only its own lines, so an earlier refusal does not fail it.
    const std::size_t firstRepair = out.repairs.size();
    const std::size_t firstRefusal = out.refusals.size();
    const std::string prefix = sourceName.empty() ? "board" : sourceName;

    // The common way out once loading has begun: it logs when there is no report, and gives null
    // if this load added any refusal, whatever board was passed in.
    auto finish = [&](std::shared_ptr<BryBoard> board) -> std::shared_ptr<BryBoard> {
        if (!report) {
            for (std::size_t i = firstRepair; i < out.repairs.size(); ++i)
                platform::Log::Warning(prefix + ": " + out.repairs[i]);
            for (std::size_t i = firstRefusal; i < out.refusals.size(); ++i)
                platform::Log::Error(prefix + ": " + out.refusals[i]);
        }
        if (out.refusals.size() > firstRefusal)
            return nullptr;
        return board;
    };
    auto refuse = [&](std::string line) {
        out.refusals.push_back(std::move(line));
        return finish(nullptr);
    };
    // What the reader noted, with what the loader did about it.
    std::vector<std::string> notes;
    // The readers share one list of notes, so this must run after each record is read; otherwise
    // the lines of one box would mix with those of the next.
    auto repaired = [&] {
        for (auto& note : notes)
            out.repairs.push_back(std::move(note) + "; the loader left it out");
        notes.clear();
    };

    Json doc;
    std::string error;
    // When the changed text fails to parse, the original is tried as well, only to choose the
    // message. If the original parses, the replacement caused the failure, as with a key named
    // after a box type, which becomes a bare number.
    if (!platform::ParseJson(ReplaceBoxTypeNames(data), doc, error)) {
        Json raw;
        std::string rawError;
        if (platform::ParseJson(data, raw, rawError))
            return refuse(
                "replacing the quoted box type names breaks the text (a text holds a quoted box type "
                "name): " +
                error);
        return refuse("not valid JSON: " + error);
    }
    if (!doc.is_object())
        return refuse("the board must be a JSON object");

    auto board = std::make_shared<BryBoard>();
    JsonReader reader(doc, "board", &notes);
    BoardMembers(*board, MemberReader{reader});
    repaired();
    int authoredFirst = 0;
    // Read separately because the board's own field cannot show whether the file gave a value or
    // left the default; only a value really given is reported as replaced further down.
    const bool firstAuthored = AuthoredInt(reader, "FirstBoxID", authoredFirst);
    const Json* boxes = reader.Member("Boxes");
    if (!boxes)
        return refuse("the board has no \"Boxes\" list");
    if (!boxes->is_array())
        return refuse("\"Boxes\" must be a list of boxes");
    board->Boxes.reserve(boxes->size());
    bool numbersForTexts = false;
    std::size_t position = 0;
    for (const Json& item : *boxes) {
        const std::string context = BoxContext(item, position++);
        if (!item.is_object()) {
            out.repairs.push_back(context + " is not an object; the loader left it out");
            continue;
        }
        auto box = std::make_shared<BryBoardBox>();
        JsonReader boxReader(item, context, &notes);
        ReadBoardBox(boxReader, *box);
        repaired();
        numbersForTexts = numbersForTexts || HasNumberForText(item);
        // Flags come from the names; unknown names set none.
        int authoredEvents = 0;
        const bool eventsAuthored = AuthoredInt(boxReader, "Events", authoredEvents);
        // Must come after the box is read, since reading fills EventsList and also stores the
        // authored number. A box with a nonzero Events but no usable names therefore ends with no
        // flags, and the difference is reported.
        box->Events = EventTypes{};
        for (const auto& name : box->EventsList) {
            EventTypes flag;
            if (BryBoardBox::EventTypeFromName(name, flag))
                box->Events = box->Events | flag;
            else
                out.repairs.push_back(context + ": \"EventsList\" holds " + Quote(name) +
                                      ", which is not an event; it sets no flag");
        }
        if (eventsAuthored && authoredEvents != static_cast<int>(box->Events))
            out.repairs.push_back(context + ": \"Events\" " + std::to_string(authoredEvents) +
                                  " is replaced by the flags of \"EventsList\" (" +
                                  std::to_string(static_cast<int>(box->Events)) + ")");
        board->Boxes.push_back(std::move(box));
    }
    // The changed text no longer shows which name stood there, so the original is parsed again,
    // but only when some box holds a number in a text member.
    if (numbersForTexts) {
        Json raw;
        if (platform::ParseJson(data, raw, error))
            ExplainReplacedTexts(raw, out.repairs);
    }
    const auto& loaded = board->Boxes;
    if (loaded.empty())
        return refuse("the board has no boxes");

    // Every link must name a box; a link is to the first box with that identifier.
    std::unordered_map<int, BryBoardBox*> byId;
    byId.reserve(loaded.size());
    // emplace keeps the first box for a repeated identifier, matching RebuildIndex. The plain
    // pointers stay valid because the board's list owns the boxes throughout.
    for (const auto& box : loaded)
        byId.emplace(box->ID, box.get());
    for (const auto& box : loaded) {
        for (const int next : box->NextIDs) {
            if (!byId.count(next))
                out.refusals.push_back(DescribeBox(*box) + " (" + BryBoardBox::BoxTypeName(box->BoxType) +
                                       ") leads to box " + std::to_string(next) +
                                       ", which is not on the board");
        }
    }
    // Broken links are gathered over the whole board before giving up, so one load shows them all.
    // Past this point each link has a target, so the byId lookup below cannot insert a null entry.
    if (out.refusals.size() > firstRefusal)
        return finish(nullptr);

    // Every box a box leads to learns where it is reached from, once each, authored entries
    // first (what AddPrevID does, kept in a set so a much-reached box is not searched each time).
    std::unordered_map<const BryBoardBox*, std::unordered_set<int>> known;
    for (const auto& box : loaded) {
        for (const int next : box->NextIDs) {
            BryBoardBox* target = byId[next];
            auto [entry, fresh] = known.try_emplace(target);
            // The set is filled from the authored PrevIDs the first time a target is met. A box
            // listing 1 that is reached from 1 and 2 ends with 1, 2: the known 1 is not added
            // again, and 2 goes at the end.
            if (fresh)
                entry->second.insert(target->PrevIDs.begin(), target->PrevIDs.end());
            if (entry->second.insert(box->ID).second)
                target->PrevIDs.push_back(box->ID);
        }
    }
    // The first box listed is the start whatever the file says, which is also what CheckPlayable
    // demands. The list is known not to be empty here.
    board->FirstBoxID = loaded.front()->ID;
    if (firstAuthored && authoredFirst != board->FirstBoxID)
        out.repairs.push_back("\"FirstBoxID\" " + std::to_string(authoredFirst) +
                              " is replaced by the first box listed, " + DescribeBox(*loaded.front()));
    return finish(board);
}

std::shared_ptr<BryBoard> BryBoard::LoadFromFile(const std::string& path, BoardLoadReport* report) {
    std::string error;
    // A NUL byte inside is left for the JSON reader, which refuses it with its position.
    const std::optional<std::string> text = platform::ReadFileBytes(path, error);
    // Tests whether the file could be read, not whether it has content; empty text goes on to
    // LoadFrom and is judged by the parser.
    if (!text) {
        const std::string line = "cannot open the board file";
        // The path goes into the log line only. A caller passing a report already knows which file
        // it asked for and gets the bare reason.
        if (report)
            report->refusals.push_back(line);
        else
            platform::Log::Error(path + ": " + line);
        return nullptr;
    }
    return LoadFrom(*text, path, report);
}
