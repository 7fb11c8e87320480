#include "platform/backend/sdl/gl_renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <optional>
#include <string_view>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"
#include "platform/render/camera.h"
#include "platform/render/canvas_draw.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_list.h"
#include "platform/render/renderer.h"

namespace platform {
namespace {

// The shaders are written in the language common to GLSL 3.30 core and GLSL ES 3.00, so that one
// source serves a desktop context and an OpenGL ES 3.0 (WebGL 2) one; ShaderSource puts the version
// line (and on ES the default precisions) in front.
//
// Light is worked out per vertex (cheap on a software renderer); the fragment shader only
// samples the texture, and the untextured variant does not even do that. Each instance brings its
// normal matrix along with its model matrix, so no vertex inverts a matrix.
const char* kWorldVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;
layout(location = 4) in mat4 aModel;         // per instance; identity for sprites and particles
layout(location = 8) in mat3 aNormalMatrix;  // per instance: the inverse transpose of aModel's 3x3
uniform mat4 uViewProj;
uniform vec4 uColor;
uniform vec2 uUvOffset;
uniform vec2 uUvScale;
uniform int uLit;
uniform int uVertexColors;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
out vec4 vColor;
out vec2 vUv;
void main() {
    gl_Position = uViewProj * (aModel * vec4(aPosition, 1.0));
    vec4 color = uColor;
    if (uVertexColors == 1) color *= aColor;
    if (uLit == 1) {
        vec3 n = normalize(aNormalMatrix * aNormal);
        color.rgb *= uAmbient + uLightColor * max(dot(n, -uLightDir), 0.0);
    }
    vColor = color;
    // Mesh uvs have v up; texture rows are stored from the top.
    vec2 uv = aUv * uUvScale + uUvOffset;
    vUv = vec2(uv.x, 1.0 - uv.y);
}
)";

const char* kWorldTexturedFragment = R"(
in vec4 vColor;
in vec2 vUv;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    fragColor = texture(uTexture, vUv) * vColor;
}
)";

const char* kWorldPlainFragment = R"(
in vec4 vColor;
out vec4 fragColor;
void main() {
    fragColor = vColor;
}
)";

const char* kCanvasVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    gl_Position = vec4(aPosition.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreen.y * 2.0, 0.0, 1.0);
    vUv = aUv;
    vColor = aColor;
}
)";

const char* kCanvasFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    fragColor = texture(uTexture, vUv) * vColor;
}
)";

// Handles of destroyed textures and meshes, freed at the start of the next frame (the release
// hooks may run anywhere, the context is only sure to be current while drawing).
struct Released {
    // Guards the three lists: a release hook may add a handle while the renderer is emptying them.
    std::mutex mutex;
    std::vector<GLuint> textures;
    std::vector<GLuint> vertexArrays;
    std::vector<GLuint> buffers;
};
Released& ReleasedHandles() {
    // One list for the whole process, since the hooks are plain functions without a renderer to
    // refer to. Being a local static, it is created at its first use.
    static Released released;
    return released;
}

GLuint Compile(GLenum type, const char* body, GlslDialect dialect, std::string& error) {
    const std::string source = ShaderSource(body, dialect);
    const char* text = source.c_str();
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(shader, sizeof(log), nullptr, log);
        error = std::string("shader: ") + log;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

GLuint Link(const char* vertex, const char* fragment, GlslDialect dialect, std::string& error) {
    GLuint vs = Compile(GL_VERTEX_SHADER, vertex, dialect, error);
    if (!vs)
        return 0;
    GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, dialect, error);
    if (!fs) {
        glDeleteShader(vs);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(program, sizeof(log), nullptr, log);
        error = std::string("program: ") + log;
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

// The per-instance matrices from the instance buffer: the model matrix as four vec4 attributes,
// its normal matrix as three vec3 ones.
void SetInstanceLayout(GLuint instanceBuffer) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    for (int column = 0; column < 4; ++column) {
        const GLuint location = 4 + column;
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location, 4, GL_FLOAT, GL_FALSE, sizeof(GlRenderer::Instance),
                              reinterpret_cast<void*>(sizeof(glm::vec4) * column));
        glVertexAttribDivisor(location, 1);
    }
    for (int column = 0; column < 3; ++column) {
        const GLuint location = 8 + column;
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location, 3, GL_FLOAT, GL_FALSE, sizeof(GlRenderer::Instance),
                              reinterpret_cast<void*>(sizeof(glm::mat4) + sizeof(glm::vec3) * column));
        glVertexAttribDivisor(location, 1);
    }
}

// Arrays 4..10 off: the vertex shader reads the current values, the identity matrices.
void UseIdentityModel() {
    glVertexAttrib4f(4, 1, 0, 0, 0);
    glVertexAttrib4f(5, 0, 1, 0, 0);
    glVertexAttrib4f(6, 0, 0, 1, 0);
    glVertexAttrib4f(7, 0, 0, 0, 1);
    glVertexAttrib3f(8, 1, 0, 0);
    glVertexAttrib3f(9, 0, 1, 0);
    glVertexAttrib3f(10, 0, 0, 1);
}

glm::vec4 ToVec(const Color& c) {
    return {c.r, c.g, c.b, c.a};
}

