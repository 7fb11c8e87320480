#pragma once
// Draws the current engine's world and canvas with OpenGL 3.3 core: for every enabled camera in
// depth order, the opaque meshes, then the transparent meshes, sprites and particles from far to
// near; then the canvas draw list in its order. Needs a current OpenGL context.

#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace platform {

class Engine;
class Camera;
class Texture;
class Mesh;
class MeshRenderer;
class Material;
class MeshRenderer;
struct ClipRect;

class GlRenderer {
  public:
    GlRenderer() = default;
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // False with `error` set when the shaders cannot be built.
    bool Init(std::string& error);
    void Shutdown();
    void Render(Engine& engine, glm::ivec2 drawableSize);
    // The pixels of what was drawn last (RGBA, rows from the top).
    bool ReadPixels(glm::ivec2 size, std::vector<std::uint8_t>& rgba) const;

    // Figures of the last frame.
    int DrawCalls() const { return drawCalls_; }
    // Triangles handed to OpenGL (world and canvas; an instanced mesh counts once per instance).
    long TrianglesSent() const { return trianglesSent_; }

  private:
    struct WorldVertex {
        glm::vec3 position;
        glm::vec3 normal;
        glm::vec4 color;
        glm::vec2 uv;
    };
    struct CanvasVertexGl {
        glm::vec2 position;
        glm::vec2 uv;
        glm::vec4 color;
    };

    void DrawCamera(Engine& engine, Camera& camera, glm::ivec2 size);
    void DrawCanvas(Engine& engine, glm::ivec2 size);
    std::uint32_t TextureHandle(Texture* texture);
    void UploadMesh(Mesh& mesh);
    void FreeReleased();
    void SetTextureUniforms(Texture* texture);
    void DrawInstances(Mesh& mesh, const glm::mat4* models, int count);

    bool ready_ = false;
    std::uint32_t canvasProgram_ = 0;
    std::uint32_t dynamicVao_ = 0, dynamicVbo_ = 0;  // sprites and particles
    std::uint32_t instanceVbo_ = 0;                  // model matrices of instanced meshes
    std::uint32_t canvasVao_ = 0, canvasVbo_ = 0, canvasIbo_ = 0;
    struct OpaqueItem {
        float distance;
        MeshRenderer* renderer;
    };
    std::vector<OpaqueItem> opaqueScratch_;
    struct InstanceGroup {
        Mesh* mesh;
        const Material* material;
        std::vector<glm::mat4> models;
    };
    std::vector<InstanceGroup> groups_;
    std::vector<WorldVertex> worldScratch_;
    std::vector<CanvasVertexGl> canvasScratch_;
    std::size_t canvasIndexCapacity_ = 0;
    int drawCalls_ = 0;
    long trianglesSent_ = 0;

    // The world's two programs (untextured, textured) and their uniform locations.
    struct WorldProgram {
        std::uint32_t id = 0;
        int viewProj = -1, color = -1, uvOffset = -1, uvScale = -1, lit = -1, lightDir = -1, lightColor = -1,
            ambient = -1, vertexColors = -1, texture = -1;
    };
    WorldProgram worldPrograms_[2];
    struct {
        int screen, texture;
    } canvas_{};
};

}  // namespace platform
