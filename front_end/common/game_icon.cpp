#include "front_end/common/game_icon.h"

#include <algorithm>

#include "front_end/common/style.h"

namespace style {
namespace {

using Vec = glm::vec2;

// The road's middle line, in units of the icon's side: from the bottom edge up to the horizon.
Vec RoadPoint(float t) {
    const Vec p0(0.34f, 1.04f), p1(0.98f, 0.80f), p2(0.02f, 0.58f), p3(0.66f, 0.42f);
    const float u = 1.0f - t;
    return u * u * u * p0 + 3.0f * u * u * t * p1 + 3.0f * u * t * t * p2 + t * t * t * p3;
}

// The road narrows towards the horizon.
float RoadWidth(float t) {
    return 0.24f - 0.19f * t;
}

}  // namespace

platform::PixelCanvas DrawGameIcon(int size) {
    size = std::clamp(size, 16, 1024);
    const float s = static_cast<float>(size);
    const float corner = s * 0.2f;

    platform::PixelCanvas scene(size, size, kSky);
    scene.FillCircle({s * 0.26f, s * 0.24f}, s * 0.11f, kAccent);  // the sun
    scene.FillEllipse({s * 0.86f, s * 0.62f}, {s * 0.45f, s * 0.22f}, Color::FromHex(0x2A8444));
    scene.FillEllipse({s * 0.35f, s * 0.98f}, {s * 0.95f, s * 0.54f}, kSuccess);

    constexpr int kSteps = 48;
    for (int i = 0; i < kSteps; ++i) {
        const float t0 = static_cast<float>(i) / kSteps, t1 = static_cast<float>(i + 1) / kSteps;
        scene.DrawLine(RoadPoint(t0) * s, RoadPoint(t1) * s, RoadWidth(t0) * s, kInk);
    }
    if (size >= 32) {
        // A dashed centre line: every other stretch of the road.
        for (int i = 0; i < kSteps; i += 4) {
            const float t0 = static_cast<float>(i) / kSteps, t1 = static_cast<float>(i + 2) / kSteps;
            scene.DrawLine(RoadPoint(t0) * s, RoadPoint(t1) * s, std::max(1.0f, RoadWidth(t0) * s * 0.09f),
                           kPaper);
        }
    }

    // The car, seen from the side, on the near bend of the road.
    const Vec car = RoadPoint(0.18f) * s;
    const Color body = kSeatColors[0];
    const float w = s * 0.30f, h = s * 0.11f;
    scene.FillRoundedRect({car.x - w * 0.30f, car.y - h * 1.75f}, {car.x + w * 0.22f, car.y - h * 0.6f},
                          h * 0.35f, body);
    scene.FillRoundedRect({car.x - w * 0.22f, car.y - h * 1.55f}, {car.x + w * 0.14f, car.y - h * 0.85f},
                          h * 0.2f, kPaper);  // the windows
    scene.FillRoundedRect({car.x - w * 0.5f, car.y - h}, {car.x + w * 0.5f, car.y + h * 0.15f}, h * 0.4f,
                          body);
    for (const float x : {car.x - w * 0.28f, car.x + w * 0.28f}) {
        scene.FillCircle({x, car.y + h * 0.15f}, h * 0.42f, kInk);
        scene.FillCircle({x, car.y + h * 0.15f}, h * 0.18f, kPaperDim);
    }

    // Only what lies inside the rounded square is kept, its edge as soft as the shapes'.
    platform::PixelCanvas mask(size, size);
    mask.FillRoundedRect({0.0f, 0.0f}, {s, s}, corner, Color::White());
    platform::PixelCanvas icon(size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x)
            icon.Blend(x, y, scene.GetPixel(x, y), mask.GetPixel(x, y).a);
    }
    return icon;
}

}  // namespace style
