#include "app/views/kit/showShader.h"

#include <algorithm>
#include <map>

#include "engine/Button.h"

namespace showShader {

namespace {

enum class Mark { Gray, Normal };

struct Marks {
    // Keyed by owner, so a new node at a dead one's address never finds its mark.
    std::map<std::weak_ptr<const engine::Node>, Mark, std::owner_less<>> program;
    size_t made = 0;
    size_t purgeAt = 64;

    void purgeIfLarge() {
        if (program.size() < purgeAt) return;
        for (auto it = program.begin(); it != program.end();) {
            it = it->first.expired() ? program.erase(it) : std::next(it);
        }
        purgeAt = std::max<size_t>(64, 2 * program.size());
    }
};

Marks& marks() {
    static Marks m;
    return m;
}

std::weak_ptr<const engine::Node> key(const engine::Node& node) {
    // A node that is not owned by a shared pointer yet has no mark to keep.
    return node.weak_from_this();
}

std::optional<Mark> markOf(const engine::Node& node) {
    auto& m = marks().program;
    auto it = m.find(key(node));
    if (it == m.end()) return std::nullopt;
    return it->second;
}

void put(const engine::NodePtr& node, Mark mark) {
    if (!node || markOf(*node) == mark) return;
    auto& m = marks();
    node->setGrey(mark == Mark::Gray);
    ++m.made;
    m.purgeIfLarge();
    m.program[key(*node)] = mark;
}

void putAll(const engine::NodePtr& node, Mark mark) {
    if (!node) return;
    put(node, mark);
    const auto children = node->getChildren();
    for (const auto& child : children) putAll(child, mark);
}

}  // namespace

void toGray(const engine::NodePtr& node) { put(node, Mark::Gray); }
void toNormal(const engine::NodePtr& node) { put(node, Mark::Normal); }
void AlltoGray(const engine::NodePtr& node) { putAll(node, Mark::Gray); }
void AlltoNormal(const engine::NodePtr& node) { putAll(node, Mark::Normal); }

void buttonToGray(const std::shared_ptr<engine::Button>& button) {
    if (!button || isDisabledLookGray(*button)) return;
    // The image a button shows while not bright is its disabled one (its
    // normal one when it has none); the button greys it whenever it is shown,
    // so the look goes with the button, into its clones too.
    button->setBright(false);
    button->setDisabledLookGrey(true);
    ++marks().made;
    button->setBright(true);
}

bool isshowShaderGray(const engine::Node& node) { return markOf(node) == Mark::Gray; }
bool isshowShaderNormal(const engine::Node& node) { return markOf(node) == Mark::Normal; }

bool isDisabledLookGray(const engine::Button& button) { return button.isDisabledLookGrey(); }

size_t programsMade() { return marks().made; }

}  // namespace showShader
