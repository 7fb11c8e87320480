#include "match/canvas_ingame_manager.h"

#include <algorithm>

#include "board_world/movement.h"
#include "front_end/common/key_roles.h"
#include "front_end/common/style.h"
#include "front_end/localization/language.h"
#include "front_end/sound/sound_system.h"
#include "match/roulette.h"
#include "model/persistence/persistence_system.h"
#include "panels/feedback_and_warnings.h"
#include "panels/panel_box_result.h"
#include "panels/panel_choose_something.h"
#include "panels/panel_end_game.h"
#include "panels/panel_game_options.h"
#include "panels/panel_kit.h"
#include "panels/panel_main_ingame.h"
#include "panels/panel_player_data.h"
#include "panels/panel_road_end.h"
#include "panels/panel_select_a_card.h"
#include "panels/panel_select_direction.h"
#include "platform/culture/culture.h"
#include "platform/engine/fail_if.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/time.h"

using BoxTypes = BryBoardBox::BoxTypes;
using platform::SceneObject;

void CanvasIngameManager::Awake() {
    // The first router made is the one the director finds, from the moment the scene is built.
    if (!instance)
        instance = this;
}

void CanvasIngameManager::Start() {
    if (instance != this)
        return;
    if (SplashPreviousToGame) {
        SplashPreviousToGame->GetGameObject()->SetActive(true);
        SplashPreviousToGame->GetGameObject()->SetAsLastSibling();
    }
    // The panel fields must be set by now, since the list and the box table copy the pointers; a
    // panel assigned later would not be found through them.
    CollectPanels();
    // Every panel is switched on once, so that each makes itself ready; they go down with the splash.
    for (IngamePanelBase* panel : Panels) {
        if (panel)
            panel->GetGameObject()->SetActive(true);
    }
}

void CanvasIngameManager::OnDestroy() {
    // Only the registered router clears the pointer, so destroying a spare one leaves the active
    // one reachable.
    if (instance == this)
        instance = nullptr;
}

void CanvasIngameManager::CollectPanels() {
    Panels = {PanelSelectDirection, PanelSelectACard,    PanelBoxResult, PanelRoadEnd,
              PanelVengeance,       PanelEndGame,        PanelMain,      PanelButtonPlayerData,
              PanelOptions,         PanelUserData,       PanelRoulette,  PanelMap,
              PanelFeedBack,        PanelChooseSomething};
    // A missing panel is stored as a null entry, which HandleBoardBox tells apart from a box type
    // with no entry at all.
    MethodPerBoxType.clear();
    for (BoxTypes t : {BoxTypes::Normal, BoxTypes::Payment, BoxTypes::RandomGood, BoxTypes::RandomBad,
                       BoxTypes::RandomSuccess, BoxTypes::Accident, BoxTypes::Taxes, BoxTypes::HomeRebuy,
                       // Boxes that ask nothing and have no panel of their own show what they do.
                       BoxTypes::TotalRandom, BoxTypes::GameStart, BoxTypes::RelativeToChildrenGood,
                       BoxTypes::RelativeToChildrenBad})
        MethodPerBoxType[t] = PanelBoxResult;
    MethodPerBoxType[BoxTypes::Profession] = PanelChooseSomething;
    MethodPerBoxType[BoxTypes::Home] = PanelChooseSomething;
    MethodPerBoxType[BoxTypes::Wedding] = PanelVengeance;
    MethodPerBoxType[BoxTypes::FamilyGrow] = PanelVengeance;
    MethodPerBoxType[BoxTypes::Vengeance] = PanelVengeance;
    for (BoxTypes t :
         {BoxTypes::DirectionChoose, BoxTypes::EmployeeOrAcademic, BoxTypes::FamilyOrNot,
          BoxTypes::OtherBifurcation, BoxTypes::YetAnotherBifurcation, BoxTypes::FinalBifurcation})
        MethodPerBoxType[t] = PanelSelectDirection;
    MethodPerBoxType[BoxTypes::GameOver] = PanelRoadEnd;
    MethodPerBoxType[BoxTypes::GameOverExtended] = PanelRoadEnd;
    if (PanelBoxResult)
        PanelBoxResult->OnAskForCredit = [this] { AskForCredit(); };
    if (PanelSelectACard) {
        PanelSelectACard->MainUI.InsuranceButtonOnClick = [this] { InsuranceButtonOnClick(); };
        PanelSelectACard->MainUI.SharesButtonOnClick = [this] { SharesButtonOnClick(); };
    }
}

