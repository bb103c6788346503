/*
 * Drives two tabs of the army-group window on panels the caller hands in. The functions tab
 * attaches click handlers that open other windows on the content node, and shows or hides its
 * panel. The list tab keeps a page number and a search mode; load sends them to the server, and
 * drawRows appends the reply's rows as clones of templates in the panel. Showing the tab or
 * starting a search empties the list and goes back to page 1, while more adds to its end. Panel
 * and content are held weakly, so neither tab keeps the window's nodes alive.
 */
#include "app/views/armygroup/ArmyGroupFunction.h"

#include <string>
#include <utility>

#include "app/cfg/StringRes.h"
#include "app/net/Connect.h"
#include "app/util/JsonRecord.h"
#include "app/util/StringTemp.h"
#include "app/views/armygroup/ArmyGroupApply.h"
#include "app/views/armygroup/ArmyGroupFB.h"
#include "app/views/armygroup/ArmyGroupLog.h"
#include "app/views/armygroup/ArmyGroupSetting.h"
#include "app/views/armygroup/ArmyGroupStore.h"
#include "app/views/armygroup/ArmyGroupTechnology.h"
#include "app/views/kit/DialogUtil.h"
#include "app/views/public/NotOpenYet.h"
#include "engine/Button.h"
#include "engine/Layout.h"
#include "engine/ListView.h"
#include "engine/Text.h"

namespace {

using engine::Json;

// The function buttons that lead to windows not built yet, with those windows' names.
constexpr std::pair<const char*, const char*> kNotYet[] = {
    {"btn_welfare", "ArmyGroupWelfare"},
};

}  // namespace

// The handlers capture the content node and not the tab, so they work without the returned object.
// A null panel still gives a tab, one without handlers whose setTabVisible does nothing.
std::shared_ptr<ArmyGroupFunction> ArmyGroupFunction::create(const engine::NodePtr& panel,
                                                             const engine::NodePtr& content) {
    auto tab = std::make_shared<ArmyGroupFunction>();
    tab->panel_ = panel;
    tab->content_ = content;
    if (!panel) return tab;
    for (const auto& [button, window] : kNotYet) {
        if (auto b = panel->seekNodeByName(button)) {
            // The handler needs a string of its own to capture, since the structured binding ends
            // with each pass of the loop.
            std::string name = window;
            DialogUtil::addClickEvent(b, [name] { NotOpenYet::show(name); });
        }
    }
    // Captured weakly because the handlers stay in the panel's buttons; a strong reference there
    // would keep the content node alive for as long as the buttons exist.
    std::weak_ptr<engine::Node> weakContent = content;
    if (auto b = panel->seekNodeByName("btn_store")) {
        DialogUtil::addClickEvent(b, [weakContent] {
            if (auto c = weakContent.lock()) ArmyGroupStore::show(c);
        });
    }
    if (auto b = panel->seekNodeByName("btn_tech")) {
        DialogUtil::addClickEvent(b, [weakContent] {
            if (auto c = weakContent.lock()) ArmyGroupTechnology::show(c);
        });
    }
    if (auto b = panel->seekNodeByName("btn_fb")) {
        DialogUtil::addClickEvent(b, [weakContent] { ArmyGroupFB::show(weakContent.lock()); });
    }
    if (auto b = panel->seekNodeByName("btn_log")) {
        DialogUtil::addClickEvent(b, [weakContent] { ArmyGroupLog::show(weakContent.lock()); });
    }
    if (auto setting = panel->seekNodeByName("btn_setting")) {
        std::weak_ptr<engine::Node> weak = content;
        DialogUtil::addClickEvent(setting, [weak] {
            if (auto c = weak.lock()) ArmyGroupSetting::show(c);
        });
    }
    return tab;
}

void ArmyGroupFunction::setTabVisible(bool visible, const ArmyGroupData::Record&) {
    if (auto p = panel_.lock()) p->setVisible(visible);
}

