#pragma once

#include <memory>
#include <string>

#include "engine/Layout.h"
#include "engine/LayoutLoader.h"
#include "engine/Types.h"

namespace MailData {
class MailList;
}
namespace engine {
class ListView;
}

// One tab of the mailbox: the rows of its list (records 1 to the shown
// index, then a "more" row while more remain), the totals, the write and the
// clear buttons. The records live in MailData; this view draws them.
class MailListView : public engine::Layout {
public:
    static constexpr const char* kLayout = "csd/email/ui_email_main.csb";

    static std::shared_ptr<MailListView> create(int tab);

    std::string typeName() const override { return "MailListView"; }
    int tab() const { return tab_; }
    MailData::MailList& data() const;

    // The list replies.
    void init(const engine::Json& mails);
    void reSetList(const engine::Json& mails);
    // Deletes the record and tells the server.
    void remove(const engine::Json& mail);
    void removeAll();
    void openMail(const engine::Json& mail);
    // The "more" row's tap: the next page.
    void updateList();
    // Rebuilds the rows and the counters from the records.
    void redraw();
    void updateOther();
    void askClear();

    std::shared_ptr<engine::ListView> list() const;
    const engine::LayoutResult& ui() const { return ui_; }

private:
    MailListView() = default;
    void build();
    std::shared_ptr<engine::Widget> rowFor(const engine::Json& mail);

    int tab_ = 1;
    engine::LayoutResult ui_;
    engine::NodePtr plainRow_, groupRow_, moreRow_;
};
