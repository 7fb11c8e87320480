/*
 * Turns a board's linked boxes into scene paths and writes the generated point indices back into
 * the boxes. CreatePathCompound resets the generation state and calls CreatePath, which walks one
 * road box by box, lays its nodes through CreateNode and calls itself where a branch leaves. A
 * problem goes through Refuse, whose refused_ flag ends the nested walks, and the unfinished
 * compound is then destroyed. The later steps share PathCompoundToUpdate: Start puts zebras on its
 * nodes, and two seconds later StartDelayed takes over the running game's board and copies the
 * indices.
 */
#include "board_world/level_creator.h"

#include <algorithm>
#include <deque>
#include <set>

#include "board_world/path_mesh_creator.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"

using platform::SceneObject;

namespace {

// The component of type T on a template's copy, added when the template did not bring one.
template <class T>
T* ComponentOn(SceneObject* object) {
    if (T* found = object->GetComponent<T>())
        return found;
    return object->AddComponent<T>();
}

// An unset template gives a bare object, so the caller has to see to the components itself, as
// ComponentOn and CreateNode do.
SceneObject* Instantiate(const SceneTemplate& from, SceneObject* parent, const char* fallbackName) {
    return from ? from(parent) : SceneObject::Create(fallbackName, parent);
}

std::string BoxName(const BryBoardBox& box) {
    return "box " + std::to_string(box.ID);
}

}  // namespace

void LevelCreator::UsePlainTemplates() {
    PathResultPrefab = [](SceneObject* parent) {
        SceneObject* object = SceneObject::Create("PathResult", parent);
        object->AddComponent<LinePathData>();
        object->AddComponent<PathMeshCreator>();
        return object;
    };
    const auto node = [](SceneObject* parent) {
        SceneObject* object = SceneObject::Create("Node", parent);
        object->AddComponent<BoardBezierNode>();
        return object;
    };
    StartNodePrefab = node;
    NodePrefab = node;
    EndNodePrefab = node;
    // A connector template has to bring its own BezierNodeConnector. CreateNode would add just a
    // BoardBezierNode, and CreatePath refuses a connector without that component.
    const auto connector = [](SceneObject* parent) {
        SceneObject* object = SceneObject::Create("Connector", parent);
        object->AddComponent<BezierNodeConnector>();
        return object;
    };
    NodeConnectorStartPrefab = connector;
    NodeConnectorEndPrefab = connector;
    SwitcherPrefab = [](SceneObject* parent) {
        SceneObject* object = SceneObject::Create("Switcher", parent);
        object->AddComponent<PathSwitcher>();
        return object;
    };
    ZebraPrefab = nullptr;
}

void LevelCreator::Refuse(const std::string& problem) {
    // The first problem is the one kept: further refusals while the nested walks unwind neither
    // replace the reason nor log a second line.
    if (refused_)
        return;
    refused_ = true;
    layoutProblem_ = problem;
    if (LogRefusal)
        platform::Log::Error("The board can't be laid out: " + problem);
}

