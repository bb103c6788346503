/*
 * Turns descriptor strings into armature nodes and hangs them on widgets, along with a count
 * badge. A descriptor is cut at '#' into battle options, then at '@' into parts, then at ';' into
 * fields, and a part that builds comes back already playing its animation. The play functions keep
 * no list of running effects: the child's name on the widget is the sole record, so stopAnimation
 * needs the very name the effect was added under. Failures come back as null, and the play
 * functions then leave the widget as it was.
 */
#include "app/views/kit/Animation.h"

#include <cmath>
#include <cstdlib>

#include "app/data/gUIeffect.h"
#include "app/util/ScreenHooks.h"
#include "engine/Armature.h"
#include "engine/ArmatureFile.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Text.h"

namespace {

using engine::NodePtr;

// A number token of a descriptor ("2", "1.2", "-90"); absent for anything else.
std::optional<float> number(const std::string& s) {
    if (s.empty()) return std::nullopt;
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    // strtod accepts a numeric prefix, so the end pointer must reach the end of the string: "12x"
    // stops after two characters and is refused. Words such as "inf" and "nan" parse completely,
    // which is why the value must also be finite.
    if (end != s.c_str() + s.size() || !std::isfinite(v)) return std::nullopt;
    return static_cast<float>(v);
}

// Loads the folder's files and builds the armature; null after "not found ".
std::shared_ptr<engine::Armature> buildArmature(const std::string& folder, const std::string& armature,
                                                const std::string& animation) {
    auto& factory = engine::ArmatureFactory::getInstance();
    std::shared_ptr<engine::Armature> node;
    if (engine::ArmatureFactory::isSafeRelativePath(folder)) {
        // The build call below passes the armature's name without its folder, so the folder's
        // files have to be registered first.
        factory.addArmatureFileInfo(folder + "/skeleton.xml", folder + "/texture.xml");
        node = factory.buildArmature(armature);
    } else {
        engine::logf("Animation: refused the folder \"{}\" of armature {}", folder, armature);
    }
    // A refused folder arrives here as well, so it logs two lines: the refusal, then "not found".
    if (!node) {
        engine::logf("not found {}", armature);
        return nullptr;
    }
    engine::playArmatureAnimation(*node, animation);
    return node;
}

struct BaseFields {
    std::string folder;
    std::string armature;
    std::string animation;
};

// The three fields of a base descriptor; absent (logged) when it has fewer.
std::optional<BaseFields> baseFields(std::string_view piece, const std::optional<std::string>& animation) {
    auto f = Animation::split(piece, ';');
    // With an animation override two fields are enough, since the third is then never read:
    // "tanks;t1" passes with an override and fails without one. An empty third field is accepted,
    // and fields after the third are ignored.
    if (f.size() < 2 || (f.size() < 3 && !animation) || f[0].empty() || f[1].empty()) {
        engine::logf("Animation: \"{}\" is not folder;armature;animation", piece);
        return std::nullopt;
    }
    return BaseFields{f[0], f[1], animation ? *animation : f[2]};
}

NodePtr createBase(std::string_view piece, const std::optional<std::string>& animation) {
    // An empty piece or "0" is a valid way to ask for no effect, so it returns null without the
    // log line that a malformed piece gets.
    if (piece.empty() || piece == "0") return nullptr;
    auto f = baseFields(piece, animation);
    if (!f) return nullptr;
    return buildArmature(f->folder, f->armature, f->animation);
}

// Negates the current scale instead of setting -1, so a size set earlier survives: 1.5 becomes
// -1.5, and a second flip on the same axis brings back 1.5.
void flip(const NodePtr& n, bool x, bool y) {
    if (x) n->setScaleX(-n->getScaleX());
    if (y) n->setScaleY(-n->getScaleY());
}

void addNamed(const NodePtr& widget, const NodePtr& child, const std::string& name) {
    child->setName(name);
    widget->addChild(child);
}

}  // namespace

// The result holds at least one piece, because empty text gives one empty string. Callers rely on
// this when they read index 0 unchecked and when they take a size of 1 to mean that no separator
// was present.
std::vector<std::string> Animation::split(std::string_view text, char separator) {
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        size_t at = text.find(separator, start);
        if (at == std::string_view::npos) {
            out.emplace_back(text.substr(start));
            return out;
        }
        out.emplace_back(text.substr(start, at - start));
        // After a trailing separator start equals the text's length, which substr still accepts:
        // "a;" gives "a" and then an empty piece.
        start = at + 1;
    }
}

