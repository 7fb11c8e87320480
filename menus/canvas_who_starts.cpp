/*
 * Draws which player starts by spinning a wheel, then hands the table on to the match.
 * BuildWhoStarts paints the wheel and places the bands, and Start copies the pending table and
 * picks the wheel for its player count. A click or a drag runs Spin, SpinEnded reads the first
 * player from the final angle, and MoveBand slides the bands into turn order before Play is
 * offered. Painting, name placing and the result all ask who_starts::FirstPlayerFromAngle, which
 * keeps picture and outcome in agreement. The builder must have filled the screen's pointers
 * before Start runs.
 */
#include "menus/canvas_who_starts.h"

#include <cmath>
#include <numbers>

#include "front_end/common/game_sprites.h"
#include "front_end/common/style.h"
#include "front_end/localization/language.h"
#include "front_end/scene_loading/loading_screen.h"
#include "match/main_director.h"
#include "menus/canvas_character_selection.h"
#include "menus/menu_kit.h"
#include "model/game_scripted_content.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/time.h"
#include "platform/input/input.h"
#include "platform/render/procedural.h"
#include "platform/ui/rect_transform.h"

CanvasWhoStarts* CanvasWhoStarts::Instance = nullptr;
// Called by NextOnClick with the first player already set; the default passes the table to the
// match director if there is one.
std::function<void(const TableSetup&)> CanvasWhoStarts::StartMatch = [](const TableSetup& table) {
    if (Main* main = Main::Get())
        HandOver(*main, table);
};

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kWheelSize = 640.0f;
constexpr glm::vec2 kBandSize = {400.0f, 110.0f};
// The places of the bands in the turn order (local to the bands' area).
constexpr std::array<glm::vec3, 4> kBandPlaces = {glm::vec3{0.0f, 240.0f, 0.0f}, glm::vec3{0.0f, 90.0f, 0.0f},
                                                  glm::vec3{0.0f, -60.0f, 0.0f},
                                                  glm::vec3{0.0f, -210.0f, 0.0f}};

// Takes the catalogue's colour when the catalogue can be had and the index lies inside its list.
// Otherwise it falls back on the style's seat colours, where the modulo keeps any index within the
// array.
platform::Color SeatColor(const SeatSetup& seat) {
    const GameScriptedContent* content = menus::Content();
    if (content && seat.ColorIndex >= 0 && seat.ColorIndex < static_cast<int>(content->AvatarColors.size()))
        return game_sprites::ToColor(content->AvatarColors[static_cast<std::size_t>(seat.ColorIndex)]);
    return style::kSeatColors[static_cast<std::size_t>(seat.ColorIndex) % style::kSeatColors.size()];
}

// The wheel's local direction (degrees, counter-clockwise from +X) that stands under the pointer
// at the top when the wheel is turned by `angle`.
float LocalDirectionUnderPointer(float angle) {
    // Turning the wheel adds its angle to each local direction, and the pointer stands at 90, so
    // local + angle = 90. Unturned, the local top (90) is under the pointer; turned by 30 degrees,
    // it is the local direction 60.
    return 90.0f - angle;
}

