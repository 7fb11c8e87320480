/*
 * Both components write through SetLocalizedLabel, which looks the key up, expands its escapes and
 * sets the label's text; one keeps its key for later refreshes, the other uses it once.
 */
#include "front_end/localization/language_setters.h"

#include "front_end/localization/language.h"
#include "platform/engine/scene_object.h"
#include "platform/ui/graphic.h"

bool SetLocalizedLabel(platform::SceneObject* object, const std::string& key) {
    // The UI has one kind of text component; it stands for both the plain and the rich labels.
    auto* label = object ? object->GetComponent<platform::Text>() : nullptr;
    if (!label)
        return false;
    // An unknown key still returns true: the label then shows "MissingKey: " and the key.
    label->SetText(Language::ExpandEscapes(Language::GetLang(key)));
    return true;
}

void DynamicLanguageSetter::SetKey(std::string value) {
    key = std::move(value);
    Refresh();
}

void DynamicLanguageSetter::Start() {
    if (key.empty())
        key = DefaultKey;
    Refresh();
}

void DynamicLanguageSetter::Refresh() {
    SetLocalizedLabel(GetGameObject(), key);
}

void StaticLanguageSetter::Start() {
    auto* label = GetGameObject()->GetComponent<platform::Text>();
    if (!label)
        return;
    // Works only once, because the label's text is the key until this call replaces it.
    SetLocalizedLabel(GetGameObject(), label->GetText());
    Invoke([this] { platform::SceneObject::Destroy(this); }, 1.0f);
}
