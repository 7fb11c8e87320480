/*
 * Shows the players' figures in three views: a small card in the corner, a full sheet for one
 * player, and a map of the roads with a marker and a card per player. The functions at the top
 * work out rank and texts for all three views, so that they agree. The builders create the object
 * trees and fill the widget pointers, which the Show methods then write to without checking, so a
 * panel has to come from its builder. Show copies the figures into the widgets at that moment; a
 * later change in the model needs another Show or Refresh to be seen.
 */
#include "panels/panel_player_data.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "board_world/bezier_path.h"
#include "board_world/board_art.h"
#include "board_world/world_builder.h"
#include "front_end/common/game_sprites.h"
#include "front_end/common/style.h"
#include "front_end/localization/language.h"
#include "model/game_scripted_content.h"
#include "panels/feedback_and_warnings.h"
#include "panels/panel_rules.h"
#include "platform/culture/culture.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"
#include "platform/render/procedural.h"

using namespace panel_kit;
using platform::SceneObject;

// The rank is one plus the number of players ahead. Equal worth is settled by seat, the earlier
// seat ranking higher, so no two players share a place. With worths of 500, 800 and 500 in seat
// order, the ranks come out as 2, 1 and 3.
int RankNow(const BryGame& game, const BryPlayer& player) {
    // What the end of a turn ranks by (money less debt, with the house at its top price), worked
    // out for everybody now: the stored ranks are each player's as its last turn ended.
    const auto worth = [](const BryPlayer& p) {
        // A player without a house adds nothing here. Money of 10000 with a debt of 4000 and a
        // house of at most 50000 gives 56000.
        return p.Money - p.Debt + (p.House ? p.House->CostMax : 0.0f);
    };
    const float own = worth(player);
    int rank = 1;
    // True until the loop passes the player's own seat, so it tells whether the other player sits
    // earlier and therefore wins a tie. A player missing from the game would lose every tie, which
    // is why RankText checks for a seat first.
    bool before = true;
    for (const auto& other : game.GetPlayers()) {
        if (other.get() == &player) {
            before = false;
            continue;
        }
        const float theirs = worth(*other);
        if (theirs > own || (before && theirs == own))
            ++rank;
    }
    return rank;
}

// Gives the rank as the language's ordinal where the table has a key for it, such as "Ordinal 2",
// and as "#2" otherwise. Languages therefore need entries just for the places they want to word.
std::string RankText(const BryPlayer& player, const BryGame* game) {
    // Without a game, or for a player who has no seat in it, there is nobody to compare with; the
    // stored position is used then, raised to 1 if it is lower.
    const bool atTheTable = game && game->GetPlayerIndex(&player) >= 0;
    const std::string place =
        std::to_string(atTheTable ? RankNow(*game, player) : std::max(1, player.PositionInCurrentGame));
    const std::string ordinal = "Ordinal " + place;
    return Language::HasKey(ordinal) ? Language::GetLang(ordinal) : "#" + place;
}

// The ordinal goes into the language's own phrase in place of RANK, so the word order stays with
// the translation.
std::string RankPlaceText(const BryPlayer& player, const BryGame* game) {
    return Rules::FillFigures(Language::GetLang("Rank Place"), {{"RANK", RankText(player, game)}});
}

// Gives how many successes the player holds, not what they are worth; PanelUserData shows the
// worth on the opener's sheet.
std::string SuccessCountText(const BryPlayer& player) {
    return std::to_string(player.Successes.size());
}

// Meant for the colour really painted behind the text: the Show methods pass the fill after
// style::ReadableFill has adjusted it, not the raw seat colour.
platform::Color TextOnColor(const platform::Color& back) {
    return style::TextOn(back);
}

namespace {

platform::Color ColorOf(const BryPlayer& player) {
    return ToColor(player.ColorapplicationIdentifier);
}

platform::Image* MakeIcon(const std::string& name, SceneObject* parent, const char* floorIcon, glm::vec2 at,
                          float size, const platform::Color& color = platform::Color::White()) {
    platform::Image* icon =
        platform::ui::CreateImage(name, parent, color, board_art::FloorIconSprite(floorIcon));
    // Icons lie on top of buttons, as on the corner card and the map markers, and must let the
    // press through to them.
    icon->SetRaycastTarget(false);
    PlaceCentred(icon->GetRectTransform(), at, {size, size});
    return icon;
}

// A face in a round back of the player's colour; gives the back, the face is its child "Face".
platform::Image* MakeAvatar(const std::string& name, SceneObject* parent, glm::vec2 at, float size,
                            platform::Image** face) {
    platform::Image* back = platform::ui::CreateImage(name, parent, style::kAccent, style::CircleSprite());
    back->SetRaycastTarget(false);
    PlaceCentred(back->GetRectTransform(), at, {size, size});
    *face = platform::ui::CreateImage("Face", back->GetGameObject(), platform::Color::White());
    (*face)->SetRaycastTarget(false);
    // The face is 12 smaller than its back, which leaves a ring of 6 in the player's colour: a
    // back of 124 holds a face of 112.
    PlaceCentred((*face)->GetRectTransform(), {0.0f, 0.0f}, {size - 12.0f, size - 12.0f});
    return back;
}

platform::Text* PlacedText(const std::string& name, SceneObject* parent, const std::string& text, int size,
                           bool bold, const platform::Color& color, glm::vec2 at, glm::vec2 box,
                           platform::TextAnchor alignment = platform::TextAnchor::MiddleCenter) {
    platform::Text* label = MakeText(name, parent, text, size, bold, color, alignment);
    // One line whatever the length: the boxes here are sized for a single row, and a wrapped name
    // would run into the row below it.
    label->SetWrap(false);
    PlaceCentred(label->GetRectTransform(), at, box);
    return label;
}

// A tile of the data sheet: a rounded inset with its heading along the top.
SceneObject* MakeTile(const std::string& name, SceneObject* card, const std::string& heading, glm::vec2 at,
                      glm::vec2 size) {
    platform::Image* tile = MakeCard(name, card, style::kPaperDim, size);
    tile->SetRaycastTarget(false);
    PlaceCentred(tile->GetRectTransform(), at, size);
    // The heading's centre lies 30 below the tile's top edge. In a tile 250 high that is y = 95,
    // so the heading fills 75 to 115 and the contents have to stay below 75.
    PlacedText("Heading", tile->GetGameObject(), heading, style::kSmallSize, true, style::kInkSoft,
               {0.0f, size.y / 2.0f - 30.0f}, {size.x - 2 * style::kGap, 40.0f});
    return tile->GetGameObject();
}

// An invisible group the size of its tile and centred in it, so positions inside it read the same
// as positions in the tile, and one SetActive switches everything it holds.
SceneObject* MakeGroup(const std::string& name, SceneObject* parent, glm::vec2 size) {
    SceneObject* group = platform::ui::CreateElement(name, parent, size)->GetGameObject();
    PlaceCentred(group->GetComponent<platform::RectTransform>(), {0.0f, 0.0f}, size);
    return group;
}

}  // namespace

