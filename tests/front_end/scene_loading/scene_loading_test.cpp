#include "front_end/scene_loading/loading_screen.h"

#include <gtest/gtest.h>

#include "front_end/scene_loading/scene_art.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace {

using platform::SceneManager;
using platform::SceneObject;

// The front-end scenes and the game scene, each with a marker object; every front-end scene
// carries its own loading screen and band, as the real ones do.
class SceneFlow : public ::testing::Test {
  protected:
    // Registers the four scenes and enters the main menu, so each test begins with the loading
    // screen that this first scene made.
    void SetUp() override {
        // Returns a builder that runs later, when its scene loads. The marker is therefore
        // captured by value, as the outer call has long returned by then.
        const auto frontEnd = [](const char* marker) {
            return [marker] {
                CreateLoadingScreen();
                CreateFrontEndBackground();
                SceneObject::Create(marker);
            };
        };
        SceneManager::Register(SceneNames::MainMenu, SceneNames::MainMenuIndex, frontEnd("Menu"));
        SceneManager::Register(SceneNames::CharacterSelection, SceneNames::CharacterSelectionIndex,
                               frontEnd("Setup"));
        SceneManager::Register(SceneNames::WhoStarts, SceneNames::WhoStartsIndex, frontEnd("WhoStarts"));
        // The game makes no loading screen or band of its own, so any found there came along from
        // the front end.
        SceneManager::Register(SceneNames::GameNew, SceneNames::GameNewIndex,
                               [] { SceneObject::Create("Game"); });
        SceneManager::LoadScene(SceneNames::MainMenu);
        // The load is carried out by a frame, and the loading screen is looked up only after it.
        engine.Frame();
        screen = LoadingScreen::Get();
        ASSERT_NE(screen, nullptr);
    }

    int ActiveIndex() const { return SceneManager::GetActiveScene().buildIndex; }

    platform::Engine engine;
    // Not owned: the scene object it sits on belongs to the engine's scenes.
    LoadingScreen* screen = nullptr;
};

TEST_F(SceneFlow, TheLoadingScreenStartsHiddenWithItsBackgroundRaisedByHalfItsHeight) {
    EXPECT_FALSE(screen->IsShown());
    EXPECT_FALSE(screen->Screen->IsActiveSelf());
    const platform::RectTransform* rect = screen->Background->GetRectTransform();
    // A background 600 high would sit at (0, 300).
    EXPECT_EQ(rect->AnchoredPosition(), glm::vec2(0.0f, rect->Size().y / 2.0f));
    EXPECT_TRUE(screen->GetGameObject()->IsPersistent());
}

TEST_F(SceneFlow, AFastBackgroundLoadStillKeepsTheScreenUpForTwoSeconds) {
    // Kept so that a later reading can show the wheel turned while the screen was up.
    const float wheelStart = screen->LoadingWheel->GetTransform().LocalEulerAngles().z;
    screen->LoadNewScene(SceneNames::GameNew, false, true);
    EXPECT_TRUE(screen->IsShown());
    EXPECT_TRUE(screen->Screen->IsActiveSelf());
    EXPECT_EQ(screen->NextSceneName, SceneNames::GameNew);
    EXPECT_EQ(screen->LastScene, SceneNames::MainMenu);

    // The scene is ready after a few frames, but the screen stays and the menu is still there.
    engine.StepSeconds(1.9f);
    EXPECT_TRUE(screen->IsShown());
    // The finished scene is held back until the shortest time is over, so the player does not see
    // the game appear behind the loading screen.
    EXPECT_EQ(ActiveIndex(), SceneNames::MainMenuIndex);
    EXPECT_NE(SceneObject::Find("Menu"), nullptr);
    EXPECT_NE(screen->LoadingWheel->GetTransform().LocalEulerAngles().z, wheelStart);

    // This makes 2.2 seconds in all, past the two that the screen must stay.
    engine.StepSeconds(0.3f);
    EXPECT_FALSE(screen->IsShown());
    EXPECT_GE(screen->TimeLoading, screen->MinTimeToLoad);
    EXPECT_EQ(ActiveIndex(), SceneNames::GameNewIndex);
    EXPECT_NE(SceneObject::Find("Game"), nullptr);
    EXPECT_EQ(SceneObject::Find("Menu"), nullptr);
    // The same loading screen lives on into the game.
    EXPECT_EQ(LoadingScreen::Get(), screen);
    EXPECT_FALSE(screen->IsLoading());
}

