#pragma once
// Components that put localized texts on UI labels (the label's Text on the same object). Both
// turn the escapes backslash-n and backslash-t of a text into a line break and a tab.
//
//   // A label whose key is chosen by code:
//   auto* setter = label->AddComponent<DynamicLanguageSetter>();
//   setter->SetKey("Choose your House");
//
//   // A label authored with its key as its text ("Play"): shown as "Jogar" once it starts.
//   label->AddComponent<StaticLanguageSetter>();

#include <string>

#include "platform/engine/component.h"

// Fills its label with the text of `Key`: `DefaultKey` when it starts, unless a key was set
// before; again on every later write of the key.
class DynamicLanguageSetter : public platform::Component {
  public:
    std::string DefaultKey;

    const std::string& Key() const { return key; }
    // Stores the key and refreshes the label at once.
    void SetKey(std::string value);

    std::string key;

  protected:
    void Start() override;

  private:
    void Refresh();
};

// Takes its label's authored text as the key, puts the text for it on the label when it starts
// and removes itself a second later (the label keeps the text). A setter on an object without a
// label does nothing and stays.
class StaticLanguageSetter : public platform::Component {
  protected:
    void Start() override;
};

// Puts the localized text of `key` on the object's label; false when it has none.
bool SetLocalizedLabel(platform::SceneObject* object, const std::string& key);
