#include "app/views/activity/NoticeDlg.h"

#include <algorithm>
#include <cctype>

#include "app/IPConfig.h"
#include "app/net/SDKPlatform.h"
#include "app/views/public/TextPromptView.h"
#include "engine/Log.h"
#include "platform/HttpClient.h"

namespace {

platform::HttpRequestId& pendingCheck() {
    static platform::HttpRequestId id = 0;
    return id;
}

bool blank(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

}  // namespace

void NoticeDlg::checkNotice(const engine::NodePtr& parent, long long serverId) {
    if (g_Gonggao.empty()) {
        engine::log("NoticeDlg: no notice address; no notice checked");
        return;
    }
    auto& http = platform::HttpClient::getInstance();
    if (pendingCheck() != 0) http.cancel(pendingCheck());
    std::weak_ptr<engine::Node> weakParent = parent;
    const platform::HttpFields query{{"channel_id", SDKPlatform::getSDKId()}, {"server_id", std::to_string(serverId)}};
    pendingCheck() = http.get(g_Gonggao, query, {}, [weakParent, serverId](const platform::HttpResponse& r) {
        if (pendingCheck() == r.id) pendingCheck() = 0;
        if (!r.completed()) {
            engine::logf("NoticeDlg: the notice of server {} did not arrive ({})", serverId,
                         platform::httpErrorName(r.error));
            return;
        }
        if (r.status != 200) {
            engine::logf("NoticeDlg: the notice of server {} answered with status {}", serverId, r.status);
            return;
        }
        // An empty or blank body means there is no notice.
        if (blank(r.body)) return;
        auto p = weakParent.lock();
        if (!p || !p->isRunning()) {
            engine::logf("NoticeDlg: the notice of server {} came after its screen closed", serverId);
            return;
        }
        TextPromptView::open(p, kNoticeKind, r.body);
    });
}
