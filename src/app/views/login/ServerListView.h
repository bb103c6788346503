#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/views/public/PanelTabLayer.h"
#include "engine/Types.h"

namespace engine {
class ListView;
}

// The server-list window: recent servers (Session's) and all servers by area,
// from a fresh getServerList each time it opens.
class ServerListView : public PanelTabLayer {
public:
    static constexpr const char* kLayout = "csd/ServerListLayer.csb";
    using ServerFn = std::function<void(const engine::Json& server)>;

    // Requests the list; on success opens the window on the opener, first tab
    // selected. callBack gets the chosen server.
    static void open(const engine::NodePtr& opener, ServerFn callBack);

    std::string typeName() const override { return "ServerListView"; }
    // A tap on a server button.
    void chooseServer(const engine::Json& server);
    void showRecent();
    void showAll();
    void fillServers(const std::shared_ptr<engine::ListView>& list, const engine::Json& servers);
    const engine::LayoutResult& content() const { return content_; }

protected:
    friend class PanelTabLayer;
    ServerListView() = default;

private:
    void build(const engine::Json& serverList, ServerFn callBack);

    engine::LayoutResult content_;
    engine::Json recent_ = engine::Json::array();
    engine::Json serverList_ = engine::Json::array();
    ServerFn callBack_;
    engine::NodePtr rowTemplate_, allRowTemplate_, areaTemplate_;
};
