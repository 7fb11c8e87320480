/*
 * Counts the players' fortunes on the screen at the end of a game and then presents the winner.
 * Show builds a column per player with the cash and four amounts, and a chain of timed steps adds
 * those amounts to the totals one after another: house, successes, shares, debt. EndCounting then
 * picks the highest total, fills the banner, chart and legend, and starts the slide that makes
 * room for them. The steps share countStep_, which holds the index of the next step, so SkipCount
 * can run the rest of the chain at once. The builders at the end create the objects and the
 * animation clips whose names and paths the panel relies on.
 */
#include "panels/panel_end_game.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "board_world/board_art.h"
#include "front_end/common/game_sprites.h"
#include "front_end/common/style.h"
#include "front_end/localization/language.h"
#include "front_end/scene_loading/loading_screen.h"
#include "model/game_scripted_content.h"
#include "model/persistence/persistence_system.h"
#include "panels/feedback_and_warnings.h"
#include "panels/panel_player_data.h"
#include "platform/culture/culture.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/scene.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/time.h"
#include "platform/render/procedural.h"

using namespace panel_kit;
using platform::SceneObject;

namespace {

// The colour with its value (the largest of r, g, b) lowered by `step`, hue and saturation kept.
platform::Color DarkerByValue(const platform::Color& c, float step) {
    // The largest channel is the value in HSV terms; scaling all three channels by one factor
    // keeps their ratios, and so the hue and saturation. For (0.8, 0.4, 0.2) and a step of 0.1, k
    // is 0.7 / 0.8 = 0.875 and the result is (0.7, 0.35, 0.175).
    const float v = std::max({c.r, c.g, c.b});
    // Black cannot get darker, and the division below needs a value above zero.
    if (v <= 0.0f)
        return c;
    // A step larger than the value ends at black instead of going negative.
    const float k = std::max(0.0f, v - step) / v;
    return {c.r * k, c.g * k, c.b * k, c.a};
}

// What the house adds to the count: its CostMax, or zero for a player without one.
float HouseOf(const BryPlayer& p) {
    return p.House ? p.House->CostMax : 0.0f;
}
// SharesValue counts only while HasShares is set; whatever it holds otherwise is ignored.
float SharesOf(const BryPlayer& p) {
    return p.HasShares ? p.SharesValue : 0.0f;
}

// The one format for amounts in this panel, so that columns, banner and chart labels read alike.
std::string Money(float amount) {
    return platform::culture::FormatCurrency(amount);
}

// Rolls a text from one amount to another over one counting step. Without a NumberAnimator the
// text goes straight to the final amount, so the count still ends on the right figures.
void Roll(platform::Text* text, float from, float to) {
    if (NumberAnimator* numbers = NumberAnimator::Get())
        numbers->Animate(text, from, to, PanelEndGame::TimeAnimatingMoney, true);
    else
        text->SetText(Money(to));
}

// A step of 1, 2 or 5 times a power of ten that cuts the range into at most five parts.
float NiceStep(float range) {
    // A range under 1 is treated as 1, which keeps the logarithm below finite when all fortunes
    // are zero.
    const float raw = std::max(range, 1.0f) / 5.0f;
    // The power of ten at or below the raw step. For a range of 730, raw is 146 and power is 100;
    // 1 * 100 is too small, 2 * 100 is enough, so the step is 200 and the range takes four parts.
    const float power = std::pow(10.0f, std::floor(std::log10(raw)));
    for (const float m : {1.0f, 2.0f, 5.0f, 10.0f})
        if (m * power >= raw)
            return m * power;
    // Reached only if rounding in the logarithm leaves even ten times the power just under raw.
    return 10.0f * power;
}

}  // namespace

// The seat colour nearest to the player's own colour. Chart lines and legend swatches both take
// their colour from here, which is what lets a reader match them.
platform::Color SeatColorOf(const BryPlayer& player) {
    const platform::Color own = ToColor(player.ColorapplicationIdentifier);
    auto distance = [&](const platform::Color& c) {
        // The squared distance orders colours just as the distance itself would, so no root is
        // taken. Alpha plays no part, and of two equally near colours the earlier in kSeatColors
        // wins.
        return (c.r - own.r) * (c.r - own.r) + (c.g - own.g) * (c.g - own.g) + (c.b - own.b) * (c.b - own.b);
    };
    return *std::min_element(style::kSeatColors.begin(), style::kSeatColors.end(),
                             [&](const auto& a, const auto& b) { return distance(a) < distance(b); });
}

