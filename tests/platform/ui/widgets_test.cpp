/*
 * Drives an input field and a scroll view with simulated text, keys, wheel and pointer, and checks
 * both their state and the events they raise. Each of the two fixtures runs the base SetUp, builds
 * its widget under root and runs a frame, so that the first input meets a finished layout. Event
 * handlers write into fixture members, which shows how often an event fired as well as what it
 * carried. Text reaches the field only after a Tap has focused it, and the wheel reaches the list
 * only while the pointer is over it.
 */
#include <string>
#include <vector>

#include "tests/platform/ui/ui_fixture.h"

namespace platform::testing_ui {
namespace {

// Holds one empty field at the canvas centre and logs its events.
class InputFieldTest : public UiFixture {
  protected:
    InputField* field = nullptr;
    // One entry per reported end of an edit, so the size reveals an edit that ended twice or not
    // at all.
    std::vector<std::string> ended;
    std::vector<std::string> changed;
    const glm::vec2 fieldPixel = Pixel(960, 540);

    void SetUp() override {
        // The base SetUp has to come first, because it creates the canvas behind root.
        UiFixture::SetUp();
        field = ui::CreateInputField("Email", root, "E-mail");
        field->OnEndEdit().Subscribe([this](const std::string& text) { ended.push_back(text); });
        field->OnValueChanged().Subscribe([this](const std::string& text) { changed.push_back(text); });
        engine.Frame();
    }
    // The whole string arrives within one frame and is ignored unless a field has the focus.
    void Type(std::string_view text) {
        Input::TextTyped(text);
        engine.Frame();
    }
    // Down and up get a frame each, so pressing the same key again counts as a new press and not
    // as a repeat.
    void Press(Key key) {
        Input::KeyDown(key);
        engine.Frame();
        Input::KeyUp(key);
        engine.Frame();
    }
};

TEST_F(InputFieldTest, AClickStartsEditingAndTypingFillsTheField) {
    Type("ignored");  // not focused yet
    EXPECT_EQ(field->GetText(), "");
    Tap(fieldPixel);
    ASSERT_TRUE(field->IsFocused());
    EXPECT_TRUE(Input::System().TextInputWanted());
    Type("joão");
    // The caret stays behind the typed text, so a second batch is appended.
    Type("@x.pt");
    EXPECT_EQ(field->GetText(), "joão@x.pt");
    EXPECT_EQ(changed.back(), "joão@x.pt");
    EXPECT_EQ(field->TextComponent()->GetText(), "joão@x.pt");
    EXPECT_FALSE(field->Placeholder()->IsEnabled());
    Press(Key::Return);
    EXPECT_FALSE(field->IsFocused());
    EXPECT_FALSE(Input::System().TextInputWanted());
    // Comparing the whole vector also proves that Return ended the edit exactly once.
    EXPECT_EQ(ended, std::vector<std::string>{"joão@x.pt"});
}

TEST_F(InputFieldTest, EditingKeysWorkOnWholeCharacters) {
    Tap(fieldPixel);
    Type("ação");
    Press(Key::Backspace);  // removes "o"
    Press(Key::Backspace);  // removes "ã", both of its bytes
    EXPECT_EQ(field->GetText(), "aç");
    // The caret must step back over both bytes of "ç"; stopping between them would let the X split
    // the character.
    Press(Key::Left);
    Type("X");
    EXPECT_EQ(field->GetText(), "aXç");
    Press(Key::Home);
    // Delete removes the character after the caret, here the "a" at the start.
    Press(Key::Delete);
    EXPECT_EQ(field->GetText(), "Xç");
    Press(Key::End);
    // The hex escape stops at "!", which is not a hex digit, so the text is a tab, the byte 1 and
    // "!".
    Type("\t\x01!");  // control characters are dropped
    EXPECT_EQ(field->GetText(), "Xç!");
    Press(Key::Home);
    Press(Key::Backspace);  // nothing before the caret
    EXPECT_EQ(field->GetText(), "Xç!");
    // A held key repeats.
    Press(Key::End);
    Input::KeyDown(Key::Backspace);
    engine.Frame();
    // A second KeyDown without a KeyUp between them deletes once more: "Xç!" becomes "Xç" and then
    // "X".
    Input::KeyDown(Key::Backspace);  // the system's repeat
    engine.Frame();
    Input::KeyUp(Key::Backspace);
    engine.Frame();
    EXPECT_EQ(field->GetText(), "X");
}

TEST_F(InputFieldTest, PasswordsShowStarsAndLimitsCutByCharacter) {
    field->SetContentType(InputField::ContentType::Password);
    field->SetCharacterLimit(5);
    Tap(fieldPixel);
    Type("çãoé");
    // "çãoé" is four characters in seven bytes. Counted by character there is room for one more,
    // so only the "x" gets in; a limit in bytes would have cut the first part already.
    Type("xyz");
    EXPECT_EQ(field->GetText(), "çãoéx");
    // One star per character: five, although the text takes eight bytes.
    EXPECT_EQ(field->DisplayText(), "*****");
    engine.Frame();
    EXPECT_EQ(field->TextComponent()->GetText(), "*****");
    // Text set from code is cut to the limit just like typed text.
    field->SetText("abcdefgh");
    EXPECT_EQ(field->GetText(), "abcde");
}

TEST_F(InputFieldTest, PressingElsewhereOrHidingEndsTheEditOnce) {
    Tap(fieldPixel);
    Type("ana");
    Tap(Pixel(100, 100));  // empty canvas
    EXPECT_FALSE(field->IsFocused());
    EXPECT_EQ(ended, std::vector<std::string>{"ana"});
    EXPECT_EQ(engine.Subsystem<UiSystem>().Selected(), nullptr);

    Tap(fieldPixel);
    ASSERT_TRUE(field->IsFocused());
    field->GetGameObject()->SetActive(false);
    // No frame has run since the field was hidden, so the end of the edit is reported from within
    // SetActive itself.
    EXPECT_EQ(ended.size(), 2u);
    field->GetGameObject()->SetActive(true);
    // Showing the field again does not give back the focus, so this text goes nowhere.
    Type("more");
    EXPECT_EQ(field->GetText(), "ana");

    field->SetInteractable(false);
    Tap(fieldPixel);
    EXPECT_FALSE(field->IsFocused());
    // A click that never started an edit must not report the end of one.
    EXPECT_EQ(ended.size(), 2u);

    // Destroying a field being edited stops the edit without reporting it.
    field->SetInteractable(true);
    Tap(fieldPixel);
    ASSERT_TRUE(field->IsFocused());
    SceneObject::Destroy(field->GetGameObject());
    engine.Frame();
    EXPECT_EQ(ended.size(), 2u);
    EXPECT_FALSE(Input::System().TextInputWanted());
}

TEST_F(InputFieldTest, TheCaretIsDrawnOnlyWhileEditing) {
    // Counts the graphics known to UiSystem whose object is named "Caret"; the draw list is
    // checked separately below.
    auto caretQuads = [&] {
        int count = 0;
        for (Graphic* graphic : engine.Subsystem<UiSystem>().Graphics())
            count += graphic->GetGameObject()->GetName() == "Caret" ? 1 : 0;
        return count;
    };
    EXPECT_EQ(caretQuads(), 0);
    Tap(fieldPixel);
    Type("abc");
    EXPECT_EQ(caretQuads(), 1);
    const std::size_t withCaret = DrawList().Size();
    Press(Key::Return);
    engine.Frame();
    // The field still holds "abc", so its text stays and the placeholder does not return; the
    // smaller count comes from the caret going away.
    EXPECT_LT(DrawList().Size(), withCaret);
}

// Holds a list of twenty clickable rows. Its content is 2000 units tall in a view of 600, which
// leaves 2000 - 600 = 1400 units to scroll.
class ScrollViewTest : public UiFixture {
  protected:
    ui::ScrollView view;
    // Parentheses give twenty zeros, one per row; braces would give the two elements 20 and 0.
    std::vector<int> clicks = std::vector<int>(20, 0);

