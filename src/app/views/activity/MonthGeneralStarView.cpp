/*
 * Shows mission panels from one server reply and handles their claim and go buttons. open requests
 * the reply, create builds the window and attaches it, and build keeps the reply in data_, from
 * which fillMission and drawClaim draw. claim shows the rewards first and sends its request from
 * that prompt's callback; a successful reply changes the mission's state in data_ and redraws its
 * button. go closes the window before it leads the player on. Missions are numbered from 1
 * throughout, and claim, go and close all test the same closed mark.
 */
#include "app/views/activity/MonthGeneralStarView.h"

#include "app/cfg/StringRes.h"
#include "app/net/Connect.h"
#include "app/util/JsonRecord.h"
#include "app/util/StringTemp.h"
#include "app/views/academy/AcademyGeneralInfo.h"
#include "app/views/activity/ItemDetail.h"
#include "app/views/kit/CityView.h"
#include "app/views/kit/DialogUtil.h"
#include "app/views/kit/EventWindow.h"
#include "app/views/kit/RewardDisplay.h"
#include "app/views/prompt/PromptView.h"
#include "app/views/prompt/RewardPromptView.h"
#include "app/views/public/CardUtil.h"
#include "app/views/public/DescriptView.h"
#include "app/views/public/SpecialView.h"
#include "app/views/vip/Recharge.h"
#include "engine/Button.h"
#include "engine/Log.h"

namespace {

using engine::Json;

// Builds the record handed to ItemDetail::show. titleColor, as a list of red, green and blue, and
// bg are present only when the reward has them; a missing description becomes an empty text.
Json detailOf(const StringUtil::RewardDisplayInfo& info) {
    Json d{{"icon", info.icon}, {"title", info.title}, {"des", info.des.value_or("")}, {"count", info.count}};
    if (info.titleColor) d["titleColor"] = Json::array({info.titleColor->r, info.titleColor->g, info.titleColor->b});
    if (!info.backIcon.empty()) d["bg"] = info.backIcon;
    return d;
}

// Accepts a count as a number or as text. Fractions are cut off, so 2.9 gives "2"; a string passes
// unchanged, and anything else, null included, gives "0".
std::string countText(const Json& v) {
    if (v.is_number_integer()) return std::to_string(v.get<int64_t>());
    if (v.is_number()) return std::to_string(static_cast<int64_t>(v.get<double>()));
    return v.is_string() ? v.get<std::string>() : "0";
}

}  // namespace

void MonthGeneralStarView::open(const engine::NodePtr& parent, int64_t activityId, const std::string& time) {
    std::weak_ptr<engine::Node> weak = parent;
    Connect::sendMsg(kAction, "open", Json{{"atype", activityId}}, [weak, activityId, time](const Json& reply) {
        auto p = weak.lock();
        // A parent that still exists but is no longer running gets no window either.
        if (!p || !p->isRunning()) {
            engine::log("MonthGeneralStarView: the missions came after the centre closed");
            return;
        }
        create(p, activityId, time, reply);
    });
}

// The window joins the parent only after build has succeeded, so a missing layout leaves nothing
// on screen and the caller gets null.
std::shared_ptr<MonthGeneralStarView> MonthGeneralStarView::create(const engine::NodePtr& parent, int64_t activityId,
                                                                   const std::string& time, const Json& reply) {
    if (!parent) return nullptr;
    auto view = PanelTabLayer::create<MonthGeneralStarView>(parent, {StringRes::text("activitydes_35"), std::nullopt});
    if (!view->build(activityId, time, reply)) return nullptr;
    parent->addChild(view);
    return view;
}