// ---- PanelButtonPlayerData ----

void PanelButtonPlayerData::Show(BryPlayer* player, const BryGame* game) {
    // A call without a game keeps the one from an earlier call, so the rank can still be worked
    // out against the table.
    if (game)
        Game = game;
    if (!player) {
        platform::Log::Error("PanelButtonPlayerData.Show: no player");
        return;
    }
    CurrentPlayer = player;
    // A roll of the last player's money still under way (a sign late in a quick turn) would end
    // on that player's money: it stops here.
    if (NumberAnimator* numbers = NumberAnimator::Get())
        numbers->CancelAnimation(Money);
    // The seat's colour, a shade darker where the texts on it would not read.
    const platform::Color colour = style::ReadableFill(ColorOf(*player));
    Money->SetText(platform::culture::FormatCurrency(player->Money));
    Name->SetText(player->Name);
    Position->SetText(RankText(*player, Game));
    ImageBackDown->SetColor(colour);
    ImageBackColor->SetColor(colour);
    // Money and the success count stand on the coloured band, so their colour follows it. Name and
    // Position stand on the paper card and keep the colours they were built with.
    Money->SetColor(TextOnColor(colour));
    SuccessTokensCount->SetText(SuccessCountText(*player));
    SuccessTokensCount->SetColor(TextOnColor(colour));
    PlayerAvatar->SetSprite(game_sprites::FaceSprite(player->sprite));
    // Comes last, so the card appears with its figures already filled in.
    ShowBase();
}

// The form for callers that hold the card as a panel: it keeps their answer and leaves Game as it
// was.
void PanelButtonPlayerData::Show(BryPlayer* player, AnswerCallback onClose) {
    OnClose = std::move(onClose);
    Show(player);
}

// ---- PanelUserData ----

void PanelUserData::Show(BryPlayer* player, AnswerCallback onClose, BryGame* game, bool showSuccess) {
    // showSuccess marks the sheet of the player who opened it: the successes then appear as money,
    // and the player is remembered in initialPlayer. Sheets reached by paging pass false for
    // everybody else and show just the number of successes.
    if (!player) {
        platform::Log::Error("PanelUserData.Show: no player");
        return;
    }
    IngamePanelBase::Show(player, std::move(onClose));
    game_ = game;
    // A roll of money still running on this text would overwrite the amount set below with its own
    // end value.
    if (NumberAnimator* numbers = NumberAnimator::Get())
        numbers->CancelAnimation(Money);
    const platform::Color colour = style::ReadableFill(ColorOf(*player));
    UserName->SetText(player->Name);
    Money->SetText(platform::culture::FormatCurrency(player->Money));
    BoardPosition->SetText(RankPlaceText(*player, game_));
    ImageTitle->SetColor(colour);
    for (platform::Text* onTitle : {UserName, Money, BoardPosition})
        onTitle->SetColor(TextOnColor(colour));

    // A profession without a salary counts as none. The two objects switched below are opposites,
    // so the tile shows either the details or the "No Profession" text.
    const bool hasProfession = player->Profession && player->Profession->Salary > 0;
    ProfessionPanel->SetActive(hasProfession);
    ProfessionPanelEmpty->SetActive(!hasProfession);
    if (hasProfession) {
        const ProfessionData& profession = *player->Profession;
        // The wide picture is preferred, and the ordinary one steps in when no wide one is named.
        ProfessionBack->SetSprite(IconForSpriteName(
            profession.ImageSourceWide.empty() ? profession.ImageSource : profession.ImageSourceWide));
        ProfessionTitle->SetText(Language::GetLang(profession.Name));
        ProfessionSalary->SetText(Language::GetLang("Salary") + " " +
                                  platform::culture::FormatCurrency(profession.Salary));
        ProfessionTaxes->SetText(Language::GetLang("Taxes") + " " +
                                 platform::culture::FormatCurrency(profession.Taxes));
    }

    // Whether there is a house is judged by its lowest price, while the amount shown is CostMax,
    // the same top price that RankNow counts.
    const bool hasHouse = player->House && player->House->CostMin > 0;
    HousePanel->SetActive(hasHouse);
    HousePanelEmpty->SetActive(!hasHouse);
    if (hasHouse) {
        const HouseData& house = *player->House;
        HouseBack->SetSprite(
            IconForSpriteName(house.ImageSourceWide.empty() ? house.ImageSource : house.ImageSourceWide));
        HouseCost->SetText(platform::culture::FormatCurrency(house.CostMax));
    }

    // SharesButton and InsuranceButton hold the labels of their buttons, not the buttons, so the
    // end of this method goes through the parent to switch the buttons themselves off.
    SharesButton->SetText(Language::GetLang(player->HasShares ? "Sell" : "Buy"));
    SharesCost->SetText(platform::culture::FormatCurrency(player->SharesValue));
    SharesStateText->SetText(Language::GetLang(player->HasShares ? "Owned" : "Not Owned"));
    // Both arrows stand in the same spot, and the flag has no third state, so exactly one of them
    // shows.
    SharesGoodArrow->SetActive(player->LastSharesChangeIsPositive);
    SharesBadArrow->SetActive(!player->LastSharesChangeIsPositive);
    SharesGoodCountText->SetText(std::to_string(player->SharesGoodChangesCount));
    SharesBadCountText->SetText(std::to_string(player->SharesBadChangesCount));

    // The count goes into the title in brackets, so two children read as the word for children
    // followed by "(2)".
    const int children = player->GetChildCount();
    ChildPanel->SetActive(children > 0);
    ChildPanelEmpty->SetActive(children == 0);
    if (children > 0)
        ChildTitle->SetText(Language::GetLang("Children") + " (" + std::to_string(children) + ")");

    InsuranceButton->SetText(Language::GetLang(player->HasInsurance ? "Owned" : "Buy"));
    InsuranceStateText->SetText(Language::GetLang(player->HasInsurance ? "Owned" : "Not Owned"));

    success->SetText(
        showSuccess ? platform::culture::FormatCurrency(static_cast<float>(player->GetSuccessesTotalMoney()))
                    : SuccessCountText(*player));
    DebtCost->SetText(platform::culture::FormatCurrency(player->Debt));
    AvatarImage->SetSprite(game_sprites::FaceSprite(player->sprite));
    AvatarBackColor->SetColor(colour);
    // Paging starts from this seat. A player who is not in the game gives -1, which becomes 0, so
    // the next index cannot come out negative.
    currentPlayerIndex = game_ ? std::max(0, game_->GetPlayerIndex(player)) : 0;
    // Insurance and shares are bought from the card panel.
    InsuranceButton->GetGameObject()->GetParent()->SetActive(false);
    SharesButton->GetGameObject()->GetParent()->SetActive(false);
    // Set here but not cleared when showSuccess is false: while the user pages through the others,
    // the sheet must still know whose it was. CloseOnClick clears it.
    if (showSuccess)
        initialPlayer = player;
}

