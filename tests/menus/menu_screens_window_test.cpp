// The front-end screens in a real window (under xvfb-run, with Mesa), driven by mouse events put
// in SDL's own queue: a picture of each screen for looking at (menu, settings, set-up, who-starts,
// the damaged-save dialog, in Portuguese), and a check that the wheel's sector under the pointer,
// read from the picture, is the colour of the player the draw named. CTest starts this program
// inside xvfb-run.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "front_end/common/game_settings.h"
#include "front_end/common/game_sprites.h"
#include "front_end/localization/language.h"
#include "front_end/scene_loading/loading_screen.h"
#include "menus/canvas_character_selection.h"
#include "menus/canvas_main_menu.h"
#include "menus/canvas_who_starts.h"
#include "menus/menu_kit.h"
#include "menus/menu_scenes.h"
#include "menus/panel_settings.h"
#include "model/game_scripted_content.h"
#include "model/persistence/persistence_system.h"
#include "platform/backend/sdl/sdl_backend.h"
#include "platform/engine/engine.h"
#include "platform/engine/player_prefs.h"
#include "platform/engine/resources.h"
#include "platform/engine/scene.h"
#include "platform/engine/scene_object.h"
#include "platform/input/input.h"
#include "platform/render/image_codec.h"
#include "platform/ui/ui.h"

namespace {

// Plays one run of the front end on a real SDL window, where the only picture the code reads back
// is the last, the stopped wheel; the others are for a person to look at. Window bundles the
// engine with a plain pointer to the backend, through which Click queues mouse events and Shot
// asks for pictures. Keys and text go straight into platform::Input. Every stage starts on the
// scene the one before it left, so the clicks can't be reordered. At the end the wheel's pixels
// are matched to seat colours, and the majority must be the seat the draw chose.
class Window {
  public:
    platform::SdlBackend* backend = nullptr;
    std::unique_ptr<platform::Engine> engine;
    std::string dir;

    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            engine->Frame();
    }
    // A click on the middle of an element through SDL's queue.
    void Click(const platform::Component* component) {
        // A failed ASSERT returns from Click only; the test that called it goes on with the
        // failure recorded.
        ASSERT_TRUE(component->GetGameObject()->IsActiveInHierarchy())
            << component->GetGameObject()->GetName();
        const auto corners =
            component->GetGameObject()->GetComponent<platform::RectTransform>()->ScreenCorners();
        // Corners are in drawable pixels, mouse events in window units, and on a high-density
        // display the two differ. With a window 1280 wide and a drawable 2560 wide the factor is
        // 0.5, so a middle at x = 1000 is sent as 500.
        const glm::vec2 scale = glm::vec2(backend->WindowSize()) / glm::vec2(backend->DrawableSize());
        const glm::vec2 at = (corners[0] + corners[2]) * 0.5f * scale;
        backend->PushMouseEvent(platform::SdlBackend::MouseAction::Move, at);
        // The press gets a frame of its own before the release is queued, so the two can't fall
        // into one frame. Of the three frames after the release, the later ones leave time for a
        // scene change.
        backend->PushMouseEvent(platform::SdlBackend::MouseAction::Down, at);
        engine->Frame();
        backend->PushMouseEvent(platform::SdlBackend::MouseAction::Up, at);
        Frames(3);
    }
    std::string Shot(const std::string& name) {
        const std::string path = (std::filesystem::path(dir) / name).string();
        backend->RequestScreenshot(path);
        // The request alone writes nothing: the picture is taken while this frame runs, so the
        // file can be read only afterwards.
        engine->Frame();
        // This has to be EXPECT: ASSERT returns without a value, which doesn't compile in a
        // function that returns a string.
        EXPECT_TRUE(backend->ScreenshotWritten()) << path;
        return path;
    }
};

platform::DecodedImage Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses round the first iterator keep this from being parsed as the
    // declaration of a function.
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    platform::DecodedImage image;
    std::string error;
    // If decoding fails the image is still returned, so the caller checks its width before it
    // indexes any pixel.
    EXPECT_TRUE(platform::GetImageCodec()->Decode(bytes.data(), bytes.size(), image, error)) << error;
    return image;
}