PathCompound* LevelCreator::CreatePathCompound(const std::string& name) {
    // The nested CreatePath calls share these three, so they are cleared once here and not at the
    // start of each path.
    layoutProblem_.clear();
    refused_ = false;
    placedBoxes_.clear();
    // These checks come before anything is created, so a board refused here leaves
    // PathCompoundToUpdate as it was.
    if (!Board || Board->Boxes.empty()) {
        Refuse("there is no board to lay out");
        return nullptr;
    }
    const std::shared_ptr<BryBoardBox> first = Board->GetFirstBox();
    if (!first) {
        Refuse("the board has no first box");
        return nullptr;
    }
    if (first->isPartOfABranch) {
        Refuse("the first box (" + BoxName(*first) + ") is part of a branch; the main road must start it");
        return nullptr;
    }

    SceneObject* object = SceneObject::Create(name, PathCompoundsParent);
    auto* compound = object->AddComponent<PathCompound>();
    // This has to be set before the walk, because CreatePath hangs its path objects under
    // PathCompoundToUpdate.
    PathCompoundToUpdate = compound;
    compound->Switchers = SceneObject::Create("Switchers", object);
    const std::vector<Path*> paths = CreatePath(*Board, first, START_POSITION, nullptr, compound->Switchers);

    // Every box a piece can reach needs its place on the road.
    if (!refused_) {
        // A breadth-first search from the first box. An identifier enters the queue once, so a box
        // where two roads meet is checked a single time and a loop can't keep the search going.
        std::set<int> seen{first->ID};
        std::deque<const BryBoardBox*> queue{first.get()};
        while (!queue.empty() && !refused_) {
            const BryBoardBox* box = queue.front();
            queue.pop_front();
            if (std::find(placedBoxes_.begin(), placedBoxes_.end(), box->ID) == placedBoxes_.end()) {
                Refuse(BoxName(*box) +
                       " gets no place on the road: two forks in a row, a fork inside a branch or a branch "
                       "that joins the road on its last box can't be laid out");
                break;
            }
            for (int id : box->NextIDs) {
                const auto next = Board->GetBox(id);
                if (next && seen.insert(id).second)
                    queue.push_back(next.get());
            }
        }
    }
    // The paths and switchers were created below this object, so they belong to what is given up
    // here; the pointer is cleared first so that later steps don't work on it.
    if (refused_) {
        PathCompoundToUpdate = nullptr;
        SceneObject::Destroy(object);
        return nullptr;
    }
    // The main road comes first in the list, followed by its branches in the order the walk met
    // them.
    for (Path* path : paths) {
        path->GetGameObject()->SetParent(object);
        compound->paths.push_back(path);
    }
    return compound;
}

