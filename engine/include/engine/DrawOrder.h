#pragma once

#include <cstdint>
#include <vector>

#include "engine/Node.h"
#include "engine/Types.h"

namespace engine {

// A tree flattened into arrays: its nodes in pre-order (each node before its
// children, children by z then insertion), each with its parent's place and
// the end of its subtree. The arrays are made again only when a tree changed
// shape (Node::treeVersion); each update is then one pass in memory order
// computing every shown node's world transform and displayed opacity, the
// next nodes' data fetched ahead. Invisible subtrees are skipped; with a view
// rectangle, nodes whose box lies outside it are marked as such (culled).
class DrawOrder {
public:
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
    void rebuild(Node& root);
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
    std::vector<Entry> entries_;
    std::vector<Affine> world_;
    std::vector<float> opacity_;
    std::vector<uint8_t> shown_;  // 0 hidden, 1 shown outside the view, 2 shown in view
    std::vector<Step> walk_;
    std::vector<Build> build_;
};

}  // namespace engine