// The wheel of a table: each pixel takes the colour of the player the wheel names when that pixel
// stands under the pointer, so the sectors always agree with the draw.
platform::SpritePtr MakeWheelSprite(const TableSetup& table) {
    constexpr int s = 512;
    const float c = s / 2.0f;
    const int count = static_cast<int>(table.Seats.size());
    platform::PixelCanvas canvas(s, s);
    // A dark disc of radius 255 goes down first; the sectors reach only 244 and leave an 11 pixel
    // rim of it.
    canvas.FillCircle({c, c}, c - 1.0f, style::kInk);
    const float radius = c - 12.0f;
    for (int y = 0; y < s; ++y) {
        for (int x = 0; x < s; ++x) {
            // Measured from the pixel's centre. Rows count downwards in the image, so dy is
            // flipped to make angles grow counter-clockwise.
            const float dx = x + 0.5f - c;
            const float dy = c - (y + 0.5f);
            const float r = std::sqrt(dx * dx + dy * dy);
            if (r > radius)
                continue;
            const float theta = std::atan2(dy, dx) * 180.0f / kPi;
            // The inverse of LocalDirectionUnderPointer: the turn that would bring this pixel to
            // the top. A pixel on the right (theta 0) needs 90 degrees, one at the lower left
            // (theta -135) needs 225. The values lie between -90 and 270, so negative angles are
            // passed too.
            const int player = who_starts::FirstPlayerFromAngle(count, 90.0f - theta);
            const SeatSetup& seat = table.Seats[static_cast<std::size_t>(player)];
            // Softens the edge of the sectors: the cover is full up to r = 243.5 and falls to one
            // half at 244.
            canvas.Blend(x, y, style::ReadableFill(SeatColor(seat)),
                         std::clamp(radius - r + 0.5f, 0.0f, 1.0f));
        }
    }
    // The hub is drawn last, over the point where the sectors meet.
    canvas.FillCircle({c, c}, 46.0f, platform::Color::White());
    canvas.FillCircle({c, c}, 20.0f, style::kAccent);
    return platform::Sprite::Create(canvas.ToTexture("WhoStartsWheel"));
}

// A downward triangle: the pointer above the wheel.
platform::SpritePtr MakePointerSprite() {
    constexpr int s = 96;
    platform::PixelCanvas canvas(s, s);
    for (int y = 0; y < s; ++y) {
        // Half the triangle's width in this row: 38.4 pixels at the top row and 0.4 at the last,
        // so the tip points down. The blend below fades the slanted edges over one pixel.
        const float half = (s - y) * 0.5f * 0.8f;
        for (int x = 0; x < s; ++x) {
            const float d = std::abs(x + 0.5f - s / 2.0f);
            if (d <= half)
                canvas.Blend(x, y, style::kInk, std::clamp(half - d, 0.0f, 1.0f));
        }
    }
    return platform::Sprite::Create(canvas.ToTexture("WhoStartsPointer"));
}

// The middle of each player's sector, as a wheel direction in degrees.
std::vector<float> SectorDirections(int count) {
    std::vector<glm::vec2> sums(static_cast<std::size_t>(count), glm::vec2(0.0f));
    for (int a = 0; a < 360; ++a) {
        // Sampling in the middle of each degree keeps the samples off whole degrees, where a
        // border between sectors may lie.
        const float angle = static_cast<float>(a) + 0.5f;
        const float theta = LocalDirectionUnderPointer(angle) * kPi / 180.0f;
        sums[static_cast<std::size_t>(who_starts::FirstPlayerFromAngle(count, angle))] +=
            glm::vec2(std::cos(theta), std::sin(theta));
    }
    std::vector<float> directions;
    for (const glm::vec2& sum : sums)
        directions.push_back(std::atan2(sum.y, sum.x) * 180.0f / kPi);
    return directions;
}

}  // namespace

void BandRoulette::setNameAndColor(const std::string& name, const platform::Color& color) {
    playerName->SetText(name);
    // The seat's colour, a shade darker where the place number on it would not read.
    const platform::Color fill = style::ReadableFill(color);
    playerColor->SetColor(fill);
    // The place number is not a child of the colour disc but its sibling, so it is searched from
    // the parent. Its text colour is chosen against the adjusted fill, not the raw seat colour.
    if (platform::SceneObject* position = playerColor->GetGameObject()->GetParent()->FindChild("Position"))
        if (auto* text = position->GetComponent<platform::Text>())
            text->SetColor(style::TextOn(fill));
}

// With places from 240 down to -210 the middle is 15, and the offsets are 200 + 24 = 224 and 55 +
// 20 = 75. The bands so start at x = -224 or 224 in rows at 90 and -60, with gaps of 48 and 40
// between them.
std::array<glm::vec3, 4> CanvasWhoStarts::BandStartPositions() {
    // A two-by-two block in the middle of where the bands then line up in the turn order (and
    // clear of the hint under them).
    const float middle = (kBandPlaces.front().y + kBandPlaces.back().y) / 2.0f;
    const float x = kBandSize.x / 2.0f + 24.0f;
    const float y = kBandSize.y / 2.0f + 20.0f;
    return {glm::vec3{-x, middle + y, 0.0f}, glm::vec3{x, middle + y, 0.0f}, glm::vec3{-x, middle - y, 0.0f},
            glm::vec3{x, middle - y, 0.0f}};
}