// Draws each player's fortune after each turn as a line, and returns the scale along with the
// texture so that the caller can place labels at the grid lines. The texture stays null when there
// is nothing to draw.
FortuneChart DrawFortuneChart(const BryGame& game, int width, int height) {
    FortuneChart chart;
    // Starting from zero keeps the bottom of the scale at or below zero even when all fortunes are
    // positive.
    float lowest = 0.0f;
    // Starts below any fortune, so that the first one replaces it even if it is negative.
    float highest = std::numeric_limits<float>::lowest();
    for (const auto& p : game.GetPlayers()) {
        // The longest history sets the width of the chart; a shorter one ends before the right
        // edge.
        chart.turns = std::max(chart.turns, static_cast<int>(p->FortuneAfterTurns.size()));
        for (const float f : p->FortuneAfterTurns) {
            lowest = std::min(lowest, f);
            highest = std::max(highest, f);
        }
    }
    // Must come before the scale is worked out: with no turns, highest still holds its starting
    // value.
    if (chart.turns == 0 || width <= 0 || height <= 0)
        return chart;
    // Fortunes from -300 to 2600 span 2900, which gives a step of 1000; low becomes -1000, high
    // 3000, and the grid has five lines.
    const float step = NiceStep(std::max(highest, 0.0f) - lowest);
    chart.low = std::floor(lowest / step) * step;
    // At least one step above low, so that the division in yOf cannot be by zero when all fortunes
    // are equal.
    chart.high = std::max(chart.low + step, std::ceil(highest / step) * step);
    // The half step of tolerance keeps the top line when repeated addition lands slightly above
    // high.
    for (float v = chart.low; v <= chart.high + step * 0.5f; v += step)
        chart.gridValues.push_back(v);

    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    // Room for the thick lines and end dots at the edges. LoadWinnerData repeats this 8 when it
    // places the labels, so the two must change together.
    const float inset = 8.0f;
    // Canvas y grows downwards: low lands at h - inset and high at inset.
    auto yOf = [&](float value) {
        return h - inset - (value - chart.low) / (chart.high - chart.low) * (h - 2 * inset);
    };
    // Turn 1 on the left edge, the last turn on the right.
    auto xOf = [&](int turn) {
        // A single turn goes in the middle, since the spacing would divide by zero. With a width
        // of 520 and 11 turns, turn 1 is at 8, turn 6 at 260 and turn 11 at 512.
        return chart.turns <= 1 ? w / 2.0f
                                : inset + static_cast<float>(turn - 1) / static_cast<float>(chart.turns - 1) *
                                              (w - 2 * inset);
    };
    platform::PixelCanvas canvas(width, height, platform::Color::Clear());
    // The grid is drawn first so that the fortunes lie over it; the zero line is thicker, to
    // separate debt from wealth.
    for (const float v : chart.gridValues)
        canvas.DrawLine({0.0f, yOf(v)}, {w, yOf(v)}, v == 0.0f ? 3.0f : 1.5f,
                        v == 0.0f ? style::kInkSoft : style::kPaperDim);
    for (const auto& p : game.GetPlayers()) {
        const std::vector<float>& fortunes = p->FortuneAfterTurns;
        const platform::Color colour = SeatColorOf(*p);
        // Entry k - 1 is the fortune after turn k, so each segment joins turn k to turn k + 1. A
        // history of one entry has no segment and shows only its dot.
        for (std::size_t k = 1; k < fortunes.size(); ++k)
            canvas.DrawLine({xOf(static_cast<int>(k)), yOf(fortunes[k - 1])},
                            {xOf(static_cast<int>(k) + 1), yOf(fortunes[k])}, 6.0f, colour);
        if (!fortunes.empty()) {
            const glm::vec2 last{xOf(static_cast<int>(fortunes.size())), yOf(fortunes.back())};
            // The larger white disc under the coloured one leaves a ring of 3 pixels, which sets
            // the dot off where lines cross.
            canvas.FillCircle(last, 10.0f, platform::Color::White());
            canvas.FillCircle(last, 7.0f, colour);
        }
    }
    chart.texture = canvas.ToTexture("Fortune chart");
    return chart;
}

// ---- MiniPanelEndGameUser ----

void MiniPanelEndGameUser::Awake() {
    // MakeColumn adds the Animator before this component, so it is already there to be found.
    animator = GetGameObject()->GetComponent<platform::Animator>();
}

// ---- PanelEndGame ----

MiniPanelEndGameUser* PanelEndGame::ColumnOf(const BryPlayer* player) const {
    // Gives null for a player without a column, a null player included; callers test for that.
    const auto it = panelPerUser.find(player);
    return it == panelPerUser.end() ? nullptr : it->second;
}

