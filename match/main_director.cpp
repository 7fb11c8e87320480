/*
 * Keeps the one match director: its creation, its reaction to scene loads, the set-up or resuming
 * of a game, and the helpers its turn steps use. The game and the catalogue outlive a scene, but
 * the pointers to camera, canvas, roulette, pieces and chips do not. The scene-loaded handler
 * clears those, and for a game scene UpdateReferences finds what it can before StartGame is
 * scheduled. CreateGame or ResumeGame supplies the game, and the scene adds its world through
 * RegisterWorld.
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
#include "match/person_seat.h"
#include "match/roulette.h"
#include "model/persistence/persistence_system.h"
#include "model/whole_game.h"
#include "panels/feedback_and_warnings.h"
#include "platform/engine/engine.h"
#include "platform/engine/fail_if.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/engine/resources.h"
#include "platform/engine/scene_object.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"

using BoxTypes = BryBoardBox::BoxTypes;
using platform::SceneObject;

// ---- The one director ----

Main* Main::Get() {
    // Awake sets instance, so the return below relies on it having run while the component was
    // added. Without an engine the result is null, which callers have to check.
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

Color Main::GetColor(const std::string& type) {
    // Reads instance directly, so asking for a colour does not create a director.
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
    // If the path is empty or loading fails, content stays null, and the methods that need the
    // catalogue test for that.
    const std::string catalogue = platform::Resources::PathOf("catalogue.json");
    if (!catalogue.empty())
        content = GameScriptedContent::LoadFromFile(catalogue);
    if (content) {
        content->FixProfessionTaxes();
    } else {
        platform::Log::Error(
            "Main: the catalogue (catalogue.json) cannot be read; there is nothing to play with");
    }
    BuildBoardBoxCallbacks();
    // The seat is given functions, not pointers, because the canvas and the current piece change
    // while the seat lives on.
    personSeat_ =
        std::make_unique<PersonSeat>([this] { return MainUI; }, [this] { return CurrentPlayerController; });
    // Runs for each scene loaded, menus included. The pointers are dropped first because their
    // objects went with the old scene; the game itself is kept, since it is usually set up before
    // the game scene loads.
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
        // CancelInvoke has also cancelled a pending retry, which would have cleared this flag.
        // Left true, it would keep UpdateReferences from scheduling another one.
        referencesRetrying_ = false;
        atRoulette_ = false;
        // Makes a spin or an answer still on its way from the old scene count as an earlier
        // turn's.
        ++turnSerial_;
        if (!IsGameScene(scene))
            return;
        UpdateReferences();
        // The delay of 1 s is longer than the 0.5 s of kUpdateReferencesRetry, which leaves time
        // for one retry before the match starts.
        Invoke([this] { StartGame(); }, kStartGameDelay);
    });
}

void Main::OnDestroy() {
    // A surplus copy that removed itself in Awake never subscribed and must not clear the real
    // director's instance.
    if (instance != this)
        return;
    platform::SceneManager::SceneLoaded().Unsubscribe(sceneLoaded_);
    instance = nullptr;
}

void Main::BuildBoardBoxCallbacks() {
    // Every box type's answer settles the box in the turn flow; the table keeps each type's rule
    // by its name.
    BoardBoxCallbacks.clear();
    // Types without an entry need a lookup with find: operator[] would insert an empty function,
    // and calling that throws.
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

void Main::ResetMatchState() {
    // aiLevels is not touched here: CreateGame clears it itself, while ResumeGame keeps the levels
    // already set. turnSerial_ is raised, not zeroed, so that a number from the last match cannot
    // fit the new one.
    isContinuationFromPreviousGame = false;
    pathsPlayers.clear();
    turnsEnded = 0;
    gameOverShown_ = false;
    atRoulette_ = false;
    step_ = {};
    ++turnSerial_;
}

void Main::CreateGame(std::uint64_t seed) {
    game = std::make_unique<BryGame>();
    ResetMatchState();
    aiLevels.clear();
    // Seeding comes before the pool is filled and players are added, so whatever these draw from
    // the rules stream follows the seed. A seed of 0 asks for a fresh one.
    game->SeedRules(seed ? seed : platform::Random::NextSeed());
    // Each match deals from the whole pool again.
    if (content)
        game->FillCardsPool(*content);
}

BryPlayer* Main::AddPlayer(const std::string& pName, int id, const std::string& sprite, int idColor,
                           bool isHuman, AiDecisions::AiLevel level) {
    // Creating the game here also clears aiLevels, so levels set earlier through SetAiLevel are
    // lost in this case.
    if (!game) {
        platform::Log::Warning("Main.AddPlayer: no game was created; a new one is");
        CreateGame();
    }
    BryPlayer* added = SeatPlayer(*game, content.get(), pName, id, sprite, idColor, isHuman);
    // Only computer seats are entered; GetAiLevel answers Random for an ID that is not in the map.
    if (!isHuman)
        aiLevels[id] = level;
    return added;
}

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

void Main::ResumeGame(std::unique_ptr<BryGame> bryGame, std::vector<std::string> roads) {
    FAIL_IF(!bryGame, "no game to resume");
    // The assignment destroys the previous game, so pointers into it, such as players or boxes,
    // are invalid from here on.
    game = std::move(bryGame);
    ResetMatchState();
    // Set after ResetMatchState, which would otherwise clear both the flag and the roads.
    isContinuationFromPreviousGame = true;
    pathsPlayers = std::move(roads);
    // The players' back pointers are set to the game now held here.
    for (const auto& p : game->Players)
        p->game = game.get();
    // A resumed match deals from its own pool; the roulette cards its players hold stay out.
    if (content)
        game->FillCardsPool(*content);
    RefreshChips();
}

void Main::RegisterWorld(WorldBuilder* wb) {
    world = wb;
}

void Main::UpdateReferences() {
    cam = SceneObject::FindObjectOfType<BryCameraController>();
    MainUI = CanvasIngameManager::Get();
    icons3DManager = SceneObject::FindObjectOfType<FloorIconsManager>();
    roulette = SceneObject::FindObjectOfType<Roulette>(true);
    // A person counts as the spinner only while the match is at the roulette, not during the rest
    // of the turn.
    if (roulette)
        roulette->CurrentPlayerIsHuman = [this] { return CurrentIsHuman() && atRoulette_; };
    if (MainUI)
        MainUI->commands = this;
    // The chips are searched for only while the list is empty; the scene-loaded handler empties it
    // for a new scene.
    if (fichas.empty()) {
        fichas = SceneObject::FindGameObjectsWithTag("Fichas");
        if (fichas.empty()) {
            // The flag allows one pending retry at a time. It is cleared before the retry calls
            // this method again, so the search repeats every 0.5 s until chips are found.
            if (!referencesRetrying_) {
                referencesRetrying_ = true;
                Invoke(
                    [this] {
                        referencesRetrying_ = false;
                        UpdateReferences();
                    },
                    kUpdateReferencesRetry);
            }
            return;
        }
        // Sorting by the two-digit names puts the chip of number n at index n - 1, as ShowChip
        // expects.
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
    // Results count from 1 and the list from 0: result 1 is index 0 and, with ten chips, result 10
    // is index 9. A result of 0, or one past the last chip, shows nothing.
    const int chip = card.ActivateOnRouletteResult - 1;
    if (chip < 0 || chip >= static_cast<int>(fichas.size()))
        return;
    SceneObject* ficha = fichas[static_cast<std::size_t>(chip)];
    ficha->SetActive(true);
    if (ficha->GetChildCount() == 0)
        return;
    if (auto* renderer = ficha->GetChild(0)->GetComponent<platform::MeshRenderer>()) {
        if (auto material = platform::Material::Load("Materials/FichaPlayer" + std::to_string(owner.ID)))
            renderer->SetSharedMaterial(material);
    }
}

void Main::RefreshChips() {
    // Hiding all chips first clears the marks of cards no longer in play. If two cards share a
    // number, the chip ends with the owner handled last.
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

AiPlayer* Main::CurrentAi() const {
    if (!CurrentPlayerController)
        return nullptr;
    return CurrentPlayerController->GetGameObject()->GetComponent<AiPlayer>();
}

Seat* Main::CurrentSeat() {
    // False also covers a missing player, so that case goes on to CurrentAi, which returns null
    // when there is no current piece.
    if (CurrentIsHuman())
        return personSeat_.get();
    return CurrentAi();
}

bool Main::AllPlayersEnded() const {
    // The test for no players is needed because all_of is true for an empty range, which would end
    // a match that has nobody in it.
    if (!game || game->Players.empty())
        return false;
    return std::all_of(game->Players.begin(), game->Players.end(),
                       [](const auto& p) { return p->EndedGame; });
}

const std::shared_ptr<BryBoardBox>& Main::BoxInHand() const {
    // A static empty pointer gives the reference something to refer to when there is no game.
    // Otherwise it refers to the flow's own field, so copy it to keep the box beyond this step.
    static const std::shared_ptr<BryBoardBox> none;
    return game ? game->Flow.boxInHand : none;
}

void Main::ShowPlayerUI(bool strip) {
    if (MainUI)
        MainUI->ShowPlayerUI(CurrentPlayerController, strip);
}

void Main::HideAllPanels() {
    if (MainUI)
        MainUI->HideAllPanels();
}

void Main::AnimatePieceTo(const std::function<void()>& then) {
    // Both failures log an error and call then at once, before this method returns, so the turn
    // goes on instead of waiting for a drive that will not happen.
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
    // Here then is handed to the mover along with carryOn_, which tells whether the drive keeps
    // the speed of the last one.
    CurrentPlayerController->MoveAvatar(then, carryOn_);
    if (icons3DManager)
        icons3DManager->ShowAndHideOthers(CurrentPlayer());
}

bool Main::SaveGame() {
    if (!game || !content)
        return false;
    // The road comes from the piece in the scene, not from the player. With no world, piece or
    // path, the default road's name is written instead.
    const bool saved = PersistenceSystem::Save(*game, *content, [this](const BryPlayer& player) {
        PlayerController* controller = world ? world->GetPlayerController(&player) : nullptr;
        return controller && controller->PathFollowing ? controller->PathFollowing->Name()
                                                       : std::string(PersistenceSystem::kDefaultPath);
    });
    // A failed save does not stop the match; it is logged and, if the scene has a warnings
    // manager, shown on a sign.
    if (!saved) {
        platform::Log::Warning("Main: the game could not be saved after this turn; play goes on");
        if (auto* warnings = SceneObject::FindObjectOfType<WarningsManager>()) {
            if (PanelWarning* sign = warnings->InstantiateWarningSign(CurrentPlayer()))
                sign->Show(Language::GetLang("GameNotSaved"), PanelWarning::SpriteType::Etc);
        }
    }
    // Raised for success and failure alike, but not when the method returned early for lack of a
    // game or catalogue.
    OnGameSaved.Raise(saved);
    return saved;
}
