/*
 * Turns a list of seats into a match and builds the 3D scene it is played in. ParseSeats reads the
 * seats that StartNewGame puts on the director, while StartComputerGame seats computer players
 * only. BuildScene makes sure there is a match, builds the roulette view, then the board and the
 * in-game canvas, and leaves the resulting pointers on a GameSceneStarter. The starter's Start
 * joins game, pieces and computer players and registers the world with Main; its Update handles
 * presses and the spin button, and its OnDestroy removes the hooks it placed outside the scene.
 */
#include "match/game_scene.h"

#include <algorithm>
#include <cmath>

#include "board_world/board_art.h"
#include "board_world/board_scene.h"
#include "board_world/floor_icons.h"
#include "board_world/level_creator.h"
#include "board_world/movement.h"
#include "board_world/world_builder.h"
#include "front_end/common/style.h"
#include "front_end/sound/game_sounds.h"
#include "front_end/sound/sound_system.h"
#include "match/ai_player_scene.h"
#include "match/canvas_ingame_manager.h"
#include "match/main_director.h"
#include "match/roulette.h"
#include "match/roulette_scene.h"
#include "model/whole_game.h"
#include "panels/feedback_and_warnings.h"
#include "panels/panel_player_data.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/engine/scene.h"
#include "platform/engine/scene_object.h"
#include "platform/input/input.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"
#include "platform/ui/events.h"
#include "platform/ui/focus.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_system.h"

using platform::SceneObject;

namespace game_scene {
namespace {

// Where the roulette view stands: under the board, out of the board camera's sight.
constexpr glm::vec3 kRouletteOffset{0.0f, -500.0f, 0.0f};
// Counted in characters, not bytes: an accented letter that takes two bytes in UTF-8 uses up one
// of the 24.
constexpr std::size_t kMaxNameLength = 24;

// The result is a view into the caller's text and is valid only as long as that text. Only spaces
// and tabs are removed; a newline at the end of a name stays and is then refused by
// CharacterCount.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// The number of characters of a UTF-8 text, or -1 when it is not UTF-8 or holds a control character.
int CharacterCount(std::string_view s) {
    int count = 0;
    // Steps from lead byte to lead byte: the lead byte gives the length, the bytes after it are
    // checked, and one character is counted. For the bytes 0xC3 0xA9 the length is 2, so i moves
    // by 2 and count by 1.
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        int length = 0;
        if (c < 0x80) {
            // A tab inside a name is refused here, although Trim has already taken those at its
            // ends.
            if (c < 0x20 || c == 0x7F)
                return -1;
            length = 1;
        } else if ((c & 0xE0) == 0xC0 && c >= 0xC2) {
            // 0xC0 and 0xC1 are kept out because they could only begin an overlong form of a
            // character that fits in one byte.
            length = 2;
        } else if ((c & 0xF0) == 0xE0) {
            length = 3;
        } else if ((c & 0xF8) == 0xF0 && c <= 0xF4) {
            // Lead bytes above 0xF4 would stand for code points past U+10FFFF, the end of Unicode.
            length = 4;
        } else {
            // A continuation byte (0x80 to 0xBF) with no lead byte before it also ends up here.
            return -1;
        }
        // Refuses a text cut off in the middle of a character, before the loop below could read
        // past its end.
        if (i + static_cast<std::size_t>(length) > s.size())
            return -1;
        for (int k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]) & 0xC0) != 0x80)
                return -1;
        }
        i += static_cast<std::size_t>(length);
        ++count;
    }
    return count;
}

