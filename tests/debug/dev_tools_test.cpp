// The debug tools on screen: given to the game scene only once they are enabled (--debug), their
// keys (the overlay, the forced spin, saving, the console with its typing and history), and the
// overlay's frame figures from a known run of frame times.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "debug/dev_tools/dev_tools.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/scene.h"
#include "platform/input/input.h"
#include "tests/model/model_fixtures.h"

namespace {

using platform::Input;
using platform::Key;

constexpr int kGameScene = 4;
constexpr int kMenuScene = 0;

// An engine with an empty game scene and an empty menu, and tools wired to a small game.
struct ToolsBench {
    ToolsBench() : table({"Ana", "Bia"}, 10) {
        platform::SceneManager::Register("game", kGameScene, [] {});
        platform::SceneManager::Register("game, resumed", kGameScene + 1, [] {});
        platform::SceneManager::Register("menu", kMenuScene, [] {});
    }
    ~ToolsBench() { debug::DisableDevTools(); }

    debug::DevToolsHooks Hooks() {
        debug::DevToolsHooks hooks;
        hooks.game = [this] { return &table.game; };
        hooks.forceSpin = [this](int n) { forced.push_back(n); };
        hooks.save = [this](std::string&) {
            ++saves;
            return true;
        };
        hooks.currentStep = [] { return std::string("WaitingForSpin"); };
        return hooks;
    }
    void Enable() {
        debug::EnableDevTools([this] { return Hooks(); });
    }
    void Load(int index) {
        platform::SceneManager::LoadScene(index);
        engine.Frame();
    }
    void Press(Key key) {
        Input::KeyDown(key);
        engine.Frame();
        Input::KeyUp(key);
        engine.Frame();
    }
    void Type(const std::string& text) {
        Input::TextTyped(text);
        engine.Frame();
    }
    debug::DevTools* Tools() { return platform::SceneObject::FindObjectOfType<debug::DevTools>(); }

    platform::LogCapture quiet;
    platform::Engine engine;
    Table table;
    std::vector<int> forced;
    int saves = 0;
};

}  // namespace

TEST(DevTools, OnlyTheGameSceneOfARunWithTheToolsEnabledHasThem) {
    ToolsBench bench;
    // Not enabled (no --debug): nothing is made and no key does anything.
    EXPECT_FALSE(debug::DevToolsEnabled());
    bench.Load(kGameScene);
    for (Key key : {Key::F3, platform::KeyFromChar('`'), platform::KeyFromChar('7'),
                    platform::KeyFromChar('0'), Key::F5})
        bench.Press(key);
    EXPECT_EQ(bench.Tools(), nullptr);
    EXPECT_EQ(platform::SceneObject::Find("DevToolsCanvas"), nullptr);
    EXPECT_TRUE(bench.forced.empty());
    EXPECT_EQ(bench.saves, 0);

    bench.Enable();
    EXPECT_TRUE(debug::DevToolsEnabled());
    bench.Load(kMenuScene);
    EXPECT_EQ(bench.Tools(), nullptr);
    bench.Load(kGameScene);
    ASSERT_NE(bench.Tools(), nullptr);
    bench.Press(Key::F5);
    EXPECT_EQ(bench.saves, 1);
    // A scene load takes them away with the scene; the next game scene gets its own.
    bench.Load(kMenuScene);
    EXPECT_EQ(bench.Tools(), nullptr);
    bench.Load(kGameScene + 1);
    EXPECT_NE(bench.Tools(), nullptr);

    debug::DisableDevTools();
    bench.Load(kGameScene);
    EXPECT_EQ(bench.Tools(), nullptr);
}

