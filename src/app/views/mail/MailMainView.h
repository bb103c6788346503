#pragma once

#include <array>
#include <memory>

#include "app/views/public/PanelTabLayer.h"
#include "engine/Types.h"

class MailListView;

// The mailbox: inbox, reports and outbox. One a run of the main city, kept
// alive when closed; its first opening registers the push of new mail.
class MailMainView : public PanelTabLayer {
public:
    static constexpr int kZOrder = 2;

    // Shows the mailbox (made on the parent on the first call, on tab `label`;
    // later calls keep the tab).
    static std::shared_ptr<MailMainView> open(const engine::NodePtr& parent, const engine::Json& data = {},
                                              int label = 1);
    // The mailbox while one exists.
    static std::shared_ptr<MailMainView> current();
    // A new record for the lists (the push and the sent copy go through MailData).
    static void recvMail(const engine::Json& mail);

    std::string typeName() const override { return "MailMainView"; }
    std::shared_ptr<MailListView> label(int tab) const;
    int selected() const { return selected_; }
    void onExit() override;

private:
    friend class PanelTabLayer;
    MailMainView() = default;
    void build();
    void select(int tab);

    std::array<std::shared_ptr<MailListView>, 3> labels_{};
    int selected_ = 1;
};