// The chips: one small disc per number on the wheel's sector of that number, turning with it,
// switched on when a roulette card is played on the number.
void AddChips(SceneObject* wheel) {
    // Main::ShowChip loads these materials by the owner's player ID, so the names must match the
    // ones built there. One already registered, as when the scene is built again, is left as it
    // is.
    for (std::size_t id = 0; id < style::kSeatColors.size(); ++id) {
        const std::string name = "Materials/FichaPlayer" + std::to_string(id);
        if (!platform::Material::Exists(name))
            platform::Material::Register(name, platform::Material::Create(name, style::kSeatColors[id]));
    }
    board_art::MeshBuilder disc;
    disc.Cylinder({0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, 0.9f, 0.35f, 18, platform::Color::White());
    // The ten chips share this one mesh; only the material on the renderer changes with the owner.
    const platform::MeshPtr mesh = disc.Build("Ficha");
    for (int k = 0; k < Main::kChipCount; ++k) {
        const int number = roulette_scene::WheelNumberOfSector(k);
        char name[16];
        // The two digits keep the order right: Main::UpdateReferences sorts the chips by name and
        // ShowChip indexes the result by number. "Ficha02" sorts before "Ficha10", while "Ficha2"
        // would sort after it.
        std::snprintf(name, sizeof(name), "Ficha%02d", number);
        SceneObject* chip = SceneObject::Create(name, wheel);
        chip->SetTag("Fichas");
        // Ten sectors of 36 degrees, plus 18 to reach the middle of one: k = 0 gives 18 degrees
        // and k = 9 gives 342. With sine on x and cosine on z, the angle is measured from the z
        // axis.
        const float angle = glm::radians(36.0f * static_cast<float>(k) + 18.0f);
        const float radius = roulette_scene::kWheelRadius * 0.62f;
        chip->GetTransform().SetLocalPosition({std::sin(angle) * radius, 0.7f, std::cos(angle) * radius});
        // The disc has to be the chip's first child, because Main::ShowChip recolours the renderer
        // of child 0.
        SceneObject* face = SceneObject::Create("Disc", chip);
        auto* renderer = face->AddComponent<platform::MeshRenderer>();
        renderer->SetMesh(mesh);
        // Only a starting colour; ShowChip puts the owner's material on when it shows the chip.
        renderer->SetSharedMaterial(platform::Material::Load("Materials/FichaPlayer0"));
    }
}

// The roulette view, moved under the board; its camera is only the place the main camera goes to.
roulette_scene::RouletteView BuildRoulette(const BryGame* game) {
    roulette_scene::RouletteView view = roulette_scene::BuildRouletteView(game);
    // The objects are looked up by name in the scene, so this has to run before the board is
    // built, while the names can only mean the roulette's own objects. A name that is not found is
    // skipped.
    for (const char* name : {"Table", "RouletteStand", "RouletteWheel", "PinBolt", "RouletteParticles"}) {
        if (SceneObject* object = SceneObject::Find(name))
            object->GetTransform().SetPosition(object->GetTransform().Position() + kRouletteOffset);
    }
    // The board has its own sun.
    if (SceneObject* sun = SceneObject::Find("Sun"); sun && sun->GetComponent<platform::Light>())
        SceneObject::Destroy(sun);
    if (view.camera) {
        view.camera->GetTransform().SetPosition(view.camera->GetTransform().Position() + kRouletteOffset);
        view.camera->GetGameObject()->SetTag("RouletteCamera");
        view.camera->SetEnabled(false);
    }
    if (view.roulette && view.roulette->roulette)
        AddChips(view.roulette->roulette);
    // The view's own canvas is switched off; BuildScene hands view.panel to the in-game canvas.
    if (view.canvas)
        view.canvas->GetGameObject()->SetActive(false);
    return view;
}

}  // namespace

