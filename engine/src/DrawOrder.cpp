#include "engine/DrawOrder.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// How many places ahead a node's data is fetched: enough to overlap the
// memory latency of nodes scattered over the heap.
constexpr size_t kAhead = 16;

// Whether the box (0, 0, w, h) of a node's space, taken to the world, meets
// the view: the axis-aligned box around it from its centre and half extents.
bool meets(const Affine& t, float w, float h, const Rect& view) {
    const float cx = t.a * w * 0.5f + t.c * h * 0.5f + t.tx, cy = t.b * w * 0.5f + t.d * h * 0.5f + t.ty;
    const float hx = (std::fabs(t.a) * w + std::fabs(t.c) * h) * 0.5f;
    const float hy = (std::fabs(t.b) * w + std::fabs(t.d) * h) * 0.5f;
    return cx + hx >= view.minX() && cx - hx <= view.maxX() && cy + hy >= view.minY() && cy - hy <= view.maxY();
}
}  // namespace

void DrawOrder::rebuild(Node& root) {
    ++rebuilds_;
    root_ = &root;
    entries_.clear();
    build_.clear();
    // Iterative: a tree may be deeper than the stack.
    entries_.push_back({&root, -1, 0, root.localZ_});
    build_.push_back({&root, 0, 0});
    while (!build_.empty()) {
        Build& b = build_.back();
        const auto& children = b.node->getChildren();
        if (b.next < children.size()) {
            Node* c = children[b.next++].get();
            const auto place = static_cast<int32_t>(entries_.size());
            entries_.push_back({c, b.index, 0, c->localZ_});
            build_.push_back({c, place, 0});  // b is not used past here
            continue;
        }
        entries_[static_cast<size_t>(b.index)].end = static_cast<int32_t>(entries_.size());
        build_.pop_back();
    }
    const size_t n = entries_.size();
    world_.resize(n);
    opacity_.resize(n);
    shown_.resize(n);
    // Sorting a child list (getChildren) changes no shape.
    version_ = Node::treeVersion();
}

bool DrawOrder::flatten(Node& root) {
    if (&root == root_ && Node::treeVersion() == version_) return false;
    rebuild(root);
    return true;
}

void DrawOrder::update(Node& root, const Affine& base, const Rect* view) {
    flatten(root);
    const size_t n = entries_.size();
    for (size_t i = 0; i < n;) {
        if (i + kAhead < n) {
            // What the visit reads of a node is in its first cache line.
            __builtin_prefetch(entries_[i + kAhead].node);
        }
        const Entry& e = entries_[i];
        const Node& node = *e.node;
        if (!node.visible_) {
            std::fill(shown_.begin() + static_cast<ptrdiff_t>(i), shown_.begin() + e.end, uint8_t{0});
            i = static_cast<size_t>(e.end);
            continue;
        }
        const bool top = e.parent < 0;
        const auto parent = static_cast<size_t>(top ? 0 : e.parent);
        world_[i] = (top ? base : world_[parent]) * node.nodeToParentTransform();
        opacity_[i] = (top ? 1.0f : opacity_[parent]) * static_cast<float>(node.opacity_) / 255.0f;
        uint8_t state = 2;
        if (view && !meets(world_[i], node.size_.width, node.size_.height, *view)) state = 1;
        shown_[i] = state;
        ++i;
    }
}

}  // namespace engine