// Takes its own copy of the pending table, sets the bands in their starting block and chooses
// wheel, start angle and speed.
void CanvasWhoStarts::Start() {
    Instance = this;
    table = menus::PendingTable();
    const int count = static_cast<int>(table.Seats.size());
    LastPositionBand.clear();
    // The builder left the bands at their final places. These have to be noted before the loop
    // below moves the bands away, as MoveBand later uses them as targets.
    for (platform::SceneObject* band : bandRouletteList)
        LastPositionBand.push_back(band->GetTransform().LocalPosition());
    const auto starts = BandStartPositions();
    for (std::size_t i = 0; i < bandRouletteList.size() && i < starts.size(); ++i) {
        bandRouletteList[i]->GetTransform().SetLocalPosition(starts[i]);
        bandRouletteList[i]->SetActive(static_cast<int>(i) < count);
    }
    // The way of the first band, from (-224, 90) to (0, 240), is about 270 units. MoveBand divides
    // by this one length for each band, so bands with longer or shorter ways still arrive
    // together. The floor of 1 rules out a division by zero.
    journeyLength = std::max(
        1.0f, glm::length(LastPositionBand.empty() ? glm::vec3(0.0f) : LastPositionBand[0] - starts[0]));
    // Returns before a wheel is chosen, and SpinOnClick starts nothing without one.
    if (count < 2 || count > 4 || rouletteSpinningsList.size() < 3) {
        platform::Log::Error("WhoStarts: a table of " + std::to_string(count) +
                             " players cannot be drawn for");
        isSpinning = false;
        return;
    }
    // The wheels stand in the list for 2, 3 and 4 players, so a table of 3 uses index 1.
    for (std::size_t i = 0; i < rouletteSpinningsList.size(); ++i)
        rouletteSpinningsList[i]->SetActive(static_cast<int>(i) == count - 2);
    rouletteSpinning = rouletteSpinningsList[static_cast<std::size_t>(count - 2)];
    // Comes after the wheel is chosen, because TurnWheel turns the picture only when it has one;
    // otherwise picture and angle would differ from the start.
    TurnWheel(static_cast<float>(platform::Random::Range(0, 180)));
    rotationVel = static_cast<float>(platform::Random::Range(500, 800));
    maxTimeToSpinning = 5.0f;
}

// Reached from the button and from a drag. The spun_ flag is not reset here, so a screen gives one
// draw and a second call does nothing.
void CanvasWhoStarts::SpinOnClick() {
    if (spun_ || !rouletteSpinning)
        return;
    spun_ = true;
    isSpinning = true;
    if (buttonSpin)
        buttonSpin->GetGameObject()->SetActive(false);
    if (spinHint)
        spinHint->SetActive(false);
    StartRoutine(Spin());
}

void CanvasWhoStarts::Update() {
    if (spun_ || !roulette)
        return;
    // A drag that starts on the wheel and goes round a little spins it.
    const glm::vec2 at = platform::Input::PointerPosition();
    if (platform::Input::GetPointerDown()) {
        glm::vec2 local;
        const auto* rect = roulette->GetComponent<platform::RectTransform>();
        // Only a press within the wheel's circle counts; one in the corners of its square does
        // not.
        dragging_ =
            rect && rect->ScreenToLocal(at, local) && glm::length(local) <= rect->SizeDelta().x / 2.0f;
        dragFrom_ = at;
    }
    // The distance is a straight line from where the press began, in any direction. The drag only
    // triggers the spin; its speed has no effect on rotationVel.
    if (dragging_ && platform::Input::GetPointer() && glm::distance(at, dragFrom_) >= kDragToSpin) {
        dragging_ = false;
        SpinOnClick();
    }
    if (platform::Input::GetPointerUp())
        dragging_ = false;
}

