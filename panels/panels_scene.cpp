/*
 * Fills a scene with the in-game panels and walks through them one step at a time. BuildScene
 * reads the catalogue and the board, seats four sample players, builds the panels on one canvas
 * and lists the steps, each a name and a closure that opens something. PanelsDemo picks the step
 * from the frame count until a key is pressed, and ShowStep closes what is open before it runs the
 * next closure. The steps share the same players and games, so money, cards or insurance changed
 * by one step stay changed for later ones.
 */
#include "panels/panels_scene.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "board_world/board_authoring.h"
#include "board_world/level_creator.h"
#include "board_world/world_builder.h"
#include "front_end/common/style.h"
#include "front_end/localization/language.h"
#include "model/bry_game.h"
#include "model/game_scripted_content.h"
#include "model/turn_actions.h"
#include "panels/feedback_and_warnings.h"
#include "panels/panel_box_result.h"
#include "panels/panel_choose_something.h"
#include "panels/panel_end_game.h"
#include "panels/panel_game_options.h"
#include "panels/panel_main_ingame.h"
#include "panels/panel_player_data.h"
#include "panels/panel_road_end.h"
#include "panels/panel_select_a_card.h"
#include "panels/panel_select_direction.h"
#include "platform/engine/log.h"
#include "platform/engine/resources.h"
#include "platform/engine/scene.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/time.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"

namespace panels_scene {
namespace {

using BoxTypes = BryBoardBox::BoxTypes;
using platform::SceneObject;

// One stop of the tour. show runs anew on each visit, so it has to cope with the changes its own
// earlier visits made to the sample data.
struct Step {
    const char* name;
    std::function<void()> show;
};

// Holds the sample data and moves from one panel to the next.
class PanelsDemo : public platform::Component {
  public:
    // Keeps the catalogue alive for the steps and the panel builders, which are handed only a
    // plain pointer to it.
    std::shared_ptr<GameScriptedContent> content;
    std::shared_ptr<BryBoard> board;
    // The sample game. It backs the steps that need no turns played, and replaces underWay and
    // finished when those are null.
    BryGame game;
    // A game some turns under way and a finished one, played by the model (none without a player).
    std::unique_ptr<BryGame> underWay;
    std::unique_ptr<BryGame> finished;
    // The panels that ShowStep hides. The options panel is left out because it closes through its
    // own call; any other panel missing from this list would stay on screen during the next step.
    std::vector<IngamePanelBase*> panels;
    // Opened with the clock stopped: a step that leaves it closes it through ShowOptions(false).
    PanelGameOptions* options = nullptr;
    std::vector<Step> steps;
    // -1 means no step yet, so the first ShowStep(0) isn't taken for a repeat, and the right arrow
    // pressed at that point opens step 0.
    int current = -1;

    // Looks for the first box of the type in board order. If the board has none, it makes a bare
    // box carrying only the type, so a panel is never handed a null box.
    std::shared_ptr<BryBoardBox> FirstBox(BoxTypes type) const {
        for (const auto& box : board->Boxes)
            if (box->BoxType == type)
                return box;
        auto box = std::make_shared<BryBoardBox>();
        box->BoxType = type;
        return box;
    }
    BryPlayer* PlayerAt(int i) const { return game.GetPlayers()[static_cast<std::size_t>(i)].get(); }

    void ShowStep(int index) {
        // Update asks for the timed step on every frame; without this return the same panel would
        // be hidden and opened again each time.
        if (index == current || steps.empty())
            return;
        // The remainder wraps the right arrow round: from the last of 35 steps, index 34, the next
        // index 35 becomes 0.
        current = index % static_cast<int>(steps.size());
        if (options && options->IsOpen())
            options->ShowOptions(false);
        for (IngamePanelBase* panel : panels)
            if (panel->GetGameObject()->IsActiveSelf())
                panel->Hide();
        platform::Log::Info(std::string("Panels: ") + steps[static_cast<std::size_t>(current)].name);
        steps[static_cast<std::size_t>(current)].show();
    }