bool MonthGeneralStarView::build(int64_t activityId, const std::string& time, const Json& reply) {
    setName(kName);
    activityId_ = activityId;
    page_ = engine::LayoutLoader::load(kLayout);
    if (!page_) {
        engine::logf("MonthGeneralStarView: no layout {}", kLayout);
        return false;
    }
    addChild(page_.root);
    // The time can only be stored by key in an object, so any other reply is replaced by an empty
    // one. mission then finds no list and fillMission hides the panels.
    data_ = reply.is_object() ? reply : Json::object();
    data_["time"] = time;
    CardUtil::setText(page_.find("text_time"), time);
    std::weak_ptr<engine::Node> weak = shared_from_this();
    DialogUtil::addClickEvent(page_.find("btn_info"), [weak] {
        if (auto self = weak.lock()) DescriptView::open(self, StringTemp::Descript(StringRes::text("text_world00023")));
    });
    for (int i = 1; i <= kMissions; ++i) fillMission(i);
    return true;
}

// Turns the mission number into a list position, so mission 2 is list[1]; with a list of one entry
// it gives null. The pointer leads into data_ and must not be kept for a later callback, which is
// why the handlers capture the index instead.
const Json* MonthGeneralStarView::mission(int index) const {
    const Json& list = JsonRecord::field(data_, "list");
    if (!list.is_array() || index < 1 || static_cast<size_t>(index) > list.size()) return nullptr;
    const Json& m = list[static_cast<size_t>(index - 1)];
    return m.is_object() ? &m : nullptr;
}

engine::NodePtr MonthGeneralStarView::missionPanel(int index) const {
    if (index < 1 || index > kMissions) return nullptr;
    return page_.find("panel_mission_" + std::to_string(index));
}

void MonthGeneralStarView::fillMission(int index) {
    auto panel = missionPanel(index);
    if (!panel) return;
    const Json* m = mission(index);
    // A reply with fewer missions leaves the panel of a missing one hidden.
    panel->setVisible(m != nullptr);
    if (!m) return;
    const int64_t need = JsonRecord::getInt(*m, "needNum");
    const bool world = JsonRecord::getInt(*m, "type") == kWorldMission;
    CardUtil::setText(panel->seekNodeByName("text_goal"),
                      StringRes::format(world ? "text_world00021" : "text_world00022", need));
    CardUtil::setText(panel->seekNodeByName("text_progress"),
                      countText(JsonRecord::field(*m, "nowNum")) + "/" + countText(JsonRecord::field(*m, "needNum")));
    const auto gifts = StringUtil::getRewardsData(JsonRecord::field(*m, "gifts"));
    std::weak_ptr<engine::Node> weak = shared_from_this();
    // Rewards fill the slots in order: with two of them, slot_1 and slot_2 show and slot_3 and
    // slot_4 are hidden. Rewards past the fourth are not drawn.
    for (int k = 0; k < kSlots; ++k) {
        auto slot = panel->seekNodeByName("slot_" + std::to_string(k + 1));
        if (!slot) continue;
        const bool used = static_cast<size_t>(k) < gifts.size();
        slot->setVisible(used);
        if (!used) continue;
        const auto& info = gifts[static_cast<size_t>(k)];
        CardUtil::setText(slot->seekNodeByName("text_name"), info.title);
        CardUtil::setText(slot->seekNodeByName("text_num"), "x " + std::to_string(info.count));
        CardUtil::changePic(slot->seekNodeByName("icon_reward"), info.icon);
        // outIcon comes first as the frame, then backIcon; with neither, the frame is hidden.
        const std::string frame = !info.outIcon.empty() ? info.outIcon : info.backIcon;
        if (auto f = slot->seekNodeByName("icon_frame")) {
            f->setVisible(!frame.empty());
            if (!frame.empty()) CardUtil::changePic(f, frame);
        }
        // A reward with both an outIcon and a positive id opens the general's page, all others the
        // item detail. The record is built now and copied into the handler, because info refers to
        // the local gifts list, which is gone before any click.
        const bool general = !info.outIcon.empty() && info.id > 0;
        const Json record = general ? Json{{"id", info.id}, {"que", info.que}} : detailOf(info);
        DialogUtil::addClickEvent(slot, [weak, general, record] {
            auto self = weak.lock();
            if (!self) return;
            if (general) {
                AcademyGeneralInfo::show(self, record);
            } else {
                ItemDetail::show(self, record);
            }
        });
    }
    if (auto b = engine::nodeCast<engine::Button>(panel->seekNodeByName("btn_claim")))
        b->setTitleText(StringRes::text("act_claim"));
    if (auto b = engine::nodeCast<engine::Button>(panel->seekNodeByName("btn_to_complete")))
        b->setTitleText(StringRes::text("goto"));
    // The cast of an expired pointer gives null, so the one test also covers a window that no
    // longer exists.
    DialogUtil::addClickEvent(panel->seekNodeByName("btn_claim"), [weak, index] {
        if (auto self = std::static_pointer_cast<MonthGeneralStarView>(weak.lock())) self->claim(index);
    });
    DialogUtil::addClickEvent(panel->seekNodeByName("btn_to_complete"), [weak, index] {
        if (auto self = std::static_pointer_cast<MonthGeneralStarView>(weak.lock())) self->go(index);
    });
    drawClaim(index);
}