BryPlayer* CanvasIngameManager::PersonActing() const {
    BryPlayer* model = CurrentPlayerModel();
    if (model && !model->IsHumanPlayer()) {
        platform::Log::Warning("A person's control was pressed in " + model->Name +
                               "'s turn, a computer's; it does nothing");
        return nullptr;
    }
    return model;
}

BryPlayer* CanvasIngameManager::CurrentPlayerModel() const {
    if (currentPlayer && currentPlayer->PlayerModel)
        return currentPlayer->PlayerModel;
    return commands ? commands->CurrentPlayer() : nullptr;
}

void CanvasIngameManager::Update() {
    // A negative timer means that no fade is running; HideSplash starts one by setting it to the
    // full time.
    if (TimeToFadeSplashT < 0.0f || !SplashPreviousToGame ||
        !SplashPreviousToGame->GetGameObject()->IsActiveSelf())
        return;
    TimeToFadeSplashT -= platform::Time::DeltaTime();
    // The share of the fade still left is the alpha: with a fade of 2 seconds and 0.5 left it is
    // 0.25. A fade time of zero gives 0, which avoids the division, and the splash goes off in
    // this same frame.
    const float share = TimeToFadeSplash > 0.0f ? TimeToFadeSplashT / TimeToFadeSplash : 0.0f;
    SplashPreviousToGame->SetAlpha(std::clamp(share, 0.0f, 1.0f));
    if (TimeToFadeSplashT <= 0.0f) {
        SplashPreviousToGame->GetGameObject()->SetActive(false);
        // The panels switched on at the start go down; one the match has shown since stays.
        for (IngamePanelBase* panel : Panels) {
            if (panel && panel->GetGameObject()->IsActiveSelf() && !panel->IsShown() && !panel->hide)
                panel->DisableAfterOutAnim();
        }
    }
}

void CanvasIngameManager::HideSplash() {
    TimeToFadeSplashT = TimeToFadeSplash;
}

void CanvasIngameManager::HideAllPanels(IngamePanelBase* exceptionPanel) {
    for (IngamePanelBase* panel : Panels) {
        if (!panel || panel == exceptionPanel || !panel->GetGameObject()->IsActiveInHierarchy())
            continue;
        // A panel that is on without having been shown (switched on at the start) has no
        // out-animation to play: it goes off at once.
        if (!panel->IsShown() && !panel->hide)
            panel->DisableAfterOutAnim();
        else
            panel->Hide();
    }
}

void CanvasIngameManager::HandleBoardBox(AnswerCallback onClose, std::shared_ptr<BryBoardBox> box) {
    FAIL_IF(!box, "a box question with no box");
    OnAction = onClose;
    currentBox = box;
    HideAllPanels();
    const auto found = MethodPerBoxType.find(box->BoxType);
    if (found == MethodPerBoxType.end()) {
        platform::Log::Error(std::string("Horrible error happened, no ingame screen for box type: ") +
                             BryBoardBox::BoxTypeName(box->BoxType));
    } else if (!found->second) {
        // The panel of this box is not in the scene: the box is answered at once and the turn goes on.
        platform::Log::Info(std::string("CanvasIngameManager: no panel shows a ") +
                            BryBoardBox::BoxTypeName(box->BoxType) + " box; it is answered at once");
        if (onClose)
            onClose(turn_flow::CANCEL);
        return;
    } else {
        found->second->Show(box, onClose, CurrentPlayerModel());
    }
    if (box->BoxType != BoxTypes::Normal) {
        if (SoundSystem* sound = SoundSystem::Get())
            sound->PlaySound(box->BoxType);
    }
    if (OptionsButton)
        OptionsButton->GetGameObject()->SetAsLastSibling();
}

