#include "debug/autoplay/random_person.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "match/canvas_ingame_manager.h"
#include "match/game_scene.h"
#include "match/main_director.h"
#include "match/roulette.h"
#include "model/bry_player.h"
#include "panels/feedback_and_warnings.h"
#include "panels/panel_box_result.h"
#include "panels/panel_choose_something.h"
#include "panels/panel_end_game.h"
#include "panels/panel_kit.h"
#include "panels/panel_player_data.h"
#include "panels/panel_select_a_card.h"
#include "panels/panel_select_direction.h"
#include "panels/panel_sure_exit.h"
#include "platform/engine/scene_object.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/ui/ui.h"

namespace debug {
namespace {

using platform::Button;
using platform::SceneObject;

constexpr std::size_t kRecentPresses = 12;
constexpr const char* kWheel = "the wheel";

bool Inside(const SceneObject* object, const SceneObject* ancestor) {
    for (const SceneObject* o = object; o; o = o->GetParent()) {
        if (o == ancestor)
            return true;
    }
    return false;
}

std::string LabelOf(Button* button) {
    const platform::Text* label = panel_kit::ButtonLabel(button);
    const std::string name = button->GetGameObject()->GetName();
    if (!label || label->GetText().empty()) {
        const SceneObject* parent = button->GetGameObject()->GetParent();
        return parent ? parent->GetName() + "/" + name : name;
    }
    return "\"" + label->GetText() + "\" (" + name + ")";
}

// What the random person looks at in the game scene, found once for each scene.
struct SceneView {
    const CanvasIngameManager* router = nullptr;
    GameSceneStarter* starter = nullptr;
    // The buttons that leave the match (the confirmed exit, the end of the game's way to the
    // menu): the random person stays at the table.
    std::vector<const Button*> leaving;
    // The panels whose controls play a turn: shown for a computer seat, a person would play for it.
    std::vector<const SceneObject*> turnPanels;
};

// Found again for each match (a new scene's router may stand where the old one stood).
bool viewStale = true;

const SceneView& View() {
    static SceneView view;
    const CanvasIngameManager* router = CanvasIngameManager::Get();
    if (router == view.router && !viewStale)
        return view;
    viewStale = !router;
    view = SceneView();
    view.router = router;
    if (!router)
        return view;
    view.starter = SceneObject::FindObjectOfType<GameSceneStarter>();
    for (PanelSureExit* exit : SceneObject::FindObjectsOfType<PanelSureExit>(true))
        view.leaving.push_back(exit->Yes);
    for (PanelEndGame* end : SceneObject::FindObjectsOfType<PanelEndGame>(true))
        view.leaving.push_back(end->MenuButton);
    view.leaving.push_back(router->OptionsButton);
    const IngamePanelBase* const all[] = {
        router->PanelMain,      router->PanelSelectACard,     router->PanelBoxResult,
        router->PanelVengeance, router->PanelChooseSomething, router->PanelSelectDirection,
        router->PanelRoadEnd,   router->PanelFeedBack,        router->PanelRoulette};
    for (const IngamePanelBase* panel : all) {
        if (panel)
            view.turnPanels.push_back(panel->GetGameObject());
    }
    return view;
}

Roulette* SceneRoulette() {
    const SceneView& view = View();
    return view.starter ? view.starter->roulette : nullptr;
}

// The wheel takes a drag: armed, still, on screen, and its turn a person's.
bool WheelTakesADrag() {
    const Roulette* wheel = SceneRoulette();
    const Main* main = Main::Existing();
    return wheel && wheel->CanSpin() && wheel->canvas && wheel->canvas->IsActiveInHierarchy() && wheel->cam &&
           wheel->roulette && main && main->CurrentIsHuman();
}

// What a person could press, the options button left out (it is always there).
std::vector<Button*> Pressable() {
    std::vector<Button*> buttons = platform::ui::PressableButtons();
    const SceneView& view = View();
    buttons.erase(std::remove_if(buttons.begin(), buttons.end(),
                                 [&view](const Button* b) {
                                     return std::find(view.leaving.begin(), view.leaving.end(), b) !=
                                            view.leaving.end();
                                 }),
                  buttons.end());
    return buttons;
}

}  // namespace

std::vector<std::string> RandomPerson::PressableNow() const {
    std::vector<std::string> labels;
    for (Button* button : Pressable())
        labels.push_back(LabelOf(button));
    if (WheelTakesADrag())
        labels.emplace_back(kWheel);
    return labels;
}

std::string RandomPerson::RecentPresses() const {
    std::string text;
    for (const std::string& press : recent_)
        text += (text.empty() ? "" : ", ") + press;
    return text.empty() ? std::string("nothing") : text;
}

void RandomPerson::Fault(const std::string& kind, const std::string& text) {
    if (std::find(faultKinds_.begin(), faultKinds_.end(), kind) != faultKinds_.end())
        return;
    faultKinds_.push_back(kind);
    faults_.push_back(text + "; the last presses: " + RecentPresses());
}

void RandomPerson::NewScene() {
    // A press left half-way ends, so the next scene starts with the pointer up.
    while (!steps_.empty()) {
        steps_.front()();
        steps_.erase(steps_.begin());
    }
    viewStale = true;
    idle_ = 0.0f;
    still_ = 0.0f;
}

void RandomPerson::NewMatch() {
    NewScene();
    faults_.clear();
    faultKinds_.clear();
    recent_.clear();
    idle_ = 0.0f;
    still_ = 0.0f;
    sinceLook_ = 0.0f;
    lastStep_.clear();
    lastTurns_ = -1;
    wait_ = 1.0f;
}

void RandomPerson::BeforeFrame(float frameSeconds) {
    if (!steps_.empty()) {
        const std::function<void()> step = std::move(steps_.front());
        steps_.erase(steps_.begin());
        step();
        return;
    }
    wait_ -= frameSeconds;
    if (wait_ > 0.0f)
        return;
    // Mostly quick presses, now and then a long look at the screen first.
    wait_ = draws_.Range(0, 4) == 0 ? draws_.Range(1.0f, 5.0f) : draws_.Range(0.0f, 1.0f);
    StartPress();
}

void RandomPerson::StartPress() {
    std::vector<Button*> buttons = Pressable();
    const bool wheel = WheelTakesADrag();
    const int choices = static_cast<int>(buttons.size()) + (wheel ? 1 : 0);
    if (choices == 0)
        return;
    const int pick = draws_.Range(0, choices);
    ++presses_;
    std::string label;
    if (pick < static_cast<int>(buttons.size())) {
        // A press and a release over the middle of the button, a frame apart, as a mouse clicks.
        Button* button = buttons[static_cast<std::size_t>(pick)];
        label = LabelOf(button);
        const glm::vec2 at = platform::ui::MiddleOf(button->GetGameObject());
        platform::Input::PointerMove(at);
        platform::Input::PointerDown(at);
        steps_.push_back([at] { platform::Input::PointerUp(at); });
    } else {
        // A drag round the wheel: a press on its rim, a few moves along it, a release.
        label = kWheel;
        const Roulette* spinner = SceneRoulette();
        const glm::vec2 centre =
            glm::vec2(spinner->cam->WorldToScreenPoint(spinner->roulette->GetTransform().Position()));
        const float radius = draws_.Range(120.0f, 260.0f);
        const float direction = draws_.Range(0, 2) == 0 ? 1.0f : -1.0f;
        const float stepDegrees = draws_.Range(2.0f, 30.0f) * direction;
        const int moves = draws_.Range(2, 9);
        float degrees = draws_.Range(0.0f, 360.0f);
        auto at = [centre, radius](float d) {
            const float a = glm::radians(d);
            return centre + radius * glm::vec2(std::sin(a), -std::cos(a));
        };
        platform::Input::PointerMove(at(degrees));
        platform::Input::PointerDown(at(degrees));
        for (int i = 0; i < moves; ++i) {
            degrees += stepDegrees;
            steps_.push_back([at, degrees] { platform::Input::PointerMove(at(degrees)); });
        }
        steps_.push_back([at, degrees] { platform::Input::PointerUp(at(degrees)); });
    }
    recent_.push_back(label);
    if (recent_.size() > kRecentPresses)
        recent_.erase(recent_.begin());
}

void RandomPerson::AfterFrame(float frameSeconds) {
    // The screen is looked at twice a second: often enough for a stall of 30 s and for a control
    // left on screen for a computer seat, and a small share of the frame's work.
    sinceLook_ += frameSeconds;
    if (sinceLook_ < kLookSeconds)
        return;
    frameSeconds = sinceLook_;
    sinceLook_ = 0.0f;
    const Main* main = Main::Existing();
    const CanvasIngameManager* router = CanvasIngameManager::Get();
    if (!main || !main->GetGame() || !router || main->currentStep == "GameEnded")
        return;
    const BryPlayer* current = main->CurrentPlayer();
    const std::vector<Button*> buttons = Pressable();

    // A control that plays a turn, offered while a computer seat plays.
    if (current && !current->IsHumanPlayer()) {
        const SceneView& view = View();
        for (Button* button : buttons) {
            const bool ofATurnPanel = std::any_of(
                view.turnPanels.begin(), view.turnPanels.end(),
                [button](const SceneObject* panel) { return Inside(button->GetGameObject(), panel); });
            if (ofATurnPanel || (view.starter && button == view.starter->spinButton)) {
                Fault("computer", "a person's control " + LabelOf(button) +
                                      " is offered while the computer seat " + current->Name +
                                      " plays (step " + main->currentStep + ")");
                break;
            }
        }
    }

    CheckRanks(*main->GetGame(), *router);

    // A stall: nothing moves on, and a person has nothing to press.
    const bool acting = main->currentStep != lastStep_ || main->turnsEnded != lastTurns_;
    lastStep_ = main->currentStep;
    lastTurns_ = main->turnsEnded;
    // A turn that stands still however much the person presses: what is there to press is dead.
    still_ = acting ? 0.0f : still_ + frameSeconds;
    if (still_ >= kStandingStillSeconds)
        Fault("stall", "the turn stands still: for " +
                           std::to_string(static_cast<int>(kStandingStillSeconds)) +
                           " s of presses the match did not move on (step " + main->currentStep + ", " +
                           (current ? current->Name : std::string("nobody")) + "'s turn, turn " +
                           std::to_string(main->turnsEnded + 1) + ")");
    const bool somethingToPress = !buttons.empty() || WheelTakesADrag();
    if (acting || somethingToPress || !steps_.empty()) {
        idle_ = 0.0f;
        return;
    }
    idle_ += frameSeconds;
    if (idle_ >= kStallSeconds)
        Fault("stall", "the match stalls: for " + std::to_string(static_cast<int>(kStallSeconds)) +
                           " s nothing moved on and only the options button could be pressed (step " +
                           main->currentStep + ", " + (current ? current->Name : std::string("nobody")) +
                           "'s turn, turn " + std::to_string(main->turnsEnded + 1) + ")");
}

void RandomPerson::CheckRanks(const BryGame& game, const CanvasIngameManager& router) {
    const int players = static_cast<int>(game.GetPlayers().size());
    // The place's number: the ordinal's digits ("2º", "2nd"), or those after a "#".
    const auto rank = [](const platform::Text* text) {
        const std::string& shown = text->GetText();
        const std::size_t from = !shown.empty() && shown[0] == '#' ? 1 : 0;
        return from < shown.size() && std::isdigit(static_cast<unsigned char>(shown[from]))
                   ? std::atoi(shown.c_str() + from)
                   : 0;
    };
    // The button shows a place at the table.
    if (const auto* button = router.PanelButtonPlayerData; button && button->IsShown() && button->Position) {
        const int place = rank(button->Position);
        if (place < 1 || place > players)
            Fault("rank", "the player data button shows the rank \"" + button->Position->GetText() +
                              "\" at a table of " + std::to_string(players));
    }
    // The map shows every place once.
    if (const auto* map = router.PanelMap; map && map->IsShown()) {
        std::vector<int> places;
        for (int i = 0; i < players && i < static_cast<int>(map->Position.size()); ++i)
            places.push_back(rank(map->Position[static_cast<std::size_t>(i)]));
        std::vector<int> sorted = places;
        std::sort(sorted.begin(), sorted.end());
        for (int i = 0; i < static_cast<int>(sorted.size()); ++i) {
            if (sorted[static_cast<std::size_t>(i)] != i + 1) {
                std::string shown;
                for (int place : places)
                    shown += (shown.empty() ? "#" : ", #") + std::to_string(place);
                Fault("rank", "the map shows the ranks " + shown + ", not each place from 1 once");
                break;
            }
        }
    }
}

bool RandomPerson::Stalled() const {
    return std::find(faultKinds_.begin(), faultKinds_.end(), "stall") != faultKinds_.end();
}

}  // namespace debug
