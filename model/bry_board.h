#pragma once
// The board of this game: typed boxes that say what happens when a piece stops on them, and the
// loader of the board's JSON text form.

#include <memory>
#include <string>
#include <string_view>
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
    static constexpr int kBoxTypeCount = 25;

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
    static constexpr int kTurnActionTypeCount = 12;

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

class BryBoard : public BoardGameModel::Board {
  public:
    BryBoard() = default;

    // All boxes in authored order; the first is the starting box. Replaces Board::Boxes.
    std::vector<std::shared_ptr<BryBoardBox>> Boxes;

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
    // Only boxes of this game are accepted; anything else is logged and dropped.
    void AddBox(std::shared_ptr<BoardGameModel::BoardBox> box) override;
    void AddBox(std::shared_ptr<BryBoardBox> box);
    int GiveMeNewIDForBox() const override;

    // Builds a board from its JSON text. Box type names written in quotes anywhere in the text
    // are first replaced by their numbers (that is what lets "BoxType" be written by name).
    // A text that cannot be used (not JSON, no boxes, a broken link, a broken rule of the
    // board) gives null, with one error line per problem.
    static std::shared_ptr<BryBoard> LoadFrom(const std::string& data);
    // The same, naming the source in the log lines. When a problem list is given the problems
    // go there instead of the log, for a caller that reports them itself.
    static std::shared_ptr<BryBoard> LoadFrom(const std::string& data, const std::string& sourceName,
                                              std::vector<std::string>* problems);
    // Reads the file and loads it; a missing file is one problem.
    static std::shared_ptr<BryBoard> LoadFromFile(const std::string& path,
                                                  std::vector<std::string>* problems = nullptr);

    // The rules every playable board keeps: unique identifiers of 1 and above, links that name
    // boxes, ends that are game-over boxes, forks that are direction boxes, box actions that can
    // stand in a box's list, and an end reachable from every box. One line per problem.
    std::vector<std::string> CheckStructure() const;

  private:
    // Position in Boxes by identifier, rebuilt whenever the list has changed size or an entry
    // no longer matches, so lookups on a moving piece do not walk the whole board.
    mutable std::vector<int> index_;
    mutable std::size_t indexedCount_ = 0;
    void RebuildIndex() const;
    // BoxRef's slow path: rebuilds the index when the list changed and searches the list.
    const std::shared_ptr<BryBoardBox>& FindBox(int id) const;
};

// Box records by field name ("BoxType" as a number, absent members keep their defaults).
void to_json(platform::Json& j, const BryBoardBox& box);
// Reads the members of a box object; wrong-typed members are noted in reader's problem list.
void ReadBoardBox(platform::JsonReader& reader, BryBoardBox& box);
void from_json(const platform::Json& j, BryBoardBox& box);
void to_json(platform::Json& j, const BryBoard& board);

// A short name for a box in problem lines: "box 12".
std::string DescribeBox(const BryBoardBox& box);
