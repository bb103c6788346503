/*
 * Shows one general's attributes, experience and skills, and opens the windows that raise level,
 * stars or skills. It works on the list object shared with the general list, where tag_index names
 * the general, so its edits to the record are visible to the list as well. Creation stores that
 * object before anything is drawn, and the header and skill rows can later be redrawn apart. Taps
 * read the record anew, so they follow its current values and not those last drawn.
 */
#include "app/views/academy/AcademyManageDetail.h"

#include <algorithm>
#include <cmath>

#include "app/cfg/CommonIconCfg.h"
#include "app/cfg/StringRes.h"
#include "app/data/gGeneral.h"
#include "app/unit/AcademyCommon.h"
#include "app/util/ColorMgr.h"
#include "app/views/kit/DialogUtil.h"
#include "app/util/JsonRecord.h"
#include "app/views/kit/NodeTranslator.h"
#include "app/views/academy/AcademyGeneralInfo.h"
#include "app/views/academy/AcademyManage.h"
#include "app/views/academy/AcademyManageGradeUp.h"
#include "app/views/academy/AcademyManageLevelUp.h"
#include "app/views/academy/AcademyManageSkillUp.h"
#include "app/views/academy/AcademyWindow.h"
#include "app/views/prompt/FlyWordPrompt.h"
#include "app/views/public/CardUtil.h"
#include "app/views/public/SpecialView.h"
#include "app/views/public/ViewManager.h"
#include "engine/Button.h"
#include "engine/ListView.h"
#include "engine/LoadingBar.h"
#include "engine/Log.h"

namespace {

using engine::Json;
using AcademyWindow::child;

using AcademyWindow::generalAt;

}  // namespace

float AcademyManageDetail::expPercent(long long exp, long long maxexp) {
    if (exp == 0 && maxexp == 0) return 100;
    // The two values are added to form the whole, so maxexp acts as the part still needed: exp 30
    // with maxexp 70 gives 30 / 100, which is 30 percent. Both at 0 count as full, handled above
    // to avoid dividing by zero.
    const double total = static_cast<double>(exp) + static_cast<double>(maxexp);
    if (total <= 0) return 0;
    const double p = static_cast<double>(exp) / total * 100.0;
    if (!std::isfinite(p)) return 0;
    return static_cast<float>(std::clamp(p, 0.0, 100.0));
}

void AcademyManageDetail::show(const engine::NodePtr& parent, const std::shared_ptr<Json>& list) {
    if (!parent) {
        engine::log("AcademyManageDetail: no parent to open on");
        return;
    }
    auto window = create(parent, list);
    // A null list ends here too, so the list can be dereferenced below.
    if (!window) return;
    parent->addChild(window);
    const Json& withAni = JsonRecord::field(*list, "withAni");
    // Only an explicit boolean false suppresses the slide-in; a missing flag or one of another
    // type still slides.
    if (!(withAni.is_boolean() && !withAni.get<bool>())) NodeTranslator::transUp(window);
}

std::shared_ptr<AcademyManageDetail> AcademyManageDetail::create(const engine::NodePtr& parent,
                                                                 const std::shared_ptr<Json>& list) {
    // Checked before the window is created, so a bad place leaves nothing half-built.
    if (!generalAt(list)) {
        engine::logf("AcademyManageDetail: no general at place {}; nothing opens",
                     list ? JsonRecord::getInt(*list, "tag_index") : 0);
        return nullptr;
    }
    auto window =
        PanelTabLayer::create<AcademyManageDetail>(parent, Data{StringRes::text("maname_2"), std::nullopt});
    window->setName(kName);
    // Must be set before the draw calls, since general() reads it and they draw nothing without a
    // general.
    window->list_ = list;
    ViewManager::OpenView(window);
    window->build();
    window->drawHeader();
    window->drawSkills();
    return window;
}

// Looks the record up on each call instead of caching a pointer, because a refresh of the list
// replaces the object's content and would leave such a pointer dangling.
Json* AcademyManageDetail::general() const { return generalAt(list_); }

