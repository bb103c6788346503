#pragma once

#include <memory>
#include <string>

#include "app/views/public/PanelTabLayer.h"
#include "engine/Types.h"

class MailListView;

// Reading one mail: the header, the body, the attachment cells with their
// claim, the reply and the delete. A report row is handed to the report view.
class MailReadView : public PanelTabLayer {
public:
    static constexpr const char* kGroupLayout = "csd/email/ui_email_read_group_mail.csb";
    static constexpr const char* kAttachLayout = "csd/email/ui_email_read_system_mail.csb";
    static constexpr const char* kPlainLayout = "csd/email/ui_email_read_email.csb";

    // Reports go to the report view; other tabs ask for the mail and show it on the parent.
    static void open(const std::shared_ptr<MailListView>& parent, int tab, const engine::Json& mail);
    // Builds the window from a readMail reply (no request) and adds it to the parent.
    static std::shared_ptr<MailReadView> show(const engine::NodePtr& parent, int tab, const engine::Json& mail);
    static const char* layoutFor(const engine::Json& mail);

    std::string typeName() const override { return "MailReadView"; }
    void claim();
    void reply();
    void remove();
    const engine::Json& mail() const { return mail_; }
    const std::string& attachText() const { return attachText_; }
    const engine::LayoutResult& ui() const { return ui_; }

private:
    friend class PanelTabLayer;
    MailReadView() = default;
    void build(int tab, const engine::Json& mail);
    void buildCells();
    void drawClaim();

    engine::LayoutResult ui_;
    engine::Json mail_;
    int tab_ = 1;
    std::string layout_path_;
    std::string attachText_;
};
