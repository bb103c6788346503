/*
 * Shows the friend list as rows cloned from one sample row and hands the chosen name to a
 * callback. open() puts the picker on its parent at once and requests the list; fill() draws the
 * rows when the reply arrives. Choosing a row or pressing the close button ends in close(), which
 * also drops the callback.
 */
#include "app/views/mail/SelectFriendView.h"

#include "app/cfg/StringRes.h"
#include "app/net/Connect.h"
#include "app/util/JsonRecord.h"
#include "app/views/kit/DialogUtil.h"
#include "app/views/public/CardUtil.h"
#include "engine/ListView.h"
#include "engine/Log.h"

std::shared_ptr<SelectFriendView> SelectFriendView::open(const engine::NodePtr& parent, Chosen callback) {
    if (!parent) return nullptr;
    std::shared_ptr<SelectFriendView> view(new SelectFriendView());
    view->setName("SelectFriendView");
    view->callback_ = std::move(callback);
    view->ui_ = engine::LayoutLoader::load(kLayout);
    if (!view->ui_)
        engine::logf("SelectFriendView: no layout {}; the picker stays empty", kLayout);
    else
        view->addChild(view->ui_.root);
    if (auto row = view->ui_.find("panel_friend")) {
        // The sample row leaves the layout so that it does not show up as a friend itself; holding
        // it here keeps it alive for fill() to clone.
        view->rowTemplate_ = row;
        row->removeFromParent();
    }
    CardUtil::setVisible(view->ui_, "text_no_friend", false);
    CardUtil::setText(view->ui_, "text_no_friend", StringRes::text("mail_no_friend"));
    std::weak_ptr<SelectFriendView> weak = view;
    DialogUtil::addClickEvent(view->ui_.find("btn_close"), [weak] {
        if (auto v = weak.lock()) v->close();
    });
    parent->addChild(view, kZOrder);
    Connect::sendMsg("FriendAction", "getFriendList", engine::Json(), [weak](const engine::Json& data) {
        if (auto v = weak.lock()) v->fill(JsonRecord::field(data, "friends"));
    });
    return view;
}

std::shared_ptr<engine::ListView> SelectFriendView::list() const {
    return ui_.find<engine::ListView>("listview_friend");
}

void SelectFriendView::fill(const engine::Json& friends) {
    auto lv = list();
    if (!lv) return;
    lv->removeAllItems();
    std::weak_ptr<SelectFriendView> weak = std::static_pointer_cast<SelectFriendView>(shared_from_this());
    size_t rows = 0;
    if (friends.is_array()) {
        for (const auto& f : friends) {
            auto row = CardUtil::cloneRow(rowTemplate_);
            // Without a sample row nothing is added and rows stays 0, so the "no friend" text
            // shows even if friends came in. The same text shows for a reply that is not an array.
            if (!row) continue;
            row->setVisible(true);
            const std::string name = JsonRecord::getText(f, "fname");
            CardUtil::setText(row->seekNodeByName("text_name"), name);
            auto button = row->seekNodeByName("btn_choose");
            CardUtil::setText(button, StringRes::text("mail_choose"));
            DialogUtil::addClickEvent(button, [weak, name] {
                if (auto v = weak.lock()) v->choose(name);
            });
            lv->pushBackCustomItem(row);
            ++rows;
        }
    }
    CardUtil::setVisible(ui_, "text_no_friend", rows == 0);
}

void SelectFriendView::choose(const std::string& name) {
    // close() empties callback_, so a copy is taken first. The callback then runs with the picker
    // already removed.
    auto fn = callback_;
    close();
    if (fn) fn(name);
}

void SelectFriendView::close() {
    callback_ = {};
    removeFromParent();
}