engine::NodePtr Animation::createAnimation(std::string_view descriptor, std::optional<std::string> animation) {
    if (descriptor.empty()) return nullptr;
    auto pieces = split(descriptor, '@');
    // A single part is returned bare, so the caller gets the armature itself and not a container
    // around it.
    if (pieces.size() == 1) return createBase(pieces[0], animation);
    auto container = engine::Node::create();
    for (const auto& piece : pieces) {
        // Parts that are "0" or fail to build are skipped and the rest still play, so the
        // container can have fewer children than the descriptor has pieces.
        if (auto part = createBase(piece, animation)) container->addChild(part);
    }
    return container;
}

engine::NodePtr Animation::createAnimationWithType(std::string_view descriptor, std::optional<std::string> animation,
                                                   Side side) {
    auto parts = split(descriptor, '#');
    if (parts.size() == 1) return createAnimation(descriptor, animation);
    const std::string& option = parts[1];
    // The whole descriptor is passed on, not parts[0], because the callee splits it again to read
    // its own tokens.
    if (option == "custom") return createAnimationWithTypeData(descriptor, animation, side);
    if (option == "flipxy") {
        auto node = createAnimation(parts[0], animation);
        // The top side keeps the effect as built, so an angle in the descriptor has no effect
        // there and is not even parsed.
        if (!node || side.isTop) return node;
        node->setScaleX(-1);
        node->setScaleY(-1);
        // The angle is optional: base#flipxy#90 splits into three parts and rotates by 90, while
        // base#flipxy has two and is only mirrored. An unreadable angle is logged and the mirrored
        // node is still returned.
        if (parts.size() > 2) {
            if (auto deg = number(parts[2])) {
                node->setRotation(*deg);
            } else {
                engine::logf("Animation: \"{}\": the angle \"{}\" is not a number", descriptor, parts[2]);
            }
        }
        return node;
    }
    if (option == "flipx") {
        auto node = createAnimation(parts[0], animation);
        if (node && !side.isTop) node->setScaleX(-1);
        return node;
    }
    if (option == "updown") {
        // This branch goes straight to the fields to change the armature's name, bypassing
        // createBase, so it has to repeat the test for "no effect". It takes one base and does not
        // split at '@'.
        if (parts[0].empty() || parts[0] == "0") return nullptr;
        auto f = baseFields(parts[0], animation);
        if (!f) return nullptr;
        // For "tanks;t1;fire" the top side builds "up_t1" and the bottom side "down_t1", both from
        // the folder "tanks".
        return buildArmature(f->folder, (side.isTop ? "up_" : "down_") + f->armature, f->animation);
    }
    engine::logf("Animation: \"{}\": unknown option \"{}\"", descriptor, option);
    return nullptr;
}

engine::NodePtr Animation::createAnimationWithTypeData(std::string_view descriptor,
                                                       std::optional<std::string> animation, Side side) {
    auto parts = split(descriptor, '#');
    if (parts.size() == 1) return createAnimation(descriptor, animation);
    auto node = createAnimation(parts[0], animation);
    if (!node) return nullptr;
    const bool bottom = !side.isTop;
    // Starting at 0 is harmless, as the base, the word "custom" and the numbers match no token.
    // For base#custom#scale#1.5#flipx the bottom side gets scale 1.5 and then a horizontal scale
    // of -1.5; the top side stops at 1.5.
    for (size_t i = 0; i < parts.size(); ++i) {
        const std::string& token = parts[i];
        if (token == "scale" || token == "rotate") {
            auto value = i + 1 < parts.size() ? number(parts[i + 1]) : std::nullopt;
            // The number is checked before the side, so a missing one is logged on the top side
            // too, even for "rotate". The loop then goes on with the next token.
            if (!value) {
                engine::logf("Animation: \"{}\": \"{}\" needs a number after it", descriptor, token);
                continue;
            }
            if (token == "scale") {
                // Sets both scales outright: a flip only counts after it.
                node->setScale(*value);
            } else if (bottom) {
                node->setRotation(*value);
            }
        } else if (bottom && token == "flipx") {
            flip(node, true, false);
        } else if (bottom && token == "flipy") {
            flip(node, false, true);
        } else if (bottom && token == "flipxy") {
            flip(node, true, true);
        }
    }
    return node;
}