// Works on the refused_ and placedBoxes_ of the generation running. Called on its own after a
// refused generation it returns an empty list at once, since CreatePathCompound is what resets
// them.
std::vector<Path*> LevelCreator::CreatePath(const BryBoard& board,
                                            const std::shared_ptr<BryBoardBox>& firstBox,
                                            const glm::vec3& startPos, Path* branchedFromPath,
                                            SceneObject* switchers) {
    std::vector<Path*> result;
    if (refused_)
        return result;
    if (!firstBox) {
        Refuse("a road starts at a box that is not on the board");
        return {};
    }
    SceneObject* parent = PathCompoundToUpdate ? PathCompoundToUpdate->GetGameObject() : nullptr;
    SceneObject* pathObject = SceneObject::Create("Path" + std::to_string(firstBox->ID), parent);
    Path* path = pathObject->AddComponent<Path>();
    result.push_back(path);

    SceneObject* resultObject = Instantiate(PathResultPrefab, pathObject, "PathResult");
    resultObject->SetName("PathResult");
    path->PathResult = ComponentOn<LinePathData>(resultObject);
    // Unlike LinePathData, the mesh creator is not added when the template lacks it, so
    // MeshCreator can be null.
    path->MeshCreator = resultObject->GetComponent<PathMeshCreator>();
    SceneObject* sourceObject = SceneObject::Create("PathSource", pathObject);
    PathSource* source = sourceObject->AddComponent<PathSource>();
    path->PathSource = source;

    // The first box alone decides whether this walk follows a branch or the main road, and the
    // answer holds for the whole walk.
    const bool onBranch = firstBox->isPartOfABranch;
    // Places are counted from the start of this path, not of the board: on the main road step(2)
    // has x = 70 + 2 * 25 = 120, while a branch starting there has its own step(0) at 120.
    auto step = [&](int i) { return startPos + DISPLACEMENT_X * static_cast<float>(i); };
    // A box node, refused when the box already has one.
    auto place = [&](const std::string& name, const SceneTemplate& from,
                     const std::shared_ptr<BryBoardBox>& box, const glm::vec3& position) {
        if (std::find(placedBoxes_.begin(), placedBoxes_.end(), box->ID) != placedBoxes_.end()) {
            Refuse(BoxName(*box) + " would stand on two roads at once");
            return;
        }
        placedBoxes_.push_back(box->ID);
        CreateNode(name, from, box, source, position);
    };
    // A connector tied to the path branched from, with its switcher named switcherName.
    auto connect = [&](const char* name, const SceneTemplate& from, const glm::vec3& position,
                       const char* switcherName) -> PathSwitcher* {
        // CreateNode gets no box here, so the connector holds an empty record and takes no entry
        // in placedBoxes_.
        auto* connector =
            dynamic_cast<BezierNodeConnector*>(CreateNode(name, from, nullptr, source, position));
        if (!connector) {
            Refuse(std::string("the template of ") + name + " carries no connector");
            return nullptr;
        }
        // Both ends of a branch point to the road it left, and connector and switcher refer to
        // each other. PathFollower needs these links to change paths in either direction.
        connector->pathRelated = branchedFromPath;
        SceneObject* switcherObject = Instantiate(SwitcherPrefab, switchers, switcherName);
        switcherObject->SetName(switcherName);
        PathSwitcher* switcher = ComponentOn<PathSwitcher>(switcherObject);
        switcher->node = connector;
        connector->switcher = switcher;
        return switcher;
    };

    if (onBranch) {
        if (!branchedFromPath) {
            Refuse(BoxName(*firstBox) + " starts a branch that leaves no road");
            return {};
        }
        // The start switcher is listed on the road being left, where a follower looks for
        // turnings; the end switcher is stored on the branch itself.
        if (PathSwitcher* start = connect("NodeConnectorStart", NodeConnectorStartPrefab, startPos, "Start"))
            branchedFromPath->switchers.emplace_back(start);
        place("NodeZ" + std::to_string(firstBox->ID), NodePrefab, firstBox, startPos);
    } else {
        place("NodeStart", StartNodePrefab, firstBox, startPos);
    }

    // Each pass moves on to a box not walked yet, or refuses: the walk always ends.
    std::set<int> walked{firstBox->ID};
    // The first box took step(0), so i is the step of the next box to place.
    int i = 1;
    std::shared_ptr<BryBoardBox> current = firstBox;
    while (!refused_ && !current->NextIDs.empty()) {
        if (current->NextIDs.size() == 1) {
            // The main road also passes boxes with two ways in, but it walks on through them; just
            // a branch ends there.
            if (current->PrevIDs.size() >= 2 && onBranch)
                break;  // the branch has come back to the road it left
            const std::shared_ptr<BryBoardBox> next = board.GetBox(current->NextIDs[0]);
            if (!next) {
                Refuse(BoxName(*current) + " leads to box " + std::to_string(current->NextIDs[0]) +
                       ", which is not on the board");
                break;
            }
            // A next box that leads nowhere gets no node here. The walk moves on to it, ends, and
            // the end node is placed after the loop.
            if (!next->NextIDs.empty()) {
                if (onBranch) {
                    if (!next->isPartOfABranch) {
                        Refuse(current == firstBox
                                   ? "the branch at " + BoxName(*firstBox) +
                                         " rejoins the road after one box; a "
                                         "branch needs two boxes or more"
                                   : BoxName(*next) + ", where the branch from " + BoxName(*firstBox) +
                                         " would rejoin the road, has no other road leading into it");
                        break;
                    }
                    // Looks two boxes ahead, because the last box of a branch is known by its
                    // successor standing on the road again.
                    const std::shared_ptr<BryBoardBox> after = board.GetBox(next->NextIDs[0]);
                    if (!after) {
                        Refuse(BoxName(*next) + " leads to box " + std::to_string(next->NextIDs[0]) +
                               ", which is not on the board");
                        break;
                    }
                    if (!after->isPartOfABranch) {
                        // The last box of the branch stands aside like the others; the end
                        // connector comes back to the line of the road it rejoins.
                        place("NodeX" + std::to_string(next->ID), NodePrefab, next, step(i) + DISPLACEMENT_Z);
                        if (PathSwitcher* end =
                                connect("NodeConnectorEndA", NodeConnectorEndPrefab, step(i), "End"))
                            path->EndSwitch = end;
                        // Moves on to the road box without placing it, as the road's own walk does
                        // that. Example: road 1, 2, 3, 4 with branch 10, 11 from 2 to 4. Box 10
                        // starts at x = 120, box 11 and the end connector stand at x = 145, level
                        // with box 4, and the next pass breaks because 4 has two boxes before it.
                        current = after;
                        ++i;
                        if (!walked.insert(current->ID).second)
                            Refuse("the road from " + BoxName(*firstBox) + " comes back to " +
                                   BoxName(*current));
                        continue;
                    }
                    place("NodeA" + std::to_string(next->ID), NodePrefab, next, step(i) + DISPLACEMENT_Z);
                } else {
                    place("NodeB" + std::to_string(next->ID), NodePrefab, next, step(i));
                }
            }
            ++i;
            current = next;
        } else {
            std::shared_ptr<BryBoardBox> candidate;
            for (int id : current->NextIDs) {
                const std::shared_ptr<BryBoardBox> next = board.GetBox(id);
                if (!next) {
                    Refuse(BoxName(*current) + " leads to box " + std::to_string(id) +
                           ", which is not on the board");
                    break;
                }
                // The branch starts at the same step as the road box that follows the fork, and is
                // laid out completely before the rest of this list is looked at.
                if (next->isPartOfABranch && !current->isPartOfABranch) {
                    const std::vector<Path*> branches = CreatePath(board, next, step(i), path, switchers);
                    result.insert(result.end(), branches.begin(), branches.end());
                } else if (!next->isPartOfABranch && current->isPartOfABranch) {
                    // On a branch, a next box on the road ends the search; the walk goes on just
                    // if a branch box came earlier in the list.
                    break;
                } else {
                    candidate = next;
                    // A last box waits for its end node after the loop. A box that forks again
                    // gets no node at all, which the reachability check in CreatePathCompound
                    // turns into a refusal.
                    if (next->NextIDs.size() == 1)
                        place("NodeC" + std::to_string(next->ID), NodePrefab, next, step(i));
                }
                if (refused_)
                    break;
            }
            ++i;
            if (refused_)
                break;
            if (!candidate) {
                Refuse("none of the next boxes of " + BoxName(*current) + " continues the road being walked");
                break;
            }
            current = candidate;
        }
        // A box met a second time means the road runs in a circle, which would keep this loop
        // going for good.
        if (!refused_ && !walked.insert(current->ID).second)
            Refuse("the road from " + BoxName(*firstBox) + " comes back to " + BoxName(*current));
    }
    if (refused_)
        return {};
    // Skipped for a box with several ways in, such as the one where a branch rejoined. The counter
    // has already moved on: with boxes 1, 2, 3 the end node goes to step(3), x = 145. A board of a
    // single box is refused here, because that box already has its start node.
    if (current->PrevIDs.size() <= 1)
        place("NodeEndB", EndNodePrefab, current, step(i));
    // Loaded last, when the nodes of this path are all in place under the source.
    source->LoadPathNodes();
    if (refused_)
        return {};
    return result;
}

