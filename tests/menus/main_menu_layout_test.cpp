// The main menu's layout at the window's orientation: in a window held upright (a phone) its
// buttons fill most of the width and are tall enough for a thumb, with labels to match; turning
// the window lays the column out again; the buttons stay inside the window, clear of the title
// and of each other, and a tap reaches them.

#include <string>
#include <vector>

#include "menus/menu_kit.h"
#include "menus_fixture.h"
#include "model/persistence/persistence_system.h"
#include "platform/ui/canvas.h"

namespace {

struct Box {
    glm::vec2 min, max;
    glm::vec2 Size() const { return max - min; }
};

Box BoxOf(const platform::Component* component) {
    const auto corners = component->GetGameObject()->GetComponent<platform::RectTransform>()->ScreenCorners();
    Box box{corners[0], corners[0]};
    for (const glm::vec2& c : corners) {
        box.min = glm::min(box.min, c);
        box.max = glm::max(box.max, c);
    }
    return box;
}

bool Overlap(const Box& a, const Box& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

class MainMenuLayout : public menus_testing::MenusFixture {
  protected:
    void SetUp() override {
        MenusFixture::SetUp();
        // Any text under the saved game's key makes the menu offer "Continuar".
        platform::PlayerPrefs::SetString(PersistenceSystem::kGameKey, "{}");
    }
    void TearDown() override {
        platform::Input::SetScreenSize({1920, 1080});
        MenusFixture::TearDown();
    }

    std::vector<platform::Button*> Shown() const {
        CanvasMainMenu* menu = CanvasMainMenu::Instance;
        std::vector<platform::Button*> shown;
        for (platform::Button* button : {menu->PlayButton, menu->ResumeButton, menu->SignInButton,
                                         menu->SettingsButton, menu->QuitButton})
            if (button->GetGameObject()->IsActiveInHierarchy())
                shown.push_back(button);
        return shown;
    }

    // What a player sees of the column in a window of `size`.
    void ExpectLaidOutFor(glm::ivec2 size) {
        CanvasMainMenu* menu = CanvasMainMenu::Instance;
        ASSERT_NE(menu, nullptr);
        const bool upright = size.y > size.x;
        const float scale = menu->GetGameObject()->GetComponent<platform::Canvas>()->ScaleFactor();
        const std::vector<platform::Button*> shown = Shown();
        ASSERT_GE(shown.size(), 3u);  // Novo jogo, Continuar, Configurações (and Sair on a desktop)
        const Box title =
            BoxOf(menu->GetGameObject()->FindChild("Title")->GetComponent<platform::RectTransform>());
        for (std::size_t i = 0; i < shown.size(); ++i) {
            SCOPED_TRACE(shown[i]->GetGameObject()->GetName());
            const Box box = BoxOf(shown[i]);
            EXPECT_GE(box.min.x, 0.0f);
            EXPECT_GE(box.min.y, 0.0f);
            EXPECT_LE(box.max.x, static_cast<float>(size.x));
            EXPECT_LE(box.max.y, static_cast<float>(size.y));
            EXPECT_FALSE(Overlap(box, title)) << "under the title";
            if (i > 0) {
                EXPECT_FALSE(Overlap(box, BoxOf(shown[i - 1]))) << "under the button above";
            }
            const float labelPixels = static_cast<float>(menus::ButtonLabel(shown[i])->FontSize()) * scale;
            if (upright) {
                // A thumb's button: most of the width, and at least 44 points tall on a phone
                // 390 points wide (11 % of the width), its label at least 18 points there.
                EXPECT_GE(box.Size().x, 0.7f * static_cast<float>(size.x));
                EXPECT_GE(box.Size().y, 0.11f * static_cast<float>(size.x));
                EXPECT_GE(labelPixels, 0.046f * static_cast<float>(size.x));
            } else {
                EXPECT_NEAR(box.Size().x, CanvasMainMenu::kButtonSize.x * scale, 1.0f);
                EXPECT_NEAR(box.Size().y, CanvasMainMenu::kButtonSize.y * scale, 1.0f);
            }
        }
    }
};

// Each size is checked as the menu opens in it and again after the window is turned to it from
// the size before (the last case back in landscape).
TEST_F(MainMenuLayout, TheColumnFitsTheWindowsOrientationAsItOpensAndWhenTurned) {
    const std::vector<glm::ivec2> sizes = {{1920, 1080}, {390, 844},   {1280, 720},
                                           {720, 1280},  {1080, 2340}, {800, 600}};
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        const glm::ivec2 size = sizes[i];
        SCOPED_TRACE(std::to_string(size.x) + "x" + std::to_string(size.y));
        platform::Input::SetScreenSize(size);
        Open(SceneNames::MainMenu);
        {
            SCOPED_TRACE("opened so");
            ExpectLaidOutFor(size);
        }
        const glm::ivec2 turned = sizes[(i + 1) % sizes.size()];
        SCOPED_TRACE("turned to " + std::to_string(turned.x) + "x" + std::to_string(turned.y));
        platform::Input::SetScreenSize(turned);
        engine.Frame();
        ExpectLaidOutFor(turned);
    }
}

TEST_F(MainMenuLayout, OnAPhoneHeldUprightATapOnNewGameOpensTheSetUp) {
    platform::Input::SetScreenSize({390, 844});
    Open(SceneNames::MainMenu);
    Tap(CanvasMainMenu::Instance->PlayButton);
    EXPECT_EQ(ActiveScene(), SceneNames::CharacterSelection);
}

}  // namespace
