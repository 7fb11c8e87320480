/*
 * Runs a match from the loading of a board scene to the end-of-game screen. One director outlives
 * scene changes, owns the game model and holds pointers to the scene's objects, which are dropped
 * at each load and looked up again. A turn is a chain of callbacks: turn notice, spin, piece
 * drive, box dialog, box outcome, end of turn, save, next player. Turn actions change the model
 * first, then the piece drives to where the model put it. Flags tell later steps whether the spin
 * moves the piece and whether a jump card is at work.
 */
#include "match/main_director.h"

#include <algorithm>

#include "board_world/camera_controller.h"
#include "board_world/floor_icons.h"
#include "board_world/movement.h"
#include "board_world/world_builder.h"
#include "front_end/localization/language.h"
#include "front_end/sound/game_sounds.h"
#include "front_end/sound/sound_system.h"
#include "match/ai_player_scene.h"
#include "match/canvas_ingame_manager.h"
#include "match/roulette.h"
#include "match/transitions.h"
#include "model/persistence/persistence_system.h"
#include "model/turn_actions.h"
#include "panels/feedback_and_warnings.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/engine/resources.h"
#include "platform/engine/scene_object.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"

using BoxTypes = BryBoardBox::BoxTypes;
using platform::SceneObject;

namespace {

// Builds a turn action with the game as its first argument and hands its ownership to the game.
// The rest of the director reports the player's choices and spins through this.
template <class Action, class... Args>
void Make(BryGame& game, Args&&... args) {
    game.PlayerMadeAction(std::make_unique<Action>(&game, std::forward<Args>(args)...));
}

}  // namespace

// ---- The one director ----

Main* Main::Get() {
    // The instance pointer is set in Awake, so the return below has a director to give at once
    // only if AddComponent runs Awake before it returns. Without a running engine the result is
    // null.
    if (!instance && platform::Engine::HasCurrent()) {
        SceneObject* object = SceneObject::Create("Main");
        SceneObject::DontDestroyOnLoad(object);
        object->AddComponent<Main>();
    }
    return instance;
}

bool Main::IsGameScene(const platform::Scene& scene) {
    return scene.buildIndex == static_cast<int>(ScenesNames::Game) ||
           scene.buildIndex == static_cast<int>(ScenesNames::GameNew) || scene.name == "board";
}

// White stands in while there is no director or no catalogue, so callers can ask for a colour at
// any time.
Color Main::GetColor(const std::string& type) {
    if (!instance || !instance->content)
        return Color{1.0f, 1.0f, 1.0f, 1.0f};
    return instance->content->GetColor(type);
}

void Main::Awake() {
    if (instance && instance != this) {
        // A later copy removes itself: the first director stays.
        SceneObject::Destroy(GetGameObject());
        return;
    }
    instance = this;
    const std::string catalogue = platform::Resources::PathOf("catalogue.json");
    if (!catalogue.empty())
        content = GameScriptedContent::LoadFromFile(catalogue);
    if (content) {
        content->FixProfessionTaxes();
        BryPlayer::FillCardsPool(*content);
    } else {
        platform::Log::Error(
            "Main: the catalogue (catalogue.json) cannot be read; there is nothing to play with");
    }
    BuildBoardBoxCallbacks();
    // The subscription lives as long as the director, not the scene, so each board scene loaded
    // later starts its match through this same handler.
    sceneLoaded_ = platform::SceneManager::SceneLoaded().Subscribe([this](platform::Scene scene) {
        // Whatever the last scene held is gone with it, and so are the steps it had scheduled.
        CancelInvoke();
        world = nullptr;
        cam = nullptr;
        MainUI = nullptr;
        roulette = nullptr;
        icons3DManager = nullptr;
        CurrentPlayerController = nullptr;
        fichas.clear();
        // CancelInvoke has dropped a pending retry together with the other steps. If the flag
        // stayed set, UpdateReferences would believe a retry was still on its way and would not
        // schedule one for the new scene.
        referencesRetrying_ = false;
        if (!IsGameScene(scene))
            return;
        UpdateReferences();
        // The wait gives the world time to register itself: StartGame gives up when there is no
        // world or the world has no pieces.
        Invoke([this] { StartGame(); }, kStartGameDelay);
    });
}

void Main::OnDestroy() {
    // A surplus copy left Awake before it subscribed, so it has nothing to undo and must leave the
    // first director's pointer alone.
    if (instance != this)
        return;
    platform::SceneManager::SceneLoaded().Unsubscribe(sceneLoaded_);
    instance = nullptr;
}

// Maps a box type to the step that takes the answer of its dialog. A type with no entry here goes
// to OnDialogClosed, which BoardBoxResultTransitionEnd uses as the default. A new type needs an
// entry only if its answer calls for more than recording the selection and processing the box.
void Main::BuildBoardBoxCallbacks() {
    BoardBoxCallbacks.clear();
    BoardBoxCallbacks[BoxTypes::Home] = [this](int s) { ChooseHouse(s); };
    BoardBoxCallbacks[BoxTypes::HomeRebuy] = [this](int s) { HouseRebuy(s); };
    BoardBoxCallbacks[BoxTypes::Profession] = [this](int s) { ChooseProfession(s); };
    BoardBoxCallbacks[BoxTypes::Vengeance] = [this](int s) { ProcessVengeancePre(s); };
    BoardBoxCallbacks[BoxTypes::Wedding] = [this](int s) { FamilyProcessStart(s); };
    BoardBoxCallbacks[BoxTypes::FamilyGrow] = [this](int s) { FamilyProcessStart(s); };
    for (BoxTypes fork :
         {BoxTypes::DirectionChoose, BoxTypes::EmployeeOrAcademic, BoxTypes::FamilyOrNot,
          BoxTypes::OtherBifurcation, BoxTypes::YetAnotherBifurcation, BoxTypes::FinalBifurcation})
        BoardBoxCallbacks[fork] = [this](int s) { HandlePathSelection(s); };
    BoardBoxCallbacks[BoxTypes::GameOver] = [this](int s) { PlayerEndedGame(s); };
    BoardBoxCallbacks[BoxTypes::GameOverExtended] = [this](int s) { PlayerEndedGame(s); };
}