BoardBezierNode* LevelCreator::CreateNode(const std::string& name, const SceneTemplate& nodeTemplate,
                                          const std::shared_ptr<BryBoardBox>& box, PathSource* source,
                                          const glm::vec3& position) {
    if (!source)
        return nullptr;
    SceneObject* object = Instantiate(nodeTemplate, source->GetGameObject(), "Node");
    // A template may ignore the parent it is given, but the node has to sit under its path source.
    if (object->GetParent() != source->GetGameObject())
        object->SetParent(source->GetGameObject());
    BoardBezierNode* node = object->GetComponent<BoardBezierNode>();
    if (!node)
        node = object->AddComponent<BoardBezierNode>();
    // Connectors get a record of their own, so code that reads BoardBox->ID needs no null check
    // for them.
    node->BoardBox = box ? box : std::make_shared<BryBoardBox>();
    object->SetName(name);
    // The random shift along z keeps the road from being a straight line, so two generations of
    // one board differ in shape and node positions can't be compared exactly.
    const float r = platform::Random::Range(-5.0f, 5.0f);
    object->GetTransform().SetPosition(position + glm::vec3(0.0f, 1.2f, r));
    return node;
}

void LevelCreator::RefreshNodeBezierIndices() {
    if (!PathCompoundToUpdate) {
        platform::Log::Error("No path compuond found!");
        return;
    }
    if (!Board) {
        platform::Log::Error("No Board found!");
        return;
    }
    for (Path* path : PathCompoundToUpdate->paths) {
        if (!path || !path->PathSource)
            continue;
        // The nodes are reloaded first, so that the indices copied below belong to the current
        // list.
        path->PathSource->LoadPathNodes();
        for (BezierNode* node : path->PathSource->nodes) {
            auto* boardNode = dynamic_cast<BoardBezierNode*>(node);
            if (!boardNode || !boardNode->IsBoxNode())
                continue;
            if (const auto& box = Board->BoxRef(boardNode->BoardBox->ID))
                box->BezierPointIndex = node->BezierIndexOnGeneratedBezierPath;
        }
    }
}

