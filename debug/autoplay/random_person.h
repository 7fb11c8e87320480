#pragma once
// A random person at the screen: it plays the person seats of a match by pressing, at random
// moments, whatever a player could press then (any shown, enabled button: the button strip, the
// box panels and their cancels, the card panel, the data sheet and the map, the options and the
// rule book; and the roulette wheel, dragged round), through the pointer input a mouse feeds, so
// the UI hit-tests each press as it does a click. Its draws come from a stream of its own: the
// rules' draws are the same as without it.
//
// While it plays it watches the match and keeps the faults a player would meet:
//   - a stall: for 30 s of play no computer seat acts and nothing but the options button can be
//     pressed, or for 300 s the match stays at one step however the person presses;
//   - a person's control offered for a computer seat (the button strip, a box panel, the spin
//     button while a computer seat plays);
//   - a rank on screen that is no place at the table (the player data button), or places that do
//     not each show once (the map).
//
//   debug::RandomPerson person(seed);
//   for (;;) {
//       person.BeforeFrame(0.1f);   // may press, release or drag for this frame
//       engine.Frame(0.1f);
//       person.AfterFrame(0.1f);    // watches; person.Faults() lists what went wrong
//   }

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/engine/random.h"

class BryGame;
class CanvasIngameManager;

namespace debug {

class RandomPerson {
  public:
    // Seconds of play with no computer seat acting and nothing for a person to press.
    static constexpr float kStallSeconds = 30.0f;
    // Seconds of play in which a match that moves on leaves the step it is at, however the random
    // person presses (its slowest turns spend under a minute at one step).
    static constexpr float kStandingStillSeconds = 300.0f;
    // Seconds of play between two looks at the screen.
    static constexpr float kLookSeconds = 0.5f;

    explicit RandomPerson(std::uint64_t seed) : draws_(seed) {}

    // A new match: the faults and the watch start again (the stream goes on).
    void NewMatch();
    // The game scene is loaded again (a resumed match): what is on screen is found anew.
    void NewScene();
    // Feeds the pointer input of the coming frame: the next step of a press under way, or, when
    // its wait is over, the start of a new one on a control drawn among those shown.
    void BeforeFrame(float frameSeconds);
    // Checks the match after a frame of frameSeconds.
    void AfterFrame(float frameSeconds);

    // What went wrong in this match, in the order met (each kind of fault once).
    const std::vector<std::string>& Faults() const { return faults_; }
    // The match has stalled: playing on changes nothing.
    bool Stalled() const;
    // The presses made so far.
    int Presses() const { return presses_; }
    // The last presses, oldest first ("Cartas", "Comprar", "the wheel", ...), for the reports.
    std::string RecentPresses() const;

  private:
    // The labels of what a person could press now; the options button is left out.
    std::vector<std::string> PressableNow() const;
    void StartPress();
    void Fault(const std::string& kind, const std::string& text);
    // The ranks on screen: each a place at the table, every place once on the map.
    void CheckRanks(const BryGame& game, const CanvasIngameManager& router);

    platform::RandomStream draws_;
    // Input for the coming frames, one step a frame.
    std::vector<std::function<void()>> steps_;
    float wait_ = 1.0f;
    float idle_ = 0.0f;
    float still_ = 0.0f;
    float sinceLook_ = 0.0f;
    std::string lastStep_;
    int lastTurns_ = -1;
    int presses_ = 0;
    std::vector<std::string> recent_;
    std::vector<std::string> faults_;
    std::vector<std::string> faultKinds_;
};

}  // namespace debug
