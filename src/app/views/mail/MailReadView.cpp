/*
 * Shows one mail in its own window and handles its reply, delete and claim buttons. open sends the
 * mail's id to the server and show builds the window from the answer, except for reports, which go
 * to ReportView. build picks one of three layouts by the mail's content, fills the shared fields
 * and then adds what the plain or the attachment layout needs. The window works on its own copy of
 * the mail, which claim updates and remove hands back to the list.
 */
#include "app/views/mail/MailReadView.h"

#include "app/cfg/CommonColorCfg.h"
#include "app/cfg/PartsQualityCfg.h"
#include "app/cfg/ResIconCfg.h"
#include "app/cfg/StringRes.h"
#include "app/data/Tank.h"
#include "app/data/gItem.h"
#include "app/data/parts.h"
#include "app/net/Connect.h"
#include "app/unit/MailData.h"
#include "app/util/JsonRecord.h"
#include "app/util/RichDescript.h"
#include "app/util/StringTemp.h"
#include "app/views/kit/DialogUtil.h"
#include "app/views/kit/NodeTranslator.h"
#include "app/views/mail/MailListView.h"
#include "app/views/mail/MailWriteView.h"
#include "app/views/prompt/FlyWordPrompt.h"
#include "app/views/public/CardUtil.h"
#include "app/views/public/DescriptView.h"
#include "app/views/public/SpecialView.h"
#include "app/views/report/ReportView.h"
#include "engine/Button.h"
#include "engine/ListView.h"
#include "engine/Log.h"

namespace {

using engine::Json;

// The strings are copies of the table values; frame is filled only for kind 2, whose background
// depends on quality and type.
struct Cell {
    std::string icon, frame, name;
};

// What a cell shows; empty for a key or id the tables do not know.
Cell cellOf(const MailData::Attachment& a) {
    Cell c;
    switch (a.kind) {
        // Kind 0 is looked up by its key, kinds 1 to 3 by their numeric id in one table each.
        case 0:
            if (auto icon = ResIconCfg::get(a.key)) {
                c.icon = std::string(*icon);
                c.name = StringRes::text(a.key);
            }
            break;
        case 1:
            if (const auto* row = gItem::get(static_cast<int>(a.id))) {
                c.icon = row->icon;
                c.name = StringRes::text(row->name);
            }
            break;
        case 2:
            if (const auto* row = parts::get(static_cast<int>(a.id))) {
                c.icon = row->icon;
                // This name is used as the table gives it, whereas the other kinds pass theirs
                // through StringRes.
                c.name = row->name;
                if (auto frame = PartsQualityCfg::background(row->que, row->type)) c.frame = std::string(*frame);
            }
            break;
        case 3:
            if (const auto* row = Tank::get(static_cast<int>(a.id))) {
                c.icon = row->icon;
                c.name = StringRes::text(row->name);
            }
            break;
        default:
            break;
    }
    // An empty icon is the sign of a failed lookup. The cell is still returned, so one unknown
    // attachment does not stop the others from being listed.
    if (c.icon.empty())
        engine::logf("MailReadView: attachment {} of kind {} is not in the tables; an empty cell", a.key, a.kind);
    return c;
}

}  // namespace

// The guild check comes first, so a guild mail gets the group layout even when it has attachments,
// and build then sets up no cells and no claim button.
const char* MailReadView::layoutFor(const Json& mail) {
    if (JsonRecord::getInt(mail, "type") == MailData::kGuildMail) return kGroupLayout;
    if (MailData::hasAttachments(mail)) return kAttachLayout;
    return kPlainLayout;
}

void MailReadView::open(const std::shared_ptr<MailListView>& parent, int tab, const Json& mail) {
    if (!parent) return;
    if (tab == MailData::kReports) {
        ReportView::open(parent, 1, mail);
        return;
    }
    // The list may be closed before the answer arrives; the weak pointer then fails to lock and no
    // window opens. The window shows the server's answer, since only the id is used from the
    // record passed in.
    std::weak_ptr<MailListView> weak = parent;
    Connect::sendMsg(MailData::kAction, "readMail", Json{{"id", JsonRecord::getInt(mail, "id")}, {"type", tab}},
                     [weak, tab](const Json& data) {
                         if (auto p = weak.lock()) show(p, tab, data);
                     });
}

