// The keys' focus: the controls in reach (as the pointer reaches them), moves by arrow and Tab,
// Return and Space as a click, Escape on a back or the scene's handler, where the focus starts
// and where it goes when a panel comes or goes, the text fields' keys, the skip call-out and
// the ring.
#include <string>
#include <vector>

#include "platform/ui/focus.h"
#include "tests/platform/ui/ui_fixture.h"

namespace platform::testing_ui {
namespace {

class FocusTest : public UiFixture {
  protected:
    FocusSystem& focus() { return engine.Subsystem<FocusSystem>(); }
    void Press(Key key, bool shift = false) {
        if (shift)
            Input::KeyDown(Key::LeftShift);
        Input::KeyDown(key);
        engine.Frame();
        Input::KeyUp(key);
        if (shift)
            Input::KeyUp(Key::LeftShift);
        engine.Frame();
    }
    static void Mark(Button* button, bool startsHere, bool backs = false, bool aside = false) {
        auto* hint = button->GetGameObject()->AddComponent<FocusHint>();
        hint->startsHere = startsHere;
        hint->backs = backs;
        hint->aside = aside;
    }
    std::string FocusedName() {
        Selectable* focused = focus().Focused();
        return focused ? focused->GetGameObject()->GetName() : std::string("none");
    }
    std::vector<std::string> CandidateNames() {
        std::vector<std::string> names;
        for (Selectable* control : focus().Candidates())
            names.push_back(control->GetGameObject()->GetName());
        return names;
    }
};

// A grid of three buttons in a row and one below the middle:   A  B  C
//                                                                  D
class GridTest : public FocusTest {
  protected:
    int a = 0, b = 0, c = 0, d = 0;
    Button* buttonA = nullptr;
    Button* buttonB = nullptr;
    Button* buttonC = nullptr;
    Button* buttonD = nullptr;
    void SetUp() override {
        FocusTest::SetUp();
        buttonA = CountingButton("A", root, {-400, 100}, {200, 80}, a);
        buttonB = CountingButton("B", root, {0, 110}, {200, 80}, b);
        buttonC = CountingButton("C", root, {400, 100}, {200, 80}, c);
        buttonD = CountingButton("D", root, {20, -200}, {200, 80}, d);
        engine.Frame();
    }
};

TEST_F(GridTest, ArrowsMoveToTheNearestControlThatWayAndReturnOrSpaceClicksIt) {
    EXPECT_EQ(CandidateNames(), (std::vector<std::string>{"A", "B", "C", "D"})) << "rows from the top";
    EXPECT_FALSE(focus().RingShown());
    // The first key shows the ring where the focus starts (the first control), without moving.
    Press(Key::Right);
    EXPECT_TRUE(focus().RingShown());
    EXPECT_EQ(FocusedName(), "A");
    // A table of moves from where the focus is: key, where it goes.
    const std::vector<std::pair<Key, std::string>> moves = {
        {Key::Right, "B"}, {Key::Right, "C"}, {Key::Right, "C"},  // nothing further: it stays
        {Key::Down, "D"},  {Key::Up, "B"},    {Key::Left, "A"},
        {Key::Down, "D"},  {Key::Right, "C"}, {Key::Left, "B"}};
    for (const auto& [key, expected] : moves) {
        Press(key);
        EXPECT_EQ(FocusedName(), expected);
    }
    EXPECT_EQ(a + b + c + d, 0) << "moving clicks nothing";
    Press(Key::Return);
    Press(Key::Space);
    Press(Key::KeypadEnter);
    EXPECT_EQ(b, 3);
    EXPECT_EQ(a + c + d, 0);
}

TEST_F(GridTest, TabGoesInReadingOrderRoundTheEnds) {
    Press(Key::Tab);  // shows the ring on A
    const std::vector<std::pair<bool, std::string>> tabs = {{false, "B"}, {false, "C"}, {false, "D"},
                                                            {false, "A"}, {true, "D"},  {true, "C"}};
    for (const auto& [shift, expected] : tabs) {
        Press(Key::Tab, shift);
        EXPECT_EQ(FocusedName(), expected);
    }
}

TEST_F(GridTest, ThePointerHidesTheRingAndTheNextKeyStartsAfresh) {
    Mark(buttonC, true);
    engine.Frame();
    Press(Key::Left);
    EXPECT_EQ(FocusedName(), "C") << "a control marked as the start comes first";
    Press(Key::Left);
    EXPECT_EQ(FocusedName(), "B");
    Tap(Pixel(960 + 20, 540 - 200));  // D, with the pointer
    EXPECT_EQ(d, 1);
    EXPECT_FALSE(focus().RingShown());
    // Nothing shows B as chosen any more: Return takes the start, not B.
    Press(Key::Return);
    EXPECT_EQ(c, 1);
    EXPECT_EQ(b, 0);
    EXPECT_TRUE(focus().RingShown());
}

TEST_F(GridTest, WhatLiesUnderAModalShadeOrIsOffIsOutOfReach) {
    buttonC->SetInteractable(false);
    buttonD->GetGameObject()->SetActive(false);
    engine.Frame();
    EXPECT_EQ(CandidateNames(), (std::vector<std::string>{"A", "B"}));
    // A shade over everything with a dialog of two buttons; Escape presses its back.
    Image* shade = ui::CreateImage("Shade", root, Color::FromBytes(0, 0, 0, 128));
    ui::Stretch(shade->GetRectTransform());
    int yes = 0, no = 0;
    CountingButton("Yes", shade->GetGameObject(), {-150, 0}, {200, 80}, yes);
    Button* noButton = CountingButton("No", shade->GetGameObject(), {150, 0}, {200, 80}, no);
    Mark(noButton, false, true);
    engine.Frame();
    EXPECT_EQ(CandidateNames(), (std::vector<std::string>{"Yes", "No"}));
    Press(Key::Return);
    EXPECT_EQ(yes, 1) << "the start is the first control that does not back";
    Press(Key::Escape);
    EXPECT_EQ(no, 1);
    EXPECT_EQ(yes, 1);
    shade->GetGameObject()->SetActive(false);
    engine.Frame();
    Press(Key::Return);
    EXPECT_EQ(a, 1) << "back to the screen below, where the focus starts again";
}

class EscapeCounter : public Component, public BackKeyHandler {
  public:
    int calls = 0;
    bool take = true;
    bool OnBackKey() override {
        ++calls;
        return take;
    }
};

TEST_F(GridTest, ADialogThatClosesGivesTheFocusBackToWhatItCovered) {
    Mark(buttonA, true);
    engine.Frame();
    Press(Key::Right);  // shows the ring on A, the start
    Press(Key::Right);
    Press(Key::Right);
    ASSERT_EQ(FocusedName(), "C");
    // C opens a dialog over everything; its back closes it.
    Image* shade = ui::CreateImage("Shade", root, Color::FromBytes(0, 0, 0, 128));
    ui::Stretch(shade->GetRectTransform());
    shade->GetGameObject()->SetActive(false);
    int ok = 0, close = 0;
    CountingButton("OK", shade->GetGameObject(), {-150, 0}, {200, 80}, ok);
    Button* closeButton = CountingButton("Close", shade->GetGameObject(), {150, 0}, {200, 80}, close);
    Mark(closeButton, false, true);
    closeButton->OnClick().Subscribe([shade] { shade->GetGameObject()->SetActive(false); });
    buttonC->OnClick().Subscribe([shade] { shade->GetGameObject()->SetActive(true); });
    Press(Key::Return);
    EXPECT_EQ(c, 1);
    EXPECT_EQ(FocusedName(), "OK") << "the dialog's own controls take the focus";
    Press(Key::Escape);
    EXPECT_EQ(close, 1);
    EXPECT_EQ(FocusedName(), "C") << "back where it was, not on the screen's start (A)";
    // A control that went off instead is gone: the focus goes to the start.
    Press(Key::Return);
    ASSERT_EQ(FocusedName(), "OK");
    buttonC->GetGameObject()->SetActive(false);
    Press(Key::Escape);
    EXPECT_EQ(FocusedName(), "A");
}

TEST_F(GridTest, EscapeWithNoBackInReachGoesToTheScenesHandler) {
    auto* handler = root->AddComponent<EscapeCounter>();
    Press(Key::Escape);
    EXPECT_EQ(handler->calls, 1);
    Mark(buttonA, false, true);
    engine.Frame();
    Press(Key::Escape);
    EXPECT_EQ(a, 1) << "a back in reach comes first";
    EXPECT_EQ(handler->calls, 1);
}

TEST_F(FocusTest, WithOnlyAnAsideControlInReachReturnPressesNothingAndAnArrowReachesIt) {
    int options = 0;
    Button* button = CountingButton("Options", root, {800, 450}, {96, 96}, options);
    button->GetGameObject()->AddComponent<FocusHint>()->aside = true;
    engine.Frame();
    Press(Key::Return);
    Press(Key::Space);
    EXPECT_EQ(options, 0) << "nothing was chosen";
    EXPECT_EQ(FocusedName(), "none");
    Press(Key::Right);
    EXPECT_EQ(FocusedName(), "Options");
    Press(Key::Return);
    EXPECT_EQ(options, 1);
}

TEST_F(GridTest, ANewStartTakesTheFocusAndAnAsideControlGivesItUp) {
    Mark(buttonD, false, false, true);  // D stays on screen over every panel
    Press(Key::Down);
    Press(Key::Down);
    ASSERT_EQ(FocusedName(), "D");
    // A panel comes: its first control takes the focus from D.
    int panel = 0;
    Button* extra = CountingButton("E", root, {-400, -400}, {200, 80}, panel);
    engine.Frame();
    EXPECT_EQ(FocusedName(), "E");
    // A start that wakes takes the focus from a plain control.
    Press(Key::Right);
    ASSERT_EQ(FocusedName(), "D");
    Press(Key::Up);
    ASSERT_EQ(FocusedName(), "B");
    buttonC->SetInteractable(false);
    Mark(buttonC, true);
    engine.Frame();
    EXPECT_EQ(FocusedName(), "B");
    buttonC->SetInteractable(true);
    engine.Frame();
    EXPECT_EQ(FocusedName(), "C");
    // The focused control goes: the focus goes to the start.
    extra->GetGameObject()->SetActive(false);
    buttonC->GetGameObject()->SetActive(false);
    engine.Frame();
    EXPECT_EQ(FocusedName(), "A");
}

TEST_F(FocusTest, SpaceGoesToTheSkipCallOutFirst) {
    int clicks = 0;
    CountingButton("Spin", root, {0, 0}, {200, 80}, clicks);
    engine.Frame();
    bool skipping = true;
    int asked = 0;
    focus().SetSkipCallOut([&] {
        ++asked;
        return skipping;
    });
    Press(Key::Space);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(clicks, 0) << "the skip used the key";
    Press(Key::Return);
    EXPECT_EQ(asked, 1) << "only Space skips";
    EXPECT_EQ(clicks, 1);
    skipping = false;
    Press(Key::Space);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(clicks, 2);
    focus().SetSkipCallOut(nullptr);
}

TEST_F(FocusTest, AFieldKeepsItsKeysAndTabGoesToTheNextField) {
    InputField* email = ui::CreateInputField("Email", root, "E-mail");
    email->GetGameObject()->GetComponent<RectTransform>()->SetAnchoredPosition({0, 200});
    InputField* password = ui::CreateInputField("Password", root, "Senha");
    password->GetGameObject()->GetComponent<RectTransform>()->SetAnchoredPosition({0, 50});
    int sent = 0;
    CountingButton("Send", root, {0, -150}, {200, 80}, sent);
    engine.Frame();
    // The first field is where the focus starts; Return starts its edit.
    Press(Key::Return);
    ASSERT_TRUE(email->IsFocused());
    Input::KeyDown(Key::Space);
    Input::TextTyped("a b");
    engine.Frame();
    Input::KeyUp(Key::Space);
    engine.Frame();
    EXPECT_EQ(email->GetText(), "a b");
    EXPECT_EQ(sent, 0) << "Space typed, clicked nothing";
    Press(Key::Down);
    EXPECT_TRUE(email->IsFocused()) << "the arrows are the field's";
    Press(Key::Tab);
    EXPECT_TRUE(password->IsFocused());
    EXPECT_FALSE(email->IsFocused());
    Press(Key::Tab);
    EXPECT_TRUE(email->IsFocused()) << "round the fields of the form";
    Press(Key::Tab, true);
    EXPECT_TRUE(password->IsFocused());
    // Return ends the edit; the arrows move on, and a field they reach waits for Return.
    Press(Key::Return);
    EXPECT_FALSE(password->IsFocused());
    Press(Key::Down);
    EXPECT_EQ(FocusedName(), "Send");
    Press(Key::Up);
    EXPECT_EQ(FocusedName(), "Password");
    EXPECT_FALSE(password->IsFocused()) << "an arrow passes over a field";
    Press(Key::Up);
    EXPECT_EQ(FocusedName(), "Email");
    Press(Key::Down);
    Press(Key::Return);
    EXPECT_TRUE(password->IsFocused());
    Press(Key::Escape);
    EXPECT_FALSE(password->IsFocused()) << "Escape ends the edit";
    Press(Key::Down);
    Press(Key::Space);
    EXPECT_EQ(sent, 1);
}

TEST_F(GridTest, TheRingIsDrawnRoundTheFocusInTwoBands) {
    Press(Key::Right);
    glm::vec2 min, max;
    ASSERT_TRUE(focus().RingBounds(min, max));
    const glm::vec2 centre = Pixel(960 - 400, 540 + 100);
    EXPECT_LT(min.x, centre.x - 100);
    EXPECT_GT(max.x, centre.x + 100);
    EXPECT_LT(min.y, centre.y - 40);
    EXPECT_GT(max.y, centre.y + 40);
    // The last quads drawn are the ring's eight bars, over everything: four dark, four light.
    const auto& quads = DrawList().Quads();
    ASSERT_GE(quads.size(), 8u);
    int dark = 0, light = 0;
    for (std::size_t i = quads.size() - 8; i < quads.size(); ++i) {
        const Color color = quads[i].corners[0].color;
        (color.r + color.g + color.b > 1.5f ? light : dark) += 1;
    }
    EXPECT_EQ(dark, 4);
    EXPECT_EQ(light, 4);
    Tap(Pixel(100, 100));
    EXPECT_FALSE(focus().RingBounds(min, max));
}

}  // namespace
}  // namespace platform::testing_ui
