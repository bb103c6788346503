#include "app/views/activity/LegionQiHuanleView.h"

#include "app/cfg/StringRes.h"
#include "app/data/activityguildPayReward.h"
#include "app/data/gItem.h"
#include "app/net/Connect.h"
#include "app/util/JsonRecord.h"
#include "app/util/StringTemp.h"
#include "app/views/activity/ContinuousRecharge.h"
#include "app/views/kit/DialogUtil.h"
#include "app/views/kit/EventWindow.h"
#include "app/views/public/CardUtil.h"
#include "app/views/public/DescriptCfg.h"
#include "app/views/public/DescriptView.h"
#include "engine/Button.h"
#include "engine/ListView.h"
#include "engine/Log.h"
#include "engine/Text.h"

namespace {
using Json = engine::Json;
using JsonRecord::getInt;
using JsonRecord::getText;
using Handle = EventWindow::Handle<LegionQiHuanleView>;

// The item row of an id the server names; null outside the table.
const gItem::Row* itemOf(int64_t id) {
    if (id <= 0 || id > 1000000) return nullptr;
    return gItem::get(static_cast<int>(id));
}

void fillBox(const engine::NodePtr& row, int64_t itemId) {
    const gItem::Row* item = itemOf(itemId);
    if (!item) {
        engine::logf("LegionQiHuanleView: no item {}", itemId);
        return;
    }
    CardUtil::changePic(row->seekNodeByName("icon_box"), item->icon);
    CardUtil::setText(row->seekNodeByName("text_name"), StringRes::text(item->name));
    CardUtil::setText(row->seekNodeByName("text_des"), StringRes::text(item->desc));
}
}  // namespace

void LegionQiHuanleView::open(const engine::NodePtr& parent, std::optional<int> tab) {
    std::weak_ptr<engine::Node> weak = parent;
    const int chosen = tab.value_or(1);
    Connect::sendMsg("ActivityGuildPayAction", "openActtivityGuildPay", nullptr, [weak, chosen](const Json& reply) {
        if (auto p = weak.lock()) create(p, reply, chosen);
    });
}

std::shared_ptr<LegionQiHuanleView> LegionQiHuanleView::create(const engine::NodePtr& parent, const Json& record,
                                                               int tab) {
    if (!parent) return nullptr;
    auto window = PanelTabLayer::create<LegionQiHuanleView>(
        parent, Data{StringRes::text("activitydes_15"),
                     std::vector<std::string>{StringRes::text("activity_descript_15"), StringRes::text("reward_box")}});
    window->setName(kName);
    window->record_ = record.is_object() ? record : Json::object();
    window->content_ = engine::LayoutLoader::load(kLayout);
    if (!window->content_) {
        engine::logf("LegionQiHuanleView: no layout {}", kLayout);
    } else {
        window->addChild(window->content_.root);
    }
    window->initBaseData();
    std::weak_ptr<LegionQiHuanleView> weak = window;
    for (int t : {1, 2}) {
        window->registerTabEvent(t, [weak, t] {
            if (auto s = Handle(weak.lock()).lock()) s->selectLabel(t);
        });
    }
    parent->addChild(window);
    window->setTabSelect(tab == 2 ? 2 : 1);
    return window;
}

std::shared_ptr<engine::ListView> LegionQiHuanleView::boxes() const {
    return content_ ? content_.find<engine::ListView>("list_box") : nullptr;
}

std::shared_ptr<engine::ListView> LegionQiHuanleView::awards() const {
    return content_ ? content_.find<engine::ListView>("list_award") : nullptr;
}

