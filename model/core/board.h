#pragma once
// The generic board: boxes linked to each other by integer identifiers. It knows nothing of
// this game's rules; the game's own board derives from it.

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

class Board {
  public:
    Board() = default;
    virtual ~Board() = default;
    Board(const Board&) = delete;
    Board& operator=(const Board&) = delete;

    // In the order they were added. A derived board keeps its own kind of boxes here too, so code
    // that reaches the board through this type sees every box.
    std::vector<std::shared_ptr<BoardBox>> Boxes;
    int FirstBoxID = 0;
    // Only set and returned; no rule reads it.
    int LastBoxID = 0;
    // Not read by the program.
    bool IsInfinite = false;

    // Appends; identifiers are not checked for uniqueness here.
    virtual void AddBox(std::shared_ptr<BoardBox> box);
    // One more than the largest identifier, counting 0 as present: an empty board gives 1. Empty
    // entries are skipped.
    virtual int GiveMeNewIDForBox() const;

    void SetFirstBoxID(int id) { FirstBoxID = id; }
    void SetLastBoxID(int id) { LastBoxID = id; }
    int GetFirstID() const { return FirstBoxID; }
    int GetLastID() const { return LastBoxID; }

    // The first box with that identifier, or null (empty entries are skipped).
    std::shared_ptr<BoardBox> GetBox(int id) const;

    // The generic board has no text form: logs an error and gives an empty board.
    static std::shared_ptr<Board> LoadFrom(const std::string& data);
};

}  // namespace BoardGameModel