  protected:
    void Update() override {
        const long frame = platform::Time::FrameCount();
        // The keys in step order: 1 to 9 open steps 0 to 8, and 0 stands last, for step 9.
        const platform::Key digits[10] = {static_cast<platform::Key>('1'), static_cast<platform::Key>('2'),
                                          static_cast<platform::Key>('3'), static_cast<platform::Key>('4'),
                                          static_cast<platform::Key>('5'), static_cast<platform::Key>('6'),
                                          static_cast<platform::Key>('7'), static_cast<platform::Key>('8'),
                                          static_cast<platform::Key>('9'), static_cast<platform::Key>('0')};
        for (int i = 0; i < 10; ++i)
            if (platform::Input::GetKeyDown(digits[i])) {
                // From the first key press on, the frame count no longer picks the step; otherwise
                // the next frame would jump back to the timed one.
                manual_ = true;
                ShowStep(i);
            }
        if (platform::Input::GetKeyDown(platform::Key::Right)) {
            manual_ = true;
            ShowStep(current + 1);
        }
        // With 180 frames per step, frame 400 gives 400 / 180 = 2, the third step. After 35 x 180
        // = 6300 frames the tour starts over.
        if (!manual_)
            ShowStep(static_cast<int>(frame / kFramesPerStep) % static_cast<int>(steps.size()));
    }

