#include "model/core/board.h"

#include <algorithm>
#include <limits>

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
    RemoveFirst(NextIDs, id);
}
void BoardBox::RemovePrevID(int id) {
    RemoveFirst(PrevIDs, id);
}

void Board::AddBox(std::shared_ptr<BoardBox> box) {
    if (!box) {
        platform::Log::Error("Board.AddBox: no box given");
        return;
    }
    Boxes.push_back(std::move(box));
}

int Board::GiveMeNewIDForBox() const {
    int largest = 0;
    for (const auto& box : Boxes) {
        if (box)
            largest = std::max(largest, box->ID);
    }
    if (largest == std::numeric_limits<int>::max()) {
        platform::Log::Error(
            "Board.GiveMeNewIDForBox: the largest identifier is already the highest possible");
        return 0;
    }
    return largest + 1;
}

std::shared_ptr<BoardBox> Board::GetBox(int id) const {
    for (const auto& box : Boxes) {
        if (box && box->ID == id)
            return box;
    }
    return nullptr;
}

std::shared_ptr<Board> Board::LoadFrom(const std::string& /*data*/) {
    platform::Log::Error("Board.LoadFrom: the generic board has no text form; an empty board is returned");
    return std::make_shared<Board>();
}

}  // namespace BoardGameModel
