/*
 * Shows two lists inside the chat window, the blocked players and the address book, one visible at
 * a time. Each switch of page asks the server for that page's list again, and the reply rebuilds
 * the rows from one template taken out of the layout. A row's remove button asks for confirmation,
 * sends the request, and takes the row away only once the server has reported success. The block
 * list talks through ChatServer, the address book through Connect. Replies and clicks hold weak
 * pointers, so one that arrives after the window has closed finds no view to change.
 */
#include "app/views/chat/ChatAddress.h"

#include "app/cfg/CommonColorCfg.h"
#include "app/cfg/StringRes.h"
#include "app/net/ChatServer.h"
#include "app/net/Connect.h"
#include "app/util/JsonRecord.h"
#include "app/views/kit/DialogUtil.h"
#include "app/views/prompt/FlyWordPrompt.h"
#include "app/views/prompt/PromptView.h"
#include "app/views/public/CardUtil.h"
#include "engine/Button.h"
#include "engine/ListView.h"
#include "engine/Log.h"

namespace {

using engine::Json;

const char* listName(int page) { return page == ChatAddress::kBlockPage ? "listview_block" : "listview_address_book"; }
const char* tabName(int page) { return page == ChatAddress::kBlockPage ? "tab_block_list" : "tab_address_book"; }

}  // namespace

// The view must be owned by a shared_ptr before build() runs, because build() calls
// shared_from_this(). A missing layout is only logged there, so the view is attached and returned
// in that case too.
std::shared_ptr<ChatAddress> ChatAddress::open(const engine::NodePtr& chatWindow) {
    if (!chatWindow) return nullptr;
    std::shared_ptr<ChatAddress> view(new ChatAddress());
    view->setName("ChatAddress");
    view->build();
    chatWindow->addChild(view, kZOrder);
    view->setSelectedPage(kBlockPage);
    return view;
}

std::shared_ptr<engine::ListView> ChatAddress::list(int page) const {
    return ui_.find<engine::ListView>(listName(page));
}

void ChatAddress::build() {
    ui_ = engine::LayoutLoader::load(kLayout);
    if (!ui_) {
        engine::logf("ChatAddress: no layout {}; nothing shown", kLayout);
        return;
    }
    addChild(ui_.root);
    rowTemplate_ = ui_.find("panel_player");
    // The template leaves the tree so that it doesn't appear as a row itself; rowTemplate_ keeps
    // it for cloning.
    if (rowTemplate_) rowTemplate_->removeFromParent();
    std::weak_ptr<ChatAddress> weak = std::static_pointer_cast<ChatAddress>(shared_from_this());
    DialogUtil::addClickEvent(ui_.find("btn_close"), [weak] {
        if (auto v = weak.lock()) v->removeFromParent();
    });
    for (int page : {kBlockPage, kAddressPage}) {
        if (auto tab = ui_.find<engine::Button>(tabName(page))) {
            tab->setTitleText(StringRes::text(page == kBlockPage ? "chat_block_list" : "chat_address_book"));
            DialogUtil::addClickEvent(tab, [weak, page] {
                if (auto v = weak.lock()) v->setSelectedPage(page);
            });
        }
    }
}

void ChatAddress::setSelectedPage(int index) {
    // Any other index is ignored, leaving the current page and its rows as they were.
    if (index != kBlockPage && index != kAddressPage) return;
    selectedPage_ = index;
    for (int page : {kBlockPage, kAddressPage}) {
        const bool shown = page == index;
        if (auto tab = ui_.find<engine::Button>(tabName(page))) {
            // The open page's tab is disabled, so tapping it can't send the same request again.
            // With kAddressPage chosen, the block tab is enabled and grey, and the address tab
            // disabled and white.
            tab->setEnabled(!shown);
            tab->setTitleColor(shown ? CommonColor::White : CommonColor::Grey);
        }
        if (auto lv = list(page)) lv->setVisible(shown);
    }
    std::weak_ptr<ChatAddress> weak = std::static_pointer_cast<ChatAddress>(shared_from_this());
    if (index == kBlockPage) {
        ChatServer::sendMsg("showShield", Json(), [weak](const Json& data) {
            if (auto v = weak.lock()) v->freshBlock(data);
        });
    } else {
        Connect::sendMsg(
            "FriendAction", "getFriendList", Json(),
            [weak](const Json& data) {
                if (auto v = weak.lock()) v->freshFriend(data);
            },
            false);
    }
}

