/*
 * Builds small UI trees under the fixture's canvas, runs a frame and checks the quads this leaves
 * in CanvasDrawList: their order, colour, corners, texture and clip. The list describes the last
 * frame, so a change to an element shows up only after another engine.Frame(). Corner positions
 * are window pixels with y growing downwards; corner 0 is the top-left and corner 2 the
 * bottom-right. Where order matters, colours serve as the identity of the elements.
 */
#include <vector>

#include "tests/platform/ui/ui_fixture.h"

namespace platform::testing_ui {
namespace {

using DrawTest = UiFixture;

// The colours of the quads drawn this frame, in order.
std::vector<Color> DrawnColors() {
    // Corner 0 stands for the whole quad, which is enough for plain images of one colour. The list
    // read is that of the current engine, so that engine must be the one that ran the frame.
    std::vector<Color> out;
    for (const CanvasQuad& quad : Engine::Current().Subsystem<CanvasDrawList>().Quads())
        out.push_back(quad.corners[0].color);
    return out;
}

TEST_F(DrawTest, ParentsFirstThenChildrenInSiblingOrder) {
    const Color red = Color::Red();
    const Color green = Color::Green();
    const Color blue = Color::Blue();
    const Color yellow = Color::Yellow();
    // The tree is walked depth first: A, then its child, then B. A child therefore covers its
    // parent but lies under the parent's next sibling.
    Image* a = ui::CreateImage("A", root, red);
    ui::CreateImage("A child", a->GetGameObject(), green);
    Image* b = ui::CreateImage("B", root, blue);
    Image* hidden = ui::CreateImage("Hidden", root, yellow);
    hidden->GetGameObject()->SetActive(false);
    engine.Frame();
    EXPECT_EQ(DrawnColors(), (std::vector<Color>{red, green, blue}));
    // A moves behind B and Hidden and takes its child along, so green still follows red directly.
    a->GetGameObject()->SetAsLastSibling();
    engine.Frame();
    EXPECT_EQ(DrawnColors(), (std::vector<Color>{blue, red, green}));
    // A disabled component and an inactive object both drop out of the list. Hidden kept its place
    // ahead of A while inactive, so yellow comes first once it is active.
    b->SetEnabled(false);
    hidden->GetGameObject()->SetActive(true);
    engine.Frame();
    EXPECT_EQ(DrawnColors(), (std::vector<Color>{yellow, red, green}));
}

TEST_F(DrawTest, AListThatDoesNotRecordStaysEmpty) {
    ui::CreateImage("A", root, Color::Red());
    auto& list = Engine::Current().Subsystem<CanvasDrawList>();
    list.SetRecording(false);  // as in a run without a window
    engine.Frame();
    EXPECT_TRUE(list.Empty());
    // The UI needs no rebuilding: the next frame records the same image again.
    list.SetRecording(true);
    engine.Frame();
    EXPECT_EQ(DrawnColors(), std::vector<Color>{Color::Red()});
}

TEST_F(DrawTest, QuadsCoverTheRectangleInWindowPixels) {
    Input::SetScreenSize({960, 540});  // half the reference: everything at half size
    Image* image = ui::CreateImage("Box", root);
    // At scale 0.5 the 200 x 100 units become 100 x 50 pixels around the window centre (480, 270),
    // hence the 50 and 25 below.
    image->GetRectTransform()->SetSizeDelta({200, 100});
    engine.Frame();
    ASSERT_EQ(DrawList().Size(), 1u);
    const CanvasQuad& quad = DrawList().Quads()[0];
    EXPECT_EQ(quad.corners[0].position, glm::vec2(480 - 50, 270 - 25));  // top-left
    EXPECT_EQ(quad.corners[2].position, glm::vec2(480 + 50, 270 + 25));  // bottom-right
    // An image without a sprite has no texture, and without a mask above it there is no clip.
    EXPECT_EQ(quad.texture, nullptr);
    EXPECT_FALSE(quad.clip.has_value());
}

TEST_F(DrawTest, CanvasGroupAlphasAndButtonTintsMultiply) {
    SceneObject* panel = ui::CreateElement("Panel", root)->GetGameObject();
    panel->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
    SceneObject* inner = ui::CreateElement("Inner", panel)->GetGameObject();
    inner->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
    // The alphas of both groups and the image multiply: 0.5 * 0.5 * 0.8 = 0.2. The tint works per
    // channel, so it halves red and, with an alpha of 1, leaves the 0.2 alone.
    Image* image = ui::CreateImage("Image", inner, Color(1, 1, 1, 0.8f));
    image->SetTint(Color(0.5f, 1, 1, 1));
    engine.Frame();
    ASSERT_EQ(DrawList().Size(), 1u);
    const Color drawn = DrawList().Quads()[0].corners[0].color;
    EXPECT_NEAR(drawn.a, 0.2f, 1e-5f);
    EXPECT_NEAR(drawn.r, 0.5f, 1e-5f);
    // One zero in the chain is enough, although the inner group still has 0.5.
    panel->GetComponent<CanvasGroup>()->SetAlpha(0.0f);
    engine.Frame();
    EXPECT_TRUE(DrawList().Empty());  // fully transparent: nothing drawn
}

TEST_F(DrawTest, NineSliceKeepsTheBorderAndStretchesTheMiddle) {
    auto texture = Texture::Solid(64, 64, Color::White(), "frame");
    // The border takes 16 at the left and right and 8 at the top and bottom, 32 and 16 in total.
    auto sprite = Sprite::Create(texture, {}, {0.5f, 0.5f}, {16, 8, 16, 8});
    Image* image = ui::CreateImage("Frame", root, Color::White(), sprite);
    image->SetType(Image::Type::Sliced);
    image->GetRectTransform()->SetSizeDelta({400, 200});
    engine.Frame();
    const auto& quads = DrawList().Quads();
    ASSERT_EQ(quads.size(), 9u);
    // Bottom-left piece: 16 wide, 8 tall, sampling the texture's bottom-left corner.
    const CanvasQuad& corner = quads[0];
    EXPECT_FLOAT_EQ(corner.corners[2].position.x - corner.corners[0].position.x, 16.0f);
    EXPECT_FLOAT_EQ(corner.corners[2].position.y - corner.corners[0].position.y, 8.0f);
    EXPECT_FLOAT_EQ(corner.corners[0].uv.x, 0.0f);
    EXPECT_FLOAT_EQ(corner.corners[2].uv.y, 1.0f);
    // v grows downwards in the texture, so the piece runs from 1 - 8/64 = 0.875 at its top to 1 at
    // its bottom edge.
    EXPECT_FLOAT_EQ(corner.corners[0].uv.y, 1.0f - 8.0f / 64.0f);
    // The middle piece takes the rest.
    const CanvasQuad& middle = quads[4];
    EXPECT_FLOAT_EQ(middle.corners[2].position.x - middle.corners[0].position.x, 400.0f - 32.0f);
    EXPECT_FLOAT_EQ(middle.corners[2].position.y - middle.corners[0].position.y, 200.0f - 16.0f);
    // Smaller than its borders: they shrink evenly and nothing is turned inside out.
    image->GetRectTransform()->SetSizeDelta({16, 8});
    // The borders want 32 x 16 but only 16 x 8 is there. Unshrunk, the middle would be 16 - 32 =
    // -16 wide, with its right edge left of its left edge.
    engine.Frame();
    for (const CanvasQuad& quad : DrawList().Quads()) {
        EXPECT_GE(quad.corners[2].position.x, quad.corners[0].position.x);
        EXPECT_GE(quad.corners[2].position.y, quad.corners[0].position.y);
    }
}

TEST_F(DrawTest, TextIsRasterizedOnceAndPlacedByItsAlignment) {
    Text* text = ui::CreateText("Label", root, "Olá", 40);
    text->GetRectTransform()->SetSizeDelta({600, 200});
    text->SetWrap(false);
    struct Case {
        TextAnchor anchor;
        glm::vec2 expectedTopLeft;  // window pixels, from the measured size
    };
    // The measured size is in canvas units, which equal window pixels here because the canvas
    // scale is 1.
    const glm::vec2 measured = text->PreferredSize();
    ASSERT_GT(measured.x, 0.0f);
    // The 600 x 200 box is centred on (960, 540), so its top-left corner is at (660, 440).
    const float left = 960 - 300;
    const float top = 540 - 100;
    const Case cases[] = {
        {TextAnchor::UpperLeft, {left, top}},
        {TextAnchor::MiddleCenter, {960 - measured.x / 2, 540 - measured.y / 2}},
        {TextAnchor::LowerRight, {left + 600 - measured.x, top + 200 - measured.y}},
    };
    for (const Case& c : cases) {
        text->SetAlignment(c.anchor);
        engine.Frame();
        ASSERT_EQ(DrawList().Size(), 1u);
        const CanvasQuad& quad = DrawList().Quads()[0];
        ASSERT_NE(quad.texture, nullptr);
        EXPECT_NEAR(quad.corners[0].position.x, c.expectedTopLeft.x, 0.5f) << static_cast<int>(c.anchor);
        EXPECT_NEAR(quad.corners[0].position.y, c.expectedTopLeft.y, 0.5f) << static_cast<int>(c.anchor);
    }
    // Unchanged text is not drawn again.
    const TexturePtr drawn = DrawList().Quads()[0].texture;
    engine.Frame();
    // The same texture object must come back; a new one with equal pixels would fail.
    EXPECT_EQ(DrawList().Quads()[0].texture, drawn);
    text->SetText("Olá!");
    engine.Frame();
    EXPECT_NE(DrawList().Quads()[0].texture, drawn);
    text->SetText("");
    engine.Frame();
    EXPECT_TRUE(DrawList().Empty());
}

TEST_F(DrawTest, MasksClipTheirDescendants) {
    Image* view = ui::CreateImage("View", root);
    view->GetRectTransform()->SetSizeDelta({200, 200});
    view->GetGameObject()->AddComponent<RectMask2D>();
    ui::CreateImage("Inside", view->GetGameObject())->GetRectTransform()->SetSizeDelta({400, 50});
    engine.Frame();
    const auto& quads = DrawList().Quads();
    ASSERT_EQ(quads.size(), 2u);
    ASSERT_TRUE(quads[1].clip.has_value());
    // The clip is the whole 200 x 200 rectangle of the mask around (960, 540), not its overlap
    // with the child, which would be only 50 tall.
    EXPECT_EQ(quads[1].clip->min, glm::vec2(860, 440));
    EXPECT_EQ(quads[1].clip->max, glm::vec2(1060, 640));
}

}  // namespace
}  // namespace platform::testing_ui
