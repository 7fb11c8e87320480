/*
 * Turns rigid bodies under accumulated torque, tracks which collider volumes overlap and answers
 * segment casts. Enabling a Collider or Rigidbody registers its raw pointer with the PhysicsWorld,
 * which does not own it; disabling takes it out again. OnFixedStep first lets the bodies use up
 * their pending torques, then refreshes the boxes of colliders whose transform or shape version
 * changed, then updates touching_, and only then calls trigger handlers, because these can
 * re-enter the world and change its lists. The pair tests read the boxes cached by that refresh,
 * while Overlap and the casts ask the colliders for fresh Bounds.
 */
#include "platform/physics/physics.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"

namespace platform {
namespace {

// For the OnDisable methods, which skip their removal when this gives null. OnEnable goes through
// Physics::World() instead, because it needs a world to register with.
PhysicsWorld* ExistingWorld() {
    return Engine::HasCurrent() ? Engine::Current().GetSubsystem<PhysicsWorld>() : nullptr;
}

// Divides component by component and gives 0 where the divisor is not above 0, so that a zero
// inertia means no turning about that axis rather than an infinite speed.
glm::vec3 SafeDivide(const glm::vec3& value, const glm::vec3& by) {
    return {by.x > 0.0f ? value.x / by.x : 0.0f, by.y > 0.0f ? value.y / by.y : 0.0f,
            by.z > 0.0f ? value.z / by.z : 0.0f};
}

// Separating-axis test of two oriented boxes. Boxes whose faces only touch do not overlap.
bool BoxesOverlap(const WorldBox& a, const WorldBox& b) {
    constexpr float kParallel = 1e-6f;
    float r[3][3];
    float absR[3][3];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            // r[i][j] is the cosine between axis i of A and axis j of B. It expresses B's axes in
            // A's frame, so the tests below need only r, its absolute values and the centre offset
            // t.
            r[i][j] = glm::dot(a.axes[i], b.axes[j]);
            absR[i][j] = std::fabs(r[i][j]);
        }
    }
    const glm::vec3 d = b.center - a.center;
    const float t[3] = {glm::dot(d, a.axes[0]), glm::dot(d, a.axes[1]), glm::dot(d, a.axes[2])};
    const glm::vec3& ea = a.halfExtents;
    const glm::vec3& eb = b.halfExtents;

    // The faces of A, then of B.
    for (int i = 0; i < 3; ++i) {
        const float ra = ea[i];
        const float rb = eb[0] * absR[i][0] + eb[1] * absR[i][1] + eb[2] * absR[i][2];
        // The boxes are apart on an axis when the distance between centres reaches the sum of
        // their half-widths along it. Two aligned unit boxes 1.0 apart on X give 1.0 >= 0.5 + 0.5
        // and are separated; at 0.9 this axis does not separate them. The >= is what makes
        // touching faces not count.
        if (std::fabs(t[i]) >= ra + rb)
            return false;
    }
    for (int j = 0; j < 3; ++j) {
        const float ra = ea[0] * absR[0][j] + ea[1] * absR[1][j] + ea[2] * absR[2][j];
        const float rb = eb[j];
        const float proj = t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j];
        if (std::fabs(proj) >= ra + rb)
            return false;
    }
    // The cross products of edges; a small margin keeps nearly parallel edges from giving a
    // false separation.
    for (int i = 0; i < 3; ++i) {
        // Added only now so that the face tests above stay exact; with the margin in them, faces
        // that just touch would no longer separate there. For parallel edges the cross product is
        // near zero, so both sides of the comparison below would be near zero and rounding could
        // decide it.
        for (int j = 0; j < 3; ++j)
            absR[i][j] += kParallel;
    }
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3;
        const int i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3;
            const int j2 = (j + 2) % 3;
            // The axis is A's axis i crossed with B's axis j. It is perpendicular to both, so each
            // box's half-width along it comes from its other two axes only: i1 and i2 for A, j1
            // and j2 for B.
            const float ra = ea[i1] * absR[i2][j] + ea[i2] * absR[i1][j];
            const float rb = eb[j1] * absR[i][j2] + eb[j2] * absR[i][j1];
            const float proj = t[i2] * r[i1][j] - t[i1] * r[i2][j];
            if (std::fabs(proj) >= ra + rb)
                return false;
        }
    }
    return true;
}

