/*
 * Builds the road surface from a path's sampled points, either as one strip or as one slice per
 * node, and then merges slices into larger chunks with coarser versions for the distance.
 * GenerateMeshRoadSliced creates the slice objects and carries the texture position from one slice
 * to the next; BatchRoadSlices must come after it, because it takes the finished meshes from the
 * slices and lets them go. Slices, simplification and batching all rest on one layout, rings of
 * six vertices across the road joined by RingTriangles, so a change to that layout has to be made
 * in all of them.
 */
#include "board_world/path_mesh_creator.h"

#include <algorithm>
#include <cmath>

#include "board_world/floor_icons.h"
#include "platform/engine/log.h"
#include "platform/render/renderer.h"
#include "platform/ui/animator.h"

using platform::SceneObject;

namespace {

// The texture repeats every this many world units along the road.
constexpr float kUvRepeat = 17.0f;

// Across the road a ring holds two vertices for one edge band, two for the middle and two for the
// other band. The vertices at the inner edges are doubled so that the colour changes sharply there
// instead of blending.
constexpr int kRingSize = 6;

// The triangles between consecutive rings of six, in the order and turn the slices have.
std::vector<int> RingTriangles(int rings) {
    // Each gap between two rings takes three quads, or 18 indices. Reading the list backwards at
    // the end turns each triangle round as well: 0, 1, 6 becomes 6, 1, 0. SimplifyRoadSlice
    // compares against this exact order. Fewer than two rings give an empty list.
    std::vector<int> list;
    list.reserve(static_cast<std::size_t>(std::max(rings - 1, 0)) * 18);
    for (int j = 0; j + 1 < rings; ++j) {
        const int b = kRingSize * j;
        list.insert(list.end(), {b, b + 1, b + 6, b + 6, b + 1, b + 7, b + 2, b + 3, b + 8, b + 8, b + 3,
                                 b + 9, b + 4, b + 5, b + 10, b + 10, b + 5, b + 11});
    }
    return {list.rbegin(), list.rend()};
}

// The angle itself has no direction, so the caller passes a component of the cross product, whose
// sign tells which way the turn goes. A zero vector gives 0.
float SignedAngle(const glm::vec3& from, const glm::vec3& to, float sign) {
    const float lengths = glm::length(from) * glm::length(to);
    if (lengths <= 0.0f)
        return 0.0f;
    const float angle = glm::degrees(std::acos(std::clamp(glm::dot(from, to) / lengths, -1.0f, 1.0f)));
    return sign < 0.0f ? -angle : angle;
}

}  // namespace

// Expects the keys in rising order of time. Between keys at 0.2 and 0.6, a t of 0.3 lies a quarter
// of the way and blends the colours by 0.25; outside the keys the nearest end colour holds.
platform::Color ColorGradient::Evaluate(float t) const {
    if (keys.empty())
        return platform::Color::White();
    if (t <= keys.front().time)
        return keys.front().color;
    for (std::size_t i = 1; i < keys.size(); ++i) {
        if (t <= keys[i].time) {
            const float span = keys[i].time - keys[i - 1].time;
            return platform::Color::Lerp(keys[i - 1].color, keys[i].color,
                                         span > 0.0f ? (t - keys[i - 1].time) / span : 1.0f);
        }
    }
    return keys.back().color;
}

// A missing compound is not reported here, since only the sliced road needs it and checks for it.
bool PathMeshCreator::FindParts() {
    if (!pathCompound)
        pathCompound = SceneObject::FindObjectOfType<PathCompound>();
    linePathData = GetGameObject()->GetComponent<LinePathData>();
    path = GetGameObject()->GetComponentInParent<Path>();
    if (!linePathData || !path || !path->PathSource) {
        platform::Log::Error("PathMeshCreator: " + GetGameObject()->GetName() + " has no path or points");
        return false;
    }
    return true;
}

// Gives the unit directions across and away from the road at point k. At the last point there is
// no next one, so backwards is zero and so is the cross product, and normalizing it would give
// NaN; the fallback is the side that a level road along +x has.
void PathMeshCreator::Frame(int k, glm::vec3& side, glm::vec3& up) const {
    const std::vector<glm::vec3>& points = linePathData->bezierPoints;
    const std::size_t at = static_cast<std::size_t>(k);
    const glm::vec3 backwards = points[at] - points[std::min(at + 1, points.size() - 1)];
    glm::vec3 rawUp = path->GetRotationVector(points[at], k);
    // Past the last pair of nodes the path has no up vector; the road stays level there.
    if (glm::length(rawUp) < 1e-6f)
        rawUp = glm::vec3(0, 1, 0);
    up = glm::normalize(rawUp);
    const glm::vec3 cross = glm::cross(backwards, rawUp);
    side = glm::length(cross) > 1e-9f ? glm::normalize(cross) : glm::vec3(0, 0, -1);
}