// Starts the count afresh, also over an earlier one. The panel keeps the game and the addresses of
// its players, so both must outlive the count and the presentation of the winner.
void PanelEndGame::Show(BryGame* game) {
    // Steps and slide left from an earlier count would otherwise go on working on the new columns.
    CancelInvoke();
    StopAllRoutines();
    CurrentGame = game;
    // The map points at the same columns as columns_, so both are emptied along with the destroyed
    // objects.
    panelPerUser.clear();
    for (MiniPanelEndGameUser* column : columns_)
        SceneObject::Destroy(column->GetGameObject());
    columns_.clear();
    WinnerPlayer = nullptr;
    if (WinnerImages)
        WinnerImages->SetActive(false);
    // Puts the row back at its starting place and full size, since an earlier count leaves it
    // moved and scaled for the banner.
    PlaceColumns(0.0f);
    if (!game || !PrefabMiniPanelUser) {
        platform::Log::Error("PanelEndGame.Show: no game to count");
        return;
    }
    const auto& players = game->GetPlayers();
    const float spacing = 340.0f;
    for (std::size_t i = 0; i < players.size(); ++i) {
        const BryPlayer& p = *players[i];
        SceneObject* object = PrefabMiniPanelUser(Container);
        object->GetTransform().SetLocalScale({1.0f, 1.0f, 1.0f});
        auto* column = object->GetComponent<MiniPanelEndGameUser>();
        // Centres the row whatever the number of players: four of them stand at -510, -170, 170
        // and 510. Columns are 310 wide, which leaves gaps of 30.
        RectOf(column)->SetAnchoredPosition(
            {(static_cast<float>(i) - static_cast<float>(players.size() - 1) / 2.0f) * spacing, 0.0f});
        const platform::Color seat = ToColor(p.ColorapplicationIdentifier);
        // The fill is adjusted for readability while the text lines are shaded from the unadjusted
        // seat colour, because they stand on paper and not on the fill.
        const platform::Color colour = style::ReadableFill(seat);
        column->Name->SetText(p.Name);
        column->AvatarImage->SetSprite(game_sprites::FaceSprite(p.sprite));
        for (platform::Image* image :
             {column->BackImage, column->NameImage, column->AvatarBackImage, column->TotalMoneyBackground})
            image->SetColor(colour);
        // The lines in the shade of the player's colour that reads on paper.
        for (platform::Text* text :
             {column->HouseCost, column->SuccessCost, column->SharesCost, column->DebtCost})
            text->SetColor(style::TextShade(seat));
        column->Name->SetColor(TextOnColor(colour));
        column->TotalMoney->SetColor(TextOnColor(colour));
        column->House = HouseOf(p);
        column->Success = static_cast<float>(p.GetSuccessesTotalMoney());
        column->Shares = SharesOf(p);
        // Kept negative so that CountStep can add all four lines alike, and so that the line shows
        // as a deduction.
        column->Debt = -p.Debt;
        // The total starts at the cash alone. With 500 in cash, a house of 2000, successes of 300,
        // no shares and a debt of 800, it goes 500, 2500, 2800, 2800, 2000.
        column->Total = p.Money;
        column->HouseCost->SetText(Money(column->House));
        column->SuccessCost->SetText(Money(column->Success));
        column->SharesCost->SetText(Money(column->Shares));
        column->DebtCost->SetText(Money(column->Debt));
        column->TotalMoney->SetText(Money(column->Total));
        // The key is the player's address in the game; HighestCounted and EndCounting use it to
        // get from a player to a column and back.
        panelPerUser[&p] = column;
        columns_.push_back(column);
    }
    ShowBase();
    countStep_ = 0;
    // The wait lets the table read the starting amounts before the first line is added.
    Invoke([this] { CountHouseMoney(); }, TimeAnimatingMoney + TimeToNextMoneyAnimation);
}

// Adds one line of the breakdown to each column's total; the pointer to member says which line, so
// the four counting steps share this code.
void PanelEndGame::CountStep(float MiniPanelEndGameUser::*line) {
    for (MiniPanelEndGameUser* column : columns_) {
        // The same sum, in the same order, as the model's final fortune. The line keeps showing
        // what it added: the breakdown stays on the screen with the total.
        const float total = column->Total + column->*line;
        Roll(column->TotalMoney, column->Total, total);
        // The stored total takes its final value at once while only the text rolls, so the next
        // step and the choice of winner don't depend on how far the animation has come.
        column->Total = total;
    }
}

void PanelEndGame::CountHouseMoney() {
    // Set before anything else: the number is the index in SkipCount's table of the step that
    // follows this one. The later steps do the same with their own numbers.
    countStep_ = 1;
    CountStep(&MiniPanelEndGameUser::House);
    Invoke([this] { CountSuccessMoney(); }, TimeAnimatingMoney + TimeToNextMoneyAnimation);
}

void PanelEndGame::CountSuccessMoney() {
    countStep_ = 2;
    CountStep(&MiniPanelEndGameUser::Success);
    Invoke([this] { CountSharesMoney(); }, TimeAnimatingMoney + TimeToNextMoneyAnimation);
}

void PanelEndGame::CountSharesMoney() {
    countStep_ = 3;
    CountStep(&MiniPanelEndGameUser::Shares);
    Invoke([this] { CountDebtMoney(); }, TimeAnimatingMoney + TimeToNextMoneyAnimation);
}

void PanelEndGame::CountDebtMoney() {
    countStep_ = 4;
    CountStep(&MiniPanelEndGameUser::Debt);
    Invoke([this] { EndCounting(); }, TimeAnimatingMoney + TimeToNextMoneyAnimation);
    // A finished game can no longer be resumed.
    if (DeletesSavedGame)
        PersistenceSystem::DeleteAllPrefs();
}

// The player whose counted total is highest, or null without a game or columns. The strict
// comparison gives a tie to the player who comes first in the game: of 2000, 2000 and 1500, the
// first wins.
BryPlayer* PanelEndGame::HighestCounted() const {
    if (!CurrentGame)
        return nullptr;
    BryPlayer* best = nullptr;
    // Minus infinity lets a player win with a negative total when all are in debt.
    float bestTotal = -std::numeric_limits<float>::infinity();
    for (const auto& p : CurrentGame->GetPlayers()) {
        const MiniPanelEndGameUser* column = ColumnOf(p.get());
        if (column && column->Total > bestTotal) {
            bestTotal = column->Total;
            best = p.get();
        }
    }
    return best;
}

