#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/LayoutLoader.h"
#include "engine/Node.h"

// The card of an owned general, from the generals cache: quality frame,
// stars, name, level, attributes and skills with their lock state. Read-only;
// a tap on the mask, or a short tap on the skill list, closes it.
class GeneralDetailView {
public:
    static constexpr const char* kName = "GeneralDetailView";
    static constexpr const char* kLayout = "csd/troops/layer_popout_general_info.csb";
    // A touch that ends on the skill list closes the card only this close to
    // where it began, so scrolling the list leaves it open.
    static constexpr float kListTapDistance = 10.0f;

    // Opens the card of the general of that template id over the parent. A
    // general missing from the cache opens nothing (logged). Gives the card's
    // layout (empty when nothing opened).
    static engine::LayoutResult open(const engine::NodePtr& parent, long long templateId);

    // What both cards draw (this one and the table's, GeneralDetailView4Cfg).
    struct Skill {
        std::string icon, name, desc;
        bool locked = false;
    };
    struct Card {
        long long que = 0;
        std::string name, portrait, level;
        std::array<double, 6> attributes{};  // hit, dodge, crit, armor, pierce, def
        std::vector<Skill> skills;
    };
    // Builds the card on the parent, pops it in and installs its closing.
    static engine::LayoutResult show(const engine::NodePtr& parent, const Card& card);
    // The attribute line: the label, then "+<value>%" with up to 14 significant
    // digits and no trailing zeros.
    static std::string attributeLine(const std::string& label, double value);
};
