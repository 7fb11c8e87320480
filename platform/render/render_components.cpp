/*
 * Implements the components the renderer draws or looks through. Mesh renderers, sprite renderers,
 * cameras, lights and particle systems join a per-engine RenderList when enabled and leave it when
 * disabled, and Camera::Main and Light::Main choose from those lists. Camera maps world points to
 * pixels and back through the same projection and view matrices, so the two directions agree.
 * ParticleSystem runs from LateUpdate through Simulate, which ages and removes particles before it
 * emits new ones; Play resets the clock, carry and burst flags that Simulate works from.
 */
#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/random.h"
#include "platform/engine/scene_object.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_list.h"
#include "platform/render/renderer.h"

namespace platform {

// ---------------------------------------------------------------------------------------------
// Renderers

Material* Renderer::GetMaterial() {
    // The copy is made once, and later calls return it until SetSharedMaterial clears the flag. A
    // material given through SetMaterial already counts as owned and is not cloned.
    if (!ownsMaterial_) {
        material_ = material_ ? material_->Clone() : Material::Create("Default");
        ownsMaterial_ = true;
    }
    return material_.get();
}

const MeshPtr& MeshRenderer::MeshAt(float distance) const {
    const MeshPtr* chosen = &mesh_;
    // Later matches replace earlier ones, so lods must be sorted nearest first. With levels at 10
    // and 50, distance 60 ends on the second, 20 on the first and 5 keeps mesh_. A level without a
    // mesh is passed over.
    for (const Lod& lod : lods) {
        if (distance >= lod.distance && lod.mesh)
            chosen = &lod.mesh;
    }
    return *chosen;
}

void MeshRenderer::OnEnable() {
    Engine::Current().Subsystem<RenderList<MeshRenderer>>().Add(this);
}

void MeshRenderer::OnDisable() {
    // The list holds plain pointers, so a renderer must leave it before it goes away.
    if (auto* list = Engine::Current().GetSubsystem<RenderList<MeshRenderer>>())
        list->Remove(this);
}

glm::vec2 SpriteRenderer::WorldSize() const {
    if (!sprite)
        return {0, 0};
    // A 200x100 pixel rect at 100 pixels per unit is 2x1 units.
    return glm::vec2(sprite->rect.width, sprite->rect.height) / sprite->pixelsPerUnit;
}

void SpriteRenderer::OnEnable() {
    Engine::Current().Subsystem<RenderList<SpriteRenderer>>().Add(this);
}

void SpriteRenderer::OnDisable() {
    if (auto* list = Engine::Current().GetSubsystem<RenderList<SpriteRenderer>>())
        list->Remove(this);
}

// ---------------------------------------------------------------------------------------------
// Camera

Camera* Camera::Main() {
    // Remembers the first enabled camera as the fallback when none carries the tag; null when no
    // camera is enabled.
    Camera* first = nullptr;
    for (Camera* camera : Engine::Current().Subsystem<RenderList<Camera>>().All()) {
        if (!camera->IsActiveAndEnabled())
            continue;
        if (camera->GetGameObject()->CompareTag("MainCamera"))
            return camera;
        if (!first)
            first = camera;
    }
    return first;
}

glm::vec2 Camera::ScreenSize() {
    return glm::vec2(Input::ScreenSize());
}

float Camera::Aspect(glm::vec2 screenSize) const {
    return screenSize.y > 0 ? screenSize.x / screenSize.y : 1.0f;
}

glm::mat4 Camera::ViewMatrix() const {
    const Transform& transform = GetTransform();
    // Scale is left out of the pose, so a scaled object does not stretch the view. The inverse
    // brings world points into camera space, and the z mirror applies after it.
    const glm::mat4 pose =
        glm::translate(glm::mat4(1.0f), transform.Position()) * glm::mat4_cast(transform.Rotation());
    // Forward (+Z) in the world becomes -Z for the graphics card.
    return glm::scale(glm::mat4(1.0f), glm::vec3(1, 1, -1)) * glm::inverse(pose);
}

glm::mat4 Camera::ProjectionMatrix(float aspect) const {
    // Keeps the near plane above 0 and the far plane beyond it, since the projection divides by
    // their difference: 0 and 0 become 0.0001 and 0.0011.
    const float nearPlane = std::max(nearClipPlane, 1e-4f);
    const float farPlane = std::max(farClipPlane, nearPlane + 1e-3f);
    return glm::perspective(glm::radians(std::clamp(fieldOfView, 1.0f, 179.0f)), aspect, nearPlane, farPlane);
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world, glm::vec2 screenSize) const {
    const glm::vec4 clip = ProjectionMatrix(Aspect(screenSize)) * ViewMatrix() * glm::vec4(world, 1.0f);
    // Depth is measured along the forward axis, not straight to the point, and is negative behind
    // the camera. ScreenToWorldPoint expects the same measure in screen.z.
    const float depth = glm::dot(world - GetTransform().Position(), GetTransform().Forward());
    // A point level with the eye has w near 0 and no place on the screen; the centre stands in for
    // it instead of a division by zero.
    if (std::abs(clip.w) < 1e-8f)
        return {screenSize.x * 0.5f, screenSize.y * 0.5f, depth};
    const glm::vec3 ndc = glm::vec3(clip) / clip.w;
    // Screen y grows downwards while ndc y grows upwards, hence the flip: on 800x600, ndc (0, 0.5)
    // lands at (400, 150).
    return {(ndc.x + 1.0f) * 0.5f * screenSize.x, (1.0f - ndc.y) * 0.5f * screenSize.y, depth};
}

Ray Camera::ScreenPointToRay(glm::vec2 screen, glm::vec2 screenSize) const {
    // Undoes the mapping of WorldToScreenPoint: (400, 150) on 800x600 gives (0, 0.5) again. A
    // screen without size counts as its centre.
    const glm::vec2 ndc(screenSize.x > 0 ? 2.0f * screen.x / screenSize.x - 1.0f : 0.0f,
                        screenSize.y > 0 ? 1.0f - 2.0f * screen.y / screenSize.y : 0.0f);
    const glm::mat4 inverse = glm::inverse(ProjectionMatrix(Aspect(screenSize)) * ViewMatrix());
    glm::vec4 nearPoint = inverse * glm::vec4(ndc, -1.0f, 1.0f);
    glm::vec4 farPoint = inverse * glm::vec4(ndc, 1.0f, 1.0f);
    // Unprojected points are homogeneous and must be divided by w before they are subtracted. The
    // ray starts on the near plane, not at the eye.
    nearPoint /= nearPoint.w;
    farPoint /= farPoint.w;
    Ray ray;
    ray.origin = glm::vec3(nearPoint);
    ray.direction = glm::normalize(glm::vec3(farPoint - nearPoint));
    return ray;
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen, glm::vec2 screenSize) const {
    const Ray ray = ScreenPointToRay({screen.x, screen.y}, screenSize);
    const glm::vec3 eye = GetTransform().Position();
    const float along = glm::dot(ray.direction, GetTransform().Forward());
    if (along < 1e-6f)
        return eye;
    // `along` is the cosine between the ray and forward, so dividing by it turns depth into length
    // along the ray: depth 4 at cosine 0.8 is 5 units.
    return eye + ray.direction * (screen.z / along);
}

void Camera::OnEnable() {
    Engine::Current().Subsystem<RenderList<Camera>>().Add(this);
}

void Camera::OnDisable() {
    if (auto* list = Engine::Current().GetSubsystem<RenderList<Camera>>())
        list->Remove(this);
}

// ---------------------------------------------------------------------------------------------
// Light

Color Light::ambientColor = Color(0.35f, 0.37f, 0.42f, 1.0f);

Light* Light::Main() {
    // The light enabled earliest wins; null when none is active, which callers must handle.
    for (Light* light : Engine::Current().Subsystem<RenderList<Light>>().All()) {
        if (light->IsActiveAndEnabled())
            return light;
    }
    return nullptr;
}

glm::vec3 Light::Direction() const {
    return GetTransform().Forward();
}

void Light::OnEnable() {
    Engine::Current().Subsystem<RenderList<Light>>().Add(this);
}

void Light::OnDisable() {
    if (auto* list = Engine::Current().GetSubsystem<RenderList<Light>>())
        list->Remove(this);
}

// ---------------------------------------------------------------------------------------------
// Particles

const TexturePtr& ParticleSystem::DefaultTexture() {
    static const TexturePtr texture = [] {
        const int size = 32;
        std::vector<std::uint8_t> pixels(size * size * 4);
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                // Samples pixel centres, so the disc is symmetric: x runs from -0.96875 to
                // 0.96875.
                const float dx = (x + 0.5f) / size * 2.0f - 1.0f;
                const float dy = (y + 0.5f) / size * 2.0f - 1.0f;
                const float d = std::sqrt(dx * dx + dy * dy);
                const float alpha = std::clamp(1.0f - d, 0.0f, 1.0f);
                const std::size_t i = (static_cast<std::size_t>(y) * size + x) * 4;
                pixels[i] = pixels[i + 1] = pixels[i + 2] = 255;
                // Smoothstep softens both the middle and the rim: 0.25 becomes about 0.156, while
                // 0.5 stays 0.5. Colour stays white even where alpha is 0, so filtering brings in
                // no dark fringe.
                pixels[i + 3] = Color::ToByte(alpha * alpha * (3.0f - 2.0f * alpha));
            }
        }
        return Texture::FromPixels(size, size, std::move(pixels), "particle");
    }();
    return texture;
}

