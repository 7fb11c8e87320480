/*
 * Runs the game's own scenes without a window through a fixed script of screens and reports the
 * layout faults found on them. CheckLayout prepares the engine once, then makes one Pass for each
 * language and window size and hands it to the check functions in turn. These open scenes, press
 * keys or call panels directly, let frames run and then have Pass::Check read the screen as it
 * stands, so each wait before a check matters. The pass keeps the counts of faults and screens,
 * which CheckLayout adds up for the summary and the exit code.
 */
#include "app/check_layout.h"

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>

#include "account/account_scene.h"
#include "account/services_config.h"
#include "account/tavik_manager.h"
#include "app/scenes.h"
#include "front_end/common/game_settings.h"
#include "front_end/localization/language.h"
#include "front_end/scene_loading/loading_screen.h"
#include "match/game_scene.h"
#include "match/roulette_scene.h"
#include "match/transitions.h"
#include "menus/canvas_character_selection.h"
#include "menus/canvas_main_menu.h"
#include "menus/menu_kit.h"
#include "model/bry_board.h"
#include "model/bry_player.h"
#include "model/game_scripted_content.h"
#include "panels/feedback_and_warnings.h"
#include "panels/panel_box_result.h"
#include "panels/panel_select_a_card.h"
#include "panels/panels_scene.h"
#include "platform/audio/audio_device.h"
#include "platform/backend/null/null_backend.h"
#include "platform/backend/sdl/sdl_services.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/engine/resources.h"
#include "platform/engine/scene.h"
#include "platform/engine/scene_object.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/canvas_draw.h"
#include "platform/ui/layout_check.h"

namespace app {
namespace {

using platform::SceneObject;
using BoxTypes = BryBoardBox::BoxTypes;

// One pass: a window size and a language; it runs the screens and collects what they show.
class Pass {
  public:
    // The engine and the stream are kept as references, so both must outlive the pass.
    Pass(platform::Engine& engine, glm::ivec2 size, std::string language, std::ostream& out)
        : engine_(engine), size_(size), language_(std::move(language)), out_(out) {}

    int faults = 0;

    // Runs whole frames until the time is covered, so a wait shorter than one frame still runs
    // one, and a wait of zero runs none.
    void Seconds(float seconds) {
        for (float t = 0.0f; t < seconds; t += platform::Engine::kDefaultFrameTime)
            engine_.Frame();
    }
    void Open(const std::string& scene, float seconds = 1.0f) {
        platform::SceneManager::LoadScene(scene);
        Seconds(seconds);
    }
    // The frame between down and up lets the scene see the key as held; without it, press and
    // release would fall within the same frame. Each call therefore costs two frames.
    void Key(platform::Key key) {
        platform::Input::KeyDown(key);
        engine_.Frame();
        platform::Input::KeyUp(key);
        engine_.Frame();
    }

    // Reads the screen as it is now; `what` names it in the lines printed.
    void Check(const std::string& what) {
        platform::layout_check::Options options;
        // Without a tagged camera, the options keep their default backdrop.
        if (SceneObject* eye = SceneObject::FindWithTag("MainCamera"))
            if (auto* camera = eye->GetComponent<platform::Camera>())
                options.backdrop = camera->backgroundColor;
        // The language code is that of the language active now, which CheckLayout chooses before
        // it creates the pass.
        const std::string prefix = std::to_string(size_.x) + "x" + std::to_string(size_.y) + " " +
                                   Language::Get().ISOID + " " + what + ": ";
        for (const auto& fault : platform::layout_check::CheckUi(options)) {
            // The same fault seen on several steps of one screen is said once.
            const std::string line = platform::layout_check::Describe(fault);
            // The set is keyed on the description without the prefix and lasts for the whole pass.
            // A fault described in the same words on a later screen is therefore neither printed
            // nor counted again, while the next size or language starts with an empty set.
            if (!said_.insert(line).second)
                continue;
            out_ << prefix << line << "\n";
            ++faults;
        }
        // Counts readings, not scenes: the main menu adds one for the menu and another for its
        // settings, with or without faults.
        ++screens_;
    }
    int Screens() const { return screens_; }

