/*
 * Compares the controls in reach at the end of each frame and prints them as one JSON line once
 * they have stopped changing. The subsystem gathers them with ControlsInReach and turns them into
 * text with DescribeControls; that text is both what is printed and what tells one frame from the
 * next. EnableUiProbe prints the money line first, then installs the subsystem in the current
 * engine, so that engine must already exist.
 */
#include "debug/dev_tools/ui_probe.h"

#include <cmath>
#include <memory>

#include "platform/culture/culture.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/input/input.h"
#include "platform/json/json.h"
#include "platform/ui/button.h"
#include "platform/ui/focus.h"
#include "platform/ui/input_field.h"
#include "platform/ui/layout_check.h"
#include "platform/ui/rect_transform.h"

namespace debug {
namespace {

// Frames a set of controls stays the same before it is told.
constexpr int kSettleFrames = 5;

class UiProbe : public platform::Subsystem {
  public:
    explicit UiProbe(std::ostream& out) : out_(out) {}

    void OnEndFrame() override {
        // The window size is part of the line, so a resize counts as a change even when no control
        // moves.
        std::string line = DescribeControls(ControlsInReach(), platform::Input::ScreenSize());
        if (line != seen_) {
            seen_ = std::move(line);
            sameFrames_ = 0;
            return;
        }
        // The frame that brings a new line counts as 0, so it is printed on the fifth identical
        // frame after it. Testing for equality gives one chance per stay. A set that gives way to
        // another for three frames and then returns is not printed again, as told_ still holds it.
        if (++sameFrames_ == kSettleFrames && seen_ != told_) {
            told_ = seen_;
            out_ << told_ << std::endl;
        }
    }

  private:
    // Held by reference: the stream must outlive the subsystem.
    std::ostream& out_;
    std::string seen_;  // last frame's line
    int sameFrames_ = 0;
    std::string told_;  // the last line printed
};

}  // namespace

std::vector<ProbedControl> ControlsInReach() {
    std::vector<ProbedControl> controls;
    auto& focus = platform::Engine::Current().Subsystem<platform::FocusSystem>();
    for (platform::Selectable* control : focus.Candidates()) {
        const platform::SceneObject* object = control->GetGameObject();
        ProbedControl probed;
        probed.path = platform::layout_check::PathOf(object);
        probed.label = platform::layout_check::LabelOf(object);
        glm::vec2 min{0.0f}, max{0.0f};
        platform::ui_geometry::ScreenBounds(object, min, max);
        probed.min = glm::ivec2(glm::round(min));
        // Both corners are rounded before subtracting, so the right and bottom edges stay exact:
        // 10.4 to 20.6 gives 10 and 11 wide, ending at 21, where rounding the width 10.2 would end
        // at 20.
        probed.size = glm::ivec2(glm::round(max)) - probed.min;
        if (const auto* hint = object->GetComponent<platform::FocusHint>()) {
            probed.start = hint->startsHere;
            probed.backs = hint->backs;
            probed.aside = hint->aside;
        }
        probed.field = object->GetComponent<platform::InputField>() != nullptr;
        controls.push_back(std::move(probed));
    }
    return controls;
}

std::string DescribeControls(const std::vector<ProbedControl>& controls, glm::ivec2 screen) {
    platform::Json list = platform::Json::array();
    for (const ProbedControl& control : controls) {
        list.push_back({{"path", control.path},
                        {"label", control.label},
                        {"rect", {control.min.x, control.min.y, control.size.x, control.size.y}},
                        {"start", control.start},
                        {"backs", control.backs},
                        {"aside", control.aside},
                        {"field", control.field}});
    }
    const platform::Json line = {{"screen", {screen.x, screen.y}}, {"controls", std::move(list)}};
    return "caminhos-ui " + platform::WriteJson(line);
}

const std::vector<float>& ProbeAmounts() {
    // As a float 1234567.4 is really 1234567.375, and that is the value formatted.
    static const std::vector<float> amounts = {0.0f, 150000.0f, -130000.0f,   1234567.4f,
                                               0.5f, -0.4f,     4294967296.0f};
    return amounts;
}

std::string MoneyLine() {
    platform::Json texts = platform::Json::array();
    for (const float amount : ProbeAmounts())
        texts.push_back(platform::culture::FormatCurrency(amount));
    const platform::Json line = {{"culture", platform::culture::CurrentCulture()},
                                 {"amounts", ProbeAmounts()},
                                 {"texts", std::move(texts)}};
    return "caminhos-money " + platform::WriteJson(line);
}

void EnableUiProbe(std::ostream& out) {
    out << MoneyLine() << std::endl;
    auto& engine = platform::Engine::Current();
    // A second call prints the money line again but keeps the first probe and its stream.
    if (!engine.GetSubsystem<UiProbe>())
        engine.Install<UiProbe>(std::make_unique<UiProbe>(out));
}

}  // namespace debug