// Moves on by one seat and wraps at the end: with four players, index 3 leads to (3 + 1) % 4 = 0.
// Without a game or players the press does nothing.
void PanelUserData::NextOnClick() {
    if (!game_ || game_->GetPlayers().empty())
        return;
    const auto& players = game_->GetPlayers();
    const std::size_t next = static_cast<std::size_t>(currentPlayerIndex + 1) % players.size();
    BryPlayer* player = players[next].get();
    // currentPlayerIndex is not touched here, because Show works it out again from the player.
    // OnClose is passed by value, so Show receives a copy of the panel's own callback. Coming
    // round to the opener turns the money view of the successes back on.
    Show(player, OnClose, game_, player == initialPlayer);
}

void PanelUserData::PreviousOnClick() {
    NextOnClick();
}

// Forgets the opener, hides, and then answers, so the callback runs after Hide and may open
// another panel. The answer is kCancel, as the sheet has nothing to accept.
void PanelUserData::CloseOnClick() {
    initialPlayer = nullptr;
    Hide();
    if (OnClose)
        OnClose(kCancel);
}

// Runs the whole of Show again for the same player, callback and game. A hidden sheet is left
// alone, since Show would bring it up.
void PanelUserData::Refresh() {
    // Only the opener's own sheet shows what the successes are worth, refreshed or not.
    if (IsShown() && CurrentPlayer)
        Show(CurrentPlayer, OnClose, game_, CurrentPlayer == initialPlayer);
}

// ---- PanelMap ----

void PanelMap::Show(BryGame* _game) {
    game = _game;
    // Looked up once and kept for later calls; while no WorldBuilder is found, the next Show looks
    // again.
    if (!World)
        World = SceneObject::FindObjectOfType<WorldBuilder>();
    // Picks a compound that has a main path. The loop does not stop at the first match, so with
    // several of them the last one found is used.
    if (!Roads)
        for (PathCompound* compound : SceneObject::FindObjectsOfType<PathCompound>())
            if (compound->MainPath())
                Roads = compound;
    // A missing game gives no cards, and players beyond kSlots get none, because the builder made
    // widgets for kSlots players.
    const std::size_t count = game ? std::min<std::size_t>(game->GetPlayers().size(), kSlots) : 0;
    for (std::size_t i = 0; i < count; ++i) {
        const BryPlayer& player = *game->GetPlayers()[i];
        const platform::Color colour = style::ReadableFill(ColorOf(player));
        PlayerBacks[i]->GetGameObject()->SetActive(true);
        PlayerButtons[i]->GetGameObject()->SetActive(true);
        PlayerIcons[i]->SetColor(colour);
        PlayerBacks[i]->SetColor(colour);
        PlayerMoney[i]->SetColor(TextOnColor(colour));
        ImageBackDown[i]->SetColor(colour);
        ImageBackColor[i]->SetColor(colour);
        PlayerIconTexts[i]->SetText(player.Name);
        PlayerNames[i]->SetText(player.Name);
        PlayerAvatars[i]->SetSprite(game_sprites::FaceSprite(player.sprite));
        PlayerMoney[i]->SetText(platform::culture::FormatCurrency(player.Money));
        Position[i]->SetText(RankText(player, game));
        SuccessTokensCount[i]->SetText(SuccessCountText(player));
        SuccessTokensCount[i]->SetColor(TextOnColor(colour));
    }
    // An earlier call may have filled more slots than this game needs, so the rest are switched
    // off, card and marker both.
    for (std::size_t i = count; i < kSlots; ++i) {
        PlayerBacks[i]->GetGameObject()->SetActive(false);
        PlayerButtons[i]->GetGameObject()->SetActive(false);
    }
    // The order matters: DrawMap sets the scale and the offsets with which RefreshPlayersPositions
    // turns world positions into map positions.
    DrawMap();
    RefreshPlayersPositions();
    ShowBase();
}