  private:
    platform::Engine& engine_;
    glm::ivec2 size_;
    std::string language_;
    std::ostream& out_;
    std::set<std::string> said_;
    int screens_ = 0;
};

// Seats alternate between person and computer, starting with a person: with three players, seats 0
// and 2 are human and seat 1 is not. The name list has four entries, so players must not exceed 4.
TableSetup TableOf(int players) {
    const char* names[4] = {"Conceição", "Bartolomeu", "Maria Eduarda", "Zé"};
    TableSetup table;
    for (int i = 0; i < players; ++i) {
        SeatSetup seat;
        seat.Name = names[i];
        seat.ColorIndex = i;
        seat.IsHuman = i % 2 == 0;
        table.Seats.push_back(seat);
    }
    return table;
}

void CheckMenus(Pass& pass) {
    pass.Open(SceneNames::MainMenu);
    pass.Check("1_MainMenu");
    if (CanvasMainMenu* menu = CanvasMainMenu::Instance) {
        menu->OpenSettings();
        pass.Seconds(1.0f);
        pass.Check("1_MainMenu, the settings");
    }

    pass.Open(SceneNames::CharacterSelection);
    pass.Check("2_CharacterSelection, one player");
    if (CanvasCharacterSelection* screen = CanvasCharacterSelection::Instance) {
        // The click leaves the human-or-computer choice open, so it can be read before it is
        // answered. The Selected calls take no panel, so each one must directly follow the click
        // on the panel it answers for.
        screen->AddOnClick(screen->CharPanels[1]);
        pass.Seconds(0.5f);
        pass.Check("2_CharacterSelection, human or computer");
        screen->SelectedAiOnClick(AiDecisions::AiLevel::Strong);
        screen->AddOnClick(screen->CharPanels[2]);
        screen->SelectedHumanOnClick();
        screen->AddOnClick(screen->CharPanels[3]);
        screen->SelectedAiOnClick(AiDecisions::AiLevel::Random);
        pass.Seconds(0.5f);
        pass.Check("2_CharacterSelection, four players");
    }

    for (int players = 2; players <= 4; ++players) {
        // The table is handed over before the scene loads, so that the scene starts with this
        // number of players.
        menus::PendingTable() = TableOf(players);
        pass.Open(SceneNames::WhoStarts, 0.5f);
        pass.Check("3_WhoStarts, " + std::to_string(players) + " players spinning");
        // The same scene is read twice, half a second in and nine seconds later; a shorter wait
        // could read the draw while it is still spinning.
        pass.Seconds(9.0f);
        pass.Check("3_WhoStarts, " + std::to_string(players) + " players drawn");
    }
}

void CheckAccount(Pass& pass) {
    // The forms show only when an account service is configured: one that answers nothing (no
    // form is sent), as the account would look on a machine that has one.
    TavikModule::ServicesConfig services;
    services.usersUrl = services.gamesUrl = "https://127.0.0.1:9/";
    services.clientCredential = "layout:check";
    services.available = true;
    services.source = "the layout check";
    for (const bool available : {false, true}) {
        // A default ServicesConfig stands for having no service. It is set before the scene opens,
        // so both rounds build the scene under their own configuration.
        TavikModule::TavikManager::Configure(available ? services : TavikModule::ServicesConfig{});
        pass.Open(account_scene::kSceneName, 0.2f);
        for (int step = 0; step < account_scene::kSteps; ++step) {
            // Step 0 presses '1', step 1 presses '2' and so on. This works for up to nine steps,
            // as the character after '9' is no digit.
            pass.Key(static_cast<platform::Key>('1' + step));
            pass.Seconds(1.0f);
            pass.Check(std::string(account_scene::kSceneName) + (available ? "" : " without a service") +
                       ", step " + std::to_string(step + 1));
        }
    }
    // Takes the made-up service away again, so that the later checks and the next pass don't run
    // with it.
    TavikModule::TavikManager::Configure(TavikModule::ServicesConfig{});
}

// A box of each type: the board's first one of the type, or one made with a title of the board's.
std::vector<std::shared_ptr<BryBoardBox>> BoxOfEachType(const BryBoard* board) {
    // The result holds one box per type in enum order, so index t has type t and no entry is null.
    // Boxes found on the board are shared with it, not copied: a caller that wants to change one
    // must copy it first.
    std::vector<std::shared_ptr<BryBoardBox>> boxes;
    for (int t = 0; t < BryBoardBox::kBoxTypeCount; ++t) {
        const auto type = static_cast<BoxTypes>(t);
        std::shared_ptr<BryBoardBox> found;
        if (board)
            for (const auto& box : board->Boxes)
                if (box->BoxType == type && !found)
                    found = box;
        // Reached when there is no board or when it has no box of this type. With no board, or one
        // without boxes, the title and text keep their defaults.
        if (!found) {
            found = std::make_shared<BryBoardBox>();
            found->BoxType = type;
            if (board && !board->Boxes.empty()) {
                found->Title = board->Boxes.front()->Title;
                found->Text = board->Boxes.front()->Text;
            }
            found->Money = -25000;
            // A loss the box's panel shows as its amount, as a money box's own action gives it.
            found->BoxActions = {BryBoardBox::TurnActionTypes::MoneyChange};
        }
        boxes.push_back(found);
    }
    return boxes;
}

// Goes through the demonstration's own steps first, then drives the hand, the signs and the box
// result directly. Each of these returns to step '1' beforehand, so that the panel of a later step
// isn't left showing. The board may be null, as BoxOfEachType copes with that.
void CheckPanels(Pass& pass, const BryBoard* board) {
    pass.Open(panels_scene::kSceneName, 0.2f);
    // The first step shows at once; the right arrow moves on to each next one.
    pass.Key(static_cast<platform::Key>('1'));
    for (int step = 0; step < panels_scene::StepCount(); ++step) {
        if (step > 0)
            pass.Key(platform::Key::Right);
        pass.Seconds(1.0f);
        pass.Check(std::string(panels_scene::kSceneName) + ", step " + std::to_string(step + 1));
    }

    // The hand with every card of the catalogue, a few at a time as the strip shows them.
    PanelSelectACard* hand = SceneObject::FindObjectOfType<PanelSelectACard>(true);
    // Without a catalogue, content stays null and the parts on the hand, the signs and the
    // Turnaround card are skipped; the box results are still checked.
    const std::string cataloguePath = platform::Resources::PathOf("catalogue.json");
    const auto content = cataloguePath.empty() ? nullptr : GameScriptedContent::LoadFromFile(cataloguePath);
    if (hand && content) {
        auto holder = std::make_shared<BryPlayer>();
        holder->Name = "Conceição";
        constexpr std::size_t kAtATime = 3;
        // The inner bound stops at the end of the catalogue, so the last hand may be shorter:
        // seven cards give hands 1 to 3, 4 to 6 and 7 to 7.
        for (std::size_t first = 0; first < content->Cards.size(); first += kAtATime) {
            holder->Cards.clear();
            for (std::size_t i = first; i < std::min(first + kAtATime, content->Cards.size()); ++i)
                holder->Cards.push_back(content->Cards[i]->GetDuplicate(holder.get(), true));
            pass.Key(static_cast<platform::Key>('1'));
            hand->Hide();
            pass.Seconds(0.5f);
            hand->Show(holder.get(), nullptr);
            pass.Seconds(0.8f);
            pass.Check("the hand, cards " + std::to_string(first + 1) + " to " +
                       std::to_string(first + holder->Cards.size()));
        }
    }

    // The signs with the longest names and card names: a gift, a card and who cancelled it.
    if (WarningsManager* signs = SceneObject::FindObjectOfType<WarningsManager>(true);
        signs && signs->CurrentPlayer && signs->CurrentPlayer() && content && content->Cards.size() > 16) {
        pass.Key(static_cast<platform::Key>('1'));
        // Clears the signs raised by the earlier steps and gives them time to go, so that the
        // reading covers the ones raised below.
        signs->RemoveAllAlive();
        pass.Seconds(0.6f);
        BryPlayer* receiver = signs->CurrentPlayer();
        auto giver = std::make_shared<BryPlayer>();
        giver->Name = "Maria Eduarda Vasconcelo";  // as long as a name can be
        signs->GiftGiven(giver.get(), receiver, 100000.0f);
        // Cards are picked by their position in the catalogue, so reordering it changes what is
        // shown here. The condition above asks for more than 16 cards, which keeps both indexes in
        // range.
        const auto steal = content->Cards[10]->GetDuplicate(receiver, true);
        const auto lawyer = content->Cards[16]->GetDuplicate(giver.get(), true);
        signs->CardCountered(receiver, steal.get(), lawyer.get());
        pass.Seconds(0.5f);
        pass.Check("signs with the longest names");
        // Signs left standing could still be on the screen when the box results are read.
        signs->RemoveAllAlive();
        pass.Seconds(0.6f);
    }

    // The box result in the colours of every box type.
    PanelBoxResult* result = nullptr;
    // PanelPreAction derives from PanelBoxResult, so a search by type can return it too; the cast
    // leaves it out.
    for (PanelBoxResult* panel : SceneObject::FindObjectsOfType<PanelBoxResult>(true))
        if (!dynamic_cast<PanelPreAction*>(panel))
            result = panel;
    // Both remaining parts show their boxes in this panel, so there is nothing left to check
    // without it.
    if (!result)
        return;
    auto player = std::make_shared<BryPlayer>();
    player->Name = "Conceição";
    player->Money = 1000000.0f;
    for (const auto& box : BoxOfEachType(board)) {
        pass.Key(static_cast<platform::Key>('1'));  // the demonstration stays on its first step
        result->Hide();
        pass.Seconds(0.5f);
        result->Show(box, nullptr, player.get());
        pass.Seconds(0.8f);
        pass.Check(std::string("the box result of a ") + BryBoardBox::BoxTypeName(box->BoxType) + " box");
    }

    // A Turnaround card in play: a loss shown as the gain it becomes, and a gain as the loss it
    // becomes with the loans it takes.
    if (content && content->Cards.size() > 17) {
        auto holder = std::make_shared<BryPlayer>();
        holder->Name = "Conceição";
        auto target = std::make_shared<BryPlayer>();
        target->Name = "Bartolomeu";
        // Index 17 needs at least 18 cards, hence a stricter size test than the one for the signs.
        const auto turnaround = content->Cards[17]->GetDuplicate(holder.get(), true);
        turnaround->SetTarget(target.get());
        holder->ActiveCards.push_back(turnaround);
        // Works on a copy, because the first box may belong to the board, which later checks and
        // passes use again; changing its money and actions in place would alter them.
        auto box = std::make_shared<BryBoardBox>(*BoxOfEachType(board).front());
        box->BoxActions = {BryBoardBox::TurnActionTypes::MoneyChange};
        for (const int money : {-125000, 125000}) {
            box->Money = money;
            // Set again in each round, so the second case also starts from 4000, whatever the
            // first one did to it. A loss of 125000 is 121000 more than that, which is what calls
            // for loans.
            holder->Money = 4000.0f;
            pass.Key(static_cast<platform::Key>('1'));
            result->Hide();
            pass.Seconds(0.5f);
            result->Show(box, nullptr, holder.get());
            pass.Seconds(0.8f);
            pass.Check(money < 0 ? "a loss a Turnaround card turns into a gain"
                                 : "a gain a Turnaround card turns into a loss");
        }
    }
}

void CheckBanners(Pass& pass, const BryBoard* board) {
    pass.Open(roulette_scene::kSceneName, 0.5f);
    pass.Check(std::string(roulette_scene::kSceneName) + ", at rest");
    pass.Seconds(6.0f);
    pass.Check(std::string(roulette_scene::kSceneName) + ", later");
    for (const auto& box : BoxOfEachType(board)) {
        // Looked up again for each box; if there is no manager, the remaining banners are skipped.
        TransitionsManager* transitions = TransitionsManager::Get();
        if (!transitions)
            return;
        pass.Seconds(2.0f);  // the card before ends
        transitions->Launch(PanelTransitionBase::TransitionType::BoxResult, nullptr, box.get());
        // Reads the banner while it is still up; a much longer wait could find it gone.
        pass.Seconds(0.9f);
        pass.Check(std::string("the banner of a ") + BryBoardBox::BoxTypeName(box->BoxType) + " box");
    }
}

// Starts the game before opening its scene, with a person in the first seat so that the match can
// be read on a person's turn.
void CheckMatch(Pass& pass) {
    std::vector<game_scene::Seat> seats = {
        {"Conceição", true}, {"Bartolomeu", false}, {"Maria Eduarda", true}, {"Zé", false}};
    game_scene::StartNewGame(seats);
    pass.Open(game_scene::kGameNewSceneName, 6.0f);
    pass.Check(std::string(game_scene::kGameNewSceneName) + ", a person's turn");
}

}  // namespace

int CheckLayout(const LayoutCheckOptions& options, std::ostream& out) {
    // Comes first because the board, and later the catalogue, are looked up under this root. A
    // missing board isn't fatal: the passes then use made-up boxes.
    platform::Resources::SetAssetsRoot(options.assetsDir);
    const std::string boardPath = platform::Resources::PathOf("board/board.json");
    const auto board = boardPath.empty() ? nullptr : BryBoard::LoadFromFile(boardPath);
    // The screens' own info lines are not the check's findings; their errors still show.
    platform::Log::SetLevel(platform::LogLevel::Error);
    // The same games and names on every run, so that two runs list the same faults.
    platform::Random::Seed(20270102);

    int faults = 0;
    int screens = 0;
    bool built = true;
    {
        platform::Engine engine(std::make_unique<platform::NullBackend>());
        // Without the font, the loops below run no pass, so the summary shows 0 screens and the
        // result is 1 even though no fault was counted.
        if (!platform::InstallSdlServices(engine)) {
            out << "the game's font can't be opened: texts can't be measured\n";
            built = false;
        }
        engine.Subsystem<platform::CanvasDrawList>().SetRecording(false);
        platform::InstallNullAudio(engine);
        RegisterScenes();
        for (const std::string& language : options.languages) {
            // The language and then the size are set before the pass opens its first scene, so
            // that every screen is built with both in place.
            Language::Choose(language);
            for (const glm::ivec2 size : options.sizes) {
                if (!built)
                    break;
                platform::Input::SetScreenSize(size);
                Pass pass(engine, size, language, out);
                CheckMenus(pass);
                CheckAccount(pass);
                CheckPanels(pass, board.get());
                CheckBanners(pass, board.get());
                CheckMatch(pass);
                // Leaves the match before the next pass changes the window size or the engine
                // shuts down.
                pass.Open(SceneNames::MainMenu, 0.1f);
                faults += pass.faults;
                screens += pass.Screens();
            }
        }
        engine.NotifyApplicationQuit();
    }
    // Screens and faults are totals over all passes: the default two languages and four sizes make
    // eight. The engine is already gone here, as its block has ended.
    out << (faults == 0 && built ? "ok: " : "") << screens << " screens laid out in "
        << options.languages.size() << " languages at " << options.sizes.size() << " window sizes: " << faults
        << " faults\n";
    return faults == 0 && built ? 0 : 1;
}

}  // namespace app