TEST_F(SceneFlow, ABackgroundLoadFinishesWhileTheGameIsPaused) {
    // Game time stands still at scale 0, so the load and its two seconds must be counted in real
    // time, or the screen would never go away.
    platform::Time::SetTimeScale(0.0f);
    screen->LoadNewScene(SceneNames::GameNew, false);
    engine.StepSeconds(2.2f);
    // The scale is static, so it is put back before the checks and no later test runs paused.
    platform::Time::SetTimeScale(1.0f);
    EXPECT_EQ(ActiveIndex(), SceneNames::GameNewIndex);
    EXPECT_FALSE(screen->IsShown());
}

TEST_F(SceneFlow, AnInstantLoadNeverShowsTheScreen) {
    screen->LoadNewScene(SceneNames::CharacterSelection, true);
    EXPECT_FALSE(screen->IsShown());
    engine.Frame();
    EXPECT_EQ(ActiveIndex(), SceneNames::CharacterSelectionIndex);
    screen->LoadNewScene(SceneNames::MainMenu, true);
    // Several frames are watched, since a screen that came up late would be missed by a single
    // check.
    for (int frame = 0; frame < 5; ++frame) {
        engine.Frame();
        EXPECT_FALSE(screen->IsShown());
    }
    EXPECT_EQ(ActiveIndex(), SceneNames::MainMenuIndex);
    EXPECT_EQ(screen->LastScene, SceneNames::CharacterSelection);
}

TEST_F(SceneFlow, CopiesMadeByLaterScenesRemoveThemselves) {
    BackgroundSingleton* band = BackgroundSingleton::Get();
    ASSERT_NE(band, nullptr);
    // Each of these scenes builds another loading screen and band when it loads. Ending on the
    // main menu runs the builder of the first pair a second time, and the first pair must still be
    // the one that stays.
    for (const char* scene : {SceneNames::CharacterSelection, SceneNames::WhoStarts, SceneNames::MainMenu}) {
        screen->LoadNewScene(scene, true);
        // Two frames leave room for the load and for the extra copies to go.
        engine.StepFrames(2);
        EXPECT_EQ(LoadingScreen::Get(), screen);
        EXPECT_EQ(BackgroundSingleton::Get(), band);
        EXPECT_EQ(SceneObject::FindObjectsOfType<LoadingScreen>(true).size(), 1u) << scene;
        EXPECT_EQ(SceneObject::FindObjectsOfType<BackgroundSingleton>(true).size(), 1u) << scene;
    }
}

