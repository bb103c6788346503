/*
 * Fetches a report record, picks the window its type calls for, and holds what the report windows
 * share: the opening context, layout loading, button wiring, delete and attack. open() gets the
 * record from the server and openByInfo() takes one at hand; both pass it through create() and
 * then add the view to the parent. The derived views call setContext() before they fill their
 * content, since the filling reads record_.
 */
#include "app/views/report/ReportView.h"

#include "app/cfg/StringRes.h"
#include "app/net/Connect.h"
#include "app/unit/PlayerData.h"
#include "app/unit/WarRecord.h"
#include "app/util/JsonRecord.h"
#include "app/views/combat/CombatLogView.h"
#include "app/views/kit/DialogUtil.h"
#include "app/views/mail/MailListView.h"
#include "app/views/report/ReturnReportView.h"
#include "app/views/report/SpyReportView.h"
#include "app/views/report/WarReportView.h"
#include "app/views/troops/TroopsView.h"
#include "engine/Log.h"

namespace {

using engine::Json;

// Without player data the id is 0.
int64_t ownId() { return PlayerData::hasInstance() ? PlayerData::getInstanse()->basic().playerId : 0; }

// The troops window's type for an attack on the world map.
constexpr int kWorldAttack = 2;

}  // namespace

void ReportView::open(const engine::NodePtr& parent, int kind, const Json& mail, std::optional<int64_t> fromId,
                      bool isChat) {
    if (!parent) return;
    const Json data{
        {"id", JsonRecord::getInt(mail, "id")}, {"pid", fromId.value_or(ownId())}, {"type", isChat ? 1 : 0}};
    const bool fromMail = kind == kMailbox;
    // The parent is held weakly across the request, so an opener closed during the wait is not
    // kept alive and the reply is dropped.
    std::weak_ptr<engine::Node> weak = parent;
    Connect::sendMsg(fromMail ? "MailAction" : "ArenaAction", fromMail ? "getRecordInfo" : "getArenaRecordInfo", data,
                     [weak, kind, mail, fromId, isChat](const Json& record) {
                         auto p = weak.lock();
                         if (!p) return;
                         if (!record.is_object()) {
                             engine::log("ReportView: the record is no object; nothing opens");
                             return;
                         }
                         if (auto view = create(p, kind, mail, record, fromId, isChat)) p->addChild(view);
                     });
}

std::shared_ptr<ReportView> ReportView::openByInfo(const engine::NodePtr& parent, const Json& record, bool isChat) {
    if (!parent) return nullptr;
    // Anything but an object is replaced by an empty object, so the lines below work on an object
    // in either case. open() differs here: it logs such a record and shows nothing.
    const Json& r = record.is_object() ? record : Json::object();
    const Json mail{{"id", JsonRecord::getInt(r, "id")}, {"type", 4}};
    auto view = create(parent, kMailbox, mail, r, std::nullopt, isChat);
    if (view) parent->addChild(view);
    return view;
}

std::shared_ptr<ReportView> ReportView::create(const engine::NodePtr& parent, int kind, const Json& mail,
                                               const Json& record, std::optional<int64_t> fromId, bool isChat) {
    const int64_t type = JsonRecord::getInt(record, "type");
    switch (WarRecord::viewFor(type)) {
        case WarRecord::View::Return:
            return ReturnReportView::create(parent, kind, mail, record, fromId, isChat);
        case WarRecord::View::Spy:
            return SpyReportView::create(parent, kind, mail, record, fromId, isChat);
        case WarRecord::View::War:
            break;
    }
    // War reports land here, and so does a view value the switch has no case for.
    return WarReportView::create(parent, kind, mail, record, fromId, isChat);
}

void ReportView::setContext(int kind, const Json& mail, const Json& record, std::optional<int64_t> fromId,
                            bool isChat) {
    kind_ = kind;
    // Mail and record are stored as copies and forced to objects, so later reads by key start from
    // an object whatever the caller passed.
    mail_ = mail.is_object() ? mail : Json::object();
    record_ = record.is_object() ? record : Json::object();
    fromId_ = fromId;
    isChat_ = isChat;
}

int64_t ReportView::ownerId() const { return fromId_.value_or(ownId()); }

bool ReportView::loadContent(const char* path) {
    ui_ = engine::LayoutLoader::load(path);
    if (!ui_) {
        // typeName() is virtual, so the log names the derived window whose layout is missing.
        engine::logf("{}: no layout {}; nothing shown", typeName(), path);
        return false;
    }
    addChild(ui_.root);
    return true;
}

// A name the layout lacks is passed over silently. The view must already be owned by a shared_ptr,
// because shared_from_this() is used; wiring therefore belongs after construction, not in a
// constructor.
void ReportView::onTap(const char* name, void (ReportView::*fn)()) {
    auto node = ui_.find(name);
    if (!node) return;
    std::weak_ptr<ReportView> weak = std::static_pointer_cast<ReportView>(shared_from_this());
    DialogUtil::addClickEvent(node, [weak, fn] {
        // The call goes through a member pointer of the base class, so derived handlers are cast
        // to that type before they are passed in.
        if (auto v = weak.lock()) ((*v).*fn)();
    });
}

void ReportView::attackTarget() {
    const auto num = [this](const char* key) { return JsonRecord::getInt(record_, key); };
    // The target is copied out now and travels with the callback. The request itself sends x and
    // y, while terrainId is added for the troops window.
    const Json pos{{"terrainId", num("tarTerrain")}, {"x", num("tarX")}, {"y", num("tarY")}};
    std::weak_ptr<ReportView> weak = std::static_pointer_cast<ReportView>(shared_from_this());
    Connect::sendMsg(
        "WorldAction", "getMoveTime", Json{{"x", num("tarX")}, {"y", num("tarY")}}, [weak, pos](const Json& reply) {
            auto v = weak.lock();
            if (!v) return;
            // The opener is read before close(), since the view may no longer have a parent
            // afterwards and the troops window is opened on it.
            auto opener = v->parent();
            v->close();
            if (opener)
                TroopsView::open(opener, kWorldAttack, Json{{"time", JsonRecord::field(reply, "time")}, {"pos", pos}});
        });
}

void ReportView::tapDelete() {
    // Removing the mail or closing the view may release the last outside reference while this
    // method still runs; this one keeps the object alive to the end.
    auto keep = shared_from_this();
    const auto opener = parent();
    // The opener's own class decides which list loses the mail, so the view needs no callback from
    // whoever opened it.
    if (auto list = std::dynamic_pointer_cast<MailListView>(opener)) {
        list->remove(mail_);
    } else if (auto log = std::dynamic_pointer_cast<CombatLogView>(opener)) {
        log->remove(mail_);
    }
    // Openers without a list (the territory war) only see the view close.
    close();
}
