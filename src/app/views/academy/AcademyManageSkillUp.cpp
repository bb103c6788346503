/*
 * Shows one skill's present and next effect with the cost of its next level, and sends the
 * upgrade. Opening is asynchronous: the server is asked for the materials first, and the popup is
 * created when the reply arrives, with that reply stored inside the skill record as sdata. Filling
 * the popup compares the held materials with the cost row and sets the flag that the upgrade
 * button obeys. A successful reply updates the general's data and the detail window, then removes
 * the popup.
 */
#include "app/views/academy/AcademyManageSkillUp.h"

#include <cmath>

#include <fmt/format.h>

#include "app/cfg/StringRes.h"
#include "app/data/gGeneralskillup.h"
#include "app/unit/AcademyCommon.h"
#include "app/unit/GeneralData.h"
#include "app/net/Connect.h"
#include "app/views/kit/DialogUtil.h"
#include "app/util/JsonRecord.h"
#include "app/views/academy/AcademyManageDetail.h"
#include "app/views/academy/AcademyWindow.h"
#include "app/views/prompt/FlyWordPrompt.h"
#include "app/views/public/CardUtil.h"
#include "engine/Log.h"

namespace {

using engine::Json;
using AcademyWindow::child;
using AcademyWindow::wholeNumber;

// The layout's tiles are named Panel_item_1 to Panel_item_4; cost pairs beyond the fourth would be
// neither shown nor weighed.
constexpr size_t kTiles = 4;

}  // namespace

// Gives the texts for this level and the next. For "point" the sum is made before the fraction is
// cut: 12.7 with 0.6 per level gives 12 and 13, as 13.3 is cut to 13. Other kinds are percentages
// with two decimals: 12.5 with 1.25 gives 12.50% and 13.75%.
std::pair<std::string, std::string> AcademyManageSkillUp::effects(const std::string& kind, double effect,
                                                                  double perLevel) {
    // Infinity and NaN are replaced first, since casting them to an integer below would be
    // undefined.
    if (!std::isfinite(effect)) effect = 0;
    if (!std::isfinite(perLevel)) perLevel = 0;
    if (kind == "point") {
        return {fmt::format("{}", static_cast<long long>(effect)),
                fmt::format("{}", static_cast<long long>(effect + perLevel))};
    }
    return {fmt::format("{:.2f}%", effect), fmt::format("{:.2f}%", effect + perLevel)};
}

// Takes the first entry with a matching templateId and does not add up duplicates. An item not
// listed, or a reply without the array, counts as 0 held.
long long AcademyManageSkillUp::held(const Json& sdata, long long item) {
    const Json& list = JsonRecord::field(sdata, "commanderSkillUpVOs");
    if (!list.is_array()) return 0;
    for (const Json& entry : list) {
        if (JsonRecord::getInt(entry, "templateId") == item) return JsonRecord::getInt(entry, "count");
    }
    return 0;
}

void AcademyManageSkillUp::show(const engine::NodePtr& parent, const Json& skill) {
    if (!parent) return;
    std::weak_ptr<engine::Node> weak = parent;
    // The reply comes after this call has returned, so the callback owns a copy of the skill; the
    // lambda is mutable because it writes sdata into that copy.
    Json record = skill;
    Connect::sendMsg("WarCollegeAction", "openCommanderSkillUp",
                     Json{{"uuid", JsonRecord::field(skill, "generalUuid")},
                          {"skillId", JsonRecord::field(skill, "templateId")}},
                     [weak, record](const Json& reply) mutable {
                         auto p = weak.lock();
                         // If the parent has closed while waiting, no popup is created.
                         if (!p) return;
                         record["sdata"] = reply;
                         create(p, record);
                     });
}

std::shared_ptr<AcademyManageSkillUp> AcademyManageSkillUp::create(const engine::NodePtr& parent, Json skill) {
    if (!parent) return nullptr;
    std::shared_ptr<AcademyManageSkillUp> view(new AcademyManageSkillUp());
    view->setName(kName);
    view->skill_ = std::move(skill);
    view->parent_ = parent;
    view->layout_ = engine::LayoutLoader::load(kLayout);
    if (!view->layout_) {
        engine::logf("AcademyManageSkillUp: no layout {}", kLayout);
        return nullptr;
    }
    view->addChild(view->layout_.root);
    // fill needs skill_ and layout_ in place, and calls shared_from_this, so it runs only after
    // the shared pointer has been made.
    view->fill();
    parent->addChild(view);
    CardUtil::layerCenter(view->layout_.root);
    auto pop = std::make_shared<CardUtil::Pop>(view, view->layout_.find("Image_bg"));
    pop->popIn();
    // The handler's shared pointer keeps the Pop object alive after create returns, so that the
    // close button can still use it.
    DialogUtil::addClickEvent(view->layout_.find("Button_close"), [pop] { pop->close(); });
    return view;
}