// Anchors from (0, 1) to (1, 1) stretch the band along the top edge, and from (0, 0) to (1, 0)
// along the bottom edge, where it is also moved up by its own height.
TEST_F(SceneFlow, TheBandLiesAlongTheBottomOrTheTopAndIsHiddenInTheGame) {
    BackgroundSingleton* band = BackgroundSingleton::Get();
    const platform::RectTransform* rect = band->Background->GetRectTransform();
    const float height = rect->Size().y;
    struct Case {
        const char* scene;
        bool shown;
        glm::vec2 anchorMin, anchorMax, position;
    };
    // The order matters: the band goes from top to bottom, is hidden in the game, and must then
    // show again in the main menu.
    const Case cases[] = {
        {SceneNames::CharacterSelection, true, {0, 1}, {1, 1}, {0, 0}},
        {SceneNames::WhoStarts, true, {0, 0}, {1, 0}, {0, height}},
        {SceneNames::GameNew, false, {0, 0}, {1, 0}, {0, height}},
        {SceneNames::MainMenu, true, {0, 0}, {1, 0}, {0, height}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        screen->LoadNewScene(c.scene, true);
        engine.StepFrames(2);
        EXPECT_EQ(band->Background->GetGameObject()->IsActiveSelf(), c.shown);
        EXPECT_EQ(rect->AnchorMin(), c.anchorMin);
        EXPECT_EQ(rect->AnchorMax(), c.anchorMax);
        EXPECT_EQ(rect->AnchoredPosition(), c.position);
    }
}

TEST_F(SceneFlow, LoadingAnUnknownSceneLogsAndLeavesTheScreenDown) {
    platform::LogCapture capture;
    screen->LoadNewScene("9_Nowhere", false);
    engine.StepFrames(3);
    EXPECT_FALSE(screen->IsShown());
    EXPECT_FALSE(screen->IsLoading());
    EXPECT_EQ(ActiveIndex(), SceneNames::MainMenuIndex);
    EXPECT_TRUE(capture.ContainsError("9_Nowhere"));

    // The screen still works afterwards.
    screen->LoadNewScene(SceneNames::GameNew, false);
    engine.StepSeconds(2.2f);
    EXPECT_EQ(ActiveIndex(), SceneNames::GameNewIndex);
}

TEST_F(SceneFlow, ASecondRequestWhileLoadingIsIgnored) {
    platform::LogCapture capture;
    screen->LoadNewScene(SceneNames::GameNew, false);
    // Half a second is well inside the two that every shown load lasts, so the first request is
    // surely still open.
    engine.StepSeconds(0.5f);
    screen->LoadNewScene(SceneNames::WhoStarts, false);
    // An instant request is turned away just as one with the screen is.
    screen->LoadNewScene(SceneNames::WhoStarts, true);
    EXPECT_TRUE(capture.ContainsWarning("still loading"));
    // 0.5 and 1.8 make 2.3 seconds, enough for the first load to finish. A second load put in a
    // queue would have changed NextSceneName.
    engine.StepSeconds(1.8f);
    EXPECT_EQ(ActiveIndex(), SceneNames::GameNewIndex);
    EXPECT_EQ(screen->NextSceneName, SceneNames::GameNew);
}

TEST_F(SceneFlow, TheNavigatorLoadsByBuildIndexAtOnce) {
    auto* navigator = SceneObject::Create("Buttons")->AddComponent<Navigator>();
    // The navigator is given the build index and not the name, and loads without the loading
    // screen, so one frame is enough.
    navigator->NavigateTo(SceneNames::WhoStartsIndex);
    engine.Frame();
    EXPECT_EQ(ActiveIndex(), SceneNames::WhoStartsIndex);
    EXPECT_NE(SceneObject::Find("WhoStarts"), nullptr);
    EXPECT_FALSE(screen->IsShown());
}

TEST(SceneArt, PicturesAreMadeInTheGameColours) {
    const auto wheel = LoadingWheelTexture();
    ASSERT_TRUE(wheel);
    EXPECT_EQ(wheel->Width(), wheel->Height());
    // Clear in the corners, white at the rim and the hub, coloured sectors between.
    EXPECT_EQ(wheel->GetPixel(0, 0).a, 0.0f);
    // The middle of the square picture. The points below are measured from it: 20 pixels to the
    // side is still in the hub, while (80, 20) is about 82 pixels away, out among the sectors.
    const int c = wheel->Width() / 2;
    EXPECT_GT(wheel->GetPixel(c + 20, c).r, 0.95f);
    EXPECT_GT(wheel->GetPixel(c + 20, c).a, 0.95f);
    const platform::Color sector = wheel->GetPixel(c + 80, c + 20);
    EXPECT_GT(sector.a, 0.95f);
    // White has all three channels near 1, so one channel below 0.6 proves a real colour without
    // tying the test to a certain one.
    EXPECT_LT(std::min({sector.r, sector.g, sector.b}), 0.6f);

    const auto band = FrontEndBandTexture();
    ASSERT_TRUE(band);
    // The band's picture is clear at row 0 and solid half way up, so its edge is drawn in the
    // picture itself.
    EXPECT_EQ(band->GetPixel(10, 0).a, 0.0f);
    EXPECT_GT(band->GetPixel(10, band->Height() / 2).a, 0.95f);
    EXPECT_TRUE(LoadingBackdropTexture());
}

}  // namespace
