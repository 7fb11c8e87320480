#pragma once
// What the front-end screens share: the run-long state between them (the catalogue the set-up
// draws faces and names from, the table being set up), and the pieces they are built from in the
// game's style (a screen's camera and canvas, texts, buttons, a paper card, a modal dialog).

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "menus/table_setup.h"
#include "platform/render/color.h"
#include "platform/ui/ui.h"

class GameScriptedContent;

namespace menus {

// The content catalogue the set-up uses: the match director's (null when it could not read it).
GameScriptedContent* Content();
// The table the set-up screen handed on and the who-starts screen draws for.
TableSetup& PendingTable();

// A screen's main camera and its canvas at the 1920 x 1080 reference, with the loading screen
// and the front-end band (made once for the run; later copies remove themselves). Gives the
// canvas's object.
platform::SceneObject* MakeScreen(const std::string& canvasName);

// Places an element by its centre relative to its parent's centre (+Y up).
void Place(platform::RectTransform* rect, glm::vec2 centre, glm::vec2 size);

// Lays a screen out for the window's orientation: the canvas fits a 1920 x 1080 reference in a
// window wider than tall and a 1080 x 1920 one in a window held upright (a phone), and each
// element given a pair of centres takes the one of the orientation. Checked every frame, so
// turning the window lays the screen out again.
class OrientationLayout : public platform::Component {
  public:
    void Add(platform::RectTransform* rect, glm::vec2 landscape, glm::vec2 portrait);
    bool Portrait() const { return portrait_; }
    // Lays the screen out for the window's size now.
    void Apply();

  protected:
    void Update() override { Apply(); }

  private:
    struct Entry {
        platform::Weak<platform::RectTransform> rect;
        glm::vec2 landscape{0.0f};
        glm::vec2 portrait{0.0f};
    };
    std::vector<Entry> entries_;
    bool portrait_ = false;
    bool applied_ = false;
};
// The layout of a screen made by MakeScreen (made on first use).
OrientationLayout* LayoutOf(platform::SceneObject* canvas);
platform::RectTransform* RectOf(const platform::Component* component);

platform::Text* MakeText(const std::string& name, platform::SceneObject* parent, const std::string& text,
                         int size, bool bold, const platform::Color& color,
                         platform::TextAnchor alignment = platform::TextAnchor::MiddleCenter);
// A rounded button in a role colour with a white bold label; `onClick` runs on every click.
platform::Button* MakeButton(const std::string& name, platform::SceneObject* parent, const std::string& label,
                             const platform::Color& color, glm::vec2 size, std::function<void()> onClick);
platform::Text* ButtonLabel(platform::Button* button);
// A rounded paper card.
platform::Image* MakeCard(const std::string& name, platform::SceneObject* parent,
                          const platform::Color& color, glm::vec2 size);
// A shade over the whole canvas that takes the clicks meant for what lies behind, with a card
// of `cardSize` in its middle; hidden until shown. Gives the shade; the card is its child "Card".
platform::SceneObject* MakeModal(const std::string& name, platform::SceneObject* canvas, glm::vec2 cardSize);

}  // namespace menus
