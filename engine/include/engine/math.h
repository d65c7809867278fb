// Plain value types of the engine: points, sizes, rectangles, colours and 2D affine transforms.
// Everything here is a small copyable value with no ownership and no engine state.
// Coordinates are in pixels with the origin at the bottom left and y pointing up.
#pragma once

#include <cstdint>
#include <cstring>

namespace engine {

// Slack, in seconds, when a sum of float frame steps is compared with a deadline: sixty steps of
// 1/60 s fall a hair short of 1.0, and that must not cost a frame. Far below any frame step.
constexpr double kTimeSlack = 1e-5;

// A point or a vector.
struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
    constexpr bool operator==(Vec2 o) const { return x == o.x && y == o.y; }
    constexpr bool operator!=(Vec2 o) const { return !(*this == o); }
    float length() const;
};

// A width and a height.
struct Size {
    float width = 0, height = 0;
    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    constexpr bool operator==(Size o) const { return width == o.width && height == o.height; }
    constexpr bool operator!=(Size o) const { return !(*this == o); }
};

// An axis-aligned rectangle: origin is the bottom-left corner.
struct Rect {
    Vec2 origin;
    Size size;
    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(Vec2 o, Size s) : origin(o), size(s) {}
    float minX() const { return origin.x; }
    float maxX() const { return origin.x + size.width; }
    float minY() const { return origin.y; }
    float maxY() const { return origin.y + size.height; }
    float midX() const { return origin.x + size.width * 0.5f; }
    float midY() const { return origin.y + size.height * 0.5f; }
    // True when the rectangle has no area.
    bool empty() const { return size.width <= 0 || size.height <= 0; }
    // Edges count as inside; an empty rectangle contains nothing.
    bool contains(Vec2 p) const;
    // True when the two rectangles overlap or touch; empty ones never meet.
    bool intersects(const Rect& o) const;
    // The common part, or an empty rectangle.
    Rect intersection(const Rect& o) const;
    bool operator==(const Rect& o) const { return origin == o.origin && size == o.size; }
};

// 8-bit colours; the engine's pixels are premultiplied RGBA8.
struct Color3B {
    uint8_t r = 255, g = 255, b = 255;
    constexpr Color3B() = default;
    constexpr Color3B(uint8_t r_, uint8_t g_, uint8_t b_) : r(r_), g(g_), b(b_) {}
    constexpr bool operator==(Color3B o) const { return r == o.r && g == o.g && b == o.b; }
    static const Color3B WHITE, BLACK;
};
struct Color4B {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    constexpr Color4B() = default;
    constexpr Color4B(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(Color4B o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};
struct Color4F {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color4F() = default;
    constexpr Color4F(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}
};

// x == 0 && y == 0 (either sign of zero), read from the bits: the walk asks it of every node,
// and two float compares cost several times as much. False for a NaN, as the compares are.
inline bool bothZero(float x, float y) {
    uint32_t bx, by;
    std::memcpy(&bx, &x, sizeof bx);
    std::memcpy(&by, &y, sizeof by);
    return ((bx | by) << 1) == 0;
}

// 2D affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct Transform {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    static Transform identity() { return {}; }
    // Inline, as apply and operator* are: every visit of every node runs them.
    static Transform translation(float x, float y) {
        Transform t;
        t.tx = x;
        t.ty = y;
        return t;
    }
    // No rotation or skew: only a scale (of either sign) and a move.
    bool upright() const { return bothZero(b, c); }
    // Apply to a point.
    Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // Apply to a rectangle: the bounding box of its four transformed corners.
    Rect apply(const Rect& r) const;
    // this * o: first o, then this.
    Transform operator*(const Transform& o) const {
        Transform r;
        r.a = a * o.a + c * o.b;
        r.b = b * o.a + d * o.b;
        r.c = a * o.c + c * o.d;
        r.d = b * o.c + d * o.d;
        r.tx = a * o.tx + c * o.ty + tx;
        r.ty = b * o.tx + d * o.ty + ty;
        return r;
    }
    // The inverse; identity when the transform is singular (e.g. a scale of 0).
    Transform inverted() const;
    bool isSingular() const;
};

}  // namespace engine
