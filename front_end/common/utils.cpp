/*
 * Helpers for colours, text and curves, plus two that place scene objects on sampled paths. The
 * curve functions are pure arithmetic on control points. ClampObjectToLine searches the scene for
 * the nearest sampled point and leaves the move and the turn to ClampObjectToLineInIndex, which
 * can also be called directly with a known index.
 */
#include "front_end/common/utils.h"

#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"

platform::Color Utils::GetPlayerColor(int index) {
    // A bad index is logged and answered with white, so callers get a usable colour instead of
    // reading outside the table.
    if (index < 0 || index >= static_cast<int>(PlayerColor.size())) {
        platform::Log::Error("Utils.GetPlayerColor: there is no player colour " + std::to_string(index));
        return platform::Color::White();
    }
    return PlayerColor[index];
}

platform::Color Utils::GetBoxTypeColor(BryBoardBox::BoxTypes type, bool forBoardEditor) {
    switch (type) {
        case BryBoardBox::BoxTypes::Payment:
            return forBoardEditor ? GameColors::PaymentColorForEditor : GameColors::PaymentColor;
        case BryBoardBox::BoxTypes::RandomGood:
            return forBoardEditor ? GameColors::GoodColorForEditor : GameColors::GoodColor;
        case BryBoardBox::BoxTypes::RandomBad:
            return forBoardEditor ? GameColors::BadColorForEditor : GameColors::BadColor;
        case BryBoardBox::BoxTypes::RandomSuccess:
            return forBoardEditor ? GameColors::SuccessColorForEditor : GameColors::SuccessColor;
        default:
            return platform::Color::Black();
    }
}

// A null list and an empty one both give an empty text; {1, 2, 3} gives "1, 2, 3".
std::string Utils::ToStringArray(const std::vector<int>* list) {
    std::string text;
    if (!list)
        return text;
    for (std::size_t i = 0; i < list->size(); ++i) {
        if (i)
            text += ", ";
        text += std::to_string((*list)[i]);
    }
    return text;
}

std::string Utils::RemoveLastCharIfComma(const std::string& ns) {
    // Removes one comma at most: "a,," becomes "a,", and a comma followed by a space is left
    // alone.
    if (!ns.empty() && ns.back() == ',')
        return ns.substr(0, ns.size() - 1);
    return ns;
}

glm::vec3 Utils::GetBezierPoint(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2,
                                const glm::vec3& p3, float t, float curveSlope) {
    // A curveSlope of 3 gives the usual cubic Bezier: at t = 0.5 the weights are 0.125, 0.375,
    // 0.375 and 0.125, which add up to 1. With another value the ends stay at p0 and p3, but the
    // weights between them no longer add up to 1.
    const float s = 1.0f - t;
    return s * s * s * p0 + curveSlope * t * s * s * p1 + curveSlope * t * t * s * p2 + t * t * t * p3;
}

float Utils::GetBezierLength(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2,
                             const glm::vec3& p3, float separation) {
    // Written as a negation so that NaN is refused too. A step of 0 would leave t where it is and
    // the loop below would never end.
    if (!(separation > 0.0f)) {
        platform::Log::Error("Utils.GetBezierLength: the separation must be above 0");
        return 0.0f;
    }
    float length = 0.0f;
    float t = 0.0f;
    glm::vec3 previous = GetBezierPoint(p0, p1, p2, p3, t);
    do {
        // The separation is a step of the parameter t, not a distance, so the straight pieces
        // added up can differ in length.
        t += separation;
        const glm::vec3 point = GetBezierPoint(p0, p1, p2, p3, t);
        length += glm::distance(point, previous);
        previous = point;
    } while (t < 1.0f);
    return length;
}

glm::vec3 Utils::GetCatmullRomPoint(const glm::vec3& P0, const glm::vec3& P1, const glm::vec3& P2,
                                    const glm::vec3& P3, float t, float /*curveSlope*/) {
    // The curve passes through P1 at t = 0 and P2 at t = 1; P0 and P3 only bend it. At t = 0.5 the
    // weights are -0.0625, 0.5625, 0.5625 and -0.0625.
    const float t2 = t * t;
    const float t3 = t2 * t;
    return 0.5f * (2.0f * P1 + (P2 - P0) * t + (2.0f * P0 - 5.0f * P1 + 4.0f * P2 - P3) * t2 +
                   (3.0f * P1 - P0 - 3.0f * P2 + P3) * t3);
}

int Utils::ClampObjectToLine(platform::SceneObject* go, SampledPath*& path, const SampledPath* exceptPath) {
    // Cleared first, so the caller must test the path for null: a returned 0 means either the
    // first point or that nothing was found.
    path = nullptr;
    if (!go)
        return 0;
    const glm::vec3 at = go->GetTransform().Position();
    // Also the reach of the search: points 99 units away or farther are never chosen, and the
    // object then stays where it is.
    float best = 99.0f;
    int bestIndex = 0;
    for (SampledPath* candidate : platform::SceneObject::FindObjectsOfType<SampledPath>()) {
        if (candidate == exceptPath)
            continue;
        const std::vector<glm::vec3>& points = candidate->SampledPoints();
        for (std::size_t i = 0; i < points.size(); ++i) {
            const float distance = glm::distance(points[i], at);
            // The strict comparison keeps the first of equally near points. Only the sampled
            // points count, not the stretches between them.
            if (distance < best) {
                best = distance;
                bestIndex = static_cast<int>(i);
                path = candidate;
            }
        }
    }
    if (!path)
        return 0;
    ClampObjectToLineInIndex(go, *path, bestIndex);
    return bestIndex;
}

void Utils::ClampObjectToLineInIndex(platform::SceneObject* go, const SampledPath& path, int index) {
    const std::vector<glm::vec3>& points = path.SampledPoints();
    if (!go || index < 0 || index >= static_cast<int>(points.size()))
        return;
    platform::Transform& transform = go->GetTransform();
    // The move comes first because the turn below reads the new position back from the transform.
    transform.SetPosition(points[static_cast<std::size_t>(index)]);
    // The object faces the following point, and the last point wraps to the first, as on a closed
    // loop: of 5 points, index 4 looks at index 0.
    const std::size_t next = static_cast<std::size_t>(index) + 1 < points.size() ? index + 1 : 0;
    transform.LookAt(points[next], path.GetRotationVector(transform.Position(), index - 1));
}
