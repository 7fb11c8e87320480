#pragma once
// The match director: the one object that runs a match on screen. It owns the game being played
// and the content catalogue, builds the game from the set-up screens (or from a saved game), and
// animates the turn the model plays (model/turn_flow.h): each step the flow gives is shown (the
// camera glides, a transition plays, the roulette spins, the car drives, a panel asks) and, when
// it has been, the flow's next function is called. What a player does is asked of its seat
// (match/seats.h): a person's (the in-game UI router and its panels) or a computer's (the
// computer player on the car); seats act on the match only through MatchCommands.
//
//   Main* main = Main::Get();                 // made on first use, kept across scenes
//   main->CreateGame();
//   main->AddPlayer("Ana", 0, face, 0, true);
//   main->AddPlayer("Bia", 1, face, 1, false, AiDecisions::AiLevel::Strong);
//   SceneManager::LoadScene("5_Game new");    // the game scene registers its world here
//
// Every delay of the turn (0.5 s, 1 s, 0.1 s, 2 s) runs on the engine's scaled clock, so the
// options panel's time scale 0 pauses a match.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "match/seats.h"
#include "model/ai_player.h"
#include "model/bry_board.h"
#include "model/bry_game.h"
#include "model/game_scripted_content.h"
#include "model/turn_flow.h"
#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/scene.h"

class AiPlayer;
class BryCameraController;
class CanvasIngameManager;
class FloorIconsManager;
class PlayerController;
class Roulette;
class WorldBuilder;

class Main : public platform::Component, public MatchCommands {
  public:
    // The answers of a question's callback: accept (or way 1), and cancel (no choice).
    static constexpr int OK = 1;
    static constexpr int CANCEL = -1;
    // The delays of the turn, in seconds of scaled time.
    static constexpr float kUpdateReferencesRetry = 0.5f;
    static constexpr float kStartGameDelay = 1.0f;
    static constexpr float kCameraToPlayerDelay = 0.1f;
    static constexpr float kEndTurnDelay = 2.0f;
    // The pause after a turn at the fast pace; after a computer player's, shorter.
    static constexpr float kFastEndTurnDelay = 0.3f;
    static constexpr float kFastComputerEndTurnDelay = 0.15f;
    static constexpr int kChipCount = 10;

    enum class ScenesNames {
        MainMenu = 0,
        CharacterSelection = 1,
        WhoStarts = 2,
        LoadingScreen = 3,
        Game = 4,
        GameNew = 5
    };

    // The director; made on first use (on an object kept across scene loads) while an engine runs.
    static Main* Get();
    // The director when one exists, without making one.
    static Main* Existing() { return instance; }
    // A scene the director plays a match in: the game scenes 4 and 5, and the board scene.
    static bool IsGameScene(const platform::Scene& scene);
    // The catalogue's named colour; white when there is no director or no catalogue.
    static Color GetColor(const std::string& type);

    std::unique_ptr<BryGame> game;
    BryCameraController* cam = nullptr;
    WorldBuilder* world = nullptr;
    Roulette* roulette = nullptr;
    std::vector<std::string> pathsPlayers;
    PlayerController* CurrentPlayerController = nullptr;
    CanvasIngameManager* MainUI = nullptr;
    std::shared_ptr<GameScriptedContent> content;
    bool isContinuationFromPreviousGame = false;
    FloorIconsManager* icons3DManager = nullptr;
    std::vector<platform::SceneObject*> fichas;
    // The landing rule of each box type: every one hands the seat's answer to the turn flow.
    std::map<BryBoardBox::BoxTypes, std::function<void(int)>> BoardBoxCallbacks;
    platform::Event<> OnEndTurn;
    // The computer player of each computer seat, by player ID (the random one when not given).
    std::map<int, AiDecisions::AiLevel> aiLevels;
    // Raised when every player has ended and the end of the game is shown.
    platform::Event<> OnGameEnded;
    // Raised after each turn's save: true when it was written.
    platform::Event<bool> OnGameSaved;
    // The number of turns ended in the current match.
    int turnsEnded = 0;
    // What the turn is doing now (the debug overlay shows it).
    std::string currentStep = "idle";

    // ---- Set-up (the set-up screens, the saved game, the command line) ----
    BryGame* GetGame() const override { return game.get(); }
    const GameScriptedContent* Content() const override { return content.get(); }
    // A new, empty game with its own card pool, its rules stream seeded with `seed` (0: drawn from
    // the program-wide stream, which `--seed` seeds).
    void CreateGame(std::uint64_t seed = 0);
    // A player with the starting money, the catalogue colour idColor, one card drawn with its
    // notice. The face is the catalogue's face name (empty: the next face of the catalogue).
    BryPlayer* AddPlayer(const std::string& pName, int id, const std::string& sprite, int idColor,
                         bool isHuman, AiDecisions::AiLevel level = AiDecisions::AiLevel::Random);
    void SetAiLevel(int id, AiDecisions::AiLevel level) { aiLevels[id] = level; }
    AiDecisions::AiLevel GetAiLevel(int id) const;
    // Moves the player with that ID to position pos of the turn order (a swap).
    void SetPlayerOrder(int id, int pos);
    // The game read from the saved game becomes the one played; the roads of its pieces come with it.
    void ResumeGame(std::unique_ptr<BryGame> bryGame, std::vector<std::string> roads = {});
    // The game scene's pieces exist: the director plays on them.
    void RegisterWorld(WorldBuilder* wb);
    // Finds the camera, the router, the roulette, the floor icons and the chips.
    void UpdateReferences();

