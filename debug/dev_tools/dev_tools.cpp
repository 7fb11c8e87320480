/*
 * Attaches the debug component to game scenes as they load and runs its overlay, console and hot
 * keys. The subscription held in EnabledState adds the component and gives it hooks made for that
 * scene. Update turns key presses into toggles, history recall or command lines; hot keys and
 * typed lines alike go through Submit, which executes them and hands the answers to Say. Toggles
 * and new output end in RefreshTexts, which rewrites the panels being shown. Focus for the input
 * field is requested with focusPending_ and given in LateUpdate.
 */
#include "debug/dev_tools/dev_tools.h"

#include <algorithm>
#include <memory>

#include "match/main_director.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/scene.h"
#include "platform/engine/scene_object.h"

namespace debug {
namespace {

using platform::Color;
using platform::Input;
using platform::Key;

constexpr int kSortingOrder = 1000;  // over every panel of the match

// The subscription lives beside the hook maker, so dropping this one object turns off both
// together.
struct Enabled {
    std::function<DevToolsHooks()> makeHooks;
    platform::ScopedSubscription<platform::Scene> loaded;
};
// Built on first use, so it does not depend on the order in which static objects of other files
// are initialised. Null means the tools are off.
std::unique_ptr<Enabled>& EnabledState() {
    static std::unique_ptr<Enabled> state;
    return state;
}

// Drops the oldest entries from the front: 203 lines with a limit of 200 lose the first 3. At or
// under the limit nothing changes.
void Keep(std::vector<std::string>& lines, std::size_t most) {
    if (lines.size() > most)
        lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(lines.size() - most));
}

}  // namespace

bool DevToolsEnabled() {
    return EnabledState() != nullptr;
}

// The state is filled completely before it is stored. Calling this again replaces the earlier
// state together with its subscription, so one scene does not get two sets of tools.
void EnableDevTools(std::function<DevToolsHooks()> makeHooks) {
    auto state = std::make_unique<Enabled>();
    state->makeHooks = std::move(makeHooks);
    state->loaded = platform::ScopedSubscription<platform::Scene>(
        platform::SceneManager::SceneLoaded(), [](platform::Scene scene) {
            // The handler captures nothing and looks the state up when a scene loads, so it uses
            // the hook maker in force at that moment.
            const auto& enabled = EnabledState();
            if (!enabled || !Main::IsGameScene(scene))
                return;
            auto* tools = platform::SceneObject::Create("DevTools")->AddComponent<DevTools>();
            // The maker runs once per scene, so hooks are not shared between scenes; an empty
            // maker gives default hooks.
            tools->SetHooks(enabled->makeHooks ? enabled->makeHooks() : DevToolsHooks{});
            platform::Log::Info(
                "Debug tools on: F3 the overlay, ` the console, 1 to 9 and 0 force the next "
                "spin, F5 saves");
        });
    EnabledState() = std::move(state);
}

void DisableDevTools() {
    EnabledState().reset();
}

void DevTools::Awake() {
    BuildUi();
}

