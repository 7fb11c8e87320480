#pragma once
// A colour as authored data carries it: red, green, blue and alpha in 0..1. The presentation
// turns it into its own colour type.

struct Color {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;

    static constexpr Color White() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
    static constexpr Color Black() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
    constexpr bool operator==(const Color& o) const = default;
};
