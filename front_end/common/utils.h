#pragma once
// Small shared helpers: the game's fixed colours, the colour of a box type on the
// board, two text functions used when writing the saved game, and the curve maths of the board's
// roads.

#include <array>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "front_end/common/style.h"
#include "model/bry_board.h"
#include "platform/render/color.h"

struct GameColors {
    static constexpr platform::Color GoodColor{0.65f, 0.72f, 0.3f, 1.0f};
    static constexpr platform::Color GoodColorForEditor{0.25f, 0.4f, 0.25f, 1.0f};
    static constexpr platform::Color BadColor{0.88f, 0.5f, 0.36f, 1.0f};
    static constexpr platform::Color BadColorForEditor{0.85f, 0.2f, 0.2f, 1.0f};
    static constexpr platform::Color SuccessColor{0.7f, 0.5f, 0.54f, 1.0f};
    static constexpr platform::Color SuccessColorForEditor{0.7f, 0.1f, 0.7f, 1.0f};
    static constexpr platform::Color PaymentColor{0.1f, 0.56f, 0.52f, 1.0f};
    static constexpr platform::Color PaymentColorForEditor{0.5f, 0.9f, 0.9f, 1.0f};
};

namespace platform {
class SceneObject;
}

// A road's sampled points as the curve helpers see them; the board's paths are these.
class SampledPath {
  public:
    virtual ~SampledPath() = default;
    virtual const std::vector<glm::vec3>& SampledPoints() const = 0;
    // The "up" direction for an object at transformPos whose current point index is nodeIndex.
    virtual glm::vec3 GetRotationVector(const glm::vec3& transformPos, int nodeIndex) const = 0;
};

class Utils {
  public:
    static inline GameColors GeneralGameColors{};
    // The game's four fixed colours (good, bad, success, payment), as the board's boxes use them.
    // Not the seat colours: those are style::kSeatColors, their one table.
    static constexpr std::array<platform::Color, 4> PlayerColor = {
        GameColors::GoodColor, GameColors::BadColor, GameColors::SuccessColor, GameColors::PaymentColor};

    // PlayerColor[index]; white, with a logged error, outside the four.
    static platform::Color GetPlayerColor(int index);
    // Payday, good, bad and success boxes have their colours (the editor's variants when
    // forBoardEditor); every other type is black.
    static platform::Color GetBoxTypeColor(BryBoardBox::BoxTypes type, bool forBoardEditor);
    // "1, 2, 3"; empty for no list or an empty one.
    static std::string ToStringArray(const std::vector<int>* list);
    static std::string ToStringArray(const std::vector<int>& list) { return ToStringArray(&list); }
    // ns without its last character when that is ","; otherwise ns as it is.
    static std::string RemoveLastCharIfComma(const std::string& ns);

    // The cubic curve from p0 to p3 with handles p1 and p2:
    // s^3 p0 + w t s^2 p1 + w t^2 s p2 + t^3 p3, with s = 1 - t and w = curveSlope (3 is the
    // ordinary Bezier curve). t is not clamped.
    static glm::vec3 GetBezierPoint(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2,
                                    const glm::vec3& p3, float t, float curveSlope = 3.0f);
    // The length of the polyline through the curve's points every `separation` of t, from t = 0
    // to the first step at or past 1 (that last step may overshoot the end of the curve).
    static float GetBezierLength(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2,
                                 const glm::vec3& p3, float separation);
    // The uniform Catmull-Rom point between P1 and P2; curveSlope is accepted and not used.
    static glm::vec3 GetCatmullRomPoint(const glm::vec3& P0, const glm::vec3& P1, const glm::vec3& P2,
                                        const glm::vec3& P3, float t, float curveSlope = 0.5f);
    // Moves go onto the nearest sampled point (closer than 99 units) of every path in the scene
    // but exceptPath, turned towards the next point; gives the point's index and its path (null
    // and 0 when none is near). For laying out a board by hand; the game does not call it.
    static int ClampObjectToLine(platform::SceneObject* go, SampledPath*& path,
                                 const SampledPath* exceptPath = nullptr);
    // The same on a given path and point; nothing happens for an index past the points.
    static void ClampObjectToLineInIndex(platform::SceneObject* go, const SampledPath& path, int index);
};
