#pragma once
// The players' state on screen:
// - PanelButtonPlayerData, the small button in the corner with the current player's face, name,
//   rank, money and number of successes; pressing it opens the data sheet;
// - PanelUserData, the data sheet of one player (career, house, shares, children, insurance, debt,
//   successes) with buttons that page on to the next player. What the successes are worth is shown
//   only on the sheet of the player who opened it; the others show how many they have;
// - PanelMap, a picture of the board drawn from its roads and boxes, a marker for every car where
//   it stands, and a card per player with money, rank and successes.
//
//   PanelUserData* sheet = BuildPanelUserData(canvas, content);
//   sheet->Show(player, [](int) { ... }, &game, true);   // closing answers -1
//   PanelMap* map = BuildPanelMap(canvas, content);
//   map->World = worldBuilder;  map->Roads = pathCompound;  map->Show(&game);

#include <array>
#include <functional>
#include <memory>

#include <glm/glm.hpp>

#include "model/bry_game.h"
#include "panels/ingame_panel_base.h"
#include "platform/ui/ui.h"

class PathCompound;
class WorldBuilder;

// The player's place at the table now, from 1: 1 + the players worth more (money less debt, with
// the house), a tie going to the earlier in turn order.
int RankNow(const BryGame& game, const BryPlayer& player);
// The rank as the table reads it, an ordinal that says it is a place ("2º", "2nd"; "#" and the
// number for a place without one): the place now in `game`; without the game, the place the
// player had at the end of its last turn (at least 1).
std::string RankText(const BryPlayer& player, const BryGame* game);
// The rank with its word, where there is room ("2º lugar", "2nd place").
std::string RankPlaceText(const BryPlayer& player, const BryGame* game);
// "0" without a success, else how many.
std::string SuccessCountText(const BryPlayer& player);
// The text colour on a player's colour: dark on a light one (the yellow seat), white on the others.
platform::Color TextOnColor(const platform::Color& back);

class PanelButtonPlayerData : public IngamePanelBase {
  public:
    using IngamePanelBase::Show;

    platform::Text* Money = nullptr;
    platform::Text* Name = nullptr;
    platform::Text* Position = nullptr;
    platform::Text* SuccessTokensCount = nullptr;
    platform::Image* ImageBackDown = nullptr;
    platform::Image* ImageBackColor = nullptr;
    platform::Image* PlayerAvatar = nullptr;
    platform::Button* Button = nullptr;
    // What a press does (the router opens the data sheet).
    std::function<void()> OnPressed;

    // The game the rank is counted in (kept from the last show that gave one).
    const BryGame* Game = nullptr;

    void Show(BryPlayer* player, const BryGame* game = nullptr);
    // The panels' common form fills the button too; the answer is not used.
    void Show(BryPlayer* player, AnswerCallback onClose) override;
};

class PanelUserData : public IngamePanelBase {
  public:
    using IngamePanelBase::Show;

    platform::Text* BoardPosition = nullptr;
    platform::Text* UserName = nullptr;
    platform::Text* Money = nullptr;
    platform::Image* ImageTitle = nullptr;
    platform::SceneObject* ProfessionPanel = nullptr;
    platform::SceneObject* ProfessionPanelEmpty = nullptr;
    platform::Image* ProfessionBack = nullptr;
    platform::Text* ProfessionTitle = nullptr;
    platform::Text* ProfessionSalary = nullptr;
    platform::Text* ProfessionTaxes = nullptr;
    platform::SceneObject* HousePanel = nullptr;
    platform::SceneObject* HousePanelEmpty = nullptr;
    platform::Image* HouseBack = nullptr;
    platform::Text* HouseCost = nullptr;
    platform::Text* SharesButton = nullptr;
    platform::Text* SharesCost = nullptr;
    platform::Text* SharesStateText = nullptr;
    platform::Text* SharesGoodCountText = nullptr;
    platform::Text* SharesBadCountText = nullptr;
    platform::SceneObject* SharesGoodArrow = nullptr;
    platform::SceneObject* SharesBadArrow = nullptr;
    platform::SceneObject* ChildPanel = nullptr;
    platform::Text* ChildTitle = nullptr;
    platform::SceneObject* ChildPanelEmpty = nullptr;
    platform::Text* InsuranceButton = nullptr;
    platform::Text* InsuranceStateText = nullptr;
    platform::Text* DebtCost = nullptr;
    platform::Image* AvatarImage = nullptr;
    platform::Image* AvatarBackColor = nullptr;
    platform::Text* success = nullptr;
    platform::Button* NextButton = nullptr;
    platform::Button* PreviousButton = nullptr;
    platform::Button* CloseButton = nullptr;

