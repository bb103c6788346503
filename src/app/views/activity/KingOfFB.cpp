#include "app/views/activity/KingOfFB.h"

#include "app/cfg/StringRes.h"
#include "app/data/gKingofguid.h"
#include "app/net/Connect.h"
#include "app/unit/PlayerData.h"
#include "app/util/JsonRecord.h"
#include "app/util/StringTemp.h"
#include "app/views/buildings/Buildings.h"
#include "app/views/kit/CityView.h"
#include "app/views/kit/DialogUtil.h"
#include "app/views/kit/EventWindow.h"
#include "app/views/kit/NodeTranslator.h"
#include "app/views/prompt/FlyWordPrompt.h"
#include "app/views/public/CardUtil.h"
#include "app/views/public/SpecialView.h"
#include "engine/Button.h"
#include "engine/ListView.h"
#include "engine/Log.h"
#include "engine/Text.h"

namespace {

using engine::Json;

enum class Kind { kSeparator, kHeading, kParagraph, kBox, kKey };
struct Row {
    Kind kind;
    const char* key;  // null: the reward text
};
// The rows of the rules below the header block.
constexpr Row kRows[] = {
    {Kind::kSeparator, ""}, {Kind::kHeading, "act_des_1"},  {Kind::kParagraph, "act_des_2"},
    {Kind::kSeparator, ""}, {Kind::kHeading, "act_des_3"},  {Kind::kParagraph, "act_des_4"},
    {Kind::kSeparator, ""}, {Kind::kHeading, "act_des_5"},  {Kind::kParagraph, nullptr},
    {Kind::kSeparator, ""}, {Kind::kHeading, "act_des_9"},  {Kind::kParagraph, "act_des_10"},
    {Kind::kSeparator, ""}, {Kind::kHeading, "act_des_11"}, {Kind::kParagraph, "act_des_12"},
    {Kind::kSeparator, ""}, {Kind::kBox, "act_des_13"},     {Kind::kParagraph, "act_des_14"},
    {Kind::kSeparator, ""}, {Kind::kKey, "act_des_15"},     {Kind::kParagraph, "act_des_16"},
    {Kind::kSeparator, ""},
};

// The resources of the claim toast, in its order: the text key and the reply's field with basicData's.
struct Resource {
    const char* name;
    const char* reply;
    const char* basic;
};
constexpr Resource kToastOrder[5] = {{"crystal", "crystal", "crystal"},
                                     {"iron_ore", "fe", "ferrum"},
                                     {"vanadium", "lead", "lead"},
                                     {"oil", "oil", "oil"},
                                     {"titanium", "titan", "titanium"}};

}  // namespace

void KingOfFB::show(const engine::NodePtr& parent) {
    if (!parent) {
        engine::log("KingOfFB: no parent to open on");
        return;
    }
    std::weak_ptr<engine::Node> weak = parent;
    Connect::sendMsg(kAction, "openActivityGuildFB", Json::object(), [weak](const Json& reply) {
        if (auto p = weak.lock()) create(p, reply);
    });
}

std::shared_ptr<KingOfFB> KingOfFB::create(const engine::NodePtr& parent, const Json& reply) {
    if (!parent) return nullptr;
    auto window = PanelTabLayer::create<KingOfFB>(
        parent, Data{StringRes::text("activitydes_10"),
                     std::vector<std::string>{StringRes::text("new_activity_dd1"), StringRes::text("ranking_list")}});
    window->setName("KingOfFB");
    parent->addChild(window);
    if (!window->initView({kLayout, kAction, "getGuildFBRankReward", "activityGuildFBRankInfo", "guildFbRankInfos",
                           "act_col_missions"},
                          reply)) {
        window->removeFromParent();
        return nullptr;
    }
    std::weak_ptr<KingOfFB> weak = std::static_pointer_cast<KingOfFB>(window->shared_from_this());
    if (auto b = window->layout_.find<engine::Button>("btn_go")) {
        b->setTitleText(StringRes::text("act_goto_fb"));
        DialogUtil::addClickEvent(b, [weak] {
            if (auto w = weak.lock()) w->go();
        });
    }
    NodeTranslator::transUp(window);
    return window;
}

std::string KingOfFB::rewardText() {
    const std::string tmpl =
        StringRes::text("act_des_6") + "\n" + StringRes::text("act_des_7") + "\n" + StringRes::text("act_des_8");
    std::string out;
    for (const auto& [key, row] : gKingofguid::rows()) {
        if (!out.empty()) out += "\n";
        out += TextTemplate::format(
            tmpl, {TextTemplate::Arg(row.id), TextTemplate::Arg(row.guildexp), TextTemplate::Arg(row.resourse)});
    }
    return out;
}

std::string KingOfFB::claimToast(int64_t rank, int64_t job) {
    const gKingofguid::Row* cfg = rank >= 1 && rank <= INT32_MAX ? gKingofguid::get(static_cast<int>(rank)) : nullptr;
    if (!cfg) return {};
    std::string out = StringRes::text("exchange_get_reward");
    for (const Resource& r : kToastOrder) out += "   " + StringRes::text(r.name) + "x" + cfg->resourse;
    if (job == 1) out += "   " + StringRes::text("army_group_exp") + "x" + std::to_string(cfg->guildexp);
    return out;
}

void KingOfFB::initIntro() {
    auto list = introList();
    if (!list) return;
    list->removeAllItems();
    if (auto block = addHeader())
        CardUtil::setText(block->seekNodeByName("text_des"), StringRes::text("activitydes_10"));
    for (const Row& row : kRows) {
        engine::NodePtr item;
        switch (row.kind) {
            case Kind::kSeparator:
                item = copyOf("panel_sep");
                break;
            case Kind::kHeading:
                item = copyOf("panel_heading");
                if (item) CardUtil::setText(item->seekNodeByName("text_heading"), StringRes::text(row.key));
                break;
            case Kind::kBox:
                item = copyOf("panel_box");
                if (item) CardUtil::setText(item->seekNodeByName("text_box"), StringRes::text(row.key));
                break;
            case Kind::kKey:
                item = copyOf("panel_key");
                if (item) CardUtil::setText(item->seekNodeByName("text_key"), StringRes::text(row.key));
                break;
            case Kind::kParagraph: {
                item = copyOf("panel_para");
                if (!item) break;
                auto label = engine::nodeCast<engine::Text>(item->seekNodeByName("text_para"));
                const float size = label ? label->getFontSize() : 24;
                const std::string text = row.key ? StringRes::text(row.key) : rewardText();
                SpecialView::addRichText(item, StringTemp::Descript(text, size));
                break;
            }
        }
        if (auto w = std::dynamic_pointer_cast<engine::Widget>(item)) list->pushBackCustomItem(w);
    }
}

void KingOfFB::go() {
    if (!checkAm()) return;
    Buildings::gotoArmyGroupFB(CityView::scene());
    // The centre goes at once, this window with it, whether the dungeon opened or not.
    EventWindow::leaveAfterJump(shared_from_this());
}

void KingOfFB::applyClaim(const Json& reply) {
    if (auto pd = PlayerData::getInstanse(); pd && pd->hasBasicData()) {
        for (const Resource& r : kToastOrder) {
            const Json& v = JsonRecord::field(reply, r.reply);
            if (v.is_number()) pd->setBasicField(r.basic, JsonRecord::toInt(v, 0));
        }
    }
    const std::string toast = claimToast(JsonRecord::getInt(reply, "rank"), JsonRecord::getInt(reply, "job"));
    if (!toast.empty()) FlyWordPrompt::prompt(toast);
}
