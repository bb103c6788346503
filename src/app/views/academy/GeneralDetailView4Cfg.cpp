/*
 * Fills a general's card from the tables instead of from an owned general, then hands it to
 * GeneralDetailView::show for display. open looks up the row, copies its name, portrait and
 * attributes, takes the level text's cap from levelCap, and adds one skill entry per slot of the
 * row. Nothing is kept between calls.
 */
#include "app/views/academy/GeneralDetailView4Cfg.h"

#include <algorithm>

#include "app/cfg/StringRes.h"
#include "app/data/gGeneral.h"
#include "app/data/gGeneralskill.h"
#include "app/views/academy/GeneralDetailView.h"
#include "engine/Log.h"

long long GeneralDetailView4Cfg::levelCap(long long que) {
    if (que < 1 || que > 5) return 0;
    return 20 + 10 * que;
}

engine::LayoutResult GeneralDetailView4Cfg::open(const engine::NodePtr& parent, long long id) {
    // The range is tested on the 64-bit id before the cast, so a huge id can't wrap round to
    // another general's row.
    const gGeneral::Row* row = id > 0 && id <= INT32_MAX ? gGeneral::get(static_cast<int>(id)) : nullptr;
    if (!row) {
        engine::logf("GeneralDetailView4Cfg: no general {}; no card", id);
        return {};
    }
    GeneralDetailView::Card card;
    card.que = row->que;
    card.name = row->generalname;
    card.portrait = row->icon;
    const long long cap = levelCap(row->que);
    if (cap == 0) engine::logf("GeneralDetailView4Cfg: general {} has the quality {}; its cap shows 0", id, row->que);
    card.level = StringRes::format("aca_lv2", "", 1, cap);
    card.attributes = {row->basehit, row->basedodge, row->basecrit, row->basearmor, row->basepierce, row->basedef};
    // The row's slots are kept sorted by slot when the table loads.
    for (const gGeneral::SkillSlot& slot : row->skills) {
        GeneralDetailView::Skill s;
        s.locked = !gGeneral::slotUnlocked(row->que, slot.slot);
        if (const gGeneralskill::Row* skill = gGeneralskill::get(slot.skillId)) {
            s.icon = skill->icon;
            s.name = skill->skillname + StringRes::format("army_group_lv", 1);
            // The text after the first colon goes into the description: "a:5" gives "5", and an
            // effect without a colon gives an empty text.
            const size_t cut = skill->effect.find(':');
            const std::string perLevel = cut == std::string::npos ? "" : skill->effect.substr(cut + 1);
            s.desc = TextTemplate::format(skill->skilldes, {TextTemplate::Arg(perLevel)});
        } else {
            engine::logf("GeneralDetailView4Cfg: skill {} of general {} has no row; its row stays blank", slot.skillId,
                         id);
        }
        // Pushed even without a skill row, so the slot keeps its place and its lock state.
        card.skills.push_back(std::move(s));
    }
    return GeneralDetailView::show(parent, card);
}
