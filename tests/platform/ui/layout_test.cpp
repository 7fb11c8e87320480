/*
 * Checks how RectTransform turns anchors, pivot, anchored position and size delta into corners,
 * and how Canvas derives its scale from the window size. No test here runs a frame: results are
 * read straight after the setters and must already reflect them. CanvasCorners are in canvas units
 * with y up, ScreenCorners in window pixels with y down. Both run bottom-left, top-left,
 * top-right, bottom-right, so two opposite indices are enough to pin down an unrotated rectangle.
 */
#include <cmath>

#include "tests/platform/ui/ui_fixture.h"

namespace platform::testing_ui {
namespace {

using LayoutTest = UiFixture;

void ExpectNear(glm::vec2 actual, glm::vec2 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
}

TEST_F(LayoutTest, AnchorsPivotsAndOffsetsPlaceTheRectangle) {
    // The size is the parent's size times the anchor span, plus sizeDelta. The anchored position
    // then places the pivot relative to the anchors. For "centred" the pivot lands at canvas (970,
    // 560), so the left edge is 970 - 100 = 870 and the top is 560 + 50 = 610, which is window
    // pixel 1080 - 610 = 470.
    struct Case {
        const char* name;
        glm::vec2 anchorMin, anchorMax, pivot, anchored, sizeDelta;
        glm::vec2 topLeft, size;  // expected: window pixels of the top-left corner, size in units
    };
    const Case cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 20}, {200, 100}, {870, 470}, {200, 100}},
        {"top-left corner", {0, 1}, {0, 1}, {0, 1}, {20, -30}, {100, 50}, {20, 30}, {100, 50}},
        {"bottom-right, pivot there", {1, 0}, {1, 0}, {1, 0}, {-5, 5}, {100, 50}, {1815, 1025}, {100, 50}},
        {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40}, {10, 20}, {1900, 1040}},
        {"stretched across, fixed height",
         {0, 1},
         {1, 1},
         {0.5f, 1},
         {0, -100},
         {0, 80},
         {0, 100},
         {1920, 80}},
        {"middle half", {0.25f, 0.25f}, {0.75f, 0.75f}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {480, 270}, {960, 540}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Elements of earlier cases stay under root; siblings have no effect on each other's
        // rectangles.
        RectTransform* rect = ui::CreateElement(c.name, root);
        rect->SetAnchors(c.anchorMin, c.anchorMax);
        rect->SetPivot(c.pivot);
        rect->SetAnchoredPosition(c.anchored);
        rect->SetSizeDelta(c.sizeDelta);
        ExpectNear(rect->Size(), c.size, "size");
        const auto corners = rect->ScreenCorners();  // bottom-left, top-left, top-right, bottom-right
        ExpectNear(corners[1], c.topLeft, "top-left");
        // Adding the size to the top-left corner works because y points down and one unit is one
        // pixel here.
        ExpectNear(corners[3], c.topLeft + glm::vec2(c.size.x, c.size.y), "bottom-right");
    }
}

TEST_F(LayoutTest, OffsetsAndSizeAreTwoViewsOfTheSameValues) {
    RectTransform* parent = ui::CreateElement("Parent", root, {400, 200});
    RectTransform* rect = ui::CreateElement("Child", parent->GetGameObject());
    rect->SetAnchors({0, 0}, {1, 1});
    // An off-centre pivot makes the test notice if the pivot is left out when offsets are
    // converted.
    rect->SetPivot({0.25f, 0.75f});
    rect->SetOffsets({10, 20}, {-30, -40});
    ExpectNear(rect->OffsetMin(), {10, 20}, "offset min");
    ExpectNear(rect->OffsetMax(), {-30, -40}, "offset max");
    // 400 - 10 - 30 = 360 wide and 200 - 20 - 40 = 140 tall.
    ExpectNear(rect->Size(), {360, 140}, "size");
    // The corners sit at the offsets from the parent's corners.
    const auto corners = rect->CanvasCorners();
    const auto parentCorners = parent->CanvasCorners();
    ExpectNear(corners[0] - parentCorners[0], {10, 20}, "lower-left");
    ExpectNear(corners[2] - parentCorners[2], {-30, -40}, "upper-right");

    rect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rect->SetSize({50, 60});
    ExpectNear(rect->Size(), {50, 60}, "size with point anchors");
    rect->SetAnchors({0, 0}, {1, 0});
    rect->SetSize({50, 60});
    // SetSize picks the delta that gives the wanted size under the current anchors. The width
    // spans the parent, so it is 50 - 400 = -350; the vertical anchors coincide, so the height
    // stays 60.
    ExpectNear(rect->SizeDelta(), {-350, 60}, "size delta when stretched across");
}