void AcademyManageDetail::build() {
    auto ui = AcademyWindow::loadList(shared_from_this(), kLayout, "ListView_skill", {"Panel_skill"}, kName);
    content_ = ui.layout;
    if (!ui.rows.empty()) skillTemplate_ = ui.rows[0];
    CardUtil::setText(content_, "Text_attr_title", StringRes::text("aca_detail_attr"));
    CardUtil::setText(content_, "Text_skill_title", StringRes::text("aca_detail_skill"));
    CardUtil::setText(content_, "Text_book", StringRes::text("aca_bio"));
    std::weak_ptr<AcademyManageDetail> weak = std::static_pointer_cast<AcademyManageDetail>(shared_from_this());
    DialogUtil::addClickEvent(content_.find("Button_upgrade"), [weak] {
        if (auto self = weak.lock()) self->tapUpgrade();
    });
    DialogUtil::addClickEvent(content_.find("Button_book"), [weak] {
        if (auto self = weak.lock()) self->tapBook();
    });
}

void AcademyManageDetail::drawHeader() {
    const Json* g = general();
    if (!g || !content_) return;
    const long long que = JsonRecord::getInt(*g, "que");
    AcademyWindow::drawGeneralHead(content_.find("Image_head"), *g, que, "panel_star_0", kName);
    const long long lv = JsonRecord::getInt(*g, "lv"), maxlv = JsonRecord::getInt(*g, "maxlv");
    CardUtil::setText(content_, "Text_level", StringRes::format("aca_lv3", lv, maxlv));
    CardUtil::setText(content_, "Text_fragment", StringRes::format("aca_item_num", JsonRecord::getInt(*g, "pirace")));
    const long long exp = JsonRecord::getInt(*g, "exp"), maxexp = JsonRecord::getInt(*g, "maxexp");
    CardUtil::setText(content_, "Text_exp", StringRes::format("aca_levelup_need", maxexp));
    if (auto bar = content_.find<engine::LoadingBar>("LoadingBar_exp")) bar->setPercent(expPercent(exp, maxexp));
    AcademyCommon::Attribute(content_.find("Image_attr"), {"panel_item_0", "icon_item", "text_desc"}, *g);
    // Uses the same comparison as tapUpgrade(), so the caption agrees with what the tap leads to:
    // 10 of 20 offers a level-up, 20 of 20 a grade-up.
    CardUtil::setText(content_.find("Button_upgrade"), StringRes::text(lv < maxlv ? "levelup" : "gradeUp"));
}

// Rebuilds the skill rows in slot order. It also keeps tag_skillData in the shared list in step
// with the general's stars, so it changes data as well as the display.
void AcademyManageDetail::drawSkills() {
    auto listView = content_ ? content_.find<engine::ListView>("ListView_skill") : nullptr;
    Json* g = general();
    if (!listView || !g) return;
    listView->removeAllItems();
    skillRows_.clear();
    rowSlots_.clear();
    Json& skills = (*g)["commanderSkillVOs"];
    // bySlot maps a slot number to the skill's position in the array, so the array itself need not
    // be in slot order.
    const AcademyCommon::SkillIndex index = AcademyCommon::initGeneralSkillData(skills);
    const long long que = JsonRecord::getInt(*g, "que");
    // The skill the next star grade unlocks; from grade 4 on, the grade-up shows none.
    const long long nextSlot = que < 4 ? que + 1 : que;
    // With que 2 this looks for slot 3; with que 4 or 5 it looks for the slot equal to que.
    if (auto it = index.bySlot.find(nextSlot); it != index.bySlot.end()) {
        (*list_)["tag_skillData"] = skills[it->second];
    } else {
        // Erased when there is no such skill, so an entry from an earlier draw does not linger in
        // the shared list.
        list_->erase("tag_skillData");
    }
    for (long long slot = 1; slot <= static_cast<long long>(index.len); ++slot) {
        auto it = index.bySlot.find(slot);
        if (it == index.bySlot.end()) {
            engine::logf("AcademyManageDetail: no skill in slot {}; that row is left out", slot);
            // A gap makes row numbers and slots differ: with slots 1 and 3 filled and len 3,
            // rowSlots_ becomes {1, 3} and row 1 stands for slot 3.
            continue;
        }
        const Json& skill = skills[it->second];
        auto row = CardUtil::cloneRow(skillTemplate_);
        if (!row) break;
        CardUtil::changePic(child(row, "Image_icon"), JsonRecord::getText(skill, "icon"));
        const std::string name = JsonRecord::getText(skill, "skillname");
        const double effect = JsonRecord::getNumber(skill, "effect");
        CardUtil::setText(child(row, "Text_desc"),
                          TextTemplate::format(JsonRecord::getText(skill, "skilldes"), {TextTemplate::Arg(effect)}));
        const bool unlocked = JsonRecord::getInt(skill, "unlock") == 1;
        const long long lv = JsonRecord::getInt(skill, "lv"), maxlv = JsonRecord::getInt(skill, "maxlv");
        // A locked skill shows its bare name, without level figures.
        CardUtil::setText(child(row, "Text_name"), unlocked ? StringRes::format("aca_lv2", name, lv, maxlv) : name);
        if (auto shade = child(row, "Image_shade")) shade->setVisible(!unlocked);
        CardUtil::setText(child(row, "Text_unlock"), StringRes::format("aca_unlock", slot));
        auto button = engine::nodeCast<engine::Button>(child(row, "Button_up"));
        CardUtil::setText(button, StringRes::text("levelup"));
        // The row's 0-based number, taken before the row is stored; it indexes rowSlots_ too, so
        // both vectors must grow together.
        const size_t place = skillRows_.size();
        std::weak_ptr<AcademyManageDetail> weak = std::static_pointer_cast<AcademyManageDetail>(shared_from_this());
        DialogUtil::addClickEvent(button, [weak, place] {
            if (auto self = weak.lock()) self->tapSkill(place);
        });
        // The button works only for an unlocked skill below its top level; tapSkill() tests the
        // same conditions again.
        SpecialView::setEnabled(button, unlocked && lv < maxlv);
        skillRows_.push_back(row);
        rowSlots_.push_back(slot);
        listView->pushBackCustomItem(row);
    }
}

