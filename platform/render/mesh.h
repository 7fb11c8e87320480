#pragma once
// Triangle meshes: positions, vertex colours, texture coordinates, triangles (three indices each)
// and normals. The world is left-handed (+X right, +Y up, +Z forward), so a triangle's front is
// the side from which it turns clockwise and its normal is cross(b - a, c - a). Both sides are
// drawn. A mesh is data shared by the renderers that
// draw it; after editing call MarkChanged() (or RecalculateNormals(), which does) so the renderer
// uploads it again.
//
// Mesh uvs follow the 3D tools' habit: (0, 0) is the bottom-left of the texture, v grows upwards.
//
//   auto mesh = std::make_shared<platform::Mesh>();
//   mesh->vertices = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
//   mesh->triangles = {0, 1, 2};
//   mesh->RecalculateNormals();

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/color.h"

namespace platform {

class Mesh;
using MeshPtr = std::shared_ptr<Mesh>;

struct Bounds {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};
    glm::vec3 Center() const { return (min + max) * 0.5f; }
    glm::vec3 Size() const { return max - min; }
};

class Mesh {
  public:
    Mesh() = default;
    explicit Mesh(std::string meshName) : name(std::move(meshName)) {}
    ~Mesh();
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    std::string name;
    std::vector<glm::vec3> vertices;
    std::vector<glm::vec3> normals;  // empty or one per vertex
    std::vector<Color> colors;       // empty (white) or one per vertex
    std::vector<glm::vec2> uv;       // empty or one per vertex
    std::vector<int> triangles;      // indices into vertices, three per triangle

    void Clear();
    // Smooth normals: each vertex gets the normalised sum of the (area-weighted) normals of the
    // triangles that use it. Triangles with an index out of range are skipped.
    void RecalculateNormals();
    Bounds GetBounds() const;
    // False, with the reason, when the arrays do not fit together.
    bool IsValid(std::string* reason = nullptr) const;
    std::size_t TriangleCount() const { return triangles.size() / 3; }

    void MarkChanged() { ++version_; }
    std::uint64_t Version() const { return version_; }

    // Ready-made shapes, centred on the origin, with normals and uvs.
    static MeshPtr Cube(float size = 1.0f);
    static MeshPtr Sphere(float radius = 0.5f, int segments = 16, int rings = 12);
    // A flat square on the XZ plane facing +Y.
    static MeshPtr Plane(float size = 1.0f);
    // A square on the XY plane facing -Z (towards a camera looking along +Z).
    static MeshPtr Quad(float size = 1.0f);

    // --- For the renderer only -------------------------------------------------------------
    std::uint32_t gpuVertexArray = 0;
    std::uint32_t gpuVertexBuffer = 0;
    std::uint32_t gpuIndexBuffer = 0;
    std::uint64_t gpuVersion = 0;
    int gpuIndexCount = 0;
    // The sphere round the vertices (centre, radius) as of the last upload, for culling.
    glm::vec4 gpuBoundingSphere{0.0f};
    Bounds gpuBounds;  // and the box round them
    // The renderer's context the handles belong to: handles of an ended one are not used again.
    std::uint32_t gpuContext = 0;
    // Called with the context and the three handles of every destroyed mesh that had them.
    static void SetGpuReleaseHook(
        std::function<void(std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t)> hook);

  private:
    std::uint64_t version_ = 1;
};

}  // namespace platform