void PanelEndGame::EndCounting() {
    countStep_ = 5;
    // The winner is the total the table has just watched come out highest; the model's own winner
    // (by the same rule) is asked afresh, so that both name the same player.
    BryPlayer* winner = HighestCounted();
    if (CurrentGame) {
        // Runs before GetWinner so that the comparison uses a fresh result. A difference is only
        // logged; the banner goes to the player with the highest counted total.
        CurrentGame->ProcessWinner();
        if (CurrentGame->GetWinner() != winner)
            platform::Log::Warning("PanelEndGame: the game's winner differs from the highest total counted");
    }
    for (MiniPanelEndGameUser* column : columns_) {
        const BryPlayer* player = nullptr;
        // The map leads from player to column, so finding a column's player takes a search; with a
        // handful of players that costs little.
        for (const auto& [p, c] : panelPerUser)
            if (c == column)
                player = p;
        if (player == winner) {
            WinnerPlayer = winner;
        } else if (column->animator) {
            // The losers step back now, while the winner's column waits for
            // ActivateWinnerAnimation.
            column->animator->SetTrigger("Loose");
        }
    }
    LoadWinnerData();
    // The slide reads this clock and does not reset it, so it must be zeroed before the routine
    // starts.
    MoveAvatarTime = 0.0f;
    StartRoutine(MoveWinnerIconToCenter());
    Invoke([this] { MoveWinnerToCenter(); }, TimeAnimatingMoney + TimeToNextMoneyAnimation);
}

// Fills banner, chart and legend while WinnerImages is still hidden, so that they are complete
// when the "End" clip turns it on. Needs WinnerPlayer, which EndCounting sets just before.
void PanelEndGame::LoadWinnerData() {
    if (!WinnerPlayer) {
        platform::Log::Error("No Winner in LoadWinnerData");
        return;
    }
    const platform::Color colour = style::ReadableFill(ToColor(WinnerPlayer->ColorapplicationIdentifier));
    PlayerName->SetText(Language::GetLang("Winner") + ": " + WinnerPlayer->Name);
    PlayerName->SetColor(TextOnColor(colour));
    WinnerMoney->SetText(Money(WinnerPlayer->GetFinalMoneyResult()));
    MoneyBack->SetColor(colour);
    Middle->SetColor(colour);
    // The outer bands get darker shades of the middle one, and the lowest band the darkest, which
    // gives the flat banner some depth.
    Top->SetColor(DarkerByValue(colour, 0.1f));
    Bottom->SetColor(DarkerByValue(colour, 0.1f));
    BottomBottom->SetColor(DarkerByValue(colour, 0.2f));
    if (Chart && CurrentGame) {
        const glm::vec2 size = Chart->GetRectTransform()->SizeDelta();
        const FortuneChart chart =
            DrawFortuneChart(*CurrentGame, static_cast<int>(size.x), static_cast<int>(size.y));
        // Labels and turn count are children of the chart, so without a texture they disappear
        // with it.
        Chart->GetGameObject()->SetActive(chart.texture != nullptr);
        if (chart.texture) {
            Chart->SetSprite(platform::Sprite::Create(chart.texture));
            for (std::size_t i = 0; i < ChartLabels.size(); ++i) {
                // The number of grid lines depends on the scale, so the labels left over are
                // hidden.
                const bool used = i < chart.gridValues.size();
                ChartLabels[i]->GetGameObject()->SetActive(used);
                if (!used)
                    continue;
                const float v = chart.gridValues[i];
                ChartLabels[i]->SetText(Money(v));
                // The same mapping as yOf, measured from the bottom because the labels are
                // anchored there. On a chart 460 high with a scale from -1000 to 3000, zero is at
                // 8 + 0.25 * 444 = 119; yOf gives 341 from the top, which is the same height.
                RectOf(ChartLabels[i])
                    ->SetAnchoredPosition(
                        {-100.0f, 8.0f + (v - chart.low) / (chart.high - chart.low) * (size.y - 16.0f)});
            }
            ChartTurns->SetText(std::to_string(chart.turns) + " " + Language::GetLang("Turns"));
        }
        // Whose line is whose: every player's name by a swatch of its line's colour.
        const auto& players = CurrentGame->GetPlayers();
        for (std::size_t i = 0; i < LegendNames.size(); ++i) {
            const bool used = i < players.size();
            // The name's parent holds the swatch too, so switching the parent shows or hides the
            // whole entry.
            LegendNames[i]->GetGameObject()->GetParent()->SetActive(used);
            if (!used)
                continue;
            LegendNames[i]->SetText(players[i]->Name);
            LegendSwatches[i]->SetColor(SeatColorOf(*players[i]));
        }
    }
}

// Places the row of columns on its way from the start (t = 0) to its smaller, shifted place beside
// the banner (t = 1), with position and scale both linear in t.
void PanelEndGame::PlaceColumns(float t) {
    if (!Container)
        return;
    Container->GetComponent<platform::RectTransform>()->SetAnchoredPosition(
        ColumnsStart + (kColumnsWithBanner - ColumnsStart) * t);
    const float scale = 1.0f + (kColumnsScaleWithBanner - 1.0f) * t;
    Container->GetTransform().SetLocalScale({scale, scale, 1.0f});
}

