/*
 * An editable field whose text is UTF-8 and whose caret is a byte offset kept on a character
 * boundary. While focused, Update turns typed text and keys into edits that pass through
 * ChangeText, which stores the text, moves the caret, refreshes the display and then raises the
 * change event. Focus is tied to the UiSystem's selection: each can start or end the other, and
 * focused_ stops the calls from looping. LateUpdate keeps a caret object under the text component,
 * and that object measures the text to find its place.
 */
#include "platform/ui/input_field.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/scene_object.h"
#include "platform/engine/time.h"
#include "platform/input/input.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"

namespace platform {
namespace {

bool IsContinuation(char c) {
    // UTF-8 continuation bytes have the form 10xxxxxx; in C3 A9 the second byte matches and the
    // first does not.
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

std::size_t CodePoints(std::string_view text) {
    std::size_t count = 0;
    // Stepping at least 1 byte keeps the loop moving even if a length of 0 comes back.
    for (std::size_t at = 0; at < text.size(); at += std::max<std::size_t>(1, Utf8CharLength(text, at)))
        ++count;
    return count;
}

std::size_t PreviousBoundary(const std::string& text, std::size_t at) {
    if (at == 0)
        return 0;
    --at;
    // Steps back over continuation bytes to the lead byte: in 61 C3 A9, offset 3 goes to 1, and 1
    // goes to 0.
    while (at > 0 && IsContinuation(text[at]))
        --at;
    return at;
}

std::size_t NextBoundary(const std::string& text, std::size_t at) {
    if (at >= text.size())
        return text.size();
    return at + std::max<std::size_t>(1, Utf8CharLength(text, at));
}

// The thin bar that shows where typing goes; drawn over the field's text.
class Caret : public Graphic {
  public:
    // A weak reference, so a caret that outlives its field draws nothing.
    Weak<InputField> field;

    void Draw(const DrawContext& context) override {
        InputField* owner = field.Get();
        Text* text = owner ? owner->TextComponent() : nullptr;
        if (!owner || !text || !owner->IsFocused())
            return;
        const double period = 1.0 / InputField::kCaretBlinkRate;
        // Shown during the first half of each period. Every caret move restarts the period, so the
        // bar stays visible while typing.
        if (std::fmod(Time::UnscaledTime() - blinkStart, period) >= period / 2.0)
            return;
        // Measured at the reference size, in the text's own space.
        const std::string shown = owner->DisplayText();
        // A password shows one star per code point, so the byte offset must become a character
        // count: after one two-byte character the caret is at byte 2 but behind star 1.
        const std::size_t caret =
            owner->GetContentType() == InputField::ContentType::Password
                ? CodePoints(std::string_view(owner->GetText()).substr(0, owner->CaretPosition()))
                : owner->CaretPosition();
        const TextStyle style = text->LayoutStyle();
        TextService& service = Engine::Current().Subsystem<TextService>();
        // A space stands in for empty text so that there is a line to measure.
        const TextMetrics metrics = service.Measure(shown.empty() ? std::string(" ") : shown, style);
        std::size_t line = 0;
        for (std::size_t i = 0; i < metrics.lineStarts.size(); ++i) {
            if (metrics.lineStarts[i] <= caret)
                line = i;
        }
        const std::size_t lineStart = shown.empty() ? 0 : metrics.lineStarts[line];
        const std::size_t lineEnd =
            line + 1 < metrics.lineStarts.size() ? metrics.lineStarts[line + 1] : shown.size();
        const float lineHeight = service.LineHeight(style);
        const float before =
            service.LineWidth(std::string_view(shown).substr(lineStart, caret - lineStart), style);
        const float lineWidth =
            service.LineWidth(std::string_view(shown).substr(lineStart, lineEnd - lineStart), style);
        // The width follows the same rule as in Text::Draw; otherwise the bar would drift from the
        // drawn letters.
        const glm::vec2 block(text->Wrap() ? ui_geometry::Size(text->GetGameObject()).x : metrics.width,
                              lineHeight * static_cast<float>(std::max(1, metrics.lineCount)));
        const glm::vec2 origin = text->BlockOrigin(block);
        float lineX = origin.x;
        if (style.alignment == TextAlignment::Center)
            lineX += (block.x - lineWidth) / 2.0f;
        else if (style.alignment == TextAlignment::Right)
            lineX += block.x - lineWidth;
        // Lines are counted from the top while y grows upwards, so each line lowers the bar by one
        // line height.
        const float top = origin.y + block.y - lineHeight * static_cast<float>(line);
        // The caret is drawn in the text's space: shift from the caret object's own.
        const glm::vec2 x0(lineX + before, top - lineHeight);
        Color color = text->GetColor();
        color.a *= context.alpha;
        // The bar is a twelfth of the font size wide but at least 2 units: 2 at size 24, 4 at size
        // 48.
        DrawAt(context, text, x0, x0 + glm::vec2(std::max(2.0f, style.pixelSize / 12.0f), lineHeight), color);
    }

    double blinkStart = 0.0;

  private:
    // AddLocalQuad maps through the graphic's own object, which here would be the caret's, so the
    // corners are mapped through the text's object instead.
    void DrawAt(const DrawContext& context, const Text* text, glm::vec2 min, glm::vec2 max,
                const Color& color) {
        const SceneObject* object = text->GetGameObject();
        const glm::mat4 matrix = ui_geometry::CanvasMatrix(object);
        auto toScreen = [&](glm::vec2 local) {
            const glm::vec4 p = matrix * glm::vec4(local, 0.0f, 1.0f);
            return ui_geometry::CanvasToScreen(object, glm::vec2(p));
        };
        CanvasQuad quad;
        quad.corners[0] = {toScreen({min.x, max.y}), {0, 0}, color};
        quad.corners[1] = {toScreen({max.x, max.y}), {1, 0}, color};
        quad.corners[2] = {toScreen({max.x, min.y}), {1, 1}, color};
        quad.corners[3] = {toScreen({min.x, min.y}), {0, 1}, color};
        quad.clip = context.clip;
        context.list->AddQuad(std::move(quad));
    }
};

}  // namespace

// Sets the text from code without raising the change event. The limit counts characters, not
// bytes: with a limit of 2, a two-byte character followed by "ab" keeps 3 bytes.
void InputField::SetText(std::string text) {
    if (characterLimit_ > 0) {
        std::size_t at = 0;
        for (int count = 0; at < text.size() && count < characterLimit_; ++count)
            at = NextBoundary(text, at);
        text.resize(at);
    }
    text_ = std::move(text);
    caret_ = std::min(caret_, text_.size());
    // The old offset may fall inside a character of the new text, so it moves back to that
    // character's first byte.
    while (caret_ > 0 && caret_ < text_.size() && IsContinuation(text_[caret_]))
        --caret_;
    RefreshTexts();
}

void InputField::SetCharacterLimit(int limit) {
    characterLimit_ = std::max(0, limit);
    // Setting the same text again trims it to the new limit; 0 means no limit.
    SetText(text_);
}

void InputField::SetCaretPosition(std::size_t position) {
    caret_ = std::min(position, text_.size());
    while (caret_ > 0 && caret_ < text_.size() && IsContinuation(text_[caret_]))
        --caret_;
    caretStart_ = Time::UnscaledTime();
}

std::string InputField::DisplayText() const {
    if (contentType_ == ContentType::Password)
        return std::string(CodePoints(text_), '*');
    return text_;
}

void InputField::ActivateInputField() {
    if (focused_ || !IsInteractable())
        return;
    // Set before SetSelected, because selecting can lead to OnSelect, which calls this method
    // again and must return at the first test.
    focused_ = true;
    caret_ = text_.size();
    caretStart_ = Time::UnscaledTime();
    Input::System().SetTextInputWanted(true);
    if (UiSystem& ui = Engine::Current().Subsystem<UiSystem>(); ui.Selected() != GetGameObject())
        ui.SetSelected(GetGameObject());
}

void InputField::DeactivateInputField() {
    if (!focused_)
        return;
    // Ending the edit first clears focused_, so an OnDeselect caused by the selection change below
    // finds nothing to do and the end event is raised once.
    EndEdit();
    if (UiSystem& ui = Engine::Current().Subsystem<UiSystem>(); ui.Selected() == GetGameObject())
        ui.SetSelected(nullptr);
}

void InputField::EndEdit() {
    if (!focused_)
        return;
    // Cleared before the event, so a handler that deactivates the field does not raise it again.
    focused_ = false;
    Input::System().SetTextInputWanted(false);
    onEndEdit_.Raise(text_);
}

void InputField::OnPointerDown(PointerEventData& event) {
    Selectable::OnPointerDown(event);
}

void InputField::OnPointerClick(PointerEventData&) {
    ActivateInputField();
}

void InputField::OnSelect() {
    ActivateInputField();
}

void InputField::OnDeselect() {
    // Only the edit ends here; the selection is already moving away and is left alone.
    EndEdit();
}

void InputField::OnDisable() {
    Selectable::OnDisable();
    if (focused_ && GetGameObject()->IsDestroyQueued()) {
        // Going away: the edit just stops; nobody is told about a field that no longer exists.
        focused_ = false;
        Input::System().SetTextInputWanted(false);
    }
    // Disabled but not being destroyed: handlers still hear the end of the edit, and the selection
    // is released so that the field can be selected afresh later.
    if (focused_) {
        EndEdit();
        if (auto* system = Engine::Current().GetSubsystem<UiSystem>();
            system && system->Selected() == GetGameObject())
            system->SetSelected(nullptr);
    }
}

void InputField::ChangeText(std::string text, std::size_t caret) {
    if (text == text_) {
        SetCaretPosition(caret);
        return;
    }
    // The text goes in before the caret, since SetCaretPosition limits the offset to the current
    // text. The display is refreshed before the event, so handlers see both up to date.
    text_ = std::move(text);
    SetCaretPosition(caret);
    RefreshTexts();
    onValueChanged_.Raise(text_);
}

void InputField::Insert(std::string_view utf8) {
    std::string clean;
    for (std::size_t at = 0; at < utf8.size();) {
        const std::size_t length = std::max<std::size_t>(1, Utf8CharLength(utf8, at));
        const auto lead = static_cast<unsigned char>(utf8[at]);
        const bool newline = utf8[at] == '\n';
        const bool control = lead < 0x20 || lead == 0x7F;
        // Drops control characters, except a newline in a multi-line field, and single bytes of
        // 0x80 or above, which are not valid UTF-8 on their own.
        if ((!control || (newline && lineType_ == LineType::MultiLine)) && !(length == 1 && lead >= 0x80))
            clean.append(utf8.substr(at, length));
        at += length;
    }
    if (clean.empty())
        return;
    if (characterLimit_ > 0) {
        // The inner min keeps the unsigned subtraction from wrapping. With limit 5, a text of 3
        // leaves room for 2 characters, and a text of 7 leaves 0.
        const std::size_t room = static_cast<std::size_t>(characterLimit_) -
                                 std::min<std::size_t>(characterLimit_, CodePoints(text_));
        std::size_t at = 0;
        for (std::size_t count = 0; at < clean.size() && count < room; ++count)
            at = NextBoundary(clean, at);
        clean.resize(at);
        if (clean.empty())
            return;
    }
    std::string text = text_;
    text.insert(caret_, clean);
    ChangeText(std::move(text), caret_ + clean.size());
}

void InputField::Update() {
    if (!focused_)
        return;
    // A field that loses interactability while focused, for example through a canvas group, stops
    // editing before it reads any input.
    if (!IsInteractable()) {
        DeactivateInputField();
        return;
    }
    InputSystem& input = Input::System();
    if (!input.TextThisFrame().empty())
        Insert(input.TextThisFrame());
    // Each step works on the text and caret left by the one before, so Backspace in the same frame
    // as typed text removes the last character typed.
    if (input.KeyPressedOrRepeatedThisFrame(Key::Backspace) && caret_ > 0) {
        const std::size_t from = PreviousBoundary(text_, caret_);
        std::string text = text_;
        text.erase(from, caret_ - from);
        ChangeText(std::move(text), from);
    }
    if (input.KeyPressedOrRepeatedThisFrame(Key::Delete) && caret_ < text_.size()) {
        const std::size_t to = NextBoundary(text_, caret_);
        std::string text = text_;
        text.erase(caret_, to - caret_);
        // The caret stays put, as the removed character was after it.
        ChangeText(std::move(text), caret_);
    }
    if (input.KeyPressedOrRepeatedThisFrame(Key::Left))
        SetCaretPosition(PreviousBoundary(text_, caret_));
    if (input.KeyPressedOrRepeatedThisFrame(Key::Right))
        SetCaretPosition(NextBoundary(text_, caret_));
    if (input.KeyPressedThisFrame(Key::Home))
        SetCaretPosition(0);
    if (input.KeyPressedThisFrame(Key::End))
        SetCaretPosition(text_.size());
    const bool enter = input.KeyPressedThisFrame(Key::Return) || input.KeyPressedThisFrame(Key::KeypadEnter);
    // Goes through Insert, so the character limit applies to the newline too. In a single-line
    // field Enter ends the edit, as Escape and Back do in both kinds; the text typed so far is
    // kept.
    if (enter && lineType_ == LineType::MultiLine)
        Insert("\n");
    else if (enter || input.KeyPressedThisFrame(Key::Escape) || input.KeyPressedThisFrame(Key::Back))
        DeactivateInputField();
}

void InputField::RefreshTexts() {
    if (Text* text = textComponent_.Get())
        text->SetText(DisplayText());
    if (Text* placeholder = placeholder_.Get())
        placeholder->SetEnabled(text_.empty());
}

void InputField::LateUpdate() {
    Selectable::LateUpdate();
    // Repeated every frame, so the display is also restored after something else has changed the
    // text or placeholder component.
    RefreshTexts();
    Text* text = textComponent_.Get();
    if (!focused_ || !text)
        return;
    SceneObject* caretObject = caretObject_.Get();
    // A caret under another text is replaced, because it must be a child of the current one to be
    // drawn over it.
    if (!caretObject || caretObject->GetParent() != text->GetGameObject()) {
        if (caretObject)
            SceneObject::Destroy(caretObject);
        caretObject = SceneObject::Create("Caret", text->GetGameObject());
        auto* caret = caretObject->AddComponent<Caret>();
        caret->field = this;
        caret->SetRaycastTarget(false);
        // Used without a null test: Graphic::Awake adds the RectTransform when the caret component
        // is added.
        auto* rect = caretObject->GetComponent<RectTransform>();
        rect->SetAnchors({0, 0}, {1, 1});
        rect->SetSizeDelta({0, 0});
        caretObject_ = caretObject;
    }
    // The caret object is kept after focus ends, when its Draw shows nothing, and gets the current
    // blink start again on the next focus.
    if (auto* caret = caretObject->GetComponent<Caret>())
        caret->blinkStart = caretStart_;
}

}  // namespace platform