std::shared_ptr<MailReadView> MailReadView::show(const engine::NodePtr& parent, int tab, const Json& mail) {
    if (!parent) return nullptr;
    // Later steps read fields by name and claim writes one into the copy, so anything but a JSON
    // object is turned away before a window is made.
    if (!mail.is_object()) {
        engine::logf("MailReadView: the mail is no record ({}); nothing opens", JsonRecord::dump(mail));
        return nullptr;
    }
    auto view = PanelTabLayer::create<MailReadView>(parent, Data{StringRes::text("read_mail"), std::nullopt});
    view->setName("MailReadView");
    // Runs after create because build needs shared_from_this for its click handlers.
    view->build(tab, mail);
    parent->addChild(view);
    NodeTranslator::transUp(view);
    return view;
}

void MailReadView::build(int tab, const Json& mail) {
    tab_ = tab;
    mail_ = mail;
    layout_path_ = layoutFor(mail);
    ui_ = engine::LayoutLoader::load(layout_path_);
    if (!ui_) {
        engine::logf("MailReadView: no layout {}; nothing shown", layout_path_);
        return;
    }
    addChild(ui_.root);
    const bool outbox = tab == MailData::kOutbox;
    const int64_t type = JsonRecord::getInt(mail, "type");
    // Titles, bodies and names are shown as plain text.
    CardUtil::setText(ui_, "text_time", StringTemp::toMailTime(JsonRecord::getText(mail, "sendTime")));
    CardUtil::setText(ui_, "text_title", JsonRecord::getText(mail, "title"));
    CardUtil::setText(ui_, "text_content", JsonRecord::getText(mail, "content"));
    CardUtil::setText(ui_, "text_name", JsonRecord::getText(mail, outbox ? "receiver" : "sender"));
    std::weak_ptr<MailReadView> weak = std::static_pointer_cast<MailReadView>(shared_from_this());
    if (auto b = ui_.find<engine::Button>("btn_reply")) {
        b->setTitleText(StringRes::text("mail_reply"));
        // Reply is disabled for system mail, and in the outbox, where the name shown is the
        // receiver's.
        SpecialView::setEnabled(b, type != MailData::kSysMail && !outbox);
        DialogUtil::addClickEvent(b, [weak] {
            if (auto v = weak.lock()) v->reply();
        });
    }
    if (auto b = ui_.find<engine::Button>("btn_delete")) {
        b->setTitleText(StringRes::text("mail_delete"));
        DialogUtil::addClickEvent(b, [weak] {
            if (auto v = weak.lock()) v->remove();
        });
    }
    CardUtil::setText(ui_, "text_name_label", StringRes::text(outbox ? "resver" : "sender"));
    if (layout_path_ == kPlainLayout) {
        CardUtil::setText(ui_, "btn_name_label", StringRes::text(outbox ? "resver" : "sender"));
        if (auto warn = ui_.find("icon_warning")) {
            warn->setVisible(JsonRecord::getInt(mail, "warning") == 1 && !outbox);
            if (auto name = ui_.find("text_name")) {
                const auto size = name->getContentSize();
                // Puts the icon 20 units past the right edge of the name, whatever its anchor.
                // With the name at x 100, width 80 and anchor 0.5, the edge is 100 + 80 * 0.5 =
                // 140 and the icon goes to 160. The name's text is set above, before its size is
                // read here.
                warn->setPositionX(name->getPositionX() + size.width * (1 - name->getAnchorPoint().x) + 20);
            }
            DialogUtil::addClickEvent(warn, [weak] {
                auto v = weak.lock();
                if (!v) return;
                RichRun run;
                run.str = StringRes::text("is_not_friend");
                run.color = CommonColor::Red;
                RichLine line;
                line.runs.push_back(run);
                RichDescript d;
                d.lines.push_back(line);
                DescriptView::open(v, d);
            });
        }
    } else if (layout_path_ == kAttachLayout) {
        buildCells();
        if (auto b = ui_.find("btn_attach")) {
            DialogUtil::addClickEvent(b, [weak] {
                if (auto v = weak.lock()) v->claim();
            });
        }
        drawClaim();
    }
}