// ---- Set-up ----

void Main::CreateGame() {
    // Replacing the model destroys the previous one, so BryPlayer pointers taken from an earlier
    // game must not be used after this. The turn flags are reset with it, or an interrupted jump
    // or family spin would carry over into the new match.
    game = std::make_unique<BryGame>();
    isContinuationFromPreviousGame = false;
    pathsPlayers.clear();
    aiLevels.clear();
    wayKeptAtFork_ = -1;
    turnsEnded = 0;
    gameOverShown_ = false;
    RouletteNotUsedForMoving = false;
    dontEndTurnOnRouletteDice = false;
    PlayerCanThrowAgain = false;
    // The roulette cards drawn in an earlier match of this run are dealt again in this one.
    BryPlayer::RefillCardsPool();
}

// Seats a player in the current game, creating the game when there is none. The pointer returned
// is a plain view of a player the game holds. CreateGame refills the card pool, so it has to come
// before the players, who each take a random card here.
BryPlayer* Main::AddPlayer(const std::string& pName, int id, const std::string& sprite, int idColor,
                           bool isHuman, AiDecisions::AiLevel level) {
    if (!game) {
        platform::Log::Warning("Main.AddPlayer: no game was created; a new one is");
        CreateGame();
    }
    auto player = std::make_shared<BryPlayer>();
    player->Name = pName;
    player->ID = id;
    player->sprite = sprite.empty() && content ? content->GetNextAvatarSprite() : sprite;
    player->Money = BryPlayer::StartingMoney;
    // A colour index outside the catalogue's list leaves the player's colour as it was
    // constructed.
    if (content && idColor >= 0 && idColor < static_cast<int>(content->AvatarColors.size()))
        player->ColorapplicationIdentifier = content->AvatarColors[static_cast<std::size_t>(idColor)];
    player->SetHumanity(isHuman);
    player->AddRandomCard(true);
    // The pointer is taken before the move below, which leaves the local shared_ptr empty.
    BryPlayer* added = player.get();
    game->AddPlayer(std::move(player));
    if (!isHuman)
        aiLevels[id] = level;
    return added;
}

// Levels are stored for computer players alone, so a human's ID, like an unknown one, gives
// Random.
AiDecisions::AiLevel Main::GetAiLevel(int id) const {
    const auto it = aiLevels.find(id);
    return it == aiLevels.end() ? AiDecisions::AiLevel::Random : it->second;
}

void Main::SetPlayerOrder(int id, int pos) {
    if (!game) {
        platform::Log::Error("Main.SetPlayerOrder: there is no game");
        return;
    }
    BryPlayer* player = game->GetPlayerWithID(id);
    if (!player) {
        platform::Log::Error("Main.SetPlayerOrder: there is no player with ID " + std::to_string(id));
        return;
    }
    game->SetPlayerOrder(player, pos);
}

// Takes over a loaded game with the road name of each player. The continuation flag makes
// StartGame put the pieces straight on their boxes without the intro, and makes StartAnimEnded
// keep the saved player's turn instead of setting up a new game.
void Main::ResumeGame(std::unique_ptr<BryGame> bryGame, std::vector<std::string> roads) {
    if (!bryGame) {
        platform::Log::Error("Main.ResumeGame: no game to resume");
        return;
    }
    game = std::move(bryGame);
    isContinuationFromPreviousGame = true;
    pathsPlayers = std::move(roads);
    wayKeptAtFork_ = -1;
    turnsEnded = 0;
    gameOverShown_ = false;
    RouletteNotUsedForMoving = false;
    dontEndTurnOnRouletteDice = false;
    PlayerCanThrowAgain = false;
    // A resumed match starts a new run of the pool too; the roulette cards its players hold stay out.
    BryPlayer::RefillCardsPool(game->Players);
    // Marks the chips at once if the board is already there. Otherwise the list is empty and this
    // does nothing, and UpdateReferences repeats the call when it finds them.
    RefreshChips();
}

// Has to be called after the scene-loaded handler, which clears the pointer, and before the
// delayed StartGame, which needs it. The director does not own the world.
void Main::RegisterWorld(WorldBuilder* wb) {
    world = wb;
}