// Redraws the header here and the level in the list below. Both read the same shared record, so no
// values are passed; if the parent is not the general list, only the header changes.
void AcademyManageDetail::updateLevel() {
    drawHeader();
    if (auto manage = std::dynamic_pointer_cast<AcademyManage>(parent())) manage->updateLevel();
}

void AcademyManageDetail::refreshSkills(const Json& reply) {
    Json* g = general();
    if (!g) return;
    // Copies into the shared record rather than replacing the window's own view of it, so the list
    // holds the new values too. Only the skill rows are redrawn; the header keeps its last
    // drawing.
    AcademyCommon::copyValues(*g, JsonRecord::field(reply, "commanderVO"));
    drawSkills();
}

// Picks the next step from level and stars: level 10 of 20 opens the level-up, 20 of 20 with que 3
// opens the grade-up, and 20 of 20 with que 5 only prompts that no further grade is possible.
void AcademyManageDetail::tapUpgrade() {
    const Json* g = general();
    if (!g) return;
    if (JsonRecord::getInt(*g, "lv") < JsonRecord::getInt(*g, "maxlv")) {
        AcademyManageLevelUp::show(shared_from_this(), list_);
    } else if (JsonRecord::getInt(*g, "que") >= 5) {
        FlyWordPrompt::prompt(StringRes::text("cannot_gradeUp"));
    } else {
        AcademyManageGradeUp::show(shared_from_this(), list_);
    }
}

void AcademyManageDetail::tapSkill(size_t row) {
    Json* g = general();
    if (!g || row >= rowSlots_.size()) return;
    Json& skills = (*g)["commanderSkillVOs"];
    if (!skills.is_array()) return;
    for (Json& skill : skills) {
        // Matches by slot through rowSlots_, because neither the row number nor the array position
        // has to equal the slot.
        if (!skill.is_object() || JsonRecord::getInt(skill, "skillindex") != rowSlots_[row]) continue;
        if (JsonRecord::getInt(skill, "unlock") != 1 ||
            JsonRecord::getInt(skill, "lv") >= JsonRecord::getInt(skill, "maxlv"))
            return;
        // The skill window receives just the skill, so the general's uuid is written into it
        // first. The loop variable is a reference, so the field stays in the shared record.
        skill["generalUuid"] = JsonRecord::field(*g, "uuid");
        AcademyManageSkillUp::show(shared_from_this(), skill);
        return;
    }
}

void AcademyManageDetail::tapBook() {
    const Json* g = general();
    if (!g) return;
    // The popup looks its general up in the table, so its id is the templateId and not the uuid of
    // this owned general.
    AcademyGeneralInfo::show(shared_from_this(), Json{{"id", JsonRecord::getInt(*g, "templateId")},
                                                      {"que", JsonRecord::getInt(*g, "que")}});
}