// Returns false at the first node that can't be built; slices finished before it keep their new
// meshes.
bool PathMeshCreator::GenerateMeshRoadSliced() {
    if (!FindParts() || !pathCompound)
        return false;
    path->PathSource->LoadPathNodes();
    const std::vector<BezierNode*>& nodes = path->PathSource->nodes;
    platform::MaterialPtr material;
    if (auto* own = GetGameObject()->GetComponent<platform::MeshRenderer>())
        material = own->SharedMaterial();

    // The look of a board node, or null after an error.
    auto lookOf = [&](const BezierNode* node) -> const ColorPerBox* {
        // A plain node also gives null, but without an error, so callers check the node's type
        // first and can then treat null as a failure.
        const auto* boardNode = dynamic_cast<const BoardBezierNode*>(node);
        if (!boardNode)
            return nullptr;
        const BryBoardBox::BoxTypes type =
            boardNode->BoardBox ? boardNode->BoardBox->BoxType : BryBoardBox::BoxTypes::Normal;
        const std::vector<const ColorPerBox*> looks = pathCompound->LooksFor(type);
        if (looks.size() != 1) {
            platform::Log::Error(std::string("The road of ") + path->Name() + " can't be built: box type " +
                                 BryBoardBox::BoxTypeName(type) + " has " + std::to_string(looks.size()) +
                                 " entries in the road side colours, not one");
            return nullptr;
        }
        return looks.front();
    };

    // The slice objects are made again only when their number no longer matches the nodes.
    // Otherwise they are reused with the icons they have, and only names, meshes and colours are
    // renewed below.
    if (MeshSeparatedInMeshes.size() != nodes.size()) {
        for (SceneObject* child : GetGameObject()->Children())
            SceneObject::Destroy(child);
        MeshSeparatedInMeshes.clear();
        for (BezierNode* node : nodes) {
            SceneObject* slice = SceneObject::Create(node->GetGameObject()->GetName(), GetGameObject());
            slice->AddComponent<PathMeshContainer>();
            slice->AddComponent<platform::MeshRenderer>()->SetSharedMaterial(material);
            MeshSeparatedInMeshes.push_back(slice);
            if (!dynamic_cast<BoardBezierNode*>(node))
                continue;
            const ColorPerBox* look = lookOf(node);
            if (!look)
                return false;
            const auto* boardNode = static_cast<BoardBezierNode*>(node);
            if (look->FloorIcon) {
                if (!slice->GetComponentInChildren<platform::SpriteRenderer>(true) &&
                    pathCompound->FloorIconPrefab)
                    pathCompound->FloorIconPrefab(slice);
                if (auto* sprite = slice->GetComponentInChildren<platform::SpriteRenderer>(true))
                    sprite->sprite = look->FloorIcon;
            }
            if (look->Icon3DPrefab && !slice->GetComponentInChildren<platform::Animator>(true)) {
                SceneObject* icon = look->Icon3DPrefab(slice);
                if (auto* floorIcon = icon->GetComponentInChildren<FloorIcon3D>(true))
                    floorIcon->BoardBoxID = boardNode->BoardBox ? boardNode->BoardBox->ID : 0;
            }
        }
    }

    float uvY = 0.0f;
    // The last node gets a slice object but no mesh, because a slice runs from its node to the
    // next one. BatchRoadSlices skips such a slice.
    for (std::size_t k = 0; k + 1 < nodes.size(); ++k) {
        SceneObject* slice = MeshSeparatedInMeshes[k];
        auto* holder = slice->GetComponent<PathMeshContainer>();
        if (!holder)
            holder = slice->AddComponent<PathMeshContainer>();
        if (!holder->m)
            holder->m = std::make_shared<platform::Mesh>();
        if (auto* renderer = slice->GetComponent<platform::MeshRenderer>())
            renderer->SetMesh(holder->m);
        slice->SetName(nodes[k]->GetGameObject()->GetName());
        platform::Color boxColor = platform::Color::White();
        if (dynamic_cast<BoardBezierNode*>(nodes[k])) {
            const ColorPerBox* look = lookOf(nodes[k]);
            if (!look)
                return false;
            boxColor = look->Color;
        }
        platform::Transform* iconTransform = nullptr;
        if (auto* sprite = slice->GetComponentInChildren<platform::SpriteRenderer>(true))
            iconTransform = &sprite->GetTransform();
        // The return value is already taken by the texture position, so failure comes back through
        // this member.
        failed_ = false;
        uvY = GenerateMeshForThisNode(nodes[k], static_cast<int>(k), uvY, *holder->m, boxColor,
                                      pathCompound->RoadSize, pathCompound->VeredaSize, iconTransform);
        if (failed_)
            return false;
    }
    return true;
}

