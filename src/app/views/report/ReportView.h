#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "app/views/public/PanelTabLayer.h"
#include "engine/LayoutLoader.h"
#include "engine/Types.h"

// A report window and the way every opener reaches it. The static entry
// points fetch a record (or take one at hand) and add the view its type
// calls for to the opener; the views (war, spy, return) derive from this
// class, which keeps the record and its opening context.
class ReportView : public PanelTabLayer {
public:
    using Json = engine::Json;

    // Kinds of source.
    static constexpr int kMailbox = 1;  // the mailbox or a chat line
    static constexpr int kArenaLog = 2;
    static constexpr int kArenaReport = kArenaLog;

    // Sends {id, pid, type} (pid: fromId or the own id; type 1 from chat, else 0)
    // to MailAction getRecordInfo (kind 1) or ArenaAction getArenaRecordInfo
    // (other kinds) and shows the reply's view on the parent.
    static void open(const engine::NodePtr& parent, int kind, const Json& mail,
                     std::optional<int64_t> fromId = std::nullopt, bool isChat = false);
    // Shows a record at hand, without a request; the mail is {id, type 4}.
    static std::shared_ptr<ReportView> openByInfo(const engine::NodePtr& parent, const Json& record,
                                                  bool isChat = false);
    // The view for the record's type (not added anywhere).
    static std::shared_ptr<ReportView> create(const engine::NodePtr& parent, int kind, const Json& mail,
                                              const Json& record, std::optional<int64_t> fromId, bool isChat);

    std::string typeName() const override { return "ReportView"; }
    const Json& record() const { return record_; }
    const Json& mail() const { return mail_; }
    bool isChat() const { return isChat_; }
    const engine::LayoutResult& ui() const { return ui_; }
    // The opener's remove (mailbox list or arena log), then the shared close.
    void tapDelete();

protected:
    friend class PanelTabLayer;
    ReportView() = default;
    void setContext(int kind, const Json& mail, const Json& record, std::optional<int64_t> fromId, bool isChat);
    // The owner's id: fromId, or the player's own id.
    int64_t ownerId() const;
    // Loads the content layout into the window; false (logged) when it is missing.
    bool loadContent(const char* path);
    // Wires a button of the content to a member function, held weakly.
    void onTap(const char* name, void (ReportView::*fn)());
    // Asks the march time to the record's target (tarTerrain, tarX, tarY), then
    // closes and opens the troops window to attack it on the view's opener.
    void attackTarget();

    engine::LayoutResult ui_;
    Json mail_ = Json::object();
    Json record_ = Json::object();
    std::optional<int64_t> fromId_;
    bool isChat_ = false;
    int kind_ = kMailbox;
};