    // ---- The turn, as the flow's steps are shown ----
    void StartGame();
    void StartAnimEnded();
    void PlayerStartTurn();
    void ShowYourTurnTransitionEnd();
    void GoToRoulette();
    void TweenToRouletteEnded();
    void RouletteDiced(int diceResult);
    void TweenToPlayerAfterRouletteEnded();
    void ArribedAtWantedBoxCallback();
    void BoardBoxResultTransitionEnd();
    void EndTurn(bool delayed);
    void DelayedEndTurn();
    // Skips the animation under way to its end state, as if it had played out: a transition card,
    // the car's drive, the camera's intro or glide, the final count. One a frame: a second call in
    // the same frame answers true (the press was used). True when something was skipped; false
    // when nothing plays (or the options have paused the match), so the press is free for other use.
    bool SkipUnderway();

    // ---- Box outcomes: the seat's answer to the question asked ----
    void OnDialogClosed(int result);
    void HandlePathSelection(int result);
    void FamilyProcessStart(int selection);
    void ChooseHouse(int selection);
    void HouseRebuy(int selection);
    void ChooseProfession(int selection);
    void ProcessVengeancePre(int ble);
    void ChooseVengeance(int selection);
    void OnFeedBackEnd(int dummy);
    void PlayerEndedGame(int bleh);

    // ---- What seats may do (MatchCommands); refused for anyone but the current player ----
    BryPlayer* CurrentPlayer() const override;
    bool MayAct(const BryPlayer* player) const override;
    void UseCard(const BryPlayer* player, int cardID, int playerIndex) override;
    void BuyInsurance(const BryPlayer* player, int select) override;
    void SharesBuyOrSell(const BryPlayer* player, int select) override;
    void AsdkForCredit(const BryPlayer* player, float amount) override;
    void GoToRoulette(const BryPlayer* player) override;
    void BackFromRoulette(const BryPlayer* player) override;
    void Spin(const BryPlayer* player) override;
    // The same, for the current player (tools and tests).
    void UseCard(int cardID, int playerIndex) { UseCard(CurrentPlayer(), cardID, playerIndex); }
    void BackFromRoulette() { BackFromRoulette(CurrentPlayer()); }
    void DiceRouletteDebug() { Spin(CurrentPlayer()); }
    void SharesBuyOrSell(int select) { SharesBuyOrSell(CurrentPlayer(), select); }
    void BuyInsurance(int select) { BuyInsurance(CurrentPlayer(), select); }
    void AsdkForCredit(float amount) { AsdkForCredit(CurrentPlayer(), amount); }
    void OnCloseHarmlessDialog();
    // A lucky or unlucky box moves the current player's shares value.
    void HelperSharesHack(BryBoardBox::BoxTypes t);

    bool CurrentIsHuman() const;
    // The seat of the current player: the person's, or the computer player on its car.
    Seat* CurrentSeat();
    // The computer player on the current piece, or null for a person.
    AiPlayer* CurrentAi() const;
    // All players have ended their road.
    bool AllPlayersEnded() const;
    // Saves the game as it is now (after each turn, and when the debug tools ask); false, with the
    // table warned, when it could not be written.
    bool SaveGame();
    // The box the question of this turn is about (the current box, or the first home box of a rebuy).
    const std::shared_ptr<BryBoardBox>& BoxInHand() const;
    // The step the match waits on (the flow's last step).
    turn_flow::StepKind WaitingOn() const { return step_.kind; }

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    static inline Main* instance = nullptr;
    void BuildBoardBoxCallbacks();
    void ShowPlayerUI(bool strip);
    void HideAllPanels();
    void AnimatePieceTo(const std::function<void()>& then);
    // The camera glides to the current piece and its turn starts: after the glide, or at the fast
    // pace with the glide under the your-turn card.
    void GlideToPlayerThenStartTurn();
    // Shows the flow's step: what the director animates or asks of the seat.
    void Follow(turn_flow::Step step);
    // The seat's answer settled by a box type's rule (every box callback).
    void SettleBy(turn_flow::Rule rule, int answer);
    // Arms the roulette for the current seat; its number comes back to RouletteDiced while this
    // turn's spin is awaited, and is dropped otherwise.
    void ArmRoulette();
    // A person's command for `player` at this moment: refused (logged as a warning) otherwise.
    bool Accepts(const BryPlayer* player, const char* what, bool atRoulette) const;
    // A card in play that marks its number with a chip on the roulette.
    static bool ShowsChip(const BryCard& card);
    // The chip of the card's number, shown in the owner's colour.
    void ShowChip(const BryCard& card, const BryPlayer& owner);
    // Hides every chip, then shows those of the cards in play.
    void RefreshChips();
    void ResetMatchState();
    // What the turn under way showed (its drives, boxes, questions, spins, cards), logged in one
    // line when it ends, so a log tells what each turn was made of.
    void NoteTurn(std::string what);
    std::vector<std::string> turnNotes_;
    platform::Subscription sceneLoaded_;
    std::unique_ptr<Seat> personSeat_;
    turn_flow::Step step_;
    // Counts the turns shown: a spin or an answer from an earlier turn is dropped.
    int turnSerial_ = 0;
    bool referencesRetrying_ = false;
    bool atRoulette_ = false;
    bool gameOverShown_ = false;
    long lastSkipFrame_ = -1;
    // The next drive carries on at the speed the last one ended with (a computer's fork at the
    // fast pace, whose way is chosen as the car gets there).
    bool carryOn_ = false;
    // A computer player's turn at the fast pace: its cards, glides and pauses are the shortest.
    bool QuickComputerTurn() const;
};
