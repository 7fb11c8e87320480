// Feeds arbitrary text to the board loader and, when a board comes out, to the playability check,
// to the shipped board's rules when a game can be played on it, and to pieces moving over it.
// Nothing may crash, hang or read out of bounds, whatever the text.
//   fuzz/board_loader_fuzz -max_len=4096 -timeout=5 CORPUS_DIR assets/board
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "model/bry_game.h"
#include "model/content_check.h"
#include "platform/engine/log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        platform::Log::SetLevel(platform::LogLevel::Error);
        return true;
    }();
    (void)quiet;
    const std::string text(reinterpret_cast<const char*>(data), size);
    BoardLoadReport report;
    auto board = BryBoard::LoadFrom(text, "fuzz", &report);
    if (!board)
        return 0;
    if (!board->CheckPlayable().empty())
        return 0;
    CheckBoardContent(*board);

    // Two pieces move over the board with steps and ways taken from the text itself.
    BryGame game;
    game.SetBoard(board);
    for (int id = 0; id < 2; ++id) {
        auto p = std::make_shared<BryPlayer>();
        p->ID = id;
        game.AddPlayer(p);
    }
    for (std::size_t i = 0; i < 64; ++i) {
        const std::uint8_t byte = size ? data[i % size] : 0;
        BryPlayer* p = game.Players[i % 2].get();
        p->Decision = (byte & 0x80) ? (byte & 1) : -1;
        p->RemainingBoxesToMove = game.MovePlayer(p, 1 + byte % 10);
    }
    return 0;
}
