#include "model/bry_board.h"

#include <algorithm>
#include <deque>
#include <fstream>
#include <limits>
#include <sstream>
#include <unordered_map>
#include <unordered_set>

#include "platform/engine/log.h"

using platform::Json;
using platform::JsonReader;

namespace {

constexpr const char* kBoxTypeNames[BryBoardBox::kBoxTypeCount] = {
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

struct EventName {
    BryBoardBox::EventTypes value;
    const char* name;
};
constexpr EventName kEventNames[] = {
    {BryBoardBox::EventTypes::None, "None"},
    {BryBoardBox::EventTypes::SkipNextTurn, "SkipNextTurn"},
    {BryBoardBox::EventTypes::StartAgainGame, "StartAgainGame"},
    {BryBoardBox::EventTypes::MustStop, "MustStop"},
    {BryBoardBox::EventTypes::ThrowAgain, "ThrowAgain"},
    {BryBoardBox::EventTypes::RedirectToPayment, "RedirectToPayment"},
    {BryBoardBox::EventTypes::ChooseCareer, "ChooseCareer"},
    {BryBoardBox::EventTypes::ChooseFamilyPath, "ChooseFamilyPath"},
    {BryBoardBox::EventTypes::ChoosePath01, "ChoosePath01"},
    {BryBoardBox::EventTypes::ChoosePath02, "ChoosePath02"},
    {BryBoardBox::EventTypes::ChoosePath03, "ChoosePath03"},
    {BryBoardBox::EventTypes::Academic, "Academic"},
    {BryBoardBox::EventTypes::Administrative, "Administrative"},
};

constexpr const char* kTurnActionTypeNames[BryBoardBox::kTurnActionTypeCount] = {
    "DiceRoulette",     "MoveLastDiceResult",
    "SelectSomething",  "UseCard",
    "MoneyChange",      "WinSucess",
    "AccidentHappened", "Home",
    "Vengeance",        "Taxes",
    "FamilyGrow",       "Payment",
};

// Deeper documents are not boards; the walk below stops there instead of recursing on.
constexpr int kMaxDepth = 64;

// Every occurrence of a box type name in double quotes becomes its number, in value order.
std::string ReplaceBoxTypeNames(const std::string& data) {
    std::string text = data;
    for (int value = 0; value < BryBoardBox::kBoxTypeCount; ++value) {
        const std::string quoted = std::string("\"") + kBoxTypeNames[value] + "\"";
        if (text.find(quoted) == std::string::npos)
            continue;
        const std::string number = std::to_string(value);
        std::string replaced;
        replaced.reserve(text.size());
        std::size_t from = 0;
        for (std::size_t at = text.find(quoted); at != std::string::npos; at = text.find(quoted, from)) {
            replaced.append(text, from, at - from);
            replaced += number;
            from = at + quoted.size();
        }
        replaced.append(text, from, std::string::npos);
        text = std::move(replaced);
    }
    return text;
}

std::string Quote(const std::string& s) {
    return "\"" + s + "\"";
}

// Notes every object key and every string (other than the value of a box's "BoxType") that
// equals a box type name: the replacement would turn it into a number.
void FindBoxTypeNames(const Json& node, const std::string& where, int depth, std::vector<std::string>& out,
                      bool& tooDeep) {
    if (depth > kMaxDepth) {
        tooDeep = true;
        return;
    }
    BryBoardBox::BoxTypes type;
    if (node.is_string()) {
        if (BryBoardBox::BoxTypeFromName(node.get_ref<const std::string&>(), type))
            out.push_back(where + " is " + Quote(node.get<std::string>()) +
                          ", a box type name, which the loader would turn into a number");
        return;
    }
    if (node.is_array()) {
        for (const Json& item : node)
            FindBoxTypeNames(item, where, depth + 1, out, tooDeep);
        return;
    }
    if (!node.is_object())
        return;
    for (auto it = node.begin(); it != node.end(); ++it) {
        if (BryBoardBox::BoxTypeFromName(it.key(), type))
            out.push_back(where + " has a member named " + Quote(it.key()) +
                          ", a box type name, which the loader would turn into a number");
        FindBoxTypeNames(it.value(), where + " " + Quote(it.key()), depth + 1, out, tooDeep);
    }
}

void CheckQuotedNames(const Json& root, std::vector<std::string>& out) {
    bool tooDeep = false;
    if (!root.is_object())
        return;
    for (auto it = root.begin(); it != root.end(); ++it) {
        BryBoardBox::BoxTypes type;
        if (BryBoardBox::BoxTypeFromName(it.key(), type))
            out.push_back("the board has a member named " + Quote(it.key()) +
                          ", a box type name, which the loader would turn into a number");
        if (it.key() != "Boxes" || !it.value().is_array()) {
            FindBoxTypeNames(it.value(), "board " + Quote(it.key()), 1, out, tooDeep);
            continue;
        }
        std::size_t position = 0;
        for (const Json& box : it.value()) {
            std::string where = "box at position " + std::to_string(position);
            int id = 0;
            if (box.is_object()) {
                const auto idIt = box.find("ID");
                if (idIt != box.end() && JsonReader::ToInt(*idIt, id))
                    where = "box " + std::to_string(id);
                for (auto member = box.begin(); member != box.end(); ++member) {
                    if (BryBoardBox::BoxTypeFromName(member.key(), type))
                        out.push_back(where + " has a member named " + Quote(member.key()) +
                                      ", a box type name, which the loader would turn into a number");
                    if (member.key() == "BoxType" && member.value().is_string())
                        continue;
                    FindBoxTypeNames(member.value(), where + " " + Quote(member.key()), 2, out, tooDeep);
                }
            }
            ++position;
        }
    }
    if (tooDeep)
        out.push_back("the board text is nested more than " + std::to_string(kMaxDepth) + " levels deep");
}

}  // namespace

// ---- BryBoardBox ----

bool BryBoardBox::HasEvent(EventTypes et) const {
    return (Events & et) == et;
}

const char* BryBoardBox::BoxTypeName(BoxTypes t) {
    const int value = static_cast<int>(t);
    return IsValidBoxType(value) ? kBoxTypeNames[value] : "?";
}

bool BryBoardBox::BoxTypeFromName(std::string_view name, BoxTypes& out) {
    for (int value = 0; value < kBoxTypeCount; ++value) {
        if (name == kBoxTypeNames[value]) {
            out = static_cast<BoxTypes>(value);
            return true;
        }
    }
    return false;
}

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

void to_json(Json& j, const BryBoardBox& box) {
    Json actions = Json::array();
    for (const auto action : box.BoxActions)
        actions.push_back(static_cast<int>(action));
    j = Json{{"ID", box.ID},
             {"PrevIDs", box.PrevIDs},
             {"NextIDs", box.NextIDs},
             {"isPartOfABranch", box.isPartOfABranch},
             {"BoxType", static_cast<int>(box.BoxType)},
             {"MoneyMin", box.MoneyMin},
             {"Money", box.Money},
             {"Events", static_cast<int>(box.Events)},
             {"EventsList", box.EventsList},
             {"Title", box.Title},
             {"Text", box.Text},
             {"BezierPointIndex", box.BezierPointIndex},
             {"BoxActions", actions}};
}

void ReadBoardBox(JsonReader& reader, BryBoardBox& box) {
    reader.Int("ID", box.ID);
    reader.IntList("PrevIDs", box.PrevIDs);
    reader.IntList("NextIDs", box.NextIDs);
    reader.Bool("isPartOfABranch", box.isPartOfABranch);
    if (const Json* type = reader.Member("BoxType")) {
        int value = 0;
        BryBoardBox::BoxTypes named;
        if (type->is_string()) {
            if (BryBoardBox::BoxTypeFromName(type->get_ref<const std::string&>(), named))
                box.BoxType = named;
            else
                reader.Problem("\"BoxType\" " + Quote(type->get<std::string>()) + " is not a box type");
        } else if (JsonReader::ToInt(*type, value) && BryBoardBox::IsValidBoxType(value)) {
            box.BoxType = static_cast<BryBoardBox::BoxTypes>(value);
        } else {
            reader.Problem("\"BoxType\" must be a box type name or a number from 0 to " +
                           std::to_string(BryBoardBox::kBoxTypeCount - 1));
        }
    }
    reader.Int("MoneyMin", box.MoneyMin);
    reader.Int("Money", box.Money);
    int events = 0;
    if (reader.Int("Events", events))
        box.Events = static_cast<BryBoardBox::EventTypes>(events);
    reader.StringList("EventsList", box.EventsList);
    reader.String("Title", box.Title);
    reader.String("Text", box.Text);
    reader.Int("BezierPointIndex", box.BezierPointIndex);
    std::vector<int> actions;
    if (reader.IntList("BoxActions", actions)) {
        box.BoxActions.clear();
        for (const int value : actions) {
            if (BryBoardBox::IsValidTurnActionType(value)) {
                box.BoxActions.push_back(static_cast<BryBoardBox::TurnActionTypes>(value));
            } else {
                reader.Problem("\"BoxActions\" holds " + std::to_string(value) +
                               ", which is not a turn action type (0 to " +
                               std::to_string(BryBoardBox::kTurnActionTypeCount - 1) + ")");
            }
        }
    }
}

void from_json(const Json& j, BryBoardBox& box) {
    JsonReader reader(j, "box", nullptr);
    ReadBoardBox(reader, box);
}

void to_json(Json& j, const BryBoard& board) {
    Json boxes = Json::array();
    for (const auto& box : board.Boxes) {
        if (box)
            boxes.push_back(*box);
    }
    j = Json{{"FirstBoxID", board.FirstBoxID},
             {"LastBoxID", board.LastBoxID},
             {"IsInfinite", board.IsInfinite},
             {"Boxes", boxes}};
}

// ---- BryBoard ----

void BryBoard::RebuildIndex() const {
    const int cap = static_cast<int>(Boxes.size()) * 4 + 1024;
    int largest = -1;
    for (const auto& box : Boxes) {
        if (box && box->ID >= 0 && box->ID <= cap)
            largest = std::max(largest, box->ID);
    }
    index_.assign(static_cast<std::size_t>(largest + 1), -1);
    for (std::size_t i = 0; i < Boxes.size(); ++i) {
        const auto& box = Boxes[i];
        if (box && box->ID >= 0 && box->ID <= largest && index_[box->ID] < 0)
            index_[box->ID] = static_cast<int>(i);
    }
    indexedCount_ = Boxes.size();
}

const std::shared_ptr<BryBoardBox>& BryBoard::FindBox(int id) const {
    static const std::shared_ptr<BryBoardBox> none;
    if (indexedCount_ != Boxes.size())
        RebuildIndex();
    if (id >= 0 && static_cast<std::size_t>(id) < index_.size()) {
        const int at = index_[id];
        if (at >= 0 && static_cast<std::size_t>(at) < Boxes.size() && Boxes[at] && Boxes[at]->ID == id)
            return Boxes[at];
    }
    // Not indexed: an identifier beyond the index, a box that is not there, or a list that was
    // changed in place.
    for (const auto& box : Boxes) {
        if (box && box->ID == id) {
            RebuildIndex();
            return box;
        }
    }
    return none;
}

void BryBoard::AddBox(std::shared_ptr<BoardGameModel::BoardBox> box) {
    auto typed = std::dynamic_pointer_cast<BryBoardBox>(box);
    if (!typed) {
        platform::Log::Error("BryBoard.AddBox: only boxes of this game can be added");
        return;
    }
    AddBox(std::move(typed));
}

void BryBoard::AddBox(std::shared_ptr<BryBoardBox> box) {
    if (!box) {
        platform::Log::Error("BryBoard.AddBox: no box given");
        return;
    }
    Boxes.push_back(std::move(box));
}

int BryBoard::GiveMeNewIDForBox() const {
    int largest = 0;
    for (const auto& box : Boxes) {
        if (box)
            largest = std::max(largest, box->ID);
    }
    if (largest == std::numeric_limits<int>::max()) {
        platform::Log::Error(
            "BryBoard.GiveMeNewIDForBox: the largest identifier is already the highest possible");
        return 0;
    }
    return largest + 1;
}

std::vector<std::string> BryBoard::CheckStructure() const {
    std::vector<std::string> problems;
    if (Boxes.empty()) {
        problems.push_back("the board has no boxes");
        return problems;
    }
    std::unordered_map<int, std::size_t> firstAt;
    for (std::size_t i = 0; i < Boxes.size(); ++i) {
        const auto& box = Boxes[i];
        if (!box) {
            problems.push_back("the board holds an empty entry at position " + std::to_string(i));
            continue;
        }
        if (box->ID < 1)
            problems.push_back("box at position " + std::to_string(i) + " has identifier " +
                               std::to_string(box->ID) + "; identifiers start at 1");
        const auto [it, added] = firstAt.emplace(box->ID, i);
        if (!added)
            problems.push_back(DescribeBox(*box) + " appears twice (positions " + std::to_string(it->second) +
                               " and " + std::to_string(i) + ")");
    }
    for (const auto& box : Boxes) {
        if (!box)
            continue;
        const std::string name = DescribeBox(*box) + " (" + BryBoardBox::BoxTypeName(box->BoxType) + ")";
        std::unordered_set<int> listed;
        for (std::size_t k = 0; k < box->NextIDs.size(); ++k) {
            const int next = box->NextIDs[k];
            if (!firstAt.count(next))
                problems.push_back(name + " leads to box " + std::to_string(next) +
                                   ", which is not on the board");
            else if (next == box->ID)
                problems.push_back(name + " leads to itself");
            if (!listed.insert(next).second)
                problems.push_back(name + " lists box " + std::to_string(next) + " twice as a way on");
        }
        if (box->NextIDs.empty() && !BryBoardBox::IsGameOverType(box->BoxType))
            problems.push_back(name + " ends the road but is not a GameOver or GameOverExtended box");
        if (box->NextIDs.size() > 1 && !BryBoardBox::IsDirectionType(box->BoxType))
            problems.push_back(name + " has " + std::to_string(box->NextIDs.size()) +
                               " ways on but is not a direction box");
        for (const auto action : box->BoxActions) {
            if (!BryBoardBox::IsAllowedInBoxActions(action))
                problems.push_back(name + " lists the action " + BryBoardBox::TurnActionTypeName(action) +
                                   ", which cannot stand in a box's actions");
        }
    }
    // Broken links make the walk below meaningless; those are reported first.
    if (!problems.empty())
        return problems;
    // Every box must lead to an end, or a piece could wander for ever: walk back from the ends.
    std::unordered_map<int, std::vector<int>> comesFrom;
    std::deque<int> open;
    std::unordered_map<int, bool> reachesEnd;
    for (const auto& box : Boxes) {
        if (!box)
            continue;
        for (const int next : box->NextIDs)
            comesFrom[next].push_back(box->ID);
        if (box->NextIDs.empty() && BryBoardBox::IsGameOverType(box->BoxType) && !reachesEnd[box->ID]) {
            reachesEnd[box->ID] = true;
            open.push_back(box->ID);
        }
    }
    while (!open.empty()) {
        const int id = open.front();
        open.pop_front();
        const auto from = comesFrom.find(id);
        if (from == comesFrom.end())
            continue;
        for (const int prev : from->second) {
            if (!reachesEnd[prev]) {
                reachesEnd[prev] = true;
                open.push_back(prev);
            }
        }
    }
    for (const auto& box : Boxes) {
        if (box && box->ID >= 1 && !box->NextIDs.empty() && !reachesEnd[box->ID])
            problems.push_back(DescribeBox(*box) + " has no way on that reaches a GameOver box");
    }
    return problems;
}

std::shared_ptr<BryBoard> BryBoard::LoadFrom(const std::string& data) {
    return LoadFrom(data, "board", nullptr);
}

std::shared_ptr<BryBoard> BryBoard::LoadFrom(const std::string& data, const std::string& sourceName,
                                             std::vector<std::string>* problems) {
    std::vector<std::string> local;
    std::vector<std::string>& out = problems ? *problems : local;
    const std::size_t firstProblem = out.size();
    const std::string prefix = sourceName.empty() ? "board" : sourceName;

    auto finish = [&](std::shared_ptr<BryBoard> board) -> std::shared_ptr<BryBoard> {
        if (!problems) {
            for (std::size_t i = firstProblem; i < out.size(); ++i)
                platform::Log::Error(prefix + ": " + out[i]);
        }
        if (out.size() > firstProblem)
            return nullptr;
        return board;
    };

    // Strings that the replacement below would turn into numbers are found on the text as written.
    Json raw;
    std::string error;
    const bool rawParsed = platform::ParseJson(data, raw, error);
    if (rawParsed)
        CheckQuotedNames(raw, out);
    raw = Json();

    Json doc;
    if (!platform::ParseJson(ReplaceBoxTypeNames(data), doc, error)) {
        if (rawParsed)
            out.push_back(
                "replacing the quoted box type names breaks the text (a text holds a quoted box type "
                "name): " +
                error);
        else
            out.push_back("not valid JSON: " + error);
        return finish(nullptr);
    }
    if (!doc.is_object()) {
        out.push_back("the board must be a JSON object");
        return finish(nullptr);
    }

    auto board = std::make_shared<BryBoard>();
    JsonReader reader(doc, "board", &out);
    reader.Int("FirstBoxID", board->FirstBoxID);
    reader.Int("LastBoxID", board->LastBoxID);
    reader.Bool("IsInfinite", board->IsInfinite);
    const Json* boxes = reader.Member("Boxes");
    if (!boxes) {
        out.push_back("the board has no \"Boxes\" list");
        return finish(nullptr);
    }
    if (!boxes->is_array()) {
        out.push_back("\"Boxes\" must be a list of boxes");
        return finish(nullptr);
    }
    board->Boxes.reserve(boxes->size());
    std::size_t position = 0;
    for (const Json& item : *boxes) {
        std::string context = "box at position " + std::to_string(position);
        ++position;
        if (!item.is_object()) {
            out.push_back(context + " is not an object");
            continue;
        }
        int id = 0;
        if (const auto idIt = item.find("ID"); idIt != item.end() && JsonReader::ToInt(*idIt, id))
            context = "box " + std::to_string(id);
        auto box = std::make_shared<BryBoardBox>();
        JsonReader boxReader(item, context, &out);
        ReadBoardBox(boxReader, *box);
        // Flags come from the names; unknown names are skipped.
        box->Events = BryBoardBox::EventTypes{};
        for (const auto& name : box->EventsList) {
            BryBoardBox::EventTypes flag;
            if (BryBoardBox::EventTypeFromName(name, flag))
                box->Events = box->Events | flag;
        }
        board->Boxes.push_back(std::move(box));
    }
    if (board->Boxes.empty()) {
        out.push_back("the board has no boxes");
        return finish(nullptr);
    }
    // Every box a box leads to learns where it is reached from, once each, authored entries
    // first (what AddPrevID does, kept in a set so a much-reached box is not searched each time).
    std::unordered_map<const BryBoardBox*, std::unordered_set<int>> known;
    for (const auto& box : board->Boxes) {
        for (const int next : box->NextIDs) {
            const auto& target = board->BoxRef(next);
            if (!target)
                continue;
            auto [entry, fresh] = known.try_emplace(target.get());
            if (fresh)
                entry->second.insert(target->PrevIDs.begin(), target->PrevIDs.end());
            if (entry->second.insert(box->ID).second)
                target->PrevIDs.push_back(box->ID);
        }
    }
    board->FirstBoxID = board->Boxes.front()->ID;
    for (auto& problem : board->CheckStructure())
        out.push_back(std::move(problem));
    return finish(board);
}

std::shared_ptr<BryBoard> BryBoard::LoadFromFile(const std::string& path,
                                                 std::vector<std::string>* problems) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        const std::string line = "cannot open the board file";
        if (problems)
            problems->push_back(line);
        else
            platform::Log::Error(path + ": " + line);
        return nullptr;
    }
    std::ostringstream text;
    text << file.rdbuf();
    return LoadFrom(text.str(), path, problems);
}
