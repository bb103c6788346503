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

void Node::tellDrawOrder() {
    drawChanged_ = true;
    drawOwner_->told_.push_back({this, drawPlace_});
}

DrawOrder::~DrawOrder() { release(); }

void DrawOrder::release() {
    for (Entry& e : entries_) {
        if (e.node && e.node->drawOwner_ == this) {
            e.node->drawOwner_ = nullptr;
            e.node->drawChanged_ = false;
        }
        e.node = nullptr;
    }
    told_.clear();
}

void DrawOrder::forget(int32_t place) {
    if (place >= 0 && static_cast<size_t>(place) < entries_.size()) entries_[static_cast<size_t>(place)].node = nullptr;
    lost_ = true;
}

void DrawOrder::rebuild(Node& root) {
    ++rebuilds_;
    release();
    lost_ = false;
    computed_ = false;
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
    // Each node now tells this draw order of its changes; one another draw
    // order followed is taken from it.
    for (size_t i = 0; i < n; ++i) {
        Node* node = entries_[i].node;
        if (node->drawOwner_ && node->drawOwner_ != this) node->drawOwner_->forget(node->drawPlace_);
        node->drawOwner_ = this;
        node->drawPlace_ = static_cast<int32_t>(i);
        node->drawChanged_ = false;
    }
    local_.resize(n);
    world_.resize(n);
    opacity_.resize(n);
    shown_.resize(n);
    // Sorting a child list (getChildren) changes no shape.
    version_ = Node::treeVersion();
}

bool DrawOrder::flatten(Node& root) {
    if (&root == root_ && Node::treeVersion() == version_ && !lost_) return false;
    rebuild(root);
    return true;
}

void DrawOrder::read(size_t i) {
    Node& node = *entries_[i].node;
    node.drawChanged_ = false;
    Local& l = local_[i];
    l.transform = node.nodeToParentTransform();
    l.width = node.size_.width;
    l.height = node.size_.height;
    l.opacity = static_cast<float>(node.opacity_) / 255.0f;
    l.visible = node.visible_;
}

void DrawOrder::compute(size_t from, size_t to) {
    for (size_t i = from; i < to;) {
        const Entry& e = entries_[i];
        const Local& l = local_[i];
        const bool top = e.parent < 0;
        const auto parent = static_cast<size_t>(top ? 0 : e.parent);
        if (!l.visible || (!top && shown_[parent] == 0)) {
            // Left as it is: it is computed again once shown, being changed then.
            std::fill(shown_.begin() + static_cast<ptrdiff_t>(i), shown_.begin() + e.end, uint8_t{0});
            i = static_cast<size_t>(e.end);
            continue;
        }
        world_[i] = (top ? base_ : world_[parent]) * l.transform;
        opacity_[i] = (top ? 1.0f : opacity_[parent]) * l.opacity;
        shown_[i] = hasView_ && !meets(world_[i], l.width, l.height, view_) ? 1 : 2;
        ++i;
    }
}

void DrawOrder::update(Node& root, const Affine& base, const Rect* view) {
    flatten(root);
    const size_t n = entries_.size();
    const bool sameBase = base.a == base_.a && base.b == base_.b && base.c == base_.c && base.d == base_.d &&
                          base.tx == base_.tx && base.ty == base_.ty;
    const bool sameView = view ? hasView_ && view->origin.x == view_.origin.x && view->origin.y == view_.origin.y &&
                                     view->size.width == view_.size.width && view->size.height == view_.size.height
                               : !hasView_;
    base_ = base;
    hasView_ = view != nullptr;
    if (view) view_ = *view;
    const size_t count = told_.size();
    // Past a share of the nodes changed, one pass over all costs less than
    // a pass over each changed subtree.
    if (!computed_ || !sameBase || !sameView || count > n / 8) {
        // Every node read, fetched ahead: they lie scattered over the heap.
        for (size_t i = 0; i < n; ++i) {
            if (i + kAhead < n) __builtin_prefetch(entries_[i + kAhead].node);
            read(i);
        }
        told_.clear();
        reread_ = n;
        computed_ = true;
        compute(0, n);
        return;
    }
    // Each changed node and its subtree, from its parent as it stands: a
    // parent changed too, later in the list, computes the child again.
    reread_ = count;
    for (size_t k = 0; k < count; ++k) {
        if (k + kAhead < count) __builtin_prefetch(told_[k + kAhead].node);
        if (k + kAhead / 2 < count) {
            // Its places in the arrays, as scattered as the nodes.
            const auto j = static_cast<size_t>(told_[k + kAhead / 2].place);
            __builtin_prefetch(&entries_[j]);
            __builtin_prefetch(&local_[j]);
            __builtin_prefetch(&world_[j]);
            __builtin_prefetch(&opacity_[j]);
            __builtin_prefetch(&shown_[j]);
        }
        const auto i = static_cast<size_t>(told_[k].place);
        read(i);
        compute(i, static_cast<size_t>(entries_[i].end));
    }
    told_.clear();
}

}  // namespace engine