    // The player who opened the sheet: only that player's sheet shows what the successes are worth.
    static inline BryPlayer* initialPlayer = nullptr;

    void Show(BryPlayer* player, AnswerCallback onClose, BryGame* game, bool showSuccess);
    // Both page forward: the next player of the game's list, after the last the first.
    void NextOnClick();
    void PreviousOnClick();
    // Forgets the opener and answers -1.
    void CloseOnClick();
    // Shows the sheet's player again while the sheet is on.
    void Refresh();
    int CurrentPlayerIndex() const { return currentPlayerIndex; }

  private:
    BryGame* game_ = nullptr;
    int currentPlayerIndex = 0;
};

class PanelMap : public IngamePanelBase {
  public:
    using IngamePanelBase::Show;
    static constexpr int kSlots = 4;
    template <class T>
    using PerSlot = std::array<T*, kSlots>;

    // Where a piece at world (x, z) puts its marker on the map:
    // ((x + playersPosStartOffset.x) x ScaleX + mapPixelStartOffset.x, (z + ...y) x ScaleY + ...y).
    float ScaleX = 1.0f;
    float ScaleY = 1.0f;
    glm::vec2 mapPixelStartOffset{0.0f, 0.0f};
    glm::vec2 playersPosStartOffset{0.0f, 0.0f};
    PerSlot<platform::Button> PlayerButtons{};
    PerSlot<platform::Image> PlayerIcons{};
    PerSlot<platform::Text> PlayerIconTexts{};
    PerSlot<platform::Image> PlayerAvatars{};
    PerSlot<platform::Image> PlayerBacks{};
    PerSlot<platform::Text> PlayerNames{};
    PerSlot<platform::Text> PlayerMoney{};
    PerSlot<platform::Text> Position{};
    PerSlot<platform::Image> ImageBackDown{};
    PerSlot<platform::Image> ImageBackColor{};
    PerSlot<platform::Text> SuccessTokensCount{};
    // The picture of the board; the markers are placed in it from its bottom-left corner.
    platform::Image* MapImage = nullptr;
    platform::Button* CloseButton = nullptr;
    // The cars (the world builder's players) and the roads the picture is drawn from; when not
    // given, the scene's own are looked up at each show.
    WorldBuilder* World = nullptr;
    PathCompound* Roads = nullptr;
    // What closing does (the router shows the player's strip again); the panel hides itself.
    std::function<void()> OnClosed;

    void Show(BryGame* _game);
    void RefreshPlayersPositions();
    // Draws the picture of Roads (once per road set) and fits the scales and offsets to it.
    void DrawMap();

  private:
    BryGame* game = nullptr;
    const PathCompound* drawnRoads_ = nullptr;
};

// Builders: each panel hidden on a canvas, in the game's style.
PanelButtonPlayerData* BuildPanelButtonPlayerData(platform::SceneObject* canvas,
                                                  const GameScriptedContent* content);
PanelUserData* BuildPanelUserData(platform::SceneObject* canvas, const GameScriptedContent* content);
PanelMap* BuildPanelMap(platform::SceneObject* canvas, const GameScriptedContent* content);
