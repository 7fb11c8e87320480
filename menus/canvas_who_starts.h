#pragma once
// The who-starts draw, scene "3_WhoStarts": a wheel with one sector per player waits for a spin,
// which the screen says how to give (the Spin button, or a drag round the wheel); it then turns
// for 5 seconds (speeding up for 1, at full speed until 3, slowing down to a stop at 5); where it
// stops names the first player. Then one name band per player slides into the turn order, and
// the play button hands the table to the match director and opens the game through the loading
// screen.
//
//   BuildWhoStarts();   // the scene's builder; the table comes from menus::PendingTable()
//
// Opened on its own (`--scene 3_WhoStarts`), with no table from the set-up, the screen draws for
// a demonstration table (DemonstrationTable), so that it can be seen and played through.

#include <array>
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "menus/table_setup.h"
#include "platform/engine/component.h"
#include "platform/engine/routine.h"
#include "platform/render/color.h"

namespace platform {
class Button;
class Image;
class SceneObject;
class Text;
}  // namespace platform

// One name band of the turn order.
class BandRoulette : public platform::Component {
  public:
    platform::Text* playerName = nullptr;
    platform::Image* playerColor = nullptr;

    void setNameAndColor(const std::string& name, const platform::Color& color);
};

class CanvasWhoStarts : public platform::Component {
  public:
    static CanvasWhoStarts* Instance;
    // Gives the table, with its drawn first player, to the match director (HandOver to Main).
    static std::function<void(const TableSetup&)> StartMatch;

    std::vector<platform::SceneObject*> rouletteSpinningsList;  // wheels for 2, 3 and 4 players
    std::vector<platform::SceneObject*> bandRouletteList;       // four bands, in turn position
    platform::SceneObject* rouletteSpinning = nullptr;
    platform::SceneObject* buttonBegin = nullptr;  // the banner naming the first player
    platform::SceneObject* buttonPlay = nullptr;
    platform::SceneObject* buttonBack = nullptr;
    platform::SceneObject* roulette = nullptr;
    platform::Button* buttonSpin = nullptr;
    platform::SceneObject* spinHint = nullptr;  // how to spin the wheel
    float timeSpinning = 0.0f;
    bool isSpinning = false;
    float rotationVel = 0.0f;
    float timeToSpinning1 = 1.0f;
    float timeToSpinning2 = 3.0f;
    float maxTimeToSpinning = 5.0f;
    int firstPlayerId = 0;
    std::vector<glm::vec3> LastPositionBand;
    double startTime = 0.0;
    float journeyLength = 1.0f;
    float speed = 1000.0f;  // canvas units per second
    TableSetup table;       // the players in the order they were added

    // The wheel's angle in degrees, 0 to 360.
    float WheelAngle() const { return wheelAngle_; }
    // Spins the wheel (the Spin button, a drag round it); once a draw.
    void SpinOnClick();
    // The wheel has been spun (it turns, or has stopped).
    bool Spun() const { return spun_; }
    void NextOnClick();
    void BackOnClick();
    // True once the bands are in place and the play button is shown.
    bool BandsInPlace() const { return bandsInPlace_; }

    // The start positions of the bands (local, canvas units).
    static std::array<glm::vec3, 4> BandStartPositions();

    // Pointer movement (window pixels) over the wheel, held down, that spins it.
    static constexpr float kDragToSpin = 40.0f;

  protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    void TurnWheel(float degrees);
    void SpinEnded();
    platform::Routine Spin();
    platform::Routine MoveBand(int index, glm::vec3 from, glm::vec3 to);

    float wheelAngle_ = 0.0f;
    bool bandsInPlace_ = false;
    int bandsMoving_ = 0;
    bool spun_ = false;
    bool dragging_ = false;
    glm::vec2 dragFrom_{0.0f};
};

CanvasWhoStarts* BuildWhoStarts();

// Three seats in slots 0 to 2, named "Player 1" to "Player 3" in the chosen language: a person, a
// beginner and an expert computer player, with the catalogue's faces when it can be read.
TableSetup DemonstrationTable();
