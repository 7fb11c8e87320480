#pragma once
// The board-authoring steps that turn the generator's grid of nodes into roads a car can drive,
// run when the game scene loads: the branch ends are settled onto the road they leave and rejoin,
// every node gets curve handles, and every path is sampled into points about one world unit
// apart. After them every box of the board knows its point.

#include <memory>
#include <string>
#include <vector>

#include "board_world/bezier_path.h"
#include "board_world/level_creator.h"

namespace board_authoring {

// The spacing of the sampled points, in world units: a car's look-ahead of 10 to 20 points then
// sees the next curve.
constexpr float kPointSpacing = 1.0f;

// The node of a branch connector's other path where the branch leaves (first connector) or
// rejoins (last connector) it; null when there is none.
BoardBezierNode* JunctionNode(const Path& branch, const BezierNodeConnector& connector);

// A branch leaves exactly from its fork box's node and comes back exactly onto the node of the
// box where it rejoins; its first and last box nodes step halfway aside so that it leaves and
// rejoins in gentle curves, and its boxes are spread evenly between the two junctions. A branch
// that simply ends keeps its end node aside too. False, with the problem, when a junction
// cannot be found.
bool SettleBranchEnds(PathCompound& compound, std::string& problem);
// Folds the generator's long strip into rows joined by half-circle turns, like the road of a
// printed board: a point's distance along x becomes its distance along the rows, its offset in z
// an offset to the left of the way. The first box stays where it is.
void FoldIntoRows(PathCompound& compound);
// Handles along the road: each node's handles point along the line from its previous to its
// next node, a third of the way to each; a connector's follow the road it is tied to.
void ChooseCurveHandles(PathCompound& compound);
// Fills every path's points, node indices and connector indices. False, with the problem, when
// two neighbouring nodes stand on the same spot.
bool SamplePaths(PathCompound& compound, std::string& problem, float spacing = kPointSpacing);

// What is wrong with sampled roads, one line per problem: a box node without a point, indices
// that do not increase along a path, connector indices outside the related path, a branch start
// that is not on its fork box's point.
std::vector<std::string> CheckSampledRoads(const PathCompound& compound);

// The whole construction: the generator, then the steps above and the copy of the point
// indices into the board. Null, with one logged line (and `problem` set), for a board that cannot
// be laid out; the creator's LogRefusal off leaves out the line.
PathCompound* BuildRoads(LevelCreator& creator, const std::string& name, std::string* problem = nullptr);

// The road a box stands on: the first path, the main one first, with a node of that box that is
// not a branch's connector; null when none has it.
Path* PathOfBox(const PathCompound& compound, int boxId);

// Lays the board out on a scratch engine and says what keeps it from becoming roads; empty when
// it builds. For the board checker, which prints the reason: nothing is logged.
std::string CheckBoardLayout(const std::shared_ptr<BryBoard>& board);

}  // namespace board_authoring