void SetWorldLayout() {
    using V = glm::vec3;
    // Twelve floats per vertex: position 3, normal 3, colour 4, uv 2, at byte offsets 0, 12, 24
    // and 40 of 48. WorldVertex must keep exactly this order without padding, and the locations
    // must match those in kWorldVertex.
    const GLsizei stride = sizeof(float) * 12;
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(sizeof(V)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(2 * sizeof(V)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(2 * sizeof(V) + sizeof(glm::vec4)));
}

// True when `quad` alone paints every pixel of a window of `size`: a plain, wholly opaque
// rectangle over all of it (a splash, a full-window backdrop). What was drawn before it is hidden.
bool CoversWindow(const CanvasQuad& quad, glm::ivec2 size) {
    if (quad.texture && quad.texture != Texture::White())
        return false;  // a picture may hold see-through pixels
    const auto& c = quad.corners;
    for (const CanvasVertex& corner : c) {
        if (corner.color.a < 1.0f)
            return false;
    }
    // Top-left, top-right, bottom-right, bottom-left of an upright rectangle.
    if (c[0].position.y != c[1].position.y || c[2].position.y != c[3].position.y ||
        c[0].position.x != c[3].position.x || c[1].position.x != c[2].position.x)
        return false;
    const glm::vec2 low = glm::min(c[0].position, c[2].position);
    const glm::vec2 high = glm::max(c[0].position, c[2].position);
    if (low.x > 0.0f || low.y > 0.0f || high.x < static_cast<float>(size.x) ||
        high.y < static_cast<float>(size.y))
        return false;
    if (quad.clip &&
        (quad.clip->min.x > 0.0f || quad.clip->min.y > 0.0f ||
         quad.clip->max.x < static_cast<float>(size.x) || quad.clip->max.y < static_cast<float>(size.y)))
        return false;
    return true;
}

// The colour the world's shaders give a mesh of one colour whose vertices all face one way (the
// light is worked out per vertex, so such a mesh is that colour all over), computed as they do;
// none for a textured material or a mesh that is not so.
std::optional<Color> LitColor(const Mesh& mesh, const Material* material, const glm::mat4& model,
                              const glm::vec3& lightDir, const glm::vec3& lightColor, const Color& ambient) {
    static const Material plain;
    if (!material)
        material = &plain;
    if (material->mainTexture || mesh.vertices.empty())
        return std::nullopt;
    glm::vec4 color = ToVec(material->color);
    if (material->vertexColors && !mesh.colors.empty()) {
        if (std::any_of(mesh.colors.begin(), mesh.colors.end(),
                        [&](const Color& c) { return !(c == mesh.colors.front()); }))
            return std::nullopt;
        color *= ToVec(mesh.colors.front());
    }
    if (material->lit) {
        const glm::vec3 normal = mesh.normals.empty() ? glm::vec3(0, 1, 0) : mesh.normals.front();
        if (std::any_of(mesh.normals.begin(), mesh.normals.end(),
                        [&](const glm::vec3& n) { return n != normal; }))
            return std::nullopt;
        const glm::vec3 n = glm::normalize(glm::transpose(glm::inverse(glm::mat3(model))) * normal);
        const glm::vec3 light =
            glm::vec3(ambient.r, ambient.g, ambient.b) + lightColor * std::max(glm::dot(n, -lightDir), 0.0f);
        color = glm::vec4(glm::vec3(color) * light, color.a);
    }
    return Color(color.r, color.g, color.b, color.a);
}

}  // namespace

std::string ShaderSource(const char* body, GlslDialect dialect) {
    std::string source = dialect == GlslDialect::Essl300
                             ? "#version 300 es\nprecision highp float;\nprecision highp int;\n"
                             : "#version 330 core\n";
    return source + body;
}

GlslDialect DialectOfContext(const char* version) {
    // An ES context says so at the start of its version: "OpenGL ES 3.0 Mesa ...", and WebGL's
    // "OpenGL ES 3.0 (WebGL 2.0)".
    return version && std::string_view(version).substr(0, 9) == "OpenGL ES" ? GlslDialect::Essl300
                                                                            : GlslDialect::Glsl330;
}

GlRenderer::Instance GlRenderer::Instance::Of(const glm::mat4& model) {
    return {model, glm::transpose(glm::inverse(glm::mat3(model)))};
}

GlRenderer::CoverFace GlRenderer::CoverFace::Of(const MeshRenderer::Cover& cover, const glm::mat4& model,
                                                const glm::vec3& eye) {
    CoverFace face;
    auto at = [&](float x, float z) { return glm::vec3(model * glm::vec4(x, cover.height, z, 1.0f)); };
    face.origin = at(cover.min.x, cover.min.y);
    face.edgeU = at(cover.max.x, cover.min.y) - face.origin;
    face.edgeV = at(cover.min.x, cover.max.y) - face.origin;
    face.normal = glm::normalize(glm::transpose(glm::inverse(glm::mat3(model))) * glm::vec3(0, 1, 0));
    face.eyeHeight = glm::dot(face.normal, eye - face.origin);
    const float uu = glm::dot(face.edgeU, face.edgeU), uv = glm::dot(face.edgeU, face.edgeV),
                vv = glm::dot(face.edgeV, face.edgeV);
    const float determinant = uu * vv - uv * uv;
    face.gram = determinant > 1e-12f ? glm::mat2(vv, -uv, -uv, uu) / determinant : glm::mat2(0.0f);
    return face;
}

bool GlRenderer::CoverFace::Hides(const glm::vec3* corners, int count, const glm::vec3& eye,
                                  const glm::vec3& forward, float nearPlane) const {
    // Seen from the back, the face is not drawn; a rectangle with no area hides nothing.
    if (eyeHeight <= 0.0f || gram == glm::mat2(0.0f))
        return false;
    // Each corner lies beyond the face, on a ray from the eye that crosses the rectangle where it
    // is drawn (not nearer than the near plane). The rays to the whole of the bounds then cross
    // it too: what they cross is the convex hull of the corners' crossings.
    for (int k = 0; k < count; ++k) {
        const float depth = glm::dot(normal, corners[k] - origin);
        if (depth >= 0.0f)
            return false;
        const glm::vec3 crossing = eye + (corners[k] - eye) * (eyeHeight / (eyeHeight - depth));
        if (glm::dot(crossing - eye, forward) < nearPlane)
            return false;
        const glm::vec3 offset = crossing - origin;
        const glm::vec2 at = gram * glm::vec2(glm::dot(offset, edgeU), glm::dot(offset, edgeV));
        if (at.x < 0.0f || at.x > 1.0f || at.y < 0.0f || at.y > 1.0f)
            return false;
    }
    return true;
}