void CanvasWhoStarts::OnDestroy() {
    if (Instance == this)
        Instance = nullptr;
}

// Keeps the angle in the range from 0 to 360 and the picture in step with it. The remainder of a
// negative number is negative in C++, so -30 is lifted to 330.
void CanvasWhoStarts::TurnWheel(float degrees) {
    wheelAngle_ = std::fmod(wheelAngle_ + degrees, 360.0f);
    if (wheelAngle_ < 0.0f)
        wheelAngle_ += 360.0f;
    if (rouletteSpinning)
        rouletteSpinning->GetTransform().SetLocalEulerAngles({0.0f, 0.0f, wheelAngle_});
}

// Turns the wheel a little each frame. The speed factor climbs from 0 to 1 until timeToSpinning1,
// stays at 1, and from timeToSpinning2 falls back to 0 at maxTimeToSpinning. At a speed of 600 and
// a factor of 0.5, a frame of 0.02 seconds turns it by 6 degrees.
platform::Routine CanvasWhoStarts::Spin() {
    while (isSpinning) {
        const float dt = platform::Time::DeltaTime();
        const float t = timeSpinning;
        float factor = 1.0f;
        if (t < timeToSpinning1)
            factor = std::clamp(t / timeToSpinning1, 0.0f, 1.0f);
        else if (t >= timeToSpinning2)
            factor =
                std::clamp(1.0f - (t - timeToSpinning2) / (maxTimeToSpinning - timeToSpinning2), 0.0f, 1.0f);
        TurnWheel(dt * rotationVel * factor);
        timeSpinning += dt;
        // The result is read in the same frame as the last turn, so the angle cannot change
        // between stopping and naming the player.
        if (timeSpinning >= maxTimeToSpinning) {
            SpinEnded();
            co_return;
        }
        co_await platform::NextFrame{};
    }
}

void CanvasWhoStarts::SpinEnded() {
    const int count = static_cast<int>(table.Seats.size());
    // The number is an index into the table's seats, found from the angle at which the wheel
    // really stopped.
    firstPlayerId = who_starts::FirstPlayerFromAngle(count, wheelAngle_);
    isSpinning = false;
    // The common start of the bands' movement; MoveBand measures from it, so it is set before the
    // routines are started.
    startTime = platform::Time::TimeSinceStart();
    platform::Log::Info("WhoStarts: the wheel stopped at " + std::to_string(wheelAngle_) + " degrees; " +
                        table.Seats[static_cast<std::size_t>(firstPlayerId)].Name + " starts");
    for (int k = 0; k < count && k < static_cast<int>(bandRouletteList.size()); ++k) {
        // Goes round the table from the first player: with four seats and seat 2 starting, the
        // bands get seats 2, 3, 0 and 1.
        const SeatSetup& seat = table.Seats[static_cast<std::size_t>((firstPlayerId + k) % count)];
        platform::SceneObject* band = bandRouletteList[static_cast<std::size_t>(k)];
        band->GetComponent<BandRoulette>()->setNameAndColor(seat.Name, SeatColor(seat));
        // Counted up before the routine starts, so that the count reaches 0 only when the last
        // band has arrived.
        ++bandsMoving_;
        StartRoutine(
            MoveBand(k, band->GetTransform().LocalPosition(), LastPositionBand[static_cast<std::size_t>(k)]));
    }
    // The banner is still hidden at this point; the last band to arrive shows it.
    if (buttonBegin) {
        if (auto* text = buttonBegin->GetComponent<platform::Text>())
            text->SetText(table.Seats[static_cast<std::size_t>(firstPlayerId)].Name + " " +
                          Language::GetLang("Starts"));
    }
}

