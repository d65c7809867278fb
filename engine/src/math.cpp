// Value types: rectangle set operations and 2D affine transforms.
#include "engine/math.h"

#include <algorithm>
#include <cmath>

namespace engine {

const Color3B Color3B::WHITE{255, 255, 255};
const Color3B Color3B::BLACK{0, 0, 0};

float Vec2::length() const { return std::sqrt(x * x + y * y); }

// All four edges count as inside, but an empty rectangle contains nothing, not even its own
// corner.
bool Rect::contains(Vec2 p) const {
    if (empty()) return false;
    return p.x >= minX() && p.x <= maxX() && p.y >= minY() && p.y <= maxY();
}

// Touching edges count as an intersection. Rect(0, 0, 10, 10) and Rect(10, 0, 5, 5) intersect
// here, yet intersection returns an empty Rect for them.
bool Rect::intersects(const Rect& o) const {
    if (empty() || o.empty()) return false;
    return !(o.minX() > maxX() || o.maxX() < minX() || o.minY() > maxY() || o.maxY() < minY());
}

Rect Rect::intersection(const Rect& o) const {
    if (empty() || o.empty()) return Rect();
    float x0 = std::max(minX(), o.minX()), y0 = std::max(minY(), o.minY());
    float x1 = std::min(maxX(), o.maxX()), y1 = std::min(maxY(), o.maxY());
    if (x1 <= x0 || y1 <= y0) return Rect();
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

// Returns the axis-aligned box around the four transformed corners. All four are needed because
// rotation or a negative scale can make any of them the extreme: a 10 x 10 square turned by 45
// degrees gives a box about 14.14 wide.
Rect Transform::apply(const Rect& r) const {
    Vec2 p[4] = {apply(Vec2(r.minX(), r.minY())), apply(Vec2(r.maxX(), r.minY())),
                 apply(Vec2(r.minX(), r.maxY())), apply(Vec2(r.maxX(), r.maxY()))};
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (const Vec2& q : p) {
        x0 = std::min(x0, q.x);
        x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y);
        y1 = std::max(y1, q.y);
    }
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

bool Transform::isSingular() const {
    // Relative to the size of the entries, so tiny but regular scales still invert.
    float det = a * d - b * c;
    float mag = std::max({std::fabs(a * d), std::fabs(b * c), 1e-30f});
    // A uniform scale of 0.001 has a determinant of about 1e-6, but the ratio is 1, so it still
    // inverts.
    return det == 0 || std::fabs(det) / mag < 1e-7f;
}

Transform Transform::inverted() const {
    // A singular transform yields identity, not an error; callers that must tell the difference
    // should ask isSingular first.
    if (isSingular()) return identity();
    float det = a * d - b * c;
    Transform r;
    r.a = d / det;
    r.b = -b / det;
    r.c = -c / det;
    r.d = a / det;
    // Uses the inverted entries, so it must follow them. With scale 2 and tx 10, r.a is 0.5 and
    // r.tx is -5: 3 maps to 16 and back to 3.
    r.tx = -(r.a * tx + r.c * ty);
    r.ty = -(r.b * tx + r.d * ty);
    return r;
}

}  // namespace engine
