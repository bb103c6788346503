#pragma once

#include <map>
#include <string>
#include <utility>

#include "devserver/DevServer.h"

// The devserver's mailbox per role, kept in the role's stored body under
// "mailbox" {nextId, inbox, records, outbox} and seeded on first use with a
// system mail carrying resources, an item, a part and units, a player's mail,
// an army-group mail and a few reports.
// MailAction getMailList / getRecordList / getOutbox {} -> {mails};
// readMail {id, type 1|3} -> the mail (a mail without attachments is marked read);
// getAttachment {id} -> {state 1, info, troops}, crediting the role once, {state 0} after;
// sendMail {receiver, title, content, type?} -> {state 1, id}: to a player by name, or with
// type 3 to every member of the sender's army group, only from its leader (kNotMet otherwise);
// a mail to oneself also comes back as the push clientRecvMail;
// delMail {id, type}, clear {type} -> {}.
namespace devserver {

inline constexpr size_t kMailTitleMax = 60;
inline constexpr size_t kMailContentMax = 1000;

struct Role;

std::map<std::pair<std::string, std::string>, TcpHandler> mailHandlers(World& world);
// A new row in the role's report tab (mail type 4, unread): gives its id.
int64_t addRecordMail(Role& role, const std::string& title, int64_t result);
void installMailHandlers(DevServer& server);

}  // namespace devserver
