#pragma once
// A generated board of any size for the loader's and the checks' tests and benchmarks: a start,
// then `forks` forks one after the other, each a DirectionChoose box whose main road (two boxes)
// and side road (two branch boxes) join again on a payday, and a GameOver box at the end. Box
// types are written by name. Identifiers are 1, 1 + stride, 1 + 2 * stride...; a stride of
// thousands gives identifiers far beyond the number of boxes.

#include <algorithm>
#include <string>

#include <nlohmann/json.hpp>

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

// A board `times` times as long as the board of `boardText` (a board description): its copies
// one after the other, each copy's ends leading on to the next copy's start (those boxes become
// plain boxes, as does every start but the first), identifiers shifted by the largest one of
// the board for each copy. The boxes, their types and amounts are the board's own, so a game
// on it is a game on that board played `times` times as long. Empty when the text is not a
// board description.
inline std::string MakeLongerBoard(const std::string& boardText, int times) {
    nlohmann::json board = nlohmann::json::parse(boardText, nullptr, false);
    if (!board.is_object() || !board.contains("Boxes") || !board["Boxes"].is_array() || times < 1)
        return {};
    const nlohmann::json boxes = board["Boxes"];
    int largest = 0;
    for (const auto& box : boxes)
        largest = std::max(largest, box.value("ID", 0));
    const int first = board.value("FirstBoxID", 1);
    nlohmann::json longer = nlohmann::json::array();
    for (int copy = 0; copy < times; ++copy) {
        const int shift = copy * largest;
        for (nlohmann::json box : boxes) {
            box["ID"] = box.value("ID", 0) + shift;
            for (const char* list : {"NextIDs", "PrevIDs"}) {
                if (box.contains(list) && box[list].is_array()) {
                    for (auto& id : box[list])
                        id = id.get<int>() + shift;
                }
            }
            const bool end = !box.contains("NextIDs") || box["NextIDs"].empty();
            if (end && copy + 1 < times) {
                box["NextIDs"] = nlohmann::json::array({first + shift + largest});
                box["BoxType"] = "Normal";
                box["BoxActions"] = nlohmann::json::array();
            }
            if (copy > 0 && box["ID"] == first + shift) {
                box["BoxType"] = "Normal";
                box["BoxActions"] = nlohmann::json::array();
            }
            longer.push_back(std::move(box));
        }
    }
    board["Boxes"] = std::move(longer);
    board["LastBoxID"] = board.value("LastBoxID", 0) + (times - 1) * largest;
    return board.dump();
}
