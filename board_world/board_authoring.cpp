/*
 * Turns the generator's strip of nodes into sampled roads by moving node positions in place, then
 * deriving curves and points from them. BuildRoads sets the order: branch ends are settled, the
 * strip is folded, handles are chosen, points are sampled, and only then are point indices passed
 * on. Each step reads what the one before left in the node transforms, so folding after the
 * handles or sampling before them would give wrong curves. JunctionNode ties the steps together by
 * finding a connector's partner node afresh from box IDs. CheckBoardLayout runs the same
 * construction for its verdict alone and puts the board's indices back.
 */
#include "board_world/board_authoring.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"

using platform::SceneObject;

namespace board_authoring {
namespace {

BezierNodeConnector* AsConnector(BezierNode* node) {
    return dynamic_cast<BezierNodeConnector*>(node);
}

// With `connectors` false, a connector that carries the box is passed over, so a branch is not
// taken for the road of a box it merely touches. The path's PathSource must be set; callers check
// it first.
const BoardBezierNode* NodeOfBox(const Path& path, int boxId, bool connectors = true) {
    for (BezierNode* node : path.PathSource->nodes) {
        const auto* boardNode = dynamic_cast<const BoardBezierNode*>(node);
        if (boardNode && boardNode->IsBoxNode() && boardNode->BoardBox->ID == boxId &&
            (connectors || !AsConnector(node)))
            return boardNode;
    }
    return nullptr;
}

// The unit direction of the road at a node, from its previous to its next node.
glm::vec3 RoadDirection(const std::vector<BezierNode*>& nodes, std::size_t k) {
    const glm::vec3 here = nodes[k]->Position();
    const glm::vec3 before = k > 0 ? nodes[k - 1]->Position() : here;
    const glm::vec3 after = k + 1 < nodes.size() ? nodes[k + 1]->Position() : here;
    glm::vec3 direction = after - before;
    // Height is dropped so that handles built from this direction stay level with their node.
    direction.y = 0.0f;
    // Neighbours on the same spot give no direction, and normalizing a zero vector would yield
    // NaN, so +x stands in.
    return glm::length(direction) > 1e-6f ? glm::normalize(direction) : glm::vec3(1, 0, 0);
}

std::string NodeName(const BezierNode* node) {
    return node->GetGameObject()->GetName();
}

}  // namespace

Path* PathOfBox(const PathCompound& compound, int boxId) {
    for (Path* path : compound.paths) {
        if (path && path->PathSource && NodeOfBox(*path, boxId, false))
            return path;
    }
    return nullptr;
}

// Works from box IDs and node order, never from positions, so it gives the same node before and
// after the roads are folded. Null covers a missing related path, a branch too short to have a
// neighbour beside the connector, and a neighbour that stands on no box.
BoardBezierNode* JunctionNode(const Path& branch, const BezierNodeConnector& connector) {
    const Path* other = connector.pathRelated;
    if (!other || !other->PathSource || !branch.PathSource)
        return nullptr;
    const std::vector<BezierNode*>& nodes = branch.PathSource->nodes;
    if (nodes.size() < 2)
        return nullptr;
    // The connector's address decides the case: the branch's front node is the fork, and a
    // connector anywhere else is handled as the rejoin.
    if (nodes.front() == &connector) {
        // The fork: the box of the road left whose next boxes include the branch's first box.
        const auto* first = dynamic_cast<const BoardBezierNode*>(nodes[1]);
        if (!first || !first->IsBoxNode())
            return nullptr;
        for (BezierNode* node : other->PathSource->nodes) {
            auto* boardNode = dynamic_cast<BoardBezierNode*>(node);
            if (!boardNode || !boardNode->IsBoxNode())
                continue;
            // For example, if the branch's first box is 20 and box 5 on the other road has next
            // boxes 6 and 20, box 5's node is the fork. The first match in node order wins.
            const std::vector<int>& next = boardNode->BoardBox->NextIDs;
            if (std::find(next.begin(), next.end(), first->BoardBox->ID) != next.end())
                return boardNode;
        }
        return nullptr;
    }
    // The rejoin: the box after the branch's last box.
    const auto* last = dynamic_cast<const BoardBezierNode*>(nodes[nodes.size() - 2]);
    if (!last || !last->IsBoxNode() || last->BoardBox->NextIDs.empty())
        return nullptr;
    // Only the first next box is followed. A connector on the other road counts here too, as
    // NodeOfBox is called with its default.
    return const_cast<BoardBezierNode*>(NodeOfBox(*other, last->BoardBox->NextIDs[0]));
}

bool SettleBranchEnds(PathCompound& compound, std::string& problem) {
    const glm::vec3 half = LevelCreator::DISPLACEMENT_Z * 0.5f;
    // Path 0 is the main road and is left alone. Branches are settled in list order, so one tied
    // to an earlier branch reads that branch's nodes where they have already been moved to.
    for (std::size_t p = 1; p < compound.paths.size(); ++p) {
        Path& branch = *compound.paths[p];
        branch.PathSource->LoadPathNodes();
        std::vector<BezierNode*>& nodes = branch.PathSource->nodes;
        BezierNodeConnector* start = nodes.empty() ? nullptr : AsConnector(nodes.front());
        if (!start || nodes.size() < 2) {
            problem = branch.Name() + " does not begin with a connector";
            return false;
        }
        const BoardBezierNode* fork = JunctionNode(branch, *start);
        if (!fork) {
            problem = "the fork that " + branch.Name() + " leaves has no node on " +
                      (start->pathRelated ? start->pathRelated->Name() : std::string("any road"));
            return false;
        }
        start->GetTransform().SetPosition(fork->Position());
        // A closing connector needs at least one node between it and the start; with only two
        // nodes the branch is handled as one that simply ends.
        BezierNodeConnector* end = nodes.size() >= 3 ? AsConnector(nodes.back()) : nullptr;
        if (branch.EndSwitch && end) {
            const BoardBezierNode* rejoin = JunctionNode(branch, *end);
            if (!rejoin) {
                problem = "the box where " + branch.Name() + " rejoins the road has no node on " +
                          (end->pathRelated ? end->pathRelated->Name() : std::string("any road"));
                return false;
            }
            end->GetTransform().SetPosition(rejoin->Position());
            // The boxes between the two junctions, evenly spread along x; the first and the last
            // step halfway aside.
            const std::size_t inner = nodes.size() - 2;
            const float x0 = start->Position().x;
            const float x1 = end->Position().x;
            for (std::size_t k = 1; k + 1 < nodes.size(); ++k) {
                glm::vec3 position = nodes[k]->Position();
                // Only x is replaced; height and sideways offset stay. With x0 = 100, x1 = 300 and
                // three inner nodes, they land at 150, 200 and 250.
                position.x = x0 + (x1 - x0) * static_cast<float>(k) / static_cast<float>(inner + 1);
                // The first inner node steps by plus half, the last by minus half. A single inner
                // node is both, and the else makes it take only the first step.
                if (k == 1)
                    position += half;
                else if (k + 2 == nodes.size())
                    position -= half;
                nodes[k]->GetTransform().SetPosition(position);
            }
        } else {
            nodes[1]->GetTransform().Translate(half);
            // A branch that simply ends keeps its end aside, off the other road's line.
            BezierNode* last = nodes.back();
            // Compares the end with the node before it, which in a three-node branch has just been
            // moved. If the displacement were 50 in z, an end at 0 after a node at 50 would differ
            // by more than 25 and be pushed to 50. The size test keeps a two-node branch's end,
            // already moved as nodes[1], from moving twice.
            if (nodes.size() > 2 &&
                std::abs(last->Position().z - nodes[nodes.size() - 2]->Position().z) > half.z)
                last->GetTransform().Translate(LevelCreator::DISPLACEMENT_Z);
        }
    }
    return true;
}

// Two passes: the first finds how far the strip reaches, which fixes the number and length of
// rows, and the second maps each node. Only node positions move, so handles must be set
// afterwards. A connector standing exactly on its junction stays on it, since equal positions fold
// to equal positions.
void FoldIntoRows(PathCompound& compound) {
    constexpr float kPi = 3.14159265358979f;
    // Rows 150 apart: a branch 50 aside of one row never meets one of the next.
    constexpr float kRadius = 75.0f;
    // The board's width against its depth.
    constexpr float kAspect = 1.4f;
    const glm::vec3 origin = LevelCreator::START_POSITION;
    float length = 0.0f;
    for (Path* path : compound.paths) {
        path->PathSource->LoadPathNodes();
        for (BezierNode* node : path->PathSource->nodes)
            length = std::max(length, node->Position().x - origin.x);
    }
    // rows x (straight + turn) = length, with straight + 2 radius = aspect x rows x 2 radius.
    const float b = (kPi - 2.0f) * kRadius;
    // The positive root of 2·aspect·radius·rows² + b·rows − length = 0, which follows from the two
    // equations above. A length of 3000 gives about 3.58, rounded to 4 rows, each with a straight
    // of about 514 and a cycle of 750.
    const float rowsExact =
        (-b + std::sqrt(b * b + 8.0f * kAspect * kRadius * length)) / (4.0f * kAspect * kRadius);
    const int rows = std::max(1, static_cast<int>(std::lround(rowsExact)));
    // Short roads get a straight of at least 300. The cycle then exceeds length / rows, so the
    // last row may be only partly used. With a single row the nodes keep their positions.
    const float straight = std::max(length / static_cast<float>(rows) - kPi * kRadius, 4.0f * kRadius);
    const float cycle = straight + kPi * kRadius;
    for (Path* path : compound.paths) {
        for (BezierNode* node : path->PathSource->nodes) {
            platform::Transform& t = node->GetTransform();
            const glm::vec3 p = t.Position();
            const float s = p.x - origin.x;
            const float side = p.z - origin.z;
            // The last row runs on straight to the end of the road.
            const int row = std::clamp(static_cast<int>(std::floor(s / cycle)), 0, rows - 1);
            const float along = s - static_cast<float>(row) * cycle;
            const bool forward = row % 2 == 0;
            const float rowZ = origin.z + static_cast<float>(row) * 2.0f * kRadius;
            glm::vec2 at, way;
            if (along <= straight || row == rows - 1) {
                // Odd rows run back towards the origin. With the 3000 example, a node at 1000 is
                // in row 1 at 250 along, so its x is about 264 past the origin and its z 150
                // further on.
                at = {origin.x + (forward ? along : straight - along), rowZ};
                way = {forward ? 1.0f : -1.0f, 0.0f};
            } else {
                // phi runs from 0 at the end of this row to pi at the start of the next. At 0 the
                // point is one radius before the centre in z and heads along the row; at pi it is
                // one radius beyond it and heads the opposite way, so position and heading both
                // join up.
                const float phi = (along - straight) / kRadius;
                const glm::vec2 center(origin.x + (forward ? straight : 0.0f), rowZ + kRadius);
                at = center + kRadius * glm::vec2(forward ? std::sin(phi) : -std::sin(phi), -std::cos(phi));
                way = forward ? glm::vec2(std::cos(phi), std::sin(phi))
                              : glm::vec2(-std::cos(phi), std::sin(phi));
            }
            // Left of the way, as +z is left of +x.
            const glm::vec2 left(-way.y, way.x);
            const glm::vec2 folded = at + left * side;
            t.SetPosition({folded.x, p.y, folded.y});
        }
    }
}

// Needs final node positions on all paths, since a connector's direction is taken from the
// neighbours of its junction on the other road. Sharing that direction makes the two curves touch
// there without a kink.
void ChooseCurveHandles(PathCompound& compound) {
    for (Path* path : compound.paths) {
        path->PathSource->LoadPathNodes();
        const std::vector<BezierNode*>& nodes = path->PathSource->nodes;
        for (std::size_t k = 0; k < nodes.size(); ++k) {
            BezierNode* node = nodes[k];
            node->EnsureTangents();
            glm::vec3 direction = RoadDirection(nodes, k);
            // A junction leaves and joins along the road it is tied to.
            if (BezierNodeConnector* connector = AsConnector(node)) {
                if (const BoardBezierNode* junction = JunctionNode(*path, *connector)) {
                    const Path* other = connector->pathRelated;
                    const auto& otherNodes = other->PathSource->nodes;
                    const auto at = std::find(otherNodes.begin(), otherNodes.end(), junction);
                    if (at != otherNodes.end())
                        direction =
                            RoadDirection(otherNodes, static_cast<std::size_t>(at - otherNodes.begin()));
                }
            }
            const glm::vec3 here = node->Position();
            const float before = k > 0 ? glm::distance(here, nodes[k - 1]->Position()) : 0.0f;
            const float after = k + 1 < nodes.size() ? glm::distance(here, nodes[k + 1]->Position()) : 0.0f;
            // A third of the distance makes a straight stretch evenly paced: nodes at 0 and 30 get
            // handles at 10 and 20. At a path's end the missing neighbour counts as distance 0, so
            // that handle lies on the node itself.
            node->TangentIn->GetTransform().SetPosition(here - direction * (before / 3.0f));
            node->TangentOut->GetTransform().SetPosition(here + direction * (after / 3.0f));
        }
    }
}

// Runs in two passes, because a connector's index comes from another path, which may be sampled
// after its own. Old points are cleared first, so sampling again starts afresh. On failure it
// returns at once, with earlier paths already filled and connectors not yet updated.
bool SamplePaths(PathCompound& compound, std::string& problem, float spacing) {
    for (Path* path : compound.paths) {
        path->PathSource->LoadPathNodes();
        const std::vector<BezierNode*>& nodes = path->PathSource->nodes;
        LinePathData& data = *path->PathResult;
        data.bezierPoints.clear();
        data.rotationPoints.clear();
        data.vectorsSeparation = spacing;
        if (nodes.size() < 2) {
            problem = path->Name() + " has fewer than two nodes";
            return false;
        }
        for (std::size_t k = 0; k + 1 < nodes.size(); ++k) {
            const glm::vec3 p0 = nodes[k]->Position();
            const glm::vec3 p1 = nodes[k]->OutHandle();
            const glm::vec3 p2 = nodes[k + 1]->InHandle();
            const glm::vec3 p3 = nodes[k + 1]->Position();
            if (glm::distance(p0, p3) < 0.5f) {
                problem = NodeName(nodes[k]) + " and " + NodeName(nodes[k + 1]) + " of " + path->Name() +
                          " stand on the same spot";
                return false;
            }
            const float length = Utils::GetBezierLength(p0, p1, p2, p3, 1.0f / 16.0f);
            // Two points at least, so every slice of the road has two rings.
            const int steps = std::max(2, static_cast<int>(std::lround(length / spacing)));
            const int index = static_cast<int>(data.bezierPoints.size());
            nodes[k]->BezierIndexOnGeneratedBezierPath = index;
            data.rotationPoints.push_back(index);
            // The curve's end point is left out because the next curve begins with it; putting it
            // in twice would make a zero-length step. Curves of 37 and 20 steps give node indices
            // 0, 37 and 57, and 58 points in all.
            for (int j = 0; j < steps; ++j)
                data.bezierPoints.push_back(
                    Utils::GetBezierPoint(p0, p1, p2, p3, static_cast<float>(j) / static_cast<float>(steps)));
        }
        // Taken before the last node's point is appended, so it is that point's index.
        const int last = static_cast<int>(data.bezierPoints.size());
        nodes.back()->BezierIndexOnGeneratedBezierPath = last;
        data.rotationPoints.push_back(last);
        data.bezierPoints.push_back(nodes.back()->Position());
    }
    // Connectors point at their junction's point on the other road.
    for (Path* path : compound.paths) {
        for (BezierNode* node : path->PathSource->nodes) {
            if (BezierNodeConnector* connector = AsConnector(node)) {
                if (const BoardBezierNode* junction = JunctionNode(*path, *connector))
                    connector->indexInPath = junction->BezierIndexOnGeneratedBezierPath;
            }
        }
    }
    return true;
}

std::vector<std::string> CheckSampledRoads(const PathCompound& compound) {
    std::vector<std::string> problems;
    for (const Path* path : compound.paths) {
        const std::vector<BezierNode*>& nodes = path->PathSource->nodes;
        const LinePathData& data = *path->PathResult;
        const int count = static_cast<int>(data.bezierPoints.size());
        if (data.rotationPoints.size() != nodes.size())
            problems.push_back(path->Name() + ": " + std::to_string(data.rotationPoints.size()) +
                               " rotation points for " + std::to_string(nodes.size()) + " nodes");
        // Starting at -1 lets the first node have index 0, while each later one must be strictly
        // greater than the one before.
        int previous = -1;
        for (std::size_t k = 0; k < nodes.size(); ++k) {
            const int index = nodes[k]->BezierIndexOnGeneratedBezierPath;
            if (index < 0 || index >= count)
                problems.push_back(NodeName(nodes[k]) + " of " + path->Name() + " has no point");
            else if (index <= previous)
                problems.push_back(NodeName(nodes[k]) + " of " + path->Name() +
                                   " does not come after the node before it");
            // The bound matters when the two counts differ: that mismatch is reported above, and
            // this loop must not read past the shorter list.
            if (k < data.rotationPoints.size() && data.rotationPoints[k] != index)
                problems.push_back(NodeName(nodes[k]) + " of " + path->Name() +
                                   " disagrees with its rotation point");
            previous = index;
            const auto* connector = dynamic_cast<const BezierNodeConnector*>(nodes[k]);
            if (!connector)
                continue;
            const Path* other = connector->pathRelated;
            if (!other || connector->indexInPath < 0 ||
                connector->indexInPath >= static_cast<int>(other->PointCount())) {
                problems.push_back(NodeName(nodes[k]) + " of " + path->Name() +
                                   " points outside the road it is tied to");
                continue;
            }
            // The junction is looked up again rather than taken from the sampling, so an index
            // that is in range but belongs to another node is still reported.
            const BoardBezierNode* junction = JunctionNode(*path, *connector);
            if (!junction || junction->BezierIndexOnGeneratedBezierPath != connector->indexInPath)
                problems.push_back(NodeName(nodes[k]) + " of " + path->Name() +
                                   " is not tied to its junction's point");
        }
    }
    return problems;
}

// `why` carries the outcome: it stays empty when the steps succeed, and any text in it makes the
// result null. The caller's `problem` is overwritten in both cases, so it ends up empty on
// success.
PathCompound* BuildRoads(LevelCreator& creator, const std::string& name, std::string* problem) {
    std::string why;
    PathCompound* compound = creator.CreatePathCompound(name);
    if (!compound) {
        why = creator.LayoutProblem();
    } else if (SettleBranchEnds(*compound, why)) {
        FoldIntoRows(*compound);
        ChooseCurveHandles(*compound);
        if (SamplePaths(*compound, why)) {
            // Must follow the sampling, which is what gives the nodes their point indices.
            creator.RefreshNodeBezierIndices();
            creator.FixCabezaViernes22_07_2016();
        }
    }
    // Applies to a compound that was created but then failed a step; when the generator itself
    // refuses there is nothing to destroy, and this block logs nothing.
    if (compound && !why.empty()) {
        if (creator.LogRefusal)
            platform::Log::Error("The board can't be laid out: " + why);
        // The creator must not be left pointing at the compound destroyed on the next line.
        creator.PathCompoundToUpdate = nullptr;
        SceneObject::Destroy(compound->GetGameObject());
        compound = nullptr;
    }
    if (problem)
        *problem = why;
    return compound;
}

std::string CheckBoardLayout(const std::shared_ptr<BryBoard>& board) {
    if (!board)
        return "there is no board";
    platform::Engine scratch;
    SceneObject* object = SceneObject::Create("LevelCreator");
    auto* creator = object->AddComponent<LevelCreator>();
    creator->UsePlainTemplates();
    creator->LogRefusal = false;
    creator->PathCompoundsParent = object;
    creator->Board = board;
    // The check leaves the board's point indices as they were.
    std::vector<int> indices;
    // BuildRoads writes point indices into the same shared board, so they are saved by position in
    // Boxes and restored by that position whether or not the build succeeds.
    for (const auto& box : board->Boxes)
        indices.push_back(box->BezierPointIndex);
    std::string problem;
    PathCompound* compound = BuildRoads(*creator, "Check", &problem);
    if (compound && problem.empty()) {
        // Sampled roads are checked only when the build gave no problem of its own, and just the
        // first finding is returned.
        const std::vector<std::string> problems = CheckSampledRoads(*compound);
        if (!problems.empty())
            problem = problems.front();
    }
    for (std::size_t i = 0; i < board->Boxes.size(); ++i)
        board->Boxes[i]->BezierPointIndex = indices[i];
    return problem;
}

}  // namespace board_authoring
