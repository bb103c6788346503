/*
 * Draws one tab of the mailbox from the records that MailData keeps, so the view itself stores no
 * mail. Changes go to the data first and then through redraw, which rebuilds the rows from cloned
 * templates and ends in updateOther for the totals and the clear button. Deletions are made
 * locally and then reported to the server without waiting for its answer. Click handlers hold the
 * view weakly, so they do nothing once it is gone.
 */
#include "app/views/mail/MailListView.h"

#include "app/cfg/CommonColorCfg.h"
#include "app/cfg/CommonIconCfg.h"
#include "app/cfg/StringRes.h"
#include "app/net/Connect.h"
#include "app/unit/MailData.h"
#include "app/util/JsonRecord.h"
#include "app/util/StringTemp.h"
#include "app/views/kit/DialogUtil.h"
#include "app/views/mail/MailReadView.h"
#include "app/views/mail/MailWriteView.h"
#include "app/views/prompt/FlyWordPrompt.h"
#include "app/views/prompt/PromptView.h"
#include "app/views/public/CardUtil.h"
#include "app/views/public/PanelTabLayer.h"
#include "app/views/public/SpecialView.h"
#include "engine/Button.h"
#include "engine/ListView.h"
#include "engine/Log.h"

namespace {

using engine::Json;

const char* tabName(int tab) {
    switch (tab) {
        case MailData::kReports:
            return "report";
        case MailData::kOutbox:
            return "already_send_mail";
        default:
            return "email";
    }
}

// Detaches a sample row from the loaded layout so that it is not drawn itself; the returned
// pointer keeps it alive as the source of clones.
engine::NodePtr takeTemplate(const engine::LayoutResult& ui, const char* name) {
    auto n = ui.find(name);
    if (n) n->removeFromParent();
    return n;
}

}  // namespace

// build runs here and not in the constructor because it calls shared_from_this, which needs an
// owning shared_ptr. tab_ is set first, since the redraw at the end of build already reads that
// tab's records.
std::shared_ptr<MailListView> MailListView::create(int tab) {
    std::shared_ptr<MailListView> view(new MailListView());
    view->tab_ = tab;
    view->setName("MailListView_" + std::to_string(tab));
    view->build();
    return view;
}

MailData::MailList& MailListView::data() const { return MailData::list(tab_); }

std::shared_ptr<engine::ListView> MailListView::list() const { return ui_.find<engine::ListView>("listview_mail"); }

void MailListView::build() {
    ui_ = engine::LayoutLoader::load(kLayout);
    if (!ui_) {
        engine::logf("MailListView: no layout {}; the tab stays empty", kLayout);
        return;
    }
    addChild(ui_.root);
    plainRow_ = takeTemplate(ui_, "panel_mail");
    groupRow_ = takeTemplate(ui_, "panel_mail_group");
    moreRow_ = takeTemplate(ui_, "panel_more");
    std::weak_ptr<MailListView> weak = std::static_pointer_cast<MailListView>(shared_from_this());
    if (auto b = ui_.find<engine::Button>("btn_write")) {
        b->setTitleText(StringRes::text("mail_write"));
        DialogUtil::addClickEvent(b, [weak] {
            if (auto v = weak.lock()) MailWriteView::open(v, Json::object());
        });
    }
    if (auto b = ui_.find<engine::Button>("btn_clear")) {
        b->setTitleText(StringRes::text("mail_clear"));
        DialogUtil::addClickEvent(b, [weak] {
            if (auto v = weak.lock()) v->askClear();
        });
    }
    // The view has no parent yet, so this redraw fills the rows and texts but cannot set the tab's
    // warning count; that needs a redraw after the mailbox has added the list.
    redraw();
}

void MailListView::init(const Json& mails) {
    data().init(mails);
    redraw();
    if (auto lv = list()) lv->jumpToTop();
}

void MailListView::reSetList(const Json& mails) {
    data().reSetList(mails);
    redraw();
}

