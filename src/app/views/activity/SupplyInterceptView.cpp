/*
 * Shows a scrolling page of supply boxes, each with its count and one button that either uses a
 * box or leads to where boxes are earned. The opening reply's rewards fill boxes_ in slot order,
 * and every later step works from that list by slot number. Using a box goes through the server,
 * whose reply sets the remaining count and names the gift. Slots count from 1 and boxes_ from 0,
 * so slot 2 is boxes_[1] on panel_item_02.
 */
#include "app/views/activity/SupplyInterceptView.h"

#include "app/cfg/CommonColorCfg.h"
#include "app/cfg/StringRes.h"
#include "app/util/JsonRecord.h"
#include "app/util/StringTemp.h"
#include "app/views/activity/ItemDetail.h"
#include "app/views/kit/CityView.h"
#include "app/views/kit/DialogUtil.h"
#include "app/views/kit/EventWindow.h"
#include "app/views/prompt/RewardPromptView.h"
#include "app/views/public/CardUtil.h"
#include "app/views/public/SpecialView.h"
#include "app/views/public/ViewManager.h"
#include "app/views/task/TaskInfo.h"
#include "engine/Button.h"
#include "engine/ListView.h"
#include "engine/Log.h"
#include "engine/Scene.h"

namespace {

using engine::Json;

// A parent that has closed or left its scene; a scene itself stands.
bool parentGone(const engine::Node& parent) {
    return !dynamic_cast<const engine::Scene*>(&parent) && EventWindow::isClosed(&parent);
}

constexpr float kRuleSize = 24;
constexpr const char* kCampaignJump = "1";

std::string slotName(int slot) { return "panel_item_0" + std::to_string(slot); }

}  // namespace

void SupplyInterceptView::open(const engine::NodePtr& parent, const std::string& time, int64_t) {
    std::weak_ptr<engine::Node> weak = parent;
    Connect::sendMsg(kAction, "open", Json(), [weak, time](const Json& reply) {
        auto p = weak.lock();
        // The parent may have been closed while the request was under way; the window is then not
        // created.
        if (!p || parentGone(*p)) return;
        Json kept = reply.is_object() ? reply : Json::object();
        // The caller's time text travels inside the reply, replacing any time field there, so that
        // build needs only one record.
        kept["time"] = time;
        create(p, kept);
    });
}

std::shared_ptr<SupplyInterceptView> SupplyInterceptView::create(const engine::NodePtr& parent, const Json& reply) {
    if (!parent) return nullptr;
    auto window = PanelTabLayer::create<SupplyInterceptView>(parent, Data{StringRes::text("activitydes_44"), {}});
    window->setName(kName);
    parent->addChild(window);
    // build returns nothing: without its layout the window is still added, registered and
    // returned, just without a page.
    window->build(reply);
    ViewManager::OpenView(window);
    return window;
}

std::shared_ptr<engine::ListView> SupplyInterceptView::list() const {
    return page_ ? page_.find<engine::ListView>("list_main") : nullptr;
}

void SupplyInterceptView::build(const Json& reply) {
    page_ = engine::LayoutLoader::load(kLayout);
    if (!page_) {
        engine::logf("SupplyInterceptView: no layout {}; the window stays empty", kLayout);
        return;
    }
    addChild(page_.root);
    auto scroll = list();
    // Moves the three panels from the page into the list, in this order from the top. The local
    // pointer keeps a panel alive between leaving its parent and entering the list. Without a list
    // the panels stay where the layout put them.
    for (const char* name : {"panel_header", "panel_boxes", "panel_rules"}) {
        auto panel = page_.find<engine::Widget>(name);
        if (!panel || !scroll) continue;
        panel->removeFromParent();
        scroll->pushBackCustomItem(panel);
    }
    CardUtil::setText(page_.find("text_time"), JsonRecord::getText(reply, "time"));
    CardUtil::setText(page_.find("text_info"), StringRes::text("attacksupply001"));
    SpecialView::addRichText(page_.find("text_rule1"),
                             StringTemp::Descript(StringRes::text("attacksupply008"), kRuleSize, CommonColor::White));
    SpecialView::addRichText(page_.find("text_rule2"),
                             StringTemp::Descript(StringRes::text("attacksupply016"), kRuleSize, CommonColor::Red));
    const Json& kinds = JsonRecord::field(reply, "rewards");
    std::weak_ptr<SupplyInterceptView> weak = std::static_pointer_cast<SupplyInterceptView>(shared_from_this());
    for (int slot = 1; slot <= kSlots; ++slot) {
        Box box;
        if (kinds.is_array() && static_cast<size_t>(slot) <= kinds.size()) {
            const Json& kind = kinds[static_cast<size_t>(slot - 1)];
            box.baseId = JsonRecord::getInt(kind, "baseId");
            // Each kind is looked up by itself, so a kind without reward data empties only its own
            // slot and does not shift the ones after it.
            auto infos = StringUtil::getRewardsData(Json::array({kind}), 1);
            if (!infos.empty()) {
                box.info = infos.front();
                box.shown = true;
            }
        }
        // Added even when nothing is shown, since every slot needs its entry. This must come
        // before drawBox, which returns early for a slot beyond boxes_ and would then leave its
        // panel undrawn.
        boxes_.push_back(box);
        drawBox(slot);
        auto panel = page_.find(slotName(slot));
        if (!panel) continue;
        // The slot number is captured and not the box, so a tap reads the count as it stands at
        // that moment.
        DialogUtil::onTouchEnded(panel->seekNodeByName("btn_use"), [weak, slot] {
            if (auto self = EventWindow::Handle<SupplyInterceptView>(weak.lock()).lock()) self->tapBox(slot);
        });
        DialogUtil::onTouchEnded(panel->seekNodeByName("img_icon"), [weak, slot] {
            if (auto self = EventWindow::Handle<SupplyInterceptView>(weak.lock()).lock()) self->showDetail(slot);
        });
    }
}

