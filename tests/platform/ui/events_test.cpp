/*
 * Sends pointer input to small arrangements of buttons and checks which click counter rises or
 * which tint an image takes. Input takes effect when a frame runs, so a click needs one frame for
 * the press and another for the release. CountingButton ties each button to a local int, and
 * positions go through Pixel, which turns canvas points with y up into window pixels with y down.
 * The target is the frontmost graphic that accepts the pointer; from there the click goes up to
 * the nearest button.
 */
#include <string>
#include <vector>

#include "tests/platform/ui/ui_fixture.h"

namespace platform::testing_ui {
namespace {

using EventsTest = UiFixture;

const glm::vec2 kCentre = Pixel(960, 540);

TEST_F(EventsTest, TheTopmostTargetTakesTheClick) {
    // Two buttons on top of each other; B is the later sibling.
    int a = 0;
    // The click handlers keep references to these counters, so no click may be routed after the
    // test body ends.
    int b = 0;
    Button* buttonA = CountingButton("A", root, {0, 0}, {300, 100}, a);
    Button* buttonB = CountingButton("B", root, {0, 0}, {300, 100}, b);
    Tap(kCentre);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    // Bringing A to the front.
    buttonA->GetGameObject()->SetAsLastSibling();
    // Both rectangles are still the same, so the changed sibling order alone decides.
    Tap(kCentre);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
    // Where only B lies, B takes it whatever the order.
    buttonB->GetGameObject()->GetComponent<RectTransform>()->SetAnchoredPosition({250, 0});
    // B now spans x 1060 to 1360 and A 810 to 1110, so x = 1310 is over B only, even with A in
    // front.
    Tap(Pixel(960 + 350, 540));
    EXPECT_EQ(b, 2);
    // Nothing under the pointer: nothing happens.
    Tap(Pixel(20, 20));
    EXPECT_EQ(a + b, 3);
}

TEST_F(EventsTest, WhatTakesThePointerAndWhatLetsItThrough) {
    // The change is made to the top button before a single tap. Counts of 0 and 1 mean the tap
    // fell through to the bottom button; 0 and 0 mean the top one swallowed it.
    struct Case {
        const char* name;
        std::function<void(Button* top)> change;
        int topClicks;
        int bottomClicks;
    };
    const Case cases[] = {
        {"nothing changed", [](Button*) {}, 1, 0},
        {"top inactive", [](Button* top) { top->GetGameObject()->SetActive(false); }, 0, 1},
        {"top graphics disabled",
         [](Button* top) {
             // The label is a graphic of its own above the image. Left enabled, it would catch the
             // pointer and pass the click up to the button.
             top->GetGameObject()->GetComponent<Image>()->SetEnabled(false);
             top->GetGameObject()->FindChild("Text")->GetComponent<Text>()->SetEnabled(false);
         },
         0, 1},
        {"top not a raycast target",
         [](Button* top) {
             // Image and label are separate raycast targets, so both have to let go.
             top->GetGameObject()->GetComponent<Image>()->SetRaycastTarget(false);
             top->GetGameObject()->FindChild("Text")->GetComponent<Text>()->SetRaycastTarget(false);
         },
         0, 1},
        // A non-interactable button still covers what lies below; it just ignores the click.
        {"top not interactable", [](Button* top) { top->SetInteractable(false); }, 0, 0},
        {"top under a group that blocks no raycasts",
         [](Button* top) { top->GetGameObject()->AddComponent<CanvasGroup>()->SetBlocksRaycasts(false); }, 0,
         1},
        {"top under a group that is not interactable",
         [](Button* top) { top->GetGameObject()->AddComponent<CanvasGroup>()->SetInteractable(false); }, 0,
         0},
        {"the top button's script disabled", [](Button* top) { top->SetEnabled(false); }, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own engine, canvas and counters, so no change carries over. The
        // engine comes first because CreateCanvas is not told which engine to use.
        Engine local;
        Canvas* localCanvas = ui::CreateCanvas("Canvas");
        int bottom = 0;
        int top = 0;
        CountingButton("Bottom", localCanvas->GetGameObject(), {0, 0}, {300, 100}, bottom);
        Button* topButton = CountingButton("Top", localCanvas->GetGameObject(), {0, 0}, {300, 100}, top);
        c.change(topButton);
        local.Frame();
        // The fixture's Tap advances the fixture's engine, so the press and release are written
        // out with frames of the local one.
        Input::PointerDown(kCentre);
        local.Frame();
        Input::PointerUp(kCentre);
        local.Frame();
        EXPECT_EQ(top, c.topClicks);
        EXPECT_EQ(bottom, c.bottomClicks);
    }
}

TEST_F(EventsTest, ChildrenAreOverParentsAndPassClicksUpToTheirHandler) {
    int outer = 0;
    int inner = 0;
    Button* outerButton = CountingButton("Outer", root, {0, 0}, {600, 300}, outer);
    CountingButton("Inner", outerButton->GetGameObject(), {0, 0}, {200, 100}, inner);
    // The label handles no clicks, so the search goes up to the inner button and ends there; the
    // outer button must not count the same click.
    Tap(kCentre);  // on the inner button's label
    EXPECT_EQ(inner, 1);
    EXPECT_EQ(outer, 0);
    // x = 1210 lies within the outer button (660 to 1260) but beyond the inner one (860 to 1060).
    Tap(Pixel(960 + 250, 540));  // on the outer button only
    EXPECT_EQ(outer, 1);
    EXPECT_EQ(inner, 1);
}

TEST_F(EventsTest, AClickNeedsThePressAndTheReleaseOnTheSameButton) {
    int a = 0;
    int b = 0;
    CountingButton("A", root, {-300, 0}, {200, 100}, a);
    CountingButton("B", root, {300, 0}, {200, 100}, b);
    Input::PointerDown(Pixel(660, 540));
    engine.Frame();
    // A spans x 560 to 760 and B 1160 to 1360: the press belongs to A and the release to B, so
    // neither is clicked.
    Input::PointerUp(Pixel(1260, 540));
    engine.Frame();
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 0);
    // Sliding off and back on before letting go still clicks.
    Input::PointerDown(Pixel(660, 540));
    engine.Frame();
    Input::PointerMove(Pixel(665, 545));
    engine.Frame();
    Input::PointerUp(Pixel(660, 540));
    engine.Frame();
    EXPECT_EQ(a, 1);
}

TEST_F(EventsTest, CanvasesDrawAndTakeThePointerBySortingOrder) {
    Canvas* front = ui::CreateCanvas("Front");
    front->SetSortingOrder(5);
    int back = 0;
    int over = 0;
    CountingButton("Back", root, {0, 0}, {300, 100}, back);
    CountingButton("Over", front->GetGameObject(), {0, 0}, {300, 100}, over);
    Tap(kCentre);
    EXPECT_EQ(over, 1);
    // The fixture's canvas keeps its own order throughout; 5 puts Front above it and -1 below.
    front->SetSortingOrder(-1);
    Tap(kCentre);
    EXPECT_EQ(back, 1);
}

TEST_F(EventsTest, HoverAndPressTintTheButtonAndDisabledGreysIt) {
    int clicks = 0;
    Button* button = CountingButton("B", root, {0, 0}, {300, 100}, clicks);
    Image* image = button->GetGameObject()->GetComponent<Image>();
    const ColorBlock colors = button->Colors();
    engine.Frame();
    EXPECT_EQ(image->Tint(), colors.normal);
    Input::PointerMove(kCentre);
    engine.Frame();
    EXPECT_EQ(image->Tint(), colors.highlighted);
    Input::PointerDown(kCentre);
    engine.Frame();
    EXPECT_EQ(image->Tint(), colors.pressed);
    Input::PointerUp(kCentre);
    engine.Frame();
    // The pointer is still over the button after the release, so the tint goes back to highlighted
    // and not to normal.
    EXPECT_EQ(image->Tint(), colors.highlighted);
    Input::PointerMove(Pixel(10, 10));
    engine.Frame();
    EXPECT_EQ(image->Tint(), colors.normal);
    button->SetInteractable(false);
    engine.Frame();
    EXPECT_EQ(image->Tint(), colors.disabled);
}

TEST_F(EventsTest, NothingIsHoveredBeforeThePointerIsPlaced) {
    // A window that never saw the pointer (or a run without one) has nothing under it, not even
    // at its top-left corner.
    int clicks = 0;
    // The button reaches beyond the window on all sides, so any assumed pointer position, (0, 0)
    // included, would highlight it.
    Button* button = CountingButton("Everywhere", root, {0, 0}, {4000, 4000}, clicks);
    Image* image = button->GetGameObject()->GetComponent<Image>();
    engine.StepFrames(2);
    EXPECT_EQ(image->Tint(), button->Colors().normal);
    EXPECT_EQ(Engine::Current().Subsystem<UiSystem>().Hovered(), nullptr);
    Input::PointerMove(Pixel(1, 1));
    engine.Frame();
    EXPECT_EQ(image->Tint(), button->Colors().highlighted);
}

TEST_F(EventsTest, HandlersThatDestroyOrHideDoNotBreakTheRouting) {
    int clicks = 0;
    Button* button = CountingButton("B", root, {0, 0}, {300, 100}, clicks);
    // This handler runs after the counting one and destroys the button in the middle of its own
    // click, so routing must cope with a target that goes away.
    button->OnClick().Subscribe([button] { SceneObject::Destroy(button->GetGameObject()); });
    Tap(kCentre);
    EXPECT_EQ(clicks, 1);
    Tap(kCentre);  // gone
    EXPECT_EQ(clicks, 1);

    int second = 0;
    Button* hider = CountingButton("Hider", root, {0, 0}, {300, 100}, second);
    Input::PointerDown(kCentre);
    engine.Frame();
    // The press was accepted, but its target is inactive when the release arrives, so no click
    // follows.
    hider->GetGameObject()->SetActive(false);  // hidden while held
    Input::PointerUp(kCentre);
    engine.Frame();
    EXPECT_EQ(second, 0);
}

}  // namespace
}  // namespace platform::testing_ui