// Looks up the scene's objects, and can be called again at any time. The chips may appear later
// than the rest: while none are found it schedules itself again, one retry at a time, and leaves
// before the icons are refreshed. Once the chips are known they are not searched for again until a
// scene load clears the list.
void Main::UpdateReferences() {
    cam = SceneObject::FindObjectOfType<BryCameraController>();
    MainUI = CanvasIngameManager::Get();
    icons3DManager = SceneObject::FindObjectOfType<FloorIconsManager>();
    roulette = SceneObject::FindObjectOfType<Roulette>(true);
    if (roulette)
        roulette->CurrentPlayerIsHuman = [this] { return CurrentIsHuman(); };
    if (fichas.empty()) {
        fichas = SceneObject::FindGameObjectsWithTag("Fichas");
        if (fichas.empty()) {
            if (!referencesRetrying_) {
                referencesRetrying_ = true;
                Invoke(
                    [this] {
                        // Cleared before the call, so that the next attempt can schedule a further
                        // one if the chips are still not there.
                        referencesRetrying_ = false;
                        UpdateReferences();
                    },
                    kUpdateReferencesRetry);
            }
            return;
        }
        // ShowChip uses the position in this list as the roulette number less one, so name order
        // must be number order. The comparison is by text: with the same beginning, a name ending
        // in 10 comes before one ending in 2.
        std::sort(fichas.begin(), fichas.end(),
                  [](SceneObject* a, SceneObject* b) { return a->GetName() < b->GetName(); });
        RefreshChips();
    }
    if (icons3DManager)
        icons3DManager->Refresh();
}

// ---- Helpers ----

bool Main::ShowsChip(const BryCard& card) {
    // A roulette card pays on another player's spin, so it is first processed after it was played:
    // it marks its number from the moment it is in play.
    return card.setFichaOnRoulette || card.CardAction == BryCard::CardActions::PayOnRouletteValue;
}

void Main::ShowChip(const BryCard& card, const BryPlayer& owner) {
    // Roulette numbers count from 1 and the list from 0: a card for number 7 marks chip 6. A card
    // without a number (0 gives -1), or with one past the last chip, marks nothing.
    const int chip = card.ActivateOnRouletteResult - 1;
    if (chip < 0 || chip >= static_cast<int>(fichas.size()))
        return;
    SceneObject* ficha = fichas[static_cast<std::size_t>(chip)];
    ficha->SetActive(true);
    if (ficha->GetChildCount() == 0)
        return;
    // The first child carries the chip's picture. The owner's ID picks the material, so ID 2 loads
    // "Materials/FichaPlayer2"; if it cannot be loaded the chip is still shown, with the material
    // it has.
    if (auto* renderer = ficha->GetChild(0)->GetComponent<platform::MeshRenderer>()) {
        if (auto material = platform::Material::Load("Materials/FichaPlayer" + std::to_string(owner.ID)))
            renderer->SetSharedMaterial(material);
    }
}

// Rebuilds the marks from the model: all chips go off first, so a card no longer in play loses its
// mark. When two cards mark the same number, the one visited last gives the chip its material.
void Main::RefreshChips() {
    for (SceneObject* chip : fichas)
        chip->SetActive(false);
    if (!game)
        return;
    // The roulette cards in play, a resumed game's among them, keep their numbers marked.
    for (const auto& player : game->Players) {
        if (!player)
            continue;
        for (const auto& card : player->ActiveCards) {
            if (card && ShowsChip(*card))
                ShowChip(*card, *player);
        }
    }
}

BryPlayer* Main::CurrentPlayer() const {
    return game ? game->CurrentPlayer : nullptr;
}

bool Main::CurrentIsHuman() const {
    const BryPlayer* p = CurrentPlayer();
    return p && p->IsHumanPlayer();
}

// The computer player is a component on the piece's own object, so this depends on
// CurrentPlayerController already being the piece of the player whose turn it is.
AiPlayer* Main::CurrentAi() const {
    if (!CurrentPlayerController)
        return nullptr;
    return CurrentPlayerController->GetGameObject()->GetComponent<AiPlayer>();
}

bool Main::AllPlayersEnded() const {
    // all_of is true for an empty list, so without this test a game with no players would count as
    // finished.
    if (!game || game->Players.empty())
        return false;
    return std::all_of(game->Players.begin(), game->Players.end(),
                       [](const auto& p) { return p->EndedGame; });
}

void Main::ShowPlayerUI(bool strip) {
    if (MainUI)
        MainUI->ShowPlayerUI(CurrentPlayerController, strip);
}

void Main::HideAllPanels() {
    if (MainUI)
        MainUI->HideAllPanels();
}

// Drives the current piece to the box the model has already put its player on, then continues with
// the given step. That step has to run on each path, including the two failures, because the rest
// of the turn hangs on it. On a failure it runs before this method returns, so callers must set
// their flags first. The camera stays clamped to the piece until ArribedAtWantedBoxCallback lets
// it go.
void Main::AnimatePieceTo(const std::function<void()>& then) {
    if (!CurrentPlayerController) {
        platform::Log::Error("Main: there is no piece to move for the current player");
        then();
        return;
    }
    if (!CurrentPlayerController->avatarMover) {
        platform::Log::Error("Main: the piece of " + CurrentPlayerController->GetGameObject()->GetName() +
                             " cannot drive; it is where the model put it");
        then();
        return;
    }
    if (cam)
        cam->ClampCameraTo(CurrentPlayerController->cam);
    CurrentPlayerController->MoveAvatar(then);
    if (icons3DManager)
        icons3DManager->ShowAndHideOthers(CurrentPlayer());
}

// First in the board's own order. Null means there is no game, no board or no house box, and
// HouseRebuy then settles the box without a choice.
std::shared_ptr<BryBoardBox> Main::FirstHomeBox() const {
    if (!game || !game->GetBoard())
        return nullptr;
    for (const auto& box : game->GetBoard()->Boxes) {
        if (box && box->BoxType == BoxTypes::Home)
            return box;
    }
    return nullptr;
}

