/*
 * Keeps a box's links as ordered identifier lists and compiles the generic board's template
 * bodies. A link change touches one box only, so the caller updates the other end.
 */
#include "model/core/board.h"

#include <algorithm>

#include "platform/engine/log.h"

namespace BoardGameModel {
namespace {

void AddUnique(std::vector<int>& list, int id) {
    if (std::find(list.begin(), list.end(), id) == list.end())
        list.push_back(id);
}

void RemoveFirst(std::vector<int>& list, int id) {
    const auto it = std::find(list.begin(), list.end(), id);
    if (it != list.end())
        list.erase(it);
}

}  // namespace

void BoardBox::AddPrevID(int id) {
    AddUnique(PrevIDs, id);
}
void BoardBox::AddNextID(int id) {
    AddUnique(NextIDs, id);
}
void BoardBox::RemoveNextID(int id) {
    // Later entries shift down: removing 5 from {5, 8, 9} makes 8 the main road and renumbers the
    // choices.
    RemoveFirst(NextIDs, id);
}
void BoardBox::RemovePrevID(int id) {
    RemoveFirst(PrevIDs, id);
}

// Pairs with the extern declaration in board.h.
template class BasicBoard<BoardBox>;

std::shared_ptr<Board> Board::LoadFrom(const std::string& /*data*/) {
    platform::Log::Error("Board.LoadFrom: the generic board has no text form; an empty board is returned");
    return std::make_shared<Board>();
}

}  // namespace BoardGameModel
