#pragma once

#include <memory>
#include <string>

#include "engine/Node.h"
#include "engine/Types.h"

namespace engine {
class ImageView;
}

// The reward icons of the event, welfare and store windows: one icon a
// reward, its picture, a count label "x" and the amount, and a tap that opens
// the item detail pop-up (ItemDetail) on the main city. Kinds 1 to 11 are
// described (item, unit, prestige, gold, part, honour, iron ore, oil, lead,
// titanium, crystal); a reward of another kind gets an empty record and a
// plain icon. Whole parts (part type below 5) are drawn at 0.75 inside their
// quality frame, which goes into the icon's parent under the name tag_addBg.
namespace ActUtils {

using Json = engine::Json;

inline constexpr const char* kFrameName = "tag_addBg";
inline constexpr float kWholePartScale = 0.75f;

// The ItemDetailInfo of a reward of either shape ({type, baseId, num} or
// {type, templateId, count}): icon, title, titleColor ([r, g, b], units),
// des, count, and bg (the quality frame of a whole part). Draws nothing.
Json describe(const Json& reward);

// How the icon is filled. onlyData: return the record and touch no widget
// (the icon may be null). textNodeName: the count label's child when it is
// not the standard one.
struct Options {
    bool onlyData = false;
    std::string textNodeName;
};

// Fills the icon from a rewardVO; its count label is the child num_desc, or
// else the one named by textNodeName (the record's own field of that name
// counts too). Returns the record.
Json initSignItem(const std::shared_ptr<engine::ImageView>& icon, const Json& reward, const Options& options = {});
// The same for a rewardTemplateVO, whose standard count label is text_num.
Json initSignItemKessa(const std::shared_ptr<engine::ImageView>& icon, const Json& reward,
                       const Options& options = {});

// The one-line text of a list of rewards of either shape: name, "x" and
// amount of each, with nothing between; kinds outside 1 to 11 add nothing.
std::string getItemStrKessa(const Json& rewards);

}  // namespace ActUtils
