/*
 * Implements the scene tree: nodes own their children through shared pointers and point back to
 * their parent without owning it. Adding a child to a running node starts it, and removing one
 * runs exit and clean-up before the link is cut. Child order is sorted lazily, when getChildren()
 * is next called after a change. Displayed colour, opacity and world transforms are computed on
 * request by walking up the parents, so nothing has to be pushed down when an ancestor changes.
 * Actions and timers are passed on to the Director's managers.
 */
#include "engine/Node.h"

#include <algorithm>
#include <cmath>

#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/DrawOrder.h"
#include "engine/Guard.h"
#include "engine/Log.h"

namespace engine {

namespace {
// Arrival numbers break ties between equal z values, so a later child sorts after an earlier one.
// The counter is unsynchronised, so the tree has to be changed from one thread.
uint64_t nextArrival() {
    static uint64_t n = 0;
    return ++n;
}
constexpr float kPi = 3.14159265358979323846f;
}  // namespace

Node::Node() = default;
Node::~Node() {
    ++treeVersion_;
    if (drawOwner_) drawOwner_->forget(drawPlace_);
    // Children that outlive this node (held elsewhere, like pooled rows) must
    // not keep pointing at it.
    for (auto& child : children_) {
        if (child && child->parent_ == this) {
            child->parent_ = nullptr;
            child->parentWeak_.reset();
        }
    }
}

std::shared_ptr<Node> Node::create() { return make<Node>(); }

// --- tree ---

void Node::addChild(const NodePtr& child) { addChild(child, child ? child->localZ_ : 0); }

void Node::addChild(const NodePtr& child, int z, int tag) {
    if (child) child->tag_ = tag;
    addChild(child, z);
}

void Node::addChild(const NodePtr& child, int z, const std::string& name) {
    if (child) child->name_ = name;
    addChild(child, z);
}

void Node::addChild(const NodePtr& child, int z) {
    if (!child) {
        log("Node::addChild: no child given");
        return;
    }
    if (child->parent_) {
        logf("Node::addChild: \"{}\" already has a parent", child->name_);
        return;
    }
    // Starts at this node, so adding a node to itself is caught too. A cycle would make the loops
    // that follow parent_ upwards run forever.
    for (const Node* n = this; n; n = n->parent_) {
        if (n == child.get()) {
            logf("Node::addChild: \"{}\" is this node or one of its ancestors", child->name_);
            return;
        }
    }
    child->parent_ = this;
    // parent_ serves quick walks up the tree; the weak pointer lets getParentPtr() hand out an
    // owning one, or null when there is no parent.
    child->parentWeak_ = weak_from_this();
    child->localZ_ = z;
    child->arrival_ = nextArrival();
    children_.push_back(child);
    childrenDirty_ = true;
    ++treeVersion_;
    // Comes last, so that enter listeners find the child linked to its parent and present in the
    // list.
    if (running_) child->onEnter();
}

NodePtr Node::getParentPtr() const { return parentWeak_.lock(); }

void Node::removeFromParent(bool cleanup) {
    if (parent_) {
        // Hold ourselves: the parent may drop its last reference to us.
        NodePtr self = shared_from_this();
        parent_->removeChild(self, cleanup);
    }
}

// The local pointer keeps the child alive throughout. Exit and clean-up run while parent_ is still
// set, so their listeners can reach the parent; only then are the links cut.
void Node::detachChild(size_t index, bool cleanup) {
    NodePtr child = children_[index];
    if (child->running_) child->onExit();
    if (cleanup) child->cleanup();
    child->parent_ = nullptr;
    child->parentWeak_.reset();
    // Find it again: exit and clean-up hooks may have changed the list.
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it != children_.end()) children_.erase(it);
    ++treeVersion_;
    // The Director receives the child here, so the reference is handed over rather than simply
    // dropped with the local one.
    Director::getInstance().releaseAtFrameEnd(child);
}

