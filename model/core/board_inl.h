/*
 * Keeps boxes in insertion order and finds them by a linear scan, so when identifiers repeat the
 * first box added wins.
 */
#pragma once
// Template bodies for board.h.

#include <algorithm>
#include <limits>

#include "platform/engine/log.h"

namespace BoardGameModel {

template <class BoxType>
void BasicBoard<BoxType>::AddBox(std::shared_ptr<BoxType> box) {
    if (!box) {
        platform::Log::Error("Board.AddBox: no box given");
        return;
    }
    Boxes.push_back(std::move(box));
}

template <class BoxType>
int BasicBoard<BoxType>::GiveMeNewIDForBox() const {
    // Gaps are not reused: boxes 2 and 7 give 8.
    int largest = 0;
    for (const auto& box : Boxes) {
        if (box)
            largest = std::max(largest, box->ID);
    }
    // Adding 1 here would overflow a signed int, so the caller gets 0, the "no box" value, and
    // must check for it.
    if (largest == std::numeric_limits<int>::max()) {
        platform::Log::Error(
            "Board.GiveMeNewIDForBox: the largest identifier is already the highest possible");
        return 0;
    }
    return largest + 1;
}

template <class BoxType>
std::shared_ptr<BoxType> BasicBoard<BoxType>::GetBox(int id) const {
    for (const auto& box : Boxes) {
        if (box && box->ID == id)
            return box;
    }
    return nullptr;
}

}  // namespace BoardGameModel
