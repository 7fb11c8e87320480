#pragma once
// The debug tools of a match, for whoever tests the game (`caminhos --debug`): an overlay with the
// frame figures, the turn's step and the current player (F3); keys that force the next spin (1 to 9,
// 0 for 10) and save now (F5); and a small console (the key `) with a typed line, its history (Up
// and Down) and the answers of the commands of dev_commands.h. Escape or ` again closes it; while
// it is open the digits are typed, not spun.
//
// The game scene gets the tools only when the program was started with --debug:
//
//   if (options.debug)
//       debug::EnableDevTools(debug::MatchHooks);   // every game scene loaded from now on
//
// Without that call nothing of this is made, and none of its keys does anything.

#include <functional>
#include <string>
#include <vector>

#include "debug/dev_tools/dev_commands.h"
#include "debug/dev_tools/frame_figures.h"
#include "platform/engine/component.h"
#include "platform/input/input.h"
#include "platform/ui/ui.h"

namespace debug {

class DevTools : public platform::Component {
  public:
    static constexpr platform::Key kOverlayKey = platform::Key::F3;
    static constexpr platform::Key kSaveKey = platform::Key::F5;
    static constexpr platform::Key kConsoleKey = platform::KeyFromChar('`');
    // The answers kept, and the commands remembered.
    static constexpr std::size_t kOutputLines = 200;
    static constexpr std::size_t kHistory = 50;
    // The answers the console shows at once.
    static constexpr std::size_t kShownLines = 13;

    void SetHooks(DevToolsHooks hooks) { commands_ = DevCommands(std::move(hooks)); }
    DevCommands& Commands() { return commands_; }
    // Seconds on a monotonic clock for the frame figures (the backend's clock by default).
    // The figures start afresh with it.
    void SetClock(std::function<double()> clock);

    bool OverlayShown() const { return overlayShown_; }
    bool ConsoleOpen() const { return consoleOpen_; }
    void SetOverlayShown(bool shown);
    void SetConsoleOpen(bool open);

    // Runs a line as the console does when it is entered: it joins the history, and the line and
    // its answers join the output.
    void Submit(const std::string& line);
    const std::vector<std::string>& Output() const { return output_; }
    const std::vector<std::string>& History() const { return history_; }
    const FrameFigures& Frames() const { return frames_; }
    // The overlay's lines: frame figures, the turn's step, the current player.
    std::string OverlayText() const;

    platform::InputField* ConsoleField() const { return field_; }

  protected:
    void Awake() override;
    void Update() override;
    void LateUpdate() override;

  private:
    void BuildUi();
    void Say(const std::vector<std::string>& lines);
    void RecallHistory(int direction);
    void OnConsoleEndEdit();
    void RefreshTexts();

    DevCommands commands_{DevToolsHooks{}};
    std::function<double()> clock_;
    double lastFrameAt_ = -1.0;
    FrameFigures frames_;

    bool overlayShown_ = false;
    bool consoleOpen_ = false;
    bool focusPending_ = false;  // the field takes the keyboard from the next frame on
    std::vector<std::string> output_;
    std::vector<std::string> history_;
    int historyAt_ = -1;  // the recalled entry; -1 while typing a new line

    platform::SceneObject* overlay_ = nullptr;
    platform::Text* overlayText_ = nullptr;
    platform::SceneObject* console_ = nullptr;
    platform::Text* consoleText_ = nullptr;
    platform::InputField* field_ = nullptr;
};

// Whether the game scenes loaded from now on get the tools.
bool DevToolsEnabled();
// From now on every game scene (Main::IsGameScene) loaded in the current engine gets a "DevTools"
// object, its hooks made by `makeHooks` when the scene has loaded.
void EnableDevTools(std::function<DevToolsHooks()> makeHooks);
// Stops giving the tools to the scenes loaded from now on (those that have them keep them).
void DisableDevTools();

}  // namespace debug
