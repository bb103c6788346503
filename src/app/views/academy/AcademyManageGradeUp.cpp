/*
 * Shows what raising a general by one quality step costs and sends the request when the player
 * confirms. Opening checks the general and the cost row first, then copies the general, so his own
 * figures come from that copy, while item counts and item ids are read from the shared list reply.
 * Building the window weighs fragments and items against the cost and leaves the verdict in one
 * flag, which the grade button consults. The reply is not merged here: it is handed to the general
 * list, which is looked up as the parent of this window's parent.
 */
#include "app/views/academy/AcademyManageGradeUp.h"

#include <fmt/format.h>

#include "app/cfg/CommonColorCfg.h"
#include "app/cfg/CommonIconCfg.h"
#include "app/cfg/StringRes.h"
#include "app/data/gGeneral.h"
#include "app/data/gGeneralbreachcost.h"
#include "app/unit/AcademyCommon.h"
#include "app/util/ColorMgr.h"
#include "app/net/Connect.h"
#include "app/views/kit/DialogUtil.h"
#include "app/util/JsonRecord.h"
#include "app/views/kit/NodeTranslator.h"
#include "app/views/academy/AcademyManage.h"
#include "app/views/academy/AcademyWindow.h"
#include "app/views/activity/ItemDetail.h"
#include "app/views/prompt/FlyWordPrompt.h"
#include "app/views/public/CardUtil.h"
#include "app/views/public/ViewManager.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Scene.h"

namespace {

using engine::Json;
using AcademyWindow::child;
using AcademyWindow::wholeNumber;

using AcademyWindow::generalAt;

// The range test comes before the narrowing cast, so an id too large for int cannot wrap round to
// another general's row. Such an id, like zero or a negative one, gives null, which callers must
// test for.
const gGeneral::Row* rowOf(const Json& general) {
    const long long id = JsonRecord::getInt(general, "templateId");
    return id > 0 && id <= INT32_MAX ? gGeneral::get(static_cast<int>(id)) : nullptr;
}

void itemDetail(Json info) {
    ItemDetail::show(engine::Director::getInstance().getRunningScene(), info);
}

}  // namespace

// The list reply carries each count in a field of its own, so a cost that names a further item
// needs a case here; without one it is weighed as 0 held.
long long AcademyManageGradeUp::held(const Json& list, long long item) {
    switch (item) {
        case 43: return JsonRecord::getInt(list, "commandBookCount");
        case 65: return JsonRecord::getInt(list, "elitemedalCount");
        case 66: return JsonRecord::getInt(list, "violetmedalCount");
        default: return 0;
    }
}

// create leaves the window unattached, so it is added to the parent here, before the slide starts.
void AcademyManageGradeUp::show(const engine::NodePtr& parent, const std::shared_ptr<Json>& list) {
    if (!parent) return;
    auto window = create(parent, list);
    if (!window) return;
    parent->addChild(window);
    NodeTranslator::transUp(window);
}

std::shared_ptr<AcademyManageGradeUp> AcademyManageGradeUp::create(const engine::NodePtr& parent,
                                                                   const std::shared_ptr<Json>& list) {
    const Json* g = generalAt(list);
    const long long que = g ? JsonRecord::getInt(*g, "que") : 0;
    // Qualities 1 to 4 can step up, and the cost row is keyed by the quality reached: a general at
    // que 3 needs row 4. build dereferences that row without a test of its own, so this check has
    // to come first.
    if (!g || que < 1 || que > 4 || !gGeneralbreachcost::get(static_cast<int>(que + 1))) {
        engine::logf("AcademyManageGradeUp: no general or no cost to reach quality {}; nothing opens", que + 1);
        return nullptr;
    }
    auto window =
        PanelTabLayer::create<AcademyManageGradeUp>(parent, Data{StringRes::text("maname_2"), std::nullopt});
    window->setName(kName);
    window->list_ = list;
    // A copy rather than a pointer into the list, so later merges into the shared record change
    // neither what is drawn nor the uuid that is sent.
    window->general_ = *g;
    ViewManager::OpenView(window);
    // build reads list_ and general_ and calls shared_from_this, so it must follow both
    // assignments and cannot move into the constructor.
    window->build();
    return window;
}

void AcademyManageGradeUp::drawSide(const char* panel, long long que, long long lv, long long maxlv) {
    auto side = content_.find(panel);
    if (!side) return;
    AcademyWindow::drawGeneralHead(side, general_, que, "panel_star_", kName);
    CardUtil::setText(child(side, "Text_level"), StringRes::format("aca_lv3", lv, maxlv));
}

