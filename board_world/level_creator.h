#pragma once
// Level construction: the generator that lays out one path per road of the board (the main road
// along x, 25 units a box, each branch 50 units aside along z), and the start-up steps of the game
// scene (zebra crossings, the copy of every box node's point index into the board).

#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "board_world/bezier_path.h"
#include "model/bry_board.h"
#include "model/bry_game.h"
#include "platform/engine/component.h"

class LevelCreator : public platform::Component {
  public:
    static constexpr glm::vec3 DISPLACEMENT_X{25.0f, 0.0f, 0.0f};
    static constexpr glm::vec3 DISPLACEMENT_Z{0.0f, 0.0f, 50.0f};
    // Where the first box of the main road stands.
    static constexpr glm::vec3 START_POSITION{70.0f, 0.0f, 20.0f};

    std::shared_ptr<BryBoard> Board;
    SceneTemplate PathResultPrefab;
    SceneTemplate StartNodePrefab;
    SceneTemplate NodePrefab;
    SceneTemplate EndNodePrefab;
    SceneTemplate NodeConnectorStartPrefab;
    SceneTemplate NodeConnectorEndPrefab;
    SceneTemplate SwitcherPrefab;
    SceneTemplate ZebraPrefab;
    PathCompound* PathCompoundToUpdate = nullptr;
    platform::SceneObject* PathCompoundsParent = nullptr;
    platform::SceneObject* ZebrasParent = nullptr;
    // The running game, whose board replaces Board two seconds after the scene starts.
    BryGame* RunningGame = nullptr;

    // Plain templates: nodes, connectors and switchers with their components and nothing to
    // draw, a sampled-points holder with its mesh creator, and no zebra.
    void UsePlainTemplates();

    // Lays out the whole board under PathCompoundsParent. A board whose walk would stall, loop or
    // leave a box without its place is refused: null, with one error line saying why (unless
    // LogRefusal is off; the reason is kept in LayoutProblem() either way).
    PathCompound* CreatePathCompound(const std::string& name);
    // The path that starts at firstBox and, after it, every branch that leaves it, in the order
    // they were met. Empty when the walk was refused.
    std::vector<Path*> CreatePath(const BryBoard& board, const std::shared_ptr<BryBoardBox>& firstBox,
                                  const glm::vec3& startPos, Path* branchedFromPath,
                                  platform::SceneObject* switchers);
    // A node from the template under the path source, standing for box (the empty record for
    // none), at position + (0, 1.2, r) with r drawn from -5..5.
    BoardBezierNode* CreateNode(const std::string& name, const SceneTemplate& nodeTemplate,
                                const std::shared_ptr<BryBoardBox>& box, PathSource* source,
                                const glm::vec3& position);

    // Copies every box node's point index into Board's box with the same identifier.
    void RefreshNodeBezierIndices();
    // Copies every box node's point index into the node's own box record too.
    void FixCabezaViernes22_07_2016();
    // A zebra crossing at every box node of every path, across the road.
    void AddZebras();
    // Ties every box node to Board's box with the same identifier.
    void FixThings();

    // Why the last CreatePathCompound refused the board; empty when it did not.
    const std::string& LayoutProblem() const { return layoutProblem_; }
    // Whether a refusal is logged; a checker that reports the reason itself turns it off.
    bool LogRefusal = true;

  protected:
    void Start() override;

  private:
    void StartDelayed();
    // Records the first problem of a generation and logs it (see LogRefusal).
    void Refuse(const std::string& problem);

    std::string layoutProblem_;
    // Boxes that already have a node in the generation running.
    std::vector<int> placedBoxes_;
    bool refused_ = false;
};
