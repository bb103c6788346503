/*
 * Keeps a single mailbox window with three list views, of which one is visible at a time. The
 * first open builds the lists, requests their contents and listens to MailData, so that a change
 * to a tab's records redraws that tab's list; later opens only bring the same window back. Leaving
 * the scene undoes this, and the next open starts anew.
 */
#include "app/views/mail/MailMainView.h"

#include "app/cfg/StringRes.h"
#include "app/net/Connect.h"
#include "app/unit/MailData.h"
#include "app/util/JsonRecord.h"
#include "app/views/kit/NodeTranslator.h"
#include "app/views/mail/MailListView.h"
#include "engine/Log.h"

namespace {

using engine::Json;

// Weak, so this does not keep the window alive; once its owners release it, current() gives null
// and open builds a new one.
std::weak_ptr<MailMainView>& instance() {
    static std::weak_ptr<MailMainView> w;
    return w;
}

const char* listMethod(int tab) {
    switch (tab) {
        case MailData::kReports:
            return "getRecordList";
        case MailData::kOutbox:
            return "getOutbox";
        default:
            return "getMailList";
    }
}

}  // namespace

std::shared_ptr<MailMainView> MailMainView::current() { return instance().lock(); }

std::shared_ptr<MailMainView> MailMainView::open(const engine::NodePtr& parent, const Json&, int label) {
    // An existing window is reused before the parent is looked at, so a null parent is no obstacle
    // here and the label is ignored.
    if (auto box = current()) {
        box->setVisible(true);
        NodeTranslator::transUp(box);
        return box;
    }
    if (!parent) {
        engine::log("MailMainView: no parent to open on");
        return nullptr;
    }
    auto box = PanelTabLayer::create<MailMainView>(
        parent,
        Data{StringRes::text("mail"),
             std::vector<std::string>{StringRes::text("email"), StringRes::text("report"), StringRes::text("outbox")}},
        true);
    box->setName("MailMainView");
    instance() = box;
    // The data must exist before build, because each list view draws its records as it is created.
    MailData::create();
    box->build();
    parent->addChild(box, kZOrder);
    std::weak_ptr<MailMainView> weak = box;
    for (int tab = MailData::kInbox; tab <= MailData::kOutbox; ++tab) {
        Connect::sendMsg(MailData::kAction, listMethod(tab), Json(), [weak, tab](const Json& data) {
            if (auto b = weak.lock()) b->label(tab)->init(JsonRecord::field(data, "mails"));
        });
    }
    MailData::setListener([weak](int tab) {
        if (auto b = weak.lock()) b->label(tab)->redraw();
    });
    // A label outside 1 to 3 falls back to the first tab, so 5 selects tab 1. The tab handlers
    // were registered in build.
    box->setTabSelect(label >= 1 && label <= 3 ? label : 1);
    NodeTranslator::transUp(box);
    return box;
}

void MailMainView::recvMail(const Json& mail) { MailData::recvMail(mail); }

// A tab outside 1 to 3 gives the first list. The entries are null until build has filled them.
std::shared_ptr<MailListView> MailMainView::label(int tab) const {
    const int at = tab >= 1 && tab <= 3 ? tab - 1 : 0;
    return labels_[static_cast<size_t>(at)];
}

void MailMainView::build() {
    std::weak_ptr<MailMainView> weak = std::static_pointer_cast<MailMainView>(shared_from_this());
    for (int tab = 1; tab <= 3; ++tab) {
        auto list = MailListView::create(tab);
        labels_[static_cast<size_t>(tab - 1)] = list;
        addChild(list);
        registerTabEvent(tab, [weak, tab] {
            if (auto b = weak.lock()) b->select(tab);
        });
    }
}

void MailMainView::select(int tab) {
    selected_ = tab;
    for (int t = 1; t <= 3; ++t) label(t)->setVisible(t == tab);
    if (tab != MailData::kReports) return;
    std::weak_ptr<MailMainView> weak = std::static_pointer_cast<MailMainView>(shared_from_this());
    Connect::sendMsg(MailData::kAction, "getRecordList", Json(), [weak](const Json& data) {
        auto b = weak.lock();
        if (!b) return;
        auto list = b->label(MailData::kReports);
        // Asked when the reply arrives, not when the request goes out, because the list requested
        // by open may come in between.
        if (list->data().loaded())
            list->reSetList(JsonRecord::field(data, "mails"));
        else
            list->init(JsonRecord::field(data, "mails"));
    });
}

void MailMainView::onExit() {
    PanelTabLayer::onExit();
    // Only the current window clears the shared state; an older one leaving late must not drop the
    // listener and data of its successor.
    if (instance().lock().get() == this) {
        instance().reset();
        MailData::setListener({});
        MailData::forget();
    }
}