void Animation::playAnimation(const engine::NodePtr& widget, std::string_view descriptor, bool fit, float margin) {
    if (!widget) return;
    const std::string name(descriptor);
    // While a child of this name is present the call does nothing, so a running effect is neither
    // doubled nor restarted.
    if (widget->getChildByName(name)) return;
    auto anim = createAnimation(descriptor);
    if (!anim) return;
    addNamed(widget, anim, name);
    // The box is read before the effect is moved, so its origin tells how far the art lies from
    // the node's own point. For a 200 x 100 widget and a 60 x 40 box at (10, 0), the node goes to
    // (100 - 10 - 30, 50 - 0 - 20) = (60, 30).
    const engine::Rect box = anim->getBoundingBox();
    const engine::Size& size = widget->getContentSize();
    anim->setPosition(size.width / 2 - box.origin.x - box.size.width / 2,
                      size.height / 2 - box.origin.y - box.size.height / 2);
    if (!fit) return;
    // With a widget 200 wide, a box 60 wide and a margin of 10, w is 50 and the horizontal scale
    // 4. Each axis has its own factor, so proportions may change.
    const float w = box.size.width - margin, h = box.size.height - margin;
    if (w <= 0 || h <= 0) {
        // An effect no larger than the margin cannot be stretched over the widget.
        engine::logf("Animation: \"{}\" is too small ({} x {}) to fit with margin {}", descriptor, box.size.width,
                     box.size.height, margin);
        return;
    }
    anim->setScaleX(size.width / w);
    anim->setScaleY(size.height / h);
}

engine::NodePtr Animation::playAnimation2(const engine::NodePtr& widget, std::string_view descriptor,
                                          std::optional<float> scale) {
    if (ScreenHooks::guide()->running() || !widget) return nullptr;
    const std::string name(descriptor);
    if (widget->getChildByName(name)) return nullptr;
    auto anim = createAnimation(descriptor);
    if (!anim) return nullptr;
    const engine::Size& size = widget->getContentSize();
    // The node's own point goes to the centre and the box is not consulted, unlike in
    // playAnimation, so art drawn off that point appears off centre.
    anim->setPosition(size.width / 2, size.height / 2);
    if (scale) anim->setScale(*scale);
    addNamed(widget, anim, name);
    return anim;
}

engine::NodePtr Animation::playAnimation3(const engine::NodePtr& widget, std::string_view descriptor,
                                          const std::string& name, const engine::Vec2& offset) {
    if (ScreenHooks::guide()->running() || !widget) return nullptr;
    // The separate name lets one widget carry the same descriptor several times, each under its
    // own name.
    if (widget->getChildByName(name)) return nullptr;
    auto anim = createAnimation(descriptor);
    if (!anim) return nullptr;
    const engine::Size& size = widget->getContentSize();
    anim->setPosition(size.width / 2 + offset.x, size.height / 2 + offset.y);
    addNamed(widget, anim, name);
    return anim;
}

void Animation::playChuiziAnimation(const engine::NodePtr& widget, const std::string& name,
                                    const engine::Vec2& position) {
    // The guide is not asked here, so this effect also appears while the guide is running.
    if (!widget || widget->getChildByName(name)) return;
    auto anim = createAnimation(gUIeffect::effect(gUIeffect::kBuildHammer));
    if (!anim) return;
    addNamed(widget, anim, name);
    anim->setPosition(position);
}

void Animation::stopAnimation(const engine::NodePtr& widget, std::string_view name) {
    if (!widget) return;
    // For effects from playAnimation and playAnimation2 the name is the full descriptor. A missing
    // child is simply ignored.
    if (auto child = widget->getChildByName(name)) child->removeFromParent();
}

void Animation::showNum(const engine::NodePtr& widget, const engine::NodePtr& badge, long long count) {
    if (!widget || !badge) return;
    // The badge is looked up by name, so repeated calls update the one already on the widget
    // instead of stacking copies.
    auto shown = widget->getChildByName(badge->getName());
    if (!shown) {
        // A template still in its sheet is copied rather than taken away from it.
        shown = badge->getParent() ? badge->clone() : badge;
        widget->addChild(shown);
    }
    auto num = shown->getChildByName("Text_num");
    // Direct children are tried first; the deeper search serves badges whose text is nested
    // further down.
    if (!num) num = shown->seekNodeByName("Text_num");
    if (num) {
        if (count >= 100) num->setScale(0.66f);
        if (auto text = engine::nodeCast<engine::Text>(num)) {
            text->setString(std::to_string(count));
        } else if (auto label = engine::nodeCast<engine::Label>(num)) {
            label->setString(std::to_string(count));
        }
    } else {
        engine::logf("Animation: the badge \"{}\" has no \"Text_num\"", badge->getName());
    }
    // The position is set on each call, so the badge follows a widget whose size has changed since
    // the last one.
    const engine::Size& size = widget->getContentSize();
    shown->setPosition(size.width, size.height);
}

void Animation::hideNum(const engine::NodePtr& widget, const engine::NodePtr& badge) {
    if (!widget || !badge) return;
    // The badge is removed, not made invisible, so the next showNum has to add it again.
    stopAnimation(widget, badge->getName());
}
