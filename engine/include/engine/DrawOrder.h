#pragma once

#include <cstdint>
#include <vector>

#include "engine/Node.h"
#include "engine/Types.h"

namespace engine {

// A tree flattened into arrays: its nodes in pre-order (each node before its
// children, children by z then insertion), each with its parent's place and
// the end of its subtree. The arrays are made again only when a tree changed
// shape (Node::treeVersion). What is computed from a node (its transform to
// the parent, size, opacity, visibility) is kept by place and read again only
// from the nodes whose setters ran since (they tell the draw order that
// flattened them last); an update computes again the world transform and
// displayed opacity of the nodes changed and of their subtrees (a subtree's
// places follow its node's), or of all of them in one pass in memory order
// when many changed. Invisible subtrees are skipped;
// with a view rectangle, nodes whose box lies outside it are marked as such
// (culled). A tree is followed by one draw order at a time: a second one
// flattening it takes it over, and the first flattens it again when next
// updated.
class DrawOrder {
public:
    DrawOrder() = default;
    ~DrawOrder();
    DrawOrder(const DrawOrder&) = delete;
    DrawOrder& operator=(const DrawOrder&) = delete;

    struct Entry {
        Node* node = nullptr;
        int32_t parent = -1;  // place of the parent, -1 for the root
        int32_t end = 0;      // one past the last place of the subtree
        int32_t z = 0;        // local z-order
    };

    // Flattens `root` again if needed, then computes. `base` is the root's
    // parent transform; `view` (world space) marks what lies outside it.
    void update(Node& root, const Affine& base = {}, const Rect* view = nullptr);

    size_t size() const { return entries_.size(); }
    const Entry& entry(size_t i) const { return entries_[i]; }
    // Visible itself and all its ancestors (valid after update).
    bool shown(size_t i) const { return shown_[i] != 0; }
    // Shown and its box meets the view (every shown node without a view).
    bool inView(size_t i) const { return shown_[i] == 2; }
    const Affine& world(size_t i) const { return world_[i]; }
    // Displayed opacity, 0 to 1: multiplied down the tree.
    float opacity(size_t i) const { return opacity_[i]; }
    // Times the tree was flattened.
    uint64_t rebuilds() const { return rebuilds_; }
    // Nodes read again by the last update (all of them after a flattening).
    size_t reread() const { return reread_; }

    // Calls f(place) for each node in view in draw order: children below
    // zero, the node, the other children; hidden subtrees left out.
    template <typename F>
    void forEachDrawn(F&& f) {
        walk([](size_t) { return true; }, f, [](size_t) {});
    }

    // The same order, with each shown subtree opened and closed: enter(place)
    // before anything of it (false leaves the whole subtree out), draw(place)
    // at the node's own turn when it is in view, leave(place) after its last
    // child. Iterative: a tree may be deeper than the stack.
    template <typename Enter, typename Draw, typename Leave>
    void walk(Enter&& enter, Draw&& draw, Leave&& leave) {
        walk_.clear();
        if (entries_.empty() || !shown(0) || !enter(size_t{0})) return;
        walk_.push_back({0, 1, false});
        while (!walk_.empty()) {
            Step& s = walk_.back();
            const int32_t at = s.index;
            if (s.next < entries_[static_cast<size_t>(at)].end) {
                const int32_t c = s.next;
                const Entry& child = entries_[static_cast<size_t>(c)];
                if (child.z >= 0 && !s.selfDone) {
                    s.selfDone = true;
                    if (inView(static_cast<size_t>(at))) draw(static_cast<size_t>(at));
                    continue;
                }
                s.next = child.end;
                const auto place = static_cast<size_t>(c);
                if (!shown(place) || !enter(place)) continue;
                if (child.end == c + 1) {
                    // A leaf: done at once.
                    if (inView(place)) draw(place);
                    leave(place);
                    continue;
                }
                walk_.push_back({c, c + 1, false});  // s is not used past here
                continue;
            }
            const bool selfDone = s.selfDone;
            walk_.pop_back();
            if (!selfDone && inView(static_cast<size_t>(at))) draw(static_cast<size_t>(at));
            leave(static_cast<size_t>(at));
        }
    }

    // Flattens `root` again if its shape changed, computing nothing; true
    // when it did.
    bool flatten(Node& root);

private:
    friend class Node;
    // What is computed from a node, read from it when it changed.
    struct Local {
        Affine transform;  // to its parent
        float width = 0, height = 0;
        float opacity = 1;  // its own, 0 to 1
        bool visible = true;
    };
    void rebuild(Node& root);
    // Gives the nodes flattened back (none told of changes any more).
    void release();
    void read(size_t i);
    // World transforms, opacities and states of the places from..to, a
    // subtree or all: each from its parent's.
    void compute(size_t from, size_t to);
    // A node flattened here is gone, or another draw order took it over.
    void forget(int32_t place);
    struct Step {
        int32_t index, next;
        bool selfDone;
    };
    struct Build {
        Node* node;
        int32_t index;
        size_t next;
    };
    const Node* root_ = nullptr;
    uint64_t version_ = 0;
    uint64_t rebuilds_ = 0;
    size_t reread_ = 0;
    bool lost_ = false;  // a node went to another draw order: flatten again
    bool computed_ = false;
    Affine base_;
    bool hasView_ = false;
    Rect view_;
    std::vector<Entry> entries_;
    std::vector<Local> local_;
    std::vector<Affine> world_;
    std::vector<float> opacity_;
    std::vector<uint8_t> shown_;  // 0 hidden, 1 shown outside the view, 2 shown in view
    struct Told {
        Node* node;
        int32_t place;
    };
    std::vector<Told> told_;  // nodes changed since the last update
    std::vector<Step> walk_;
    std::vector<Build> build_;
};

}  // namespace engine
