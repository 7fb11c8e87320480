#pragma once
// A generated board of any size for the loader's and the checks' tests and benchmarks: a start,
// then `forks` forks one after the other, each a DirectionChoose box whose main road (two boxes)
// and side road (two branch boxes) join again on a payday, and a GameOver box at the end. Box
// types are written by name. Identifiers are 1, 1 + stride, 1 + 2 * stride...; a stride of
// thousands gives identifiers far beyond the number of boxes.

#include <string>

struct LargeBoard {
    std::string text;
    int boxes = 0;
    int firstID = 1;
    int lastID = 1;
};

inline LargeBoard MakeLargeBoard(int forks, int stride = 1) {
    LargeBoard board;
    std::string& t = board.text;
    t.reserve(static_cast<std::size_t>(forks) * 400 + 200);
    int count = 0;
    auto id = [&](int k) { return std::to_string(1 + k * stride); };
    auto box = [&](const char* type, const std::string& next, bool branch) {
        t += count ? ",\n{\"ID\": " : "{\"ID\": ";
        t += id(count++);
        t += ", \"BoxType\": \"";
        t += type;
        t += "\", \"NextIDs\": [" + next + "]";
        if (branch)
            t += ", \"isPartOfABranch\": true";
        t += "}";
    };
    t += "{\"FirstBoxID\": 1, \"Boxes\": [\n";
    box("GameStart", id(1), false);
    for (int f = 0; f < forks; ++f) {
        const int fork = count;
        box("DirectionChoose", id(fork + 1) + ", " + id(fork + 3), false);
        box("Normal", id(fork + 2), false);
        box("Accident", id(fork + 5), false);
        box("Normal", id(fork + 4), true);
        box("RandomGood", id(fork + 5), true);
        box("Payment", id(fork + 6), false);
    }
    box("GameOver", "", false);
    t += "]}\n";
    board.boxes = count;
    board.lastID = 1 + (count - 1) * stride;
    return board;
}
