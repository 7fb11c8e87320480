#pragma once
// The generic board: boxes linked to each other by integer identifiers. It knows nothing of
// this game's rules; the game's own board is a BasicBoard of the game's own boxes.

#include <memory>
#include <string>
#include <vector>

namespace BoardGameModel {

class BoardBox {
  public:
    BoardBox() = default;
    virtual ~BoardBox() = default;

    // Unique within the board; real boxes are 1 and above, 0 stands for "no box".
    int ID = 0;
    std::vector<int> PrevIDs;
    // Entry 0 is the main road on; entries 1 and above are the ways a decision picks by index.
    std::vector<int> NextIDs;
    // The box lies on a side road that leaves the main road and joins it again.
    bool isPartOfABranch = false;

    // Both add id unless the list already holds it, keeping the order of first insertion.
    void AddPrevID(int id);
    void AddNextID(int id);
    // Both remove the first occurrence.
    void RemoveNextID(int id);
    void RemovePrevID(int id);
    int GetNextsCount() const { return static_cast<int>(NextIDs.size()); }
    bool IsThereABranchNext() const { return GetNextsCount() > 1; }
};

// What code that knows no kind of board reaches: the identifiers of the first and last boxes.
class BoardBase {
  public:
    BoardBase() = default;
    virtual ~BoardBase() = default;
    BoardBase(const BoardBase&) = delete;
    BoardBase& operator=(const BoardBase&) = delete;

    int FirstBoxID = 0;
    // Only set and returned; no rule reads it.
    int LastBoxID = 0;
    // Not read by the program.
    bool IsInfinite = false;

    // One more than the largest identifier, counting 0 as present: an empty board gives 1.
    virtual int GiveMeNewIDForBox() const = 0;

    void SetFirstBoxID(int id) { FirstBoxID = id; }
    void SetLastBoxID(int id) { LastBoxID = id; }
    int GetFirstID() const { return FirstBoxID; }
    int GetLastID() const { return LastBoxID; }
};

// A board of one kind of box. A board of a particular game keeps its boxes here, typed as its
// own, without a list of its own beside this one; Board is the generic board of generic boxes.
template <class BoxType>
class BasicBoard : public BoardBase {
  public:
    // In the order they were added.
    std::vector<std::shared_ptr<BoxType>> Boxes;

    // Appends; identifiers are not checked for uniqueness here.
    virtual void AddBox(std::shared_ptr<BoxType> box);
    // Empty entries are skipped.
    int GiveMeNewIDForBox() const override;

    // The first box with that identifier, or null.
    std::shared_ptr<BoxType> GetBox(int id) const;
};

class Board : public BasicBoard<BoardBox> {
  public:
    // The generic board has no text form: logs an error and gives an empty board.
    static std::shared_ptr<Board> LoadFrom(const std::string& data);
};

}  // namespace BoardGameModel

#include "model/core/board_inl.h"

namespace BoardGameModel {
extern template class BasicBoard<BoardBox>;
}  // namespace BoardGameModel
