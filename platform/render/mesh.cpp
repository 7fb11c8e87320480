/*
 * Builds and checks triangle meshes on the CPU and reports a dying mesh's graphics handles through
 * one shared hook. The shape builders fill positions, normals, uvs and indices directly, with
 * triangles ordered so that cross(b - a, c - a) points along the stored normals. Clearing and
 * recomputing normals raise the version counter; code that edits the public arrays itself must do
 * that on its own.
 */
#include "platform/render/mesh.h"

#include <cmath>

namespace platform {
namespace {

// A function-local static is built on first use, so the hook can be set or read during static
// initialisation in any order.
std::function<void(std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t)>& ReleaseHook() {
    static std::function<void(std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t)> hook;
    return hook;
}

}  // namespace

// Only a mesh with at least one non-zero handle reports itself, and an empty hook is skipped
// because calling an empty std::function throws.
Mesh::~Mesh() {
    if ((gpuVertexArray || gpuVertexBuffer || gpuIndexBuffer) && ReleaseHook())
        ReleaseHook()(gpuContext, gpuVertexArray, gpuVertexBuffer, gpuIndexBuffer);
}

void Mesh::SetGpuReleaseHook(
    std::function<void(std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t)> hook) {
    ReleaseHook() = std::move(hook);
}

void Mesh::Clear() {
    vertices.clear();
    normals.clear();
    colors.clear();
    uv.clear();
    triangles.clear();
    MarkChanged();
}

void Mesh::RecalculateNormals() {
    // The loop below adds to these values, so they must start at zero.
    normals.assign(vertices.size(), glm::vec3(0.0f));
    const int count = static_cast<int>(vertices.size());
    // Testing t + 2 ignores an incomplete last triangle and avoids the unsigned wrap that size() -
    // 2 would give on an empty list.
    for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
        const int a = triangles[t], b = triangles[t + 1], c = triangles[t + 2];
        if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count)
            continue;
        // The cross product's length is twice the area, so large triangles weigh more.
        const glm::vec3 n = glm::cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    for (auto& n : normals) {
        const float length = glm::length(n);
        // Vertices used by no triangle, or whose triangle normals cancel out, have a near-zero
        // sum; they get +Y instead of a division by zero.
        n = length > 1e-12f ? n / length : glm::vec3(0, 1, 0);
    }
    MarkChanged();
}

Bounds Mesh::GetBounds() const {
    Bounds bounds;
    if (vertices.empty())
        return bounds;
    // Starting from a real vertex keeps the origin out of the box when the mesh lies away from it.
    // An empty mesh returns a zero box at the origin.
    bounds.min = bounds.max = vertices.front();
    for (const auto& v : vertices) {
        bounds.min = glm::min(bounds.min, v);
        bounds.max = glm::max(bounds.max, v);
    }
    return bounds;
}

// Stops at the first mismatch; `reason` is left untouched when the mesh is valid.
bool Mesh::IsValid(std::string* reason) const {
    auto fail = [&](const std::string& why) {
        if (reason)
            *reason = why;
        return false;
    };
    const std::size_t n = vertices.size();
    if (!normals.empty() && normals.size() != n)
        return fail("normals and vertices differ in number");
    if (!colors.empty() && colors.size() != n)
        return fail("colours and vertices differ in number");
    if (!uv.empty() && uv.size() != n)
        return fail("uvs and vertices differ in number");
    if (triangles.size() % 3 != 0)
        return fail("the triangle list is not a multiple of three");
    for (int index : triangles) {
        if (index < 0 || static_cast<std::size_t>(index) >= n)
            return fail("triangle index " + std::to_string(index) + " is out of range");
    }
    return true;
}

MeshPtr Mesh::Cube(float size) {
    auto mesh = std::make_shared<Mesh>("Cube");
    const float h = size * 0.5f;
    // Six faces, four vertices each so that every face has its own normal.
    const glm::vec3 faceNormals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const glm::vec3& n : faceNormals) {
        // Two axes across the face so that (u, v, n) is right-handed: the face is counter-clockwise
        // seen from outside.
        const glm::vec3 helper = std::abs(n.y) > 0.5f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
        // The helper must not be parallel to n, or u and v would be zero and the face would
        // collapse. For n = (1, 0, 0), u is (0, 0, -1) and v is (0, 1, 0), so with size 1 the
        // first corner lands at (0.5, -0.5, 0.5).
        const glm::vec3 u = glm::cross(helper, n);
        const glm::vec3 v = glm::cross(n, u);
        const int base = static_cast<int>(mesh->vertices.size());
        const glm::vec2 corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const glm::vec2& c : corners) {
            mesh->vertices.push_back((n + u * c.x + v * c.y) * h);
            mesh->normals.push_back(n);
            mesh->uv.push_back({(c.x + 1) * 0.5f, (c.y + 1) * 0.5f});
        }
        mesh->triangles.insert(mesh->triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    return mesh;
}

MeshPtr Mesh::Sphere(float radius, int segments, int rings) {
    auto mesh = std::make_shared<Mesh>("Sphere");
    segments = std::max(segments, 3);
    rings = std::max(rings, 2);
    const float pi = 3.14159265358979f;
    for (int r = 0; r <= rings; ++r) {
        const float v = static_cast<float>(r) / rings;
        const float phi = v * pi;  // 0 at the top
        // The extra column repeats the first position with u = 1 instead of 0, so the texture does
        // not run backwards across the seam.
        for (int s = 0; s <= segments; ++s) {
            const float u = static_cast<float>(s) / segments;
            const float theta = u * 2.0f * pi;
            const glm::vec3 n(std::sin(phi) * std::sin(theta), std::cos(phi),
                              std::sin(phi) * std::cos(theta));
            mesh->vertices.push_back(n * radius);
            mesh->normals.push_back(n);
            mesh->uv.push_back({u, 1.0f - v});
        }
    }
    const int stride = segments + 1;
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s < segments; ++s) {
            // b lies one ring below a: with 16 segments the stride is 17, so r = 1, s = 0 gives a
            // = 17 and b = 34. At each pole one of the two triangles has practically no area,
            // since a whole row meets there.
            const int a = r * stride + s, b = a + stride;
            mesh->triangles.insert(mesh->triangles.end(), {a, b, a + 1, b, b + 1, a + 1});
        }
    }
    return mesh;
}

MeshPtr Mesh::Plane(float size) {
    auto mesh = std::make_shared<Mesh>("Plane");
    const float h = size * 0.5f;
    mesh->vertices = {{-h, 0, -h}, {h, 0, -h}, {h, 0, h}, {-h, 0, h}};
    mesh->normals.assign(4, {0, 1, 0});
    mesh->uv = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // Going 0, 2, 1 makes the cross product (0, 4h², 0), matching the +Y normals; 0, 1, 2 would
    // face down.
    mesh->triangles = {0, 2, 1, 0, 3, 2};
    return mesh;
}

MeshPtr Mesh::Quad(float size) {
    auto mesh = std::make_shared<Mesh>("Quad");
    const float h = size * 0.5f;
    mesh->vertices = {{-h, -h, 0}, {h, -h, 0}, {h, h, 0}, {-h, h, 0}};
    mesh->normals.assign(4, {0, 0, -1});
    mesh->uv = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // The same index order in the XY plane gives a cross product along -Z, in line with the
    // normals above.
    mesh->triangles = {0, 2, 1, 0, 3, 2};
    return mesh;
}

}  // namespace platform