void DevTools::BuildUi() {
    namespace ui = platform::ui;
    platform::Canvas* canvas = ui::CreateCanvas("DevToolsCanvas", GetGameObject());
    canvas->SetSortingOrder(kSortingOrder);

    platform::Image* overlay =
        ui::CreateImage("Overlay", canvas->GetGameObject(), Color(0.05f, 0.07f, 0.1f, 0.8f));
    overlay->SetRaycastTarget(false);  // the game under it still takes the pointer
    platform::RectTransform* rect = overlay->GetRectTransform();
    rect->SetAnchors({0, 1}, {0, 1});
    rect->SetPivot({0, 1});
    rect->SetSizeDelta({1100, 150});
    rect->SetAnchoredPosition({16, -16});
    overlayText_ = ui::CreateText("Text", overlay->GetGameObject(), {}, 28);
    overlayText_->SetRaycastTarget(false);
    overlayText_->SetColor(Color::White());
    ui::Stretch(overlayText_->GetRectTransform(), 14.0f);
    overlay_ = overlay->GetGameObject();
    overlay_->SetActive(false);

    platform::Image* console =
        ui::CreateImage("Console", canvas->GetGameObject(), Color(0.05f, 0.07f, 0.1f, 0.88f));
    rect = console->GetRectTransform();
    rect->SetAnchors({0, 0}, {1, 0});
    rect->SetPivot({0.5f, 0});
    // The anchors span the bottom edge, so the offsets leave 16 at the sides and give a height of
    // 520 - 16 = 504. Inside it the field ends at 84 and the output starts at 96, which keeps them
    // 12 apart.
    rect->SetOffsets({16, 16}, {-16, 520});
    consoleText_ = ui::CreateText("Output", console->GetGameObject(), {}, 26);
    consoleText_->SetRaycastTarget(false);
    consoleText_->SetAlignment(platform::TextAnchor::LowerLeft);
    consoleText_->SetColor(Color::FromHex(0xD8E4F0));
    rect = consoleText_->GetRectTransform();
    rect->SetAnchors({0, 0}, {1, 1});
    rect->SetOffsets({18, 96}, {-18, -12});
    field_ = ui::CreateInputField("Line", console->GetGameObject(), "a command (help lists them)");
    field_->GetGameObject()->GetComponent<platform::Image>()->SetColor(Color(1, 1, 1, 0.12f));
    field_->TextComponent()->SetColor(Color::White());
    rect = field_->GetGameObject()->GetComponent<platform::RectTransform>();
    rect->SetAnchors({0, 0}, {1, 0});
    rect->SetPivot({0.5f, 0});
    rect->SetOffsets({12, 12}, {-12, 84});
    // Typing "sp`in" leaves "spin" with the caret at 4, the end of the text. Should SetText raise
    // this event again, the cleaned text has no such key and the handler returns at once.
    field_->OnValueChanged().Subscribe([this](const std::string& text) {
        // The key that opens and closes the console is never part of a command.
        if (text.find('`') == std::string::npos)
            return;
        std::string clean = text;
        clean.erase(std::remove(clean.begin(), clean.end(), '`'), clean.end());
        field_->SetText(clean);
        field_->SetCaretPosition(clean.size());
    });
    field_->OnEndEdit().Subscribe([this](const std::string&) { OnConsoleEndEdit(); });
    console_ = console->GetGameObject();
    console_->SetActive(false);
}

// Times of two clocks cannot be subtracted from each other, so the last frame time goes back to -1
// and the next Update only records a starting point.
void DevTools::SetClock(std::function<double()> clock) {
    clock_ = std::move(clock);
    lastFrameAt_ = -1.0;
    frames_ = FrameFigures();
}

void DevTools::SetOverlayShown(bool shown) {
    overlayShown_ = shown;
    if (overlay_)
        overlay_->SetActive(shown);
    RefreshTexts();
}

// Asking for the state it already has changes nothing, so a repeated call neither resets the
// recall position nor takes the focus again.
void DevTools::SetConsoleOpen(bool open) {
    if (open == consoleOpen_)
        return;
    // The flag changes before the field is deactivated: an end-edit event raised by that finds the
    // console closed and leaves the typed line alone. Closing also withdraws a focus request not
    // yet served.
    consoleOpen_ = open;
    focusPending_ = open;
    historyAt_ = -1;
    if (!open && field_)
        field_->DeactivateInputField();
    if (console_)
        console_->SetActive(open);
    RefreshTexts();
}

// Each answer also goes to the log, so it outlives the trimming of the output. The texts are
// refreshed once, after all lines are in.
void DevTools::Say(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
        output_.push_back(line);
        platform::Log::Info("debug: " + line);
    }
    Keep(output_, kOutputLines);
    RefreshTexts();
}

// Blank lines are ignored. A line equal to the newest history entry is not stored twice in a row,
// though it still runs.
void DevTools::Submit(const std::string& line) {
    if (line.find_first_not_of(" \t") == std::string::npos)
        return;
    if (history_.empty() || history_.back() != line)
        history_.push_back(line);
    Keep(history_, kHistory);
    historyAt_ = -1;
    // The echo goes in before the command runs, so it stands above its answers; the trim in Say
    // then covers both.
    output_.push_back("> " + line);
    Say(commands_.Execute(line));
}

// Negative steps to older entries, positive to newer ones. With three entries, Up goes from -1 to
// 2, 1, 0 and stays at 0; Down from 2 returns to -1, which is an empty new line.
void DevTools::RecallHistory(int direction) {
    if (history_.empty() || !field_)
        return;
    const int last = static_cast<int>(history_.size()) - 1;
    if (direction < 0)
        historyAt_ = historyAt_ < 0 ? last : std::max(0, historyAt_ - 1);
    else if (historyAt_ >= 0)
        historyAt_ = historyAt_ >= last ? -1 : historyAt_ + 1;
    const std::string text = historyAt_ < 0 ? std::string() : history_[static_cast<std::size_t>(historyAt_)];
    field_->SetText(text);
    field_->SetCaretPosition(text.size());
}