// ---- Start of play ----

void Main::StartGame() {
    currentStep = "StartGame";
    if (!MainUI)
        MainUI = CanvasIngameManager::Get();
    if (!game || !world || world->Players.empty()) {
        platform::Log::Error("Main.StartGame: there is no game or no world to play it on");
        return;
    }
    if (SoundSystem* sound = SoundSystem::Get())
        sound->PlayMusic(GameSounds::Clip(SoundNames::MatchMusic));
    if (isContinuationFromPreviousGame) {
        // Each piece straight to its box on its road.
        for (std::size_t i = 0; i < world->Players.size() && i < game->Players.size(); ++i) {
            PathFollower* follower = world->Players[i]->Follower;
            const BryPlayer& player = *game->Players[i];
            if (!follower || !player.CurrentBox)
                continue;
            // A negative point index starts the piece at point 0. The rotation index lies ahead by
            // seeDistance, so the piece faces along its road: with point 40 and a distance of 5 it
            // looks towards 45.
            follower->transformIndex = std::max(0, player.CurrentBox->BezierPointIndex);
            follower->rotationIndex = follower->transformIndex + follower->seeDistance;
            follower->ForcePosition();
            follower->SetRotation();
        }
        StartAnimEnded();
    } else if (cam) {
        cam->LaunchIntro([this] { StartAnimEnded(); });
    } else {
        StartAnimEnded();
    }
    if (MainUI)
        MainUI->HideSplash();
}

// Settles whose turn it is and gives that player's piece the camera. A new game is initialised
// first and then passed to its first player, while a resumed one keeps the saved player if that
// player can still play.
void Main::StartAnimEnded() {
    currentStep = "StartAnimEnded";
    if (!game || !world)
        return;
    if (!isContinuationFromPreviousGame) {
        game->InitGame();
        game->SetTurnToNextPlayer();
    } else if (!game->CurrentPlayer || game->CurrentPlayer->EndedGame) {
        // A saved index that names nobody, or a player whose road has ended: the next one plays.
        game->SetTurnToNextPlayer();
    }
    // The intro's animator is switched off before the camera is tweened to the piece, so that the
    // two do not both steer it.
    if (cam && cam->Animatore)
        cam->Animatore->SetEnabled(false);
    CurrentPlayerController = game->CurrentPlayer ? world->GetPlayerController(game->CurrentPlayer) : nullptr;
    // Falls back to the first piece. StartGame has already made sure that the world has at least
    // one.
    if (!CurrentPlayerController)
        CurrentPlayerController = world->Players.front();
    CurrentPlayerController->SetAsActive(true);
    Invoke(
        [this] {
            // Tested again because this runs after a delay. Without a camera the turn starts
            // directly, so a missing camera costs the movement and not the match.
            if (cam && CurrentPlayerController && CurrentPlayerController->cam)
                cam->TweenToTransform(CurrentPlayerController->cam->GetTransform(),
                                      [this] { PlayerStartTurn(); });
            else
                PlayerStartTurn();
        },
        kCameraToPlayerDelay);
}

// ---- The turn ----

void Main::PlayerStartTurn() {
    currentStep = "PlayerStartTurn";
    BryPlayer* p = CurrentPlayer();
    if (TransitionsManager* transitions = TransitionsManager::Get())
        transitions->Launch(
            PanelTransitionBase::TransitionType::YourTurn, [this] { ShowYourTurnTransitionEnd(); }, p);
    else
        ShowYourTurnTransitionEnd();
}

// Hands the turn to its player. For a human it shows the UI and stops there: GoToRoulette or
// UseCard carries the turn on. A computer player first considers its cards and then spins.
// BackFromRoulette also comes here, to give a human the choice again.
void Main::ShowYourTurnTransitionEnd() {
    currentStep = "ShowYourTurnTransitionEnd";
    if (CurrentIsHuman()) {
        ShowPlayerUI(true);
        return;
    }
    ShowPlayerUI(false);
    AiPlayer* ai = CurrentAi();
    if (!ai) {
        platform::Log::Error("Main: the computer seat " +
                             (CurrentPlayer() ? CurrentPlayer()->Name : std::string()) +
                             " has no computer player");
        return;
    }
    ai->CheckIfWantToUseCards();
    // A jump card is moving the piece: the spin comes after its box.
    if (dontEndTurnOnRouletteDice)
        return;
    ai->DiceRoulette([this](int n) { RouletteDiced(n); }, true);
}

void Main::GoToRoulette() {
    // A second request while the camera is on its way or the wheel is waiting is ignored, or the
    // roulette would be prepared twice. RouletteDiced and BackFromRoulette clear the flag.
    if (atRoulette_)
        return;
    atRoulette_ = true;
    currentStep = "GoToRoulette";
    if (cam && roulette && roulette->cam)
        cam->TweenToTransform(
            roulette->cam->GetTransform(), [this] { TweenToRouletteEnded(); }, true);
    else
        TweenToRouletteEnded();
}

