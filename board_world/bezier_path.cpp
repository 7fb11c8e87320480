/*
 * Works out node positions, node lists and up directions for the board's roads. PathSource gathers
 * its nodes from the object tree, and Path pairs that list by index with rotationPoints in its
 * LinePathData. GetRotationVector therefore needs both filled in the same order. Without a source
 * or a result, the queries give empty or zero values.
 */
#include "board_world/bezier_path.h"

#include <algorithm>

#include "platform/render/renderer.h"

glm::vec3 BezierNode::Position() const {
    return GetTransform().Position();
}

glm::vec3 BezierNode::InHandle() const {
    return TangentIn ? TangentIn->GetTransform().Position() : Position();
}

glm::vec3 BezierNode::OutHandle() const {
    return TangentOut ? TangentOut->GetTransform().Position() : Position();
}

void BezierNode::EnsureTangents() {
    if (!TangentIn)
        TangentIn =
            platform::SceneObject::Create("TangentIn", GetGameObject())->AddComponent<BezierTangent>();
    if (!TangentOut)
        TangentOut =
            platform::SceneObject::Create("TangentOut", GetGameObject())->AddComponent<BezierTangent>();
}

Path* BezierNodeConnector::OwnPath() const {
    return GetGameObject()->GetComponentInParent<Path>();
}

bool PathSource::LoadPathNodes() {
    nodes = GetGameObject()->GetComponentsInChildren<BezierNode>(false);
    return true;
}

// The list is rebuilt from the tree rather than appended to, so its order stays that of the child
// objects.
void PathSource::AddNode(BezierNode* node) {
    if (!node)
        return;
    node->GetGameObject()->SetParent(GetGameObject(), true);
    LoadPathNodes();
}

void PathSource::Start() {
    for (platform::MeshRenderer* marker :
         GetGameObject()->GetComponentsInChildren<platform::MeshRenderer>(false))
        marker->SetEnabled(false);
}

std::vector<PathSwitcher*> Path::LiveSwitchers() const {
    std::vector<PathSwitcher*> live;
    for (const auto& entry : switchers) {
        if (PathSwitcher* switcher = entry.Get())
            live.push_back(switcher);
    }
    return live;
}

void Path::Start() {
    std::erase_if(switchers, [](const platform::Weak<PathSwitcher>& entry) { return !entry; });
}

const std::vector<glm::vec3>& Path::SampledPoints() const {
    // A static empty list gives the returned reference something to refer to when the path has no
    // result.
    static const std::vector<glm::vec3> none;
    return PathResult ? PathResult->bezierPoints : none;
}

glm::vec3 Path::GetRotationVector(const glm::vec3& transformPos, int nodeIndex) const {
    if (!PathSource || !PathResult)
        return glm::vec3(0.0f);
    const std::vector<BezierNode*>& nodes = PathSource->nodes;
    const std::vector<int>& rotationPoints = PathResult->rotationPoints;
    // The two lists can differ in length, so just the part they share is searched.
    const int count = static_cast<int>(std::min(nodes.size(), rotationPoints.size()));
    // The last node at or before nodeIndex (the list does not decrease along the road).
    const auto after = std::upper_bound(rotationPoints.begin(), rotationPoints.begin() + count, nodeIndex);
    // With rotationPoints {0, 40, 90} and nodeIndex 50, the search stops at entry 2 and i is 1. An
    // index before the first point would give -1, hence the max.
    const int i = std::max(0, static_cast<int>(after - rotationPoints.begin()) - 1);
    if (i + 1 >= count)
        return glm::vec3(0.0f);
    const BezierNode* a = nodes[static_cast<std::size_t>(i)];
    const BezierNode* b = nodes[static_cast<std::size_t>(i) + 1];
    const float span = glm::distance(a->Position(), b->Position());
    // Two nodes at the same place would divide by zero.
    float along = span > 0.0f ? glm::distance(a->Position(), transformPos) / span : 0.0f;
    // An object already farther from a than b is takes the next pair; with no third node, both
    // ends become b.
    if (along >= 1.0f) {
        a = b;
        b = i + 2 < count ? nodes[static_cast<std::size_t>(i) + 2] : b;
        along -= 1.0f;
    }
    const glm::vec3 upA = a->GetTransform().Up();
    const glm::vec3 upB = b->GetTransform().Up();
    return glm::mix(upA, upB, std::clamp(along, 0.0f, 1.0f));
}

Path* PathCompound::FindPath(const std::string& name) const {
    for (Path* path : paths) {
        if (path && path->Name() == name)
            return path;
    }
    return nullptr;
}

std::vector<const ColorPerBox*> PathCompound::LooksFor(BryBoardBox::BoxTypes type) const {
    std::vector<const ColorPerBox*> found;
    for (const ColorPerBox& look : RoadSideColors) {
        if (look.BoxType == type)
            found.push_back(&look);
    }
    return found;
}