TEST(MenuScreensWindow, EveryScreenInPortugueseAndTheWheelAgreesWithTheDraw) {
    const char* assets = std::getenv("CAMINHOS_ASSETS");
    const char* dir = std::getenv("CAMINHOS_SHOT_DIR");
    ASSERT_TRUE(assets && dir) << "run through CTest (CAMINHOS_ASSETS and CAMINHOS_SHOT_DIR)";
    platform::Resources::SetAssetsRoot(assets);
    std::filesystem::create_directories(dir);
    platform::PlayerPrefs::Close();
    platform::PlayerPrefs::DeleteAll();
    Language::Choose(GameSettings::kPortuguese);

    platform::WindowSettings settings;
    settings.size = {1280, 720};
    settings.vsync = false;
    settings.audio = false;
    std::string error;
    std::unique_ptr<platform::SdlBackend> backend = platform::SdlBackend::Create(settings, error);
    ASSERT_TRUE(backend) << error;
    Window w;
    // Taken before the move below, which leaves the local unique_ptr empty. The engine owns the
    // backend from then on, so this pointer is good only while the engine lives.
    w.backend = backend.get();
    w.dir = dir;
    w.engine = std::make_unique<platform::Engine>(std::move(backend));
    menus::RegisterMenuScenes();
    platform::SceneManager::Register(SceneNames::GameNew, SceneNames::GameNewIndex,
                                     [] { platform::SceneObject::Create("Game stand-in"); });

    // A damaged save, so the menu offers to resume it.
    platform::PlayerPrefs::SetString(PersistenceSystem::kGameKey, "{\"Players\": [{\"Name\": ");
    // The save must be in the store before the menu is loaded, since the resume button clicked
    // next depends on it.
    platform::SceneManager::LoadScene(SceneNames::MainMenu);
    w.Frames(5);
    w.Shot("menu.png");
    w.Click(CanvasMainMenu::Instance->ResumeButton);
    ASSERT_TRUE(CanvasMainMenu::Instance->DamagedSaveDialog->IsActiveSelf());
    w.Shot("damaged_save_dialog.png");
    w.Click(CanvasMainMenu::Instance->DamagedSaveBack);
    w.Click(CanvasMainMenu::Instance->SettingsButton);
    w.Shot("settings.png");
    w.Click(CanvasMainMenu::Instance->Settings->CloseButton);

    w.Click(CanvasMainMenu::Instance->PlayButton);
    CanvasCharacterSelection* setup = CanvasCharacterSelection::Instance;
    ASSERT_NE(setup, nullptr);
    // Slots 1 and 3 are filled and slot 2 stays free, so seat numbers and colour numbers part:
    // seats 0, 1, 2 have colours 0, 1, 3.
    w.Click(setup->CharPanels[1]->Add);
    w.Shot("setup_chooser.png");
    w.Click(setup->ChooseAiStrongButton);
    w.Click(setup->CharPanels[3]->Add);
    w.Click(setup->ChooseAiRandomButton);
    w.Click(setup->CharPanels[0]->NameInputField);
    // End puts the caret behind the last letter, so that the backspaces below can clear a name of
    // up to 20 characters.
    platform::Input::KeyDown(platform::Key::End);
    w.Frames(1);
    platform::Input::KeyUp(platform::Key::End);
    for (int i = 0; i < 20; ++i) {
        platform::Input::KeyDown(platform::Key::Backspace);
        w.Frames(1);
        platform::Input::KeyUp(platform::Key::Backspace);
        w.Frames(1);
    }
    platform::Input::TextTyped("Conceição");
    w.Frames(1);
    platform::Input::KeyDown(platform::Key::Return);
    w.Frames(1);
    platform::Input::KeyUp(platform::Key::Return);
    w.Frames(2);
    EXPECT_EQ(setup->CharPanels[0]->Name, "Conceição");
    w.Shot("setup.png");

    w.Click(setup->AcceptButton);
    CanvasWhoStarts* draw = CanvasWhoStarts::Instance;
    ASSERT_NE(draw, nullptr);
    w.Frames(2);
    w.Shot("whostarts_waiting.png");
    w.Click(draw->buttonSpin);
    w.engine->StepSeconds(2.0f);
    w.Shot("whostarts_spinning.png");
    // With the two seconds before the last picture this makes six, after which the wheel must be
    // at rest.
    w.engine->StepSeconds(4.0f);
    ASSERT_TRUE(draw->BandsInPlace());
    const std::string shot = w.Shot("whostarts.png");

    // The colour straight under the pointer, read along the radius at both sides of the line
    // (the names are written along it), is the first player's.
    const platform::DecodedImage image = Read(shot);
    ASSERT_GT(image.width, 0);
    const auto corners = draw->roulette->GetComponent<platform::RectTransform>()->ScreenCorners();
    const glm::vec2 centre = (corners[0] + corners[2]) * 0.5f;
    const float radius = std::abs(corners[2].x - corners[0].x) * 0.5f;
    std::map<int, int> votes;
    const TableSetup& table = draw->table;
    for (float r = 0.25f; r <= 0.9f; r += 0.05f) {
        for (float side : {-0.08f, 0.08f}) {
            // The angle is measured from straight up, and y grows downwards, hence the minus. With
            // a radius of 200, r = 0.5 and side = 0.08 the sample lies about 8 pixels right of the
            // centre and 100 above it.
            const glm::vec2 at = centre + glm::vec2(std::sin(side), -std::cos(side)) * (r * radius);
            // Four bytes a pixel, row by row: in a picture 1280 wide, x = 10 and y = 2 give (2 *
            // 1280 + 10) * 4 = 10280.
            const std::size_t index =
                (static_cast<std::size_t>(at.y) * static_cast<std::size_t>(image.width) +
                 static_cast<std::size_t>(at.x)) *
                4;
            const glm::vec3 pixel(image.rgba[index] / 255.0f, image.rgba[index + 1] / 255.0f,
                                  image.rgba[index + 2] / 255.0f);
            int best = -1;
            float bestDistance = 0.1f;  // nearer than this to a seat colour, or none
            for (std::size_t k = 0; k < table.Seats.size(); ++k) {
                // Looked up by ColorIndex and not by k, because the free slot leaves a gap in the
                // colours.
                const auto& c =
                    menus::Content()->AvatarColors[static_cast<std::size_t>(table.Seats[k].ColorIndex)];
                const float d = glm::length(pixel - glm::vec3(c.r, c.g, c.b));
                if (d < bestDistance) {
                    best = static_cast<int>(k);
                    bestDistance = d;
                }
            }
            // A pixel near no seat colour, such as one on a name's letters, casts no vote.
            if (best >= 0)
                ++votes[best];
        }
    }
    ASSERT_FALSE(votes.empty()) << "no seat colour under the pointer";
    const auto winner = std::max_element(votes.begin(), votes.end(),
                                         [](const auto& a, const auto& b) { return a.second < b.second; });
    EXPECT_EQ(winner->first, draw->firstPlayerId) << "wheel at " << draw->WheelAngle() << " degrees";

    w.engine.reset();
    platform::PlayerPrefs::DeleteAll();
}

}  // namespace
