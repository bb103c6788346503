/*
 * Fetches the server list, shows it in a window with two tabs and passes the chosen server to the
 * opener's callback. open() creates the window only when the reply arrives. build() clones the row
 * and button templates out of the layout before a tab is shown, because filling a list first
 * empties it. showRecent() and showAll() both end in fillServers(), whose buttons lead to
 * chooseServer(). The recent and full lists are read once in build() and serve as long as the
 * window lives.
 */
#include "app/views/login/ServerListView.h"

#include "app/cfg/CommonColorCfg.h"
#include "app/cfg/StringRes.h"
#include "app/net/Session.h"
#include "app/views/kit/DialogUtil.h"
#include "app/util/JsonRecord.h"
#include "app/net/LoginService.h"
#include "engine/Button.h"
#include "engine/ListView.h"
#include "engine/Log.h"

namespace {

using engine::Json;

// A record's text field: a string as it is, another value as its JSON text,
// nothing when absent.
std::string textField(const Json& s, const char* key) {
    const Json& v = JsonRecord::field(s, key);
    return v.is_null() ? std::string() : JsonRecord::asText(v);
}

}  // namespace

void ServerListView::open(const engine::NodePtr& opener, ServerFn callBack) {
    // The reply comes later, when the opener may be gone, so it is held weakly; in that case no
    // window is created.
    std::weak_ptr<engine::Node> weakOpener = opener;
    LoginService::getServerList([weakOpener, callBack = std::move(callBack)](const Json& serverList) {
        auto parent = weakOpener.lock();
        if (!parent) return;
        auto view = PanelTabLayer::create<ServerListView>(
            parent, {StringRes::text("server_list"),
                     std::vector<std::string>{StringRes::text("present_login"), StringRes::text("all_servers")}});
        view->build(serverList, callBack);
        parent->addChild(view);
        // Comes last, because build() must have registered the tab handlers before a tab is
        // selected.
        view->setTabSelect(1);
    });
}

void ServerListView::build(const Json& serverList, ServerFn callBack) {
    callBack_ = std::move(callBack);
    recent_ = Session::preServers();
    serverList_ = serverList;
    content_ = engine::LayoutLoader::load(kLayout);
    if (content_) {
        if (auto l = content_.find<engine::ListView>("ListView_present")) {
            if (auto t = engine::LayoutLoader::find(l, "Image_back", kLayout)) rowTemplate_ = t->clone();
        }
        if (auto l = content_.find<engine::ListView>("Image_allserver/ListView_allserver")) {
            if (auto t = engine::LayoutLoader::find(l, "Image_back", kLayout)) allRowTemplate_ = t->clone();
        }
        if (auto l = content_.find<engine::ListView>("Image_allserver/ListView_city")) {
            if (auto t = engine::LayoutLoader::find(l, "Button_flag", kLayout)) areaTemplate_ = t->clone();
        }
        addChild(content_.root);
    }
    std::weak_ptr<ServerListView> weak = std::static_pointer_cast<ServerListView>(shared_from_this());
    registerTabEvent(1, [weak] {
        if (auto v = weak.lock()) v->showRecent();
    });
    registerTabEvent(2, [weak] {
        if (auto v = weak.lock()) v->showAll();
    });
}

void ServerListView::showRecent() {
    auto present = content_.find<engine::ListView>("ListView_present");
    if (auto all = content_.find("Image_allserver")) all->setVisible(false);
    if (!present) return;
    present->setVisible(true);
    fillServers(present, recent_);
}

void ServerListView::showAll() {
    if (auto present = content_.find("ListView_present")) present->setVisible(false);
    auto all = content_.find("Image_allserver");
    if (all) all->setVisible(true);
    auto city = content_.find<engine::ListView>("Image_allserver/ListView_city");
    auto servers = content_.find<engine::ListView>("Image_allserver/ListView_allserver");
    if (city && areaTemplate_) {
        // Clears the buttons of an earlier visit, so that coming back to this tab does not list
        // the areas twice.
        city->removeAllItems();
        std::weak_ptr<ServerListView> weak = std::static_pointer_cast<ServerListView>(shared_from_this());
        for (const auto& area : serverList_) {
            auto btn = std::dynamic_pointer_cast<engine::Button>(areaTemplate_->clone());
            // All clones come from one template, so if one is no Button the others will not be
            // either.
            if (!btn) break;
            btn->setTitleText(textField(area, "name"));
            // Copied, so that the handler keeps its own list and does not depend on the loop
            // variable or on serverList_.
            Json list = JsonRecord::field(area, "servers");
            DialogUtil::onTouchEnded(btn, [weak, servers, list] {
                if (auto v = weak.lock()) v->fillServers(servers, list);
            });
            city->pushBackCustomItem(btn);
        }
    }
    // The first area's servers are shown until an area button is tapped. With no areas an empty
    // array is passed, which just clears the rows.
    Json first = serverList_.empty() ? Json::array() : JsonRecord::field(serverList_[0], "servers");
    fillServers(servers, first);
}

void ServerListView::fillServers(const std::shared_ptr<engine::ListView>& list, const Json& servers) {
    if (!list) return;
    list->removeAllItems();
    // The node's name picks the template, so renaming the recent list in the layout would give its
    // rows the look of the other tab.
    const bool recentList = list->getName() == "ListView_present";
    const auto& tmpl = recentList ? rowTemplate_ : allRowTemplate_;
    // The old rows are already removed at this point, so servers that are no array leave the list
    // empty.
    if (!tmpl || !servers.is_array()) return;
    std::weak_ptr<ServerListView> weak = std::static_pointer_cast<ServerListView>(shared_from_this());
    // Two servers share a row. Five servers give rows that start at 0, 2 and 4; in the last one k
    // = 1 asks for index 5, so the right button is hidden.
    for (size_t i = 0; i < servers.size(); i += 2) {
        auto row = std::dynamic_pointer_cast<engine::Widget>(tmpl->clone());
        if (!row) return;
        row->setVisible(true);
        for (size_t k = 0; k < 2; ++k) {
            auto btn = std::dynamic_pointer_cast<engine::Button>(
                engine::LayoutLoader::lookup(row, k == 0 ? "Button_left" : "Button_right"));
            if (!btn) continue;
            if (i + k >= servers.size()) {
                btn->setVisible(false);
                continue;
            }
            const Json server = servers[i + k];
            btn->setTitleText(textField(server, "name"));
            // The fallback of 1 makes a record without a state white; only state 0 is red.
            const int64_t state = JsonRecord::getInt(server, "state", 1);
            btn->setTitleColor(state == 0 ? CommonColor::Red : CommonColor::White);
            DialogUtil::onTouchEnded(btn, [weak, server] {
                if (auto v = weak.lock()) v->chooseServer(server);
            });
        }
        list->pushBackCustomItem(row);
    }
}

void ServerListView::chooseServer(const Json& server) {
    // Tapping the server already in use shows a message and ends there: the window stays open, the
    // recent list is not changed and the callback does not run.
    if (std::to_string(Session::idOf(server)) == Session::serverIdText()) {
        LoginService::showOk("text_world0002");
        return;
    }
    // Stored before the callback runs, so whatever it starts already reads the updated list.
    Session::storePreServers(Session::addRecent(Session::preServers(), server));
    // The callback or close() may release the last other owner, so this pointer keeps the view
    // alive until the method ends.
    auto self = shared_from_this();
    if (callBack_) callBack_(server);
    close();
}
