#pragma once

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Scheduler.h"
#include "engine/Types.h"

namespace engine {

class Action;
class DrawOrder;
class Node;
struct TouchListener;
using NodePtr = std::shared_ptr<Node>;

enum class NodeEvent { Enter, Exit, Cleanup };

// A scene-graph node. A parent owns its children; a child points at its parent
// weakly. Children are kept sorted by local z-order, stable for equal z.
class alignas(64) Node : public std::enable_shared_from_this<Node> {
public:
    static std::shared_ptr<Node> create();
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    // The node's kind as the tree dump and the backends name it.
    virtual std::string typeName() const { return "Node"; }
    // The text a node shows (labels, buttons, text fields), for dumps and scripts.
    virtual std::optional<std::string> textContent() const { return std::nullopt; }

    // --- tree ---
    void addChild(const NodePtr& child);
    void addChild(const NodePtr& child, int localZOrder);
    void addChild(const NodePtr& child, int localZOrder, int tag);
    void addChild(const NodePtr& child, int localZOrder, const std::string& name);
    // With cleanup its actions and timers stop (and those of its subtree).
    void removeFromParent(bool cleanup = true);
    void removeChild(const NodePtr& child, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeAllChildren(bool cleanup = true);
    Node* getParent() const { return parent_; }
    NodePtr getParentPtr() const;
    const std::vector<NodePtr>& getChildren() const;
    size_t getChildrenCount() const { return children_.size(); }
    NodePtr getChildByName(std::string_view name) const;
    NodePtr getChildByTag(int tag) const;
    // Depth-first search of this node and its subtree.
    NodePtr seekNodeByName(std::string_view name);
    // "a/b/c": each segment found depth-first below the previous one.
    NodePtr findByPath(std::string_view path);
    void reorderChild(const NodePtr& child, int localZOrder);
    NodePtr getRoot();
    NodePtr ptr() { return shared_from_this(); }

    // --- properties ---
    const std::string& getName() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    int getLocalZOrder() const { return localZ_; }
    void setLocalZOrder(int z);

    const Vec2& getPosition() const { return position_; }
    void setPosition(const Vec2& p) {
        position_ = p;
        touched();
    }
    void setPosition(float x, float y) {
        position_ = {x, y};
        touched();
    }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    void setPositionX(float x) {
        position_.x = x;
        touched();
    }
    void setPositionY(float y) {
        position_.y = y;
        touched();
    }
    const Vec2& getAnchorPoint() const { return anchor_; }
    void setAnchorPoint(const Vec2& a) {
        anchor_ = a;
        touched();
    }
    const Size& getContentSize() const { return size_; }
    virtual void setContentSize(const Size& s) {
        size_ = s;
        touched();
    }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    float getScale() const { return scaleX_; }
    void setScale(float s) {
        scaleX_ = scaleY_ = s;
        touched();
    }
    void setScaleX(float s) {
        scaleX_ = s;
        touched();
    }
    void setScaleY(float s) {
        scaleY_ = s;
        touched();
    }
    // Degrees, clockwise.
    float getRotation() const { return rotation_; }
    void setRotation(float deg) {
        rotation_ = deg;
        touched();
    }
    bool isVisible() const { return visible_; }
    virtual void setVisible(bool v) {
        visible_ = v;
        touched();
    }
    uint8_t getOpacity() const { return opacity_; }
    virtual void setOpacity(uint8_t o) {
        opacity_ = o;
        touched();
    }
    const Color3B& getColor() const { return color_; }
    virtual void setColor(const Color3B& c) { color_ = c; }
    // Grey shading: drawn desaturated by the window backend.
    bool isGrey() const { return grey_; }
    void setGrey(bool g) { grey_ = g; }
    std::any& userData() { return userData_; }
    const std::any& userData() const { return userData_; }

    // Opacity and colour as drawn: multiplied down the tree.
    uint8_t getDisplayedOpacity() const;
    Color3B getDisplayedColor() const;
    // Visible itself and every ancestor visible.
    bool isVisibleInTree() const;

    // --- geometry ---
    Affine nodeToParentTransform() const;
    Affine nodeToWorldTransform() const;
    Vec2 convertToWorldSpace(const Vec2& local) const;
    Vec2 convertToNodeSpace(const Vec2& world) const;
    // Box in the parent's space.
    Rect getBoundingBox() const;
    // Box of the content in world space (axis aligned).
    Rect getWorldBoundingBox() const;
    bool hitTest(const Vec2& world) const;

    // --- lifecycle ---
    bool isRunning() const { return running_; }
    virtual void onEnter();
    virtual void onExit();
    // Stops actions and timers of the subtree.
    virtual void cleanup();
    using NodeEventListener = std::function<void(NodeEvent)>;
    uint64_t addNodeEventListener(NodeEventListener fn);
    void removeNodeEventListener(uint64_t id);

    // --- actions ---
    Action* runAction(const std::shared_ptr<Action>& action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    // --- timers (wait while the node is not in the running scene) ---
    Scheduler::Id schedule(Scheduler::Callback fn, float interval, const std::string& key = "");
    Scheduler::Id scheduleOnce(Scheduler::Callback fn, float delay, const std::string& key = "");
    Scheduler::Id scheduleUpdate(Scheduler::Callback fn) { return schedule(std::move(fn), 0, "update"); }
    void unschedule(const std::string& key);
    void unschedule(Scheduler::Id id);
    void unscheduleAllCallbacks();

    // --- touch ---
    void setTouchListener(std::shared_ptr<TouchListener> listener) { touchListener_ = std::move(listener); }
    const std::shared_ptr<TouchListener>& getTouchListener() const { return touchListener_; }

    // --- copies ---
    // A copy of this node and its subtree with their properties (no listeners,
    // actions or timers).
    NodePtr clone() const;

    // Children in draw order (negative z first), sorted.
    void sortChildren() const;
    // Changes whenever any tree anywhere changes shape (a child added,
    // removed or reordered, a node destroyed): what was flattened from a
    // tree at one value is still its shape while the value stays.
    static uint64_t treeVersion() { return treeVersion_; }

protected:
    Node();
    template <typename T>
    static std::shared_ptr<T> make() {
        return std::shared_ptr<T>(new T());
    }
    // For clone(): a new empty node of the same kind, and the copy of this
    // kind's own properties onto it. Subclasses override both.
    virtual NodePtr createCloneInstance() const;
    virtual void copyPropertiesTo(Node& target) const;
    void notify(NodeEvent ev);

private:
    friend class Director;
    friend class DrawOrder;
    // What a visit reads, with the vtable pointer and the shared-from-this
    // link, fills the node's first cache line (nodes are aligned to one): a
    // tree walk touches a line of each node.
    bool visible_ = true;
    uint8_t opacity_ = 255;
    bool running_ = false;
    float rotation_ = 0;
    Vec2 position_;
    Vec2 anchor_;
    Size size_;
    float scaleX_ = 1, scaleY_ = 1;
    int localZ_ = 0;
    Color3B color_;
    bool grey_ = false;
    mutable bool childrenDirty_ = false;
    Node* parent_ = nullptr;
    mutable std::vector<NodePtr> children_;
    std::weak_ptr<Node> parentWeak_;
    std::string name_;
    int tag_ = -1;
    uint64_t arrival_ = 0;
    std::any userData_;
    std::shared_ptr<TouchListener> touchListener_;
    std::vector<std::pair<uint64_t, NodeEventListener>> nodeListeners_;
    uint64_t nextListenerId_ = 1;
    void detachChild(size_t index, bool cleanup);
    // The draw order that flattened this node last and its place there, told
    // when what it computes from the node changes, so that it reads only
    // the nodes changed.
    DrawOrder* drawOwner_ = nullptr;
    int32_t drawPlace_ = -1;
    bool drawChanged_ = false;  // told since it last read the node
    void touched() {
        if (drawOwner_ && !drawChanged_) tellDrawOrder();
    }
    void tellDrawOrder();
    static inline uint64_t treeVersion_ = 0;
};

template <typename T>
std::shared_ptr<T> nodeCast(const NodePtr& n) {
    return std::dynamic_pointer_cast<T>(n);
}

}  // namespace engine
