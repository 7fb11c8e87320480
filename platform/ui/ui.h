#pragma once
// The UI toolkit in one include, with helpers that build the usual elements.
//
//   using namespace platform;
//   Canvas* canvas = ui::CreateCanvas("Canvas");
//   Image* panel = ui::CreateImage("Panel", canvas->GetGameObject(), Color::FromHex(0x203040));
//   ui::Stretch(panel->GetRectTransform(), 40.0f);                     // 40-unit margin
//   Text* title = ui::CreateText("Title", panel->GetGameObject(), "Caminhos", 64);
//   Button* play = ui::CreateButton("Play", panel->GetGameObject(), "Jogar");
//   play->OnClick().Subscribe([] { ... });
//
// Everything is made in the current engine; elements start centred in their parent with the size
// given (100 x 100 unless said otherwise).

#include <string>
#include <vector>

#include "platform/ui/animator.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/events.h"
#include "platform/ui/graphic.h"
#include "platform/ui/input_field.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/ui_system.h"

namespace platform::ui {

// A root canvas (a new root object unless a parent is given).
Canvas* CreateCanvas(std::string name = "Canvas", SceneObject* parent = nullptr);
// An empty element: an object with a RectTransform.
RectTransform* CreateElement(std::string name, SceneObject* parent, glm::vec2 size = {100.0f, 100.0f});
Image* CreateImage(std::string name, SceneObject* parent, const Color& color = Color::White(),
                   SpritePtr sprite = nullptr);
Text* CreateText(std::string name, SceneObject* parent, std::string text = {}, int fontSize = 24);
// An image with a centred label child named "Text" that stretches over it.
Button* CreateButton(std::string name, SceneObject* parent, std::string label = {},
                     glm::vec2 size = {320, 90});
// A background image with two stretched Text children, "Placeholder" and "Text".
InputField* CreateInputField(std::string name, SceneObject* parent, std::string placeholder = {},
                             glm::vec2 size = {600, 80});

struct ScrollView {
    ScrollRect* scroll = nullptr;
    RectTransform* viewport = nullptr;  // clips; fills the view left of the scrollbar
    RectTransform* content = nullptr;   // hangs from the viewport's top; give it its height
    Scrollbar* verticalBar = nullptr;
};
// A vertical scroll view with a scrollbar on the right.
ScrollView CreateScrollView(std::string name, SceneObject* parent, glm::vec2 size = {800, 600});

// Anchors the element to its parent's corners with an even margin.
void Stretch(RectTransform* rect, float margin = 0.0f);

// The buttons a pointer could press now, in draw order: interactable, the middle of their
// rectangle inside the window, and the topmost raycast target there the button itself or
// something inside it (a button under another panel is not pressable).
std::vector<Button*> PressableButtons();
// The window pixel a press of the element aims at: the middle of its rectangle.
glm::vec2 MiddleOf(const SceneObject* object);

}  // namespace platform::ui