void Main::TweenToRouletteEnded() {
    currentStep = "TweenToRouletteEnded";
    if (roulette && roulette->canvas)
        roulette->canvas->SetActive(true);
    if (MainUI) {
        // The UI gets the box in hand before it opens, together with the flag that says whether
        // this spin is for a family box or for moving.
        MainUI->currentBox = boxInHand_;
        MainUI->ShowRouletteUI(RouletteNotUsedForMoving);
    }
    if (!roulette) {
        platform::Log::Error("Main: there is no roulette to spin; a number is drawn");
        RouletteDiced(platform::Random::Range(1, 11));
        return;
    }
    // The same handler receives the number whoever spins, so human and computer turns join again
    // in RouletteDiced. A human's turn waits here for the spin.
    roulette->GetReadyToRunRoulette([this](int n) { RouletteDiced(n); });
    if (!CurrentIsHuman()) {
        if (AiPlayer* ai = CurrentAi())
            ai->DiceRoulette([this](int n) { RouletteDiced(n); }, false);
    }
}

// Receives the number of both kinds of spin and records it as a turn action. A family spin goes on
// to FamilityProcessEnd and moves nothing. A normal spin lets the other players' cards react, then
// takes the camera back to the piece and moves it.
void Main::RouletteDiced(int diceResult) {
    currentStep = "RouletteDiced";
    atRoulette_ = false;
    HideAllPanels();
    if (roulette && roulette->canvas)
        roulette->canvas->SetActive(false);
    BryPlayer* p = CurrentPlayer();
    if (!game || !p)
        return;
    // The wheel's own number counts before the one passed in: with LastNumber 4 and an argument of
    // 7 the result is 4. The argument is used when there is no roulette or its number is below 1.
    const int number = roulette && roulette->LastNumber >= 1 ? roulette->LastNumber : diceResult;
    if (RouletteNotUsedForMoving) {
        Make<TurnActionDiceRoulette>(*game, number);
        FamilityProcessEnd();
        return;
    }
    Make<TurnActionDiceRoulette>(*game, number);
    // The other players' cards react to the number before the piece moves by it.
    game->CheckOtherPlayerCardsAfterCurrentPlayerDicedRoulette();
    if (cam && CurrentPlayerController && CurrentPlayerController->cam)
        cam->TweenToTransform(
            CurrentPlayerController->cam->GetTransform(), [this] { TweenToPlayerAfterRouletteEnded(); },
            true);
    else
        TweenToPlayerAfterRouletteEnded();
}

void Main::TweenToPlayerAfterRouletteEnded() {
    currentStep = "TweenToPlayerAfterRouletteEnded";
    BryPlayer* p = CurrentPlayer();
    if (!game || !p)
        return;
    // Read before the move action, which changes CurrentBox. Comparing before and after shows a
    // step from the main road onto a branch, and then the piece must switch its path before it
    // drives.
    const bool wasOnBranch = p->CurrentBox && p->CurrentBox->isPartOfABranch;
    Make<TurnActionMoveLastDiceResult>(*game);
    if (CurrentPlayerController && !wasOnBranch && p->CurrentBox && p->CurrentBox->isPartOfABranch)
        CurrentPlayerController->ForceChangePathToSwitchers();
    AnimatePieceTo([this] { ArribedAtWantedBoxCallback(); });
}

void Main::ArribedAtWantedBoxCallback() {
    currentStep = "ArribedAtWantedBoxCallback";
    if (cam)
        cam->ClampCameraTo(nullptr);
    BryPlayer* p = CurrentPlayer();
    if (TransitionsManager* transitions = TransitionsManager::Get(); transitions && p && p->CurrentBox)
        transitions->Launch(
            PanelTransitionBase::TransitionType::BoxResult, [this] { BoardBoxResultTransitionEnd(); },
            p->CurrentBox.get());
    else
        BoardBoxResultTransitionEnd();
}

// Opens the dialog for the box reached and gives it the step that will take the answer. If nobody
// can answer, because the UI or the computer player is missing, the step is called with CANCEL, so
// the box is still settled and the turn goes on.
void Main::BoardBoxResultTransitionEnd() {
    currentStep = "BoardBoxResultTransitionEnd";
    BryPlayer* p = CurrentPlayer();
    if (!p || !p->CurrentBox) {
        platform::Log::Error("Main: the current player stands on no box");
        EndTurn(true);
        return;
    }
    // Kept in a member because later steps, such as the feedback and roulette screens, show this
    // box. HouseRebuy puts a house box in its place.
    boxInHand_ = p->CurrentBox;
    const BoxTypes type = boxInHand_->BoxType;
    const auto found = BoardBoxCallbacks.find(type);
    std::function<void(int)> callback =
        found != BoardBoxCallbacks.end() ? found->second : [this](int r) { OnDialogClosed(r); };
    // Done before the dialog opens, so the share value has already changed when the player sees
    // the box.
    HelperSharesHack(type);
    if (p->IsHumanPlayer()) {
        if (MainUI) {
            MainUI->HandleBoardBox(callback, boxInHand_);
        } else {
            platform::Log::Error(
                "Main: there is no in-game UI to show the box; it is settled without an answer");
            callback(CANCEL);
        }
    } else if (AiPlayer* ai = CurrentAi()) {
        ai->HandleBoardBox(callback, *boxInHand_);
    } else {
        platform::Log::Error("Main: the computer seat " + p->Name + " has no computer player");
        callback(CANCEL);
    }
}

// The delay leaves time to see the outcome before play moves on. A scene load in the meantime
// cancels the scheduled step.
void Main::EndTurn(bool delayed) {
    currentStep = "EndTurn";
    if (delayed)
        Invoke([this] { DelayedEndTurn(); }, kEndTurnDelay);
    else
        DelayedEndTurn();
}