bool GlRenderer::SkyAround(const CoverFace& face, const glm::mat4& viewProj, const glm::vec4& nearPlane,
                           const glm::vec4& farPlane, const glm::vec4& sky,
                           std::vector<WorldVertex>& triangles) {
    using Outline = std::vector<glm::vec3>;
    // The part of `outline` on the side of the plane where `side` is not negative.
    auto clip = [](const Outline& outline, auto side) {
        Outline kept;
        for (std::size_t i = 0; i < outline.size(); ++i) {
            const glm::vec3& a = outline[i];
            const glm::vec3& b = outline[(i + 1) % outline.size()];
            const float sa = side(a), sb = side(b);
            if (sa >= 0.0f)
                kept.push_back(a);
            if ((sa >= 0.0f) != (sb >= 0.0f))
                kept.push_back(a + (b - a) * (sa / (sa - sb)));
        }
        return kept;
    };
    // The top between the near and the far plane, on the screen (x, y in -1..1 across the view).
    Outline top = {face.origin, face.origin + face.edgeU, face.origin + face.edgeU + face.edgeV,
                   face.origin + face.edgeV};
    for (const glm::vec4& plane : {nearPlane, farPlane})
        top = clip(top, [&](const glm::vec3& p) { return glm::dot(glm::vec3(plane), p) + plane.w; });
    if (top.size() < 3)
        return false;
    for (glm::vec3& p : top) {
        const glm::vec4 c = viewProj * glm::vec4(p, 1.0f);
        p = glm::vec3(c.x / c.w, c.y / c.w, 0.0f);
    }
    float area = 0.0f;
    for (std::size_t i = 0; i < top.size(); ++i) {
        const glm::vec3& a = top[i];
        const glm::vec3& b = top[(i + 1) % top.size()];
        area += a.x * b.y - a.y * b.x;
    }
    if (std::abs(area) < 1e-6f)
        return false;
    if (area < 0.0f)
        std::reverse(top.begin(), top.end());
    // The screen less the top: for each edge of the top in turn, what of the screen lies beyond it
    // and not beyond an earlier one.
    Outline rest = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
    triangles.clear();
    for (std::size_t i = 0; i < top.size() && rest.size() >= 3; ++i) {
        const glm::vec3 a = top[i], b = top[(i + 1) % top.size()];
        auto inside = [&](const glm::vec3& p) {
            return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
        };
        const Outline beyond = clip(rest, [&](const glm::vec3& p) { return -inside(p); });
        for (std::size_t k = 1; k + 1 < beyond.size(); ++k) {
            for (const glm::vec3& corner : {beyond[0], beyond[k], beyond[k + 1]})
                triangles.push_back({corner, {0, 0, 1}, sky, {0, 0}});
        }
        rest = clip(rest, inside);
    }
    return true;
}

GlRenderer::~GlRenderer() {
    // Deletes GL objects, so the context must still be current when the renderer is destroyed,
    // unless Shutdown ran earlier.
    Shutdown();
}

bool GlRenderer::Init(std::string& error) {
    dialect_ = DialectOfContext(reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    // Textures and meshes may outlive a context (a second window, a context lost and made again):
    // what they hold of an earlier one is stale here.
    static std::atomic<std::uint32_t> contexts{0};
    context_ = ++contexts;
    for (int textured = 0; textured < 2; ++textured) {
        WorldProgram& program = worldPrograms_[textured];
        program.id =
            Link(kWorldVertex, textured ? kWorldTexturedFragment : kWorldPlainFragment, dialect_, error);
        if (!program.id)
            return false;
        program.viewProj = glGetUniformLocation(program.id, "uViewProj");
        program.color = glGetUniformLocation(program.id, "uColor");
        program.uvOffset = glGetUniformLocation(program.id, "uUvOffset");
        program.uvScale = glGetUniformLocation(program.id, "uUvScale");
        program.lit = glGetUniformLocation(program.id, "uLit");
        program.lightDir = glGetUniformLocation(program.id, "uLightDir");
        program.lightColor = glGetUniformLocation(program.id, "uLightColor");
        program.ambient = glGetUniformLocation(program.id, "uAmbient");
        program.vertexColors = glGetUniformLocation(program.id, "uVertexColors");
        program.texture = glGetUniformLocation(program.id, "uTexture");
    }
    canvasProgram_ = Link(kCanvasVertex, kCanvasFragment, dialect_, error);
    if (!canvasProgram_)
        return false;

    canvas_.screen = glGetUniformLocation(canvasProgram_, "uScreen");
    canvas_.texture = glGetUniformLocation(canvasProgram_, "uTexture");

    glGenBuffers(1, &instanceVbo_);
    glGenVertexArrays(1, &dynamicVao_);
    glGenBuffers(1, &dynamicVbo_);
    glBindVertexArray(dynamicVao_);
    glBindBuffer(GL_ARRAY_BUFFER, dynamicVbo_);
    SetWorldLayout();

    glGenVertexArrays(1, &canvasVao_);
    glGenBuffers(1, &canvasVbo_);
    glGenBuffers(1, &canvasIbo_);
    glBindVertexArray(canvasVao_);
    glBindBuffer(GL_ARRAY_BUFFER, canvasVbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, canvasIbo_);
    const GLsizei stride = sizeof(CanvasVertexGl);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(sizeof(glm::vec2)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(2 * sizeof(glm::vec2)));
    glBindVertexArray(0);

    Texture::SetGpuReleaseHook([context = context_](std::uint32_t owner, std::uint32_t handle) {
        if (owner != context)
            return;
        auto& released = ReleasedHandles();
        std::lock_guard lock(released.mutex);
        released.textures.push_back(handle);
    });
    Mesh::SetGpuReleaseHook(
        [context = context_](std::uint32_t owner, std::uint32_t vao, std::uint32_t vbo, std::uint32_t ibo) {
            if (owner != context)
                return;
            auto& released = ReleasedHandles();
            std::lock_guard lock(released.mutex);
            if (vao)
                released.vertexArrays.push_back(vao);
            if (vbo)
                released.buffers.push_back(vbo);
            if (ibo)
                released.buffers.push_back(ibo);
        });
    ready_ = true;
    return true;
}

void GlRenderer::Shutdown() {
    // Makes a second call harmless, such as the one from the destructor after an explicit
    // Shutdown.
    if (!ready_)
        return;
    ready_ = false;
    // Textures and meshes that outlive the context must not reach for it.
    Texture::SetGpuReleaseHook(nullptr);
    // Both hooks are off before the queue is emptied below. A handle queued after that would find
    // no later frame to free it.
    Mesh::SetGpuReleaseHook(nullptr);
    FreeReleased();
    glDeleteProgram(worldPrograms_[0].id);
    glDeleteProgram(worldPrograms_[1].id);
    glDeleteProgram(canvasProgram_);
    glDeleteVertexArrays(1, &dynamicVao_);
    glDeleteBuffers(1, &dynamicVbo_);
    glDeleteBuffers(1, &instanceVbo_);
    glDeleteVertexArrays(1, &canvasVao_);
    glDeleteBuffers(1, &canvasVbo_);
    glDeleteBuffers(1, &canvasIbo_);
}

// Must run with the context current. The lock is held until the lists are cleared, so a handle
// added by a hook meanwhile is neither lost nor deleted twice.
void GlRenderer::FreeReleased() {
    auto& released = ReleasedHandles();
    std::lock_guard lock(released.mutex);
    if (!released.textures.empty())
        glDeleteTextures(static_cast<GLsizei>(released.textures.size()), released.textures.data());
    if (!released.vertexArrays.empty())
        glDeleteVertexArrays(static_cast<GLsizei>(released.vertexArrays.size()),
                             released.vertexArrays.data());
    if (!released.buffers.empty())
        glDeleteBuffers(static_cast<GLsizei>(released.buffers.size()), released.buffers.data());
    released.textures.clear();
    released.vertexArrays.clear();
    released.buffers.clear();
}

std::uint32_t GlRenderer::TextureHandle(Texture* texture) {
    if (!texture)
        texture = Texture::White().get();
    if (texture->gpuContext != context_) {
        texture->gpuHandle = 0;
        texture->gpuContext = context_;
    }
    if (texture->gpuHandle && texture->gpuVersion == texture->Version())
        return texture->gpuHandle;
    if (!texture->gpuHandle) {
        GLuint handle = 0;
        glGenTextures(1, &handle);
        texture->gpuHandle = handle;
    }
    glBindTexture(GL_TEXTURE_2D, texture->gpuHandle);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->Width(), texture->Height(), 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, texture->Pixels().data());
    const GLint filter = texture->Filter() == TextureFilter::Nearest ? GL_NEAREST : GL_LINEAR;
    const GLint wrap = texture->Wrap() == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    texture->gpuVersion = texture->Version();
    texture->LetPaintedPixelsGo();  // the card keeps the picture
    return texture->gpuHandle;
}

