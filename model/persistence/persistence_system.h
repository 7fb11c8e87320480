#pragma once
// The saved game: a game in progress is kept in the preference store after every normal end of
// turn so that it can be resumed after the program was closed. It is written in two parts:
//   "Game"              the whole BryGame as one JSON text;
//   "Player0".."Player3" one text record per seat, in turn order, with what the JSON cannot
//                       carry back by itself (success tokens, children, face, cards, active cards
//                       and the road the piece is on); an empty text for an empty seat.
// The five keys always change together, in one transaction, so a program killed during a save
// leaves the previous turn's save whole. A save that cannot be read is reported and left in
// the store as it is; it is never deleted by a failed read.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/bry_game.h"
#include "model/game_scripted_content.h"

class PersistenceSystem {
  public:
    // The item positions of a player record.
    enum class PersistanceIndePos {
        Profession = 0,
        House = 1,
        Success = 2,
        Childs = 3,
        AvatarImage = 4,
        Cards = 5,
        ActiveCards = 6,
        Path = 7,
    };

    static constexpr const char* kGameKey = "Game";
    static constexpr const char* kPlayerKeyPrefix = "Player";
    // Each player's fortune after each of its turns, by player ID, written with the save. A save
    // without it reads as a game whose history starts when it is resumed.
    static constexpr const char* kFortunesKey = "GameFortunes";
    static constexpr int kSeats = 4;
    // The separator after the profession, house, face and road items, and the one after the
    // list items.
    static constexpr const char* kLongSeparator = " |\n ";
    static constexpr const char* kShortSeparator = "| \n";
    // The road of a record that names none.
    static constexpr const char* kDefaultPath = "Path1";

    // The name of the road the piece of a player is on.
    using RoadNameOf = std::function<std::string(const BryPlayer&)>;

    // What Load gives back: the restored game (null when the save cannot be read, with the
    // reason in `error`) and the road of each player, in turn order.
    struct LoadResult {
        std::unique_ptr<BryGame> game;
        std::vector<std::string> pathsPlayers;
        std::string error;
        explicit operator bool() const { return game != nullptr; }
    };

    // Writes "Game", the four player records and the fortunes in one transaction. False, with a logged error,
    // when the store refused the write (the previous save is then still there).
    static bool Save(const BryGame& game, const GameScriptedContent& content, const RoadNameOf& roadOf);
    // Reads the saved game back. Cards come from the program-wide pool (fill it first); faces,
    // profession and house pictures from the catalogue. A player whose record is empty, or lacks
    // an item, keeps what the "Game" text has. Only an absent or empty "Game" is "no saved game":
    // a text that is there but is not a game (not an object, null, only spaces, more than four
    // players, a member of the wrong type) fails with the reason. A value replaced while reading
    // (the turn index, a face, the road) is logged.
    static LoadResult Load(GameScriptedContent& content);
    // How much of the saved game a read builds. Check reads and checks the whole text as Load
    // does, but leaves each player's turns (history no rule reads) unbuilt and empty: for a caller
    // that only asks whether the save reads back, never for a game to play on, whose next save
    // would lose them.
    enum class Reading { Whole, Check };
    static LoadResult Load(GameScriptedContent& content, Reading reading);
    // "Game" holds a non-empty text, or a value of another kind (which Load reports as unreadable).
    static bool IsGameInProgress();
    // Removes "Game", the four player records and the fortunes; every other preference stays.
    static void DeleteAllPrefs();

    // The two written forms, for the store and for tests.
    static std::string GameJson(const BryGame& game);
    static std::string FortunesJson(const BryGame& game);
    // Gives each player of the game the fortunes stored under its ID; a text that is not the
    // fortunes is logged and leaves every history as it was.
    static void ReadFortunes(const std::string& text, BryGame& game);
    static std::string PlayerRecord(const BryPlayer& player, const GameScriptedContent& content,
                                    const std::string& road);
    // The value of each of the eight items of a record, trimmed; an item that is missing or
    // carries another label is empty and noted in `problems`.
    static std::vector<std::string> RecordItems(const std::string& record,
                                                std::vector<std::string>* problems);
    static std::string PlayerKey(int position) { return kPlayerKeyPrefix + std::to_string(position); }
};
