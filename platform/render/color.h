/*
 * Holds a colour as four floats with the arithmetic for tinting, scaling and blending, all usable
 * in constant expressions. Channels may leave 0..1 during the arithmetic, since the constructors
 * and operators do not clamp. The range is enforced where a float becomes a byte, so intermediate
 * sums keep their excess until then.
 */
#pragma once
// A colour with red, green, blue and alpha in 0..1 (straight, not premultiplied alpha).

#include <algorithm>
#include <cstdint>

namespace platform {

struct Color {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;

    constexpr Color() = default;
    constexpr Color(float red, float green, float blue, float alpha = 1.0f)
        : r(red), g(green), b(blue), a(alpha) {}

    // From 0..255 channels.
    static constexpr Color FromBytes(int red, int green, int blue, int alpha = 255) {
        // The float divisor avoids integer division, which would turn every channel below 255 into
        // 0.
        return {red / 255.0f, green / 255.0f, blue / 255.0f, alpha / 255.0f};
    }
    // From 0xRRGGBB, e.g. Color::FromHex(0x2E7D32).
    static constexpr Color FromHex(std::uint32_t rgb, float alpha = 1.0f) {
        // Each channel is shifted down and masked: 0x2E7D32 gives 46, 125 and 50, so red is about
        // 0.18. The top eight bits are ignored; alpha comes from the parameter.
        return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f,
                static_cast<float>((rgb >> 8) & 0xFF) / 255.0f, static_cast<float>(rgb & 0xFF) / 255.0f,
                alpha};
    }

    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    static constexpr Color Red() { return {1, 0, 0, 1}; }
    static constexpr Color Green() { return {0, 1, 0, 1}; }
    static constexpr Color Blue() { return {0, 0, 1, 1}; }
    static constexpr Color Yellow() { return {1, 0.92f, 0.016f, 1}; }
    static constexpr Color Gray() { return {0.5f, 0.5f, 0.5f, 1}; }

    constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }

    // Channel by channel (tinting).
    constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    // Alpha is scaled too; follow with WithAlpha to dim a colour without making it more
    // transparent.
    constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    constexpr Color operator+(const Color& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    constexpr bool operator==(const Color& o) const = default;

    // t is clamped to 0..1.
    static constexpr Color Lerp(const Color& from, const Color& to, float t) {
        t = std::clamp(t, 0.0f, 1.0f);
        return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
                from.a + (to.a - from.a) * t};
    }

    // 0..255 channel, clamped and rounded.
    static constexpr std::uint8_t ToByte(float v) {
        // Adding 0.5 before the truncating cast rounds to nearest: 0.5 becomes 127.5, then 128.
        // Clamping first keeps the result within a byte.
        return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
    }
};

}  // namespace platform
