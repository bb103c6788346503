/*
 * Works out a stage's preview once and paints it onto the numbered places of a fixed layout. Each
 * section has its own fill function, which pairs entry n-1 of the preview with the nodes numbered
 * n and hides what has no data. The view is mounted first, then filled, and popped in last, so it
 * appears complete. Nothing is read again later: a bonus that changes while the window is open
 * does not show.
 */
#include "app/views/troops/LevelDetailView.h"

#include <string>

#include "app/cfg/ResIconCfg.h"
#include "app/cfg/StringRes.h"
#include "app/data/Tank.h"
#include "app/data/gItem.h"
#include "app/unit/PlayerData.h"
#include "app/views/kit/CommonWidgets.h"
#include "app/views/kit/DialogUtil.h"
#include "app/views/public/CardUtil.h"
#include "app/views/troops/PickerUtil.h"
#include "engine/Log.h"
#include "engine/Text.h"

namespace {

engine::NodePtr child(const engine::NodePtr& node, const std::string& name) {
    return node ? node->seekNodeByName(name) : nullptr;
}

// Place n of a reward section: its picture and text, or nothing shown, its frame included.
void showPlace(const engine::NodePtr& panel, int n, const std::string* picture, const std::string* label) {
    const std::string number = std::to_string(n);
    auto img = child(panel, "Image_reward_" + number);
    auto txt = child(panel, "Text_reward_" + number);
    // A place is shown only with both picture and label; null for either hides picture, text and
    // frame together. The pointers are used during the call only, so callers may pass addresses of
    // locals.
    const bool shown = picture && label;
    for (const auto& node : {img, txt, child(panel, "Image_frame_" + number)}) {
        if (node) node->setVisible(shown);
    }
    if (!shown) return;
    CardUtil::changePic(img, *picture);
    CardUtil::setText(txt, *label);
}

void fillRewards(const engine::NodePtr& panel, const pve_mission::Preview& preview) {
    // With three rewards and two places, the first two are shown and the log reports three for
    // two.
    if (preview.rewards.size() > static_cast<size_t>(LevelDetailView::kRewardPlaces))
        engine::logf("LevelDetailView: {} rewards for {} places; the rest left out", preview.rewards.size(),
                     LevelDetailView::kRewardPlaces);
    for (int n = 1; n <= LevelDetailView::kRewardPlaces; ++n) {
        // Places count from 1 and the vector from 0. With a single reward, place 1 shows
        // rewards[0] and place 2 is hidden, which also clears whatever the layout drew there.
        if (static_cast<size_t>(n) > preview.rewards.size()) {
            showPlace(panel, n, nullptr, nullptr);
            continue;
        }
        const auto& reward = preview.rewards[static_cast<size_t>(n - 1)];
        // The reward's name is a key, used both for the icon path and for the displayed text.
        const std::string icon = ResIconCfg::path(reward.name);
        const std::string text = StringRes::format("troops_name_count", StringRes::text(reward.name), reward.amount);
        showPlace(panel, n, &icon, &text);
    }
}

void fillDrops(const engine::NodePtr& panel, const pve_mission::Preview& preview) {
    for (int n = 1; n <= LevelDetailView::kDropPlaces; ++n) {
        const gItem::Row* item = nullptr;
        if (static_cast<size_t>(n) <= preview.drops.size()) {
            const int id = preview.drops[static_cast<size_t>(n - 1)].itemId;
            item = gItem::get(id);
            // An unknown item blanks its own place and the later ones do not move up: with an
            // unknown first drop and a known second, place 1 is hidden and place 2 is filled.
            if (!item) engine::logf("LevelDetailView: drop item {} is not in the item table; not shown", id);
        }
        if (!item) {
            showPlace(panel, n, nullptr, nullptr);
            continue;
        }
        const std::string name = StringRes::text(item->name);
        showPlace(panel, n, &item->icon, &name);
    }
}

void fillTroops(const engine::NodePtr& panel, const pve_mission::Preview& preview) {
    // Runs over the slots of the preview, not over the layout's nodes, so nodes numbered beyond
    // them are left as the layout has them.
    for (int slot = 1; slot <= static_cast<int>(preview.slots.size()); ++slot) {
        auto text = engine::nodeCast<engine::Text>(child(panel, "Text_namecount_" + std::to_string(slot)));
        const auto& troop = preview.slots[static_cast<size_t>(slot - 1)];
        // An empty slot and an unknown unit id both end as null and hide the text, but only the
        // unknown id is logged.
        const Tank::Row* unit = troop ? Tank::get(troop->unitId) : nullptr;
        if (troop && !unit) engine::logf("LevelDetailView: enemy unit {} is not in the unit table", troop->unitId);
        if (text) text->setVisible(unit != nullptr);
        if (!unit) continue;
        // A slot without an enemy keeps the layout's picture.
        CardUtil::changePic(child(panel, "Image_tank_" + std::to_string(slot)), unit->icon);
        CardUtil::setText(text, StringRes::format("troops_name_count", StringRes::text(unit->name), troop->count));
        Common::setUnitTitleColor(text, *unit);
    }
}

}  // namespace

void LevelDetailView::open(const engine::NodePtr& editor, const pve_mission::Row& stage) {
    std::shared_ptr<LevelDetailView> view(new LevelDetailView());
    auto layout = engine::LayoutLoader::load(kLayout);
    if (!PickerUtil::mount(view, kName, editor, layout)) return;

    // The player's additions may not be there yet; the experience bonus then counts as 0.
    const auto& addition = PlayerData::getInstanse()->PlayerAddition;
    const pve_mission::Preview preview = pve_mission::preview(stage, addition ? addition->expAdd : 0.0);
    CardUtil::setText(layout.find("Text_title"), StringRes::text("level_detail_title"));
    CardUtil::setText(layout.find("Panel_rewards/Text_section"), StringRes::text("level_detail_rewards"));
    CardUtil::setText(layout.find("Panel_randomrewards/Text_section"), StringRes::text("level_detail_drops"));
    CardUtil::setText(layout.find("Panel_troops/Text_section"), StringRes::text("level_detail_enemy"));
    // Each section gets its own panel because rewards and drops use the same child names, such as
    // Image_reward_1. A search from the layout's root could not tell the two apart.
    fillRewards(layout.find("ListView_detail/Panel_rewards"), preview);
    fillDrops(layout.find("ListView_detail/Panel_randomrewards"), preview);
    fillTroops(layout.find("ListView_detail/Panel_troops"), preview);
    CardUtil::setText(layout.find("Button_cancel"), StringRes::text("cancel"));
    CardUtil::setText(layout.find("Button_ok"), StringRes::text("ok"));

    std::weak_ptr<LevelDetailView> weak = view;
    // Both buttons only close the window, as a preview has nothing to confirm.
    for (const char* name : {"Button_cancel", "Button_ok"}) {
        DialogUtil::addClickEvent(layout.find(name), [weak] {
            if (auto self = weak.lock()) self->close();
        });
    }
    // Kept in the view because close needs the same Pop to play the way out.
    view->pop_ = std::make_shared<CardUtil::Pop>(view, layout.find("Image_bg"));
    view->pop_->popIn();
}

void LevelDetailView::close() {
    // pop_ is set at the end of open, so a close before that does nothing. The removal is left to
    // the Pop; removing the view here would cut the transition short.
    if (pop_) pop_->close({}, true);
}
