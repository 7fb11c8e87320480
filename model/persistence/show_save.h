#pragma once
// `caminhos --show-save`: a plain-text view of the saved game in the preference store. It
// reads and never writes.

#include <ostream>

class GameScriptedContent;

// Prints the saved game (the turn, then per player: name, money, debt, box, profession, house,
// cards), or "no saved game", or why it cannot be read. Returns the exit code: 0, or 1 when the
// save cannot be read.
int ShowSavedGame(GameScriptedContent& content, std::ostream& out);