TEST(DevTools, KeysToggleTheOverlayForceTheNextSpinAndSave) {
    ToolsBench bench;
    bench.Enable();
    bench.Load(kGameScene);
    debug::DevTools* tools = bench.Tools();
    ASSERT_NE(tools, nullptr);
    platform::SceneObject* overlay =
        platform::SceneObject::FindObjectOfType<platform::Canvas>(true)->GetGameObject()->FindChild(
            "Overlay");
    ASSERT_NE(overlay, nullptr);
    EXPECT_FALSE(overlay->IsActiveSelf());
    bench.Press(Key::F3);
    EXPECT_TRUE(tools->OverlayShown());
    EXPECT_TRUE(overlay->IsActiveSelf());
    bench.Press(Key::F3);
    EXPECT_FALSE(overlay->IsActiveSelf());

    // Each digit forces once, the 0 being the 10.
    for (char digit : std::string("1590"))
        bench.Press(platform::KeyFromChar(digit));
    EXPECT_EQ(bench.forced, (std::vector<int>{1, 5, 9, 10}));
    bench.engine.StepFrames(3);  // held or not, a key counts when it goes down
    EXPECT_EQ(bench.forced.size(), 4u);
    // A field of the game being typed in keeps its digits.
    Input::System().SetTextInputWanted(true);
    bench.Press(platform::KeyFromChar('6'));
    Input::System().SetTextInputWanted(false);
    EXPECT_EQ(bench.forced.size(), 4u);
    bench.Press(Key::F5);
    bench.Press(Key::F5);
    EXPECT_EQ(bench.saves, 2);
    EXPECT_EQ(tools->Output().back(), "the game is saved");
}

TEST(DevTools, TheConsoleTypesRunsAndRemembersCommands) {
    ToolsBench bench;
    bench.Enable();
    bench.Load(kGameScene);
    debug::DevTools* tools = bench.Tools();
    ASSERT_NE(tools, nullptr);
    const Key console = platform::KeyFromChar('`');

    Input::TextTyped("`");  // the key's own character comes with it
    bench.Press(console);
    ASSERT_TRUE(tools->ConsoleOpen());
    ASSERT_TRUE(tools->ConsoleField()->IsFocused());
    EXPECT_EQ(tools->ConsoleField()->GetText(), "");
    // While it is open the digits are typed, not spun.
    bench.Type("money Ana 7");
    bench.Press(platform::KeyFromChar('7'));
    EXPECT_TRUE(bench.forced.empty());
    bench.Type("000");
    bench.Press(Key::Return);
    EXPECT_EQ(bench.table.P(0).Money, 157000.0f);
    ASSERT_GE(tools->Output().size(), 2u);
    EXPECT_EQ(tools->Output()[0], "> money Ana 7000");
    EXPECT_EQ(tools->Output()[1], "Ana: money +7000 -> 157000, debt 0");
    // The field is empty and still has the keyboard.
    EXPECT_EQ(tools->ConsoleField()->GetText(), "");
    EXPECT_TRUE(tools->ConsoleField()->IsFocused());

    bench.Type("spin 3");
    bench.Press(Key::Return);
    EXPECT_EQ(bench.forced, std::vector<int>{3});
    bench.Type("nonsense");
    bench.Press(Key::Return);
    EXPECT_EQ(tools->Output().back(), "unknown command 'nonsense' (help lists the commands)");
    EXPECT_EQ(tools->History(), (std::vector<std::string>{"money Ana 7000", "spin 3", "nonsense"}));

    // Up goes back through the history, Down forward to an empty line.
    bench.Press(Key::Up);
    EXPECT_EQ(tools->ConsoleField()->GetText(), "nonsense");
    bench.Press(Key::Up);
    bench.Press(Key::Up);
    bench.Press(Key::Up);
    EXPECT_EQ(tools->ConsoleField()->GetText(), "money Ana 7000");
    bench.Press(Key::Down);
    EXPECT_EQ(tools->ConsoleField()->GetText(), "spin 3");
    bench.Press(Key::Down);
    bench.Press(Key::Down);
    EXPECT_EQ(tools->ConsoleField()->GetText(), "");
    bench.Press(Key::Up);
    bench.Press(Key::Up);
    bench.Press(Key::Return);  // a recalled line runs again
    EXPECT_EQ(bench.forced, (std::vector<int>{3, 3}));
    bench.Press(Key::Up);
    bench.Press(Key::Return);
    EXPECT_EQ(tools->History(), (std::vector<std::string>{"money Ana 7000", "spin 3", "nonsense", "spin 3"}));

    // Escape closes it; the key's character never gets into the line; closed, digits spin again.
    bench.Type("mo");
    bench.Press(Key::Escape);
    EXPECT_FALSE(tools->ConsoleOpen());
    EXPECT_FALSE(tools->ConsoleField()->IsFocused());
    bench.Press(platform::KeyFromChar('4'));
    EXPECT_EQ(bench.forced.back(), 4);
    Input::TextTyped("`");
    bench.Press(console);
    EXPECT_TRUE(tools->ConsoleOpen());
    Input::TextTyped("`");
    bench.Press(console);
    EXPECT_FALSE(tools->ConsoleOpen());
    EXPECT_EQ(tools->ConsoleField()->GetText().find('`'), std::string::npos);
}