// Covers the nodes below this component's own object, not those of PathCompoundToUpdate.
// Identifiers of zero or less, and ones the board doesn't know, are skipped. It matters when a
// node's record is a different object from the board's box.
void LevelCreator::FixCabezaViernes22_07_2016() {
    if (!Board)
        return;
    for (BoardBezierNode* node : GetGameObject()->GetComponentsInChildren<BoardBezierNode>(true)) {
        if (node->BoardBox && node->BoardBox->ID > 0 && Board->BoxRef(node->BoardBox->ID))
            node->BoardBox->BezierPointIndex = node->BezierIndexOnGeneratedBezierPath;
    }
}

// Uses the node lists as they are, without reloading them, and puts down a new set at each call.
void LevelCreator::AddZebras() {
    if (!PathCompoundToUpdate || !ZebraPrefab)
        return;
    for (Path* path : PathCompoundToUpdate->paths) {
        if (!path || !path->PathSource)
            continue;
        for (BezierNode* node : path->PathSource->nodes) {
            auto* boardNode = dynamic_cast<BoardBezierNode*>(node);
            if (!boardNode || !boardNode->IsBoxNode())
                continue;
            SceneObject* zebra = ZebraPrefab(ZebrasParent);
            platform::Transform& transform = zebra->GetTransform();
            transform.SetPosition(node->Position());
            // The order counts: LookAt sets the whole orientation, so the quarter turn has to come
            // after it. A node without an outgoing tangent is aimed at its incoming handle
            // instead.
            transform.LookAt(node->TangentOut ? node->OutHandle() : node->InHandle());
            transform.Rotate({90.0f, 0.0f, 0.0f});
            transform.Translate({0.0f, -0.95f, 0.0f});
        }
    }
}

// Afterwards node and board share one record, so an index written to either is seen through both.
// Nodes whose box the board doesn't have keep their old record.
void LevelCreator::FixThings() {
    if (!PathCompoundToUpdate || !Board)
        return;
    for (Path* path : PathCompoundToUpdate->paths) {
        if (!path || !path->PathSource)
            continue;
        for (BezierNode* node : path->PathSource->nodes) {
            auto* boardNode = dynamic_cast<BoardBezierNode*>(node);
            if (boardNode && boardNode->IsBoxNode()) {
                if (const auto& box = Board->BoxRef(boardNode->BoardBox->ID))
                    boardNode->BoardBox = box;
            }
        }
    }
    platform::Log::Info("Things fixed");
}

void LevelCreator::Start() {
    AddZebras();
    Invoke([this] { StartDelayed(); }, 2.0f);
}

// The board is exchanged first, because both copies below look boxes up in Board and would
// otherwise fill the old one.
void LevelCreator::StartDelayed() {
    if (RunningGame && RunningGame->CurrentBoard)
        Board = RunningGame->CurrentBoard;
    RefreshNodeBezierIndices();
    FixCabezaViernes22_07_2016();
}