    void SetUp() override {
        UiFixture::SetUp();
        // 600 units tall, centred: from canvas y 240 to 840. Twenty rows of 100: 2000 tall.
        view = ui::CreateScrollView("List", root, {800, 600});
        view.content->SetSizeDelta({0, 2000});
        for (int i = 0; i < 20; ++i) {
            Button* row = ui::CreateButton("Row" + std::to_string(i), view.content->GetGameObject(), "row");
            auto* rect = row->GetGameObject()->GetComponent<RectTransform>();
            // Each row spans the content's width and hangs from its top edge, so row i covers 100
            // * i to 100 * i + 100 units below the top.
            rect->SetAnchors({0, 1}, {1, 1});
            rect->SetPivot({0.5f, 1});
            rect->SetSizeDelta({0, 100});
            rect->SetAnchoredPosition({0, -100.0f * static_cast<float>(i)});
            // The index is captured by value, since the loop variable is gone by the time a click
            // arrives.
            row->OnClick().Subscribe([this, i] { ++clicks[static_cast<std::size_t>(i)]; });
        }
        engine.Frame();
    }
    // Grows as the content moves up, so it is the distance scrolled down from the top.
    float ContentOffset() const { return view.content->AnchoredPosition().y; }
};

TEST_F(ScrollViewTest, StartsAtTheTopAndTheWheelScrollsWithinTheEnds) {
    EXPECT_FLOAT_EQ(ContentOffset(), 0.0f);
    EXPECT_NEAR(view.scroll->VerticalNormalizedPosition(), 1.0f, 1e-5f);
    Input::PointerMove(Pixel(900, 540));
    Input::Wheel({0, -1});  // towards the user: further down the list
    engine.Frame();
    EXPECT_NEAR(ContentOffset(), view.scroll->ScrollSensitivity(), 1e-3f);
    // Two steps back after one forward would end one step above the top, so this tests the clamp.
    Input::Wheel({0, 2});
    engine.Frame();
    EXPECT_FLOAT_EQ(ContentOffset(), 0.0f);  // stopped at the top
    Input::Wheel({0, -1000});
    engine.Frame();
    EXPECT_NEAR(ContentOffset(), 1400.0f, 1e-3f);  // stopped at the bottom
    EXPECT_NEAR(view.scroll->VerticalNormalizedPosition(), 0.0f, 1e-5f);
    // The wheel outside the view does nothing.
    Input::PointerMove(Pixel(100, 100));
    Input::Wheel({0, 5});
    engine.Frame();
    EXPECT_NEAR(ContentOffset(), 1400.0f, 1e-3f);
}

TEST_F(ScrollViewTest, DraggingMovesTheContentAndTakesTheClickFromTheRow) {
    // Without this the content could glide on after the release and miss the exact 200.
    view.scroll->SetInertia(false);
    Drag(Pixel(900, 540), Pixel(900, 740));  // up by 200 units
    EXPECT_NEAR(ContentOffset(), 200.0f, 1e-3f);
    // The content travels with the pointer, so the release is over the same row as the press. Only
    // the drag keeps it from being a click.
    for (int count : clicks)
        EXPECT_EQ(count, 0);
    // A tap still clicks the row under it: the view's top is at canvas y 840, the content is 200
    // up, so canvas y 790 is in row 2.
    Tap(Pixel(900, 790));
    EXPECT_EQ(clicks[2], 1);
}

TEST_F(ScrollViewTest, AfterADragTheContentGlidesAndSlowsDown) {
    Input::PointerDown(Pixel(900, 400));
    engine.Frame();
    for (int i = 1; i <= 6; ++i) {
        Input::PointerMove(Pixel(900, 400.0f + 30.0f * static_cast<float>(i)));
        engine.Frame();
    }
    // The release is where the last move ended, 400 + 6 * 30 = 580, so it adds no jump of its own.
    Input::PointerUp(Pixel(900, 580));
    engine.Frame();
    const float released = ContentOffset();
    ASSERT_GT(view.scroll->Velocity().y, 0.0f);
    engine.StepFrames(10);
    const float later = ContentOffset();
    EXPECT_GT(later, released);
    engine.StepFrames(600);
    // The comparison is exact: the speed has to reach zero, not just keep shrinking towards it.
    EXPECT_EQ(view.scroll->Velocity(), glm::vec2(0.0f));
    EXPECT_LE(ContentOffset(), 1400.0f);
}

TEST_F(ScrollViewTest, RowsOutsideTheViewportAreClippedFromThePointer) {
    // Row 9 lies from content y -900 to -1000: below the view while at the top.
    auto* row9 = view.content->GetGameObject()->FindChild("Row9")->GetComponent<RectTransform>();
    const auto corners = row9->ScreenCorners();
    // The corners are window pixels already, so their midpoint goes to Tap without Pixel.
    const glm::vec2 centre = (corners[0] + corners[2]) / 2.0f;
    Tap(centre);
    EXPECT_EQ(clicks[9], 0);
    view.scroll->SetVerticalNormalizedPosition(0.5f);  // 700 down
    EXPECT_NEAR(ContentOffset(), 700.0f, 1e-3f);
    // The corners must be read again because the content moved. Row 9 is now 200 to 300 units
    // below the view's top, inside the visible 600.
    const auto moved = row9->ScreenCorners();
    Tap((moved[0] + moved[2]) / 2.0f);
    EXPECT_EQ(clicks[9], 1);
}

TEST_F(ScrollViewTest, TheScrollbarShowsAndDrivesThePosition) {
    engine.Frame();
    EXPECT_NEAR(view.verticalBar->HandleSize(), 600.0f / 2000.0f, 1e-4f);
    EXPECT_NEAR(view.verticalBar->Value(), 1.0f, 1e-4f);
    view.verticalBar->SetValue(0.25f);
    // The value counts from the bottom, so 0.25 is three quarters of the way down: 0.75 * 1400 =
    // 1050. The content follows at once, without a frame.
    EXPECT_NEAR(ContentOffset(), 0.75f * 1400.0f, 1e-2f);
    // Pressing the track near its bottom jumps there.
    const auto track = view.verticalBar->GetGameObject()->GetComponent<RectTransform>()->ScreenCorners();
    // Corner 0 is the bottom-left and y grows downwards, so subtracting 5 puts the tap just inside
    // the track's lower end.
    Tap({(track[0].x + track[2].x) / 2.0f, track[0].y - 5.0f});
    EXPECT_NEAR(view.verticalBar->Value(), 0.0f, 1e-4f);
    EXPECT_NEAR(ContentOffset(), 1400.0f, 1e-2f);
}

}  // namespace
}  // namespace platform::testing_ui