// Moves the markers to where the pieces stand now, without redrawing the map or touching the
// figures. Before DrawMap has found roads, the scale and offsets are still those the panel started
// with.
void PanelMap::RefreshPlayersPositions() {
    if (!World)
        return;
    // Marker i gets its name and colour from the game's player i in Show and its place from the
    // world's piece i here, so both lists have to keep the same order.
    const std::size_t count = std::min<std::size_t>(World->Players.size(), kSlots);
    for (std::size_t i = 0; i < count; ++i) {
        const PlayerController* piece = World->Players[i];
        // The avatar is what stands for the player on the board; a piece without one is placed by
        // its own object.
        const SceneObject* car = piece->Avatar ? piece->Avatar : piece->GetGameObject();
        const glm::vec3 at = car->GetTransform().Position();
        // The markers are anchored to the map's lower left corner, so y grows upwards and is not
        // flipped as it is for the picture. With an offset of 10, a scale of 5 and a map offset of
        // 48, a world x of 30 lands at (30 + 10) * 5 + 48 = 248.
        RectOf(PlayerButtons[i])
            ->SetAnchoredPosition({(at.x + playersPosStartOffset.x) * ScaleX + mapPixelStartOffset.x,
                                   (at.z + playersPosStartOffset.y) * ScaleY + mapPixelStartOffset.y});
    }
}

void PanelMap::DrawMap() {
    // The roads are drawn once: drawnRoads_ remembers which compound the picture shows, so opening
    // the map again costs nothing until Roads differs.
    if (!Roads || Roads == drawnRoads_ || !MapImage)
        return;
    // The ground plane of the roads: x to the right, z upwards on the map.
    glm::vec2 low{std::numeric_limits<float>::max()};
    // The bounds start inside out, so the first point replaces both. lowest() is needed here, as
    // min() is the smallest positive float and would be wrong for roads with negative coordinates
    // alone.
    glm::vec2 high{std::numeric_limits<float>::lowest()};
    for (const Path* path : Roads->paths)
        if (path && path->PathResult)
            for (const glm::vec3& p : path->PathResult->bezierPoints) {
                low = glm::min(low, glm::vec2{p.x, p.z});
                high = glm::max(high, glm::vec2{p.x, p.z});
            }
    // Still inside out means that no path gave a point.
    if (low.x > high.x) {
        platform::Log::Warning("PanelMap: the roads have no points; the map stays blank");
        return;
    }
    // Set after the check for points, so roads that have no points yet are tried again on the next
    // Show.
    drawnRoads_ = Roads;
    const glm::vec2 size = MapImage->GetRectTransform()->SizeDelta();
    const float margin = 48.0f;
    // A perfectly straight road along one axis has no extent on the other; a floor of 1 keeps the
    // division below from dividing by zero.
    const glm::vec2 extent = glm::max(high - low, glm::vec2{1.0f});
    // One scale for both axes keeps the roads' shape, and the smaller one makes both fit. On a map
    // of 1220 by 820 the margins leave 1124 by 724; roads of 200 by 100 allow 5.62 and 7.24, so
    // 5.62 is taken.
    const float scale = std::min((size.x - 2 * margin) / extent.x, (size.y - 2 * margin) / extent.y);
    // Kept in fields because the markers are placed with the same figures after this method has
    // returned.
    ScaleX = scale;
    ScaleY = scale;
    // Moves the lowest corner of the roads to zero. In the example above they then take 1124 by
    // 562, and centring them starts the picture at 48 from the left and 129 from the bottom.
    playersPosStartOffset = -low;
    // Centred in the picture.
    mapPixelStartOffset = (size - extent * scale) / 2.0f;

    // One pixel per unit of the image's rectangle, so a single scale serves both the picture and
    // the markers laid over it.
    const int width = static_cast<int>(size.x);
    const int height = static_cast<int>(size.y);
    platform::PixelCanvas canvas(width, height, platform::Color::FromHex(0xA5D6A7));
    // Applies the same mapping as RefreshPlayersPositions and then turns y over, because the
    // canvas counts its rows from the top: 129 from the bottom becomes row 691 at a height of 820.
    auto pixel = [&](const glm::vec3& world) {
        const glm::vec2 onMap =
            (glm::vec2{world.x, world.z} + playersPosStartOffset) * scale + mapPixelStartOffset;
        return glm::vec2{onMap.x, static_cast<float>(height) - onMap.y};
    };
    // RoadSize is taken as half the road's width, hence the doubling. However small the scale, a
    // road stays at least 6 pixels wide.
    const float roadWidth = std::max(6.0f, 2.0f * Roads->RoadSize * scale);
    // The whole network is drawn twice, first 6 pixels wider in the light colour and then at its
    // own width in the dark one, leaving a border of 3 on each side. Drawing border and road path
    // by path would let one path's border cut across another's road where they meet.
    for (const float width_ : {roadWidth + 6.0f, roadWidth}) {
        const platform::Color colour =
            width_ > roadWidth ? platform::Color::FromHex(0xEEEEEE) : platform::Color::FromHex(0x78909C);
        for (const Path* path : Roads->paths) {
            if (!path || !path->PathResult || path->PathResult->bezierPoints.empty())
                continue;
            const auto& points = path->PathResult->bezierPoints;
            glm::vec2 from = pixel(points.front());
            for (std::size_t k = 1; k < points.size(); ++k) {
                const glm::vec2 to = pixel(points[k]);
                // Points closer than 3 pixels are passed over while from stays put, so short steps
                // add up until a line is worth drawing. The last point is exempt, or the road
                // could end short of its real end.
                if (glm::length(to - from) < 3.0f && k + 1 < points.size())
                    continue;
                canvas.DrawLine(from, to, width_, colour);
                from = to;
            }
        }
    }
    // Every box a dot in its type's colour; the start and the ends bigger.
    for (const Path* path : Roads->paths) {
        if (!path || !path->PathSource)
            continue;
        for (const BezierNode* node : path->PathSource->nodes) {
            // The node list may hold plain curve nodes too; the cast and IsBoxNode sort them out
            // before BoardBox is read.
            const auto* boxNode = dynamic_cast<const BoardBezierNode*>(node);
            if (!boxNode || !boxNode->IsBoxNode())
                continue;
            using T = BryBoardBox::BoxTypes;
            const T type = boxNode->BoardBox->BoxType;
            const bool landmark = type == T::GameStart || type == T::GameOver || type == T::GameOverExtended;
            // The dots grow with the road but have a radius of at least 4. On a road 20 wide an
            // ordinary box gets 9 and a landmark 18, so a landmark reaches beyond the road on both
            // sides.
            const float radius = std::max(4.0f, roadWidth * (landmark ? 0.9f : 0.45f));
            const glm::vec2 at = pixel(node->Position());
            // A white disc 1.5 larger goes underneath, giving the dot a rim that sets it off from
            // a road of similar colour.
            canvas.FillCircle(at, radius + 1.5f, platform::Color::White());
            canvas.FillCircle(at, radius, CatalogueColor(Content, type));
        }
    }
    MapImage->SetSprite(platform::Sprite::Create(canvas.ToTexture("Board map")));
    // The image was built in the paper colour for its blank state; white keeps that from tinting
    // the picture.
    MapImage->SetColor(platform::Color::White());
}

