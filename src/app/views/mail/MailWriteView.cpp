/*
 * Builds the mail composer from its layout, fills the text fields from an optional prefill and
 * sends what they hold when the send button is clicked. The widgets themselves keep the text:
 * send() reads it back from them, and the friend picker writes the chosen name into the recipient
 * field. The prefill's type is the one value held beside them, from build() until send(). Button,
 * picker and reply callbacks hold the view weakly, so one that fires after the view is gone leaves
 * it alone.
 */
#include "app/views/mail/MailWriteView.h"

#include <ctime>

#include "app/cfg/StringRes.h"
#include "app/net/Connect.h"
#include "app/unit/MailData.h"
#include "app/util/JsonRecord.h"
#include "app/views/kit/DialogUtil.h"
#include "app/views/kit/NodeTranslator.h"
#include "app/views/mail/SelectFriendView.h"
#include "app/views/prompt/PromptView.h"
#include "app/views/public/CardUtil.h"
#include "engine/Log.h"
#include "engine/TextField.h"

namespace {

using engine::Json;

int64_t nowSeconds() { return static_cast<int64_t>(std::time(nullptr)); }

}  // namespace

std::shared_ptr<MailWriteView> MailWriteView::open(const engine::NodePtr& parent, const Json& prefill) {
    if (!parent) {
        engine::log("MailWriteView: no parent to open on");
        return nullptr;
    }
    auto view = PanelTabLayer::create<MailWriteView>(parent, Data{StringRes::text("write_mail"), std::nullopt});
    view->setName("MailWriteView");
    view->build(prefill);
    parent->addChild(view);
    NodeTranslator::transUp(view);
    return view;
}

std::shared_ptr<engine::TextField> MailWriteView::field(const char* name) const {
    return ui_.find<engine::TextField>(name);
}

void MailWriteView::build(const Json& prefill) {
    ui_ = engine::LayoutLoader::load(kLayout);
    if (!ui_)
        engine::logf("MailWriteView: no layout {}; nothing to write in", kLayout);
    else
        addChild(ui_.root);
    type_ = JsonRecord::field(prefill, "type");
    // Anything but an integer becomes null, which send() takes as "leave the type out of the
    // body".
    if (!type_.is_number_integer()) type_ = Json();
    const std::pair<const char*, const char*> fills[] = {
        {"tf_receiver", "resver"}, {"tf_title", "title"}, {"tf_content", "content"}};
    for (const auto& [name, key] : fills) {
        if (auto f = field(name)) f->setString(JsonRecord::getText(prefill, key));
    }
    CardUtil::setText(ui_, "text_receiver", StringRes::text("resver"));
    CardUtil::setText(ui_, "text_title", StringRes::text("mail_title_label"));
    std::weak_ptr<MailWriteView> weak = std::static_pointer_cast<MailWriteView>(shared_from_this());
    DialogUtil::addClickEvent(ui_.find("btn_receiver"), [weak] {
        if (auto v = weak.lock()) v->pickFriend();
    });
    if (auto b = ui_.find("btn_send")) {
        CardUtil::setText(b, StringRes::text("mail_send"));
        DialogUtil::addClickEvent(b, [weak] {
            if (auto v = weak.lock()) v->send();
        });
    }
}

void MailWriteView::pickFriend() {
    std::weak_ptr<MailWriteView> weak = std::static_pointer_cast<MailWriteView>(shared_from_this());
    SelectFriendView::open(shared_from_this(), [weak](const std::string& name) {
        auto v = weak.lock();
        if (!v) return;
        if (auto f = v->field("tf_receiver")) f->setString(name);
    });
}

void MailWriteView::send() {
    auto text = [this](const char* name) {
        auto f = field(name);
        return f ? f->getString() : std::string();
    };
    const std::string receiver = text("tf_receiver"), title = text("tf_title"), content = text("tf_content");
    // The receiver is checked first, so with both texts empty just the receiver prompt appears. An
    // empty title is not checked and goes out as it is.
    if (receiver.empty()) {
        PromptView::type1("", StringRes::text("print_sender"), StringRes::text("ok"));
        return;
    }
    if (content.empty()) {
        PromptView::type1("", StringRes::text("Content_null"), StringRes::text("ok"));
        return;
    }
    // Typed texts go out as JSON strings, never spliced into anything.
    Json body{{"receiver", receiver}, {"title", title}, {"content", content}};
    if (!type_.is_null()) body["type"] = type_;
    std::weak_ptr<MailWriteView> weak = std::static_pointer_cast<MailWriteView>(shared_from_this());
    // The body is captured by value, so the recorded copy matches what was sent even if the fields
    // were edited while the reply was pending.
    Connect::sendMsg(MailData::kAction, "sendMail", body, [weak, body](const Json& data) {
        // With any other state the window stays open and the typed texts stay in their fields.
        if (JsonRecord::getInt(data, "state") != 1) return;
        Json sent{{"receiver", body["receiver"]}, {"title", body["title"]}, {"content", body["content"]}};
        // Recorded before the view is looked up, so the copy is kept even when the composer was
        // closed before the reply came.
        MailData::recvMail(MailData::sentCopy(sent, JsonRecord::getInt(data, "id"), MailData::timeText(nowSeconds())));
        if (auto v = weak.lock()) v->close();
    });
}