// Builds the rings from point c to point d - 2. With nodes at points 10 and 20, c is 9 and d is
// 21, which gives 11 rings, 9 to 19. The next slice starts at 19 again, so the two share that
// cross-section and leave no gap. The mesh is cleared before the length check, so a slice that is
// too short ends up empty.
float PathMeshCreator::GenerateMeshForThisNode(BezierNode* bezierNode, int nodeIndex, float uvY,
                                               platform::Mesh& mesh, const platform::Color& boxColor,
                                               float roadSize, float veredaSize,
                                               platform::Transform* floorIconTransform) {
    failed_ = false;
    if (!linePathData && !FindParts()) {
        failed_ = true;
        return uvY;
    }
    const std::vector<glm::vec3>& points = linePathData->bezierPoints;
    const std::vector<BezierNode*>& nodes = path->PathSource->nodes;
    const int count = static_cast<int>(points.size());
    const int c = std::clamp(bezierNode->BezierIndexOnGeneratedBezierPath - 1, 0, count);
    const int d =
        std::clamp(static_cast<std::size_t>(nodeIndex) + 1 < nodes.size()
                       ? nodes[static_cast<std::size_t>(nodeIndex) + 1]->BezierIndexOnGeneratedBezierPath + 1
                       : count,
                   0, count);
    mesh.Clear();
    mesh.name = "Mesh_" + bezierNode->GetGameObject()->GetName();
    const int rings = d - 1 - c;
    if (rings < 2 || d - 1 > count - 1) {
        platform::Log::Error("The road slice " + bezierNode->GetGameObject()->GetName() + " of " +
                             path->Name() + " is too short to build");
        failed_ = true;
        return uvY;
    }

    auto point = [&](int k) { return points[static_cast<std::size_t>(std::clamp(k, 0, count - 1))]; };
    if (floorIconTransform) {
        const int m = c + (d - c) / 2;
        const glm::vec3 pm = point(m);
        const glm::vec3 ahead = point(m + 2);
        // The road surface lies one unit below the points, so on level ground the sprite ends up
        // 0.05 above it and does not flicker into it.
        floorIconTransform->SetPosition(pm - glm::vec3(0.0f, 0.95f, 0.0f));
        floorIconTransform->SetRotation(glm::quat(1, 0, 0, 0));
        const glm::vec3 along = pm - ahead;
        if (std::abs(std::abs(pm.y) - std::abs(ahead.y)) < 0.1f) {
            const glm::vec3 forward(0, 0, 1);
            const glm::vec3 t = glm::cross(along, glm::vec3(0, 1, 0));
            // Lays the sprite flat and turns it with the road. For a road along +x, along points
            // to -x and t to -z, so a is 180 and the final turn 360, the same as none.
            const float a = SignedAngle(forward, t, glm::cross(forward, t).y);
            floorIconTransform->SetEulerAngles({90.0f, a + 180.0f, 0.0f});
        } else {
            const glm::vec3 up(0, 1, 0);
            const float b = SignedAngle(up, along, glm::cross(up, along).y);
            // Each turn builds on the one before, so changing their order would change the final
            // pose.
            floorIconTransform->Rotate({90.0f, 0.0f, 0.0f});
            floorIconTransform->Rotate({0.0f, b, 0.0f});
            floorIconTransform->Rotate({0.0f, 90.0f, 0.0f});
        }
        SceneObject* slice = floorIconTransform->Owner()->GetParent();
        if (slice) {
            if (auto* icon = slice->GetComponentInChildren<platform::Animator>(true))
                icon->GetTransform().SetPosition(pm + glm::vec3(0.0f, 2.0f, 0.0f));
        }
    }

    const float w = roadSize;
    const float r = roadSize - veredaSize;
    mesh.vertices.reserve(static_cast<std::size_t>(rings) * 6);
    for (int k = c; k <= d - 2; ++k) {
        glm::vec3 side, up;
        Frame(k, side, up);
        const glm::vec3 p = point(k);
        const float v = uvY / kUvRepeat;
        // The road reaches roadSize to each side of the point, so it is twice that wide. With a
        // roadSize of 7 and a veredaSize of 2 the bands run from 5 to 7 on both sides. They take
        // the box colour and the outer fifths of the texture, while the middle stays white.
        const glm::vec3 positions[6] = {p - w * side - up, p - r * side - up, p - r * side - up,
                                        p + r * side - up, p + r * side - up, p + w * side - up};
        const platform::Color ringColors[6] = {
            boxColor, boxColor, platform::Color::White(), platform::Color::White(), boxColor, boxColor};
        const float us[6] = {0.0f, 0.2f, 0.2f, 0.8f, 0.8f, 1.0f};
        for (int i = 0; i < 6; ++i) {
            mesh.vertices.push_back(positions[i]);
            mesh.colors.push_back(ringColors[i]);
            mesh.uv.push_back({us[i], v});
        }
        // The next slice starts on this slice's last ring, with the same v: the texture runs on
        // across slices without a seam.
        if (k < d - 2)
            uvY += glm::distance(p, point(k + 1));
    }
    mesh.triangles = RingTriangles(rings);
    mesh.RecalculateNormals();
    return uvY;
}