void GlRenderer::UploadMesh(Mesh& mesh) {
    if (mesh.gpuContext != context_) {
        mesh.gpuVertexArray = mesh.gpuVertexBuffer = mesh.gpuIndexBuffer = 0;
        mesh.gpuVersion = 0;
        mesh.gpuContext = context_;
    }
    if (mesh.gpuVertexArray && mesh.gpuVersion == mesh.Version())
        return;
    std::string reason;
    if (!mesh.IsValid(&reason)) {
        if (mesh.gpuVersion != mesh.Version())
            Log::Error("Mesh '" + mesh.name + "' can't be drawn: " + reason);
        mesh.gpuVersion = mesh.Version();
        mesh.gpuIndexCount = 0;
        return;
    }
    if (!mesh.gpuVertexArray) {
        glGenVertexArrays(1, &mesh.gpuVertexArray);
        glGenBuffers(1, &mesh.gpuVertexBuffer);
        glGenBuffers(1, &mesh.gpuIndexBuffer);
        glBindVertexArray(mesh.gpuVertexArray);
        glBindBuffer(GL_ARRAY_BUFFER, mesh.gpuVertexBuffer);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.gpuIndexBuffer);
        SetWorldLayout();
        SetInstanceLayout(instanceVbo_);
    }
    std::vector<WorldVertex> vertices(mesh.vertices.size());
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        vertices[i].position = mesh.vertices[i];
        vertices[i].normal = mesh.normals.empty() ? glm::vec3(0, 1, 0) : mesh.normals[i];
        vertices[i].color = mesh.colors.empty() ? glm::vec4(1.0f) : ToVec(mesh.colors[i]);
        vertices[i].uv = mesh.uv.empty() ? glm::vec2(0.0f) : mesh.uv[i];
    }
    glBindVertexArray(mesh.gpuVertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, mesh.gpuVertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(WorldVertex)),
                 vertices.data(), GL_STATIC_DRAW);
    std::vector<GLuint> indices(mesh.triangles.begin(), mesh.triangles.end());
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.gpuIndexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLuint)),
                 indices.data(), GL_STATIC_DRAW);
    mesh.gpuIndexCount = static_cast<int>(indices.size());
    mesh.gpuVersion = mesh.Version();
    const Bounds bounds = mesh.GetBounds();
    mesh.gpuBoundingSphere = glm::vec4(bounds.Center(), glm::length(bounds.Size()) * 0.5f);
    mesh.gpuBounds = bounds;
}

void GlRenderer::DrawInstances(Mesh& mesh, const Instance* instances, int count) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(Instance) * count), instances,
                 GL_STREAM_DRAW);
    glBindVertexArray(mesh.gpuVertexArray);
    glDrawElementsInstanced(GL_TRIANGLES, mesh.gpuIndexCount, GL_UNSIGNED_INT, nullptr, count);
    ++drawCalls_;
    trianglesSent_ += static_cast<long>(mesh.gpuIndexCount / 3) * count;
}

void GlRenderer::SetTextureUniforms(Texture* texture) {
    // Every sampler uniform is set to 0, so the texture must go to unit 0. The unit is selected
    // first because TextureHandle may itself bind and upload.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, TextureHandle(texture));
}

void GlRenderer::Render(Engine& engine, glm::ivec2 size) {
    if (!ready_)
        return;
    drawCalls_ = 0;
    trianglesSent_ = 0;
    FreeReleased();
    glViewport(0, 0, size.x, size.y);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);

    std::vector<Camera*> cameras;
    for (Camera* camera : engine.Subsystem<RenderList<Camera>>().All()) {
        if (camera->IsActiveAndEnabled())
            cameras.push_back(camera);
    }
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](Camera* a, Camera* b) { return a->depth < b->depth; });
    // A canvas quad that paints the whole window hides the world and the quads before it (the
    // match's splash while its scene starts): the frame starts from it.
    std::size_t firstQuad = 0;
    bool covered = false;
    if (const auto* list = engine.GetSubsystem<CanvasDrawList>()) {
        const auto& quads = list->Quads();
        for (std::size_t i = quads.size(); i-- > 0 && !covered;) {
            covered = CoversWindow(quads[i], size);
            firstQuad = i;
        }
    }
    coveredFrames_ = covered ? coveredFrames_ + 1 : 0;
    if (covered && coveredFrames_ == 1) {
        // The first such frame shows at once: nothing of the world is drawn, and the quad paints
        // every pixel.
        cameras.clear();
    } else if (covered) {
        // The next ones draw the world into one pixel, which the quad paints over: what the
        // world's first real frame would upload, paint and have the driver compile is done while
        // the quad hides it, not in the frame that uncovers the world.
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 0, 1, 1);
        if (coveredFrames_ == 2) {
            // And once, the meshes and pictures of what is out of view or hidden now (the
            // roulette's face below the board), so that the camera's first look at them
            // does not wait for them either.
            for (MeshRenderer* renderer : engine.Subsystem<RenderList<MeshRenderer>>().All()) {
                if (!renderer->IsActiveAndEnabled() || !renderer->GetMesh())
                    continue;
                UploadMesh(*renderer->GetMesh());
                const Material* material = renderer->SharedMaterial().get();
                if (material && material->mainTexture)
                    TextureHandle(material->mainTexture.get());
            }
        }
    }
    if (!cameras.empty() && cameras.front()->clearFlags != CameraClear::SolidColor) {
        // The first camera usually clears the frame itself; otherwise start from black.
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else if (cameras.empty() && !covered) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    for (Camera* camera : cameras)
        DrawCamera(engine, *camera, size);
    glDisable(GL_SCISSOR_TEST);
    DrawCanvas(engine, size, covered ? firstQuad : 0);
    glBindVertexArray(0);
}