// Closes a box and decides what follows. After a jump card the same player gets its spin, with no
// turn counted and nothing saved. Otherwise the turn passes on, and either the match ends or the
// next piece becomes active, its turn is started and the game is saved.
void Main::DelayedEndTurn() {
    currentStep = "DelayedEndTurn";
    if (!game)
        return;
    BryPlayer* p = CurrentPlayer();
    // Copied and cleared before the branches below, so a way kept in this turn cannot be put on
    // another player later. -1 means that none was kept.
    const int keptWay = wayKeptAtFork_;
    wayKeptAtFork_ = -1;
    // Both jump flags are used up here, so they hold for one box. If the jump ended the player's
    // road, the code goes on to a normal end of turn.
    if (dontEndTurnOnRouletteDice) {
        dontEndTurnOnRouletteDice = false;
        const bool throwAgain = PlayerCanThrowAgain;
        PlayerCanThrowAgain = false;
        // The box a jump card reached is settled; the player still has its spin, unless the jump
        // took it to the end of its road.
        if (p && !p->EndedGame) {
            ShowPlayerUI(true);
            const bool human = p->IsHumanPlayer();
            auto spin = [this, human] {
                if (!human) {
                    if (AiPlayer* ai = CurrentAi())
                        ai->DiceRoulette([this](int n) { RouletteDiced(n); }, true);
                }
            };
            // A human gets an empty callback, because the player starts the spin from the UI. A
            // computer player spins when the camera has arrived, or at once if there is no camera
            // to move.
            if (throwAgain && cam && CurrentPlayerController && CurrentPlayerController->cam)
                cam->TweenToTransform(CurrentPlayerController->cam->GetTransform(),
                                      human ? std::function<void()>() : spin);
            else
                spin();
            return;
        }
    }
    // The player was fetched above, since after this call the current player may be another one,
    // and the kept way belongs to the one who chose it.
    game->PlayerEndedTurn();
    // The way chosen at the fork the piece waits on stays its decision past the end of the turn,
    // so that the save carries it and the next move (a spin or a jump card) starts on it.
    if (p && keptWay >= 0)
        p->Decision = keptWay;
    ++turnsEnded;
    if (AllPlayersEnded()) {
        currentStep = "GameEnded";
        // Keeps the end screen and its event to one showing per match; CreateGame and ResumeGame
        // reset the flag.
        if (gameOverShown_)
            return;
        gameOverShown_ = true;
        HideAllPanels();
        if (MainUI)
            MainUI->ShowEndGame(*game);
        OnGameEnded.Raise();
        return;
    }
    CurrentPlayerController = world ? world->GetPlayerController(game->CurrentPlayer) : nullptr;
    if (CurrentPlayerController) {
        CurrentPlayerController->SetAsActive(true);
        if (cam && CurrentPlayerController->cam)
            cam->TweenToTransform(CurrentPlayerController->cam->GetTransform(),
                                  [this] { PlayerStartTurn(); });
        else
            Invoke([this] { PlayerStartTurn(); }, 0.0f);
    } else {
        platform::Log::Error("Main: there is no piece for the player whose turn it is");
    }
    HideAllPanels();
    PlayerCanThrowAgain = false;
    SaveGame();
    OnEndTurn.Raise();
}

// Writes the game with the name of the road each piece is on, or the default road for a piece
// without a path. It is called after the turn has passed on, so a resumed match starts with the
// next player. Without a game or catalogue it returns false and raises no event; a failed write
// warns the player, raises the event with false and lets play go on.
bool Main::SaveGame() {
    if (!game || !content)
        return false;
    const bool saved = PersistenceSystem::Save(*game, *content, [this](const BryPlayer& player) {
        PlayerController* controller = world ? world->GetPlayerController(&player) : nullptr;
        return controller && controller->PathFollowing ? controller->PathFollowing->Name()
                                                       : std::string(PersistenceSystem::kDefaultPath);
    });
    if (!saved) {
        platform::Log::Warning("Main: the game could not be saved after this turn; play goes on");
        if (auto* warnings = SceneObject::FindObjectOfType<WarningsManager>()) {
            if (PanelWarning* sign = warnings->InstantiateWarningSign(CurrentPlayer()))
                sign->Show(Language::GetLang("GameNotSaved"), PanelWarning::SpriteType::Etc);
        }
    }
    OnGameSaved.Raise(saved);
    return saved;
}

// ---- Box outcomes ----

void Main::OnDialogClosed(int result) {
    currentStep = "OnDialogClosed";
    if (!game)
        return;
    ShowPlayerUI(false);
    // A cancelled dialog records no selection, but the box is still processed and the turn still
    // ends.
    if (result != CANCEL)
        Make<TurnActionSelectSomething>(*game, result);
    game->ProcessBoardBoxOnCurrentPlayer();
    EndTurn(true);
}