std::shared_ptr<engine::Button> SupplyInterceptView::boxButton(int slot) const {
    auto panel = page_ ? page_.find(slotName(slot)) : nullptr;
    return panel ? std::dynamic_pointer_cast<engine::Button>(panel->seekNodeByName("btn_use")) : nullptr;
}

// Called for each slot while building and again after a box is used. A slot without data is hidden
// as a whole.
void SupplyInterceptView::drawBox(int slot) {
    auto panel = page_.find(slotName(slot));
    if (!panel || slot < 1 || static_cast<size_t>(slot) > boxes_.size()) return;
    const Box& box = boxes_[static_cast<size_t>(slot - 1)];
    panel->setVisible(box.shown);
    if (!box.shown) return;
    CardUtil::setText(panel->seekNodeByName("text_name"), box.info.title);
    CardUtil::changePic(panel->seekNodeByName("img_icon"), box.info.icon);
    CardUtil::setText(panel->seekNodeByName("text_count"), std::to_string(box.info.count));
    // The label follows the same test as tapBox: above zero the button uses a box, otherwise it
    // leads away to get some.
    if (auto btn = boxButton(slot)) btn->setTitleText(StringRes::text(box.info.count > 0 ? "use" : "get"));
}

// Opens the card on the city scene and not on this window, so without a city nothing appears. A
// missing description is passed as empty text.
void SupplyInterceptView::showDetail(int slot) {
    if (slot < 1 || static_cast<size_t>(slot) > boxes_.size() || !boxes_[static_cast<size_t>(slot - 1)].shown) return;
    const auto& info = boxes_[static_cast<size_t>(slot - 1)].info;
    if (auto city = CityView::scene())
        ItemDetail::show(
            city,
            Json{{"icon", info.icon}, {"title", info.title}, {"des", info.des.value_or("")}, {"count", info.count}});
}

void SupplyInterceptView::tapBox(int slot) {
    if (slot < 1 || static_cast<size_t>(slot) > boxes_.size() || !boxes_[static_cast<size_t>(slot - 1)].shown) return;
    const Box& box = boxes_[static_cast<size_t>(slot - 1)];
    // With no box left, the window closes first and the jump follows, so the target does not open
    // beneath it.
    if (box.info.count <= 0) {
        close();
        TaskInfo::StaticGotoHere(TaskInfo::JumpRecord{kCampaignJump, ""});
        return;
    }
    EventWindow::send<SupplyInterceptView>(
        std::static_pointer_cast<SupplyInterceptView>(shared_from_this()), kAction, "useBox",
        Json{{"baseId", box.baseId}}, [slot](SupplyInterceptView& self, const Json& reply) {
            // Only state 1 counts as used; otherwise the count stays and no reward is shown.
            if (JsonRecord::getInt(reply, "state") != 1) return;
            // Looked up again by slot when the reply comes; boxes_ is filled only in build, so the
            // index still fits.
            Box& b = self.boxes_[static_cast<size_t>(slot - 1)];
            // Takes the server's remaining number instead of counting down here. A negative one
            // becomes 0, and the redraw then turns the button to get.
            b.info.count = std::max<int64_t>(0, JsonRecord::getInt(reply, "remainNum"));
            self.drawBox(slot);
            const Json& gift = JsonRecord::field(reply, "gift");
            // The reward window expects a list, so the single gift is wrapped; a reply without a
            // gift object passes an empty list.
            RewardPromptView::showRewards(StringRes::format("attacksupply009", b.info.title),
                                          gift.is_object() ? Json::array({gift}) : Json::array());
        });
}

void SupplyInterceptView::close() {
    // Holds the window for the whole call, even if the base class drops the last other pointer to
    // it.
    auto self = shared_from_this();
    if (EventWindow::isClosed(self.get())) return;
    // Marked before the base class closes the panel, so a repeated call in the meantime returns at
    // the check above.
    EventWindow::markClosed(self);
    PanelTabLayer::close();
}