void GlRenderer::DrawCamera(Engine& engine, Camera& camera, glm::ivec2 size) {
    const glm::mat4 view = camera.ViewMatrix();
    const glm::mat4 viewProj = camera.ProjectionMatrix(camera.Aspect(glm::vec2(size))) * view;
    const glm::vec3 eye = camera.GetTransform().Position();
    const glm::vec3 forward = camera.GetTransform().Forward();

    Light* light = Light::Main();
    const glm::vec3 lightDir = light ? glm::normalize(light->Direction()) : glm::vec3(0, -1, 0);
    const glm::vec3 lightColor =
        light ? glm::vec3(light->color.r, light->color.g, light->color.b) * light->intensity
              : glm::vec3(0.0f);
    const Color& ambient = Light::ambientColor;
    // Both programs get this camera's and light's values once, before their first draw.
    for (WorldProgram& program : worldPrograms_) {
        glUseProgram(program.id);
        glUniformMatrix4fv(program.viewProj, 1, GL_FALSE, &viewProj[0][0]);
        glUniform1i(program.texture, 0);
        glUniform3fv(program.lightDir, 1, &lightDir[0]);
        glUniform3f(program.lightColor, lightColor.x, lightColor.y, lightColor.z);
        glUniform3f(program.ambient, ambient.r, ambient.g, ambient.b);
    }
    const WorldProgram* current = nullptr;
    auto use = [&](bool textured) -> const WorldProgram& {
        const WorldProgram& wanted = worldPrograms_[textured ? 1 : 0];
        if (current != &wanted) {
            glUseProgram(wanted.id);
            current = &wanted;
        }
        return wanted;
    };
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Seen from the front, a triangle of this left-handed world turns clockwise on the screen.
    glFrontFace(GL_CW);

    auto setMaterial = [&](const Material* material, bool forceUnlit) {
        static const Material plain;
        if (!material)
            material = &plain;
        const WorldProgram& program = use(material->mainTexture != nullptr);
        const glm::vec4 color = ToVec(material->color);
        glUniform4fv(program.color, 1, &color[0]);
        glUniform2f(program.uvOffset, material->mainTextureOffset.x, material->mainTextureOffset.y);
        glUniform2f(program.uvScale, material->mainTextureScale.x, material->mainTextureScale.y);
        glUniform1i(program.lit, material->lit && !forceUnlit ? 1 : 0);
        glUniform1i(program.vertexColors, material->vertexColors ? 1 : 0);
        if (material->mainTexture)
            SetTextureUniforms(material->mainTexture.get());
    };

    // Something transparent to draw after the opaque pass, far to near.
    struct Deferred {
        float distance;
        int order;
        MeshRenderer* renderer = nullptr;
        Mesh* mesh = nullptr;  // the renderer's mesh at this distance
        SpriteRenderer* sprite = nullptr;
        ParticleSystem* particles = nullptr;
    };
    std::vector<Deferred> transparent;

    // The six planes of the view (their normals point inwards), for leaving out meshes that are
    // wholly outside it: a software renderer pays for every vertex it is given.
    glm::vec4 planes[6];
    {
        const glm::mat4 m = glm::transpose(viewProj);
        planes[0] = m[3] + m[0];
        planes[1] = m[3] - m[0];
        planes[2] = m[3] + m[1];
        planes[3] = m[3] - m[1];
        planes[4] = m[3] + m[2];
        planes[5] = m[3] - m[2];
        for (glm::vec4& plane : planes)
            plane /= glm::length(glm::vec3(plane));
    }
    // False when the mesh is wholly outside the view; otherwise `gap` is the camera's distance
    // from its bounding sphere (0 inside it), `center` the sphere's centre.
    auto visible = [&](Mesh& mesh, const glm::mat4& model, float& gap, glm::vec3& center) {
        UploadMesh(mesh);
        center = glm::vec3(model * glm::vec4(glm::vec3(mesh.gpuBoundingSphere), 1.0f));
        const float scale = std::max({glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])),
                                      glm::length(glm::vec3(model[2]))});
        const float radius = mesh.gpuBoundingSphere.w * scale;
        for (const glm::vec4& plane : planes) {
            if (glm::dot(glm::vec3(plane), center) + plane.w < -radius)
                return false;
        }
        gap = std::max(glm::distance(center, eye) - radius, 0.0f);
        return true;
    };

    // Opaque meshes, near to far so that hidden surfaces fail the depth test early. Their faces
    // that look away from the camera are left out: of a solid they lie behind its front ones (the
    // board's slab has as many pixels underneath as on top), and a software renderer pays for
    // every pixel it fills.
    opaqueScratch_.clear();
    for (MeshRenderer* renderer : engine.Subsystem<RenderList<MeshRenderer>>().All()) {
        if (!renderer->IsActiveAndEnabled() || !renderer->GetMesh())
            continue;
        const glm::mat4 model = renderer->GetTransform().LocalToWorldMatrix();
        float gap = 0.0f;
        glm::vec3 center;
        if (!visible(*renderer->GetMesh(), model, gap, center))
            continue;
        Mesh* mesh = renderer->lods.empty() ? renderer->GetMesh().get() : renderer->MeshAt(gap).get();
        const Material* material = renderer->SharedMaterial().get();
        if (material && material->IsTransparent()) {
            const glm::vec3 p = renderer->GetTransform().Position();
            transparent.push_back({glm::dot(p - eye, forward), renderer->sortingOrder, renderer, mesh});
        } else {
            // By the middle of the mesh: merged meshes (the road's chunks) stand at the origin.
            opaqueScratch_.push_back({glm::dot(center - eye, forward), renderer, mesh, model});
        }
    }
    // What a cover in view hides is left out: a software renderer fills and depth-tests every
    // pixel it is given, even one the depth test then throws away.
    covers_.clear();
    for (const OpaqueItem& item : opaqueScratch_) {
        if (item.renderer->cover)
            covers_.push_back(CoverFace::Of(*item.renderer->cover, item.model, eye));
    }
    const float nearPlane = camera.nearClipPlane;
    auto hidden = [&](const glm::vec3* corners, int count) {
        return std::any_of(covers_.begin(), covers_.end(), [&](const CoverFace& cover) {
            return cover.Hides(corners, count, eye, forward, nearPlane);
        });
    };
    // A mesh's bounds for that test: the cube around its bounding sphere.
    auto meshHidden = [&](const Mesh& mesh, const glm::mat4& model) {
        if (covers_.empty())
            return false;
        const glm::vec3 center = glm::vec3(model * glm::vec4(glm::vec3(mesh.gpuBoundingSphere), 1.0f));
        const float radius = mesh.gpuBoundingSphere.w *
                             std::max({glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])),
                                       glm::length(glm::vec3(model[2]))});
        glm::vec3 corners[8];
        for (int k = 0; k < 8; ++k)
            corners[k] = center + radius * glm::vec3(k & 1 ? 1 : -1, k & 2 ? 1 : -1, k & 4 ? 1 : -1);
        return hidden(corners, 8);
    };
    if (!covers_.empty()) {
        std::erase_if(opaqueScratch_,
                      [&](const OpaqueItem& item) { return meshHidden(*item.mesh, item.model); });
        std::erase_if(transparent, [&](const Deferred& item) {
            return meshHidden(*item.mesh, item.renderer->GetTransform().LocalToWorldMatrix());
        });
    }
    // A sprite's corners in the world, as drawn.
    auto spriteCorners = [](const SpriteRenderer& renderer, glm::vec3 corners[4]) {
        const glm::vec2 worldSize = renderer.WorldSize();
        const glm::vec2 low = -renderer.sprite->pivot * worldSize;
        const glm::vec2 high = low + worldSize;
        const Transform& transform = renderer.GetTransform();
        corners[0] = transform.TransformPoint({low.x, low.y, 0});
        corners[1] = transform.TransformPoint({high.x, low.y, 0});
        corners[2] = transform.TransformPoint({high.x, high.y, 0});
        corners[3] = transform.TransformPoint({low.x, high.y, 0});
    };
    // Sprites wholly outside the view (all four corners behind one plane) are left out, and those
    // a cover hides.
    auto spriteVisible = [&](const SpriteRenderer& renderer) {
        glm::vec3 corners[4];
        spriteCorners(renderer, corners);
        for (const glm::vec4& plane : planes) {
            if (std::all_of(corners, corners + 4, [&](const glm::vec3& c) {
                    return glm::dot(glm::vec3(plane), c) + plane.w < 0.0f;
                }))
                return false;
        }
        return !hidden(corners, 4);
    };
    for (SpriteRenderer* renderer : engine.Subsystem<RenderList<SpriteRenderer>>().All()) {
        if (renderer->IsActiveAndEnabled() && renderer->sprite && spriteVisible(*renderer)) {
            const glm::vec3 p = renderer->GetTransform().Position();
            transparent.push_back(
                {glm::dot(p - eye, forward), renderer->sortingOrder, nullptr, nullptr, renderer});
        }
    }
    for (ParticleSystem* system : engine.Subsystem<RenderList<ParticleSystem>>().All()) {
        if (system->IsActiveAndEnabled() && system->ParticleCount() > 0) {
            const glm::vec3 p = system->GetTransform().Position();
            transparent.push_back(
                {glm::dot(p - eye, forward), system->sortingOrder, nullptr, nullptr, nullptr, system});
        }
    }

    // True when something drawn, but `top`, reaches behind `face`: the top is needed to hide it.
    auto reachesBelow = [&](const CoverFace& face, const MeshRenderer& top) {
        constexpr float kTouch = 1e-3f;  // standing on the face is not reaching behind it
        auto meshReaches = [&](const Mesh& mesh, const glm::mat4& model) {
            // The lowest corner of the mesh's box, along the face's normal.
            const glm::vec3 middle = glm::vec3(model * glm::vec4(mesh.gpuBounds.Center(), 1.0f));
            const glm::vec3 half = mesh.gpuBounds.Size() * 0.5f;
            float reach = 0.0f;
            for (int axis = 0; axis < 3; ++axis)
                reach += std::abs(glm::dot(face.normal, glm::vec3(model[axis]))) * half[axis];
            return glm::dot(face.normal, middle - face.origin) - reach < -kTouch;
        };
        for (const OpaqueItem& item : opaqueScratch_) {
            if (item.renderer != &top && item.renderer != top.cover->base &&
                meshReaches(*item.mesh, item.model))
                return true;
        }
        for (const Deferred& item : transparent) {
            if (item.renderer && meshReaches(*item.mesh, item.renderer->GetTransform().LocalToWorldMatrix()))
                return true;
            if (item.sprite) {
                glm::vec3 corners[4];
                spriteCorners(*item.sprite, corners);
                for (const glm::vec3& corner : corners) {
                    if (glm::dot(face.normal, corner - face.origin) < -kTouch)
                        return true;
                }
            }
            if (item.particles) {
                for (const auto& particle : item.particles->Particles()) {
                    const float reach = particle.size * std::max(1.0f, item.particles->endSizeFactor);
                    if (glm::dot(face.normal, particle.position - face.origin) - reach < -kTouch)
                        return true;
                }
            }
        }
        return false;
    };
    // A view that a cover's top fills whole, with nothing drawn reaching below it, is cleared to
    // the top's lit colour and the top is not drawn: a clear costs a fraction of filling the
    // window's pixels one by one (the board's grass, seen from above).
    const MeshRenderer* clearedTop = nullptr;
    Color clearColor = camera.backgroundColor;
    skyScratch_.clear();
    if (camera.clearFlags == CameraClear::SolidColor) {
        for (const OpaqueItem& item : opaqueScratch_) {
            const MeshRenderer& renderer = *item.renderer;
            if (!renderer.cover || !renderer.cover->wholeMesh || item.mesh != renderer.GetMesh().get())
                continue;
            const CoverFace face = CoverFace::Of(*renderer.cover, item.model, eye);
            if (face.eyeHeight <= 0.0f || reachesBelow(face, renderer))
                continue;
            const std::optional<Color> lit = LitColor(*item.mesh, renderer.SharedMaterial().get(), item.model,
                                                      lightDir, lightColor, ambient);
            if (!lit ||
                !SkyAround(face, viewProj, planes[4], planes[5], ToVec(camera.backgroundColor), skyScratch_))
                continue;
            clearedTop = &renderer;
            clearColor = *lit;
            break;
        }
        if (clearedTop) {
            std::erase_if(opaqueScratch_,
                          [&](const OpaqueItem& item) { return item.renderer == clearedTop; });
        }
    }
    if (camera.clearFlags == CameraClear::SolidColor) {
        glClearColor(clearColor.r, clearColor.g, clearColor.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else if (camera.clearFlags == CameraClear::DepthOnly) {
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    if (!skyScratch_.empty()) {
        // The sky where the top is not, at the far end of the depth, under everything else.
        const WorldProgram& program = use(false);
        const glm::mat4 identity(1.0f);
        const glm::vec4 white(1.0f);
        glUniformMatrix4fv(program.viewProj, 1, GL_FALSE, &identity[0][0]);
        glUniform4fv(program.color, 1, &white[0]);
        glUniform1i(program.lit, 0);
        glUniform1i(program.vertexColors, 1);
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        glDisable(GL_BLEND);
        glBindVertexArray(dynamicVao_);
        UseIdentityModel();
        glBindBuffer(GL_ARRAY_BUFFER, dynamicVbo_);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(skyScratch_.size() * sizeof(WorldVertex)),
                     skyScratch_.data(), GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(skyScratch_.size()));
        ++drawCalls_;
        trianglesSent_ += static_cast<long>(skyScratch_.size() / 3);
        glUniformMatrix4fv(program.viewProj, 1, GL_FALSE, &viewProj[0][0]);
        glEnable(GL_DEPTH_TEST);
    }
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    std::sort(opaqueScratch_.begin(), opaqueScratch_.end(),
              [](const OpaqueItem& a, const OpaqueItem& b) { return a.distance < b.distance; });
    // Renderers that share a mesh and a material are drawn together, one instance each; the
    // groups go in the order of their nearest member.
    groups_.clear();
    groupOf_.clear();
    for (const OpaqueItem& item : opaqueScratch_) {
        const Material* material = item.renderer->SharedMaterial().get();
        const auto [it, added] = groupOf_.try_emplace({item.mesh, material}, groups_.size());
        if (added) {
            if (groups_.size() == groupInstances_.size())
                groupInstances_.emplace_back();
            groupInstances_[groups_.size()].clear();
            groups_.push_back({item.mesh, material});
        }
        groupInstances_[it->second].push_back(Instance::Of(item.model));
    }
    for (std::size_t g = 0; g < groups_.size(); ++g) {
        const InstanceGroup& group = groups_[g];
        const std::vector<Instance>& instances = groupInstances_[g];
        UploadMesh(*group.mesh);
        if (group.mesh->gpuIndexCount == 0)
            continue;
        setMaterial(group.material, false);
        DrawInstances(*group.mesh, instances.data(), static_cast<int>(instances.size()));
    }

    std::stable_sort(transparent.begin(), transparent.end(), [](const Deferred& a, const Deferred& b) {
        if (a.order != b.order)
            return a.order < b.order;
        return a.distance > b.distance;
    });

    // Sprites, particles and see-through surfaces show both sides.
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    const glm::vec3 cameraRight = camera.GetTransform().Right();
    const glm::vec3 cameraUp = camera.GetTransform().Up();

    auto drawDynamic = [&](GLsizei count) {
        glBindVertexArray(dynamicVao_);
        UseIdentityModel();
        glBindBuffer(GL_ARRAY_BUFFER, dynamicVbo_);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(worldScratch_.size() * sizeof(WorldVertex)),
                     worldScratch_.data(), GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, count);
        ++drawCalls_;
        trianglesSent_ += count / 3;
    };
    auto pushQuad = [&](const glm::vec3 corners[4], const glm::vec2 uvs[4], const glm::vec4& color) {
        static const int order[6] = {0, 1, 2, 0, 2, 3};
        for (int k : order)
            worldScratch_.push_back({corners[k], {0, 0, -1}, color, uvs[k]});
    };

    // Consecutive sprites of one texture (floor icons from one atlas) are drawn together.
    const Texture* spriteBatch = nullptr;
    auto flushSprites = [&] {
        if (!spriteBatch)
            return;
        const WorldProgram& program = use(true);
        const glm::vec4 white(1.0f);
        glUniform4fv(program.color, 1, &white[0]);
        glUniform2f(program.uvOffset, 0, 0);
        glUniform2f(program.uvScale, 1, 1);
        glUniform1i(program.lit, 0);
        glUniform1i(program.vertexColors, 1);
        SetTextureUniforms(const_cast<Texture*>(spriteBatch));
        drawDynamic(static_cast<GLsizei>(worldScratch_.size()));
        spriteBatch = nullptr;
    };
    auto spriteTexture = [](const SpriteRenderer& renderer) {
        return renderer.sprite->texture ? renderer.sprite->texture.get() : Texture::White().get();
    };
    for (const Deferred& item : transparent) {
        if (!item.sprite || spriteTexture(*item.sprite) != spriteBatch)
            flushSprites();
        if (item.renderer) {
            Mesh& mesh = *item.mesh;
            UploadMesh(mesh);
            if (mesh.gpuIndexCount == 0)
                continue;
            const Instance instance = Instance::Of(item.renderer->GetTransform().LocalToWorldMatrix());
            setMaterial(item.renderer->SharedMaterial().get(), false);
            DrawInstances(mesh, &instance, 1);
        } else if (item.sprite) {
            SpriteRenderer& renderer = *item.sprite;
            const Sprite& sprite = *renderer.sprite;
            glm::vec3 corners[4];
            spriteCorners(renderer, corners);
            // Sprite uvs run from the top; the world shader expects v up.
            glm::vec2 uvMin = sprite.UvMin(), uvMax = sprite.UvMax();
            float u0 = uvMin.x, u1 = uvMax.x, vBottom = 1.0f - uvMax.y, vTop = 1.0f - uvMin.y;
            if (renderer.flipX)
                std::swap(u0, u1);
            if (renderer.flipY)
                std::swap(vBottom, vTop);
            const glm::vec2 uvs[4] = {{u0, vBottom}, {u1, vBottom}, {u1, vTop}, {u0, vTop}};
            if (!spriteBatch) {
                worldScratch_.clear();
                spriteBatch = spriteTexture(renderer);
            }
            const Material* material = renderer.SharedMaterial().get();
            const Color tint = renderer.color * (material ? material->color : Color::White());
            pushQuad(corners, uvs, ToVec(tint));
        } else if (item.particles) {
            ParticleSystem& system = *item.particles;
            worldScratch_.clear();
            const glm::vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            for (const auto& particle : system.Particles()) {
                const float t = std::clamp(particle.age / particle.lifetime, 0.0f, 1.0f);
                const Color color = Color::Lerp(system.startColor, system.endColor, t);
                const float half = particle.size * (1.0f + (system.endSizeFactor - 1.0f) * t) * 0.5f;
                const glm::vec3 r = cameraRight * half, u = cameraUp * half;
                const glm::vec3 corners[4] = {particle.position - r - u, particle.position + r - u,
                                              particle.position + r + u, particle.position - r + u};
                pushQuad(corners, uvs, ToVec(color));
            }
            const Material* material = system.SharedMaterial().get();
            const glm::vec4 tint = material ? ToVec(material->color) : glm::vec4(1.0f);
            const WorldProgram& program = use(true);
            glUniform4fv(program.color, 1, &tint[0]);
            glUniform2f(program.uvOffset, 0, 0);
            glUniform2f(program.uvScale, 1, 1);
            glUniform1i(program.lit, 0);
            glUniform1i(program.vertexColors, 1);
            SetTextureUniforms(system.texture ? system.texture.get()
                                              : ParticleSystem::DefaultTexture().get());
            if (system.blend == ParticleSystem::Blend::Additive)
                glBlendFunc(GL_SRC_ALPHA, GL_ONE);
            drawDynamic(static_cast<GLsizei>(worldScratch_.size()));
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        }
    }
    flushSprites();
    glDepthMask(GL_TRUE);
}