// Slides the whole row of columns, not the winner's alone, one step per frame until the time is
// up.
platform::Routine PanelEndGame::MoveWinnerIconToCenter() {
    while (MoveAvatarTime < TimeToAnimateAvatarGoingToCenter) {
        PlaceColumns(MoveAvatarTime / TimeToAnimateAvatarGoingToCenter);
        MoveAvatarTime += platform::Time::DeltaTime();
        co_await platform::NextFrame{};
    }
    // However long the last frame was, the slide ends in its place.
    PlaceColumns(1.0f);
}

// Moves nothing itself, as the slide is the routine EndCounting started; it marks the step and
// adds a pause before the winner's animation.
void PanelEndGame::MoveWinnerToCenter() {
    countStep_ = 6;
    Invoke([this] { ActivateWinnerAnimation(); }, TimeToNextMoneyAnimation);
}

void PanelEndGame::ActivateWinnerAnimation() {
    // Set before the early return, so that the count is over even when there is no winner to
    // animate.
    countStep_ = kCountDone;
    MiniPanelEndGameUser* column = ColumnOf(WinnerPlayer);
    if (!column)
        return;
    if (column->animator)
        column->animator->SetTrigger("Win");
    if (animator)
        animator->SetTrigger("End");
}

// Finishes a running count at once and returns true, or returns false when there is nothing to
// skip. The steps really run, so winner, saved game and texts end as they would after the full
// wait.
bool PanelEndGame::SkipCount() {
    if (!Counting())
        return false;
    // The steps still to come, in their order, each without its wait.
    void (PanelEndGame::*const steps[])() = {&PanelEndGame::CountHouseMoney,
                                             &PanelEndGame::CountSuccessMoney,
                                             &PanelEndGame::CountSharesMoney,
                                             &PanelEndGame::CountDebtMoney,
                                             &PanelEndGame::EndCounting,
                                             &PanelEndGame::MoveWinnerToCenter,
                                             &PanelEndGame::ActivateWinnerAnimation};
    // Entry i of the table is the step that sets countStep_ to i + 1, and the last one sets
    // kCountDone, so table, numbers and constant must change together. With countStep_ at 2,
    // shares, debt, the end of the count and the two winner steps remain.
    for (int step = countStep_; step < kCountDone; ++step) {
        // Each step schedules the next one; without this the next step would run here and again
        // after its wait, adding its line twice.
        CancelInvoke();
        (this->*steps[step])();
    }
    CancelInvoke();
    // The slide that makes room for the banner and the chart is a routine: stopped with the others,
    // it would leave the columns under them.
    StopAllRoutines();
    PlaceColumns(1.0f);
    // Comes after the steps because they start rolls of their own through CountStep.
    if (NumberAnimator* numbers = NumberAnimator::Get())
        numbers->FinishAll();
    return true;
}

void PanelEndGame::AcitivateWinnerImagesObject() {
    if (WinnerImages)
        WinnerImages->SetActive(true);
}

bool PanelEndGame::OnAnimationEvent(const platform::AnimationEvent& event) {
    // The name must match the event in EndGameController letter for letter, odd spelling included.
    // Other events go to the base class.
    if (event.function == "AcitivateWinnerImagesObject") {
        AcitivateWinnerImagesObject();
        return true;
    }
    return IngamePanelBase::OnAnimationEvent(event);
}

void PanelEndGame::GotoMainMenu() {
    // CountDebtMoney deletes as well, but the button can be pressed before the count gets that
    // far.
    if (DeletesSavedGame)
        PersistenceSystem::DeleteAllPrefs();
    // Tries the loading screen first, then a direct load by index, and ends the program only when
    // neither finds a main menu.
    if (LoadingScreen* loading = LoadingScreen::Get();
        loading && platform::SceneManager::SceneByName(SceneNames::MainMenu).IsValid()) {
        loading->LoadNewScene(SceneNames::MainMenu, true, false);
    } else if (platform::SceneManager::SceneByIndex(SceneNames::MainMenuIndex).IsValid()) {
        platform::SceneManager::LoadScene(SceneNames::MainMenuIndex);
    } else {
        platform::Log::Info("PanelEndGame: there is no main menu to go back to; the game ends");
        platform::Engine::Current().Quit();
    }
}

// ---- Builders ----