// Makes one mesh for the whole path, with two vertices per point. The coloured strip takes its
// colours from the two gradients and a fixed uv; the plain one repeats the texture by the distance
// covered.
void PathMeshCreator::BuildWholeStrip(bool coloured) {
    if (!FindParts())
        return;
    auto* holder = GetGameObject()->GetComponent<PathMeshContainer>();
    if (!holder)
        holder = GetGameObject()->AddComponent<PathMeshContainer>();
    if (!holder->m) {
        platform::Log::Error("Generating Mesh for Path: " + path->Name() +
                             "(This action leaks memory in editor)");
        holder->m = std::make_shared<platform::Mesh>();
    }
    m = holder->m;
    m->Clear();
    m->name = "Mesh_" + path->Name();
    const std::vector<glm::vec3>& points = linePathData->bezierPoints;
    cuts = static_cast<int>(points.size());
    vertices.clear();
    colors.clear();
    uv.clear();
    triangles.clear();
    if (cuts < 2) {
        platform::Log::Error("The road of " + path->Name() + " has fewer than two points");
        return;
    }
    float length = 0.0f;
    for (int k = 0; k + 1 < cuts; ++k) {
        glm::vec3 side, up;
        Frame(k, side, up);
        const glm::vec3 p = points[static_cast<std::size_t>(k)];
        vertices.push_back(p - 7.0f * side - up);
        vertices.push_back(p + 7.0f * side - up);
        if (coloured) {
            uv.push_back({0.0f, 0.0f});
            uv.push_back({1.0f, 1.0f});
            // The gradient runs by point number, not by distance, so it moves faster where the
            // points lie farther apart.
            const float t = static_cast<float>(k) / static_cast<float>(cuts);
            colors.push_back(LeftColors.Evaluate(t));
            colors.push_back(RightColors.Evaluate(t));
        } else {
            uv.push_back({0.0f, length / kUvRepeat});
            uv.push_back({1.0f, length / kUvRepeat});
        }
        length += glm::distance(p, points[static_cast<std::size_t>(k) + 1]);
    }
    // The last point's pair copies the one before it.
    vertices.push_back(vertices[vertices.size() - 2]);
    // The list has just grown by one, so the same offset now reaches the other side's vertex: with
    // 20 entries the first push copies number 18 and this one number 19. The copied pair brings
    // the total to 2 * cuts, which the triangles below count on.
    vertices.push_back(vertices[vertices.size() - 2]);
    uv.push_back(uv[uv.size() - 2]);
    uv.push_back(uv[uv.size() - 2]);
    if (coloured) {
        colors.push_back(colors[colors.size() - 2]);
        colors.push_back(colors[colors.size() - 2]);
    }
    std::vector<int> list;
    for (int j = 0; j + 1 < cuts; ++j) {
        // a is the highest index of the quad: for j = 0 the triangles are 0, 1, 2 and 2, 1, 3. As
        // in RingTriangles, the reversed copy turns them round.
        const int a = 2 * j + 3;
        list.insert(list.end(), {a - 3, a - 2, a - 1, a - 1, a - 2, a});
    }
    triangles.assign(list.rbegin(), list.rend());
    m->vertices = vertices;
    m->colors = colors;
    m->uv = uv;
    m->triangles = triangles;
    m->RecalculateNormals();
    if (auto* renderer = GetGameObject()->GetComponent<platform::MeshRenderer>())
        renderer->SetMesh(m);
}

