#pragma once
// The board of this game: typed boxes that say what happens when a piece stops on them, and the
// loader of the board's JSON text form.

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "model/core/board.h"
#include "platform/json/json.h"

class BryBoardBox : public BoardGameModel::BoardBox {
  public:
    // What kind of box it is; selects the landing rule.
    enum class BoxTypes {
        Normal = 0,
        Profession = 1,
        Payment = 2,
        Wedding = 3,
        FamilyGrow = 4,
        DirectionChoose = 5,
        RandomGood = 6,
        RandomBad = 7,
        RandomSuccess = 8,
        Home = 9,
        Accident = 10,
        Taxes = 11,
        Vengeance = 12,
        TotalRandom = 13,
        GameStart = 14,
        GameOver = 15,
        EmployeeOrAcademic = 16,
        FamilyOrNot = 17,
        OtherBifurcation = 18,
        YetAnotherBifurcation = 19,
        HomeRebuy = 20,
        FinalBifurcation = 21,
        GameOverExtended = 22,
        RelativeToChildrenGood = 23,
        RelativeToChildrenBad = 24,
    };
    // The number of box types; every value from 0 to kBoxTypeCount - 1 is one.
    static constexpr int kBoxTypeCount = 25;
    static_assert(static_cast<int>(BoxTypes::RelativeToChildrenBad) == kBoxTypeCount - 1);

    // Event flags; several may be set. Only MustStop changes how a piece moves.
    enum class EventTypes {
        None = 1,
        SkipNextTurn = 2,
        StartAgainGame = 4,
        MustStop = 8,
        ThrowAgain = 16,
        RedirectToPayment = 32,
        ChooseCareer = 128,
        ChooseFamilyPath = 256,
        ChoosePath01 = 512,
        ChoosePath02 = 1024,
        ChoosePath03 = 2048,
        Academic = 4096,
        Administrative = 8192,
    };
    // The number of event flags (64 is not one).
    static constexpr int kEventTypeCount = 13;

    // Each names the turn action class "TurnAction" followed by the member name.
    enum class TurnActionTypes {
        DiceRoulette = 0,
        MoveLastDiceResult = 1,
        SelectSomething = 2,
        UseCard = 3,
        MoneyChange = 4,
        WinSucess = 5,
        AccidentHappened = 6,
        Home = 7,
        Vengeance = 8,
        Taxes = 9,
        FamilyGrow = 10,
        Payment = 11,
    };
    // The number of turn action types; every value from 0 to kTurnActionTypeCount - 1 is one.
    static constexpr int kTurnActionTypeCount = 12;
    static_assert(static_cast<int>(TurnActionTypes::Payment) == kTurnActionTypeCount - 1);

    BryBoardBox() = default;

    BoxTypes BoxType = BoxTypes::Normal;
    // On a direction box: index of the catalogue's texts and images for its two ways.
    int MoneyMin = 0;
    // Signed amount of the money boxes: positive is a gain, negative a loss.
    int Money = 0;
    EventTypes Events = EventTypes{};
    // The event flags by name, as authored; Events is rebuilt from them on loading.
    std::vector<std::string> EventsList;
    // Language keys.
    std::string Title;
    std::string Text;
    // The box's point on the sampled road it belongs to; -1 until level construction sets it.
    int BezierPointIndex = -1;
    // Applied in order when the box's outcome is processed.
    std::vector<TurnActionTypes> BoxActions;

    // True when every bit of et is set in Events.
    bool HasEvent(EventTypes et) const;

    static const char* BoxTypeName(BoxTypes t);
    static bool BoxTypeFromName(std::string_view name, BoxTypes& out);
    static bool IsValidBoxType(int value) { return value >= 0 && value < kBoxTypeCount; }
    // The six types that offer a choice of way.
    static bool IsDirectionType(BoxTypes t);
    static bool IsGameOverType(BoxTypes t) {
        return t == BoxTypes::GameOver || t == BoxTypes::GameOverExtended;
    }

    static const char* EventTypeName(EventTypes e);
    static bool EventTypeFromName(std::string_view name, EventTypes& out);
    static bool IsValidEventFlag(int value);

    static const char* TurnActionTypeName(TurnActionTypes t);
    static bool TurnActionTypeFromName(std::string_view name, TurnActionTypes& out);
    static bool IsValidTurnActionType(int value) { return value >= 0 && value < kTurnActionTypeCount; }
    // The actions that can be built from the game alone and do something in a box's list.
    static bool IsAllowedInBoxActions(TurnActionTypes t);
};

