#pragma once
// The roads of the 3D board: paths made of nodes with curve handles, the sampled points that
// pieces move along, the connectors and switchers that tie a branch to the road it leaves and
// the road it rejoins, and the set of all paths of a board.
//
// A path's object holds a "PathResult" child (the sampled points, LinePathData) and a
// "PathSource" child whose descendants are the nodes, in road order. A branch begins with a
// connector tied to the path it leaves (whose switcher sits in that path's `switchers`) and,
// when it rejoins, ends with a connector whose switcher is the branch's EndSwitch.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "front_end/common/utils.h"
#include "model/bry_board.h"
#include "platform/engine/component.h"
#include "platform/engine/scene_object.h"
#include "platform/render/color.h"
#include "platform/render/texture.h"

class Path;
class PathMeshCreator;
class PathSwitcher;

// A template object: builds a fresh object tree under `parent` and gives its root.
using SceneTemplate = std::function<platform::SceneObject*(platform::SceneObject* parent)>;

// A handle of a node: only its position counts. It is a child of its node.
class BezierTangent : public platform::Component {};

class BezierNode : public platform::Component {
  public:
    enum class CurveType { Flat = 0, Broken = 1, Smooth = 2 };

    BezierTangent* TangentIn = nullptr;
    BezierTangent* TangentOut = nullptr;
    // Kept with the node for editing; nothing reads it while a game runs.
    float limitDistance = 5.0f;
    CurveType curveType = CurveType::Flat;
    // The node's point in its path's sampled points; -1 until the path is sampled.
    int BezierIndexOnGeneratedBezierPath = -1;

    glm::vec3 Position() const;
    // The handles' positions; the node's own when it has no such handle.
    glm::vec3 InHandle() const;
    glm::vec3 OutHandle() const;
    // Gives the node its two handles (as child objects) when it has none yet.
    void EnsureTangents();
};

// A node that stands for a box of the board, or for none (an empty record with ID 0).
class BoardBezierNode : public BezierNode {
  public:
    std::shared_ptr<BryBoardBox> BoardBox = std::make_shared<BryBoardBox>();

    // A node with no box, or with the empty record, only shapes the road.
    bool IsBoxNode() const { return BoardBox && BoardBox->ID != 0; }
};

// The first or last node of a branch: tied to the other path at one of its points.
class BezierNodeConnector : public BoardBezierNode {
  public:
    Path* pathRelated = nullptr;
    // The point of pathRelated where the branch leaves it (first node) or rejoins it (last node).
    int indexInPath = 0;
    PathSwitcher* switcher = nullptr;

    // The path this connector belongs to (its nearest Path ancestor).
    Path* OwnPath() const;
};

// Points at a connector; the path that keeps it can hand a piece over to the connector's path.
class PathSwitcher : public platform::Component {
  public:
    BezierNodeConnector* node = nullptr;
};

// The container of a path's nodes.
class PathSource : public platform::Component {
  public:
    // The nodes among the active descendants, depth first in child order: the road's order.
    std::vector<BezierNode*> nodes;

    // Refreshes `nodes`; true when the list exists (always, possibly empty).
    bool LoadPathNodes();
    // Makes the node's object a child of this source and refreshes `nodes`.
    void AddNode(BezierNode* node);

  protected:
    // Node and handle markers show only while a board is edited.
    void Start() override;
};

// The sampled result of one path.
class LinePathData : public platform::Component {
  public:
    // For each node, in node order, the point it stands on.
    std::vector<int> rotationPoints;
    // The points in world coordinates, in travel order.
    std::vector<glm::vec3> bezierPoints;
    // The sampling step kept with the result.
    float vectorsSeparation = 0.1f;
};

class Path : public platform::Component, public SampledPath {
  public:
    ::PathSource* PathSource = nullptr;
    LinePathData* PathResult = nullptr;
    PathMeshCreator* MeshCreator = nullptr;
    // Where branches leave this path, in the order they were added.
    std::vector<platform::Weak<PathSwitcher>> switchers;
    // For a branch that rejoins a road: the switcher of its last connector.
    PathSwitcher* EndSwitch = nullptr;

    const std::string& Name() const { return GetGameObject()->GetName(); }
    std::size_t PointCount() const { return PathResult ? PathResult->bezierPoints.size() : 0; }
    // The switchers whose objects still exist, in order.
    std::vector<PathSwitcher*> LiveSwitchers() const;

    // The up direction for an object at transformPos whose current point index is nodeIndex:
    // the up axes of the two nodes around it, blended by how far along it is; zero past the last
    // pair of nodes.
    glm::vec3 GetRotationVector(const glm::vec3& transformPos, int nodeIndex) const override;
    const std::vector<glm::vec3>& SampledPoints() const override;

  protected:
    // Switchers destroyed with the board's editing are dropped, the others keep their order.
    void Start() override;
};

// The look of the road for one box type: the sidewalk colour, the picture on the floor and the
// 3D icon over the box.
struct ColorPerBox {
    BryBoardBox::BoxTypes BoxType = BryBoardBox::BoxTypes::Normal;
    platform::Color Color = platform::Color::White();
    platform::SpritePtr FloorIcon;
    SceneTemplate Icon3DPrefab;
};

// All paths of one board; the main path first.
class PathCompound : public platform::Component {
  public:
    std::vector<Path*> paths;
    platform::SceneObject* Switchers = nullptr;
    // From the centre line to the outer edge of a sidewalk.
    float RoadSize = 7.0f;
    // The width of one sidewalk.
    float VeredaSize = 3.0f;
    SceneTemplate FloorIconPrefab;
    std::vector<ColorPerBox> RoadSideColors;

    Path* MainPath() const { return paths.empty() ? nullptr : paths.front(); }
    Path* FindPath(const std::string& name) const;
    // The entries for a box type (exactly one is expected).
    std::vector<const ColorPerBox*> LooksFor(BryBoardBox::BoxTypes type) const;
};