// Only hides the two status labels and wires the search button. Nothing is requested until
// setTabVisible shows the tab or a search starts.
std::shared_ptr<ArmyGroupList> ArmyGroupList::create(const engine::NodePtr& panel, const engine::NodePtr& content) {
    auto tab = std::make_shared<ArmyGroupList>();
    tab->panel_ = panel;
    tab->content_ = content;
    if (!panel) return tab;
    if (auto t = panel->seekNodeByName("text_no_result")) t->setVisible(false);
    if (auto t = panel->seekNodeByName("text_searching")) t->setVisible(false);
    std::weak_ptr<ArmyGroupList> weak = tab;
    if (auto b = panel->seekNodeByName("btn_search")) {
        // The button lives in the kept layout: holding the window here would keep it after it closes.
        DialogUtil::addClickEvent(b, [weak] {
            auto t = weak.lock();
            auto content = t ? t->content_.lock() : nullptr;
            if (!content) return;
            // The name comes back after the search window has been used, so the callback locks the
            // tab again instead of relying on the lock taken at the tap.
            ArmyGroupSearch::show(content, [weak](const std::string& name) {
                if (auto l = weak.lock()) l->searchArmyGroupData(name);
            });
        });
    }
    return tab;
}

// Looks the node up afresh on each call and gives null when the panel is gone or has no such node,
// so callers must test the result.
engine::NodePtr ArmyGroupList::find(const char* name) const {
    auto p = panel_.lock();
    return p ? p->seekNodeByName(name) : nullptr;
}

void ArmyGroupList::setTabVisible(bool visible, const ArmyGroupData::Record& record) {
    // Done before the panel check and for hiding too: a search reply still on its way then no
    // longer matches the mode and load drops it.
    isShowSearchView_ = false;
    auto p = panel_.lock();
    if (!p) return;
    p->setVisible(visible);
    // Hiding leaves the rows and the page number as they are; the next showing clears both.
    if (!visible) return;
    nowPage_ = 1;
    if (auto list = std::dynamic_pointer_cast<engine::ListView>(find("listview_group"))) list->removeAllItems();
    if (auto t = find("text_searching")) t->setVisible(false);
    if (record && record->is_object()) {
        // A copy, so that the added lv does not end up in the caller's shared record. The row
        // itself leaves its level text blank; lv travels on in the record given to
        // ArmyGroupCheckInfo.
        Json own = *record;
        own["lv"] = JsonRecord::getInt(own, "guildLv");
        // Wrapped in the shape of a server reply so drawRows can take it. It has no hasNext, so no
        // more-row appears between the own group and the first page.
        drawRows(Json{{"data", Json::array({own})}}, true);
    }
    load();
}

// The mode, name and page must be set before load, which builds its request from them.
void ArmyGroupList::searchArmyGroupData(const std::string& name) {
    if (name.empty()) return;
    isShowSearchView_ = true;
    searchName_ = name;
    nowPage_ = 1;
    if (auto list = std::dynamic_pointer_cast<engine::ListView>(find("listview_group"))) list->removeAllItems();
    if (auto t = find("text_no_result")) t->setVisible(false);
    if (auto t = std::dynamic_pointer_cast<engine::Text>(find("text_searching"))) {
        t->setString(StringRes::format("search_result", name));
        t->setVisible(true);
    }
    load();
}

// The page goes up before the request, so the first call after page 1 asks for page 2. The mode is
// kept, and a search goes on with the same name.
void ArmyGroupList::more() {
    ++nowPage_;
    load();
}

void ArmyGroupList::load() {
    // The mode is fixed at sending time and compared with the tab's current one when the reply
    // arrives.
    const bool search = isShowSearchView_;
    Json data{{"nowPage", nowPage_}};
    if (search) data["guildName"] = searchName_;
    std::weak_ptr<ArmyGroupList> weak = weak_from_this();
    Connect::sendMsg(ArmyGroupData::kAction, search ? "searchGuild" : "noOpenGuildList", data,
                     [weak, search](const Json& reply) {
                         auto t = weak.lock();
                         // A reply of a mode left since draws nothing.
                         if (!t || t->isShowSearchView_ != search) return;
                         // The plain list has no use for either label, so what an earlier search
                         // left showing is hidden.
                         if (!search) {
                             if (auto n = t->find("text_no_result")) n->setVisible(false);
                             if (auto n = t->find("text_searching")) n->setVisible(false);
                         } else {
                             const Json& rows = JsonRecord::field(reply, "data");
                             // A missing or malformed list counts as no match, the same as an
                             // empty one.
                             if (!rows.is_array() || rows.empty()) {
                                 if (auto n = std::dynamic_pointer_cast<engine::Text>(t->find("text_no_result"))) {
                                     n->setString(StringRes::text("no_match_result"));
                                     n->setVisible(true);
                                 }
                             }
                         }
                         t->drawRows(reply, false);
                     });
}