void ParticleSystem::Awake() {
    if (playOnAwake)
        Play();
}

void ParticleSystem::OnEnable() {
    Engine::Current().Subsystem<RenderList<ParticleSystem>>().Add(this);
}

void ParticleSystem::OnDisable() {
    if (auto* list = Engine::Current().GetSubsystem<RenderList<ParticleSystem>>())
        list->Remove(this);
}

void ParticleSystem::Play() {
    playing_ = true;
    // Restarts the timeline only; particles still alive carry on.
    playTime_ = 0.0f;
    emitCarry_ = 0.0f;
    burstDone_.assign(bursts_.size(), false);
}

void ParticleSystem::Stop(bool clear) {
    playing_ = false;
    if (clear)
        particles_.clear();
}

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) {
        // Particles over the limit are dropped, not queued for later.
        if (static_cast<int>(particles_.size()) >= maxParticles)
            return;
        EmitOne();
    }
}

void ParticleSystem::EmitOne() {
    // Each call draws afresh: randomness 0.2 scales a value by 0.8 to 1.2, independently for
    // speed, size and lifetime.
    auto vary = [this](float value) { return value * (1.0f + Random::Range(-randomness, randomness)); };
    const Transform& transform = GetTransform();
    glm::vec3 direction;
    if (shape == Shape::Sphere) {
        // A uniform direction on the sphere.
        const float z = Random::Range(-1.0f, 1.0f);
        const float angle = Random::Range(0.0f, 6.2831853f);
        // Uniform z with a uniform angle covers the sphere evenly. The max guards the root against
        // a rounding error below 0.
        const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
        direction = {r * std::cos(angle), r * std::sin(angle), z};
    } else {
        // A direction within the cone around the forward axis.
        const float spread = glm::radians(std::clamp(coneAngle, 0.0f, 180.0f));
        // coneAngle is measured from the axis to the edge: 30 degrees draws z from about 0.866 to
        // 1, and 180 covers the whole sphere.
        const float cosMax = std::cos(spread);
        const float z = Random::Range(cosMax, 1.0f);
        const float angle = Random::Range(0.0f, 6.2831853f);
        const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
        direction = transform.TransformDirection({r * std::cos(angle), r * std::sin(angle), z});
    }
    Particle particle;
    // The world position is taken at birth, so moving the object later does not drag its particles
    // along.
    particle.position = transform.Position();
    particle.velocity = direction * vary(startSpeed);
    particle.size = std::max(0.0f, vary(startSize));
    particle.lifetime = std::max(0.01f, vary(startLifetime));
    particle.color = startColor;
    particles_.push_back(particle);
}

