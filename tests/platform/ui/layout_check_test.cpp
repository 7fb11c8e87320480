// The layout check: a small screen that shows each fault it looks for (a text wider than its box, a
// pale text on a pale card, a button the window cuts) next to the same elements done right, so the
// check can neither pass by finding nothing nor fail on what is fine. Texts are measured with the
// engine's built-in text service (0.55 em a character, 1.2 em a line), so the sizes are exact.
#include <algorithm>
#include <string>

#include "platform/ui/layout_check.h"
#include "tests/platform/ui/ui_fixture.h"

namespace platform::testing_ui {
namespace {

using layout_check::FaultKind;

class LayoutCheckTest : public UiFixture {
  protected:
    // The faults of the screen now, as "kind path" lines.
    std::vector<std::string> Faults(Color backdrop = Color::FromHex(0x7EC8E3)) {
        engine.Frame();
        layout_check::Options options;
        options.backdrop = backdrop;
        std::vector<std::string> lines;
        for (const auto& fault : layout_check::CheckUi(options))
            lines.push_back(std::string(layout_check::KindName(fault.kind)) + " " + fault.where);
        return lines;
    }
    Image* Card(const char* name, glm::vec2 at, glm::vec2 size, Color color) {
        Image* card = ui::CreateImage(name, root, color);
        card->GetRectTransform()->SetSizeDelta(size);
        card->GetRectTransform()->SetAnchoredPosition(at);
        return card;
    }
    Text* Label(const char* name, Image* on, const std::string& text, int size, glm::vec2 box, Color color) {
        Text* label = ui::CreateText(name, on->GetGameObject(), text, size);
        label->SetColor(color);
        label->SetWrap(false);
        label->SetAlignment(TextAnchor::MiddleCenter);
        label->GetRectTransform()->SetSizeDelta(box);
        return label;
    }
};

// The label of a button made by ui::CreateButton, in white.
void ButtonLabelWhite(Button* button) {
    button->GetGameObject()->FindChild("Text")->GetComponent<Text>()->SetColor(Color::White());
}

const Color kCream = Color::FromHex(0xFFF8E7);
const Color kPaleGrey(0.851f, 0.831f, 0.78f);
const Color kInk = Color::FromHex(0x263238);

TEST(LayoutCheckContrast, WcagFiguresOfKnownPairs) {
    EXPECT_NEAR(layout_check::ContrastRatio(Color::Black(), Color::White()), 21.0f, 0.01f);
    EXPECT_NEAR(layout_check::ContrastRatio(Color::White(), Color::Black()), 21.0f, 0.01f);
    EXPECT_NEAR(layout_check::ContrastRatio(kCream, kCream), 1.0f, 1e-4f);
    // #777777 on white is the classic grey just below AA; #767676 just reaches it.
    EXPECT_LT(layout_check::ContrastRatio(Color::FromHex(0x777777), Color::White()), 4.5f);
    EXPECT_GE(layout_check::ContrastRatio(Color::FromHex(0x767676), Color::White()), 4.5f);
    // The pale grey of a plain box on the cream of a panel.
    EXPECT_LT(layout_check::ContrastRatio(kPaleGrey, kCream), 1.5f);
    // Half a black over white is a mid grey.
    const Color half = layout_check::BlendOver(Color::White(), Color::Black(), 0.5f);
    EXPECT_NEAR(half.r, 0.5f, 1e-5f);
    EXPECT_EQ(half.a, 1.0f);
}

TEST_F(LayoutCheckTest, EachFaultIsFoundAndTheSameElementsDoneRightAreNot) {
    // 16 characters at 40 units: 352 wide and 48 tall with the built-in text service.
    Image* pale = Card("Pale card", {-500, 200}, {600, 200}, kCream);
    Label("Pale title", pale, "Primeiros passos", 40, {500, 60}, kPaleGrey);
    Image* readable = Card("Readable card", {500, 200}, {600, 200}, kCream);
    Label("Dark title", readable, "Primeiros passos", 40, {500, 60}, kInk);

    Image* narrow = Card("Narrow card", {-500, -150}, {600, 200}, kCream);
    Label("Too long", narrow, "Primeiros passos", 40, {300, 60}, kInk);
    Label("Too short", narrow, "Primeiros passos", 40, {400, 40}, kInk)
        ->GetRectTransform()
        ->SetAnchoredPosition({0, -70});

    Button* cut = ui::CreateButton("Cut button", root, "Jogar", {320, 90});
    cut->GetGameObject()->GetComponent<RectTransform>()->SetAnchoredPosition({860, -450});
    cut->GetGameObject()->GetComponent<Image>()->SetColor(Color::FromHex(0x1B5E20));
    ButtonLabelWhite(cut);
    Button* inside = ui::CreateButton("Inside button", root, "Voltar", {320, 90});
    inside->GetGameObject()->GetComponent<RectTransform>()->SetAnchoredPosition({0, -450});
    inside->GetGameObject()->GetComponent<Image>()->SetColor(Color::FromHex(0x1B5E20));
    ButtonLabelWhite(inside);

    const std::vector<std::string> faults = Faults();
    const std::vector<std::string> expected = {
        "contrast Canvas/Pale card/Pale title",
        "overflow Canvas/Narrow card/Too long",
        "overflow Canvas/Narrow card/Too short",
        "outside Canvas/Cut button",
    };
    EXPECT_EQ(faults, expected);
}

TEST_F(LayoutCheckTest, TheFiguresOfEachFaultAreGiven) {
    Image* pale = Card("Card", {0, 0}, {600, 200}, kCream);
    Label("Title", pale, "Primeiros passos", 40, {300, 60}, kPaleGrey);
    engine.Frame();
    const auto faults = layout_check::CheckUi();
    ASSERT_EQ(faults.size(), 2u);
    EXPECT_EQ(layout_check::Describe(faults[0]),
              "overflow: Canvas/Card/Title \"Primeiros passos\": needs 352 x 48 px, has 300 x 60");
    EXPECT_EQ(faults[1].kind, FaultKind::LowContrast);
    EXPECT_EQ(faults[1].detail, "contrast 1.40:1, #D9D4C7 on #FFF8E7");
}

TEST_F(LayoutCheckTest, AWindowOfAnotherShapeMovesTheFaultsWithTheCanvasScaling) {
    // A button near the right edge of the 1920 x 1080 reference.
    Button* button = ui::CreateButton("Next", root, "", {320, 90});
    button->GetGameObject()->GetComponent<RectTransform>()->SetAnchoredPosition({700, -420});
    Input::SetScreenSize({800, 600});
    // Scaled between the width and the height, the canvas is narrower than the reference: cut.
    EXPECT_EQ(Faults(), std::vector<std::string>{"outside Canvas/Next"});
    // Fitting the reference, the whole of it is in the window, at 4:3 as at 9:16.
    canvas->SetScaleMode(Canvas::ScaleMode::FitReference);
    EXPECT_TRUE(Faults().empty());
    Input::SetScreenSize({720, 1280});
    EXPECT_NEAR(canvas->ScaleFactor(), 720.0f / 1920.0f, 1e-5f);
    EXPECT_TRUE(Faults().empty());
}

TEST_F(LayoutCheckTest, WhatIsNotBeingReadIsLeftOut) {
    Image* card = Card("Card", {0, 0}, {600, 300}, kCream);
    // A pale text under a panel's shade and card, a faded-out one, and a disabled button's label.
    Label("Behind", card, "Primeiros passos", 40, {500, 60}, kPaleGrey);
    Text* faded = Label("Faded", card, "Primeiros passos", 40, {500, 60}, kPaleGrey);
    faded->GetRectTransform()->SetAnchoredPosition({0, 100});
    faded->SetAlpha(0.0f);
    Button* disabled = ui::CreateButton("Disabled", card->GetGameObject(), "Jogar", {320, 90});
    disabled->GetGameObject()->GetComponent<RectTransform>()->SetAnchoredPosition({0, -100});
    disabled->SetInteractable(false);
    ButtonLabelWhite(disabled);
    Image* shade = ui::CreateImage("Shade", root, Color(0, 0, 0, 0.45f));
    ui::Stretch(shade->GetRectTransform());
    Image* over = Card("Over", {0, 0}, {560, 80}, kCream);
    Label("Read", over, "Aceitar", 40, {300, 60}, kInk);
    // The disabled label (white on white) is not asked to read; the text behind is covered.
    EXPECT_TRUE(Faults().empty());

    // Once the shade goes, the text behind is read and its fault shows.
    shade->GetGameObject()->SetActive(false);
    over->GetGameObject()->SetActive(false);
    EXPECT_EQ(Faults(), std::vector<std::string>{"contrast Canvas/Card/Behind"});
}

TEST_F(LayoutCheckTest, TheBackdropBehindATextCounts) {
    // A white text straight on the backdrop: unreadable on the sky, readable on the night.
    Text* onSky = ui::CreateText("On sky", root, "Olá", 40);
    onSky->SetColor(Color::White());
    onSky->GetRectTransform()->SetAnchoredPosition({-400, 0});
    EXPECT_EQ(Faults(Color::FromHex(0x7EC8E3)), std::vector<std::string>{"contrast Canvas/On sky"});
    EXPECT_TRUE(Faults(Color::FromHex(0x102030)).empty());
}

}  // namespace
}  // namespace platform::testing_ui

