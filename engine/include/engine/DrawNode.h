#pragma once

#include <optional>
#include <vector>

#include "engine/Node.h"

namespace engine {

// Records shapes in its own space for the renderer to draw, in order.
class DrawNode : public Node {
public:
    enum class ShapeKind { DOT, LINE, SEGMENT, RECT, SOLID_RECT, POLYGON };
    struct Shape {
        ShapeKind kind = ShapeKind::DOT;
        // DOT: the centre. LINE, SEGMENT: the two ends. RECT, SOLID_RECT: the
        // four corners counter-clockwise from the origin. POLYGON: the corners.
        std::vector<Vec2> points;
        Color4B fillColor;      // dots, solid rectangles, polygons (alpha 0: not filled)
        Color4B borderColor;    // lines, segments, rectangles, polygon borders
        float radius = 0;       // dot radius, segment half width
        float borderWidth = 0;  // polygon border (0: none); lines are 1 wide
    };

    static std::shared_ptr<DrawNode> create();
    std::string typeName() const override { return "DrawNode"; }

    void drawDot(const Vec2& centre, float radius, const Color4B& color);
    void drawLine(const Vec2& from, const Vec2& to, const Color4B& color);
    void drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4B& color);
    // Outline between two opposite corners.
    void drawRect(const Vec2& origin, const Vec2& destination, const Color4B& color);
    void drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4B& color);
    void drawPolygon(const std::vector<Vec2>& points, const Color4B& fillColor, float borderWidth,
                     const Color4B& borderColor);
    void drawSolidPoly(const std::vector<Vec2>& points, const Color4B& color);
    void clear() { shapes_.clear(); }

    const std::vector<Shape>& getShapes() const { return shapes_; }
    // Box around every shape, in the node's space; absent when there is none.
    std::optional<Rect> getShapesBounds() const;
    // The local point lies inside a filled or outlined area (dot, rectangle,
    // polygon); lines and segments have no area.
    bool containsPoint(const Vec2& local) const;

protected:
    DrawNode() = default;
    NodePtr createCloneInstance() const override;
    void copyPropertiesTo(Node& target) const override;

private:
    std::vector<Shape> shapes_;
};

}  // namespace engine
