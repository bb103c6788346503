#pragma once

#include <string>
#include <vector>

#include "app/unit/ArmyGroupData.h"
#include "engine/Node.h"

// The windows the army-group windows lead to: the activity window, the mail
// composer and the chat window on its private channel. Each records the call.
namespace ArmyGroupOpeners {

struct Call {
    std::string window;     // "ArmyGroupActivity", "MailWriteView", "ChatMainView"
    std::string recipient;  // the mail's recipient or the chat partner
    int type = 0;           // the mail type (3 to all members)
    engine::NodePtr parent;
};

// The activity window on the parent, reading the overview record.
void activity(const engine::NodePtr& parent, const ArmyGroupData::Record& record);
// The mail composer on the parent for a recipient (type 3: all members, 0: a player).
void mailWrite(const engine::NodePtr& parent, const std::string& recipient, int type);
// The chat window on its private channel addressed to a player.
void privateChat(const std::string& name);

const std::vector<Call>& calls();
void resetCalls();

}  // namespace ArmyGroupOpeners