namespace platform::testing_ui {
namespace {

TEST_F(LayoutCheckTest, ABestFitTextIsDrawnSmallerUntilItFitsItsBox) {
    Image* card = Card("Card", {0, 0}, {600, 200}, kCream);
    // 16 characters at 40 units need 352: a 300-wide box takes them at about 34.
    Text* title = Label("Title", card, "Primeiros passos", 40, {300, 60}, kInk);
    EXPECT_EQ(title->DrawnFontSize(1.0f), 40);
    EXPECT_EQ(Faults(), std::vector<std::string>{"overflow Canvas/Card/Title"});
    title->SetBestFit(24);
    const int fitted = title->DrawnFontSize(1.0f);
    EXPECT_GE(fitted, 32);
    EXPECT_LE(fitted, 34);
    EXPECT_TRUE(Faults().empty());
    // The size it found is the largest that fits: one more overflows.
    title->SetFontSize(fitted + 1);
    title->SetBestFit(0);
    EXPECT_EQ(Faults(), std::vector<std::string>{"overflow Canvas/Card/Title"});
    title->SetFontSize(40);
    // Not below its minimum: a box too small for that still shows the fault.
    title->SetBestFit(36);
    EXPECT_EQ(title->DrawnFontSize(1.0f), 36);
    EXPECT_EQ(Faults(), std::vector<std::string>{"overflow Canvas/Card/Title"});
}

}  // namespace
}  // namespace platform::testing_ui