// Both pages write to the same label, with the server's own numbers: nowCount 3 and allCount 50
// give "3/50".
void ChatAddress::writeCount(const Json& reply) {
    CardUtil::setText(ui_, "text_total",
                      std::to_string(JsonRecord::getInt(reply, "nowCount")) + "/" +
                          std::to_string(JsonRecord::getInt(reply, "allCount")));
}

// Returns null when the template can't be cloned; callers then skip that entry. The remove button
// gets its click handler from the caller, since each page sends a different request.
std::shared_ptr<engine::Widget> ChatAddress::rowFor(const std::string& name) {
    auto row = CardUtil::cloneRow(rowTemplate_);
    if (!row) return nullptr;
    row->setVisible(true);
    CardUtil::setText(row->seekNodeByName("text_name"), name);
    CardUtil::setText(row->seekNodeByName("btn_remove"), StringRes::text("chat_remove"));
    return row;
}

void ChatAddress::dropRow(int page, const std::weak_ptr<engine::Widget>& weakRow) {
    auto lv = list(page);
    auto row = weakRow.lock();
    if (!lv || !row) return;
    const auto& items = lv->getItems();
    for (size_t i = 0; i < items.size(); ++i) {
        // Looked up by identity, not by a remembered index, because earlier removals shift the
        // positions. A row already replaced by a newer reply isn't found, and nothing is removed.
        if (items[i] == row) {
            lv->removeItem(static_cast<long>(i));
            break;
        }
    }
    lv->refreshView();
}

void ChatAddress::freshBlock(const Json& reply) {
    const Json& rows = JsonRecord::field(reply, "shieldVOs");
    auto lv = list(kBlockPage);
    // Without an array in the reply the old rows stay; the count is still written.
    if (rows.is_array() && lv) {
        lv->removeAllItems();
        std::weak_ptr<ChatAddress> weak = std::static_pointer_cast<ChatAddress>(shared_from_this());
        for (const auto& r : rows) {
            auto row = rowFor(JsonRecord::getText(r, "name"));
            if (!row) continue;
            const int64_t id = JsonRecord::getInt(r, "shieldId");
            // The row owns the button and so its handler; a strong pointer captured there would
            // keep the row alive for good.
            std::weak_ptr<engine::Widget> weakRow = row;
            DialogUtil::addClickEvent(row->seekNodeByName("btn_remove"), [weak, weakRow, id] {
                PromptView::type2(StringRes::text("notice"), StringRes::text("chat_address5"), StringRes::text("ok"),
                                  StringRes::text("cancel"), [weak, weakRow, id] {
                                      // The id is read from the list as shieldId but sent back as
                                      // unshieldId.
                                      ChatServer::sendMsg("unShieldChatPlayer", Json{{"unshieldId", id}},
                                                          [weak, weakRow](const Json& data) {
                                                              if (JsonRecord::getInt(data, "state") != 1) return;
                                                              if (auto v = weak.lock()) v->dropRow(kBlockPage, weakRow);
                                                          });
                                  });
            });
            lv->pushBackCustomItem(row);
        }
    }
    writeCount(reply);
}

void ChatAddress::freshFriend(const Json& reply) {
    auto lv = list(kAddressPage);
    if (lv) {
        lv->removeAllItems();
        const Json& rows = JsonRecord::field(reply, "friends");
        std::weak_ptr<ChatAddress> weak = std::static_pointer_cast<ChatAddress>(shared_from_this());
        // Unlike the block list, the rows are already cleared here, so a reply without an array
        // leaves an empty list.
        for (const auto& r : rows.is_array() ? rows : Json::array()) {
            auto row = rowFor(JsonRecord::getText(r, "fname"));
            if (!row) continue;
            const int64_t fid = JsonRecord::getInt(r, "fid");
            std::weak_ptr<engine::Widget> weakRow = row;
            DialogUtil::addClickEvent(row->seekNodeByName("btn_remove"), [weak, weakRow, fid] {
                PromptView::type2(StringRes::text("notice"), StringRes::text("chat_address6"), StringRes::text("ok"),
                                  StringRes::text("cancel"), [weak, weakRow, fid] {
                                      Connect::sendMsg(
                                          "FriendAction", "delFriend", Json{{"fid", fid}},
                                          [weak, weakRow](const Json& data) {
                                              if (JsonRecord::getInt(data, "state") != 1) return;
                                              if (auto v = weak.lock()) v->dropRow(kAddressPage, weakRow);
                                              // Outside the check on the view, so the player gets
                                              // this message even if the window was closed
                                              // meanwhile.
                                              FlyWordPrompt::prompt(StringRes::text("chat_address7"));
                                          },
                                          false);
                                  });
            });
            lv->pushBackCustomItem(row);
        }
    }
    writeCount(reply);
}
