// The skills page of the player information window.
#include <algorithm>

#include "app/cfg/CommonColorCfg.h"
#include "app/cfg/StringRes.h"
#include "app/data/gPlayerSkill.h"
#include "app/unit/PlayerData.h"
#include "app/net/Connect.h"
#include "app/util/JsonRecord.h"
#include "app/util/RichDescript.h"
#include "app/views/kit/preLoad.h"
#include "app/views/PlayerInfo/PlayerInfo.h"
#include "app/views/PlayerInfo/PlayerInfoUtil.h"
#include "app/views/bag/BagAndStore.h"
#include "app/views/prompt/FlyWordPrompt.h"
#include "app/views/prompt/PromptView.h"
#include "app/views/public/DescriptCfg.h"
#include "app/views/public/DescriptView.h"
#include "engine/ImageView.h"
#include "engine/ListView.h"
#include "engine/Log.h"

using namespace PlayerInfoUtil;

namespace {

using engine::Json;

constexpr const char* kAction = "SkillAction";
constexpr int kStorePage = 2;

PlayerState& player() { return *PlayerData::getInstanse(); }

// An id without a table row gives an empty name, so the prompts built from it still appear, just
// without the name.
std::string skillName(int64_t id) {
    const gPlayerSkill::Row* row = gPlayerSkill::get(id);
    return row ? StringRes::text(row->name) : std::string();
}

// The record's skill list; null when it has none.
Json* skillRecords() {
    // This is a reference to the live record, so callers that write through the returned pointer
    // change the player's data in place. Take the pointer afresh for each use rather than keeping
    // it.
    Json& b = player().basicData;
    if (!b.is_object()) return nullptr;
    auto it = b.find("skillVOs");
    return it != b.end() && it->is_array() ? &*it : nullptr;
}

// One run of the template's line, its text and colour set.
void setLine(RichDescript& d, size_t line, std::string text, engine::Color3B color = CommonColor::White) {
    if (line >= d.lines.size()) d.lines.resize(line + 1);
    auto& runs = d.lines[line].runs;
    if (runs.empty()) runs.push_back({});
    // Extra runs are dropped, and the first keeps whatever else the template gave it, as just its
    // text and colour are replaced.
    runs.resize(1);
    runs[0].str = std::move(text);
    runs[0].color = color;
}

// A skill row: from the pool once it is filled, else a copy of the layout's template.
std::shared_ptr<engine::Widget> takeSkillRow() {
    // Both ways can yield null, which FreshSkill checks. Until the pool is filled, the layout is
    // loaded again for each row.
    if (preLoad::isFilled()) return engine::nodeCast<engine::Widget>(preLoad::getPanel(PlayerInfo::kSkillPool));
    auto layout = engine::LayoutLoader::load("res/csd/public/PlayerOneSkill.csb");
    return layout ? CardUtil::cloneRow(layout.find("Panel_1")) : nullptr;
}

}  // namespace

// Builds the frame of the page, the list and the bottom bar; the rows come later from FreshSkill,
// which does nothing until pages_[2] is set here. A layout that fails to load leaves its member
// unset, and the helpers that take a null root skip it.
void PlayerInfo::buildSkills() {
    auto page = engine::Node::create();
    page->setName("SkillPage");
    pages_[2] = page;
    addChild(page);
    if (auto list = engine::LayoutLoader::load(kSkillListLayout)) {
        page->addChild(list.root);
        skillList_ = list.find<engine::ListView>("listview");
    }
    if (auto bottom = engine::LayoutLoader::load(kSkillBottomLayout)) {
        localise(bottom.root);
        page->addChild(bottom.root);
        skillBottom_ = bottom.root;
    }
    // The handlers hold the window weakly. The window owns the buttons and they own the handlers,
    // so a shared pointer here would keep the window alive for good.
    auto weak = weakSelf();
    onTap(skillBottom_, "Button_auto", [weak] {
        auto self = weak.lock();
        if (!self) return;
        // The skill is picked at the tap, not when the page is built, so it follows the current
        // record. Its id then travels with the prompt, and confirming raises the skill the prompt
        // named.
        const auto skill = self->getMinSkill();
        if (!skill) return;
        PromptView::type2(StringRes::text("notice"),
                          StringRes::format("autolvup", skillName(skill->id), skill->upgradeLv), StringRes::text("ok"),
                          StringRes::text("cancel"), [weak, id = skill->id] {
                              if (auto self = weak.lock()) self->sendSkill("autoUpLvSkill", id);
                          });
    });
    onTap(skillBottom_, "Button_reset", [weak] {
        PromptView::type2(StringRes::text("notice"), StringRes::format("reset", kResetPrice), StringRes::text("ok"),
                          StringRes::text("cancel"), [weak] {
                              // The record is updated even when the window has closed while the
                              // request was out; just the redraw at the end needs the window.
                              Connect::sendMsg(kAction, "resetSkill", Json(), [weak](const Json& reply) {
                                  if (!player().hasBasicData()) return;
                                  player().setBasicField("medal", JsonRecord::getInt(reply, "medal"));
                                  player().setBasicField("gold", JsonRecord::getInt(reply, "gold"));
                                  if (Json* list = skillRecords()) {
                                      for (Json& s : *list) {
                                          // The levels are zeroed locally and the entries stay, so
                                          // the page still lists each skill after a reset.
                                          if (s.is_object()) s["lv"] = 0;
                                      }
                                  }
                                  // The redraw comes last because FreshSkill reads the medals and
                                  // levels written above.
                                  if (auto self = weak.lock()) self->FreshSkill();
                              });
                          });
    });
    onTap(skillBottom_, "Button_buy", [weak] {
        if (auto self = weak.lock()) self->buySkillItems();
    });
}

