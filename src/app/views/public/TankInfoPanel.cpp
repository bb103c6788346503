/*
 * Opens the card of one unit. show looks the unit up, loads the layout, lifts three sections out
 * of it and puts them back as items of the list, then fills them and sets up the pop-in and the
 * closing tap. The attribute texts come from attributeLines, which combines the unit's row with
 * the bonuses bonusOf picks for its kind, and showRuns draws them. The values are read once, while
 * the card is being opened.
 */
#include "app/views/public/TankInfoPanel.h"

#include <fmt/format.h>

#include "app/cfg/CommonColorCfg.h"
#include "app/cfg/StringRes.h"
#include "app/data/gTankskill.h"
#include "app/views/kit/DialogUtil.h"
#include "app/views/public/CardUtil.h"
#include "engine/LayoutLoader.h"
#include "engine/ListView.h"
#include "engine/Log.h"
#include "engine/RichText.h"

namespace {

using engine::NodePtr;

// Values as the unit table holds them: 19, 2.5.
std::string plain(double v) { return fmt::format("{}", v); }
std::string twoDecimals(double v) { return fmt::format("{:.2f}", v); }

// Adds up all entries with this id, so a unit spread over several entries is counted in full; none
// gives 0.
int64_t ownedCount(int id) {
    int64_t n = 0;
    for (const auto& t : PlayerData::getInstanse()->tanks) {
        if (t.baseId == id) n += t.num;
    }
    return n;
}

WarUnitAddAttrVO bonusOf(int type) {
    const auto& list = PlayerData::getInstanse()->warUnitAddAttrs;
    // Kinds count from 1 and the list from 0, so kind 1 reads entry 0. The lower bound is tested
    // first, because a negative kind cast to size_t would become huge.
    if (type >= 1 && static_cast<size_t>(type) <= list.size()) return list[static_cast<size_t>(type - 1)];
    engine::logf("TankInfoPanel: no attribute bonuses for unit kind {}; showing none", type);
    return {};
}

// A white and a green run of size 20 on the node, in place of its own text.
void showRuns(const NodePtr& node, const std::string& first, const std::string& second) {
    if (!node) return;
    CardUtil::setText(node, "");
    // Drops the runs of an earlier call by name, so that a repeated call replaces them instead of
    // stacking a second set.
    node->removeChildByName("richText");
    auto rich = engine::RichText::create();
    rich->setName("richText");
    rich->setAnchorPoint(node->getAnchorPoint());
    const engine::Size& size = node->getContentSize();
    // A child's position counts from the node's lower left corner. A node 100 wide with anchor 0.5
    // puts the runs at x 50, on its own anchor point, and the shared anchor makes them spread from
    // there as the node does.
    rich->setPosition(size.width * node->getAnchorPoint().x, size.height * node->getAnchorPoint().y);
    rich->pushBackElement(engine::RichElementText::create(1, CommonColor::White, 255, first, "", 20));
    rich->pushBackElement(engine::RichElementText::create(2, CommonColor::Green, 255, second, "", 20));
    node->addChild(rich);
}

// Puts the second node 10 units to the right of the first.
void nodesFormatX(const NodePtr& first, const NodePtr& second) {
    if (!first || !second) return;
    // Finds the first node's right edge whatever its anchor and scale. At x 100, 80 wide, unscaled
    // and with anchor 0, the edge is 180; a second node 40 wide with anchor 0.5 then goes to 180 +
    // 10 + 20 = 210, its left edge at 190.
    const float right =
        first->getPositionX() + first->getContentSize().width * first->getScaleX() * (1 - first->getAnchorPoint().x);
    second->setPositionX(right + 10 +
                         second->getContentSize().width * second->getScaleX() * second->getAnchorPoint().x);
}

// A node can have only one parent, so a section must leave the layout before the list can take it.
// The returned pointer keeps it alive in between.
std::shared_ptr<engine::Widget> takeSection(const engine::LayoutResult& layout, std::string_view name) {
    auto w = layout.find<engine::Widget>(name);
    if (w) w->removeFromParent();
    return w;
}

}  // namespace