void CanvasIngameManager::ShowPlayerUI(PlayerController* player, bool ShowBottomButtonStrip) {
    if (player)
        currentPlayer = player;
    HideAllPanels();
    BryPlayer* model = CurrentPlayerModel();
    if (ShowBottomButtonStrip) {
        if (PanelMain) {
            PanelMain->Show(model, nullptr);
        } else if (model && model->IsHumanPlayer()) {
            // Without the strip there is nothing else to press: the person goes to spin.
            platform::Log::Info("CanvasIngameManager: no button strip; " + model->Name +
                                " goes to the roulette");
            Invoke(
                [this, model] {
                    if (commands)
                        commands->GoToRoulette(model);
                },
                0.0f);
        }
    }
    if (PanelButtonPlayerData && model)
        PanelButtonPlayerData->Show(model, commands ? commands->GetGame() : nullptr);
}

void CanvasIngameManager::ShowRouletteUI(bool RouletteNotUsedForMoving) {
    HideAllPanels();
    // ShowDiff gets the box kept by HandleBoardBox when the spin is not for moving, and null when
    // it is.
    if (PanelRoulette)
        PanelRoulette->ShowDiff(RouletteNotUsedForMoving ? currentBox.get() : nullptr);
}

void CanvasIngameManager::ShowChoosePlayer(AnswerCallback newOnAction, bool cancellable) {
    if (newOnAction)
        OnAction = newOnAction;
    HideAllPanels();
    if (!PanelChooseSomething || !commands || !commands->GetGame()) {
        platform::Log::Info("CanvasIngameManager: no player chooser; no player is chosen");
        if (OnAction)
            OnAction(turn_flow::CANCEL);
        return;
    }
    PanelChooseSomething->Show(*commands->GetGame(), CurrentPlayerModel(), OnAction, cancellable);
}

void CanvasIngameManager::ShowFeedback(std::shared_ptr<BryBoardBox> box, AnswerCallback onClose) {
    HideAllPanels();
    if (!PanelFeedBack) {
        platform::Log::Info("CanvasIngameManager: no feedback panel; the turn goes on");
        if (onClose)
            onClose(0);
        return;
    }
    PanelFeedBack->Show(std::move(box), std::move(onClose), CurrentPlayerModel());
}

void CanvasIngameManager::ShowEndGame(BryGame& game) {
    HideAllPanels();
    // The hook replaces both the panel and the fallback below, including its deletion of the save.
    if (ShowEndGameHook) {
        ShowEndGameHook(game);
        return;
    }
    if (PanelEndGame) {
        PanelEndGame->Show(&game);
        return;
    }
    // No end-of-game panel: the result goes to the log, and the finished game is no longer a save.
    BryPlayer* winner = game.GetWinner();
    std::string line = "The game has ended. Winner: " + (winner ? winner->Name : std::string("none")) + ".";
    for (const auto& p : game.Players)
        line += " " + p->Name + " " + platform::culture::FormatCurrency(p->GetFinalMoneyResult()) + ";";
    platform::Log::Info(line);
    PersistenceSystem::DeleteAllPrefs();
}

// ---- Buttons ----

void CanvasIngameManager::GoToRouletteOnClick() {
    if (commands)
        commands->GoToRoulette(PersonActing());
}

void CanvasIngameManager::DiceRouletteOnClick() {
    if (PanelRoulette)
        PanelRoulette->Pressed();
    if (commands)
        commands->Spin(PersonActing());
}

void CanvasIngameManager::BackFromRouletteOnClick() {
    if (commands)
        commands->BackFromRoulette(PersonActing());
}

void CanvasIngameManager::AcceptBoxResultOnClick() {
    if (OnAction)
        OnAction(turn_flow::OK);
}

void CanvasIngameManager::ShowPanelUserDataOnClick() {
    if (!PanelUserData || !commands || !commands->GetGame()) {
        platform::Log::Info("CanvasIngameManager: no data sheet to show");
        return;
    }
    // The sheet opens over whatever is on screen (the strip, the roulette, a box's question, or a
    // computer seat's turn) and closing it leaves that as it was: the person is back where they were.
    PanelUserData->Show(CurrentPlayerModel(), nullptr, commands->GetGame(), true);
}

void CanvasIngameManager::HelpOnClick(const std::string&) {}

void CanvasIngameManager::InsuranceButtonOnClick() {
    BryPlayer* player = CurrentPlayerModel();
    if (player && !player->HasInsurance)
        ShowOffer(*player, "Insurance", player->InsuranceValue, &MatchCommands::BuyInsurance);
}

