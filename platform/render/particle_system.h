#pragma once
// A particle effect: particles leave the object's position in a cone around its forward axis (or
// in all directions), move at their start speed under an optional gravity, fade and shrink over
// their lifetime and are drawn as camera-facing squares (billboards) of a soft round texture,
// alpha-blended or additive. Particles live in world space once emitted. The simulation runs on
// scaled time, in LateUpdate.
//
//   auto* fx = object->AddComponent<platform::ParticleSystem>();
//   fx->startSpeed = 3.0f;
//   fx->startSize = 0.2f;
//   fx->maxParticles = 200;
//   fx->emissionRate = 40.0f;
//   fx->AddBurst(0.0f, 30);  // 30 particles when it starts playing
//   fx->Play();

#include <cstddef>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/renderer.h"

namespace platform {

class ParticleSystem : public Renderer {
  public:
    struct Particle {
        glm::vec3 position{0.0f};
        glm::vec3 velocity{0.0f};
        float size = 1.0f;
        float age = 0.0f;
        float lifetime = 1.0f;
        Color color;
    };
    struct Burst {
        float time = 0.0f;  // seconds after Play
        int count = 0;
    };
    enum class Shape { Cone, Sphere };
    enum class Blend { Alpha, Additive };

    float startSpeed = 5.0f;
    float startSize = 1.0f;
    float startLifetime = 2.0f;
    Color startColor = Color::White();
    Color endColor = Color::White().WithAlpha(0.0f);  // colour at the end of a particle's life
    float endSizeFactor = 1.0f;                       // size at the end of its life / start size
    int maxParticles = 1000;
    float emissionRate = 10.0f;  // particles per second while playing
    float gravity = 0.0f;        // units per second² downwards
    float randomness = 0.2f;     // ±fraction applied to speed, size and lifetime
    Shape shape = Shape::Cone;
    float coneAngle = 25.0f;  // degrees from the forward axis
    bool loop = true;
    float duration = 5.0f;  // seconds of one cycle (bursts repeat each cycle when looping)
    bool playOnAwake = true;
    Blend blend = Blend::Alpha;
    TexturePtr texture;  // null: the built-in soft circle

    void Play();
    // Stops emitting; the particles alive keep going until they die (or all go, with `clear`).
    void Stop(bool clear = false);
    void Clear() { particles_.clear(); }
    // Emits `count` particles at once (within maxParticles).
    void Emit(int count);
    void AddBurst(float time, int count) { bursts_.push_back({time, count}); }
    void ClearBursts() { bursts_.clear(); }
    bool IsPlaying() const { return playing_; }
    bool IsAlive() const { return playing_ || !particles_.empty(); }
    std::size_t ParticleCount() const { return particles_.size(); }
    const std::vector<Particle>& Particles() const { return particles_; }
    // Advances the simulation by `dt` seconds (LateUpdate does this every frame).
    void Simulate(float dt);

    // The soft round texture particles use by default.
    static const TexturePtr& DefaultTexture();

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

  private:
    void EmitOne();

    std::vector<Particle> particles_;
    std::vector<Burst> bursts_;
    std::vector<bool> burstDone_;
    bool playing_ = false;
    float playTime_ = 0.0f;
    float emitCarry_ = 0.0f;
};

}  // namespace platform