std::vector<TankInfoPanel::AttributeLine> TankInfoPanel::attributeLines(const Tank::Row& u, const WarUnitAddAttrVO& b) {
    // Attack and life bonuses are fractions of the base: atk 200 with addAtk 0.15 gives +30.00.
    // The other bonuses are fractions shown as percentages and do not depend on the base: addHit
    // 0.05 gives +5.00%. The last four lines have no base value, so their white run is empty and
    // the bonus carries no plus sign.
    return {
        {"num_atk", plain(u.atk), "+" + twoDecimals(u.atk * b.addAtk)},
        {"num_life", plain(u.hp), "+" + twoDecimals(u.hp * b.addHp)},
        {"num_hit", plain(u.hit) + "%", "+" + twoDecimals(b.addHit * 100) + "%"},
        {"num_dodge", plain(u.dodge) + "%", "+" + twoDecimals(b.addDodge * 100) + "%"},
        {"num_crit", plain(u.crit) + "%", "+" + twoDecimals(b.addCrit * 100) + "%"},
        {"num_armor", plain(u.armor) + "%", "+" + twoDecimals(b.addArmor * 100) + "%"},
        {"num_pierce", "", twoDecimals(b.addPierce * 100) + "%"},
        {"num_def", "", twoDecimals(b.addDef * 100) + "%"},
        {"num_critAtk", "", twoDecimals(b.addCritAtk * 100) + "%"},
        {"num_tenacity", "", twoDecimals(b.addTenacity * 100) + "%"},
    };
}

engine::NodePtr TankInfoPanel::show(const engine::NodePtr& parent, int id) {
    const Tank::Row* unit = Tank::get(id);
    if (!unit) {
        engine::logf("TankInfoPanel: unit {} is not in the unit table", id);
        return nullptr;
    }
    if (!parent) {
        engine::log("TankInfoPanel: show without a parent");
        return nullptr;
    }
    auto layout = engine::LayoutLoader::load(kLayout);
    if (!layout) return nullptr;
    auto content = layout.find("content");
    auto list = layout.find<engine::ListView>("content/listview_info");
    auto header = takeSection(layout, "content/panel_01");
    auto skillSection = takeSection(layout, "content/panel_02");
    auto attrs = takeSection(layout, "content/panel_03");
    const auto lookup = [](std::string_view key) { return StringRes::get(key); };

    if (list) {
        // Lets touches on the list also reach the nodes beneath it.
        list->setSwallowTouches(false);
        if (header) list->pushBackCustomItem(header);
        const gTankskill::Row* skill = gTankskill::ofUnit(unit->skillid);
        // Without a skill the section, already detached, is not put back and so does not appear on
        // the card.
        if (skill && skillSection) {
            list->pushBackCustomItem(skillSection);
            // The list and the content both grow by the section's height, so the skill does not
            // take room from the other sections: a list of 400 with a section of 120 becomes 520.
            const float extra = skillSection->getContentSize().height;
            list->setContentSize({list->getContentSize().width, list->getContentSize().height + extra});
            if (content)
                content->setContentSize({content->getContentSize().width, content->getContentSize().height + extra});
            CardUtil::changePic(skillSection->seekNodeByName("icon_item"), skill->skillicon);
            auto name = skillSection->seekNodeByName("text_name");
            auto level = skillSection->seekNodeByName("text_level");
            CardUtil::setText(name, skill->skillname);
            CardUtil::setText(level, StringRes::format("army_group_lv", skill->lv));
            // Has to follow both setText calls, because it places the level by the widths of the
            // two texts.
            nodesFormatX(name, level);
            CardUtil::setText(skillSection->seekNodeByName("text_info"), skill->skilldes);
        }
        if (attrs) list->pushBackCustomItem(attrs);
    }

    if (header) {
        CardUtil::changePic(header->seekNodeByName("icon"), unit->icon);
        auto title = header->seekNodeByName("title");
        CardUtil::setText(title, Tank::nameText(*unit, lookup));
        // A quality without a title colour leaves the colour the layout gave.
        if (auto colour = CommonColor::tankTitleColor(unit->color)) CardUtil::setTextColor(title, *colour);
        if (auto first = header->seekNodeByName("icon_item_01")) {
            CardUtil::setText(first->seekNodeByName("text_num"), std::to_string(ownedCount(id)));
        }
        if (auto second = header->seekNodeByName("icon_item_02")) second->setVisible(false);
        CardUtil::setText(header->seekNodeByName("info"), Tank::description(*unit, lookup));
    }
    if (attrs) {
        for (const auto& line : attributeLines(*unit, bonusOf(unit->type))) {
            showRuns(attrs->seekNodeByName(line.node), line.base, line.bonus);
        }
        CardUtil::setText(attrs->seekNodeByName("text_atkType"), StringRes::text(Tank::attackTypeKey(unit->type)));
        CardUtil::changePic(attrs->seekNodeByName("iAtkType"), Tank::attackTypeIcon(unit->type));
    }

    auto pop = std::make_shared<CardUtil::Pop>(layout.root, content);
    pop->popIn();
    // The handler holds its own reference to the pop, so the pop outlives the local pointer, which
    // ends with this function.
    DialogUtil::addClickEvent2(layout.root, [pop] { pop->close(); });
    parent->addChild(layout.root);
    return layout.root;
}