// Adds one row per attachment and gathers the text that the claim notice shows later. The sample
// cell is hidden, so each clone has to be made visible again.
void MailReadView::buildCells() {
    auto list = ui_.find<engine::ListView>("listview_attach");
    auto model = ui_.find("panel_cell");
    if (model) model->setVisible(false);
    attachText_.clear();
    for (const auto& a : MailData::attachmentsOf(mail_)) {
        const Cell c = cellOf(a);
        const std::string count = StringTemp::toNumText(static_cast<double>(a.count));
        // Collected before the row is cloned, so the notice names an attachment even if its row
        // cannot be made. Names Iron and Gem with count texts 5 and 2 give " Ironx5 Gemx2"; the
        // leading space parts it from the words before it.
        attachText_ += " " + c.name + "x" + count;
        auto row = CardUtil::cloneRow(model);
        if (!row || !list) continue;
        row->setVisible(true);
        auto frame = row->seekNodeByName("img_frame");
        auto icon = row->seekNodeByName("img_icon");
        if (frame) {
            // A cell without a frame or icon hides that node, so the sample's own picture does not
            // show through.
            frame->setVisible(!c.frame.empty());
            if (!c.frame.empty()) CardUtil::changePic(frame, c.frame);
        }
        if (icon) {
            icon->setVisible(!c.icon.empty());
            if (!c.icon.empty()) CardUtil::changePic(icon, c.icon);
        }
        CardUtil::setText(row->seekNodeByName("text_count"), count);
        CardUtil::setText(row->seekNodeByName("text_cell_name"), c.name);
        list->pushBackCustomItem(row);
    }
}

// Draws the button from the state in the window's copy of the mail: 0 can be claimed, 1 is
// disabled and reads as already claimed, and any other value is disabled but keeps the claim
// title.
void MailReadView::drawClaim() {
    auto b = ui_.find<engine::Button>("btn_attach");
    if (!b) return;
    const int64_t state = JsonRecord::getInt(mail_, "state");
    SpecialView::setEnabled(b, state == 0);
    b->setTitleText(StringRes::text(state == 1 ? "already_attach" : "attach"));
}

void MailReadView::claim() {
    std::weak_ptr<MailReadView> weak = std::static_pointer_cast<MailReadView>(shared_from_this());
    Connect::sendMsg(MailData::kAction, "getAttachment", Json{{"id", JsonRecord::getInt(mail_, "id")}},
                     [weak](const Json& data) {
                         // Any state but 1 in the answer leaves the data, the button and the mail
                         // as they were.
                         if (JsonRecord::getInt(data, "state") != 1) return;
                         // Applied before the window is checked, so a claim that succeeded still
                         // counts when the window was closed while waiting.
                         MailData::applyClaim(data);
                         auto v = weak.lock();
                         if (!v) return;
                         // drawClaim reads this field, so it has to be set first for the button to
                         // turn to its claimed form.
                         v->mail_["state"] = 1;
                         v->drawClaim();
                         FlyWordPrompt::prompt(StringRes::text("get_reward") + v->attachText_);
                     });
}

void MailReadView::reply() {
    const std::string sender = JsonRecord::getText(mail_, "sender");
    MailWriteView::open(shared_from_this(), Json{{"resver", sender}, {"title", "re:" + sender}});
}

void MailReadView::remove() {
    // The list deletes the record, redraws and tells the server. With a parent that is not a mail
    // list, the window just closes.
    if (auto list = std::dynamic_pointer_cast<MailListView>(parent())) list->remove(mail_);
    // Comes last because it can release the parent's hold on this window; during a tap, the click
    // handler's locked pointer keeps the object alive until the call returns.
    removeFromParent();
}