void PathMeshCreator::GenerateMeshRoad() {
    BuildWholeStrip(false);
}

void PathMeshCreator::GenerateMesh() {
    BuildWholeStrip(true);
}

void PathMeshCreator::DeleteSlices() {
    // Works on a copy of the list, as destroying a child may change the original. With the slice
    // list empty, the next sliced build makes new objects.
    std::vector<SceneObject*> children = GetGameObject()->Children();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        SceneObject::Destroy(*it);
    MeshSeparatedInMeshes.clear();
}

// Leaves out rings that the straight run between two kept rings stands in for. A mesh without the
// exact ring layout gives null, and the caller then uses the full mesh.
platform::MeshPtr SimplifyRoadSlice(const platform::Mesh& slice, float tolerance) {
    const int count = static_cast<int>(slice.vertices.size());
    const int rings = count / kRingSize;
    if (rings < 2 || count % kRingSize != 0 || slice.normals.size() != slice.vertices.size() ||
        slice.uv.size() != slice.vertices.size() ||
        (!slice.colors.empty() && slice.colors.size() != slice.vertices.size()) ||
        slice.triangles != RingTriangles(rings))
        return nullptr;
    auto vertex = [&](int ring, int i) { return static_cast<std::size_t>(ring * kRingSize + i); };
    // Ring j between kept rings a and b, at its share of the way along the texture's v (the
    // distance along the road), is where the coarse strip would put it.
    auto fits = [&](int a, int b, int j) {
        const float va = slice.uv[vertex(a, 0)].y, vb = slice.uv[vertex(b, 0)].y;
        // Without any change in v there is no distance to go by, so the ring's number gives the
        // share.
        const float t = vb != va ? (slice.uv[vertex(j, 0)].y - va) / (vb - va)
                                 : static_cast<float>(j - a) / static_cast<float>(b - a);
        for (int i = 0; i < kRingSize; ++i) {
            const std::size_t at = vertex(a, i), bt = vertex(b, i), jt = vertex(j, i);
            if (glm::distance(glm::mix(slice.vertices[at], slice.vertices[bt], t), slice.vertices[jt]) >
                tolerance)
                return false;
            // Opposite normals can cancel out to nothing, which can't be normalized. The limit of
            // 0.999 allows a turn of about 2.5 degrees, so the shading stays close too.
            const glm::vec3 n = glm::mix(slice.normals[at], slice.normals[bt], t);
            if (glm::length(n) < 1e-6f || glm::dot(glm::normalize(n), slice.normals[jt]) < 0.999f)
                return false;
            if (!slice.colors.empty() && slice.colors[jt] != slice.colors[at])
                return false;
        }
        return true;
    };
    std::vector<int> kept{0};
    int a = 0;
    // From each kept ring the run is stretched as far as it goes, and all the rings inside are
    // tested again for each new end, because the line between the ends moves. A straight, even
    // slice of 11 rings keeps only 0 and 10, which takes it from 180 indices to 18. The first and
    // last rings are always kept, so neighbouring slices still meet.
    while (a < rings - 1) {
        int b = a + 1;
        while (b + 1 < rings) {
            bool all = true;
            for (int j = a + 1; j <= b && all; ++j)
                all = fits(a, b + 1, j);
            if (!all)
                break;
            ++b;
        }
        kept.push_back(b);
        a = b;
    }
    auto coarse = std::make_shared<platform::Mesh>(slice.name);
    for (int ring : kept) {
        for (int i = 0; i < kRingSize; ++i) {
            const std::size_t at = vertex(ring, i);
            coarse->vertices.push_back(slice.vertices[at]);
            coarse->normals.push_back(slice.normals[at]);
            coarse->uv.push_back(slice.uv[at]);
            if (!slice.colors.empty())
                coarse->colors.push_back(slice.colors[at]);
        }
    }
    coarse->triangles = RingTriangles(static_cast<int>(kept.size()));
    return coarse;
}

