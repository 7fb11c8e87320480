#pragma once
// The pieces every in-game panel is built from: the shade and the paper card, texts and buttons in
// the game's style, the "Show" / "Outing" animation, the pictures of box types and catalogue
// entries, and the amount of money as the table reads it.

#include <functional>
#include <string>

#include <glm/glm.hpp>

#include "model/bry_board.h"
#include "model/color.h"
#include "platform/render/color.h"
#include "platform/ui/ui.h"

class GameScriptedContent;

namespace panel_kit {

// The one-int answer of a panel: 1 accepts (or is the left way), -1 cancels, otherwise a way or a
// position in a list.
using AnswerCallback = std::function<void(int)>;
constexpr int kOK = 1;
constexpr int kCancel = -1;

// A template object: builds a fresh object tree under a parent and gives its root.
using PanelTemplate = std::function<platform::SceneObject*(platform::SceneObject* parent)>;

platform::Color ToColor(const Color& c);
// The catalogue colour of a name ("BadMoney", "Insurance", a box type's name); the style's accent
// without a catalogue.
platform::Color CatalogueColor(const GameScriptedContent* content, const std::string& name);
platform::Color CatalogueColor(const GameScriptedContent* content, BryBoardBox::BoxTypes type);

// The round picture of a box type (the floor icon the road shows for it).
platform::SpritePtr BoxTypeIcon(BryBoardBox::BoxTypes type);
// The picture of a catalogue sprite name ("Icons/insurance", "Houses/villa", "Forks/..."): the
// floor icon that fits it best.
platform::SpritePtr IconForSpriteName(const std::string& spriteName);

// Places an element by its centre relative to its parent's centre (+Y up).
void PlaceCentred(platform::RectTransform* rect, glm::vec2 position, glm::vec2 size);
// Anchors an element to the top centre of its parent, its top edge `fromTop` below the parent's.
void PlaceFromTop(platform::RectTransform* rect, float fromTop, glm::vec2 size);

platform::Text* MakeText(const std::string& name, platform::SceneObject* parent, const std::string& text,
                         int size, bool bold, const platform::Color& color,
                         platform::TextAnchor alignment = platform::TextAnchor::MiddleCenter);
// A rounded button in a role colour with a white bold label and the style's state tints; it plays
// the click sound when pressed.
platform::Button* MakeButton(const std::string& name, platform::SceneObject* parent, const std::string& label,
                             const platform::Color& color, glm::vec2 size);
platform::Text* ButtonLabel(platform::Button* button);
// The text with its spaces made non-breaking: an amount put in a sentence ("R$ 10.000") is never
// broken across two lines.
std::string Unbroken(std::string text);
// The rectangle of a component's object.
platform::RectTransform* RectOf(const platform::Component* component);
// A rounded paper card (nine-sliced) of a colour.
platform::Image* MakeCard(const std::string& name, platform::SceneObject* parent,
                          const platform::Color& color, glm::vec2 size);

// A round badge ("Back", in the accent colour) straddling the top edge of a card, with an icon
// image ("Icon", white) in it; gives the badge and sets `icon`.
platform::Image* MakeBadge(platform::SceneObject* card, platform::Image*& icon);

// The controller every panel plays: a bool "Show" (true: in, false: out), a bool "HasCancel", the
// in-state "Show" (the child "Panel" slides up from below the screen and the panel fades in over
// 0.4 s) and the out-states "Outing" and "Outing with Cancel" (the reverse), whose end raises the
// event "AnimationFinished".
platform::AnimatorControllerPtr PanelController();

// The root of a modal panel: a shade stretched over the canvas that takes the clicks meant for
// what lies behind, with a canvas group and the panel controller, and a paper card "Panel" of the
// size given in its middle. Gives the root; the card is its child "Panel".
platform::SceneObject* MakeModalPanel(const std::string& name, platform::SceneObject* canvas,
                                      glm::vec2 cardSize);

}  // namespace panel_kit