void Node::removeChild(const NodePtr& child, bool cleanup) {
    if (!child) return;
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    detachChild(static_cast<size_t>(it - children_.begin()), cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    if (auto c = getChildByName(name)) removeChild(c, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (auto c = getChildByTag(tag)) removeChild(c, cleanup);
}

// Takes the last child each time and checks the list again, so children added by exit or clean-up
// listeners are removed as well.
void Node::removeAllChildren(bool cleanup) {
    while (!children_.empty()) detachChild(children_.size() - 1, cleanup);
}

// Orders by z, then by arrival. Children with z 0, -1 and 0, added in that order, end up as
// second, first, third. std::sort is not stable, so arrival_ is what keeps equal z values in
// order.
void Node::sortChildren() const {
    if (!childrenDirty_) return;
    std::sort(children_.begin(), children_.end(), [](const NodePtr& a, const NodePtr& b) {
        return a->localZ_ != b->localZ_ ? a->localZ_ < b->localZ_ : a->arrival_ < b->arrival_;
    });
    childrenDirty_ = false;
}

// Returns the live vector. A caller that runs listeners or hooks while looping must copy it first,
// as onEnter() does, because adding or removing a child would invalidate the loop.
const std::vector<NodePtr>& Node::getChildren() const {
    sortChildren();
    return children_;
}

NodePtr Node::getChildByName(std::string_view name) const {
    for (const auto& c : getChildren()) {
        if (c->name_ == name) return c;
    }
    return nullptr;
}

NodePtr Node::getChildByTag(int tag) const {
    for (const auto& c : getChildren()) {
        if (c->tag_ == tag) return c;
    }
    return nullptr;
}

// Searches depth first and tests this node before its children, so the first match in child order
// wins, even if a later branch has one nearer the top.
NodePtr Node::seekNodeByName(std::string_view name) {
    if (name_ == name) return shared_from_this();
    for (const auto& c : getChildren()) {
        if (auto found = c->seekNodeByName(name)) return found;
    }
    return nullptr;
}

// Each segment may match at any depth below the current node, not only among its children, and
// never the current node itself. The search does not go back: for "a/b", if the first "a" found
// has no "b" under it, the result is null even if another "a" has one.
NodePtr Node::findByPath(std::string_view path) {
    NodePtr cur = shared_from_this();
    size_t start = 0;
    while (cur && start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string_view seg =
            path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        // Empty segments are skipped, so "/a//b/" works like "a/b" and an empty path gives this
        // node.
        if (!seg.empty()) {
            NodePtr found;
            for (const auto& c : cur->getChildren()) {
                if ((found = c->seekNodeByName(seg))) break;
            }
            cur = found;
        }
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return cur;
}

void Node::reorderChild(const NodePtr& child, int z) {
    if (!child || child->parent_ != this) return;
    child->localZ_ = z;
    // A new arrival number is given even when z is unchanged, which moves the child behind its
    // equals in the order. setLocalZOrder() with the same z leaves the order as it is.
    child->arrival_ = nextArrival();
    childrenDirty_ = true;
    ++treeVersion_;
}

void Node::setLocalZOrder(int z) {
    if (localZ_ == z) return;
    localZ_ = z;
    // Without a parent only z is stored; addChild() assigns the arrival number later.
    if (parent_) {
        arrival_ = nextArrival();
        parent_->childrenDirty_ = true;
        ++treeVersion_;
    }
}

NodePtr Node::getRoot() {
    Node* n = this;
    while (n->parent_) n = n->parent_;
    // The root must be owned by a shared_ptr, otherwise shared_from_this() throws.
    return n->shared_from_this();
}

// --- displayed values ---

uint8_t Node::getDisplayedOpacity() const {
    // Multiplies as fractions and rounds once at the end, so error does not build up with depth.
    // Opacity 128 under a parent of 128 gives about 0.252, shown as 64.
    float o = opacity_ / 255.0f;
    for (Node* p = parent_; p; p = p->parent_) o *= p->opacity_ / 255.0f;
    return static_cast<uint8_t>(std::lround(o * 255.0f));
}

Color3B Node::getDisplayedColor() const {
    float r = color_.r / 255.0f, g = color_.g / 255.0f, b = color_.b / 255.0f;
    for (Node* p = parent_; p; p = p->parent_) {
        r *= p->color_.r / 255.0f;
        g *= p->color_.g / 255.0f;
        b *= p->color_.b / 255.0f;
    }
    auto to8 = [](float v) { return static_cast<uint8_t>(std::lround(v * 255.0f)); };
    return {to8(r), to8(g), to8(b)};
}

bool Node::isVisibleInTree() const {
    for (const Node* n = this; n; n = n->parent_) {
        if (!n->visible_) return false;
    }
    return true;
}

// --- geometry ---

Affine Node::nodeToParentTransform() const {
    // Clockwise degrees, y up. Most nodes are not turned: the cosine and sine
    // of 0 degrees (-0 radians) need no computing.
    float cs = 1.0f, sn = -0.0f;
    if (rotation_ != 0) {
        // Negated because a positive angle in the usual mathematical sense turns anticlockwise
        // with y up. At 90 degrees the node's x axis ends up pointing down.
        float rad = -rotation_ * kPi / 180.0f;
        cs = std::cos(rad);
        sn = std::sin(rad);
    }
    float ax = anchor_.x * size_.width, ay = anchor_.y * size_.height;
    Affine t;
    t.a = cs * scaleX_;
    t.b = sn * scaleX_;
    t.c = -sn * scaleY_;
    t.d = cs * scaleY_;
    // Shifts the result so that the anchor point lands on position_. For size 100 x 50, anchor
    // 0.5, scale 2 and position (300, 200), the offset is (300 - 100, 200 - 50) = (200, 150), and
    // local (50, 25) maps back to (300, 200).
    t.tx = position_.x - (t.a * ax + t.c * ay);
    t.ty = position_.y - (t.b * ax + t.d * ay);
    return t;
}

Affine Node::nodeToWorldTransform() const {
    Affine t = nodeToParentTransform();
    // The parent's transform goes on the left, so the node's own is applied first and the root's
    // last.
    for (Node* p = parent_; p; p = p->parent_) t = p->nodeToParentTransform() * t;
    return t;
}

Vec2 Node::convertToWorldSpace(const Vec2& local) const { return nodeToWorldTransform().apply(local); }

Vec2 Node::convertToNodeSpace(const Vec2& world) const { return nodeToWorldTransform().inverse().apply(world); }

Rect Node::getBoundingBox() const { return nodeToParentTransform().applyToBox({0, 0, size_.width, size_.height}); }

Rect Node::getWorldBoundingBox() const { return nodeToWorldTransform().applyToBox({0, 0, size_.width, size_.height}); }

// Tests in the node's own space, so turned and scaled nodes are hit by their real shape and not by
// their bounding box. Points on the edge count, and children are not considered.
bool Node::hitTest(const Vec2& world) const {
    Vec2 p = convertToNodeSpace(world);
    return p.x >= 0 && p.y >= 0 && p.x <= size_.width && p.y <= size_.height;
}

// --- lifecycle ---

void Node::notify(NodeEvent ev) {
    if (nodeListeners_.empty()) return;
    // Listeners may add or remove listeners. With a snapshot, one removed during the round still
    // runs, and one added waits for the next event.
    auto snapshot = nodeListeners_;
    for (auto& entry : snapshot) {
        auto& fn = entry.second;
        runGuarded("node event", [&] { fn(ev); });
    }
}

// Parents enter before children. running_ is set first, so a child added by a listener is entered
// by addChild() at once; the check in the loop then keeps it from entering twice and skips
// children that have moved away.
void Node::onEnter() {
    running_ = true;
    notify(NodeEvent::Enter);
    auto snapshot = getChildren();
    for (auto& c : snapshot) {
        if (c->parent_ == this && !c->running_) c->onEnter();
    }
}

// The reverse of onEnter(): children exit first, while this node still counts as running.
void Node::onExit() {
    auto snapshot = getChildren();
    for (auto& c : snapshot) {
        if (c->parent_ == this && c->running_) c->onExit();
    }
    running_ = false;
    notify(NodeEvent::Exit);
}

// Covers the whole subtree, running or not. Actions and timers stop before the Cleanup listeners
// are told.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    notify(NodeEvent::Cleanup);
    auto snapshot = getChildren();
    for (auto& c : snapshot) c->cleanup();
}

uint64_t Node::addNodeEventListener(NodeEventListener fn) {
    uint64_t id = nextListenerId_++;
    nodeListeners_.emplace_back(id, std::move(fn));
    return id;
}

void Node::removeNodeEventListener(uint64_t id) {
    std::erase_if(nodeListeners_, [&](const auto& p) { return p.first == id; });
}

// --- actions ---

Action* Node::runAction(const std::shared_ptr<Action>& action) {
    if (!action) return nullptr;
    Director::getInstance().getActionManager().addAction(action, this);
    return action.get();
}

void Node::stopAllActions() { Director::getInstance().getActionManager().removeAllActionsFromTarget(this); }

void Node::stopAction(Action* action) { Director::getInstance().getActionManager().removeAction(action); }

void Node::stopActionByTag(int tag) { Director::getInstance().getActionManager().removeActionByTag(tag, this); }

Action* Node::getActionByTag(int tag) const {
    return Director::getInstance().getActionManager().getActionByTag(tag, this);
}

size_t Node::getNumberOfRunningActions() const {
    return Director::getInstance().getActionManager().getNumberOfRunningActionsInTarget(this);
}

// --- timers ---

Scheduler::Id Node::schedule(Scheduler::Callback fn, float interval, const std::string& key) {
    Scheduler::Options o;
    o.interval = interval;
    o.key = key;
    // The scheduler is given this node as the target, which is what lets unschedule(key) and
    // unscheduleAllCallbacks() find the timer. shared_from_this() rules out calls from a
    // constructor.
    return Director::getInstance().getScheduler().schedule(std::move(fn), o, shared_from_this());
}

Scheduler::Id Node::scheduleOnce(Scheduler::Callback fn, float delay, const std::string& key) {
    Scheduler::Options o;
    o.interval = delay;
    o.delay = delay;
    o.times = 1;
    o.key = key;
    return Director::getInstance().getScheduler().schedule(std::move(fn), o, shared_from_this());
}

void Node::unschedule(const std::string& key) { Director::getInstance().getScheduler().unschedule(key, this); }

// An id is looked up without a target, unlike a key, so it can also stop a timer that another node
// started.
void Node::unschedule(Scheduler::Id id) { Director::getInstance().getScheduler().unschedule(id); }

void Node::unscheduleAllCallbacks() { Director::getInstance().getScheduler().unscheduleAllForTarget(this); }

// --- copies ---

NodePtr Node::createCloneInstance() const { return make<Node>(); }

void Node::copyPropertiesTo(Node& t) const {
    t.name_ = name_;
    t.tag_ = tag_;
    t.localZ_ = localZ_;
    t.position_ = position_;
    t.anchor_ = anchor_;
    // The size goes through its setter because derived types such as ListView do more than store
    // it. Parent, listeners, actions and timers are not copied.
    t.setContentSize(size_);
    t.scaleX_ = scaleX_;
    t.scaleY_ = scaleY_;
    t.rotation_ = rotation_;
    t.visible_ = visible_;
    t.opacity_ = opacity_;
    t.color_ = color_;
    t.grey_ = grey_;
    t.userData_ = userData_;
}

// Properties come before children. getChildren() is sorted, so the copies receive arrival numbers
// in the same order and ties in z come out alike. The copy has no parent.
NodePtr Node::clone() const {
    NodePtr n = createCloneInstance();
    copyPropertiesTo(*n);
    for (const auto& c : getChildren()) {
        NodePtr cc = c->clone();
        n->addChild(cc, c->localZ_);
    }
    return n;
}

// --- Scene ---

Scene::Scene() {
    setContentSize(Director::getInstance().getVisibleSize());
    setName("");
}

std::shared_ptr<Scene> Scene::create() { return std::shared_ptr<Scene>(new Scene()); }

// The new scene starts at the visible size, which copyPropertiesTo() then replaces with the
// source's size.
NodePtr Scene::createCloneInstance() const { return std::shared_ptr<Scene>(new Scene()); }

}  // namespace engine
