/*
 * Opens three other windows on request and keeps a list of those requests. Each opener appends its
 * entry before it hands over, so an entry tells that an opening was asked for, not that a window
 * appeared. The list grows until it is reset.
 */
#include "app/views/armygroup/ArmyGroupOpeners.h"

#include "app/views/armygroup/ArmyGroupActivity.h"
#include "app/views/chat/ChatMainView.h"
#include "app/views/mail/MailWriteView.h"
#include "app/views/public/NotOpenYet.h"

namespace ArmyGroupOpeners {

namespace {

std::vector<Call>& recorded() {
    static std::vector<Call> list;
    return list;
}

[[maybe_unused]] void record(Call call) {
    NotOpenYet::show(call.window);
    recorded().push_back(std::move(call));
}

}  // namespace

void activity(const engine::NodePtr& parent, const ArmyGroupData::Record& data) {
    recorded().push_back({"ArmyGroupActivity", "", 0, parent});
    ArmyGroupActivity::show(parent, data);
}

void mailWrite(const engine::NodePtr& parent, const std::string& recipient, int type) {
    recorded().push_back({"MailWriteView", recipient, type, parent});
    engine::Json prefill{{"resver", recipient}};
    // Only type 3 is passed on: a call with type 0 prefills just the recipient, though the list
    // still keeps the 0.
    if (type == 3) prefill["type"] = type;
    MailWriteView::open(parent, prefill);
}

void privateChat(const std::string& name) {
    recorded().push_back({"ChatMainView", name, 0, nullptr});
    if (auto chat = ChatMainView::getInstanse()) chat->priveteChat(name);
}

const std::vector<Call>& calls() { return recorded(); }

void resetCalls() { recorded().clear(); }

}  // namespace ArmyGroupOpeners
