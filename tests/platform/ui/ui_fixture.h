#pragma once
// A headless engine with a 1920 x 1080 window, one canvas and helpers that move the pointer.

#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/render/canvas_draw.h"
#include "platform/ui/ui.h"

namespace platform::testing_ui {

class UiFixture : public ::testing::Test {
  protected:
    Engine engine;
    // What the UI drew this frame.
    CanvasDrawList& DrawList() { return engine.Subsystem<CanvasDrawList>(); }
    Canvas* canvas = nullptr;
    SceneObject* root = nullptr;

    void SetUp() override {
        Input::SetScreenSize({1920, 1080});
        canvas = ui::CreateCanvas("Canvas");
        root = canvas->GetGameObject();
        engine.Frame();
    }

    // A press and release at a window pixel, each in its own frame.
    void Tap(glm::vec2 pixel) {
        Input::PointerMove(pixel);
        Input::PointerDown(pixel);
        engine.Frame();
        Input::PointerUp(pixel);
        engine.Frame();
    }

    // A press at `from`, moves in `steps` frames to `to`, and a release there.
    void Drag(glm::vec2 from, glm::vec2 to, int steps = 5) {
        Input::PointerDown(from);
        engine.Frame();
        for (int i = 1; i <= steps; ++i) {
            Input::PointerMove(from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
            engine.Frame();
        }
        Input::PointerUp(to);
        engine.Frame();
    }

    // A button whose clicks are counted, centred at a canvas position (the canvas is 1920 x 1080
    // and its centre is the window's centre).
    Button* CountingButton(const char* name, SceneObject* parent, glm::vec2 anchored, glm::vec2 size,
                           int& clicks) {
        Button* button = ui::CreateButton(name, parent, name, size);
        button->GetGameObject()->GetComponent<RectTransform>()->SetAnchoredPosition(anchored);
        button->OnClick().Subscribe([&clicks] { ++clicks; });
        return button;
    }
};

// The window pixel of a canvas point when the canvas is 1920 x 1080 at scale 1.
inline glm::vec2 Pixel(float canvasX, float canvasY) {
    return {canvasX, 1080.0f - canvasY};
}

}  // namespace platform::testing_ui