// Takes the way chosen at a fork and spends the rest of the spin on it. With a spin of 6 and a
// fork reached after 4 boxes, 2 steps remain, and the box they lead to is settled in the same
// turn. With none left, the choice is stored for DelayedEndTurn and the turn ends.
void Main::HandlePathSelection(int result) {
    currentStep = "HandlePathSelection";
    BryPlayer* p = CurrentPlayer();
    if (!game || !p || !p->CurrentBox)
        return;
    HideAllPanels();
    // Held separately because CurrentBox changes when the move continues, while the tests below
    // are about the fork.
    const std::shared_ptr<BryBoardBox> fork = p->CurrentBox;
    const bool wasOnBranch = fork->isPartOfABranch;
    Make<TurnActionSelectSomething>(*game, result);
    // This fork also decides the career: OK makes the player an employee at once, and any other
    // answer takes the academic way and charges its cost as a negative money change.
    if (fork->BoxType == BoxTypes::EmployeeOrAcademic) {
        if (result == OK)
            Make<TurnActionSelectProfession>(
                *game, content ? content->GetProfession(std::string("Employee")) : nullptr);
        else
            p->MoneyChange(-static_cast<float>(BryGame::ACADEMIC_COST), true);
    }
    if (p->RemainingBoxesToMove <= 0) {
        // No step left to take the way with: the next move starts on it.
        wayKeptAtFork_ = result;
        ShowPlayerUI(false);
        EndTurn(true);
        return;
    }
    game->ContinueMovingCurrentPlayer();
    if (CurrentPlayerController && !wasOnBranch && p->CurrentBox && p->CurrentBox->isPartOfABranch)
        CurrentPlayerController->ForceChangePathToSwitchers();
    AnimatePieceTo([this] { ArribedAtWantedBoxCallback(); });
}

void Main::FamilyProcessStart(int) {
    currentStep = "FamilyProcessStart";
    // Set before the roulette opens, since the UI reads it to show the right kind of spin and
    // RouletteDiced reads it to choose the branch.
    RouletteNotUsedForMoving = true;
    GoToRoulette();
}

void Main::FamilityProcessEnd() {
    currentStep = "FamilityProcessEnd";
    // Cleared before the early return, so that the next spin moves a piece again.
    RouletteNotUsedForMoving = false;
    if (!game)
        return;
    Make<TurnActionFamilyGrow>(*game);
    if (cam && CurrentPlayerController && CurrentPlayerController->cam)
        cam->TweenToTransform(CurrentPlayerController->cam->GetTransform(), nullptr, true);
    ShowPlayerUI(false);
    EndTurn(true);
}

// Records the house choice and shows feedback to a human who bought one. Both ways meet in
// OnFeedBackEnd, which processes the box and ends the turn. It serves the house box and the second
// half of HouseRebuy.
void Main::ChooseHouse(int selection) {
    currentStep = "ChooseHouse";
    if (!game || !content)
        return;
    Make<TurnActionHome>(*game, *content, selection);
    // Nothing bought: nothing to show.
    if (!CurrentIsHuman() || selection < 0 || !MainUI)
        OnFeedBackEnd(0);
    else
        MainUI->ShowFeedback(boxInHand_, [this](int d) { OnFeedBackEnd(d); });
}

// On OK the player's present house is handled first, by a home action without a house, and then a
// new one is chosen with the dialog of the board's first house box. Any other answer goes to the
// feedback and ends the turn with the house unchanged.
void Main::HouseRebuy(int selection) {
    currentStep = "HouseRebuy";
    BryPlayer* p = CurrentPlayer();
    if (!game || !p)
        return;
    if (selection == OK) {
        if (p->House)
            Make<TurnActionHome>(*game, nullptr);
        const std::shared_ptr<BryBoardBox> home = FirstHomeBox();
        if (!home) {
            platform::Log::Error("Main.HouseRebuy: the board has no house box to choose a house at");
            OnFeedBackEnd(0);
            return;
        }
        // ChooseHouse shows its feedback for the box in hand, so this must be the house box by
        // then. The piece itself stays where it is.
        boxInHand_ = home;
        auto choose = [this](int s) { ChooseHouse(s); };
        if (p->IsHumanPlayer() && MainUI)
            MainUI->HandleBoardBox(choose, home);
        else if (AiPlayer* ai = CurrentAi())
            ai->HandleBoardBox(choose, *home);
        else
            choose(CANCEL);
        return;
    }
    if (p->IsHumanPlayer() && MainUI)
        MainUI->ShowFeedback(boxInHand_, [this](int d) { OnFeedBackEnd(d); });
    else
        OnFeedBackEnd(0);
}

void Main::ChooseProfession(int selection) {
    currentStep = "ChooseProfession";
    if (!game || !content)
        return;
    // No profession for this selection means that nothing is recorded and no feedback is shown,
    // but the box is still processed through OnFeedBackEnd.
    auto profession = content->GetProfession(selection);
    if (profession)
        Make<TurnActionSelectProfession>(*game, profession);
    else
        platform::Log::Info("Main.ChooseProfession: no profession was chosen (" + std::to_string(selection) +
                            ")");
    if (!CurrentIsHuman() || !profession || !MainUI)
        OnFeedBackEnd(0);
    else
        MainUI->ShowFeedback(boxInHand_, [this](int d) { OnFeedBackEnd(d); });
}

void Main::OnFeedBackEnd(int) {
    currentStep = "OnFeedBackEnd";
    if (!game)
        return;
    ShowPlayerUI(false);
    game->ProcessBoardBoxOnCurrentPlayer();
    EndTurn(true);
}

// A human's first answer is dropped and a player chooser opened in its place. For a computer
// player the answer is already the index of its target.
void Main::ProcessVengeancePre(int ble) {
    currentStep = "ProcessVengeancePre";
    if (CurrentIsHuman() && MainUI)
        MainUI->ShowChoosePlayer([this](int s) { ChooseVengeance(s); });
    else
        ChooseVengeance(ble);
}

