#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Types.h"

// The mailbox's records as the client keeps them: three capped lists (inbox,
// reports, outbox), newest first, with their unread counts and how many rows
// the window shows; the push of new mail and the city's mail badge. The
// window draws the lists and is told what changed.
namespace MailData {

using Json = engine::Json;

inline constexpr const char* kAction = "MailAction";
inline constexpr const char* kPush = "clientRecvMail";

// Mail types of a record.
inline constexpr int kSysMail = 1;
inline constexpr int kUserMail = 2;
inline constexpr int kGuildMail = 3;
inline constexpr int kRecord = 4;
inline constexpr int kSentCopy = 5;

// Tabs, also sent as `type` in the delete and clear requests.
inline constexpr int kInbox = 1;
inline constexpr int kReports = 2;
inline constexpr int kOutbox = 3;

inline constexpr size_t kPageSize = 10;

// The cap of a tab: 50 for the inbox and the outbox, 100 for the reports.
size_t capOf(int tab);
// The tab a record goes to by its type: 4 the reports, 5 or more the outbox, else the inbox.
int tabOf(const Json& mail);
bool isUnread(const Json& mail);

// One tab's list.
class MailList {
public:
    explicit MailList(int tab = kInbox) : tab_(tab), cap_(capOf(tab)) {}

    // A first list reply (its `mails`): the records in order, cut to the cap; the first page shown.
    void init(const Json& mails);
    // A later list reply: each record whose id is unknown is received, from
    // the last to the first, so the newest ends on top.
    void reSetList(const Json& mails);
    // One record at the top (the last dropped while the list is full); the rise of the unread count.
    int recvMail(const Json& mail);
    // Drops the record of that id; false when it is not listed.
    bool remove(int64_t id);
    void removeAll();
    // Marks the record read; true when it was unread.
    bool markRead(int64_t id);
    // Shows the next page (at most 10 more rows).
    void showMore();

    int tab() const { return tab_; }
    size_t cap() const { return cap_; }
    const std::vector<Json>& records() const { return data_; }
    size_t count() const { return data_.size(); }
    int unread() const { return unread_; }
    size_t shown() const { return showIndex_; }
    bool hasMore() const { return showIndex_ < data_.size(); }
    bool loaded() const { return loaded_; }
    std::optional<size_t> indexOf(int64_t id) const;

private:
    void dropAt(size_t index);
    void recount();

    int tab_;
    size_t cap_;
    std::vector<Json> data_;
    int unread_ = 0;
    size_t showIndex_ = 0;
    bool loaded_ = false;
};

// ---- the mailbox ----

// Whether a mailbox exists (made by the window's first opening; forgotten
// when its node leaves the scene).
bool exists();
// Makes the three lists empty and registers the push of new mail.
void create();
void forget();
MailList& list(int tab);

// What the window is told: the tab whose list changed.
using Listener = std::function<void(int tab)>;
void setListener(Listener listener);

// A new record (the push, or the copy of a sent mail): nothing without a
// mailbox; otherwise it goes to its tab and the rise of that tab's unread
// count is added to the city's mail badge. Returns the tab, or none.
std::optional<int> recvMail(const Json& mail);
// The city's mail badge (`mailTips` of the hints record).
int64_t mailTips();

// The copy of a mail just sent: type 5, the reply's id, the local time.
Json sentCopy(const Json& sent, int64_t id, const std::string& sendTime);
// "YYYY-MM-DD hh:mm:ss" of a local time.
std::string timeText(int64_t unixSeconds);

// A claim reply: the player record is replaced only by an `info` object and
// the unit stock only by a `troops` list.
void applyClaim(const Json& reply);

// ---- attachments ----

struct Attachment {
    int kind = 0;     // 0 a resource, 1 an item, 2 a part, 3 a unit
    std::string key;  // the resource key, or the id as text
    int64_t id = 0;
    int64_t count = 0;
};
// "key:count,key:count" then "id:kind:count,..."; malformed pieces are left out.
std::vector<Attachment> attachmentsOf(const Json& mail);
bool hasAttachments(const Json& mail);

}  // namespace MailData
