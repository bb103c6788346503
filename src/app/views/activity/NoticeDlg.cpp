/*
 * Fills an announcement window from a JSON record and, separately, fetches a server's notice over
 * HTTP and opens it as a text pop-up. The two paths share no window: create() loads the layout in
 * which setData() later looks up its nodes, while checkNotice() is static and ends in
 * TextPromptView. The checks share one request id, kept in pendingCheck(), so that a new check can
 * cancel the one still waiting.
 */
#include "app/views/activity/NoticeDlg.h"

#include <algorithm>
#include <cctype>

#include "app/IPConfig.h"
#include "app/cfg/StringRes.h"
#include "app/net/SDKPlatform.h"
#include "app/unit/PlayerData.h"
#include "app/util/JsonRecord.h"
#include "app/util/RichDescript.h"
#include "app/util/StringTemp.h"
#include "app/views/public/CardUtil.h"
#include "app/views/public/SpecialView.h"
#include "app/views/public/TextPromptView.h"
#include "engine/ListView.h"
#include "engine/Log.h"
#include "platform/HttpClient.h"

namespace {

// Id of the check in flight, 0 when there is none. It is returned by reference because callers
// assign it as well as read it.
platform::HttpRequestId& pendingCheck() {
    static platform::HttpRequestId id = 0;
    return id;
}

// True for an empty text too, since all_of holds on an empty range. The unsigned char parameter
// matters: isspace is undefined for negative values, which the bytes of UTF-8 text can be where
// char is signed.
bool blank(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

}  // namespace

std::shared_ptr<NoticeDlg> NoticeDlg::create() {
    std::shared_ptr<NoticeDlg> dlg(new NoticeDlg());
    if (!dlg->build()) return nullptr;
    return dlg;
}

bool NoticeDlg::build() {
    setName(kName);
    if (!initPanel(StringRes::text("text_prompt_1"), EventWindow::kRemove)) return false;
    page_ = engine::LayoutLoader::load(kLayout);
    if (!page_) {
        engine::logf("NoticeDlg: no layout {}", kLayout);
        return false;
    }
    addChild(page_.root);
    return true;
}

void NoticeDlg::setData(const engine::Json& notice) {
    auto pd = PlayerData::getInstanse();
    if (!pd || !pd->hasBasicData()) {
        engine::log("NoticeDlg: no player record; the notice is not shown");
        return;
    }
    CardUtil::setText(page_.find("text_title"), JsonRecord::getText(notice, "title"));
    CardUtil::setText(page_.find("text_time"), JsonRecord::getText(notice, "time"));
    if (auto body = page_.find("text_content"))
        SpecialView::addRichText(body, StringTemp::Descript(JsonRecord::getText(notice, "content"), kBodySize));
    // The body's height changed: the list lays it out again from the top.
    if (auto list = page_.find<engine::ListView>("list_content")) {
        list->refreshView();
        list->jumpToTop();
    }
}

void NoticeDlg::checkNotice(const engine::NodePtr& parent, const engine::Json& serverId) {
    // A text id goes out unchanged, so "007" keeps its zeros, while the number 7 is sent as "7".
    if (serverId.is_string()) return checkNotice(parent, serverId.get<std::string>());
    const auto whole = JsonRecord::toIntIfAny(serverId);
    checkNotice(parent, whole ? std::to_string(*whole) : std::string());
}

void NoticeDlg::checkNotice(const engine::NodePtr& parent, const std::string& serverId) {
    if (g_Gonggao.empty()) {
        engine::log("NoticeDlg: no notice address; no notice checked");
        return;
    }
    auto& http = platform::HttpClient::getInstance();
    if (pendingCheck() != 0) http.cancel(pendingCheck());
    std::weak_ptr<engine::Node> weakParent = parent;
    const platform::HttpFields query{{"channel_id", SDKPlatform::getSDKId()}, {"server_id", serverId}};
    platform::HttpOptions options;
    options.maxBodyBytes = kMaxNoticeBytes;
    pendingCheck() = http.get(g_Gonggao, query, options, [weakParent, serverId](const platform::HttpResponse& r) {
        // Clears the id only while it is still this request's. Otherwise the callback of a
        // replaced request would wipe the newer id, and the next check could no longer cancel that
        // newer request.
        if (pendingCheck() == r.id) pendingCheck() = 0;
        if (!r.completed()) {
            engine::logf("NoticeDlg: the notice of server {} did not arrive ({})", serverId,
                         platform::httpErrorName(r.error));
            return;
        }
        if (r.status != 200) {
            engine::logf("NoticeDlg: code:{}", r.status);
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
