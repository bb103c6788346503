#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/views/public/PanelTabLayer.h"
#include "engine/Types.h"

namespace engine {
class ListView;
}

// The game servers: the recent servers kept under "PreServer" (a JSON list,
// oldest first, the last one current, at most MAXPRECOUNT, no id twice), the
// default choice when none is kept, the resolution of the current server to
// a host, and the server-list window (recent servers, all servers by area).
class ServerListView : public PanelTabLayer {
public:
    static constexpr const char* kLayout = "csd/ServerListLayer.csb";
    static constexpr const char* kPreServerKey = "PreServer";
    static constexpr size_t MAXPRECOUNT = 8;
    using ServerFn = std::function<void(const engine::Json& server)>;

    // Requests the list; on success opens the window on the opener, first tab
    // selected. callBack gets the chosen server.
    static void open(const engine::NodePtr& opener, ServerFn callBack);
    // Requests the list, picks the default, stores it as the only recent server.
    static void getDefaultServer(ServerFn callback);
    // The current server's host and port ({host, port}); 1007 shows Prompt_123.
    static void enterDefault(ServerFn callback);

    // The greatest id among servers of serverType 1, else the greatest id;
    // the first on equal ids; null when no server has an id above 0.
    static engine::Json chooseDefault(const engine::Json& serverList);
    // The recent list after choosing the server: moved or appended last, the oldest dropped past the cap.
    static engine::Json addRecent(engine::Json recent, const engine::Json& server);
    static engine::Json preServers();
    static void storePreServers(const engine::Json& list);
    static std::string appVersion();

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