void PlayerInfo::buySkillItems() {
    // The parent has to be found before the window is removed, since getParent has nothing to give
    // afterwards.
    auto parent = scene_.lock();
    if (!parent) parent = getParent() ? getParent()->shared_from_this() : nullptr;
    // The window goes at once, without the close procedure.
    auto keep = shared_from_this();
    // The parent may own the last other reference to the window; keep holds it until the function
    // returns.
    removeFromParent();
    if (!parent) return;
    if (auto store = BagAndStore::create(parent, kStorePage, 4)) parent->addChild(store);
}

// Serves both the single upgrade and the automatic one. The reply's level is stored as it comes,
// not added to the old one, so a skill going from 3 to 7 in one request needs no special case.
void PlayerInfo::sendSkill(const char* method, int64_t skillId) {
    auto weak = weakSelf();
    Connect::sendMsg(kAction, method, Json{{"skillId", skillId}}, [weak, skillId](const Json& reply) {
        if (!player().hasBasicData()) return;
        const int64_t lv = JsonRecord::getInt(reply, "lv");
        player().setBasicField("medal", JsonRecord::getInt(reply, "medal"));
        if (Json* list = skillRecords()) {
            for (Json& s : *list) {
                if (s.is_object() && JsonRecord::getInt(s, "id") == skillId) s["lv"] = lv;
            }
        }
        FlyWordPrompt::prompt(StringRes::format("skill_uplevel_success", skillName(skillId), lv));
        if (auto self = weak.lock()) self->FreshSkill();
    });
}

// Rebuilds the page from the record. The bottom bar is set before the list is tested, so it stays
// current even without a list.
void PlayerInfo::FreshSkill() {
    if (!player().hasBasicData() || !pages_[2]) return;
    // One snapshot serves the bar and the rows, so they are judged by the same level and medals.
    const BasicData b = player().basic();
    enableButton(skillBottom_, "Button_auto", getMinSkill().has_value());
    setText(skillBottom_, "Text_medal", StringRes::format("prestige_got_now", b.medal));
    if (!skillList_) return;
    // The old rows leave the list first, then the pool is updated, and only then does the loop
    // take rows again.
    skillList_->removeAllItems();
    preLoad::updateRelese();
    for (const SkillVO& skill : b.skillVOs) {
        auto row = takeSkillRow();
        if (!row) break;
        skillList_->pushBackCustomItem(row);
        fillSkillRow(row, skill, b);
    }
}

// A skill without a table row is logged and still gets its row, with its level but no name, icon
// or description.
void PlayerInfo::fillSkillRow(const std::shared_ptr<engine::Widget>& row, const SkillVO& skill, const BasicData& b) {
    const gPlayerSkill::Row* t = gPlayerSkill::get(skill.id);
    if (!t) engine::logf("PlayerInfo: skill {} has no row", skill.id);
    row->setVisible(true);
    // This runs before the texts below are set, because it would overwrite any label that carries
    // a text key.
    localise(row);
    CardUtil::changePic(child(row, "Image_icon"), t ? t->icon : std::string());
    const std::string title = (t ? StringRes::text(t->name) : std::string()) + lvText(skill.lv);
    setText(row, "Text_name", title);
    setText(row, "Text_desc", t ? StringRes::format(t->lvup, skill.lv) : std::string());
    enableButton(row, "Button_up", Commander::canRaiseSkill(b, skill.lv));
    auto weak = weakSelf();
    // The id is copied, as skill refers into FreshSkill's snapshot, which is gone by the time of a
    // tap.
    onTap(row, "Button_up", [weak, id = skill.id] {
        if (auto self = weak.lock()) self->sendSkill("upLvSkill", id);
    });
    // The next level is both the player level and the number of medals needed. For a skill at 4, n
    // is 5: a player of level 5 with 3 medals sees the level line in white, as 5 > 5 is false, and
    // the medal line in red.
    const int64_t n = skill.lv + 1;
    // A copy, so filling in the lines leaves the configured template unchanged for the next row.
    RichDescript info = DescriptCfg::find("SkillInfo");
    setLine(info, 0, title);
    setLine(info, 1, t ? StringRes::text(t->eff_des) : std::string());
    setLine(info, 2, "    ");
    setLine(info, 3, StringRes::text("lvup_need"));
    setLine(info, 4, StringRes::format("mylv", n), n > b.lv ? CommonColor::Red : CommonColor::White);
    setLine(info, 5, StringRes::format("need_xunzhang", n), n > b.medal ? CommonColor::Red : CommonColor::White);
    // The description is fixed when the row is filled; it stays right because FreshSkill makes the
    // rows again after each change made here.
    onTap(row, "Button_info", [weak, info] {
        if (auto self = weak.lock()) DescriptView::open(self, info);
    });
}