void CanvasIngameManager::SharesButtonOnClick() {
    if (BryPlayer* player = CurrentPlayerModel())
        ShowOffer(*player, "Shares", player->SharesValue, &MatchCommands::SharesBuyOrSell);
}

void CanvasIngameManager::ShowOffer(BryPlayer& player, const std::string& kind, float price,
                                    void (MatchCommands::*settle)(const BryPlayer*, int)) {
    if (!PanelBoxResult) {
        platform::Log::Info(
            "CanvasIngameManager: no box result panel to make the offer on; nothing is offered");
        return;
    }
    HideAllPanels();
    const GameScriptedContent* content = commands ? commands->Content() : nullptr;
    PanelBoxResult->Show(
        &player,
        [this, settle, buyer = &player](int s) {
            if (commands)
                (commands->*settle)(buyer->IsHumanPlayer() ? buyer : nullptr, s);
            ShowPlayerMainUI(s);
        },
        panel_kit::IconForSpriteName(content ? content->GetSpriteForBoardBox(kind) : std::string()),
        Language::GetLang(kind), Language::GetLang(kind + "BuyDesc"), price,
        panel_kit::CatalogueColor(content, kind),
        // The offers are made from the card panel: a cancel goes back to it.
        [this](int) { OnShowSelectCardsClick(); });
}

void CanvasIngameManager::OnShowSelectCardsClick() {
    HideAllPanels();
    if (!PanelSelectACard) {
        platform::Log::Info("CanvasIngameManager: no card panel to show; back to the strip");
        ShowPlayerMainUI(0);
        return;
    }
    PanelSelectACard->SetOnSelectedCardCallback([this](int id) { SelectedCardOnClick(id); });
    PanelSelectACard->Show(CurrentPlayerModel(), [this](int b) { ShowPlayerMainUI(b); });
}

void CanvasIngameManager::OnShowMapClick() {
    HideAllPanels();
    if (PanelMap && commands && commands->GetGame())
        PanelMap->Show(commands->GetGame());
    else
        ShowPlayerMainUI(0);
}

void CanvasIngameManager::OnShowMapClosed() {
    HideAllPanels();
    ShowPlayerMainUI(0);
}

void CanvasIngameManager::ShowOptions(bool b) {
    if (!PanelOptions) {
        platform::Log::Info("CanvasIngameManager: there is no options panel; the game is not paused");
        return;
    }
    // The options panel stops the clock while it is shown and starts it again when it is hidden.
    if (b)
        PanelOptions->ShowBase();
    else
        PanelOptions->Hide();
}

bool CanvasIngameManager::OnBackKey() {
    if (!PanelOptions || PanelOptions->IsShown())
        return false;
    ShowOptions(true);
    return true;
}

void CanvasIngameManager::AskForCredit() {
    FAIL_IF(!PanelBoxResult, "credit asked for with no payment panel to name the amount");
    if (commands)
        commands->AsdkForCredit(PersonActing(), PanelBoxResult->MoneyToPay);
    PanelBoxResult->ProcessWhichPanelToShow();
}

// ---- Callbacks handed to panels ----

void CanvasIngameManager::ShowPlayerMainUI(int) {
    // Back to where the person was: the strip while it may still act before its spin; otherwise
    // (a panel looked at while a computer plays, or after the spin) nothing of its own.
    BryPlayer* model = CurrentPlayerModel();
    ShowPlayerUI(currentPlayer, commands && model && model->IsHumanPlayer() && commands->MayAct(model));
}

void CanvasIngameManager::SelectedCardOnClick(int cardID) {
    BryPlayer* player = CurrentPlayerModel();
    FAIL_IF(!player, "card " + std::to_string(cardID) + " chosen with nobody playing");
    const std::shared_ptr<BryCard> card = player->GetCard(cardID);
    if (card && card->DoesItNeedsTarget()) {
        HideAllPanels();
        cardIDInCurrentUse = cardID;
        ShowChoosePlayer([this](int target) { SelectedTargetForCard(target); }, true);
        return;
    }
    ShowPlayerMainUI(0);
    if (commands)
        commands->UseCard(PersonActing(), cardID, -1);
}