void Main::ChooseVengeance(int selection) {
    currentStep = "ChooseVengeance";
    BryPlayer* p = CurrentPlayer();
    if (!game || !p)
        return;
    // The selection is an index into the game's player list, not an ID. One outside the list, such
    // as a negative answer, means no revenge, and the turn ends as usual.
    if (selection >= 0 && selection < static_cast<int>(game->Players.size())) {
        BryPlayer* target = game->Players[static_cast<std::size_t>(selection)].get();
        // Revenge is always on somebody else.
        if (target != p)
            Make<TurnActionVengeance>(*game, target);
        else
            platform::Log::Info("Main.ChooseVengeance: " + p->Name +
                                " cannot take revenge on itself; no revenge");
    }
    ShowPlayerUI(false);
    game->ProcessBoardBoxOnCurrentPlayer();
    EndTurn(true);
}

void Main::PlayerEndedGame(int) {
    currentStep = "PlayerEndedGame";
    // Must be set before the turn ends: DelayedEndTurn reads it to refuse a further spin after a
    // jump and to see whether everybody has finished.
    if (BryPlayer* p = CurrentPlayer())
        p->EndedGame = true;
    EndTurn(true);
}

// ---- The player's own actions ----

void Main::BackFromRoulette() {
    // A spin runs (its number decides), or the spin is a wedding's or a birth's, which is not put off.
    if ((roulette && roulette->isMoving) || RouletteNotUsedForMoving)
        return;
    // Without this GoToRoulette would ignore the player's next request to spin.
    atRoulette_ = false;
    if (roulette) {
        roulette->active = false;
        if (roulette->canvas)
            roulette->canvas->SetActive(false);
    }
    HideAllPanels();
    if (cam && CurrentPlayerController && CurrentPlayerController->cam)
        cam->TweenToTransform(
            CurrentPlayerController->cam->GetTransform(), [this] { ShowYourTurnTransitionEnd(); }, true);
    else
        ShowYourTurnTransitionEnd();
}

void Main::DiceRouletteDebug() {
    if (roulette)
        roulette->TrySpin([this](int n) { RouletteDiced(n); });
}

// Plays a card from the current player's hand, with an optional target given as an index into the
// player list. The card acts first, then its chip is marked, and the action is recorded unless
// another card countered it. A jump card also sends the piece off, and the box it reaches is
// settled before the player's normal spin.
void Main::UseCard(int cardID, int playerIndex) {
    BryPlayer* p = CurrentPlayer();
    if (!game || !p)
        return;
    // Comes before the lookup, which searches the active cards; a card that is not among them
    // afterwards ends the call.
    p->UseCard(cardID);
    const std::shared_ptr<BryCard> card = p->GetActiveCard(cardID);
    if (!card) {
        platform::Log::Error("Main.UseCard: " + p->Name + " holds no card " + std::to_string(cardID));
        return;
    }
    // The target has to be in place before Process runs. An index outside the list, such as -1,
    // leaves the card's target alone.
    if (playerIndex >= 0 && playerIndex < static_cast<int>(game->Players.size()))
        card->SetTarget(game->Players[static_cast<std::size_t>(playerIndex)].get());
    const bool wasOnBranch = p->CurrentBox && p->CurrentBox->isPartOfABranch;
    card->Process(game.get(), p, BryCard::ProcessMoments::InstantUse);
    if (ShowsChip(*card))
        ShowChip(*card, *p);
    const bool countered = card->CanceledWith != nullptr;
    if (!countered) {
        Make<TurnActionUseCard>(*game, cardID);
        if (card->CardAction == BryCard::CardActions::JumpToNextWantedBoardBox) {
            if (CurrentPlayerController && !wasOnBranch && p->CurrentBox && p->CurrentBox->isPartOfABranch)
                CurrentPlayerController->ForceChangePathToSwitchers();
            // Both flags are set before the drive starts, because AnimatePieceTo may continue the
            // turn at once. ShowYourTurnTransitionEnd reads the first one to hold back a computer
            // player's spin.
            dontEndTurnOnRouletteDice = true;
            PlayerCanThrowAgain = true;
            HideAllPanels();
            AnimatePieceTo([this] { ArribedAtWantedBoxCallback(); });
        }
    }
    // A countered card is used up too. The local shared_ptr keeps the card alive while it is taken
    // off the active list.
    if (!card->DoesntWearOut)
        p->RemoveActiveCard(card.get());
}

void Main::SharesBuyOrSell(int select) {
    if (select == OK && game)
        Make<TurnActionSharesBuyOrSell>(*game);
}

void Main::BuyInsurance(int select) {
    if (select == OK && game)
        Make<TurnActionInsuranceBuy>(*game);
}

void Main::AsdkForCredit(float amount) {
    // The amount is the payment to be covered, written as a negative number: -500 is passed on,
    // 500 is refused.
    if (amount > 0.0f) {
        platform::Log::Error("Main.AsdkForCredit: credit is asked for a payment, not for a gain (" +
                             FormatAmount(amount) + "); nothing changes");
        return;
    }
    if (game)
        Make<TurnActionAskForCredit>(*game, amount);
}

void Main::OnCloseHarmlessDialog() {
    ShowPlayerUI(true);
}

void Main::HelperSharesHack(BoxTypes t) {
    BryPlayer* p = CurrentPlayer();
    if (!p)
        return;
    // Good boxes pass true and bad ones false; other box types leave the share value alone.
    if (t == BoxTypes::RandomGood)
        p->ChangeSharesValue(true);
    else if (t == BoxTypes::RandomBad)
        p->ChangeSharesValue(false);
}
