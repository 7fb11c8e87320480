#pragma once
// Position, rotation and scale of a scene object relative to its parent. The world is laid out
// with +X right, +Y up and +Z forward; Euler angles are in degrees and applied Z, then X, then Y.
// The world matrix and rotation are worked out on first use and kept until this transform or
// one above it changes, so still objects (a board of boxes) cost nothing to ask again.

#include <cstdint>
#include <cstring>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace platform {

class SceneObject;

class Transform {
  public:
    explicit Transform(SceneObject* owner) : owner_(owner) {}

    // Local values, relative to the parent.
    const glm::vec3& LocalPosition() const { return localPosition_; }
    void SetLocalPosition(const glm::vec3& position) {
        if (Store(localPosition_, position))
            Changed();
    }
    const glm::quat& LocalRotation() const {
        if (eulerPending_) {
            localRotation_ = FromEuler(eulerSource_);
            eulerPending_ = false;
        }
        return localRotation_;
    }
    void SetLocalRotation(const glm::quat& rotation) { StoreRotation(glm::normalize(rotation)); }
    const glm::vec3& LocalScale() const { return localScale_; }
    void SetLocalScale(const glm::vec3& scale) {
        if (Store(localScale_, scale))
            Changed();
    }
    glm::vec3 LocalEulerAngles() const { return ToEuler(LocalRotation()); }
    // The rotation the angles give is worked out when it is first read: an object turned every
    // frame that nothing reads (headless, a hidden model) costs no conversion.
    void SetLocalEulerAngles(const glm::vec3& degrees) {
        if (RotationFromEuler(degrees))
            return;
        eulerSource_ = degrees;
        eulerKnown_ = true;
        eulerPending_ = true;
        Changed();
    }
    // True when the local rotation is the one these angles give, set by SetLocalEulerAngles and
    // not changed since (the angles are compared bit for bit, without working the rotation out).
    bool RotationFromEuler(const glm::vec3& degrees) const {
        return eulerKnown_ && std::memcmp(&eulerSource_, &degrees, sizeof(glm::vec3)) == 0;
    }

    // World values.
    glm::vec3 Position() const;
    void SetPosition(const glm::vec3& position);
    glm::quat Rotation() const;
    void SetRotation(const glm::quat& rotation);
    glm::vec3 EulerAngles() const { return ToEuler(Rotation()); }
    void SetEulerAngles(const glm::vec3& degrees) { SetRotation(FromEuler(degrees)); }
    glm::vec3 LossyScale() const;

    glm::vec3 Forward() const { return Rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 Up() const { return Rotation() * glm::vec3(0, 1, 0); }
    glm::vec3 Right() const { return Rotation() * glm::vec3(1, 0, 0); }

    glm::mat4 LocalMatrix() const;
    glm::mat4 LocalToWorldMatrix() const;
    glm::mat4 WorldToLocalMatrix() const { return glm::inverse(LocalToWorldMatrix()); }
    glm::vec3 TransformPoint(const glm::vec3& local) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
    glm::vec3 TransformDirection(const glm::vec3& local) const { return Rotation() * local; }

    // Turns the object so that its forward axis points at the target, keeping `up` as close to
    // its up axis as possible. A target at the object's own position leaves it unchanged.
    void LookAt(const glm::vec3& target, const glm::vec3& up = glm::vec3(0, 1, 0));
    // Rotates by Euler angles in degrees, in local space (or world space when `world` is true).
    void Rotate(const glm::vec3& degrees, bool world = false);
    void RotateAround(const glm::vec3& point, const glm::vec3& axis, float degrees);
    void Translate(const glm::vec3& delta) { SetPosition(Position() + delta); }

    SceneObject* Owner() const { return owner_; }
    // A number that changes whenever the world position, rotation or matrix read since its last
    // change may differ now (this transform or one above it changed): a reader keeps what it
    // worked out from them for as long as the number stays the same.
    std::uint64_t Version() const { return version_; }

    static glm::quat FromEuler(const glm::vec3& degrees);
    static glm::vec3 ToEuler(const glm::quat& rotation);

  private:
    friend class SceneObject;

    const Transform* ParentTransform() const;
    // Writes `value` into `field` and says whether that changed its bits: a value written again
    // as it was changes nothing (the kept world values stay right, Version() stays the same).
    template <class V>
    static bool Store(V& field, const V& value) {
        if (std::memcmp(&field, &value, sizeof(V)) == 0)
            return false;
        field = value;
        return true;
    }
    // Sets the local rotation (normalised), forgetting the angles it came from when it changes.
    void StoreRotation(const glm::quat& rotation) {
        (void)LocalRotation();
        if (Store(localRotation_, rotation)) {
            eulerKnown_ = false;
            Changed();
        }
    }
    // Forgets the kept world values of this transform and of every one below it. A transform
    // whose values are not kept has none kept below it (they are worked out from the top down),
    // so the walk stops there.
    void Changed();

    SceneObject* owner_;
    glm::vec3 localPosition_{0.0f};
    // Read through LocalRotation(): while eulerPending_, it is still to be worked out from
    // eulerSource_. While eulerKnown_, it is the rotation eulerSource_ gives.
    mutable glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 eulerSource_{0.0f};
    bool eulerKnown_ = false;
    mutable bool eulerPending_ = false;
    glm::vec3 localScale_{1.0f};
    mutable glm::mat4 world_{1.0f};
    mutable glm::quat worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    std::uint64_t version_ = 0;
    mutable bool worldKept_ = false;
    mutable bool rotationKept_ = false;
};

}  // namespace platform
