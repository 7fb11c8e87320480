#pragma once
// The player set-up, scene "2_CharacterSelection": four slots, each free or holding a person or
// a computer player (of either level) with a name, a face and the slot's colour. A free slot is
// taken through the chooser; a used slot is freed with its remove button, which is there only
// while another slot is used too; the accept button works from two players on, each with a name of
// its own (the screen says so when two share one), and hands the table on to the who-starts draw.
// Back from the draw, the screen shows the table it handed on (names, faces, seats, colours).
//
//   BuildCharacterSelection();   // the scene's builder

#include <array>
#include <functional>
#include <string>

#include "menus/table_setup.h"
#include "platform/engine/component.h"
#include "platform/render/texture.h"

namespace platform {
class Button;
class Image;
class InputField;
class SceneObject;
class Text;
}  // namespace platform

class GameScriptedContent;

// One slot of the set-up.
class CharacterSelectionPanel : public platform::Component {
  public:
    platform::Button* Add = nullptr;  // "Add" on a free slot; under the name field on a used one
    platform::Text* AddButtonText = nullptr;
    platform::Image* Avatar = nullptr;
    platform::Image* Back = nullptr;  // the slot's colour
    platform::Button* Face = nullptr;
    platform::Button* Remove = nullptr;
    platform::InputField* NameInputField = nullptr;
    platform::Button* NameButton = nullptr;  // draws a new name for a person
    platform::Text* LevelText = nullptr;     // a computer player's level
    bool InUse = false;
    bool IsHuman = true;
    AiDecisions::AiLevel Level = AiDecisions::AiLevel::Random;
    std::string Name;
    std::string FaceName;  // the catalogue's face name shown

    // In use: the name field, the slot's colour on the button, the next face and a random name.
    // Free: the white button saying "Add" and `s` as the picture. A computer slot shows `s`.
    void SetPreparedToPlay(bool b, const platform::SpritePtr& s);
    // The next face of the catalogue (shared by every slot).
    void SwitchFace();
    // A name from the catalogue's pools, a man's or a woman's with equal chance, and not one
    // another slot already has (`nameTaken`).
    void SwitchName();
    // Stores the name and shows it in the field and on the button.
    void SetName(const std::string& n);

    GameScriptedContent* content = nullptr;
    std::function<bool(const std::string&)> nameTaken;
};

class CanvasCharacterSelection : public platform::Component {
  public:
    static CanvasCharacterSelection* Instance;

    std::array<CharacterSelectionPanel*, 4> CharPanels{};  // the index is the colour index
    platform::SceneObject* AiOrHumanPanel = nullptr;
    platform::Button* ChooseHumanButton = nullptr;
    platform::Button* ChooseAiRandomButton = nullptr;
    platform::Button* ChooseAiStrongButton = nullptr;
    platform::Button* ChooseCancelButton = nullptr;
    CharacterSelectionPanel* currentPanel = nullptr;
    platform::SpritePtr UserSprite;
    platform::SpritePtr AiSprite;
    platform::SpritePtr PlusSprite;
    platform::Button* AcceptButton = nullptr;
    platform::Button* BackButton = nullptr;
    platform::Text* SameNameText = nullptr;  // shown while two players share a name

    void AddOnClick(CharacterSelectionPanel* csp);
    void FaceOnClick(CharacterSelectionPanel* csp);
    void NameButtonClick(CharacterSelectionPanel* csp);
    void SelectedHumanOnClick();
    void SelectedAiOnClick(AiDecisions::AiLevel level);
    void HideChooser();
    void RemoveOnClick(CharacterSelectionPanel* csp);
    // Hands the table on and opens the who-starts draw.
    void NextOnClick();
    void BackOnClick();
    void HandleRemoveButtons();

    // The used slots as the table they make (IDs in slot order, the slot as colour index).
    TableSetup Table() const;
    // Two used slots whose names are the same, spaces around them and letter case aside.
    bool NamesShared() const;
    // The slots show this table (the one handed to the draw).
    void ShowTable(const TableSetup& table);

    // The draw was left with Back: the next set-up shows the table it was handed.
    static inline bool ReturningFromDraw = false;

  protected:
    void Start() override;
    void OnDestroy() override;
};

CanvasCharacterSelection* BuildCharacterSelection();