// ---- Builders ----

PanelButtonPlayerData* BuildPanelButtonPlayerData(SceneObject* canvas, const GameScriptedContent* content) {
    const glm::vec2 size{480.0f, 150.0f};
    auto* rootRect = platform::ui::CreateElement("Panel Button Player Data", canvas, size);
    SceneObject* root = rootRect->GetGameObject();
    // Anchor and pivot are both the upper left corner, so the position is a plain inset of 24 from
    // the canvas's edges at any size.
    rootRect->SetAnchors({0.0f, 1.0f}, {0.0f, 1.0f});
    rootRect->SetPivot({0.0f, 1.0f});
    rootRect->SetAnchoredPosition({24.0f, -24.0f});
    root->AddComponent<platform::CanvasGroup>();
    root->AddComponent<platform::Animator>()->SetController(PanelController());
    auto* panel = root->AddComponent<PanelButtonPlayerData>();
    panel->Content = content;

    platform::Image* card = MakeCard("Panel", root, style::kPaper, size);
    PlaceCentred(card->GetRectTransform(), {0.0f, 0.0f}, size);
    SceneObject* face = card->GetGameObject();
    panel->Button = face->AddComponent<platform::Button>();
    // OnPressed is read on the press, so it can be set or replaced after building; without one the
    // press does nothing.
    panel->Button->OnClick().Subscribe([panel] {
        if (panel->OnPressed)
            panel->OnPressed();
    });
    panel->ImageBackColor = MakeAvatar("ImageBackColor", face, {-165.0f, 0.0f}, 124.0f, &panel->PlayerAvatar);
    panel->Name = PlacedText("Name", face, "", 30, true, style::kInk, {60.0f, 42.0f}, {300.0f, 44.0f},
                             platform::TextAnchor::MiddleLeft);
    panel->Position = PlacedText("Position", face, "", 30, true, style::kInkSoft, {196.0f, 42.0f},
                                 {70.0f, 44.0f}, platform::TextAnchor::MiddleRight);
    panel->ImageBackDown =
        platform::ui::CreateImage("ImageBackDown", face, style::kAccent, style::ButtonSprite());
    panel->ImageBackDown->SetType(platform::Image::Type::Sliced);
    panel->ImageBackDown->SetRaycastTarget(false);
    PlaceCentred(panel->ImageBackDown->GetRectTransform(), {80.0f, -28.0f}, {300.0f, 60.0f});
    // Money, star and count are children of the band, so their positions count from its centre.
    // The band is 300 wide and reaches 150 to each side; the count ends at 148.
    SceneObject* band = panel->ImageBackDown->GetGameObject();
    panel->Money = PlacedText("Money", band, "", 30, true, platform::Color::White(), {-30.0f, 0.0f},
                              {220.0f, 50.0f}, platform::TextAnchor::MiddleLeft);
    MakeIcon("SuccessIcon", band, "star", {92.0f, 0.0f}, 40.0f);
    panel->SuccessTokensCount =
        PlacedText("SuccessTokensCount", band, "0", 28, true, platform::Color::White(), {128.0f, 0.0f},
                   {40.0f, 50.0f}, platform::TextAnchor::MiddleLeft);
    // Switches off the card and leaves the root active, unlike the other two builders, which
    // switch off the root.
    card->GetGameObject()->SetActive(false);
    return panel;
}

