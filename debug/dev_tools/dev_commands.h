#pragma once
// The commands of the debug console (`--debug`, the key `): each one acts on the game being
// played and answers with one or more lines. They validate every argument and say what is wrong
// (an unknown player, box or card, a word where a number goes) without touching the game.
//
//   debug::DevCommands commands(hooks);
//   commands.Execute("money Ana 50000");    // {"Ana: money +50000 -> 200000, debt 0"}
//   commands.Execute("move 2 17");          // seat 2 stands on box 17 now
//   commands.Execute("card ana steal_small");
//
// Players are named by their name (any case) or by their seat, 1 to the number of players, in
// turn order; boxes by their identifier; cards by their catalogue name, with or without the
// CARD_ and _NAME around it.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/bry_game.h"
#include "model/game_scripted_content.h"

namespace debug {

// What the tools act on. The match's wiring fills it; whatever is left empty answers that it is
// not available.
struct DevToolsHooks {
    // The game being played; null when there is none.
    std::function<BryGame*()> game;
    // The catalogue the game's cards come from.
    std::function<const GameScriptedContent*()> content;
    // The next spin of the roulette gives this number (1 to 10), once.
    std::function<void(int)> forceSpin;
    // Saves the game now; false with the reason when it could not.
    std::function<bool(std::string& error)> save;
    // Every player has ended the road: the match goes on to its end; what follows, in a line.
    std::function<std::string()> endGame;
    // A player was put on another box: the piece on the board follows; empty, or why it could not.
    std::function<std::string(BryPlayer*)> playerMoved;
    // The step of the turn the match is at, for the overlay.
    std::function<std::string()> currentStep;
};

// The words of a command line: split at spaces, with "double quotes" around a word that has
// spaces of its own ("Ana Maria"). An opening quote without its closing one runs to the end.
std::vector<std::string> SplitCommandLine(std::string_view line);

// A whole decimal number, with an optional sign, within [-limit, limit]; nothing otherwise.
std::optional<long long> ParseWholeNumber(std::string_view text, long long limit);

class DevCommands {
  public:
    // The largest sum the money command gives or takes at once.
    static constexpr long long kMoneyLimit = 1000000000;

    explicit DevCommands(DevToolsHooks hooks) : hooks_(std::move(hooks)) {}

    // Runs one command line; the lines it answers (none for an empty line).
    std::vector<std::string> Execute(std::string_view line);
    // The help text, one line per command.
    static std::vector<std::string> Help();

    // The player a word names in the game (a name, any case, or a seat number), or null.
    static BryPlayer* FindPlayer(const BryGame& game, std::string_view word);
    // The catalogue card a word names, or null.
    static std::shared_ptr<BryCard> FindCard(const GameScriptedContent& content, std::string_view word);

    const DevToolsHooks& Hooks() const { return hooks_; }

  private:
    using Words = std::vector<std::string>;
    std::vector<std::string> Money(const Words& words);
    std::vector<std::string> Move(const Words& words);
    std::vector<std::string> Card(const Words& words);
    std::vector<std::string> End(const Words& words);
    std::vector<std::string> Spin(const Words& words);
    std::vector<std::string> Save(const Words& words);
    // The game, or null with the answer that there is none in `out`.
    BryGame* GameOrSay(std::vector<std::string>& out) const;
    // The player named by the second of the three words of a command (PLAYER and one more), and
    // its game; null, with the answer in `out`, for another number of words, no game or no such
    // player.
    BryPlayer* PlayerOf(const Words& words, const char* usage, BryGame*& game,
                        std::vector<std::string>& out) const;

    DevToolsHooks hooks_;
};

}  // namespace debug