// Gathers up to kRoadSlicesPerChunk slices of one path into a mesh, with a coarser mesh beside it
// for each level, and hangs the chunks under one new object, which it returns. The lambdas share
// the chunk being filled: append adds a slice to a mesh, and finish turns the chunk into an object
// and starts afresh.
SceneObject* BatchRoadSlices(PathCompound& compound) {
    constexpr std::size_t kLevels = std::size(kRoadLods);
    SceneObject* batches = SceneObject::Create("RoadBatch", compound.GetGameObject());
    platform::MeshPtr merged;
    platform::MeshPtr coarse[kLevels];
    platform::MaterialPtr material;
    std::size_t inBatch = 0;
    auto append = [](platform::Mesh& to, const platform::Mesh& mesh, const glm::mat4& toWorld,
                     const glm::vec3& lift) {
        // Indices count from the start of their own mesh, so they are moved up by the vertices
        // already there: after 66 vertices, index 0 becomes 66. Missing colours, uvs or normals
        // get a default so that the lists stay equally long.
        const int base = static_cast<int>(to.vertices.size());
        for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
            to.vertices.push_back(glm::vec3(toWorld * glm::vec4(mesh.vertices[i], 1.0f)) + lift);
            to.colors.push_back(mesh.colors.empty() ? platform::Color::White() : mesh.colors[i]);
            to.uv.push_back(mesh.uv.empty() ? glm::vec2(0.0f) : mesh.uv[i]);
            to.normals.push_back(mesh.normals.empty() ? glm::vec3(0, 1, 0) : mesh.normals[i]);
        }
        for (int index : mesh.triangles)
            to.triangles.push_back(base + index);
    };
    auto finish = [&] {
        if (merged && !merged->vertices.empty()) {
            auto* renderer =
                SceneObject::Create(merged->name, batches)->AddComponent<platform::MeshRenderer>();
            renderer->SetMesh(merged);
            renderer->SetSharedMaterial(material);
            // A level that leaves out nothing more than the one before it is not kept.
            std::size_t triangles = merged->triangles.size();
            // Each level is measured against the last one kept. With 540 indices in full and
            // levels of 180, 180 and 54, the second 180 is left out and the 54 stays.
            for (std::size_t level = 0; level < kLevels; ++level) {
                if (coarse[level]->triangles.size() < triangles) {
                    renderer->lods.push_back({coarse[level], kRoadLods[level].distance});
                    triangles = coarse[level]->triangles.size();
                }
            }
        }
        merged = nullptr;
        for (auto& level : coarse)
            level = nullptr;
        inBatch = 0;
    };
    for (std::size_t p = 0; p < compound.paths.size(); ++p) {
        Path* path = compound.paths[p];
        if (!path->MeshCreator)
            continue;
        // Where a branch meets its road the two surfaces overlap: each branch lies a hair higher.
        const glm::vec3 lift(0.0f, p > 0 ? 0.02f : 0.0f, 0.0f);
        for (SceneObject* slice : path->MeshCreator->MeshSeparatedInMeshes) {
            auto* renderer = slice->GetComponent<platform::MeshRenderer>();
            if (!renderer || !renderer->GetMesh())
                continue;
            if (!merged) {
                merged =
                    std::make_shared<platform::Mesh>("RoadBatch_" + path->Name() + "_" + slice->GetName());
                for (std::size_t level = 0; level < kLevels; ++level)
                    coarse[level] =
                        std::make_shared<platform::Mesh>(merged->name + "_far" + std::to_string(level + 1));
            }
            // This refers to the slice's own mesh, so all the copying has to be done before the
            // renderer and the holder let go of it below.
            const platform::Mesh& mesh = *renderer->GetMesh();
            const glm::mat4 toWorld = slice->GetTransform().LocalToWorldMatrix();
            append(*merged, mesh, toWorld, lift);
            for (std::size_t level = 0; level < kLevels; ++level) {
                // A slice that can't be simplified goes in at full detail, so the coarse chunk has
                // no hole there.
                const platform::MeshPtr simpler = SimplifyRoadSlice(mesh, kRoadLods[level].tolerance);
                append(*coarse[level], simpler ? *simpler : mesh, toWorld, lift);
            }
            // The first material found is used for all chunks of all paths.
            if (!material)
                material = renderer->SharedMaterial();
            // The chunk draws the slice from now on: its own mesh is let go (a long board's slices
            // held as much again as the chunks).
            renderer->SetEnabled(false);
            renderer->SetMesh(nullptr);
            if (auto* holder = slice->GetComponent<PathMeshContainer>())
                holder->m = nullptr;
            if (++inBatch == kRoadSlicesPerChunk)
                finish();
        }
        // Closes the rest of this path's slices, so a chunk does not run on into the next path. If
        // the last chunk was just filled, nothing is pending and this adds no object.
        finish();
    }
    return batches;
}