// Clones the template that fits the mail's type and fills it. Null when no row could be cloned;
// redraw then skips that record.
std::shared_ptr<engine::Widget> MailListView::rowFor(const Json& mail) {
    const bool group = JsonRecord::getInt(mail, "type") == MailData::kGuildMail;
    auto row = CardUtil::cloneRow(group ? groupRow_ : plainRow_);
    if (!row) return nullptr;
    row->setVisible(true);
    const bool read = !MailData::isUnread(mail);
    CardUtil::changePic(row->seekNodeByName("img_read"), std::string(gReadStateCfg.get(read)));
    if (auto marker = row->seekNodeByName("img_unread")) marker->setVisible(!read);
    CardUtil::setText(row->seekNodeByName("text_title"), JsonRecord::getText(mail, "title"));
    const bool outbox = tab_ == MailData::kOutbox;
    CardUtil::setText(row->seekNodeByName("text_from"), StringRes::text(outbox ? "mail_to" : "mail_from") +
                                                            JsonRecord::getText(mail, outbox ? "receiver" : "sender"));
    CardUtil::setText(row->seekNodeByName("text_time"), StringTemp::toMailTime(JsonRecord::getText(mail, "sendTime")));
    auto result = row->seekNodeByName("text_result");
    const int64_t r = JsonRecord::getInt(mail, "result");
    // A result of 0 shows no text, 1 the win text in green and any other value the fail text in
    // red, so a 2 reads as fail.
    CardUtil::setText(result, r == 0 ? "" : StringRes::text(r == 1 ? "win" : "fail"));
    CardUtil::setTextColor(result, r == 1 ? CommonColor::Green : CommonColor::Red);
    std::weak_ptr<MailListView> weak = std::static_pointer_cast<MailListView>(shared_from_this());
    // The handler keeps the id, not a position or reference, because the records may change after
    // the row is drawn. The record is looked up at the tap, and nothing opens if it is gone.
    const int64_t id = JsonRecord::getInt(mail, "id");
    DialogUtil::addClickEvent(row, [weak, id] {
        auto v = weak.lock();
        if (!v) return;
        if (auto at = v->data().indexOf(id)) v->openMail(v->data().records()[*at]);
    });
    return row;
}

void MailListView::redraw() {
    if (auto lv = list()) {
        lv->removeAllItems();
        const auto& records = data().records();
        // The second bound keeps the index inside the records whatever shown() gives: with 10
        // shown and 7 records the loop makes 7 rows.
        for (size_t i = 0; i < data().shown() && i < records.size(); ++i) {
            if (auto row = rowFor(records[i])) lv->pushBackCustomItem(row);
        }
        if (data().hasMore()) {
            if (auto more = CardUtil::cloneRow(moreRow_)) {
                more->setVisible(true);
                CardUtil::setText(more->seekNodeByName("text_more"), StringRes::text("mail_more"));
                std::weak_ptr<MailListView> weak = std::static_pointer_cast<MailListView>(shared_from_this());
                DialogUtil::addClickEvent(more, [weak] {
                    if (auto v = weak.lock()) v->updateList();
                });
                lv->pushBackCustomItem(more);
            }
        }
    }
    updateOther();
}

void MailListView::updateOther() {
    const auto& d = data();
    if (auto b = ui_.find<engine::Button>("btn_clear")) SpecialView::setEnabled(b, d.count() > 0);
    CardUtil::setText(ui_, "text_total", StringRes::format("have_mail", static_cast<int64_t>(d.count())));
    const bool outbox = tab_ == MailData::kOutbox;
    CardUtil::setVisible(ui_, "text_unread", !outbox);
    // The outbox stops here: its unread text stays hidden and its tab gets no warning count.
    if (outbox) return;
    CardUtil::setText(ui_, "text_unread", StringRes::format("unread_mail", static_cast<int64_t>(d.unread())));
    // The list sits in the mailbox (or, in tests, alone).
    if (auto box = std::dynamic_pointer_cast<PanelTabLayer>(getParent() ? getParent()->shared_from_this() : nullptr))
        box->setWarningCount(tab_, d.unread());
}

void MailListView::updateList() {
    data().showMore();
    redraw();
}

void MailListView::openMail(const Json& mail) {
    // The argument can be a reference into the records, as it is from a row's tap, so it is copied
    // before markRead and redraw touch them.
    const Json copy = mail;
    if (data().markRead(JsonRecord::getInt(copy, "id"))) redraw();
    MailReadView::open(std::static_pointer_cast<MailListView>(shared_from_this()), tab_, copy);
}

void MailListView::remove(const Json& mail) {
    const int64_t id = JsonRecord::getInt(mail, "id");
    // When the data removes nothing, neither a redraw nor a message to the server follows.
    if (!data().remove(id)) return;
    redraw();
    Connect::sendMsg(MailData::kAction, "delMail", Json{{"id", id}, {"type", tab_}});
}

void MailListView::removeAll() {
    data().removeAll();
    redraw();
}

void MailListView::askClear() {
    std::weak_ptr<MailListView> weak = std::static_pointer_cast<MailListView>(shared_from_this());
    const std::string name = StringRes::text(tabName(tab_));
    PromptView::type2(
        "", StringRes::format("clear_all_mail", name), StringRes::text("ok"), StringRes::text("cancel"), [weak, name] {
            // If the view is gone when the dialog is confirmed, nothing is cleared, neither here
            // nor on the server.
            auto v = weak.lock();
            if (!v) return;
            v->removeAll();
            // The rows are already gone when this is sent; the reply only brings up the notice.
            // Its handler holds just the name, so the notice does not depend on the view.
            Connect::sendMsg(MailData::kAction, "clear", Json{{"type", v->tab()}},
                             [name](const Json&) { FlyWordPrompt::prompt(name + StringRes::text("already_clear")); });
        });
}