  private:
    bool manual_ = false;
};

// The seat is both the player's ID and the index into kSeatColors, so it must lie within that
// table. Only seat 0 gets a profession and only seat 1 a house; the other seats have neither.
std::shared_ptr<BryPlayer> SamplePlayer(const GameScriptedContent& content, const std::string& name, int seat,
                                        float money) {
    auto player = std::make_shared<BryPlayer>();
    player->Name = name;
    player->ID = seat;
    player->Money = money;
    const platform::Color c = style::kSeatColors[static_cast<std::size_t>(seat)];
    player->ColorapplicationIdentifier = {c.r, c.g, c.b, c.a};
    if (seat == 0)
        player->Profession = content.GetProfession(1);
    if (seat == 1)
        player->House = content.GetHouse(0);
    return player;
}

// The roads of the board as the game scene lays them out, without their meshes, and a car (a
// plain object) on the box of each player of the game, a little aside per seat.
void PlaceCarsOnRoads(PanelMap* map, BryGame& game, const std::shared_ptr<BryBoard>& board) {
    // The creator gets its templates, parent and board first, because BuildRoads lays the roads
    // out through it.
    auto* creator = SceneObject::Create("Level Creator")->AddComponent<LevelCreator>();
    creator->UsePlainTemplates();
    creator->PathCompoundsParent = creator->GetGameObject();
    creator->Board = board;
    map->Roads = board_authoring::BuildRoads(*creator, "Board Roads");
    // Without roads the map gets no world and no car is placed.
    if (!map->Roads)
        return;
    auto* world = SceneObject::Create("World Builder")->AddComponent<WorldBuilder>();
    map->World = world;
    for (std::size_t seat = 0; seat < game.GetPlayers().size(); ++seat) {
        const BryPlayer& player = *game.GetPlayers()[seat];
        // The car stays at the origin when the player has no current box or no node carries that
        // box's ID.
        glm::vec3 at{0.0f};
        // The search doesn't stop at a match, so if two nodes carry the same box ID, the last one
        // gives the position.
        for (const Path* path : map->Roads->paths)
            for (const BezierNode* node : path->PathSource->nodes)
                if (const auto* box = dynamic_cast<const BoardBezierNode*>(node);
                    box && box->IsBoxNode() && player.CurrentBox &&
                    box->BoardBox->ID == player.CurrentBox->ID)
                    at = node->Position();
        SceneObject* car = SceneObject::Create("Car " + player.Name, world->GetGameObject());
        // Three units along x per seat keep cars on the same box apart: seat 0 stands on the node,
        // seat 2 is 6 units aside.
        car->GetTransform().SetPosition(at + glm::vec3{3.0f * static_cast<float>(seat), 0.0f, 0.0f});
        // Cars are added in seat order, so index i in world->Players belongs to player i of the
        // game.
        world->Players.push_back(car->AddComponent<PlayerController>());
    }
}

}  // namespace

int StepCount() {
    // Must equal the number of entries in the steps list of BuildScene; a step added or removed
    // there needs this number changed by hand.
    return 35;
}

bool BuildScene(const GamePlayer& play) {
    const std::string cataloguePath = platform::Resources::PathOf("catalogue.json");
    const std::string boardPath = platform::Resources::PathOf("board/board.json");
    // An empty path gives null just as a failed load does, so the single check below covers both
    // cases.
    auto content = cataloguePath.empty() ? nullptr : GameScriptedContent::LoadFromFile(cataloguePath);
    auto board = boardPath.empty() ? nullptr : BryBoard::LoadFromFile(boardPath);
    if (!content || !board) {
        platform::Log::Error("Panels: the catalogue or the board cannot be read; nothing to show");
        return false;
    }
    // Runs before the sample players take professions from the catalogue and before any game is
    // played with it.
    content->FixProfessionTaxes();

    SceneObject* eye = SceneObject::Create("Main Camera");
    eye->SetTag("MainCamera");
    eye->AddComponent<platform::Camera>()->backgroundColor = style::kSky;

    platform::Canvas* canvas = platform::ui::CreateCanvas("Canvas Ingame");
    canvas->SetReferenceResolution({1920.0f, 1080.0f});
    canvas->SetScaleMode(platform::Canvas::ScaleMode::FitReference);
    SceneObject* root = canvas->GetGameObject();

    auto* demo = SceneObject::Create("Panels Demo")->AddComponent<PanelsDemo>();
    demo->content = content;
    demo->board = board;
    const char* names[4] = {"Inês", "João", "Conceição", "Zé"};
    // Seat 2 has just 4000; it is the player used by the steps about credit and loans.
    const float money[4] = {180000.0f, 95000.0f, 4000.0f, 1250000.0f};
    for (int i = 0; i < 4; ++i)
        demo->game.AddPlayer(SamplePlayer(*content, names[i], i, money[i]));

    const GameScriptedContent* c = content.get();
    PanelBoxResult* boxResult = BuildPanelBoxResult(root, c);
    // A second panel of the same class, built with the last argument true. Only the wedding step
    // shows it.
    PanelBoxResult* preAction = BuildPanelBoxResult(root, c, true);
    PanelChooseSomething* choose = BuildPanelChooseSomething(root, c);
    PanelSelectDirection* direction = BuildPanelSelectDirection(root, c);
    PanelFeedBack* feedback = BuildPanelFeedBack(root, c);
    PanelSelectACard* cards = BuildPanelSelectACard(root, c);
    PanelButtonPlayerData* playerButton = BuildPanelButtonPlayerData(root, c);
    PanelUserData* sheet = BuildPanelUserData(root, c);
    PanelMap* map = BuildPanelMap(root, c);
    PanelEndGame* end = BuildPanelEndGame(root, c);
    // Set before any step can show this panel, since the game that ends here is only a
    // demonstration.
    end->DeletesSavedGame = false;
    if (play) {
        // Two separate games on the same catalogue and board. Both are played right here, so
        // building the scene takes as long as they do.
        demo->underWay = play(*content, board, 14);
        demo->finished = play(*content, board, 0);
    }
    // A null game falls back to the sample game, so both pointers can be used below without a
    // check. They point into demo, which owns all three games.
    BryGame* underWay = demo->underWay ? demo->underWay.get() : &demo->game;
    BryGame* finished = demo->finished ? demo->finished.get() : &demo->game;
    // The cars have to come from the same game that the map step shows, or they would stand on
    // other boxes than its players.
    PlaceCarsOnRoads(map, *underWay, board);
    PanelRoadEnd* roadEnd = BuildPanelRoadEnd(root, c);
    PanelMainIngame* strip = BuildPanelMainIngame(root);
    PanelGameOptions* options = BuildPanelGameOptions(root, c);
    demo->options = options;
    demo->panels = {boxResult,    preAction, choose, direction, feedback, cards,
                    playerButton, sheet,     map,    end,       roadEnd,  strip};
    BuildNumberAnimator();
    BryPlayer* signsFor = demo->PlayerAt(0);
    // The function returns seat 0 whoever's turn it is, and the signs step changes that same
    // player's money.
    BuildWarningsManager(root, c, [signsFor] { return signsFor; });
    // Makes an answer callback that only logs, for example "Panels: payday answered 1". It keeps
    // the pointer and not the text, so the argument should be a string literal.
    auto log = [](const char* what) {
        return [what](int answer) {
            platform::Log::Info(std::string("Panels: ") + what + " answered " + std::to_string(answer));
        };
    };
    cards->SetOnSelectedCardCallback(log("card"));
    BryPlayer* ines = demo->PlayerAt(0);
    BryPlayer* conceicao = demo->PlayerAt(2);
    // The closures capture by value, because the local pointers of this function are gone by the
    // time a step runs.
    demo->steps = {
        {"payday", [=] { boxResult->Show(demo->FirstBox(BoxTypes::Payment), log("payday"), ines); }},
        {"bad luck", [=] { boxResult->Show(demo->FirstBox(BoxTypes::RandomBad), log("bad luck"), ines); }},
        {"a success",
         [=] { boxResult->Show(demo->FirstBox(BoxTypes::RandomSuccess), log("success"), ines); }},
        {"an accident without the money: credit",
         [=] { boxResult->Show(demo->FirstBox(BoxTypes::Accident), log("accident"), conceicao); }},
        {"house rebuy",
         [=] { boxResult->Show(demo->FirstBox(BoxTypes::HomeRebuy), log("rebuy"), demo->PlayerAt(1)); }},
        {"insurance offer",
         [=] {
             // This overload takes no box, so the icon, title, text, sum and colour are passed one
             // by one.
             boxResult->Show(ines, log("insurance"),
                             panel_kit::IconForSpriteName(c->GetSpriteForBoardBox("Insurance")),
                             Language::GetLang("Insurance"), Language::GetLang("InsuranceBuyDesc"),
                             ines->InsuranceValue, panel_kit::CatalogueColor(c, "Insurance"));
         }},
        {"wedding", [=] { preAction->Show(demo->FirstBox(BoxTypes::Wedding), log("wedding"), ines); }},
        {"houses", [=] { choose->Show(demo->FirstBox(BoxTypes::Home), log("house"), demo->PlayerAt(1)); }},
        {"professions", [=] { choose->Show(demo->FirstBox(BoxTypes::Profession), log("profession"), ines); }},
        {"players", [=] { choose->Show(demo->game, ines, log("player")); }},
        {"university or work",
         [=] { direction->Show(demo->FirstBox(BoxTypes::EmployeeOrAcademic), log("way"), ines); }},
        {"university help",
         [=] {
             direction->Show(demo->FirstBox(BoxTypes::EmployeeOrAcademic), log("way"), ines);
             // The fork has to be shown first; this call then acts as a press on its right road,
             // which opens the help.
             direction->ChooseDirectionOnClick("right");
         }},
        {"the new house",
         [=] { feedback->Show(demo->FirstBox(BoxTypes::Home), log("feedback"), demo->PlayerAt(1)); }},
        {"the new profession",
         [=] { feedback->Show(demo->FirstBox(BoxTypes::Profession), log("feedback"), ines); }},
        {"cards",
         [=] {
             if (ines->Cards.empty() && content->Cards.size() > 12) {
                 ines->Cards = {c->Cards[10]->GetDuplicate(ines, true),
                                c->Cards[12]->GetDuplicate(ines, true),
                                c->Cards[14]->GetDuplicate(ines, true)};
                 ines->ActiveCards = {c->Cards[16]->GetDuplicate(ines, true)};
             }
             cards->Show(ines, log("cards"));
             // With no card objects on the panel there is nothing to pre-select.
             if (!cards->LastGOs.empty())
                 cards->PreSelectCard(cards->LastGOs[0]);
         }},
        {"signs",
         [=] {
             // From the starting 180000 the two changes come to 180000 + 25000 - 230000 = -25000,
             // so the second takes more than the player has. Each visit applies them again.
             ines->MoneyChange(25000.0f, true);
             ines->MoneyChange(-230000.0f, true);
             ines->AddSuccess(1);
             // Only the event is raised; this step itself puts no card in the player's hand. The
             // check is needed because back() on an empty list is undefined.
             if (!c->Cards.empty())
                 BryPlayer::CardAcquiredEvent.Raise(ines, c->Cards.back().get());
         }},
        {"the player data button", [=] { playerButton->Show(underWay->GetPlayers()[0].get()); }},
        {"the data sheet",
         [=] { sheet->Show(underWay->GetPlayers()[0].get(), log("sheet"), underWay, true); }},
        {"the data sheet of the next player",
         [=] {
             sheet->Show(underWay->GetPlayers()[0].get(), log("sheet"), underWay, true);
             sheet->NextOnClick();
         }},
        {"the map", [=] { map->Show(underWay); }},
        {"the end of the game: counting", [=] { end->Show(finished); }},
        {"the end of the game: the winner",
         [=] {
             end->Show(finished);
             // Calls the counting stages by hand instead of waiting for them. The first
             // CancelInvoke drops calls still queued and the second drops any that EndCounting
             // queued, so no timed stage runs on after the winner's animation starts here.
             end->CountHouseMoney();
             end->CountSuccessMoney();
             end->CountSharesMoney();
             end->CountDebtMoney();
             end->CancelInvoke();
             end->EndCounting();
             end->CancelInvoke();
             end->ActivateWinnerAnimation();
         }},
        {"the end of the road",
         [=] { roadEnd->Show(demo->FirstBox(BoxTypes::GameOver), log("road end"), ines); }},
        {"the button strip",
         [=] {
             // Both strip steps share one panel, so each sets its own wait before Show. At 60
             // frames a second a timed step lasts 180 / 60 = 3 seconds: a wait of 8 seconds
             // doesn't run out in it, one of 1 second does.
             strip->timeIdleBeforeHint = 8.0f;
             strip->Show(ines);
         }},
        {"the button strip, idle",
         [=] {
             strip->timeIdleBeforeHint = 1.0f;
             strip->Show(ines);
         }},
        {"the options", [=] { options->ShowOptions(true); }},
        {"the rule book",
         [=] {
             options->ShowOptions(true);
             options->ShowRuleBookOnClick();
         }},
        {"a chapter of the rule book",
         [=] {
             options->ShowOptions(true);
             // The rule book is opened before its chapter, in the order a player would press the
             // buttons.
             options->ShowRuleBookOnClick();
             options->RuleBook->OpenChapter(2);
         }},
        {"leaving the match?",
         [=] {
             options->ShowOptions(true);
             options->ExitGameOnClick();
         }},
        {"an insured accident",
         [=] {
             // The flag is never cleared, so after the tour wraps round the insurance offer is
             // shown to a player who is already insured.
             ines->HasInsurance = true;
             boxResult->Show(demo->FirstBox(BoxTypes::Accident), log("insured accident"), ines);
         }},
        {"taxes without the money: the loan",
         [=] {
             // Seat 2 starts without a profession. It is given one only while it has none, so
             // later visits keep it.
             if (!conceicao->Profession)
                 conceicao->Profession = c->GetProfession(2);
             boxResult->Show(demo->FirstBox(BoxTypes::Taxes), log("taxes"), conceicao);
         }},
        {"houses with their loans",
         [=] { choose->Show(demo->FirstBox(BoxTypes::Home), log("house"), conceicao); }},
        {"a cancelled card",
         [=] {
             // 15 is the highest index used below; with a shorter catalogue the step shows
             // nothing.
             if (c->Cards.size() <= 15)
                 return;
             BryPlayer* joao = demo->PlayerAt(1);
             demo->game.SetCurrentPlayer(ines);
             // Each visit adds one more active card to this player.
             joao->ActiveCards.push_back(c->Cards[15]->GetDuplicate(joao, true));
             std::shared_ptr<BryCard> steal = c->Cards[10]->GetDuplicate(ines, true);
             // The target is set before the card is processed, and the event is raised in between,
             // so listeners hear of the card before its effect.
             steal->SetTarget(joao);
             BryPlayer::CardUsedEvent.Raise(ines, steal.get());
             steal->Process(&demo->game, ines, BryCard::ProcessMoments::InstantUse);
         }},
        {"a wedding's gifts",
         [=] {
             demo->game.SetCurrentPlayer(ines);
             // The roulette action goes in before the family one, both for the current player set
             // above. Each action is handed over to the game, which takes ownership.
             demo->game.PlayerMadeAction(std::make_unique<TurnActionDiceRoulette>(&demo->game, 8));
             demo->game.PlayerMadeAction(std::make_unique<TurnActionFamilyGrow>(&demo->game));
         }},
        {"a plain box", [=] { boxResult->Show(demo->FirstBox(BoxTypes::Normal), log("plain box"), ines); }},
    };
    return true;
}

void RegisterScene(GamePlayer play) {
    // play is copied into the loader, which can run after this function has returned. BuildScene's
    // result is dropped here, so a failed read shows only in the log.
    platform::SceneManager::Register(kSceneName, kSceneIndex, [play] { BuildScene(play); });
}

}  // namespace panels_scene
