#include "app/views/login/ServerListView.h"

#include "app/cfg/CommonColorCfg.h"
#include "app/cfg/StringRes.h"
#include "app/util/ConnectHttp.h"
#include "app/util/DialogUtil.h"
#include "app/util/SDKPlatform.h"
#include "app/views/login/LoginView.h"
#include "engine/Button.h"
#include "engine/ListView.h"
#include "engine/Log.h"
#include "engine/UserDefault.h"

namespace {

using engine::Json;

int64_t idOf(const Json& s) {
    if (!s.is_object()) return 0;
    auto it = s.find("id");
    return it != s.end() && it->is_number() ? it->get<int64_t>() : 0;
}

int typeOf(const Json& s) {
    auto it = s.find("serverType");
    return it != s.end() && it->is_number() ? it->get<int>() : 0;
}

std::string textField(const Json& s, const char* key) {
    auto it = s.find(key);
    if (it == s.end()) return {};
    return it->is_string() ? it->get<std::string>() : it->dump();
}

// A server list from a reply: its data.serverList when that is a list.
Json listOf(const Json& reply) {
    if (!reply.is_object()) return Json::array();
    auto d = reply.find("data");
    if (d == reply.end() || !d->is_object()) return Json::array();
    auto l = d->find("serverList");
    return l != d->end() && l->is_array() ? *l : Json::array();
}

void requestList(std::function<void(const Json& serverList)> then) {
    ConnectHttp::requestHttp(LoginView::fields("getServerList", {{"version", ServerListView::appVersion()}}),
                             [then = std::move(then)](const Json& reply) {
                                 if (!LoginView::isSuccess(reply)) return;
                                 then(listOf(reply));
                             });
}

}  // namespace

std::string ServerListView::appVersion() { return "1.0.0"; }

Json ServerListView::chooseDefault(const Json& serverList) {
    Json best = Json{{"id", 0}};
    bool bestPreferred = false;
    if (serverList.is_array()) {
        for (const auto& area : serverList) {
            if (!area.is_object() || !area.contains("servers") || !area["servers"].is_array()) continue;
            for (const auto& s : area["servers"]) {
                if (!s.is_object()) continue;
                const bool preferred = typeOf(s) == 1;
                const bool replace =
                    bestPreferred ? (preferred && idOf(s) > idOf(best)) : (preferred || idOf(s) > idOf(best));
                if (replace) {
                    best = s;
                    bestPreferred = preferred;
                }
            }
        }
    }
    return idOf(best) > 0 ? best : Json();
}

Json ServerListView::addRecent(Json recent, const Json& server) {
    if (!recent.is_array()) recent = Json::array();
    const int64_t id = idOf(server);
    for (auto it = recent.begin(); it != recent.end(); ++it) {
        if (idOf(*it) == id) {
            recent.erase(it);
            break;
        }
    }
    while (recent.size() >= MAXPRECOUNT) recent.erase(recent.begin());
    recent.push_back(server);
    return recent;
}

Json ServerListView::preServers() {
    const std::string text = engine::UserDefault::getInstance().getStringForKey(kPreServerKey);
    if (text.empty()) return Json::array();
    auto j = Json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_array()) {
        engine::log("ServerListView: the stored recent servers do not read; none kept");
        return Json::array();
    }
    return j;
}

void ServerListView::storePreServers(const Json& list) {
    engine::UserDefault::getInstance().setStringForKey(kPreServerKey, list.dump());
}

void ServerListView::getDefaultServer(ServerFn callback) {
    requestList([callback = std::move(callback)](const Json& serverList) {
        Json server = chooseDefault(serverList);
        if (server.is_null()) return;
        storePreServers(Json::array({server}));
        if (callback) callback(server);
    });
}

void ServerListView::enterDefault(ServerFn callback) {
    auto resolve = [callback](const Json& server) {
        SDKPlatform::set("ServerId", std::to_string(idOf(server)));
        SDKPlatform::set("ServerName", textField(server, "name"));
        ConnectHttp::requestHttp(
            LoginView::fields("getServerHost", {{"serverid", std::to_string(idOf(server))}, {"version", appVersion()}}),
            [callback](const Json& reply) {
                if (LoginView::isSuccess(reply)) {
                    if (callback) callback(reply.value("data", Json::object()));
                } else if (LoginView::codeOf(reply) == LoginView::kMaintenance) {
                    LoginView::showOk("Prompt_123");
                }
            });
    };
    Json recent = preServers();
    if (!recent.empty()) {
        resolve(recent.back());
    } else {
        getDefaultServer(resolve);
    }
}

void ServerListView::open(const engine::NodePtr& opener, ServerFn callBack) {
    std::weak_ptr<engine::Node> weakOpener = opener;
    requestList([weakOpener, callBack = std::move(callBack)](const Json& serverList) {
        auto parent = weakOpener.lock();
        if (!parent) return;
        auto view = PanelTabLayer::create<ServerListView>(
            parent, {StringRes::text("server_list"),
                     std::vector<std::string>{StringRes::text("present_login"), StringRes::text("all_servers")}});
        view->build(serverList, callBack);
        parent->addChild(view);
        view->setTabSelect(1);
    });
}

void ServerListView::build(const Json& serverList, ServerFn callBack) {
    callBack_ = std::move(callBack);
    recent_ = preServers();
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
        city->removeAllItems();
        std::weak_ptr<ServerListView> weak = std::static_pointer_cast<ServerListView>(shared_from_this());
        for (const auto& area : serverList_) {
            auto btn = std::dynamic_pointer_cast<engine::Button>(areaTemplate_->clone());
            if (!btn) break;
            btn->setTitleText(area.is_object() ? textField(area, "name") : "");
            Json list = area.is_object() && area.contains("servers") ? area["servers"] : Json::array();
            DialogUtil::onTouchEnded(btn, [weak, servers, list] {
                if (auto v = weak.lock()) v->fillServers(servers, list);
            });
            city->pushBackCustomItem(btn);
        }
    }
    Json first = !serverList_.empty() && serverList_[0].is_object() && serverList_[0].contains("servers")
                     ? serverList_[0]["servers"]
                     : Json::array();
    fillServers(servers, first);
}

void ServerListView::fillServers(const std::shared_ptr<engine::ListView>& list, const Json& servers) {
    if (!list) return;
    list->removeAllItems();
    const bool recentList = list->getName() == "ListView_present";
    const auto& tmpl = recentList ? rowTemplate_ : allRowTemplate_;
    if (!tmpl || !servers.is_array()) return;
    std::weak_ptr<ServerListView> weak = std::static_pointer_cast<ServerListView>(shared_from_this());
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
            btn->setTitleText(server.is_object() ? textField(server, "name") : "");
            const int state =
                server.is_object() && server.value("state", Json(1)).is_number() ? server.value("state", 1) : 1;
            btn->setTitleColor(state == 0 ? CommonColor::Red : CommonColor::White);
            DialogUtil::onTouchEnded(btn, [weak, server] {
                if (auto v = weak.lock()) v->chooseServer(server);
            });
        }
        list->pushBackCustomItem(row);
    }
}

void ServerListView::chooseServer(const Json& server) {
    if (std::to_string(idOf(server)) == SDKPlatform::get("ServerId")) {
        LoginView::showOk("text_world0002");
        return;
    }
    storePreServers(addRecent(preServers(), server));
    auto self = shared_from_this();
    if (callBack_) callBack_(server);
    close();
}