void GlRenderer::DrawCanvas(Engine& engine, glm::ivec2 size, std::size_t firstQuad) {
    const auto* list = engine.GetSubsystem<CanvasDrawList>();
    if (!list || list->Size() <= firstQuad)
        return;
    const auto& quads = list->Quads();

    canvasScratch_.clear();
    canvasScratch_.reserve(quads.size() * 4);
    for (const CanvasQuad& quad : quads) {
        for (const CanvasVertex& v : quad.corners)
            canvasScratch_.push_back({v.position, v.uv, ToVec(v.color)});
    }
    glUseProgram(canvasProgram_);
    glUniform2f(canvas_.screen, static_cast<float>(size.x), static_cast<float>(size.y));
    glUniform1i(canvas_.texture, 0);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(canvasVao_);
    glBindBuffer(GL_ARRAY_BUFFER, canvasVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(canvasScratch_.size() * sizeof(CanvasVertexGl)),
                 canvasScratch_.data(), GL_STREAM_DRAW);
    if (canvasIndexCapacity_ < quads.size()) {
        canvasIndexCapacity_ = std::max<std::size_t>(quads.size(), canvasIndexCapacity_ * 2);
        std::vector<GLuint> indices;
        indices.reserve(canvasIndexCapacity_ * 6);
        for (std::size_t q = 0; q < canvasIndexCapacity_; ++q) {
            const GLuint b = static_cast<GLuint>(q * 4);
            indices.insert(indices.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
        }
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, canvasIbo_);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLuint)),
                     indices.data(), GL_STATIC_DRAW);
    }

    // Consecutive quads with the same texture and clip are drawn together.
    std::size_t start = firstQuad;
    while (start < quads.size()) {
        const CanvasQuad& first = quads[start];
        std::size_t end = start + 1;
        auto sameClip = [](const std::optional<ClipRect>& a, const std::optional<ClipRect>& b) {
            if (a.has_value() != b.has_value())
                return false;
            return !a || (a->min == b->min && a->max == b->max);
        };
        while (end < quads.size() && quads[end].texture == first.texture &&
               sameClip(quads[end].clip, first.clip))
            ++end;
        if (first.clip) {
            if (first.clip->IsEmpty()) {
                start = end;
                continue;
            }
            glEnable(GL_SCISSOR_TEST);
            const int x = static_cast<int>(std::floor(first.clip->min.x));
            const int y = static_cast<int>(std::floor(size.y - first.clip->max.y));
            const int w = static_cast<int>(std::ceil(first.clip->max.x - first.clip->min.x));
            const int h = static_cast<int>(std::ceil(first.clip->max.y - first.clip->min.y));
            glScissor(x, y, std::max(w, 0), std::max(h, 0));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        SetTextureUniforms(first.texture.get());
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>((end - start) * 6), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(start * 6 * sizeof(GLuint)));
        ++drawCalls_;
        trianglesSent_ += static_cast<long>(end - start) * 2;
        start = end;
    }
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
}

// Fills `rgba` with the frame, top row first, 4 bytes per pixel. On false the vector is left as it
// was. Reads the back buffer, so call it after Render and before the buffers are swapped, as their
// contents are undefined afterwards.
bool GlRenderer::ReadPixels(glm::ivec2 size, std::vector<std::uint8_t>& rgba) const {
    if (!ready_ || size.x <= 0 || size.y <= 0)
        return false;
    std::vector<std::uint8_t> raw(static_cast<std::size_t>(size.x) * size.y * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    rgba.resize(raw.size());
    const std::size_t row = static_cast<std::size_t>(size.x) * 4;
    // GL delivers the bottom row first, so the rows are copied in reverse. With a height of 3,
    // output row 0 comes from raw row 2.
    for (int y = 0; y < size.y; ++y)
        std::copy_n(raw.data() + (size.y - 1 - y) * row, row, rgba.data() + y * row);
    // The window is opaque: alpha left by blending is not part of the picture.
    for (std::size_t i = 3; i < rgba.size(); i += 4)
        rgba[i] = 255;
    return true;
}

}  // namespace platform