void ParticleSystem::Simulate(float dt) {
    if (dt < 0.0f)
        return;
    // Age and move the living.
    for (Particle& particle : particles_) {
        particle.age += dt;
        // Velocity changes before position: from rest, gravity 10 over 0.1 s gives speed -1 and a
        // move of -0.1.
        particle.velocity.y -= gravity * dt;
        particle.position += particle.velocity * dt;
    }
    // Removing the dead before emitting frees their places under maxParticles in the same step.
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                    [](const Particle& p) { return p.age >= p.lifetime; }),
                     particles_.end());
    // Checked only after the ageing above, so particles alive at Stop finish their lives.
    if (!playing_)
        return;

    playTime_ += dt;
    // Bursts added since Play get a flag of their own, not yet done.
    if (burstDone_.size() != bursts_.size())
        burstDone_.resize(bursts_.size(), false);
    for (std::size_t i = 0; i < bursts_.size(); ++i) {
        if (!burstDone_[i] && playTime_ >= bursts_[i].time) {
            burstDone_[i] = true;
            Emit(bursts_[i].count);
        }
    }
    // The fraction carries over, so low rates still emit: rate 10 at 0.25 s makes 2.5, emits 2 and
    // keeps 0.5, and the next step emits 3.
    emitCarry_ += std::max(0.0f, emissionRate) * dt;
    const int due = static_cast<int>(emitCarry_);
    emitCarry_ -= static_cast<float>(due);
    Emit(due);

    if (duration > 0.0f && playTime_ >= duration) {
        if (loop) {
            // Keeps the overshoot so loops do not drift: 2.1 with duration 2 restarts at 0.1.
            // Cleared flags let the bursts fire again from the next step.
            playTime_ = std::fmod(playTime_, duration);
            burstDone_.assign(bursts_.size(), false);
        } else {
            playing_ = false;
        }
    }
}

void ParticleSystem::LateUpdate() {
    Simulate(Time::DeltaTime());
}

}  // namespace platform