void DevTools::OnConsoleEndEdit() {
    if (!consoleOpen_)
        return;  // closing: the line stays for the next time
    // The keys pressed in this frame tell why editing ended: Escape closes, Enter submits, and
    // anything else only asks for the focus back.
    platform::InputSystem& input = Input::System();
    if (input.KeyPressedThisFrame(Key::Escape)) {
        SetConsoleOpen(false);
        return;
    }
    if (input.KeyPressedThisFrame(Key::Return) || input.KeyPressedThisFrame(Key::KeypadEnter)) {
        // The text is copied before the field is cleared, and the field is already empty when the
        // command runs.
        const std::string line = field_->GetText();
        field_->SetText({});
        Submit(line);
    }
    // Entered or pressed away from it: the console keeps the keyboard while it is open.
    focusPending_ = true;
}

void DevTools::Update() {
    // The first frame has no predecessor to measure from. After that the seconds between two calls
    // become milliseconds: 0.016 is added as 16.
    const double now = clock_ ? clock_() : platform::Engine::Current().GetBackend().Now();
    if (lastFrameAt_ >= 0.0)
        frames_.Add((now - lastFrameAt_) * 1000.0);
    lastFrameAt_ = now;

    platform::InputSystem& input = Input::System();
    if (input.KeyPressedThisFrame(kOverlayKey))
        SetOverlayShown(!overlayShown_);
    if (input.KeyPressedThisFrame(kSaveKey))
        Submit("save");
    // The branches exclude each other, so in the frame that toggles the console no history is
    // recalled and no digit forces a spin.
    if (input.KeyPressedThisFrame(kConsoleKey)) {
        SetConsoleOpen(!consoleOpen_);
    } else if (consoleOpen_) {
        if (input.KeyPressedOrRepeatedThisFrame(Key::Up))
            RecallHistory(-1);
        if (input.KeyPressedOrRepeatedThisFrame(Key::Down))
            RecallHistory(+1);
    } else if (!input.TextInputWanted()) {
        // (While a field of the game takes typing, its digits are its own.)
        for (int digit = 0; digit <= 9; ++digit) {
            // Digit 7 submits "spin 7" and digit 0 submits "spin 10". These lines join the history
            // like typed ones.
            if (input.KeyPressedThisFrame(platform::KeyFromChar(static_cast<char>('0' + digit))))
                Submit("spin " + std::to_string(digit == 0 ? 10 : digit));
        }
    }
}

void DevTools::LateUpdate() {
    // The request is cleared before it is served, so the field is activated once per request and
    // not on every frame.
    if (focusPending_ && consoleOpen_ && field_) {
        focusPending_ = false;
        field_->ActivateInputField();
    }
    if (overlayShown_)
        RefreshTexts();
}

// Hooks may be unset, so each is tested before it is called. Seats are shown from 1: index 0 of
// four players reads "seat 1 of 4".
std::string DevTools::OverlayText() const {
    std::string text = frames_.Describe();
    const DevToolsHooks& hooks = commands_.Hooks();
    const std::string step = hooks.currentStep ? hooks.currentStep() : std::string();
    text += "\nstep: " + (step.empty() ? std::string("(none)") : step);
    const BryGame* game = hooks.game ? hooks.game() : nullptr;
    const BryPlayer* player = game ? game->CurrentPlayer : nullptr;
    if (!player) {
        text += game ? "\nplayer: (the first turn has not begun)" : "\nplayer: (no game)";
        return text;
    }
    text += "\nplayer: " + player->Name + " (seat " + std::to_string(game->GetPlayerIndex(player) + 1) +
            " of " + std::to_string(game->Players.size()) + ", " +
            (player->IsHumanPlayer() ? "person" : "computer") + "), money " + FormatAmount(player->Money) +
            ", debt " + FormatAmount(player->Debt) + ", box " +
            (player->CurrentBox ? std::to_string(player->CurrentBox->ID) : std::string("none"));
    return text;
}

void DevTools::RefreshTexts() {
    if (overlayText_ && overlayShown_)
        overlayText_->SetText(OverlayText());
    if (consoleText_ && consoleOpen_) {
        std::string shown;
        // Only the newest lines fit: with 20 lines and 13 shown, the loop starts at index 7. Line
        // breaks go before every line but the first, so none trails.
        const std::size_t from = output_.size() > kShownLines ? output_.size() - kShownLines : 0;
        for (std::size_t i = from; i < output_.size(); ++i)
            shown += (i > from ? "\n" : "") + output_[i];
        consoleText_->SetText(shown);
    }
}

}  // namespace debug
