#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Node.h"
#include "engine/Types.h"

// Skeletal animations named by animation descriptors:
//
//   "folder;armature;animation"   one armature of the folder's skeleton files
//   "" or "0"                     none
//   "a@b@..."                     several, in one container, playing together
//   base#flipx                    battle: mirrored on the bottom side
//   base#flipxy[#degrees]         battle: mirrored on both axes (and rotated) on the bottom side
//   base#updown                   battle: armature "up_..." on the top side, "down_..." on the bottom
//   base#custom#token...          battle: "scale" n (both sides); "flipx", "flipy", "flipxy",
//                                 "rotate" n (bottom side only), left to right
//
// The bottom side is the attacker's; effects drawn at a target take the
// target's side. A descriptor that cannot be built gives null ("not found "
// and the armature name in the log); every operation receiving null adds
// nothing. Nodes made here live as children of what they are added to.
// The side of the battlefield a battle animation is drawn on: the top side
// is the defender's.
struct AnimationSide {
    bool isTop = false;
};

class Animation {
public:
    using Side = AnimationSide;

    // An armature node, a container (for "@"), or null. An animation name
    // given replaces the third field of every part.
    static engine::NodePtr createAnimation(std::string_view descriptor,
                                           std::optional<std::string> animation = std::nullopt);
    // With the "#" options, for the given side.
    static engine::NodePtr createAnimationWithType(std::string_view descriptor,
                                                   std::optional<std::string> animation = std::nullopt, Side side = {});
    // The "custom" options (also callable directly).
    static engine::NodePtr createAnimationWithTypeData(std::string_view descriptor,
                                                       std::optional<std::string> animation = std::nullopt,
                                                       Side side = {});

    // Centres the effect on the widget under the descriptor's name (once per
    // name); with `fit`, scales it so its box less the margin covers the widget.
    static void playAnimation(const engine::NodePtr& widget, std::string_view descriptor, bool fit = false,
                              float margin = 0);
    // Adds the effect at the widget's centre, named by the descriptor, scaled
    // when a scale is given. Null during the novice guide or when the widget
    // has that child already.
    static engine::NodePtr playAnimation2(const engine::NodePtr& widget, std::string_view descriptor,
                                          std::optional<float> scale = std::nullopt);
    // As playAnimation2 under the given name, moved by the offset.
    static engine::NodePtr playAnimation3(const engine::NodePtr& widget, std::string_view descriptor,
                                          const std::string& name, const engine::Vec2& offset = {0, 0});
    // The build hammer under the given name at the position (once per name).
    static void playChuiziAnimation(const engine::NodePtr& widget, const std::string& name,
                                    const engine::Vec2& position);
    static void stopAnimation(const engine::NodePtr& widget, std::string_view name);

    // The count badge (a widget with a text child "Text_num") at the
    // widget's top-right corner, added under the badge's name when missing.
    static void showNum(const engine::NodePtr& widget, const engine::NodePtr& badge, long long count);
    static void hideNum(const engine::NodePtr& widget, const engine::NodePtr& badge);

    // The text cut at every separator; empty pieces stay ("a;;b" has three).
    static std::vector<std::string> split(std::string_view text, char separator);
};