void CanvasIngameManager::SelectedTargetForCard(int targetIndex) {
    // No target (the choice cancelled, or nobody to aim at): the card stays in the hand, which
    // is shown again.
    if (targetIndex < 0) {
        cardIDInCurrentUse = -1;
        OnShowSelectCardsClick();
        return;
    }
    ShowPlayerMainUI(0);
    if (commands)
        commands->UseCard(PersonActing(), cardIDInCurrentUse, targetIndex);
    cardIDInCurrentUse = -1;
}

// ---- The canvas ----

CanvasIngameManager* BuildCanvasIngame(const GameScriptedContent* content,
                                       ::PanelRoulette* rouletteGamePanel) {
    using namespace platform;
    Canvas* canvas = ui::CreateCanvas("Canvas Ingame");
    canvas->SetReferenceResolution({1920.0f, 1080.0f});
    canvas->SetScaleMode(platform::Canvas::ScaleMode::FitReference);
    canvas->SetSortingOrder(100);
    SceneObject* root = canvas->GetGameObject();
    auto* router = root->AddComponent<CanvasIngameManager>();
    router->PanelSelectDirection = BuildPanelSelectDirection(root, content);
    router->PanelSelectACard = BuildPanelSelectACard(root, content);
    router->PanelBoxResult = BuildPanelBoxResult(root, content);
    router->PanelVengeance = BuildPanelBoxResult(root, content, true);
    router->PanelFeedBack = BuildPanelFeedBack(root, content);
    router->PanelChooseSomething = BuildPanelChooseSomething(root, content);
    router->PanelRoadEnd = BuildPanelRoadEnd(root, content);
    PanelMainIngame* strip = BuildPanelMainIngame(root);
    strip->MainUI.GoToRouletteOnClick = [router] { router->GoToRouletteOnClick(); };
    strip->MainUI.OnShowSelectCardsClick = [router] { router->OnShowSelectCardsClick(); };
    strip->MainUI.OnShowMapClick = [router] { router->OnShowMapClick(); };
    strip->MainUI.ShowPanelUserDataOnClick = [router] { router->ShowPanelUserDataOnClick(); };
    router->PanelMain = strip;
    // The options, their rule book and exit question, and their button, on a canvas of their own
    // over the transition cards: opened while a card plays (which the pause then holds), they
    // show and take presses over it.
    Canvas* over = ui::CreateCanvas("Canvas Ingame Options");
    over->SetReferenceResolution({1920.0f, 1080.0f});
    over->SetSortingOrder(CanvasIngameManager::kOptionsSortingOrder);
    SceneObject* overRoot = over->GetGameObject();
    router->PanelOptions = BuildPanelGameOptions(overRoot, content);
    router->PanelRoulette = rouletteGamePanel;
    // The player data button and sheet, the map and the end of the game.
    router->PanelUserData = BuildPanelUserData(root, content);
    router->PanelMap = BuildPanelMap(root, content);
    router->PanelMap->OnClosed = [router] { router->OnShowMapClosed(); };
    router->PanelEndGame = BuildPanelEndGame(root, content);
    router->PanelButtonPlayerData = BuildPanelButtonPlayerData(root, content);
    router->PanelButtonPlayerData->OnPressed = [router] { router->ShowPanelUserDataOnClick(); };
    key_roles::SetAside(router->PanelButtonPlayerData->Button);

    // The options button in the top right corner.
    Button* options = ui::CreateButton("OptionsButton", overRoot, "II", {96.0f, 96.0f});
    auto* optionsRect = options->GetGameObject()->GetComponent<RectTransform>();
    optionsRect->SetAnchors({1.0f, 1.0f}, {1.0f, 1.0f});
    optionsRect->SetPivot({1.0f, 1.0f});
    optionsRect->SetAnchoredPosition({-24.0f, -24.0f});
    // A paper button, as the in-game cards are, so its label is ink.
    style::StyleButton(options, style::kPaper);
    if (Text* label = panel_kit::ButtonLabel(options))
        label->SetColor(style::kInk);
    options->OnClick().Subscribe([router] { router->ShowOptions(true); });
    // On screen over every panel: the keys reach it, but a panel's own controls come first.
    key_roles::SetAside(options);
    router->OptionsButton = options;

    // The splash over the board while the scene starts.
    Image* splash = ui::CreateImage("SplashPreviousToGame", root, style::kSky);
    ui::Stretch(splash->GetRectTransform());
    router->SplashPreviousToGame = splash;
    return router;
}