namespace {

// The animations of one column. Both results are end states with no way back to "Counting", which
// is enough because Show makes new columns for each count.
platform::AnimatorControllerPtr ColumnController() {
    using platform::AnimatedProperty;
    // A loser's column steps back a little and stays readable: its breakdown is part of the result.
    auto loose = std::make_shared<platform::AnimationClip>("Loose", 0.6f);
    // The empty path means the column's own object. Its scale multiplies with the container's, so
    // these clips and the slide don't disturb each other.
    loose->AddCurve("", AnimatedProperty::ScaleX, {{0.0f, 1.0f}, {0.6f, 0.94f}});
    loose->AddCurve("", AnimatedProperty::ScaleY, {{0.0f, 1.0f}, {0.6f, 0.94f}});
    auto win = std::make_shared<platform::AnimationClip>("Win", 0.5f);
    // Overshoots to 1.15 and settles at 1.08, which leaves the winner larger than the losers at
    // 0.94.
    win->AddCurve("", AnimatedProperty::ScaleX, {{0.0f, 1.0f}, {0.25f, 1.15f}, {0.5f, 1.08f}});
    win->AddCurve("", AnimatedProperty::ScaleY, {{0.0f, 1.0f}, {0.25f, 1.15f}, {0.5f, 1.08f}});
    return platform::AnimatorControllerBuilder()
        .Trigger("Loose")
        .Trigger("Win")
        .State("Counting")
        .State("Loose", loose)
        .State("Win", win)
        .Transition("Counting", "Loose")
        .IfTrue("Loose")
        .Transition("Counting", "Win")
        .IfTrue("Win")
        .Build();
}

// The panel's controller: the panels' "Show" / "Outing", and a layer whose trigger "End" brings
// the winner's banner and the chart up.
platform::AnimatorControllerPtr EndGameController() {
    auto end = std::make_shared<platform::AnimationClip>("End", 0.5f);
    // The object is built inactive, so the event at time zero has to turn it on for the fade to be
    // seen.
    end->AddEvent(0.0f, "AcitivateWinnerImagesObject");
    // The path runs from the panel's root through the card named "Panel"; renaming either object
    // would break the fade. The alpha acts on the CanvasGroup that BuildPanelEndGame adds.
    end->AddCurve("Panel/WinnerImages", platform::AnimatedProperty::Alpha, {{0.0f, 0.0f}, {0.5f, 1.0f}});
    const auto winnerLayer = platform::AnimatorControllerBuilder()
                                 .Trigger("End")
                                 .State("Counting")
                                 .State("End", end)
                                 .Transition("Counting", "End")
                                 .IfTrue("End")
                                 .Build();
    // A copy, so that the additions below don't reach the controller that PanelController
    // returned.
    auto controller = std::make_shared<platform::AnimatorController>(*PanelController());
    // The layer is lifted out of its own controller, so the trigger it listens to has to be
    // brought along.
    controller->parameters.insert(controller->parameters.end(), winnerLayer->parameters.begin(),
                                  winnerLayer->parameters.end());
    controller->layers.push_back(winnerLayer->layers.front());
    controller->layers.back().name = "Winner";
    return controller;
}

// One line of the breakdown: an icon on the left and an amount, still empty, aligned to the right.
// The icon covers x from -134 to -86 and the text -80 to 140, inside the paper's half width of
// 147.
platform::Text* Line(const std::string& name, SceneObject* parent, const char* icon, float y) {
    platform::Image* image = platform::ui::CreateImage(name + "Icon", parent, platform::Color::White(),
                                                       board_art::FloorIconSprite(icon));
    image->SetRaycastTarget(false);
    PlaceCentred(image->GetRectTransform(), {-110.0f, y}, {48.0f, 48.0f});
    platform::Text* text =
        MakeText(name, parent, "", style::kBodySize, true, style::kInk, platform::TextAnchor::MiddleRight);
    text->SetWrap(false);
    PlaceCentred(text->GetRectTransform(), {30.0f, y}, {220.0f, 48.0f});
    return text;
}

// Builds a column with placeholder colours and empty texts; Show fills them in and finds the parts
// through the MiniPanelEndGameUser component on the returned object.
SceneObject* MakeColumn(SceneObject* parent) {
    const glm::vec2 size{310.0f, 560.0f};
    platform::Image* back = MakeCard("Player Column", parent, style::kAccent, size);
    back->SetRaycastTarget(false);
    PlaceCentred(back->GetRectTransform(), {0.0f, 0.0f}, size);
    SceneObject* object = back->GetGameObject();
    // A column only displays, so pointer input passes through it.
    object->AddComponent<platform::CanvasGroup>()->SetBlocksRaycasts(false);
    object->AddComponent<platform::Animator>()->SetController(ColumnController());
    auto* column = object->AddComponent<MiniPanelEndGameUser>();
    column->BackImage = back;
    // Paper 16 units smaller than the card leaves a border of 8 in the player's colour all round.
    platform::Image* paper = MakeCard("Paper", object, style::kPaper, size - glm::vec2{16.0f, 16.0f});
    paper->SetRaycastTarget(false);
    PlaceCentred(paper->GetRectTransform(), {0.0f, 0.0f}, size - glm::vec2{16.0f, 16.0f});
    SceneObject* in = paper->GetGameObject();
    column->AvatarBackImage =
        platform::ui::CreateImage("AvatarBack", in, style::kAccent, style::CircleSprite());
    column->AvatarBackImage->SetRaycastTarget(false);
    PlaceCentred(column->AvatarBackImage->GetRectTransform(), {0.0f, 190.0f}, {140.0f, 140.0f});
    column->AvatarImage = platform::ui::CreateImage("Avatar", column->AvatarBackImage->GetGameObject(),
                                                    platform::Color::White());
    column->AvatarImage->SetRaycastTarget(false);
    PlaceCentred(column->AvatarImage->GetRectTransform(), {0.0f, 0.0f}, {124.0f, 124.0f});
    column->NameImage = platform::ui::CreateImage("NameBack", in, style::kAccent, style::ButtonSprite());
    column->NameImage->SetType(platform::Image::Type::Sliced);
    column->NameImage->SetRaycastTarget(false);
    PlaceCentred(column->NameImage->GetRectTransform(), {0.0f, 85.0f}, {270.0f, 56.0f});
    column->Name =
        MakeText("Name", column->NameImage->GetGameObject(), "", 30, true, platform::Color::White());
    column->Name->SetWrap(false);
    PlaceCentred(column->Name->GetRectTransform(), {0.0f, 0.0f}, {260.0f, 50.0f});
    column->HouseCost = Line("HouseCost", in, "house", 20.0f);
    column->SuccessCost = Line("SuccessCost", in, "star", -40.0f);
    column->SharesCost = Line("SharesCost", in, "arrow_up", -100.0f);
    column->DebtCost = Line("DebtCost", in, "warning", -160.0f);
    column->TotalMoneyBackground =
        platform::ui::CreateImage("TotalBack", in, style::kAccent, style::ButtonSprite());
    column->TotalMoneyBackground->SetType(platform::Image::Type::Sliced);
    column->TotalMoneyBackground->SetRaycastTarget(false);
    PlaceCentred(column->TotalMoneyBackground->GetRectTransform(), {0.0f, -232.0f}, {270.0f, 64.0f});
    column->TotalMoney = MakeText("TotalMoney", column->TotalMoneyBackground->GetGameObject(), "", 34, true,
                                  platform::Color::White());
    column->TotalMoney->SetWrap(false);
    PlaceCentred(column->TotalMoney->GetRectTransform(), {0.0f, 0.0f}, {260.0f, 56.0f});
    return object;
}

// One strip of the winner's banner, 700 wide; LoadWinnerData replaces the accent colour with a
// shade of the winner's.
platform::Image* Band(const std::string& name, SceneObject* parent, float y, float height) {
    platform::Image* band = platform::ui::CreateImage(name, parent, style::kAccent);
    band->SetRaycastTarget(false);
    PlaceCentred(band->GetRectTransform(), {0.0f, y}, {700.0f, height});
    return band;
}

}  // namespace

