#pragma once
// Small, exact physics: rigid bodies that turn (a roulette wheel), box colliders, trigger volumes
// and line casts. There is no gravity, no linear motion and no collision response; a body's
// position is moved by code.
//
// Stepping: the world is an engine subsystem made on first use; on every fixed step (after the
// components' FixedUpdate) it turns the rigid bodies, then compares which colliders overlap and
// calls OnTriggerEnter / OnTriggerExit on every component of both objects (disabled components
// too, so a handler can switch things on). A pair counts when at least one of the two is a trigger
// and they are on different objects. Enter fires once when a pair starts to overlap, exit once
// when it stops, or when either collider is disabled or destroyed while they overlap (the
// remaining side is told; a side that is being destroyed is not).
//
//   auto* wheel = platform::SceneObject::Create("Wheel");
//   auto* body = wheel->AddComponent<platform::Rigidbody>();
//   body->SetMaxAngularVelocity(50.0f);
//   body->SetAngularDrag(1.0f);
//   body->AddRelativeTorque({0.0f, 40000.0f, 0.0f});  // applied on the next fixed step
//
//   platform::RaycastHit hit;
//   if (platform::Physics::Linecast(target, cameraPosition, &hit)) distance -= hit.distance;

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/engine/engine.h"

namespace platform {

class Rigidbody;

// An oriented box in world space.
struct WorldBox {
    glm::vec3 center{0.0f};
    glm::vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};  // unit axes
    glm::vec3 halfExtents{0.5f};                            // along each axis, scale included
};

// A box along the world axes (the one around a WorldBox, for a quick first test).
struct AlignedBox {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};
};

// A volume of an object. Enabled and active colliders take part in triggers and casts.
class Collider : public Component {
  public:
    bool IsTrigger() const { return isTrigger_; }
    void SetTrigger(bool trigger) {
        isTrigger_ = trigger;
        ShapeChanged();
    }
    // The tag of the collider's object ("Car", "3dIcon").
    const std::string& GetTag() const;
    bool CompareTag(std::string_view tag) const;
    // The rigid body on the collider's object or its nearest ancestor, if any.
    Rigidbody* AttachedRigidbody() const;

    // The collider's volume in world space, from its object's transform and its own shape only
    // (the world keeps the box until one of them changes).
    virtual WorldBox Bounds() const = 0;

  protected:
    void OnEnable() override;
    void OnDisable() override;
    // To be called whenever the collider's own shape changes (its centre, its size).
    void ShapeChanged() { ++shapeVersion_; }

  private:
    friend class PhysicsWorld;

    bool isTrigger_ = false;
    std::uint64_t shapeVersion_ = 0;
    // The box the world last worked out, and the versions of the transform and shape it came from.
    WorldBox seenBox_;
    AlignedBox seenAligned_;  // the world-aligned box around it
    std::uint64_t seenTransform_ = 0;
    std::uint64_t seenShape_ = 0;
    bool seen_ = false;
    bool moved_ = false;  // its box changed in the step being worked out
};

// A box of `Size()` around `Center()`, both in the object's local space (the object's rotation
// and scale apply).
class BoxCollider : public Collider {
  public:
    const glm::vec3& Center() const { return center_; }
    void SetCenter(const glm::vec3& center) {
        center_ = center;
        ShapeChanged();
    }
    const glm::vec3& Size() const { return size_; }
    // Negative sizes are taken as positive.
    void SetSize(const glm::vec3& size) {
        size_ = glm::abs(size);
        ShapeChanged();
    }

    WorldBox Bounds() const override;

  private:
    glm::vec3 center_{0.0f};
    glm::vec3 size_{1.0f};
};

enum class ForceMode {
    Force,           // torque over the step: Δω = I⁻¹ τ dt
    Impulse,         // Δω = I⁻¹ τ
    Acceleration,    // Δω = τ dt (ignores the inertia)
    VelocityChange,  // Δω = τ
};

// A body that turns under torque. On each fixed step, in this order: the torques added since the
// last step change the angular velocity; drag multiplies it by 1 / (1 + dt × drag); its length is
// limited to the maximum angular velocity; the object turns by it about the world axis it gives.
// Kinematic bodies are not moved by the step. Angular quantities are in radians (per second).
class Rigidbody : public Component {
  public:
    static constexpr float kDefaultMaxAngularVelocity = 7.0f;
    static constexpr float kDefaultAngularDrag = 0.05f;