// Only a claimed mission disables the button. One that is not finished yet stays clickable, so
// that claim can answer with its message.
void MonthGeneralStarView::drawClaim(int index) {
    auto panel = missionPanel(index);
    const Json* m = mission(index);
    if (!panel || !m) return;
    auto button = engine::nodeCast<engine::Button>(panel->seekNodeByName("btn_claim"));
    if (!button) return;
    SpecialView::setEnabled(button, JsonRecord::getInt(*m, "state") != EventWindow::kClaimed);
}

// An unfinished mission gets a message, a claimable one goes on, and any other state, such as
// claimed, ends here without a word.
void MonthGeneralStarView::claim(int index) {
    const Json* m = mission(index);
    if (!m || EventWindow::isClosed(this)) return;
    const int64_t state = JsonRecord::getInt(*m, "state");
    if (state == EventWindow::kNotYet) {
        PromptView::type1("", StringRes::text("text_world00036"), StringRes::text("ok"));
        return;
    }
    if (state != EventWindow::kClaimable) return;
    auto self = std::static_pointer_cast<MonthGeneralStarView>(shared_from_this());
    // The type sent is the mission's number in the window, not the type field of its record that
    // go and fillMission read.
    const Json body{{"atype", activityId_}, {"type", index}};
    std::weak_ptr<MonthGeneralStarView> weak = self;
    RewardPromptView::showRewards("", JsonRecord::field(*m, "gifts"), [weak, body, index] {
        // The window may have gone between the prompt and this callback, so it is looked up again;
        // without it no request is sent.
        auto view = EventWindow::Handle<MonthGeneralStarView>(weak.lock()).lock();
        if (!view) return;
        EventWindow::send<MonthGeneralStarView>(
            view, kAction, "getReward", body, [index](MonthGeneralStarView& v, const Json& reply) {
                // Without state 1 the mission stays claimable in data_ and its button stays
                // enabled.
                if (JsonRecord::getInt(reply, "state") != 1) return;
                // The position needs no new check: mission found this entry before the request,
                // and after build data_ is changed nowhere but here.
                Json& list = v.data_["list"];
                list[static_cast<size_t>(index - 1)]["state"] = EventWindow::kClaimed;
                v.drawClaim(index);
            });
    });
}

// The type is read before close, and self keeps the window alive past it, since the world map
// branch still hands the window on. Type 1 leads to the field; other types open the recharge
// window on the city scene, or just close this window when there is no such scene.
void MonthGeneralStarView::go(int index) {
    const Json* m = mission(index);
    if (!m || EventWindow::isClosed(this)) return;
    const bool world = JsonRecord::getInt(*m, "type") == kWorldMission;
    auto self = shared_from_this();
    close();
    if (world) {
        EventWindow::removeHubThenGo(self, [] { CityView::toField(); });
    } else if (auto city = CityView::scene()) {
        Recharge::show(city);
    }
}

// A second call returns at once, so the base class closes the window once.
void MonthGeneralStarView::close() {
    if (EventWindow::isClosed(this)) return;
    EventWindow::markClosed(shared_from_this());
    PanelTabLayer::close();
}
