#pragma once

#include <memory>
#include <string>

#include "app/views/public/PanelTabLayer.h"
#include "engine/Types.h"

namespace engine {
class TextField;
}

// The mail composer: recipient, title and body, the friend picker on the
// recipient button, and the send; a sent mail's copy goes to the outbox.
class MailWriteView : public PanelTabLayer {
public:
    static constexpr const char* kLayout = "csd/email/ui_email_write_mail.csb";

    // The prefill {resver, title, content, type}; every field may be absent.
    static std::shared_ptr<MailWriteView> open(const engine::NodePtr& parent, const engine::Json& prefill = {});

    std::string typeName() const override { return "MailWriteView"; }
    void send();
    void pickFriend();
    std::shared_ptr<engine::TextField> field(const char* name) const;

private:
    friend class PanelTabLayer;
    MailWriteView() = default;
    void build(const engine::Json& prefill);

    engine::LayoutResult ui_;
    engine::Json type_;  // the prefill's type; null for mail to a player
};