// Builds the whole panel under the canvas and returns it hidden, until Show is called with a game.
PanelEndGame* BuildPanelEndGame(SceneObject* canvas, const GameScriptedContent* content) {
    const glm::vec2 cardSize{1880.0f, 1040.0f};
    SceneObject* root = MakeModalPanel("Panel End Game", canvas, cardSize);
    // Replaces the controller of the modal panel with one that also has the "Winner" layer.
    root->GetComponent<platform::Animator>()->SetController(EndGameController());
    SceneObject* card = root->FindChild("Panel");
    auto* panel = root->AddComponent<PanelEndGame>();
    panel->Content = content;
    platform::Text* title =
        MakeText("Title", card, Language::GetLang("Game Over"), style::kTitleSize, true, style::kInk);
    title->SetWrap(false);
    PlaceFromTop(title->GetRectTransform(), style::kPadding, {900.0f, 80.0f});

    panel->Container = platform::ui::CreateElement("Container", card, {1400.0f, 600.0f})->GetGameObject();
    PlaceCentred(panel->Container->GetComponent<platform::RectTransform>(), {0.0f, 40.0f}, {1400.0f, 600.0f});
    // Show calls this once per player, so the number of columns follows the game.
    panel->PrefabMiniPanelUser = [](SceneObject* parent) { return MakeColumn(parent); };

    // What comes up with the winner: the banner on the left, the chart on the right.
    auto* winnerRect = platform::ui::CreateElement("WinnerImages", card, cardSize);
    panel->WinnerImages = winnerRect->GetGameObject();
    PlaceCentred(winnerRect, {0.0f, 0.0f}, cardSize);
    // This object spans the whole card and only displays, so it must not catch clicks meant for
    // what lies beneath.
    panel->WinnerImages->AddComponent<platform::CanvasGroup>()->SetBlocksRaycasts(false);
    SceneObject* banner =
        platform::ui::CreateElement("Banner", panel->WinnerImages, {700.0f, 360.0f})->GetGameObject();
    // Above the columns, which make room for it once the winner is known.
    PlaceCentred(banner->GetComponent<platform::RectTransform>(), {-400.0f, 280.0f}, {700.0f, 360.0f});
    banner->GetTransform().SetLocalScale({0.6f, 0.6f, 1.0f});
    // The four bands touch without gaps: 170 to 130, 130 to -110, -110 to -150 and -150 to -174.
    // Changing one height means moving its neighbours.
    panel->Top = Band("Top", banner, 150.0f, 40.0f);
    panel->Middle = Band("Middle", banner, 10.0f, 240.0f);
    panel->Bottom = Band("Bottom", banner, -130.0f, 40.0f);
    panel->BottomBottom = Band("BottomBottom", banner, -162.0f, 24.0f);
    panel->PlayerName = MakeText("PlayerName", panel->Middle->GetGameObject(), "", style::kHeadingSize, true,
                                 platform::Color::White());
    panel->PlayerName->SetWrap(false);
    PlaceCentred(panel->PlayerName->GetRectTransform(), {0.0f, 60.0f}, {660.0f, 70.0f});
    panel->MoneyBack = platform::ui::CreateImage("MoneyBack", panel->Middle->GetGameObject(), style::kAccent,
                                                 style::ButtonSprite());
    panel->MoneyBack->SetType(platform::Image::Type::Sliced);
    panel->MoneyBack->SetRaycastTarget(false);
    PlaceCentred(panel->MoneyBack->GetRectTransform(), {0.0f, -40.0f}, {480.0f, 90.0f});
    platform::Image* moneyFrame =
        MakeCard("MoneyFrame", panel->MoneyBack->GetGameObject(), style::kPaper, {464.0f, 74.0f});
    moneyFrame->SetRaycastTarget(false);
    PlaceCentred(moneyFrame->GetRectTransform(), {0.0f, 0.0f}, {464.0f, 74.0f});
    panel->WinnerMoney = MakeText("WinnerMoney", moneyFrame->GetGameObject(), "", 48, true, style::kInk);
    panel->WinnerMoney->SetWrap(false);
    PlaceCentred(panel->WinnerMoney->GetRectTransform(), {0.0f, 0.0f}, {450.0f, 70.0f});

    const glm::vec2 chartSize{520.0f, 460.0f};
    platform::Image* chartBack = MakeCard("ChartBack", panel->WinnerImages, platform::Color::White(),
                                          chartSize + glm::vec2{200.0f, 120.0f});
    chartBack->SetRaycastTarget(false);
    PlaceCentred(chartBack->GetRectTransform(), {545.0f, 20.0f}, chartSize + glm::vec2{200.0f, 120.0f});
    platform::Text* chartTitle =
        MakeText("ChartTitle", chartBack->GetGameObject(), Language::GetLang("Fortune Chart"),
                 style::kSmallSize, true, style::kInk);
    chartTitle->SetWrap(false);
    PlaceFromTop(chartTitle->GetRectTransform(), 12.0f, {700.0f, 36.0f});
    panel->Chart = platform::ui::CreateImage("Chart", chartBack->GetGameObject(), platform::Color::White());
    panel->Chart->SetRaycastTarget(false);
    // Shifted right by 90 to leave room for the labels: the chart's left edge is at -170, and
    // labels reaching 190 further left end at -360, the edge of the card behind.
    PlaceCentred(panel->Chart->GetRectTransform(), {90.0f, -10.0f}, chartSize);
    // Seven is the most grid lines a scale can have: the range takes at most five steps, and
    // rounding both ends outwards can make that six. Fortunes from -50 to 450 give a step of 100
    // and lines from -100 to 500.
    for (int i = 0; i < 7; ++i) {
        platform::Text* label = MakeText("ChartLabel", panel->Chart->GetGameObject(), "", 20, false,
                                         style::kInkSoft, platform::TextAnchor::MiddleRight);
        label->SetWrap(false);
        auto* rect = label->GetRectTransform();
        // Anchored to the chart's lower left corner, the origin from which LoadWinnerData measures
        // the label positions.
        rect->SetAnchors({0.0f, 0.0f}, {0.0f, 0.0f});
        rect->SetPivot({0.5f, 0.5f});
        rect->SetSizeDelta({180.0f, 28.0f});
        panel->ChartLabels.push_back(label);
    }
    panel->ChartTurns = MakeText("ChartTurns", panel->Chart->GetGameObject(), "", 20, false, style::kInkSoft,
                                 platform::TextAnchor::MiddleRight);
    panel->ChartTurns->SetWrap(false);
    PlaceCentred(panel->ChartTurns->GetRectTransform(),
                 {chartSize.x / 2.0f - 100.0f, -chartSize.y / 2.0f - 24.0f}, {200.0f, 28.0f});
    // The legend under the chart, two seats a row.
    for (int i = 0; i < 4; ++i) {
        // Rows at -306 and -346 lie between the chart's card, which ends at -270, and the menu
        // button, which starts at -392.
        const glm::vec2 at{545.0f + (i % 2 == 0 ? -180.0f : 180.0f),
                           -306.0f - 40.0f * static_cast<float>(i / 2)};
        auto* entry = platform::ui::CreateElement("LegendEntry", panel->WinnerImages, {340.0f, 36.0f});
        PlaceCentred(entry, at, {340.0f, 36.0f});
        platform::Image* swatch = platform::ui::CreateImage("Swatch", entry->GetGameObject(), style::kAccent,
                                                            style::CircleSprite());
        swatch->SetRaycastTarget(false);
        PlaceCentred(swatch->GetRectTransform(), {-150.0f, 0.0f}, {28.0f, 28.0f});
        platform::Text* name = MakeText("LegendName", entry->GetGameObject(), "", style::kSmallSize, true,
                                        style::kInk, platform::TextAnchor::MiddleLeft);
        name->SetWrap(false);
        PlaceCentred(name->GetRectTransform(), {20.0f, 0.0f}, {290.0f, 36.0f});
        // Swatch and name are added in pairs, since LoadWinnerData uses one index for both lists.
        panel->LegendSwatches.push_back(swatch);
        panel->LegendNames.push_back(name);
    }
    // Stays hidden during the count; Show hides it again for a later one.
    panel->WinnerImages->SetActive(false);

    panel->MenuButton =
        MakeButton("Back to Menu", card, Language::GetLang("Back to Menu"), style::kPrimary, {420.0f, 96.0f});
    PlaceCentred(RectOf(panel->MenuButton), {0.0f, -cardSize.y / 2.0f + 80.0f}, {420.0f, 96.0f});
    // The raw pointer is enough here, as the button sits under the same root object as the panel.
    panel->MenuButton->OnClick().Subscribe([panel] { panel->GotoMainMenu(); });
    root->SetActive(false);
    return panel;
}
