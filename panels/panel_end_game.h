#pragma once
// The end of the game: a column per player with what is not money yet (house, successes, shares,
// debt), counted into each total one kind at a time with a rolling total (each line keeps its
// amount, so every part of every fortune can still be read); the saved game is deleted once the
// debt is counted; the player with the highest total is named the winner, the columns make room
// and the winner's banner comes up above them with a chart of every player's fortune after each
// of their turns, its legend in the seat colours. A button leads back to the main menu.
//
//   PanelEndGame* end = BuildPanelEndGame(canvas, content);
//   end->Show(&game);   // house at 1.7 s, successes 3.4, shares 5.1, debt 6.8, winner 8.5, end 10.4

#include <map>
#include <vector>

#include "model/bry_game.h"
#include "panels/ingame_panel_base.h"
#include "platform/engine/routine.h"
#include "platform/ui/ui.h"

class MiniPanelEndGameUser : public platform::Component {
  public:
    platform::Image* AvatarImage = nullptr;
    platform::Image* AvatarBackImage = nullptr;
    platform::Image* BackImage = nullptr;
    platform::Text* Name = nullptr;
    platform::Image* NameImage = nullptr;
    platform::Text* HouseCost = nullptr;
    platform::Text* SuccessCost = nullptr;
    platform::Text* SharesCost = nullptr;
    platform::Text* DebtCost = nullptr;
    platform::Image* TotalMoneyBackground = nullptr;
    platform::Text* TotalMoney = nullptr;
    // Triggers "Loose" and "Win".
    platform::Animator* animator = nullptr;

    // What the column shows on each line now (the rolls start from these).
    float House = 0.0f;
    float Success = 0.0f;
    float Shares = 0.0f;
    float Debt = 0.0f;
    float Total = 0.0f;

  protected:
    void Awake() override;
};

class PanelEndGame : public IngamePanelBase {
  public:
    using IngamePanelBase::Show;

    static constexpr float TimeAnimatingMoney = 1.5f;
    static constexpr float TimeToNextMoneyAnimation = 0.2f;
    static constexpr float TimeToAnimateAvatarGoingToCenter = 1.0f;

    // Builds one player's column under a parent.
    panel_kit::PanelTemplate PrefabMiniPanelUser;
    platform::SceneObject* Container = nullptr;
    platform::SceneObject* WinnerImages = nullptr;
    std::map<const BryPlayer*, MiniPanelEndGameUser*> panelPerUser;
    platform::Image* Top = nullptr;
    platform::Image* Middle = nullptr;
    platform::Image* Bottom = nullptr;
    platform::Image* BottomBottom = nullptr;
    platform::Image* MoneyBack = nullptr;
    platform::Text* PlayerName = nullptr;
    platform::Text* WinnerMoney = nullptr;
    // The fortunes after each turn, drawn when the winner is known.
    platform::Image* Chart = nullptr;
    // The money of each grid line, on the chart's left.
    std::vector<platform::Text*> ChartLabels;
    platform::Text* ChartTurns = nullptr;
    // The chart's legend: one entry per seat, a swatch of the line's colour and the player's name.
    std::vector<platform::Image*> LegendSwatches;
    std::vector<platform::Text*> LegendNames;
    // Where the columns stand, and at what scale, once the banner and the chart are up.
    static constexpr glm::vec2 kColumnsWithBanner{-400.0f, -70.0f};
    static constexpr float kColumnsScaleWithBanner = 0.72f;
    platform::Button* MenuButton = nullptr;
    BryPlayer* WinnerPlayer = nullptr;
    // False only for the demonstration, which leaves a saved game in the store alone.
    bool DeletesSavedGame = true;

    void Show(BryGame* game);
    void CountHouseMoney();
    void CountSuccessMoney();
    void CountSharesMoney();
    void CountDebtMoney();
    void EndCounting();
    void LoadWinnerData();
    void MoveWinnerToCenter();
    void ActivateWinnerAnimation();
    void AcitivateWinnerImagesObject();
    // Deletes the saved game and goes back to the main menu (the program ends when there is none).
    void GotoMainMenu();
    // The count under way ends at once as it ends when it plays out (every line counted, the saved
    // game deleted, the winner in the middle with its banner). True when a count was under way.
    bool SkipCount();
    bool Counting() const { return countStep_ >= 0 && countStep_ < kCountDone; }

    // The player with the highest total counted, the earlier in turn order on a tie.
    BryPlayer* HighestCounted() const;
    MiniPanelEndGameUser* ColumnOf(const BryPlayer* player) const;

    bool OnAnimationEvent(const platform::AnimationEvent& event) override;

  private:
    // Slides and shrinks the row of columns to make room for the banner and the chart.
    platform::Routine MoveWinnerIconToCenter();
    // The row of columns `t` of the way from where the count shows it (0) to beside the banner
    // and the chart (1).
    void PlaceColumns(float t);
    // Rolls the total of every column up (or down) by one of its lines.
    void CountStep(float MiniPanelEndGameUser::*line);

    // The steps of the count: shown 0, then house 1, successes 2, shares 3, debt 4, winner 5,
    // slide 6 and its banner kCountDone; -1 before a show.
    static constexpr int kCountDone = 7;
    int countStep_ = -1;
    BryGame* CurrentGame = nullptr;
    std::vector<MiniPanelEndGameUser*> columns_;
    glm::vec2 ColumnsStart{0.0f, 40.0f};
    float MoveAvatarTime = 0.0f;
};

// The colour of a seat for a player's own colour: the seat colour nearest to it.
platform::Color SeatColorOf(const BryPlayer& player);
// A picture of every player's fortune after each of its turns (BryPlayer::FortuneAfterTurns), one
// line per player in its seat colour over the grid lines of the money scale: `gridValues`, from
// the bottom line to the top one, each at height (value - low) / (high - low) of the picture.
// No texture when no player has finished a turn.
struct FortuneChart {
    platform::TexturePtr texture;
    float low = 0.0f;
    float high = 0.0f;
    int turns = 0;
    std::vector<float> gridValues;
};
FortuneChart DrawFortuneChart(const BryGame& game, int width, int height);

PanelEndGame* BuildPanelEndGame(platform::SceneObject* canvas, const GameScriptedContent* content);
