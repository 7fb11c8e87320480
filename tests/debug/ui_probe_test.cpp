// The probe that tests driving the game from outside read (--ui-probe): the controls in reach with
// their rectangles, labels and key roles, told once each time they settle on a new set; and the
// money texts of its table of amounts in the run's culture.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "debug/dev_tools/ui_probe.h"
#include "platform/culture/culture.h"
#include "platform/ui/focus.h"
#include "tests/platform/ui/ui_fixture.h"

namespace {

using namespace platform;

class UiProbeTest : public testing_ui::UiFixture {
  protected:
    Button* MakeButton(const char* name, const char* label, glm::vec2 at, glm::vec2 size) {
        Button* button = ui::CreateButton(name, root, label, size);
        button->GetGameObject()->GetComponent<RectTransform>()->SetAnchoredPosition(at);
        return button;
    }
    // The lines the probe printed so far.
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        std::istringstream in(out.str());
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
    std::ostringstream out;
};

TEST_F(UiProbeTest, ListsTheControlsInReachWithTheirRectanglesLabelsAndRoles) {
    // A 1920 x 1080 canvas at scale 1: canvas (0, 0) is the window's centre, y up.
    Button* accept = MakeButton("Accept", "Aceitar", {-300, 100}, {320, 90});
    accept->GetGameObject()->AddComponent<FocusHint>()->startsHere = true;
    Button* back = MakeButton("Back", "Voltar", {300, 100}, {200, 80});
    back->GetGameObject()->AddComponent<FocusHint>()->backs = true;
    MakeButton("Disabled", "Nada", {0, -100}, {200, 80})->SetInteractable(false);
    MakeButton("Outside", "Fora", {1500, 0}, {200, 80});
    InputField* name = ui::CreateInputField("Name", root, "Nome", {600, 80});
    name->GetGameObject()->GetComponent<RectTransform>()->SetAnchoredPosition({0, -300});
    engine.Frame();

    const std::vector<debug::ProbedControl> controls = debug::ControlsInReach();
    ASSERT_EQ(controls.size(), 3u) << "the disabled button and the one outside the window are out of reach";
    EXPECT_EQ(
        debug::DescribeControls(controls, Input::ScreenSize()),
        "caminhos-ui {\"controls\":["
        "{\"aside\":false,\"backs\":false,\"field\":false,\"label\":\"Aceitar\",\"path\":\"Canvas/Accept\","
        "\"rect\":[500,395,320,90],\"start\":true},"
        "{\"aside\":false,\"backs\":true,\"field\":false,\"label\":\"Voltar\",\"path\":\"Canvas/Back\","
        "\"rect\":[1160,400,200,80],\"start\":false},"
        "{\"aside\":false,\"backs\":false,\"field\":true,\"label\":\"Nome\",\"path\":\"Canvas/Name\","
        "\"rect\":[660,800,600,80],\"start\":false}"
        "],\"screen\":[1920,1080]}");

    // A shade over everything with one button: only that one is in reach (a click at the others'
    // centre would land on the shade).
    Image* shade = ui::CreateImage("Shade", root, Color::FromBytes(0, 0, 0, 128));
    ui::Stretch(shade->GetRectTransform());
    ui::CreateButton("Yes", shade->GetGameObject(), "Sim", {200, 80});
    engine.Frame();
    const std::vector<debug::ProbedControl> covered = debug::ControlsInReach();
    ASSERT_EQ(covered.size(), 1u);
    EXPECT_EQ(covered[0].path, "Canvas/Shade/Yes");
    EXPECT_EQ(covered[0].label, "Sim");
    EXPECT_EQ(covered[0].min, glm::ivec2(860, 500));
    EXPECT_EQ(covered[0].size, glm::ivec2(200, 80));
}

TEST_F(UiProbeTest, TellsEachNewSetOnceItHasSettled) {
    debug::EnableUiProbe(out);
    ASSERT_EQ(Lines().size(), 1u);
    EXPECT_EQ(Lines()[0].rfind("caminhos-money ", 0), 0u) << "the money line comes first, at once";

    Button* moving = MakeButton("Moving", "Ir", {0, 0}, {200, 80});
    auto* rect = moving->GetGameObject()->GetComponent<RectTransform>();
    // While the button slides in, every frame's set differs: nothing is told.
    for (int i = 0; i < 20; ++i) {
        rect->SetAnchoredPosition({static_cast<float>(10 * i), 0.0f});
        engine.Frame();
    }
    EXPECT_EQ(Lines().size(), 1u);
    // Once it stops, its place is told once, however long it stays.
    for (int i = 0; i < 30; ++i)
        engine.Frame();
    ASSERT_EQ(Lines().size(), 2u);
    EXPECT_NE(Lines()[1].find("\"rect\":[1050,500,200,80]"), std::string::npos) << Lines()[1];
    // Gone: an empty set is a new one.
    moving->GetGameObject()->SetActive(false);
    for (int i = 0; i < 30; ++i)
        engine.Frame();
    ASSERT_EQ(Lines().size(), 3u);
    EXPECT_EQ(Lines()[2], "caminhos-ui {\"controls\":[],\"screen\":[1920,1080]}");
}

TEST(UiProbeMoney, FormatsItsTableOfAmountsInTheRunsCulture) {
    // The same texts as the desktop's table of money cases: the browser's line must match them.
    const struct {
        const char* culture;
        const char* line;
    } cases[] = {
        {"pt-BR",
         "caminhos-money "
         "{\"amounts\":[0.0,150000.0,-130000.0,1234567.375,0.5,-0.4000000059604645,4294967296.0],"
         "\"culture\":\"pt-BR\",\"texts\":[\"R$ 0\",\"R$ 150.000\",\"-R$ 130.000\",\"R$ 1.234.567\",\"R$ 1\","
         "\"R$ 0\",\"R$ 4.294.967.296\"]}"},
        {"en-US",
         "caminhos-money "
         "{\"amounts\":[0.0,150000.0,-130000.0,1234567.375,0.5,-0.4000000059604645,4294967296.0],"
         "\"culture\":\"en-US\",\"texts\":[\"$0\",\"$150,000\",\"-$130,000\",\"$1,234,567\",\"$1\",\"$0\","
         "\"$4,294,967,296\"]}"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(culture::SetCulture(c.culture));
        EXPECT_EQ(debug::MoneyLine(), c.line) << c.culture;
    }
    culture::SetCulture("pt-BR");
}

}  // namespace