TEST_F(LayoutTest, ResizingTheWindowRescalesTheCanvasAndStretchedChildrenFollow) {
    RectTransform* bar = ui::CreateElement("Bar", root);
    bar->SetAnchors({0, 1}, {1, 1});
    bar->SetPivot({0.5f, 1});
    bar->SetSizeDelta({-40, 100});  // 20-unit margins, 100 tall, at the top
    bar->SetAnchoredPosition({0, 0});
    RectTransform* badge = ui::CreateElement("Badge", root, {100, 100});
    badge->SetAnchors({1, 0}, {1, 0});
    badge->SetPivot({1, 0});
    badge->SetAnchoredPosition({0, 0});

    struct Case {
        glm::ivec2 window;
        float scale;
    };
    // The scale is the geometric mean of the width and height ratios to 1920 x 1080. For 1920 x
    // 540 that is sqrt(1 * 0.5), about 0.707.
    for (const Case c :
         {Case{{1920, 1080}, 1.0f}, Case{{960, 540}, 0.5f}, Case{{3840, 2160}, 2.0f},
          Case{{1920, 540}, std::sqrt(0.5f)}, Case{{1080, 1080}, std::sqrt(1080.0f / 1920.0f)}}) {
        SCOPED_TRACE(testing::Message() << c.window.x << "x" << c.window.y);
        Input::SetScreenSize(c.window);
        EXPECT_NEAR(canvas->ScaleFactor(), c.scale, 1e-4f);
        const glm::vec2 window(c.window);
        ExpectNear(canvas->Size(), window / c.scale, "canvas size");
        const auto barCorners = bar->ScreenCorners();
        // Margins and height are fixed in units, so in pixels they grow with the scale, while the
        // bar's width follows the window.
        ExpectNear(barCorners[1], {20 * c.scale, 0}, "bar top-left");
        ExpectNear(barCorners[3], {window.x - 20 * c.scale, 100 * c.scale}, "bar bottom-right");
        const auto badgeCorners = badge->ScreenCorners();
        ExpectNear(badgeCorners[3], window, "badge in the bottom-right corner");
    }
    canvas->SetMatchWidthOrHeight(1.0f);  // follow the height only
    Input::SetScreenSize({1920, 540});
    // Matching the height gives 540 / 1080 = 0.5; matching the width, below, gives 1920 / 1920 =
    // 1.
    EXPECT_NEAR(canvas->ScaleFactor(), 0.5f, 1e-5f);
    canvas->SetMatchWidthOrHeight(0.0f);
    EXPECT_NEAR(canvas->ScaleFactor(), 1.0f, 1e-5f);
}

TEST_F(LayoutTest, TransformRotationScaleAndMovesApplyAboutThePivot) {
    RectTransform* rect = ui::CreateElement("Card", root, {200, 100});
    rect->SetPivot({0, 0});  // the lower-left corner at the canvas centre
    rect->SetAnchoredPosition({0, 0});
    Transform& transform = rect->GetGameObject()->GetTransform();

    transform.SetLocalScale({2, 2, 1});
    ExpectNear(rect->ScreenCorners()[2], Pixel(960 + 400, 540 + 200), "scaled from the pivot");
    // Back to the identity, so that the rotation below is checked on its own.
    transform.SetLocalScale({1, 1, 1});

    transform.SetLocalEulerAngles({0, 0, 90});  // counter-clockwise on the canvas
    // The lower-right corner lies (200, 0) from the pivot; a quarter turn takes it to (0, 200).
    ExpectNear(rect->CanvasCorners()[3], {960, 540 + 200}, "the lower-right corner turned up");
    transform.SetLocalEulerAngles({0, 0, 0});

    // Moving the Transform moves the element: the move joins the anchored position.
    rect->SyncTransform();
    // The move is added to the current local position, so the Transform has to match the layout
    // first, or the sum would start from a stale value.
    transform.SetLocalPosition(transform.LocalPosition() + glm::vec3(30, -10, 0));
    ExpectNear(rect->AnchoredPosition(), {30, -10}, "anchored position after a Transform move");
    ExpectNear(rect->CanvasCorners()[0], {990, 530}, "lower-left after the move");
    // ... and the Transform follows the layout: its local position is the pivot's.
    rect->SetAnchors({0, 0}, {0, 0});
    rect->SetAnchoredPosition({100, 100});
    // No frame runs here, so the new layout is written to the Transform by hand before it is read.
    rect->SyncTransform();
    ExpectNear(glm::vec2(transform.LocalPosition()), {100 - 960, 100 - 540},
               "pivot relative to the canvas pivot");
}

TEST_F(LayoutTest, HitTestsFollowTheShapeOnScreen) {
    RectTransform* rect = ui::CreateElement("Diamond", root, {100, 100});
    rect->GetGameObject()->GetTransform().SetLocalEulerAngles({0, 0, 45});
    // Turned by 45 degrees, the square reaches 50 * sqrt(2), about 70.7, above its centre, so 65
    // is inside although the unturned square ends at 50.
    EXPECT_TRUE(rect->ContainsScreenPoint(Pixel(960, 540 + 65)));        // inside the top corner
    // For the diamond the two distances add up: 45 + 45 = 90 is more than 70.7.
    EXPECT_FALSE(rect->ContainsScreenPoint(Pixel(960 + 45, 540 + 45)));  // inside the square, not the diamond
    rect->GetGameObject()->GetTransform().SetLocalScale({0, 1, 1});      // a card turned edge-on
    // With a width of zero the shape has no area and its transform no inverse, so even its own
    // centre must miss.
    EXPECT_FALSE(rect->ContainsScreenPoint(Pixel(960, 540)));
}

}  // namespace
}  // namespace platform::testing_ui
