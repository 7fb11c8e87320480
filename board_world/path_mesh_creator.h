#pragma once
// The visible road of a path, built along its sampled points: a strip of road with a sidewalk
// (the "vereda") on each side coloured by the box the stretch belongs to. The board uses the
// sliced form, one slice object per node with its own mesh, floor icon and 3D icon; the plain and
// gradient forms make one strip for the whole path.

#include <cstddef>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "board_world/bezier_path.h"
#include "platform/engine/component.h"
#include "platform/render/color.h"
#include "platform/render/mesh.h"

namespace platform {
class SpriteRenderer;
}

// A holder of one mesh.
class PathMeshContainer : public platform::Component {
  public:
    platform::MeshPtr m;
};

// Colours along 0..1, blended linearly between keys (white without keys).
struct ColorGradient {
    struct Key {
        float time = 0.0f;
        platform::Color color;
    };
    std::vector<Key> keys;
    platform::Color Evaluate(float t) const;
};

class PathMeshCreator : public platform::Component {
  public:
    // The slice objects, one per node of the path, in node order.
    std::vector<platform::SceneObject*> MeshSeparatedInMeshes;
    LinePathData* linePathData = nullptr;
    Path* path = nullptr;
    platform::MeshPtr m;
    std::vector<glm::vec3> vertices;
    std::vector<platform::Color> colors;
    std::vector<glm::vec2> uv;
    std::vector<int> triangles;
    int cuts = 0;
    ColorGradient LeftColors;
    ColorGradient RightColors;
    PathCompound* pathCompound = nullptr;

    // One slice per node (the last node's slice has no mesh). False, with an error, when a box
    // type has no single look in the path set or a slice is too short to build.
    bool GenerateMeshRoadSliced();
    // Builds slice `nodeIndex` into mesh; gives the texture's v distance after it.
    float GenerateMeshForThisNode(BezierNode* bezierNode, int nodeIndex, float uvY, platform::Mesh& mesh,
                                  const platform::Color& boxColor, float roadSize, float veredaSize,
                                  platform::Transform* floorIconTransform);
    // One strip for the whole path, 7 units each side, no colours.
    void GenerateMeshRoad();
    // The same, coloured by LeftColors and RightColors along the road.
    void GenerateMesh();
    // Destroys the slice objects, last first.
    void DeleteSlices();

  private:
    // Finds the path, its points and the path set; false when something is missing.
    bool FindParts();
    // The side direction and unit up vector of point k.
    void Frame(int k, glm::vec3& side, glm::vec3& up) const;
    void BuildWholeStrip(bool coloured);
    bool failed_ = false;
};

// Draws the road slices of the path set in chunks: the meshes of a few slices of one path at a
// time merged into one (under a "RoadBatch" child of the set), each chunk with coarser forms for
// far away (RoadLods), the slices' own renderers switched off. The slices keep their meshes,
// icons and names. Short chunks let the renderer leave out what is off screen.
platform::SceneObject* BatchRoadSlices(PathCompound& compound);
// The slices of one chunk (fewer at the end of a path).
inline constexpr std::size_t kRoadSlicesPerChunk = 4;

// The distances from the camera at which a road chunk is drawn coarser, and the largest error
// (world units) allowed at each: half a pixel of a 720-line picture at 50 degrees of view.
struct RoadLod {
    float distance;
    float tolerance;
};
inline constexpr RoadLod kRoadLods[] = {{80.0f, 0.05f}, {400.0f, 0.25f}, {1600.0f, 1.0f}};

// A road slice (GenerateMeshForThisNode's rings of six vertices) with the rings left out that
// lie, with their normals, within `tolerance` of the straight blend of the rings kept on either
// side; the first and last rings stay, so slices still meet. Null when `slice` is not made of
// such rings.
platform::MeshPtr SimplifyRoadSlice(const platform::Mesh& slice, float tolerance);