bool AcademyManageGradeUp::build() {
    content_ = engine::LayoutLoader::load(kLayout);
    if (!content_) {
        engine::logf("AcademyManageGradeUp: no layout {}; the window stays empty", kLayout);
        return false;
    }
    addChild(content_.root);
    const long long que = JsonRecord::getInt(general_, "que");
    const gGeneralbreachcost::Row* cost = gGeneralbreachcost::get(static_cast<int>(que + 1));
    const gGeneral::Row* row = rowOf(general_);
    const long long pirace = JsonRecord::getInt(general_, "pirace");
    // The verdict starts with the fragments, and holding exactly uppirace is enough. With 30 held
    // against 50 the tile reads 30/50 in red, and no item count can turn the verdict true again.
    bool enough = pirace >= cost->uppirace;
    // The fragment tile.
    auto fragment = content_.find("Panel_fragment");
    if (row) CardUtil::changePic(child(fragment, "Image_icon"), row->icon);
    auto fragmentCount = child(fragment, "Text_count");
    CardUtil::setText(fragmentCount, fmt::format("{}/{}", pirace, cost->uppirace));
    CardUtil::setTextColor(fragmentCount, pirace < cost->uppirace ? CommonColor::Red : CommonColor::White);
    if (row) {
        Json info{{"icon", std::string(*gGeneralQualityIcon.get(1))},
                  {"bg", row->icon},
                  {"title", row->generalname + StringRes::text("aca_item2")},
                  {"des", row->lifedes},
                  {"count", pirace}};
        // The handler runs after build has returned, so it keeps its own copy of the record, with
        // the fragment count as it was at build time.
        DialogUtil::addClickEvent(fragment, [info] { itemDetail(info); });
    }
    // The item tiles: one per pair, at most three.
    const auto [ids, counts] = AcademyCommon::splitFormat(cost->cost, ",", ":");
    for (size_t i = 0; i < 3; ++i) {
        auto tile = content_.find(fmt::format("Panel_cost_{}", i + 1));
        if (!tile) continue;
        // Tiles beyond the cost's pairs are hidden: a cost with two pairs shows Panel_cost_1 and
        // Panel_cost_2 and hides Panel_cost_3.
        tile->setVisible(i < ids.size());
        if (i >= ids.size()) continue;
        const long long id = wholeNumber(ids[i]), need = wholeNumber(counts[i]);
        // The draw call stands left of && on purpose: the other way round, one missing item would
        // short-circuit the expression and leave the following tiles undrawn.
        enough = AcademyWindow::drawCostTile(tile, id, held(*list_, id), need) && enough;
    }
    canPay_ = enough;
    CardUtil::setText(content_, "Text_headline", StringRes::text(canPay_ ? "can_gradeUp" : "noItem_gradeUp"));
    // The preview: as he is, and after the step.
    const long long lv = JsonRecord::getInt(general_, "lv"), maxlv = JsonRecord::getInt(general_, "maxlv");
    drawSide("Panel_left", que, lv, maxlv);
    drawSide("Panel_right", que + 1, lv - 10, maxlv + 10);
    auto skill = content_.find("Panel_skill");
    // Below quality 4 the panel shows the list reply's tag_skillData; at 4 it is hidden and that
    // field is not read.
    if (skill) skill->setVisible(que < 4);
    if (que < 4) {
        const Json& next = JsonRecord::field(*list_, "tag_skillData");
        CardUtil::changePic(child(skill, "Image_icon"), JsonRecord::getText(next, "icon"));
        CardUtil::setText(child(skill, "Text_name"), JsonRecord::getText(next, "skillname"));
    }
    CardUtil::setText(content_.find("Button_grade"), StringRes::text("gradeUp"));
    // A weak handle, so the click handler does not keep the window alive.
    std::weak_ptr<AcademyManageGradeUp> weak = std::static_pointer_cast<AcademyManageGradeUp>(shared_from_this());
    DialogUtil::addClickEvent(content_.find("Button_grade"), [weak] {
        if (auto self = weak.lock()) self->tapGrade();
    });
    return true;
}

// Relies on the verdict reached in build and does not count again. A shortfall ends in a prompt,
// with no request sent.
void AcademyManageGradeUp::tapGrade() {
    if (!canPay_) {
        FlyWordPrompt::prompt(StringRes::text("noItem_gradeUp"));
        return;
    }
    std::weak_ptr<AcademyManageGradeUp> weak = std::static_pointer_cast<AcademyManageGradeUp>(shared_from_this());
    // The three item ids are sent whichever items the cost names; they are the list reply's own
    // ids, not the item numbers of the cost row.
    Connect::sendMsg("WarCollegeAction", "updateCommanderQue",
                     Json{{"uuid", JsonRecord::field(general_, "uuid")},
                          {"itemId1", JsonRecord::field(*list_, "commandBookId")},
                          {"itemId2", JsonRecord::field(*list_, "elitemedalId")},
                          {"itemId3", JsonRecord::field(*list_, "violetmedalId")}},
                     [weak](const Json& reply) {
                         auto self = weak.lock();
                         if (!self) return;
                         auto detail = self->parent();
                         // The parent is expected to be the detail window and its parent the
                         // general list. If either has gone, or the outer node is of another type,
                         // the reply is only logged.
                         auto* manage = detail ? dynamic_cast<AcademyManage*>(detail->getParent()) : nullptr;
                         if (!manage) {
                             engine::log("AcademyManageGradeUp: the general list is gone; the step is not shown");
                             return;
                         }
                         // Holds the list for the length of the call, so it stays valid even if
                         // updateviews detaches nodes, this window included.
                         auto keep = manage->shared_from_this();
                         manage->updateviews(self, reply);
                     });
}