// Splits the text at commas, then each entry at its last colon. It stops at the first bad entry,
// so after a false return seats may still hold the entries accepted before it. On success error is
// left untouched.
bool ParseSeats(std::string_view text, std::vector<Seat>& seats, std::string& error) {
    seats.clear();
    std::size_t start = 0;
    // The test is <= so that the piece after a final comma is read too: "Ana:human," gives an
    // empty second entry, which is refused for having no colon. An empty text is refused the same
    // way.
    while (start <= text.size()) {
        const std::size_t comma = text.find(',', start);
        const std::string_view entry = Trim(
            text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        // Searching from the end lets a name contain a colon: "A:B:cpu" is the name "A:B" with the
        // kind "cpu".
        const std::size_t colon = entry.rfind(':');
        if (colon == std::string_view::npos) {
            error = "each seat is NAME:KIND (human, cpu or cpu-strong), not '" + std::string(entry) + "'";
            return false;
        }
        const std::string_view name = Trim(entry.substr(0, colon));
        const std::string_view kind = Trim(entry.substr(colon + 1));
        const int characters = CharacterCount(name);
        if (name.empty()) {
            error = "a seat has no name";
            return false;
        }
        if (characters < 0) {
            // The message gives the seat's position instead of its unprintable name; seats.size()
            // counts those already accepted, hence the + 1.
            error = "the name of seat " + std::to_string(seats.size() + 1) +
                    " is not UTF-8 text or holds a control character";
            return false;
        }
        if (static_cast<std::size_t>(characters) > kMaxNameLength) {
            error = "the name '" + std::string(name) + "' is longer than " + std::to_string(kMaxNameLength) +
                    " characters";
            return false;
        }
        Seat seat;
        seat.name = std::string(name);
        if (kind == "human") {
            seat.human = true;
        } else if (kind == "cpu" || kind == "random") {
            // The level keeps its default, Random.
            seat.human = false;
        } else if (kind == "cpu-strong" || kind == "strong") {
            seat.human = false;
            seat.level = AiDecisions::AiLevel::Strong;
        } else {
            error = "the seat '" + seat.name + "' has the kind '" + std::string(kind) +
                    "'; it is human, cpu or cpu-strong";
            return false;
        }
        seats.push_back(std::move(seat));
        if (comma == std::string_view::npos)
            break;
        start = comma + 1;
    }
    // Checked after the loop, so a malformed entry is reported before a wrong number of seats.
    if (seats.size() < 2 || seats.size() > 4) {
        error = "a match has two to four seats, not " + std::to_string(seats.size());
        return false;
    }
    return true;
}

// The position in the list becomes the turn order, the player ID and the colour index at once.
// CreateGame comes first because it replaces the old game and forgets its computer levels.
void StartNewGame(const std::vector<Seat>& seats) {
    Main* main = Main::Get();
    if (!main)
        return;
    main->CreateGame();
    for (std::size_t i = 0; i < seats.size(); ++i) {
        const int id = static_cast<int>(i);
        main->AddPlayer(seats[i].name, id, std::string(), id, seats[i].human, seats[i].level);
    }
}

void StartComputerGame(int players, const std::vector<AiDecisions::AiLevel>& levels, std::uint64_t seed,
                       int index) {
    Main* main = Main::Get();
    if (!main || !main->content)
        return;
    // The game has to be created and seeded first, since ComputerTable is given it together with
    // the catalogue and returns the names and levels to seat.
    main->CreateGame(seed);
    const std::vector<TableSeat> table =
        ComputerTable(*main->GetGame(), *main->content, players, levels, index);
    for (std::size_t i = 0; i < table.size(); ++i) {
        const int id = static_cast<int>(i);
        main->AddPlayer(table[i].name, id, std::string(), id, false, table[i].level);
    }
}

bool BuildScene() {
    Main* main = Main::Get();
    if (!main)
        return false;
    // A game without players counts as no match and is replaced.
    if (!main->GetGame() || main->GetGame()->Players.empty()) {
        platform::Log::Info("The game scene has no match set up; four computer players play");
        StartComputerGame(4, {}, platform::Random::NextSeed());
    }
    GameSounds::CreateSceneSoundSystem();
    // The roulette first: the board's sky and light are the scene's.
    const roulette_scene::RouletteView view = BuildRoulette(main->GetGame());
    board_scene::BoardSceneParts parts;
    if (!board_scene::BuildScene(&parts))
        return false;
    // The main camera goes to the roulette camera's place and looks through it as it would.
    if (view.camera && parts.camera) {
        if (auto* eye = parts.camera->GetGameObject()->GetComponent<platform::Camera>()) {
            view.camera->fieldOfView = eye->fieldOfView;
            view.camera->nearClipPlane = eye->nearClipPlane;
            view.camera->farClipPlane = eye->farClipPlane;
        }
    }
    const GameScriptedContent* content = main->content.get();
    roulette_scene::BuildTransitions(content);
    CanvasIngameManager* router = BuildCanvasIngame(content, view.panel);
    BuildNumberAnimator();
    WarningsManager* warnings = BuildWarningsManager(router->GetGameObject(), content, [] {
        // Main::Existing is used so that asking for the current player cannot create a director,
        // as Main::Get could.
        Main* director = Main::Existing();
        return director ? director->CurrentPlayer() : nullptr;
    });
    // A money sign rolls the money on the player data button.
    if (auto* playerButton = dynamic_cast<PanelButtonPlayerData*>(router->PanelButtonPlayerData))
        warnings->PlayerDataMoney = playerButton->Money;
    if (view.spinButton)
        view.spinButton->OnClick().Subscribe([router] { router->DiceRouletteOnClick(); });

    // The starter's Start reads these pointers later, so they are all filled in before this
    // function returns.
    auto* starter = SceneObject::Create("GameSceneStarter")->AddComponent<GameSceneStarter>();
    starter->world = parts.world;
    starter->creator = parts.creator;
    starter->icons = parts.icons;
    starter->warnings = warnings;
    starter->roulette = view.roulette;
    starter->spinButton = view.spinButton;
    return true;
}

void RegisterScenes() {
    // The three names build the same scene. Main::IsGameScene knows the first two by their index
    // and the last by its name, so a change here must be matched there.
    for (const auto& [name, index] :
         {std::pair{kGameSceneName, kGameSceneIndex}, std::pair{kGameNewSceneName, kGameNewSceneIndex},
          std::pair{kBoardSceneName, kBoardSceneIndex}})
        platform::SceneManager::Register(name, index, [] { BuildScene(); });
}

}  // namespace game_scene

