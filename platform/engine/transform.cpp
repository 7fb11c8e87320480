/*
 * Combines an object's local position, rotation and scale with those of its parents to give world
 * values, and converts world values back. Only local values are authoritative: world setters first
 * bring their input into the parent's space. The world matrix and rotation are computed
 * recursively on demand and kept under separate flags, which Changed() clears down the tree after
 * a write that altered something. FromEuler and ToEuler must agree on one turn order.
 */
#include "platform/engine/transform.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/scene_object.h"

namespace platform {
namespace {

float NormalizeDegrees(float degrees) {
    // fmod keeps the sign, so -30 stays negative and becomes 330. Values within rounding distance
    // of a full turn read as 0, not as nearly 360.
    float d = std::fmod(degrees, 360.0f);
    if (d < 0.0f)
        d += 360.0f;
    if (d >= 359.9995f)
        d = 0.0f;
    return d;
}

}  // namespace

const Transform* Transform::ParentTransform() const {
    SceneObject* parent = owner_ ? owner_->GetParent() : nullptr;
    return parent ? &parent->GetTransform() : nullptr;
}

glm::mat4 Transform::LocalMatrix() const {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), localPosition_);
    m *= glm::mat4_cast(LocalRotation());
    m = glm::scale(m, localScale_);
    return m;
}

void Transform::Changed() {
    ++version_;
    // The version rises even when the walk stops here. Reading a child's position keeps its
    // parent's matrix, so a later change to that parent still reaches the child and raises its
    // version.
    if (!worldKept_ && !rotationKept_)
        return;
    worldKept_ = false;
    rotationKept_ = false;
    if (owner_) {
        for (const auto& child : owner_->children_)
            child->transform_.Changed();
    }
}

glm::mat4 Transform::LocalToWorldMatrix() const {
    if (!worldKept_) {
        const Transform* parent = ParentTransform();
        // The recursion fills in every ancestor's matrix first, which upholds the rule Changed()
        // relies on to stop early.
        world_ = parent ? parent->LocalToWorldMatrix() * LocalMatrix() : LocalMatrix();
        worldKept_ = true;
    }
    return world_;
}

glm::vec3 Transform::Position() const {
    const Transform* parent = ParentTransform();
    return parent ? parent->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(const glm::vec3& position) {
    const Transform* parent = ParentTransform();
    if (Store(localPosition_, parent ? parent->InverseTransformPoint(position) : position))
        Changed();
}

glm::quat Transform::Rotation() const {
    if (!rotationKept_) {
        const Transform* parent = ParentTransform();
        worldRotation_ = parent ? parent->Rotation() * LocalRotation() : LocalRotation();
        rotationKept_ = true;
    }
    return worldRotation_;
}

void Transform::SetRotation(const glm::quat& rotation) {
    const Transform* parent = ParentTransform();
    // World rotation is parent times local, so the parent's inverse goes on the left to recover
    // the local part.
    StoreRotation(glm::normalize(parent ? glm::inverse(parent->Rotation()) * rotation : rotation));
}

// Multiplies scales per axis and ignores rotation, so it is only approximate under a rotated
// parent with uneven scale. Nothing is kept between calls.
glm::vec3 Transform::LossyScale() const {
    const Transform* parent = ParentTransform();
    return parent ? parent->LossyScale() * localScale_ : localScale_;
}

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
    return glm::vec3(LocalToWorldMatrix() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
    return glm::vec3(WorldToLocalMatrix() * glm::vec4(world, 1.0f));
}

void Transform::LookAt(const glm::vec3& target, const glm::vec3& up) {
    const glm::vec3 delta = target - Position();
    // The dot product is a squared length, so 1e-12 means a distance of one millionth.
    if (glm::dot(delta, delta) < 1e-12f)
        return;
    const glm::vec3 forward = glm::normalize(delta);
    glm::vec3 right = glm::cross(up, forward);
    if (glm::dot(right, right) < 1e-12f) {
        // Looking straight along `up`: any right axis perpendicular to forward will do.
        right = glm::cross(glm::vec3(0, 0, 1), forward);
        // Forward lies along Z itself here, as when `up` is +Z, so X serves instead.
        if (glm::dot(right, right) < 1e-12f)
            right = glm::cross(glm::vec3(1, 0, 0), forward);
    }
    right = glm::normalize(right);
    const glm::vec3 trueUp = glm::cross(forward, right);
    // The columns are where local X, Y and Z end up, matching Right(), Up() and Forward().
    glm::mat3 basis(right, trueUp, forward);
    SetRotation(glm::normalize(glm::quat_cast(basis)));
}

void Transform::Rotate(const glm::vec3& degrees, bool world) {
    const glm::quat delta = FromEuler(degrees);
    if (world) {
        // A delta on the left turns about world axes; on the right, as below, about the object's
        // own.
        SetRotation(delta * Rotation());
    } else {
        StoreRotation(glm::normalize(LocalRotation() * delta));
    }
}

void Transform::RotateAround(const glm::vec3& point, const glm::vec3& axis, float degrees) {
    if (glm::dot(axis, axis) < 1e-12f)
        return;
    const glm::quat delta = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
    // Swings the offset from the point: (1,0,0) turned 90 degrees about +Y around the origin lands
    // at (0,0,-1).
    SetPosition(point + delta * (Position() - point));
    SetRotation(delta * Rotation());
}

glm::quat Transform::FromEuler(const glm::vec3& degrees) {
    const glm::vec3 r = glm::radians(degrees);
    const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    return glm::normalize(qy * qx * qz);
}

glm::vec3 Transform::ToEuler(const glm::quat& rotation) {
    // For R = Ry * Rx * Rz: R(2,3) = -sin x, R(1,3) = sin y cos x, R(3,3) = cos y cos x,
    // R(2,1) = cos x sin z, R(2,2) = cos x cos z. GLM matrices are indexed [column][row].
    const glm::mat3 m = glm::mat3_cast(glm::normalize(rotation));
    // Rounding can push the sine slightly past 1, for which asin would return NaN.
    const float sx = glm::clamp(-m[2][1], -1.0f, 1.0f);
    float x = std::asin(sx);
    float y;
    float z;
    if (std::abs(sx) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: the Z turn folds into Y.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    return {NormalizeDegrees(glm::degrees(x)), NormalizeDegrees(glm::degrees(y)),
            NormalizeDegrees(glm::degrees(z))};
}

}  // namespace platform
