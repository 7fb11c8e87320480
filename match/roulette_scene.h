#pragma once
// The roulette view as the game scene places it, drawn by the program in the game's look: the
// wheel of ten numbered sectors on its stand, the pin, the sparkles of a dragged spin, the
// roulette camera, and the canvas with the roulette panel, the players' faces, the last number
// and the spin button; the transition cards over everything.
//
// The scene "roulette" (`caminhos --scene roulette`) shows them before the match exists: four
// seats, two people and two computer players, take turns; the first computer spins at once, a
// person drags the wheel (or presses the spin button), each result is followed by the box result
// card of the box that many steps along the shipped board, then the next seat's your-turn card.

#include <memory>
#include <string>
#include <vector>

#include "match/roulette.h"
#include "match/transitions.h"
#include "model/bry_game.h"
#include "model/game_scripted_content.h"
#include "platform/engine/component.h"
#include "platform/render/texture.h"

namespace roulette_scene {

constexpr const char* kSceneName = "roulette";
constexpr int kSceneIndex = 50;

// The wheel's radius in world units.
constexpr float kWheelRadius = 10.0f;

struct RouletteView {
    Roulette* roulette = nullptr;
    PanelRoulette* panel = nullptr;
    RouletteSpinning* spinning = nullptr;
    platform::Camera* camera = nullptr;
    platform::Canvas* canvas = nullptr;
    platform::Button* spinButton = nullptr;
    platform::Text* lastNumber = nullptr;  // the number of the last spin, beside the wheel
};

// Builds the view in the current engine; `game` gives the faces beside the wheel (may be null).
RouletteView BuildRouletteView(const BryGame* game);
// The transition cards on their own canvas, drawn over the view.
TransitionsManager* BuildTransitions(const GameScriptedContent* content);

// Registers "roulette" with the current engine.
void RegisterScenes();
// Builds the demonstration (what the registered builder runs).
void BuildScene();

// The number painted on sector k (sectors of 36 degrees counted clockwise on screen from the pin
// at rest, in the wheel's own angle).
int WheelNumberOfSector(int k);
// The wheel's face: ten sectors in the seat colours with their numbers, a rim and a hub.
platform::TexturePtr WheelFaceTexture();

}  // namespace roulette_scene

// The demonstration's turns: your-turn card, spin, number, box result card, next seat.
class RouletteDemo : public platform::Component {
  public:
    std::unique_ptr<BryGame> game;
    std::shared_ptr<GameScriptedContent> content;
    std::shared_ptr<BryBoard> board;
    roulette_scene::RouletteView view;
    TransitionsManager* transitions = nullptr;
    // Seconds a computer seat waits before it spins.
    float computerDelay = 1.0f;
    // How far along the board each seat has come, in boxes.
    std::vector<int> steps;
    int spinsDone = 0;

    void StartTurn();

  protected:
    void Start() override;
    void Update() override;

  private:
    void Diced(int number);
    BryPlayer* Current() const;
    int current_ = 0;
};