platform::Routine CanvasWhoStarts::MoveBand(int index, glm::vec3 from, glm::vec3 to) {
    platform::SceneObject* band = bandRouletteList[static_cast<std::size_t>(index)];
    while (true) {
        const float f =
            static_cast<float>(platform::Time::TimeSinceStart() - startTime) * speed / journeyLength;
        if (f > 1.0f) {
            // Past the end the band is put exactly on its target, so no rounding or overshoot from
            // a long frame remains.
            band->GetTransform().SetLocalPosition(to);
            // The last band to arrive opens the way on: NextOnClick refuses to act until
            // bandsInPlace_ is set.
            if (--bandsMoving_ == 0) {
                bandsInPlace_ = true;
                buttonBegin->SetActive(true);
                buttonPlay->SetActive(true);
            }
            co_return;
        }
        band->GetTransform().SetLocalPosition(from + (to - from) * std::clamp(f, 0.0f, 1.0f));
        co_await platform::NextFrame{};
    }
}

void CanvasWhoStarts::NextOnClick() {
    if (!bandsInPlace_)
        return;
    // The drawn player is written into the table first, and the pending table and StartMatch both
    // get that finished copy before the scene change.
    table.FirstPlayerId = firstPlayerId;
    menus::PendingTable() = table;
    if (StartMatch)
        StartMatch(table);
    // With its controls hidden, the screen takes no second Play or Back while the game scene
    // loads.
    roulette->SetActive(false);
    buttonBegin->SetActive(false);
    buttonBack->SetActive(false);
    buttonPlay->SetActive(false);
    if (LoadingScreen* loading = LoadingScreen::Get())
        loading->LoadNewScene(SceneNames::GameNew, false, false);
}

// Can be used before, during or after the spin. The pending table is not changed here, and the
// flag is set before the scene change so that the set-up finds it.
void CanvasWhoStarts::BackOnClick() {
    // The set-up shows the table again, to change or to draw anew.
    CanvasCharacterSelection::ReturningFromDraw = true;
    if (LoadingScreen* loading = LoadingScreen::Get())
        loading->LoadNewScene(SceneNames::CharacterSelection, true, false);
}

// One person, one computer player of the random level and one of the strong level, in slot order.
// Without the catalogue the faces are empty strings.
TableSetup DemonstrationTable() {
    GameScriptedContent* content = menus::Content();
    TableSetup table;
    for (int slot = 0; slot < 3; ++slot) {
        SeatSetup seat;
        seat.Name = Language::GetLang("Player") + " " + std::to_string(slot + 1);
        seat.Face = content ? content->GetNextAvatarSprite() : std::string();
        seat.ColorIndex = slot;
        seat.IsHuman = slot == 0;
        seat.Level = slot == 2 ? AiDecisions::AiLevel::Strong : AiDecisions::AiLevel::Random;
        table.Seats.push_back(seat);
    }
    return table;
}