// The half-width on each world axis is the sum of what the three box axes contribute to it. A box
// with half extents of 1 turned 45 degrees about Z reaches 0.707 + 0.707 = 1.414 along X and Y,
// and still 1 along Z.
AlignedBox AlignedAround(const WorldBox& box) {
    glm::vec3 reach(0.0f);
    for (int i = 0; i < 3; ++i)
        reach += glm::abs(box.axes[i]) * box.halfExtents[i];
    return {box.center - reach, box.center + reach};
}

// True when the two boxes are apart on a world axis by more than a rounding margin, so that
// their volumes cannot overlap; boxes closer than that go to the full test.
bool FarApart(const AlignedBox& a, const AlignedBox& b) {
    for (int i = 0; i < 3; ++i) {
        // Rounding error in floats grows with the size of the coordinates, so the margin grows
        // with them too; the 1 keeps it above zero near the origin.
        const float margin = 1e-4f * (1.0f + std::fabs(a.min[i]) + std::fabs(a.max[i]) + std::fabs(b.min[i]) +
                                      std::fabs(b.max[i]));
        if (a.max[i] + margin < b.min[i] || b.max[i] + margin < a.min[i])
            return true;
    }
    return false;
}

// Where the segment start + s * delta (s in 0..1) enters the box; false when it misses or
// starts inside.
bool SegmentEntersBox(const WorldBox& box, const glm::vec3& start, const glm::vec3& delta, float& s,
                      glm::vec3& normal) {
    // The segment is clipped against the box's three pairs of faces, in the box's own axes. enter
    // is the latest entry and leave the earliest exit so far; the segment meets the box only while
    // enter <= leave. With half extents of 1, a start at -3 and a delta of 4 along one axis, t1 is
    // (-1 + 3) / 4 = 0.5 and t2 is (1 + 3) / 4 = 1.
    const glm::vec3 offset = start - box.center;
    float enter = 0.0f;
    float leave = 1.0f;
    bool inside = true;
    int enterAxis = -1;
    float enterSign = 0.0f;
    for (int i = 0; i < 3; ++i) {
        const float p = glm::dot(offset, box.axes[i]);
        const float d = glm::dot(delta, box.axes[i]);
        const float e = box.halfExtents[i];
        // Being on or beyond a face on one axis is enough to count as outside, so a segment that
        // starts exactly on a face can still hit it.
        if (std::fabs(p) >= e)
            inside = false;
        // The segment runs parallel to this pair of faces: it either misses the box altogether or
        // is not limited by them. This also avoids dividing by almost zero below.
        if (std::fabs(d) < 1e-9f) {
            if (std::fabs(p) > e)
                return false;
            continue;
        }
        float t1 = (-e - p) / d;
        float t2 = (e - p) / d;
        float sign = -1.0f;  // entering through the face on the negative side
        // When the segment runs against the axis, it meets the positive face first, so the two
        // values change places and the outward normal points along +axis.
        if (t1 > t2) {
            std::swap(t1, t2);
            sign = 1.0f;
        }
        // Until an axis is recorded, a t1 equal to enter is accepted as well. Without that, a
        // start exactly on a face, where t1 is 0, would record no axis and be reported as a miss.
        // A negative t1 is never recorded, because that face lies behind the start.
        if (t1 > enter || enterAxis < 0) {
            if (t1 >= enter) {
                enter = t1;
                enterAxis = i;
                enterSign = sign;
            }
        }
        leave = std::min(leave, t2);
        if (enter > leave)
            return false;
    }
    // enterAxis is still unset when no face was crossed at or after the start, as with a segment
    // of zero length.
    if (inside || enterAxis < 0)
        return false;
    if (enter < 0.0f || enter > 1.0f)
        return false;
    s = enter;
    normal = box.axes[enterAxis] * enterSign;
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Collider

const std::string& Collider::GetTag() const {
    return GetGameObject()->GetTag();
}

bool Collider::CompareTag(std::string_view tag) const {
    return GetGameObject()->CompareTag(tag);
}

Rigidbody* Collider::AttachedRigidbody() const {
    return GetGameObject()->GetComponentInParent<Rigidbody>();
}

void Collider::OnEnable() {
    Physics::World().Add(this);
}

void Collider::OnDisable() {
    if (PhysicsWorld* world = ExistingWorld())
        world->Remove(this);
}

WorldBox BoxCollider::Bounds() const {
    const Transform& transform = GetTransform();
    const glm::quat rotation = transform.Rotation();
    // A mirrored object has a negative scale; the absolute value keeps the half extents from going
    // negative. The axes come from the rotation alone and so keep unit length, as the overlap and
    // cast tests require. A size of 2 at scale 3 gives a half extent of 3.
    const glm::vec3 scale = glm::abs(transform.LossyScale());
    WorldBox box;
    box.center = transform.TransformPoint(center_);
    box.axes[0] = rotation * glm::vec3(1, 0, 0);
    box.axes[1] = rotation * glm::vec3(0, 1, 0);
    box.axes[2] = rotation * glm::vec3(0, 0, 1);
    box.halfExtents = 0.5f * size_ * scale;
    return box;
}

// ---------------------------------------------------------------------------------------------
// Rigidbody

void Rigidbody::SetAngularVelocity(const glm::vec3& velocity) {
    angularVelocity_ = velocity;
    // Shortens the vector without changing its direction: with a maximum of 7, a velocity of (0,
    // 14, 0) is scaled by 0.5 to (0, 7, 0).
    const float length = glm::length(angularVelocity_);
    if (length > maxAngularVelocity_ && length > 0.0f)
        angularVelocity_ *= maxAngularVelocity_ / length;
}

void Rigidbody::SetMaxAngularVelocity(float maximum) {
    // The current velocity is not cut here. The new limit takes effect at the next
    // SetAngularVelocity call or the next step of a non-kinematic body.
    maxAngularVelocity_ = std::max(0.0f, maximum);
}

void Rigidbody::SetAngularDrag(float drag) {
    angularDrag_ = std::max(0.0f, drag);
}

void Rigidbody::SetMass(float mass) {
    // Written as a negated comparison so that NaN is refused too. The old mass then stays in
    // place.
    if (!(mass > 0.0f)) {
        Log::Warning("Rigidbody on '" + GetGameObject()->GetName() + "': mass must be above 0");
        return;
    }
    mass_ = mass;
}

glm::vec3 Rigidbody::InertiaTensor() const {
    if (inertiaSet_)
        return inertia_;
    // Worked out again on each call, so changes of mass, collider size or scale count until
    // SetInertiaTensor fixes the values. For a solid box, the inertia about X is m / 12 * (y² +
    // z²): mass 12 and size (2, 1, 1) give (2, 5, 5).
    glm::vec3 size(1.0f);
    if (auto* box = GetGameObject()->GetComponent<BoxCollider>())
        size = box->Size() * glm::abs(GetTransform().LossyScale());
    const glm::vec3 sq = size * size;
    const glm::vec3 inertia = mass_ / 12.0f * glm::vec3(sq.y + sq.z, sq.x + sq.z, sq.x + sq.y);
    // A flat box still resists turning about its thin axes.
    return glm::max(inertia, glm::vec3(1e-4f));
}

void Rigidbody::SetInertiaTensor(const glm::vec3& inertia) {
    // The floor keeps each component above zero, since Step divides by them.
    inertia_ = glm::max(inertia, glm::vec3(1e-6f));
    inertiaSet_ = true;
}

void Rigidbody::AddTorque(const glm::vec3& torque, ForceMode mode) {
    // Torques only add up here; the velocity does not change until Step. The four sums are kept
    // apart because Step treats them differently: two go through the inertia and two do not, and
    // one of each kind is scaled by dt.
    switch (mode) {
        case ForceMode::Force:
            pendingTorque_ += torque;
            break;
        case ForceMode::Impulse:
            pendingImpulse_ += torque;
            break;
        case ForceMode::Acceleration:
            pendingAcceleration_ += torque;
            break;
        case ForceMode::VelocityChange:
            pendingVelocityChange_ += torque;
            break;
    }
}

void Rigidbody::AddRelativeTorque(const glm::vec3& torque, ForceMode mode) {
    // Turned into world space with the rotation at the time of the call, so a body that is rotated
    // before the next step does not take the torque's direction with it.
    AddTorque(GetTransform().Rotation() * torque, mode);
}

void Rigidbody::Step(float dt) {
    const glm::quat rotation = GetTransform().Rotation();
    if (!kinematic_) {
        // Through the inertia, in the body's axes.
        const glm::vec3 inertia = InertiaTensor();
        // The inertia is a diagonal in the body's axes, so the torque is turned into those axes,
        // divided there and turned back. With no rotation, a torque of 10 about Y, an inertia of 2
        // and dt = 0.02 add 10 * 0.02 / 2 = 0.1 rad/s.
        const glm::vec3 localTorque = glm::inverse(rotation) * (pendingTorque_ * dt + pendingImpulse_);
        angularVelocity_ += rotation * SafeDivide(localTorque, inertia);
        angularVelocity_ += pendingAcceleration_ * dt + pendingVelocityChange_;
        // Dividing by 1 + dt * drag, rather than subtracting a share of the speed, means that even
        // a large drag cannot reverse the direction. A drag of 1 at dt = 0.02 leaves about 98% of
        // the speed.
        angularVelocity_ *= 1.0f / (1.0f + dt * angularDrag_);
        // Goes through the setter to apply the speed limit, after the torques and the drag.
        SetAngularVelocity(angularVelocity_);
        const float speed = glm::length(angularVelocity_);
        // A body at rest has no axis to turn about, and dividing by its speed would give NaN.
        if (speed > 0.0f) {
            const glm::quat turn = glm::angleAxis(speed * dt, angularVelocity_ / speed);
            // Multiplying the turn on the left applies it about a world axis, which is the space
            // angularVelocity_ is in.
            GetTransform().SetRotation(turn * rotation);
        }
    }
    // Cleared for kinematic bodies as well, so torque added while a body is kinematic is dropped
    // and not saved up for later.
    pendingTorque_ = pendingImpulse_ = pendingAcceleration_ = pendingVelocityChange_ = glm::vec3(0.0f);
}

void Rigidbody::OnEnable() {
    Physics::World().Add(this);
}

void Rigidbody::OnDisable() {
    if (PhysicsWorld* world = ExistingWorld())
        world->Remove(this);
}

// ---------------------------------------------------------------------------------------------
// World

PhysicsWorld& Physics::World() {
    return Engine::Current().Subsystem<PhysicsWorld>();
}

void PhysicsWorld::Add(Collider* collider) {
    if (!IsRegistered(collider)) {
        colliders_.push_back(collider);
        // aligned_ must keep the same indices as colliders_. The last known box is stored because
        // the step skips a collider whose versions have not changed, and its entry here would then
        // not be filled in.
        aligned_.push_back(collider->seenAligned_);
        membersChanged_ = true;
    }
}

bool PhysicsWorld::IsRegistered(const Collider* collider) const {
    return std::find(colliders_.begin(), colliders_.end(), collider) != colliders_.end();
}

void PhysicsWorld::Remove(Collider* collider) {
    for (std::size_t i = colliders_.size(); i-- > 0;) {
        if (colliders_[i] == collider) {
            colliders_.erase(colliders_.begin() + static_cast<std::ptrdiff_t>(i));
            aligned_.erase(aligned_.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    membersChanged_ = true;
    // The ended pairs are copied out and erased before anyone is told, because a handler may come
    // back into the world and change touching_ during the walk.
    std::vector<Pair> ended;
    for (auto it = touching_.begin(); it != touching_.end();) {
        if (it->second.first == collider || it->second.second == collider) {
            ended.push_back(it->second);
            it = touching_.erase(it);
        } else {
            ++it;
        }
    }
    for (const Pair& pair : ended) {
        Notify(pair.first, pair.second, false);
        Notify(pair.second, pair.first, false);
    }
}

void PhysicsWorld::Add(Rigidbody* body) {
    if (std::find(bodies_.begin(), bodies_.end(), body) == bodies_.end())
        bodies_.push_back(body);
}

void PhysicsWorld::Remove(Rigidbody* body) {
    bodies_.erase(std::remove(bodies_.begin(), bodies_.end(), body), bodies_.end());
}

void PhysicsWorld::Notify(Collider* self, Collider* other, bool enter) {
    // Tells one side only; callers make a second call with the colliders exchanged for the other
    // side.
    SceneObject* object = self->GetGameObject();
    if (object->IsDestroyQueued())
        return;  // going away: it hears nothing more
    // A copy: a handler may add components.
    std::vector<Component*> receivers;
    for (const auto& component : object->AllComponents())
        receivers.push_back(component.get());
    for (Component* receiver : receivers) {
        // An earlier handler in this same round may have destroyed this component.
        if (receiver->IsDestroyed())
            continue;
        if (enter)
            receiver->OnTriggerEnter(other);
        else
            receiver->OnTriggerExit(other);
    }
}

// Purely geometric and worked out from the current transforms; unlike PairTouches, it ignores
// trigger flags and whether both are on the same object.
bool PhysicsWorld::Overlap(const Collider& a, const Collider& b) {
    return BoxesOverlap(a.Bounds(), b.Bounds());
}

bool PhysicsWorld::PairTouches(const Collider& a, const Collider& b) {
    // The cheap checks come first and the full box test last. The cached boxes must be up to date,
    // which the refresh loop in OnFixedStep sees to before any pair is tested.
    if (!a.IsTrigger() && !b.IsTrigger())
        return false;
    if (FarApart(a.seenAligned_, b.seenAligned_))
        return false;
    if (a.GetGameObject() == b.GetGameObject())
        return false;
    return BoxesOverlap(a.seenBox_, b.seenBox_);
}

void PhysicsWorld::AddPair(Collider* a, Collider* b, std::map<PairKey, Pair>& pairs) {
    // The lower id goes first, so a pair has one key whichever way round it was found.
    if (a->Id() > b->Id())
        std::swap(a, b);
    pairs.emplace(PairKey{a->Id(), b->Id()}, Pair{a, b});
}

void PhysicsWorld::SweepAll(std::map<PairKey, Pair>& now) {
    // The world-aligned boxes around the volumes are swept along X in order of their left edges:
    // a box meets only the ones that start before its right edge ends, and pairs far apart on any
    // world axis are dropped before the full test.
    const std::size_t count = colliders_.size();
    float reachX = 0.0f;
    for (const Collider* collider : colliders_)
        reachX = std::max(
            {reachX, std::fabs(collider->seenAligned_.min.x), std::fabs(collider->seenAligned_.max.x)});
    const auto aligned = [this](std::size_t index) -> const AlignedBox& {
        return colliders_[index]->seenAligned_;
    };
    // No pair's rounding margin on X is wider than this one.
    const float sweepMargin = 1e-4f * (1.0f + 4.0f * reachX);
    std::vector<std::size_t>& order = orderKept_;
    order.resize(count);
    for (std::size_t i = 0; i < count; ++i)
        order[i] = i;
    // A box whose place is not a number goes first and so meets every other box.
    auto left = [&](std::size_t index) {
        const float x = aligned(index).min.x;
        // NaN compares false with everything, which would break the consistent ordering that
        // std::sort requires.
        return std::isnan(x) ? -std::numeric_limits<float>::infinity() : x;
    };
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return left(a) < left(b); });
    for (std::size_t at = 0; at < count; ++at) {
        const std::size_t i = order[at];
        for (std::size_t next = at + 1; next < count; ++next) {
            const std::size_t j = order[next];
            // The list is sorted by left edge, so all later boxes start at least as far to the
            // right and the inner loop can stop.
            if (aligned(j).min.x > aligned(i).max.x + sweepMargin)
                break;
            if (PairTouches(*colliders_[i], *colliders_[j]))
                AddPair(colliders_[i], colliders_[j], now);
        }
    }
}

void PhysicsWorld::OnFixedStep(float dt) {
    std::vector<Rigidbody*>& bodies = bodiesKept_;
    bodies.assign(bodies_.begin(), bodies_.end());
    for (Rigidbody* body : bodies)
        body->Step(dt);

    // Which pairs overlap now. Each collider's box is worked out again only when its transform or
    // shape changed, and counts as moved only when the box came out different; a pair of
    // colliders neither of which moved touches as it did.
    std::vector<std::size_t>& moved = movedKept_;
    moved.clear();
    for (std::size_t i = 0; i < colliders_.size(); ++i) {
        Collider* collider = colliders_[i];
        const Transform& transform = collider->GetTransform();
        // Reset before the early continue; otherwise a collider that has come to rest would still
        // count as moved from an earlier step.
        collider->moved_ = false;
        if (collider->seen_ && transform.Version() == collider->seenTransform_ &&
            collider->shapeVersion_ == collider->seenShape_)
            continue;
        // The box can come out the same although the transform's version went up. The comparison
        // is by bytes, so 0.0 and -0.0 count as different, which costs no more than another test
        // of the pairs.
        const WorldBox box = collider->Bounds();
        // A change of its shape (its size, or whether it is a trigger) always counts.
        const bool same = collider->seen_ && collider->shapeVersion_ == collider->seenShape_ &&
                          std::memcmp(&box, &collider->seenBox_, sizeof(WorldBox)) == 0;
        collider->seenBox_ = box;
        collider->seenAligned_ = AlignedAround(box);
        aligned_[i] = collider->seenAligned_;
        collider->seenTransform_ = transform.Version();
        collider->seenShape_ = collider->shapeVersion_;
        collider->seen_ = true;
        if (!same) {
            collider->moved_ = true;
            moved.push_back(i);
        }
    }
    if (moved.empty() && !membersChanged_)
        return;

    std::vector<Pair> exits;
    std::vector<PairKey> enters;
    if (membersChanged_) {
        // Cleared before the handlers run, so colliders that they add or remove set it again and
        // bring a full sweep on the next step.
        membersChanged_ = false;
        std::map<PairKey, Pair> now;
        SweepAll(now);
        for (const auto& [key, pair] : touching_) {
            // Pairs found in both maps are left alone, so a contact that goes on does not fire
            // again.
            if (!now.count(key))
                exits.push_back(pair);
        }
        for (const auto& [key, pair] : now) {
            if (!touching_.count(key))
                enters.push_back(key);
        }
        touching_ = std::move(now);
    } else {
        // Only the pairs of a moved collider can have changed: its pairs are tested again, and it
        // is tested against every other collider (a pair of two moved ones once).
        for (auto it = touching_.begin(); it != touching_.end();) {
            const Pair& pair = it->second;
            if ((pair.first->moved_ || pair.second->moved_) && !PairTouches(*pair.first, *pair.second)) {
                exits.push_back(pair);  // in the order of their keys, as the map holds them
                it = touching_.erase(it);
            } else {
                ++it;
            }
        }
        std::vector<std::pair<PairKey, Pair>> met;
        for (const std::size_t i : moved) {
            const AlignedBox& around = aligned_[i];
            for (std::size_t j = 0; j < colliders_.size(); ++j) {
                // The boxes side by side in one list: most colliders are far from a moved one.
                if (j == i || FarApart(around, aligned_[j]))
                    continue;
                // moved was filled in rising index order, as binary_search needs. With moved = {2,
                // 5}, the pair is tested when i is 2 and j is 5, and skipped when i is 5 and j is
                // 2.
                if (j < i && std::binary_search(moved.begin(), moved.end(), j))
                    continue;  // the pair was tested from j
                Collider* a = colliders_[i];
                Collider* b = colliders_[j];
                if (!PairTouches(*a, *b))
                    continue;
                if (a->Id() > b->Id())
                    std::swap(a, b);
                const PairKey key{a->Id(), b->Id()};
                if (!touching_.count(key))
                    met.push_back({key, Pair{a, b}});
            }
        }
        // The pairs were found in index order; sorting by key makes the enter calls come in the
        // same order as after a full sweep, where they are read from a map.
        std::sort(met.begin(), met.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
        for (const auto& [key, pair] : met) {
            touching_.emplace(key, pair);
            enters.push_back(key);
        }
    }

    // Handlers may disable colliders (which ends their pairs at once) or destroy objects.
    for (const Pair& pair : exits) {
        Notify(pair.first, pair.second, false);
        Notify(pair.second, pair.first, false);
    }
    for (const PairKey& key : enters) {
        // enters holds keys rather than pairs so that each one can be looked up again here, just
        // before its handlers are called.
        auto it = touching_.find(key);
        if (it == touching_.end())
            continue;  // ended by an earlier handler
        // A copy, because the first side's handlers may end the pair and erase the map entry. The
        // second side is told only if the pair is still there afterwards.
        const Pair pair = it->second;
        Notify(pair.first, pair.second, true);
        if (touching_.count(key))
            Notify(pair.second, pair.first, true);
    }
}

bool PhysicsWorld::Linecast(const glm::vec3& start, const glm::vec3& end, RaycastHit* hit,
                            bool hitTriggers) const {
    const glm::vec3 delta = end - start;
    const float length = glm::length(delta);
    float best = std::numeric_limits<float>::max();
    RaycastHit found;
    for (Collider* collider : colliders_) {
        if (!hitTriggers && collider->IsTrigger())
            continue;
        float s = 0.0f;
        glm::vec3 normal;
        // Uses the current Bounds and not the boxes of the last step, so a cast sees objects where
        // they are now.
        if (!SegmentEntersBox(collider->Bounds(), start, delta, s, normal))
            continue;
        // The comparison is strict, so of two colliders entered at the same point the one earlier
        // in colliders_ is kept.
        if (s < best) {
            best = s;
            found.collider = collider;
            // s is a fraction of the segment: 0.25 on a segment of length 10 is a distance of 2.5.
            found.distance = s * length;
            found.point = start + delta * s;
            found.normal = normal;
        }
    }
    if (!found.collider)
        return false;
    // Written only on a hit; after a miss the caller's structure is as it was.
    if (hit)
        *hit = found;
    return true;
}

bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                           RaycastHit* hit, bool hitTriggers) const {
    const float length = glm::length(direction);
    // The negated comparisons refuse NaN as well as zero and negative values, and a zero direction
    // could not be normalised below.
    if (!(length > 0.0f) || !(maxDistance > 0.0f))
        return false;
    // The direction need not have unit length: (0, 0, 2) with a maxDistance of 5 ends 5 units
    // along Z, and the hit distance is in world units.
    return Linecast(origin, origin + direction / length * maxDistance, hit, hitTriggers);
}

}  // namespace platform
