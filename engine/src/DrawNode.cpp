/*
 * DrawNode records drawing calls as a list of shapes, kept in call order. The draw methods append
 * to it, filling just the fields their kind needs. The same list answers two geometric queries,
 * the bounding box of everything recorded and whether a point falls inside a shape, which lets the
 * node serve as a clipping stencil.
 */
#include "engine/DrawNode.h"

#include <algorithm>

namespace engine {

namespace {
// The corners go around the rectangle, which leaves o at index 0 and d at index 2; containsPoint
// relies on those two being opposite.
std::vector<Vec2> corners(const Vec2& o, const Vec2& d) { return {{o.x, o.y}, {d.x, o.y}, {d.x, d.y}, {o.x, d.y}}; }

// Even-odd rule.
bool insidePolygon(const std::vector<Vec2>& pts, const Vec2& p) {
    bool in = false;
    // j trails i by one and starts at the last point, so the closing edge is included. With no
    // points the subtraction wraps, but the loop body does not run.
    for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
        const Vec2& a = pts[i];
        const Vec2& b = pts[j];
        // Counts edges that cross the point's height. Treating one end as exclusive makes a shared
        // vertex count once, and it skips horizontal edges, which would divide by zero below.
        if ((a.y > p.y) != (b.y > p.y)) {
            float x = (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x;
            // Flips for crossings to the right. In a square from 0 to 10, the point (4, 5) has
            // crossings at x = 10 and x = 0; just the first flips, so it is inside.
            if (p.x < x) in = !in;
        }
    }
    return in;
}
}  // namespace

std::shared_ptr<DrawNode> DrawNode::create() { return std::shared_ptr<DrawNode>(new DrawNode()); }

void DrawNode::drawDot(const Vec2& centre, float radius, const Color4B& color) {
    Shape s;
    s.kind = ShapeKind::DOT;
    s.points = {centre};
    s.radius = radius;
    s.fillColor = color;
    shapes_.push_back(std::move(s));
}

void DrawNode::drawLine(const Vec2& from, const Vec2& to, const Color4B& color) {
    Shape s;
    s.kind = ShapeKind::LINE;
    s.points = {from, to};
    s.borderColor = color;
    s.borderWidth = 1;
    shapes_.push_back(std::move(s));
}

void DrawNode::drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4B& color) {
    Shape s;
    s.kind = ShapeKind::SEGMENT;
    s.points = {from, to};
    s.radius = radius;
    s.borderColor = color;
    shapes_.push_back(std::move(s));
}

void DrawNode::drawRect(const Vec2& origin, const Vec2& destination, const Color4B& color) {
    Shape s;
    s.kind = ShapeKind::RECT;
    s.points = corners(origin, destination);
    s.borderColor = color;
    s.borderWidth = 1;
    s.fillColor = {0, 0, 0, 0};
    shapes_.push_back(std::move(s));
}

void DrawNode::drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4B& color) {
    Shape s;
    s.kind = ShapeKind::SOLID_RECT;
    s.points = corners(origin, destination);
    s.fillColor = color;
    shapes_.push_back(std::move(s));
}

void DrawNode::drawPolygon(const std::vector<Vec2>& points, const Color4B& fillColor, float borderWidth,
                           const Color4B& borderColor) {
    // An empty outline records nothing.
    if (points.empty()) return;
    Shape s;
    s.kind = ShapeKind::POLYGON;
    s.points = points;
    s.fillColor = fillColor;
    s.borderWidth = borderWidth;
    s.borderColor = borderColor;
    shapes_.push_back(std::move(s));
}

void DrawNode::drawSolidPoly(const std::vector<Vec2>& points, const Color4B& color) {
    drawPolygon(points, color, 0, {0, 0, 0, 0});
}

// Each point is grown by its shape's radius: a dot at (5, 5) with radius 2 gives origin (3, 3) and
// size 4 by 4. Border width is not counted. No value means no shapes.
std::optional<Rect> DrawNode::getShapesBounds() const {
    bool any = false;
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    auto add = [&](float x0, float y0, float x1, float y1) {
        // The first box seeds the limits; starting from the zeros would stretch the bounds to the
        // origin.
        if (!any) {
            minX = x0, minY = y0, maxX = x1, maxY = y1;
            any = true;
            return;
        }
        minX = std::min(minX, x0);
        minY = std::min(minY, y0);
        maxX = std::max(maxX, x1);
        maxY = std::max(maxY, y1);
    };
    for (const auto& s : shapes_) {
        for (const auto& p : s.points) add(p.x - s.radius, p.y - s.radius, p.x + s.radius, p.y + s.radius);
    }
    if (!any) return std::nullopt;
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

bool DrawNode::containsPoint(const Vec2& p) const {
    for (const auto& s : shapes_) {
        switch (s.kind) {
            case ShapeKind::DOT:
                if (p.distance(s.points[0]) <= s.radius) return true;
                break;
            // An outlined rectangle contains its whole interior, just like a solid one, edges
            // included.
            case ShapeKind::RECT:
            case ShapeKind::SOLID_RECT: {
                // The two corners may come in either order, so they are sorted per axis first.
                float x0 = std::min(s.points[0].x, s.points[2].x), x1 = std::max(s.points[0].x, s.points[2].x);
                float y0 = std::min(s.points[0].y, s.points[2].y), y1 = std::max(s.points[0].y, s.points[2].y);
                if (p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1) return true;
                break;
            }
            case ShapeKind::POLYGON:
                if (s.points.size() >= 3 && insidePolygon(s.points, p)) return true;
                break;
            // Lines and segments contain no point, though they do widen the bounds.
            case ShapeKind::LINE:
            case ShapeKind::SEGMENT:
                break;
        }
    }
    return false;
}

NodePtr DrawNode::createCloneInstance() const { return create(); }

void DrawNode::copyPropertiesTo(Node& target) const {
    Node::copyPropertiesTo(target);
    static_cast<DrawNode&>(target).shapes_ = shapes_;
}

}  // namespace engine