// Appends and never clears, so callers empty the list first when they start over. The flag marks
// the single row of the player's own group, which gets another name and background opacity.
void ArmyGroupList::drawRows(const Json& reply, bool own) {
    auto list = std::dynamic_pointer_cast<engine::ListView>(find("listview_group"));
    if (!list) return;
    std::weak_ptr<ArmyGroupList> weak = weak_from_this();
    const Json& rows = JsonRecord::field(reply, "data");
    if (rows.is_array()) {
        for (const Json& r : rows) {
            if (!r.is_object()) continue;
            // Shared by the row's handlers and separate from the reply, which is only borrowed for
            // this call.
            auto record = std::make_shared<Json>(r);
            (*record)["hasArmyGroup"] = true;
            // The rank picks the template: 2 gives panel_attack_2 with an empty rank text, 7 gives
            // panel_attack_other with the text 7. A rank of 0 also takes the last template and
            // shows its number.
            const int64_t rank = JsonRecord::getInt(r, "rank");
            const char* name = rank == 1   ? "panel_attack_1"
                               : rank == 2 ? "panel_attack_2"
                               : rank == 3 ? "panel_attack_3"
                                           : "panel_attack_other";
            auto model = find(name);
            auto row = model ? std::dynamic_pointer_cast<engine::Widget>(model->clone()) : nullptr;
            if (!row) continue;
            row->setVisible(true);
            row->setName(own ? "own" : name);
            auto text = [&](const char* node, const std::string& value) {
                if (auto t = std::dynamic_pointer_cast<engine::Text>(row->seekNodeByName(node))) t->setString(value);
            };
            // Places 1 to 3 show their medal instead of a number.
            text("text_rank", rank >= 1 && rank <= 3 ? "" : std::to_string(rank));
            const Json& guildName = JsonRecord::field(r, "guildName");
            text("text_name", guildName.is_string() ? guildName.get<std::string>() : "");
            text("text_member", std::to_string(JsonRecord::getInt(r, "count")));
            text("text_level", "");
            text("text_combat", StringTemp::toNumText(JsonRecord::getNumber(r, "combat")));
            if (own) {
                if (auto bg = std::dynamic_pointer_cast<engine::Layout>(row)) bg->setBackGroundColorOpacity(200);
            }
            auto button = std::dynamic_pointer_cast<engine::Button>(row->seekNodeByName("btn_apply"));
            drawCheckButton(button, record);
            if (button) {
                // The handler is stored in this very button, so a strong capture would make the
                // button own itself and never be released.
                std::weak_ptr<engine::Button> weakButton = button;
                DialogUtil::addClickEvent(button, [weak, record, weakButton] {
                    auto t = weak.lock();
                    auto content = t ? t->content_.lock() : nullptr;
                    if (content) ArmyGroupCheckInfo::show(content, record, weakButton.lock(), nullptr);
                });
            }
            list->pushBackCustomItem(row);
        }
    }
    // Only a boolean true adds the more-row, and it goes in after the page's rows so that it stays
    // last.
    if (JsonRecord::field(reply, "hasNext") == Json(true)) {
        auto model = find("panel_more");
        auto moreRow = model ? std::dynamic_pointer_cast<engine::Widget>(model->clone()) : nullptr;
        if (!moreRow) return;
        moreRow->setVisible(true);
        std::weak_ptr<engine::Widget> weakRow = moreRow;
        std::weak_ptr<engine::ListView> weakList = list;
        if (auto b = moreRow->seekNodeByName("btn_more")) {
            DialogUtil::addClickEvent(b, [weak, weakRow, weakList] {
                // The local strong references keep the row, and with it the button being tapped,
                // alive until the handler has finished, although the list lets go of the row.
                auto l = weakList.lock();
                auto r = weakRow.lock();
                // Removed before the next page is asked for, so the new rows follow the old ones
                // directly and a second tap cannot ask again.
                if (l && r) l->removeItem(l->getIndex(r));
                if (auto t = weak.lock()) t->more();
            });
        }
        list->pushBackCustomItem(moreRow);
    }
}