PanelUserData* BuildPanelUserData(SceneObject* canvas, const GameScriptedContent* content) {
    const glm::vec2 cardSize{1240.0f, 840.0f};
    SceneObject* root = MakeModalPanel("Panel User Data", canvas, cardSize);
    SceneObject* card = root->FindChild("Panel");
    auto* panel = root->AddComponent<PanelUserData>();
    panel->Content = content;
    const platform::Color ink = style::kInk;
    const int body = style::kBodySize;

    // The title band in the player's colour: face, name, rank and money.
    panel->ImageTitle = MakeCard("ImageTitle", card, style::kAccent, {cardSize.x, 180.0f});
    panel->ImageTitle->SetRaycastTarget(false);
    // In a card 840 high the band takes y from 420 down to 240, and the tiles have to fit below
    // that.
    PlaceFromTop(panel->ImageTitle->GetRectTransform(), 0.0f, {cardSize.x, 180.0f});
    SceneObject* title = panel->ImageTitle->GetGameObject();
    panel->AvatarBackColor =
        MakeAvatar("AvatarBackColor", title, {-520.0f, 0.0f}, 144.0f, &panel->AvatarImage);
    panel->AvatarBackColor->SetColor(platform::Color::White());
    panel->UserName = PlacedText("UserName", title, "", style::kHeadingSize, true, platform::Color::White(),
                                 {-120.0f, 30.0f}, {620.0f, 60.0f}, platform::TextAnchor::MiddleLeft);
    panel->Money = PlacedText("Money", title, "", 40, true, platform::Color::White(), {-120.0f, -36.0f},
                              {620.0f, 56.0f}, platform::TextAnchor::MiddleLeft);
    panel->BoardPosition = PlacedText("BoardPosition", title, "", style::kHeadingSize, true,
                                      platform::Color::White(), {460.0f, 0.0f}, {260.0f, 90.0f});

    const glm::vec2 tile{380.0f, 250.0f};
    // The centres of a grid of three by two tiles with gaps of 20: columns are 400 apart for tiles
    // 380 wide, rows 270 apart for tiles 250 high. The upper row covers 200 to -50, the lower one
    // -70 to -320.
    const float left = -400.0f, right = 400.0f, top = 75.0f, bottom = -195.0f;

    SceneObject* profession =
        MakeTile("Profession", card, Language::GetLang("Profession"), {left, top}, tile);
    // The details sit in a group beside the "No Profession" text, so Show can swap one for the
    // other while the tile and its heading stay. The house and children tiles work the same way.
    panel->ProfessionPanel = MakeGroup("ProfessionPanel", profession, tile);
    panel->ProfessionBack = MakeIcon("ProfessionBack", panel->ProfessionPanel, "briefcase", {-120.0f, 10.0f},
                                     96.0f, CatalogueColor(content, BryBoardBox::BoxTypes::Profession));
    panel->ProfessionTitle = PlacedText("ProfessionTitle", panel->ProfessionPanel, "", body, true, ink,
                                        {50.0f, 40.0f}, {240.0f, 44.0f}, platform::TextAnchor::MiddleLeft);
    panel->ProfessionSalary =
        PlacedText("ProfessionSalary", panel->ProfessionPanel, "", style::kSmallSize, false, style::kSuccess,
                   {50.0f, -8.0f}, {240.0f, 36.0f}, platform::TextAnchor::MiddleLeft);
    panel->ProfessionTaxes =
        PlacedText("ProfessionTaxes", panel->ProfessionPanel, "", style::kSmallSize, false, style::kDanger,
                   {50.0f, -50.0f}, {240.0f, 36.0f}, platform::TextAnchor::MiddleLeft);
    // The field keeps the object rather than the text, since Show switches it on and off and
    // leaves its words alone.
    panel->ProfessionPanelEmpty =
        PlacedText("ProfessionPanelEmpty", profession, Language::GetLang("No Profession"), body, false,
                   style::kInkSoft, {0.0f, -10.0f}, {340.0f, 50.0f})
            ->GetGameObject();

    SceneObject* house = MakeTile("House", card, Language::GetLang("House"), {0.0f, top}, tile);
    panel->HousePanel = MakeGroup("HousePanel", house, tile);
    panel->HouseBack = MakeIcon("HouseBack", panel->HousePanel, "house", {-110.0f, -10.0f}, 110.0f,
                                CatalogueColor(content, BryBoardBox::BoxTypes::Home));
    panel->HouseCost = PlacedText("HouseCost", panel->HousePanel, "", body, true, ink, {78.0f, -10.0f},
                                  {230.0f, 50.0f}, platform::TextAnchor::MiddleLeft);
    panel->HousePanelEmpty = PlacedText("HousePanelEmpty", house, Language::GetLang("No House"), body, false,
                                        style::kInkSoft, {0.0f, -10.0f}, {340.0f, 50.0f})
                                 ->GetGameObject();

    SceneObject* shares = MakeTile("Shares", card, Language::GetLang("Shares"), {right, top}, tile);
    panel->SharesCost = PlacedText("SharesCost", shares, "", body, true, ink, {-30.0f, 40.0f},
                                   {260.0f, 44.0f}, platform::TextAnchor::MiddleLeft);
    // Shares this place with SharesBadArrow; until Show has run, both are on.
    panel->SharesGoodArrow =
        MakeIcon("SharesGoodArrow", shares, "arrow_up", {130.0f, 40.0f}, 52.0f, style::kSuccess)
            ->GetGameObject();
    panel->SharesBadArrow =
        MakeIcon("SharesBadArrow", shares, "arrow_down", {130.0f, 40.0f}, 52.0f, style::kDanger)
            ->GetGameObject();
    panel->SharesStateText = PlacedText("SharesStateText", shares, "", style::kSmallSize, false,
                                        style::kInkSoft, {0.0f, -6.0f}, {340.0f, 36.0f});
    MakeIcon("GoodCountIcon", shares, "arrow_up", {-110.0f, -60.0f}, 40.0f, style::kSuccess);
    panel->SharesGoodCountText =
        PlacedText("SharesGoodCountText", shares, "0", body, true, style::kSuccess, {-60.0f, -60.0f},
                   {60.0f, 44.0f}, platform::TextAnchor::MiddleLeft);
    MakeIcon("BadCountIcon", shares, "arrow_down", {40.0f, -60.0f}, 40.0f, style::kDanger);
    panel->SharesBadCountText = PlacedText("SharesBadCountText", shares, "0", body, true, style::kDanger,
                                           {90.0f, -60.0f}, {60.0f, 44.0f}, platform::TextAnchor::MiddleLeft);
    // What is kept is the label. Show reaches the button as the label's parent, so the label must
    // stay a direct child of its button.
    panel->SharesButton =
        ButtonLabel(MakeButton("SharesButton", shares, "", style::kPrimary, {200.0f, 64.0f}));

    SceneObject* family = MakeTile("Children", card, Language::GetLang("Children"), {left, bottom}, tile);
    panel->ChildPanel = MakeGroup("ChildPanel", family, tile);
    MakeIcon("ChildIcon", panel->ChildPanel, "family", {0.0f, 16.0f}, 100.0f,
             CatalogueColor(content, BryBoardBox::BoxTypes::FamilyGrow));
    panel->ChildTitle =
        PlacedText("ChildTitle", panel->ChildPanel, "", body, true, ink, {0.0f, -70.0f}, {340.0f, 44.0f});
    panel->ChildPanelEmpty = PlacedText("ChildPanelEmpty", family, Language::GetLang("No Children"), body,
                                        false, style::kInkSoft, {0.0f, -10.0f}, {340.0f, 50.0f})
                                 ->GetGameObject();

    SceneObject* insurance =
        MakeTile("Insurance", card, Language::GetLang("Insurance"), {0.0f, bottom}, tile);
    // Coloured by catalogue name, whereas the profession, house and children icons take the colour
    // of a box type.
    MakeIcon("InsuranceIcon", insurance, "heart", {0.0f, 16.0f}, 90.0f, CatalogueColor(content, "Insurance"));
    panel->InsuranceStateText =
        PlacedText("InsuranceStateText", insurance, "", body, true, ink, {0.0f, -70.0f}, {340.0f, 44.0f});
    panel->InsuranceButton =
        ButtonLabel(MakeButton("InsuranceButton", insurance, "", style::kPrimary, {200.0f, 64.0f}));

    // This tile holds two figures: the debt under the tile's own heading, and the successes under
    // a second heading halfway down.
    SceneObject* tally = MakeTile("Debt", card, Language::GetLang("Debt"), {right, bottom}, tile);
    MakeIcon("DebtIcon", tally, "warning", {-120.0f, 40.0f}, 56.0f, style::kDanger);
    panel->DebtCost = PlacedText("DebtCost", tally, "", body, true, style::kDanger, {30.0f, 40.0f},
                                 {240.0f, 44.0f}, platform::TextAnchor::MiddleLeft);
    PlacedText("SuccessHeading", tally, Language::GetLang("Successes"), style::kSmallSize, true,
               style::kInkSoft, {0.0f, -22.0f}, {340.0f, 36.0f});
    MakeIcon("SuccessIcon", tally, "star", {-120.0f, -72.0f}, 56.0f, CatalogueColor(content, "Success"));
    // The box is as wide as the one for the debt, because on the opener's sheet this text is an
    // amount of money and not a small number.
    panel->success = PlacedText("success", tally, "", body, true, ink, {30.0f, -72.0f}, {240.0f, 44.0f},
                                platform::TextAnchor::MiddleLeft);

    // 60 above the card's lower edge, which is y = -360 here. Buttons 80 high then cover -400 to
    // -320 and start just where the lower tiles end.
    const float buttons = -cardSize.y / 2.0f + 60.0f;
    panel->PreviousButton = MakeButton("Previous", card, "<", style::kPrimary, {120.0f, 80.0f});
    PlaceCentred(RectOf(panel->PreviousButton), {-540.0f, buttons}, {120.0f, 80.0f});
    panel->PreviousButton->OnClick().Subscribe([panel] { panel->PreviousOnClick(); });
    panel->NextButton = MakeButton("Next", card, ">", style::kPrimary, {120.0f, 80.0f});
    PlaceCentred(RectOf(panel->NextButton), {540.0f, buttons}, {120.0f, 80.0f});
    panel->NextButton->OnClick().Subscribe([panel] { panel->NextOnClick(); });
    panel->CloseButton =
        MakeButton("Close", card, Language::GetLang("Close"), style::kDanger, {260.0f, 80.0f});
    PlaceCentred(RectOf(panel->CloseButton), {0.0f, buttons}, {260.0f, 80.0f});
    panel->CloseButton->OnClick().Subscribe([panel] { panel->CloseOnClick(); });

    root->SetActive(false);
    return panel;
}

