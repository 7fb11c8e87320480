#pragma once
// A one-line (or multi-line) text field. A press on it selects it and starts editing; while
// editing it takes typed text, Backspace, Delete, Left, Right, Home and End, draws a blinking
// caret and asks the backend for text input. Return (on a one-line field), Escape, a press
// elsewhere, switching the field off or SetSelected(null) end the edit and call the end-of-edit
// handlers with the text (destroying the field just stops the edit).
// A password field shows one '*' per character.
//
//   auto* field = platform::ui::CreateInputField("Email", panel);     // see ui.h
//   field->SetContentType(platform::InputField::ContentType::Password);
//   field->OnEndEdit().Subscribe([](const std::string& text) { ... });
//
// The field draws through two Text children: the text component (what was typed) and the
// placeholder (shown while the field is empty).

#include <string>

#include "platform/engine/event.h"
#include "platform/ui/button.h"

namespace platform {

class InputField : public Selectable, public PointerClickHandler, public SelectHandler {
  public:
    enum class ContentType { Standard, Password };
    enum class LineType { SingleLine, MultiLine };

    static constexpr float kCaretBlinkRate = 0.85f;  // blinks per second

    const std::string& GetText() const { return text_; }
    // Sets the text (cut to the character limit) without calling the handlers.
    void SetText(std::string text);
    ContentType GetContentType() const { return contentType_; }
    void SetContentType(ContentType type) { contentType_ = type; }
    LineType GetLineType() const { return lineType_; }
    void SetLineType(LineType type) { lineType_ = type; }
    // Characters (code points), 0 for no limit.
    int CharacterLimit() const { return characterLimit_; }
    void SetCharacterLimit(int limit);

    Text* TextComponent() const { return textComponent_.Get(); }
    void SetTextComponent(Text* text) { textComponent_ = text; }
    Text* Placeholder() const { return placeholder_.Get(); }
    void SetPlaceholder(Text* text) { placeholder_ = text; }

    bool IsFocused() const { return focused_; }
    // Caret position in bytes of the text (always at a character boundary).
    std::size_t CaretPosition() const { return caret_; }
    void SetCaretPosition(std::size_t position);
    // The text as shown (asterisks for a password).
    std::string DisplayText() const;

    // Starts and ends editing from code.
    void ActivateInputField();
    void DeactivateInputField();

    Event<const std::string&>& OnValueChanged() { return onValueChanged_; }
    Event<const std::string&>& OnEndEdit() { return onEndEdit_; }

    void OnPointerClick(PointerEventData& event) override;
    void OnPointerDown(PointerEventData& event) override;
    void OnSelect() override;
    void OnDeselect() override;

  protected:
    void Update() override;
    void LateUpdate() override;
    void OnDisable() override;

  private:
    void Insert(std::string_view utf8);
    void ChangeText(std::string text, std::size_t caret);
    void EndEdit();
    void RefreshTexts();

    std::string text_;
    ContentType contentType_ = ContentType::Standard;
    LineType lineType_ = LineType::SingleLine;
    int characterLimit_ = 0;
    Weak<Text> textComponent_;
    Weak<Text> placeholder_;
    bool focused_ = false;
    std::size_t caret_ = 0;
    double caretStart_ = 0.0;
    Weak<SceneObject> caretObject_;
    Event<const std::string&> onValueChanged_;
    Event<const std::string&> onEndEdit_;
};

}  // namespace platform
