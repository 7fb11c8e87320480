#pragma once
// Draws the current engine's world and canvas with OpenGL 3.3 core or OpenGL ES 3.0 (WebGL 2): for
// every enabled camera in depth order, the opaque meshes, then the transparent meshes, sprites and
// particles from far to near; then the canvas draw list in its order. Needs a current OpenGL
// context; the shaders' dialect follows the context's kind.
//
// What cannot show is not drawn: what lies outside a camera's view, what a mesh renderer's cover
// hides from it, and all of the world when a canvas quad paints the whole window.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/renderer.h"

namespace platform {

class Engine;
class Camera;
class Texture;
class Mesh;
class MeshRenderer;
class Material;
class MeshRenderer;
struct ClipRect;

// The shading languages of the two kinds of context. The renderer's shaders are written in what
// both share; only the lines ShaderSource puts in front differ.
enum class GlslDialect { Glsl330, Essl300 };
// `body` as `dialect` compiles it: the version line and, on ES, the default precisions first.
std::string ShaderSource(const char* body, GlslDialect dialect);
// The dialect of a context from its GL_VERSION text (ES contexts begin with "OpenGL ES").
GlslDialect DialectOfContext(const char* version);

class GlRenderer {
  public:
    // What each instance of a mesh brings to the vertex shader.
    struct Instance {
        glm::mat4 model;
        glm::mat3 normal;  // the inverse transpose of the model's 3x3 part
        static Instance Of(const glm::mat4& model);
    };

    // A MeshRenderer's cover, in the world, as seen from the eye of the frame.
    struct CoverFace {
        glm::vec3 origin{0.0f}, edgeU{0.0f}, edgeV{0.0f}, normal{0.0f};
        float eyeHeight = 0.0f;  // the eye's distance in front of the face
        glm::mat2 gram{0.0f};    // from (offset.u, offset.v) to the rectangle's coordinates
        static CoverFace Of(const MeshRenderer::Cover& cover, const glm::mat4& model, const glm::vec3& eye);
        // True when every corner (of bounds that hold the thing) is hidden behind the face.
        bool Hides(const glm::vec3* corners, int count, const glm::vec3& eye, const glm::vec3& forward,
                   float nearPlane) const;
    };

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
    GlslDialect Dialect() const { return dialect_; }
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
    // The triangles of the screen (x, y in -1..1) that `face`, seen through `viewProj` between
    // its near and far planes, leaves for the sky, in the colour `sky`; false (and no triangles)
    // when the face is not in the view.
    static bool SkyAround(const CoverFace& face, const glm::mat4& viewProj, const glm::vec4& nearPlane,
                          const glm::vec4& farPlane, const glm::vec4& sky,
                          std::vector<WorldVertex>& triangles);
    // The canvas draw list from its quad `firstQuad` on.
    void DrawCanvas(Engine& engine, glm::ivec2 size, std::size_t firstQuad);
    std::uint32_t TextureHandle(Texture* texture);
    void UploadMesh(Mesh& mesh);
    void FreeReleased();
    void SetTextureUniforms(Texture* texture);
    void DrawInstances(Mesh& mesh, const Instance* instances, int count);

    bool ready_ = false;
    GlslDialect dialect_ = GlslDialect::Glsl330;
    std::uint32_t context_ = 0;  // this renderer's number among those made in the process
    std::uint32_t canvasProgram_ = 0;
    std::uint32_t dynamicVao_ = 0, dynamicVbo_ = 0;  // sprites and particles
    std::uint32_t instanceVbo_ = 0;                  // the Instance of each instanced mesh
    std::uint32_t canvasVao_ = 0, canvasVbo_ = 0, canvasIbo_ = 0;
    struct OpaqueItem {
        float distance;
        MeshRenderer* renderer;
        Mesh* mesh;  // the renderer's mesh at this distance
        glm::mat4 model;
    };
    std::vector<OpaqueItem> opaqueScratch_;
    struct InstanceGroup {
        Mesh* mesh;
        const Material* material;
    };
    std::vector<InstanceGroup> groups_;
    std::vector<CoverFace> covers_;
    // The instances of groups_[i]; the lists are kept from frame to frame so that they need not
    // grow again. And each group's place in groups_, by mesh and material.
    struct PairHash {
        std::size_t operator()(const std::pair<const Mesh*, const Material*>& key) const {
            return std::hash<const void*>()(key.first) * 31 + std::hash<const void*>()(key.second);
        }
    };
    std::unordered_map<std::pair<const Mesh*, const Material*>, std::size_t, PairHash> groupOf_;
    std::vector<std::vector<Instance>> groupInstances_;
    std::vector<WorldVertex> worldScratch_;
    std::vector<WorldVertex> skyScratch_;
    std::vector<CanvasVertexGl> canvasScratch_;
    std::size_t canvasIndexCapacity_ = 0;
    int drawCalls_ = 0;
    int coveredFrames_ = 0;  // frames in a row whose canvas painted the whole window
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