void LegionQiHuanleView::initBaseData() {
    if (!content_) return;
    // The row template, taken before its copies (of the same name) fill the lists.
    if (!rowTemplate_) rowTemplate_ = content_.find("panel_box");
    if (rowTemplate_) rowTemplate_->setVisible(false);
    const std::string period = getText(record_, "startTime") + "~" + getText(record_, "endTime");
    std::weak_ptr<LegionQiHuanleView> weak = std::static_pointer_cast<LegionQiHuanleView>(shared_from_this());
    for (const char* name : {"panel_content", "panel_award"}) {
        auto page = content_.find(name);
        if (!page) continue;
        CardUtil::setText(page->seekNodeByName("text_time"), period);
        DialogUtil::onTouchEnded(page->seekNodeByName("btn_info"), [weak] {
            if (auto s = Handle(weak.lock()).lock()) DescriptView::open(s, DescriptCfg::find("Legion_Qi_Huanle"));
        });
        if (auto desc = std::dynamic_pointer_cast<engine::ListView>(page->seekNodeByName("list_desc"))) {
            desc->removeAllItems();
            auto label = engine::Text::create(StringRes::text("tdes_15"), "", 24);
            label->setTextAreaSize({desc->getContentSize().width, 0});
            desc->pushBackCustomItem(label);
        }
    }
    const auto& tmpl = rowTemplate_;
    if (auto list = boxes(); list && tmpl) {
        list->removeAllItems();
        for (const auto& [id, kind] : activityguildPayReward::rows()) {
            auto row = CardUtil::cloneRow(tmpl);
            if (!row) break;
            row->setVisible(true);
            fillBox(row, kind.itemid);
            const gItem::Row* item = itemOf(kind.itemid);
            CardUtil::setText(row->seekNodeByName("text_des"),
                              StringRes::format("boxdes_1", kind.paycount) + "\n" +
                                  (item ? StringRes::text(item->desc) : std::string()));
            if (auto b = row->seekNodeByName("btn_get")) b->setVisible(false);
            CardUtil::setText(row->seekNodeByName("text_count"), "");
            list->pushBackCustomItem(row);
        }
    }
    if (auto recharge = content_.find<engine::Button>("btn_recharge")) {
        recharge->setTitleText(StringRes::text("recharge"));
        DialogUtil::onTouchEnded(recharge, [weak] {
            if (Handle(weak.lock()).lock()) RechargeEvent::openRecharge();
        });
    }
    fillAwards();
}

void LegionQiHuanleView::fillAwards() {
    auto list = awards();
    const auto& tmpl = rowTemplate_;
    if (!list || !tmpl) return;
    list->removeAllItems();
    const Json& vos = JsonRecord::field(record_, "guildPayVOs");
    if (!vos.is_array()) return;
    std::weak_ptr<LegionQiHuanleView> weak = std::static_pointer_cast<LegionQiHuanleView>(shared_from_this());
    for (size_t i = 0; i < vos.size(); ++i) {
        auto row = CardUtil::cloneRow(tmpl);
        if (!row) break;
        row->setVisible(true);
        fillBox(row, getInt(vos[i], "templateId"));
        CardUtil::setText(row->seekNodeByName("text_count"),
                          StringRes::format("can_get_count", getInt(vos[i], "count")));
        if (auto b = std::dynamic_pointer_cast<engine::Button>(row->seekNodeByName("btn_get"))) {
            b->setTitleText(StringRes::text("attach"));
            DialogUtil::onTouchEnded(b, [weak, i] {
                if (auto s = Handle(weak.lock()).lock()) s->collect(i);
            });
        }
        list->pushBackCustomItem(row);
    }
}

void LegionQiHuanleView::selectLabel(int tab) {
    label_ = tab == 2 ? 2 : 1;
    CardUtil::setVisible(content_, "panel_content", label_ == 1);
    CardUtil::setVisible(content_, "panel_award", label_ == 2);
}

void LegionQiHuanleView::collect(size_t index) {
    const Json& vos = JsonRecord::field(record_, "guildPayVOs");
    if (!vos.is_array() || index >= vos.size()) return;
    const int64_t id = getInt(vos[index], "id");
    auto self = std::static_pointer_cast<LegionQiHuanleView>(shared_from_this());
    EventWindow::send<LegionQiHuanleView>(self, "ActivityGuildPayAction", "getActivityGuildPayReward", Json{{"id", id}},
                                          [](LegionQiHuanleView& w, const Json& reply) {
                                              const Json& list = JsonRecord::field(reply, "guildPayVOs");
                                              w.record_["guildPayVOs"] = list.is_array() ? list : Json::array();
                                              w.fillAwards();
                                          });
}

void LegionQiHuanleView::close() {
    EventWindow::markClosed(shared_from_this());
    PanelTabLayer::close();
}

void LegionQiHuanleView::enter(const engine::NodePtr& centre, const Json&) { open(centre); }
