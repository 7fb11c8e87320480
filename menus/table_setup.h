#pragma once
// What the set-up screens decide, as a plain value: the seats in slot order (name, face, colour
// index, a person or a computer player and its level) and the player drawn to start. The set-up
// screen fills the seats, the who-starts screen draws the first player, and HandOver gives the
// whole table to the match director in one go.
//
// A seat's player ID is its position among the used slots (0, 1, 2 ... in slot order); its colour
// index is the slot itself, so a table of slots 1 and 3 has IDs 0 and 1 with colours 1 and 3.

#include <string>
#include <vector>

#include "model/ai_player.h"

struct SeatSetup {
    std::string Name;
    std::string Face;    // the catalogue's face name ("Faces/face03")
    int ColorIndex = 0;  // the slot, which picks the catalogue's AvatarColors entry
    bool IsHuman = true;
    AiDecisions::AiLevel Level = AiDecisions::AiLevel::Random;  // of a computer seat
};

struct TableSetup {
    std::vector<SeatSetup> Seats;  // the ID of a seat is its position here
    int FirstPlayerId = 0;         // the ID of the player who plays first
};

namespace who_starts {

// The player who starts, from the wheel's final angle in degrees (taken into 0..360): for two
// players 0..180 gives 1 and the rest 0; for three, 300..60 gives 0, 60..180 gives 1, 180..300
// gives 2; for four (or any other count) the quarters from 0 give 1, 2, 3 and the last one 0.
int FirstPlayerFromAngle(int playerCount, float angleDegrees);
// The turn position of player `id` when `firstId` starts: (id - firstId) modulo the count.
int TurnPosition(int id, int firstId, int playerCount);

}  // namespace who_starts

// Gives the table to the match director: a new game, every seat as a player (IDs in seat order,
// the slot as colour index, a computer seat's level), then the turn order, every ID in
// increasing order at its turn position, which puts the drawn player first and the others after
// it in ID order.
template <class Director>
void HandOver(Director& main, const TableSetup& table) {
    main.CreateGame();
    const int count = static_cast<int>(table.Seats.size());
    for (int id = 0; id < count; ++id) {
        const SeatSetup& seat = table.Seats[static_cast<std::size_t>(id)];
        main.AddPlayer(seat.Name, id, seat.Face, seat.ColorIndex, seat.IsHuman, seat.Level);
    }
    for (int id = 0; id < count; ++id)
        main.SetPlayerOrder(id, who_starts::TurnPosition(id, table.FirstPlayerId, count));
}