// Creates the whole screen for the pending table. Wheel, names and colours are fixed here, while
// Start later reads the same pending table for the draw, so the table must not change in between.
CanvasWhoStarts* BuildWhoStarts() {
    using menus::MakeButton;
    using menus::MakeText;
    using menus::Place;
    using menus::RectOf;
    platform::SceneObject* canvas = menus::MakeScreen("Canvas Who Starts");
    auto* screen = canvas->AddComponent<CanvasWhoStarts>();
    // The set-up hands on two seats or more; nothing at all means the screen was opened alone.
    if (menus::PendingTable().Seats.empty()) {
        platform::Log::Info("WhoStarts: no table from the set-up; drawing for a demonstration table");
        // Stored as the pending table rather than kept locally, so that Start draws for the same
        // players the wheel shows.
        menus::PendingTable() = DemonstrationTable();
    }
    const TableSetup& table = menus::PendingTable();

    // The wheel beside the bands in a window wider than tall, above them in one held upright.
    menus::OrientationLayout* layout = menus::LayoutOf(canvas);
    platform::Text* title =
        MakeText("Title", canvas, Language::GetLang("Who Starts"), style::kTitleSize, true, style::kInk);
    Place(RectOf(title), {0.0f, 440.0f}, {1400.0f, 100.0f});
    // The first position is used in a wide window, the second in an upright one.
    layout->Add(RectOf(title), {0.0f, 440.0f}, {0.0f, 820.0f});

    screen->roulette =
        platform::ui::CreateElement("Roulette", canvas, {kWheelSize, kWheelSize})->GetGameObject();
    Place(screen->roulette->GetComponent<platform::RectTransform>(), {-420.0f, -30.0f},
          {kWheelSize, kWheelSize});
    layout->Add(screen->roulette->GetComponent<platform::RectTransform>(), {-420.0f, -30.0f}, {0.0f, 370.0f});
    // One wheel per player count, as the table's players fill it.
    for (int count = 2; count <= 4; ++count) {
        TableSetup sized = table;
        sized.Seats.resize(static_cast<std::size_t>(count));
        for (int k = 0; k < count; ++k) {
            SeatSetup& seat = sized.Seats[static_cast<std::size_t>(k)];
            if (k >= static_cast<int>(table.Seats.size()))
                seat.ColorIndex = k;
        }
        // Only the wheel that fits the table is painted and given names, as painting one goes over
        // 512 x 512 pixels. The others stay without a picture but are still listed, so that Start
        // can index by count - 2.
        const bool used = count == static_cast<int>(table.Seats.size());
        platform::Image* wheel =
            platform::ui::CreateImage("Wheel " + std::to_string(count), screen->roulette,
                                      platform::Color::White(), used ? MakeWheelSprite(sized) : nullptr);
        wheel->SetRaycastTarget(false);
        platform::ui::Stretch(wheel->GetRectTransform());
        if (used) {
            const std::vector<float> directions = SectorDirections(count);
            for (int k = 0; k < count; ++k) {
                const float theta = directions[static_cast<std::size_t>(k)];
                const float rad = theta * kPi / 180.0f;
                platform::Text* name = MakeText(
                    "Name " + std::to_string(k), wheel->GetGameObject(),
                    sized.Seats[static_cast<std::size_t>(k)].Name, 34, true,
                    style::TextOn(style::ReadableFill(SeatColor(sized.Seats[static_cast<std::size_t>(k)]))));
                name->SetWrap(false);
                // Puts the name 0.3 * 640 = 192 units from the centre along the middle of its
                // sector, and the line below turns it to read outwards. At theta 90 it stands at
                // (0, 192), turned by 90 degrees. As a child of the wheel it goes round with it.
                Place(RectOf(name), {std::cos(rad) * kWheelSize * 0.3f, std::sin(rad) * kWheelSize * 0.3f},
                      {260.0f, 60.0f});
                name->GetGameObject()->GetTransform().SetLocalEulerAngles({0.0f, 0.0f, theta});
            }
        }
        // Each wheel starts hidden; Start shows the one for the player count.
        wheel->GetGameObject()->SetActive(false);
        screen->rouletteSpinningsList.push_back(wheel->GetGameObject());
    }
    platform::Image* pointer =
        platform::ui::CreateImage("Pointer", screen->roulette, platform::Color::White(), MakePointerSprite());
    pointer->SetRaycastTarget(false);
    // The pointer hangs on the frame and not on a wheel, so it stands still while the wheel turns.
    // Centred at 330 and 80 high, it reaches down to 290 and overlaps the wheel's top edge at 320.
    Place(pointer->GetRectTransform(), {0.0f, kWheelSize / 2.0f + 10.0f}, {80.0f, 80.0f});

    platform::SceneObject* bands =
        platform::ui::CreateElement("Bands", canvas, {800.0f, 700.0f})->GetGameObject();
    Place(bands->GetComponent<platform::RectTransform>(), {460.0f, 20.0f}, {800.0f, 700.0f});
    // Held upright, the bands' column between the wheel (down to 50) and the hint (from -545).
    layout->Add(bands->GetComponent<platform::RectTransform>(), {460.0f, 20.0f}, {0.0f, -262.0f});
    for (int k = 0; k < 4; ++k) {
        platform::Image* back = menus::MakeCard("Band " + std::to_string(k), bands, style::kPaper, kBandSize);
        // SpinEnded finds this component on the band's object, which is also what goes into
        // bandRouletteList.
        auto* band = back->GetGameObject()->AddComponent<BandRoulette>();
        band->playerColor = platform::ui::CreateImage("platform::Color", back->GetGameObject(),
                                                      style::kInkSoft, style::CircleSprite());
        band->playerColor->SetRaycastTarget(false);
        Place(band->playerColor->GetRectTransform(), {-kBandSize.x / 2.0f + 60.0f, 0.0f}, {76.0f, 76.0f});
        // Same place and size as the colour disc and created after it, so the number lies on the
        // disc. It is the band's place in the turn order and stays with the band whichever player
        // is shown.
        Place(RectOf(MakeText("Position", back->GetGameObject(), std::to_string(k + 1), 36, true,
                              platform::Color::White())),
              {-kBandSize.x / 2.0f + 60.0f, 0.0f}, {76.0f, 76.0f});
        band->playerName = MakeText("Name", back->GetGameObject(), "?", 40, true, style::kInk,
                                    platform::TextAnchor::MiddleLeft);
        band->playerName->SetWrap(false);
        // The name runs from -80 to 180, clear of the disc, which ends at -102.
        Place(RectOf(band->playerName), {50.0f, 0.0f}, {kBandSize.x - 140.0f, kBandSize.y});
        // The final place for turn k; Start notes it before moving the band to its starting
        // position.
        back->GetGameObject()->GetTransform().SetLocalPosition(kBandPlaces[static_cast<std::size_t>(k)]);
        screen->bandRouletteList.push_back(back->GetGameObject());
    }

    // How to spin: the hint beside the wheel and the button in its middle, until it is spun.
    platform::Text* hint = MakeText("SpinHint", canvas, Language::GetLang("Spin to Start"), style::kBodySize,
                                    false, style::kInk);
    // Where the banner naming the first player comes up once the wheel has stopped.
    hint->SetWrap(true);
    Place(RectOf(hint), {460.0f, -340.0f}, {800.0f, 130.0f});
    layout->Add(RectOf(hint), {460.0f, -340.0f}, {0.0f, -610.0f});
    screen->spinHint = hint->GetGameObject();
    const glm::vec2 spinSize = {240.0f, style::kButtonHeight};
    // The button shares the wheel's centre in both layouts but is not its child, so it does not
    // turn. A press on it also counts as the start of a drag in Update; spun_ lets only one of the
    // two begin a spin.
    screen->buttonSpin = MakeButton("Spin", canvas, Language::GetLang("Spin"), style::kPrimary, spinSize,
                                    [screen] { screen->SpinOnClick(); });
    Place(RectOf(screen->buttonSpin), {-420.0f, -30.0f}, spinSize);
    layout->Add(RectOf(screen->buttonSpin), {-420.0f, -30.0f}, {0.0f, 370.0f});

    platform::Text* banner = MakeText("Begin", canvas, "", style::kHeadingSize, true, style::kInk);
    Place(RectOf(banner), {460.0f, -330.0f}, {800.0f, 80.0f});
    layout->Add(RectOf(banner), {460.0f, -330.0f}, {0.0f, -610.0f});
    // Despite the field's name this is a plain text, shown by MoveBand at the end.
    screen->buttonBegin = banner->GetGameObject();
    screen->buttonBegin->SetActive(false);

    const glm::vec2 size = {420.0f, style::kButtonHeight};
    platform::Button* play = MakeButton("Play", canvas, Language::GetLang("Play"), style::kSuccess, size,
                                        [screen] { screen->NextOnClick(); });
    Place(RectOf(play), {700.0f, -440.0f}, size);
    // Held upright, Play runs from 50 to 470 and Back from -470 to -50, side by side with a gap of
    // 100.
    layout->Add(RectOf(play), {700.0f, -440.0f}, {260.0f, -740.0f});
    screen->buttonPlay = play->GetGameObject();
    // Shown by the last MoveBand, once the order is settled.
    screen->buttonPlay->SetActive(false);
    platform::Button* back = MakeButton("Back", canvas, Language::GetLang("Back"), style::kInkSoft, size,
                                        [screen] { screen->BackOnClick(); });
    Place(RectOf(back), {-700.0f, -440.0f}, size);
    layout->Add(RectOf(back), {-700.0f, -440.0f}, {-260.0f, -740.0f});
    screen->buttonBack = back->GetGameObject();
    return screen;
}