constexpr BryBoardBox::EventTypes operator|(BryBoardBox::EventTypes a, BryBoardBox::EventTypes b) {
    return static_cast<BryBoardBox::EventTypes>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr BryBoardBox::EventTypes operator&(BryBoardBox::EventTypes a, BryBoardBox::EventTypes b) {
    return static_cast<BryBoardBox::EventTypes>(static_cast<int>(a) & static_cast<int>(b));
}

// What the loader said about one text, for a caller that reports it itself: the repairs it made
// (the board is still given) and, when it gave no board, why not. One line each, without the
// name of the source.
struct BoardLoadReport {
    std::vector<std::string> repairs;
    std::vector<std::string> refusals;
};

// The generic board made for this game's boxes (built once, in bry_board.cpp).
extern template class BoardGameModel::BasicBoard<BryBoardBox>;

class BryBoard : public BoardGameModel::BasicBoard<BryBoardBox> {
  public:
    BryBoard() = default;

    // Boxes (held by the generic board, typed as this game's) are in authored order; the first
    // is the starting box.

    // The first box with that identifier, or null.
    std::shared_ptr<BryBoardBox> GetBox(int id) const { return BoxRef(id); }
    // The same, as a reference to the board's own entry (an empty pointer when there is none):
    // no copy for the lookups of a moving piece.
    const std::shared_ptr<BryBoardBox>& BoxRef(int id) const {
        // The common case, inline: an indexed identifier whose entry still holds that box.
        if (indexedCount_ == Boxes.size() && id >= 0 && static_cast<std::size_t>(id) < index_.size()) {
            const int at = index_[static_cast<std::size_t>(id)];
            if (at >= 0) {
                const auto& box = Boxes[static_cast<std::size_t>(at)];
                if (box && box->ID == id)
                    return box;
            }
        }
        return FindBox(id);
    }
    std::shared_ptr<BryBoardBox> GetFirstBox() const { return GetBox(FirstBoxID); }
    // The step along the main road from the box at position `at` of Boxes: the board's entry of
    // the box its first next identifier names, the very entry BoxRef gives for it; null when the
    // move's table cannot say (no such box, or the board changed since the table was built: the
    // caller looks the box up). A moving piece follows the table, a compact list beside the
    // boxes, rather than each box's list and the index; every step is checked against the boxes.
    const std::shared_ptr<BryBoardBox>* MainRoadFrom(std::size_t at) const {
        if (indexedCount_ != Boxes.size() || at >= mainRoad_.size())
            return nullptr;
        const MainRoadStep step = mainRoad_[at];
        if (step.next < 0)
            return nullptr;
        const BryBoardBox* from = Boxes[at].get();
        const auto& to = Boxes[static_cast<std::size_t>(step.next)];
        if (!from || from->NextIDs.empty() || from->NextIDs[0] != step.nextID || !to || to->ID != step.nextID)
            return nullptr;
        return &to;
    }

    // Builds a board from its JSON text. Box type names written in quotes anywhere in the text
    // are first replaced by their numbers (that is what lets "BoxType" be written by name).
    // Whatever can be read is read: a member of the wrong kind is left out, flags come from
    // "EventsList", predecessors are completed and the first listed box is the starting box,
    // each repair said in a warning line. Only a text that is not JSON, holds no boxes or links
    // to a box that is not there gives null, with an error line. Whether the board can be
    // played is CheckPlayable's question, not the loader's.
    static std::shared_ptr<BryBoard> LoadFrom(const std::string& data);
    // The same, naming the source in the log lines. When a report is given the lines go there
    // instead of the log.
    static std::shared_ptr<BryBoard> LoadFrom(const std::string& data, const std::string& sourceName,
                                              BoardLoadReport* report);
    // Reads the file and loads it; a missing file is refused.
    static std::shared_ptr<BryBoard> LoadFromFile(const std::string& path, BoardLoadReport* report = nullptr);

    // Whether a game can be played on the board: boxes (no empty entry) with unique identifiers
    // of 1 and above, the first box as the starting box, links that name other boxes once each, ends
    // that are game-over boxes, forks that are direction boxes, box types and box actions the
    // game knows, and an end reachable from every box a piece can reach. One line per problem;
    // none for a board the game can start on.
    std::vector<std::string> CheckPlayable() const;

  private:
    // Position in Boxes by identifier, rebuilt whenever the list has changed size or an entry
    // no longer matches, so lookups on a moving piece do not walk the whole board: a table for
    // the identifiers up to a few times the number of boxes, a hash for the others.
    mutable std::vector<int> index_;
    mutable std::unordered_map<int, int> sparse_;
    mutable std::size_t indexedCount_ = 0;
    // The move's table, built with the index: for the box at each position, the position of the
    // box its first next identifier names (-1: none or no such box) and that identifier.
    struct MainRoadStep {
        int next = -1;
        int nextID = 0;
    };
    mutable std::vector<MainRoadStep> mainRoad_;
    void RebuildIndex() const;
    // BoxRef's slow path: the hash, a rebuilt index when the list changed, and a search of the
    // list for a box renumbered or replaced in place.
    const std::shared_ptr<BryBoardBox>& FindBox(int id) const;
};

// Box records by field name ("BoxType" as a number, absent members keep their defaults).
void to_json(platform::Json& j, const BryBoardBox& box);
// Reads the members of a box object; wrong-typed members are left out and noted in reader's
// problem list (an entry of "BoxActions" that is not a turn action type is left out alone).
void ReadBoardBox(platform::JsonReader& reader, BryBoardBox& box);
void from_json(const platform::Json& j, BryBoardBox& box);
void to_json(platform::Json& j, const BryBoard& board);

// A short name for a box in problem lines: "box 12".
std::string DescribeBox(const BryBoardBox& box);