PanelMap* BuildPanelMap(SceneObject* canvas, const GameScriptedContent* content) {
    const glm::vec2 cardSize{1840.0f, 1000.0f};
    SceneObject* root = MakeModalPanel("Panel Map", canvas, cardSize);
    SceneObject* card = root->FindChild("Panel");
    auto* panel = root->AddComponent<PanelMap>();
    panel->Content = content;
    PlacedText("Title", card, Language::GetLang("Map"), style::kTitleSize, true, style::kInk,
               {-300.0f, 440.0f}, {600.0f, 80.0f});

    // Centred at (-280, -50), the map covers x from -890 to 330 and y from -460 to 360. That
    // leaves the title above it and the players' cards, which start at x = 370, to its right.
    const glm::vec2 mapSize{1220.0f, 820.0f};
    panel->MapImage = platform::ui::CreateImage("Map", card, style::kPaperDim);
    panel->MapImage->SetRaycastTarget(false);
    PlaceCentred(panel->MapImage->GetRectTransform(), {-280.0f, -50.0f}, mapSize);
    SceneObject* map = panel->MapImage->GetGameObject();

    // Widgets are made for every slot up front, whatever the number of players; Show fills the
    // ones it needs and hides the others.
    for (std::size_t i = 0; i < PanelMap::kSlots; ++i) {
        const std::string n = std::to_string(i);
        // The marker: a round button in the player's colour, the name under it.
        platform::Button* marker = MakeButton("PlayerButton" + n, map, "", style::kAccent, {56.0f, 56.0f});
        auto* markerRect = RectOf(marker);
        // Anchored to the map's lower left corner with the pivot in the middle, so the anchored
        // position is the marker's centre measured in map units, as RefreshPlayersPositions writes
        // it. Another anchor would shift the markers off the roads.
        markerRect->SetAnchors({0.0f, 0.0f}, {0.0f, 0.0f});
        markerRect->SetPivot({0.5f, 0.5f});
        marker->GetGameObject()->GetComponent<platform::Image>()->SetSprite(style::CircleSprite());
        panel->PlayerButtons[i] = marker;
        // This is the button's own image, so colouring the icon in Show colours the whole marker.
        panel->PlayerIcons[i] = marker->GetGameObject()->GetComponent<platform::Image>();
        MakeIcon("Car", marker->GetGameObject(), "flag", {0.0f, 0.0f}, 34.0f);
        // The name on a paper plate, so that it reads over the roads and the grass.
        platform::Image* plate = platform::ui::CreateImage(
            "NamePlate", marker->GetGameObject(), style::kPaper.WithAlpha(0.92f), style::ButtonSprite());
        plate->SetType(platform::Image::Type::Sliced);
        plate->SetRaycastTarget(false);
        // Slightly larger than the text placed over it, 208 by 34 against 200 by 30, and created
        // before it so that the name is drawn on top.
        PlaceCentred(plate->GetRectTransform(), {0.0f, -44.0f}, {208.0f, 34.0f});
        panel->PlayerIconTexts[i] = PlacedText("PlayerIconText", marker->GetGameObject(), "", 22, true,
                                               style::kInk, {0.0f, -44.0f}, {200.0f, 30.0f});

        // The player's card, down the right side.
        const glm::vec2 cardAt{630.0f, 300.0f - 200.0f * static_cast<float>(i)};
        // The cards go down in steps of 200 from y = 300 and are 180 high, so 20 is left between
        // them. A fourth card ends at -390, just above the Close button's top at -400; a fifth
        // would cover the button.
        platform::Image* back = MakeCard("PlayerBack" + n, card, style::kAccent, {520.0f, 180.0f});
        back->SetRaycastTarget(false);
        PlaceCentred(back->GetRectTransform(), cardAt, {520.0f, 180.0f});
        panel->PlayerBacks[i] = back;
        SceneObject* b = back->GetGameObject();
        // 20 smaller each way than the card behind it, so a rim of 10 in the player's colour stays
        // in view.
        platform::Image* inner = MakeCard("Inner", b, style::kPaper, {500.0f, 160.0f});
        inner->SetRaycastTarget(false);
        PlaceCentred(inner->GetRectTransform(), {0.0f, 0.0f}, {500.0f, 160.0f});
        SceneObject* in = inner->GetGameObject();
        panel->ImageBackColor[i] =
            MakeAvatar("ImageBackColor", in, {-175.0f, 0.0f}, 124.0f, &panel->PlayerAvatars[i]);
        panel->PlayerNames[i] = PlacedText("PlayerName", in, "", 30, true, style::kInk, {40.0f, 40.0f},
                                           {260.0f, 44.0f}, platform::TextAnchor::MiddleLeft);
        panel->Position[i] = PlacedText("Position", in, "", 30, true, style::kInkSoft, {205.0f, 40.0f},
                                        {70.0f, 44.0f}, platform::TextAnchor::MiddleRight);
        // Show paints this band in the player's colour and picks the money and count colours to
        // read on it.
        panel->ImageBackDown[i] =
            platform::ui::CreateImage("ImageBackDown", in, style::kAccent, style::ButtonSprite());
        panel->ImageBackDown[i]->SetType(platform::Image::Type::Sliced);
        panel->ImageBackDown[i]->SetRaycastTarget(false);
        PlaceCentred(panel->ImageBackDown[i]->GetRectTransform(), {70.0f, -30.0f}, {320.0f, 60.0f});
        SceneObject* band = panel->ImageBackDown[i]->GetGameObject();
        panel->PlayerMoney[i] = PlacedText("PlayerMoney", band, "", 28, true, platform::Color::White(),
                                           {-40.0f, 0.0f}, {220.0f, 50.0f}, platform::TextAnchor::MiddleLeft);
        MakeIcon("SuccessIcon", band, "star", {100.0f, 0.0f}, 40.0f);
        panel->SuccessTokensCount[i] =
            PlacedText("SuccessTokensCount", band, "0", 28, true, platform::Color::White(), {140.0f, 0.0f},
                       {36.0f, 50.0f}, platform::TextAnchor::MiddleLeft);
    }

    panel->CloseButton =
        MakeButton("Close", card, Language::GetLang("Close"), style::kDanger, {300.0f, 80.0f});
    PlaceCentred(RectOf(panel->CloseButton), {630.0f, -440.0f}, {300.0f, 80.0f});
    // The map has no question to answer, so it reports through OnClosed instead of an answer
    // callback, and does so after Hide, when the handler may already bring up something else.
    panel->CloseButton->OnClick().Subscribe([panel] {
        panel->Hide();
        if (panel->OnClosed)
            panel->OnClosed();
    });
    root->SetActive(false);
    return panel;
}