void AcademyManageSkillUp::fill() {
    const std::string name = JsonRecord::getText(skill_, "skillname");
    const long long lv = JsonRecord::getInt(skill_, "lv"), maxlv = JsonRecord::getInt(skill_, "maxlv");
    CardUtil::changePic(layout_.find("Image_icon"), JsonRecord::getText(skill_, "icon"));
    CardUtil::setText(layout_, "Text_name", StringRes::format("aca_name", name));
    CardUtil::setText(layout_, "Text_level", StringRes::format("aca_lv2", name, lv, maxlv));
    const auto [now, next] = effects(JsonRecord::getText(skill_, "mType"), JsonRecord::getNumber(skill_, "effect"),
                                     JsonRecord::getNumber(skill_, "mEffect"));
    CardUtil::setText(layout_, "Text_now", StringRes::format("aca_effect", now));
    CardUtil::setText(layout_, "Text_next", next);
    AcademyCommon::nodesFormatX({layout_.find("Text_now"), layout_.find("Image_arrow"), layout_.find("Text_next")}, 6);

    const long long id = JsonRecord::getInt(skill_, "templateId");
    // Cost rows are keyed by skill id and the level reached: a skill at lv 4 looks up level 5. The
    // bounds keep both casts, and lv + 1, within int.
    const gGeneralskillup::Row* cost =
        id > 0 && id <= INT32_MAX && lv >= 0 && lv < INT32_MAX
            ? gGeneralskillup::get(static_cast<int>(id), static_cast<int>(lv + 1))
            : nullptr;
    if (!cost) engine::logf("AcademyManageSkillUp: skill {} has no cost for level {}", id, lv + 1);
    const auto [ids, counts] = AcademyCommon::splitFormat(cost ? cost->cost : "", ",", ":");
    const Json& sdata = JsonRecord::field(skill_, "sdata");
    // Without a cost row this starts false and stays so, which blocks the upgrade instead of
    // making it free.
    bool enough = cost != nullptr;
    for (size_t i = 0; i < kTiles; ++i) {
        auto tile = layout_.find(fmt::format("Panel_item_{}", i + 1));
        if (!tile) continue;
        tile->setVisible(i < ids.size());
        if (i >= ids.size()) continue;
        const long long item = wholeNumber(ids[i]), need = wholeNumber(counts[i]);
        // Drawing comes before && so that each remaining tile is still drawn after a shortfall has
        // been found.
        enough = AcademyWindow::drawCostTile(tile, item, held(sdata, item), need) && enough;
    }
    canPay_ = enough;
    CardUtil::setText(layout_, "Text_headline", StringRes::text(canPay_ ? "can_gradeUp" : "noItem_gradeUp"));
    CardUtil::setText(layout_.find("Button_up"), StringRes::text("levelup"));
    std::weak_ptr<AcademyManageSkillUp> weak = std::static_pointer_cast<AcademyManageSkillUp>(shared_from_this());
    DialogUtil::addClickEvent(layout_.find("Button_up"), [weak] {
        if (auto self = weak.lock()) self->tapUpgrade();
    });
}

// Trusts the flag set by fill; a shortfall or a missing cost row gives a prompt and sends nothing.
void AcademyManageSkillUp::tapUpgrade() {
    if (!canPay_) {
        FlyWordPrompt::prompt(StringRes::text("noItem_levelUp"));
        return;
    }
    std::weak_ptr<AcademyManageSkillUp> weak = std::static_pointer_cast<AcademyManageSkillUp>(shared_from_this());
    // The general's uuid comes from the skill record, but the skill id is the skillTemplateId from
    // the reply stored in sdata.
    Connect::sendMsg("WarCollegeAction", "commanderSkilllvUp",
                     Json{{"uuid", JsonRecord::field(skill_, "generalUuid")},
                          {"skillId", JsonRecord::field(JsonRecord::field(skill_, "sdata"), "skillTemplateId")}},
                     [weak](const Json& reply) {
                         auto self = weak.lock();
                         // If the popup has gone by now, the whole reply is skipped, including the
                         // update of the general's data.
                         if (!self) return;
                         FlyWordPrompt::prompt(StringRes::text("aca_levelup_success"));
                         const Json& general = JsonRecord::field(reply, "commanderVO");
                         if (general.is_object()) GeneralData::set(general);
                         // parent_ is weak, and the cast fails for a parent other than the detail
                         // window; the popup then closes without a refresh.
                         if (auto detail = std::dynamic_pointer_cast<AcademyManageDetail>(self->parent_.lock()))
                             detail->refreshSkills(reply);
                         // Removal comes last; self still holds the popup, so it stays valid until
                         // the callback ends.
                         self->removeFromParent();
                     });
}