// The order matters: the world receives the game, StartWorld runs, the pieces in world->Players
// get their sounds and computer players, and only then is the world registered with Main.
void GameSceneStarter::Start() {
    // Space goes first to the skip of the animation under way; when nothing plays, the keys' focus
    // takes it (the spin, a panel's accept), so one Space never does both.
    platform::Engine::Current().Subsystem<platform::FocusSystem>().SetSkipCallOut([] {
        Main* director = Main::Existing();
        return director && director->SkipUnderway();
    });
    Main* main = Main::Get();
    if (!main || !main->GetGame() || !world) {
        platform::Log::Error("The game scene has no match or no world to start");
        return;
    }
    BryGame* game = main->GetGame();
    // StartWorld is not passed the game, so the game, the resume flag and the saved roads are
    // placed on the world before the call.
    world->game = game;
    world->ContinuesSavedGame = main->isContinuationFromPreviousGame;
    world->pathsPlayers = main->pathsPlayers;
    if (creator)
        creator->RunningGame = game;
    if (icons)
        icons->RunningGame = game;
    world->StartWorld(false);
    for (PlayerController* piece : world->Players) {
        // The sound system is looked up at each call, so a piece is simply silent when there is
        // none.
        piece->PlaySound = [](const char* sound) {
            if (SoundSystem* sounds = SoundSystem::Get())
                sounds->PlaySound(sound);
        };
        // Only computer seats get an AiPlayer. Main::CurrentAi later looks for it on the piece's
        // own object, so it must be added there.
        if (!piece->PlayerModel || piece->PlayerModel->IsHumanPlayer())
            continue;
        auto* ai = piece->GetGameObject()->AddComponent<AiPlayer>();
        ai->commands = main;
        ai->thisPlayer = piece;
        // Asks Main at each call instead of keeping the pointer, because Main clears it and finds
        // it again when scenes load.
        ai->wheel = [main] { return main->roulette; };
        ai->onSpun = [main](int n) { main->RouletteDiced(n); };
        ai->level = main->GetAiLevel(piece->PlayerModel->ID);
    }
    main->RegisterWorld(world);
    if (warnings) {
        // The callback keeps a plain pointer to the signs, so the subscription must not outlast
        // the scene; OnDestroy ends it through endTurn_.
        WarningsManager* signs = warnings;
        endTurn_ = main->OnEndTurn.Subscribe([signs] { signs->RemoveAllAlive(); });
    }
}

namespace {

// A press of the pointer this frame that no control takes (a button, a field, a list's drag):
// it lands on the board or on a card.
bool FreePress() {
    if (!platform::Input::GetPointerDown())
        return false;
    auto& ui = platform::Engine::Current().Subsystem<platform::UiSystem>();
    const platform::Graphic* hit = ui.Raycast(platform::Input::PointerPosition());
    // Climbs from the graphic that was hit through its parents, since the handler may sit above a
    // label or picture. With no hit the loop does not run and the press is free.
    for (platform::SceneObject* at = hit ? hit->GetGameObject() : nullptr; at; at = at->GetParent()) {
        for (const auto& component : at->AllComponents()) {
            platform::Component* c = component.get();
            // A disabled or inactive handler does not claim the press.
            if (c->IsActiveAndEnabled() &&
                (dynamic_cast<platform::PointerDownHandler*>(c) ||
                 dynamic_cast<platform::PointerClickHandler*>(c) || dynamic_cast<platform::DragHandler*>(c)))
                return false;
        }
    }
    return true;
}

}  // namespace

void GameSceneStarter::Update() {
    Main* main = Main::Existing();
    // A click or a tap on the board skips the animation under way to its end (Space does through
    // the keys' skip call-out, set at the start).
    if (main && FreePress())
        main->SkipUnderway();
    if (!spinButton || !roulette)
        return;
    // Set again each frame, so the button follows the wheel and the change of seats; without a
    // director it stays off.
    spinButton->SetInteractable(roulette->CanSpin() && main && main->CurrentIsHuman());
}

void GameSceneStarter::OnDestroy() {
    // The call-out belongs to the focus system and would stay set after this component is gone.
    if (auto* focus = platform::Engine::Current().GetSubsystem<platform::FocusSystem>())
        focus->SetSkipCallOut(nullptr);
    if (Main* main = Main::Existing())
        main->OnEndTurn.Unsubscribe(endTurn_);
}