    // World-space angular velocity.
    const glm::vec3& AngularVelocity() const { return angularVelocity_; }
    void SetAngularVelocity(const glm::vec3& velocity);
    float MaxAngularVelocity() const { return maxAngularVelocity_; }
    void SetMaxAngularVelocity(float maximum);  // negative taken as 0
    float AngularDrag() const { return angularDrag_; }
    void SetAngularDrag(float drag);  // negative taken as 0
    float Mass() const { return mass_; }
    void SetMass(float mass);  // kept above 0
    bool IsKinematic() const { return kinematic_; }
    void SetKinematic(bool kinematic) { kinematic_ = kinematic; }

    // The diagonal of the inertia tensor in the body's local axes. Until set, it is that of a
    // solid box of the object's BoxCollider (a unit cube without one) with the body's mass.
    glm::vec3 InertiaTensor() const;
    void SetInertiaTensor(const glm::vec3& inertia);

    // Torque about world axes, or about the body's own axes (turning about its local vertical:
    // {0, τ, 0}). Applied on the next fixed step.
    void AddTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);

    // One fixed step (the world calls it).
    void Step(float dt);

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    glm::vec3 angularVelocity_{0.0f};
    float maxAngularVelocity_ = kDefaultMaxAngularVelocity;
    float angularDrag_ = kDefaultAngularDrag;
    float mass_ = 1.0f;
    bool kinematic_ = false;
    bool inertiaSet_ = false;
    glm::vec3 inertia_{1.0f};
    // Pending changes, in world space: torque scaled by dt at the step, and direct changes.
    glm::vec3 pendingTorque_{0.0f};          // Force
    glm::vec3 pendingImpulse_{0.0f};         // Impulse
    glm::vec3 pendingAcceleration_{0.0f};    // Acceleration
    glm::vec3 pendingVelocityChange_{0.0f};  // VelocityChange
};

struct RaycastHit {
    Collider* collider = nullptr;
    float distance = 0.0f;   // from the start of the cast
    glm::vec3 point{0.0f};   // where the cast enters the collider
    glm::vec3 normal{0.0f};  // the face's outward normal there
};

// The physics of one engine.
class PhysicsWorld : public Subsystem {
  public:
    void OnFixedStep(float dt) override;

    // The first collider that the segment from `start` to `end` enters; colliders that contain
    // `start` are not hit. Triggers are hit unless `hitTriggers` is false.
    bool Linecast(const glm::vec3& start, const glm::vec3& end, RaycastHit* hit = nullptr,
                  bool hitTriggers = true) const;
    bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                 RaycastHit* hit = nullptr, bool hitTriggers = true) const;
    // True when the two colliders' volumes overlap now (touching faces do not count).
    static bool Overlap(const Collider& a, const Collider& b);

    std::size_t ColliderCount() const { return colliders_.size(); }
    // Pairs overlapping as of the last step.
    std::size_t TouchingPairCount() const { return touching_.size(); }

  private:
    friend class Collider;
    friend class Rigidbody;
    using PairKey = std::pair<std::uint64_t, std::uint64_t>;  // component ids, lower first
    using Pair = std::pair<Collider*, Collider*>;

    void Add(Collider* collider);
    void Remove(Collider* collider);
    void Add(Rigidbody* body);
    void Remove(Rigidbody* body);
    bool IsRegistered(const Collider* collider) const;
    // Whether the two colliders touch, from the boxes last worked out.
    static bool PairTouches(const Collider& a, const Collider& b);
    static void AddPair(Collider* a, Collider* b, std::map<PairKey, Pair>& pairs);
    // Every touching pair, from scratch.
    void SweepAll(std::map<PairKey, Pair>& now);
    static void Notify(Collider* self, Collider* other, bool enter);

    std::vector<Collider*> colliders_;
    std::vector<AlignedBox> aligned_;  // each collider's world-aligned box, as last worked out
    std::vector<Rigidbody*> bodies_;
    std::map<PairKey, Pair> touching_;
    bool membersChanged_ = false;  // a collider came or went since the pairs were last worked out
    // The step's working lists, used again from step to step.
    std::vector<Rigidbody*> bodiesKept_;
    std::vector<std::size_t> movedKept_;
    std::vector<std::size_t> orderKept_;
};

// Static access to the current engine's physics.
class Physics {
  public:
    static PhysicsWorld& World();
    static bool Linecast(const glm::vec3& start, const glm::vec3& end, RaycastHit* hit = nullptr,
                         bool hitTriggers = true) {
        return World().Linecast(start, end, hit, hitTriggers);
    }
    static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                        RaycastHit* hit = nullptr, bool hitTriggers = true) {
        return World().Raycast(origin, direction, maxDistance, hit, hitTriggers);
    }
};

}  // namespace platform