TEST(DevTools, TheOverlayShowsTheFrameFiguresTheStepAndThePlayer) {
    // Nineteen frames of 10 ms and two of 50 ms: the median stays at 10, the 95th percentile is 50.
    debug::FrameFigures figures;
    for (int i = 0; i < 18; ++i)
        figures.Add(10.0);
    figures.Add(50.0);
    figures.Add(50.0);
    figures.Add(10.0);
    EXPECT_DOUBLE_EQ(figures.LastMs(), 10.0);
    EXPECT_DOUBLE_EQ(figures.MedianMs(), 10.0);
    EXPECT_DOUBLE_EQ(figures.P95Ms(), 50.0);
    EXPECT_EQ(figures.Describe(), "frame 10.0 ms, median 10.0 ms, 95th percentile 50.0 ms (21 frames)");
    // Only the recent frames count: a ring of the last ones.
    for (std::size_t i = 0; i < debug::FrameFigures::kFrames; ++i)
        figures.Add(i % 2 ? 20.0 : 30.0);
    EXPECT_EQ(figures.Count(), debug::FrameFigures::kFrames);
    EXPECT_DOUBLE_EQ(figures.MedianMs(), 20.0);
    EXPECT_DOUBLE_EQ(figures.P95Ms(), 30.0);
    EXPECT_DOUBLE_EQ(figures.LastMs(), 20.0);

    // The component times its own frames.
    ToolsBench bench;
    bench.Enable();
    bench.Load(kGameScene);
    debug::DevTools* tools = bench.Tools();
    ASSERT_NE(tools, nullptr);
    const double steps[] = {0.016, 0.016, 0.016, 0.040, 0.016};
    double now = 1.0;
    tools->SetClock([&now] { return now; });
    bench.engine.Frame();
    for (double step : steps) {
        now += step;
        bench.engine.Frame();
    }
    EXPECT_EQ(tools->Frames().Count(), 5u);
    EXPECT_NEAR(tools->Frames().LastMs(), 16.0, 1e-6);
    EXPECT_NEAR(tools->Frames().MedianMs(), 16.0, 1e-6);
    EXPECT_NEAR(tools->Frames().P95Ms(), 40.0, 1e-6);
    bench.table.P(1).Money = 90000;
    bench.table.game.SetCurrentPlayer(&bench.table.P(1));
    EXPECT_EQ(tools->OverlayText(),
              "frame 16.0 ms, median 16.0 ms, 95th percentile 40.0 ms (5 frames)\n"
              "step: WaitingForSpin\n"
              "player: Bia (seat 2 of 2, computer), money 90000, debt 0, box 1");
    bench.Press(Key::F3);
    const auto* text =
        platform::SceneObject::Find("Overlay")->FindChild("Text")->GetComponent<platform::Text>();
    EXPECT_EQ(text->GetText().substr(text->GetText().find('\n')),
              tools->OverlayText().substr(tools->OverlayText().find('\n')));
}
