/*
 * Keeps the player's mails in three capped lists, newest first, with an unread count and a shown
 * length for each. A pushed mail goes through the free recvMail, which picks the list, raises the
 * player's mailTips by the unread gain, tells the city screen and last the listener. List methods
 * adjust the unread count as they go, so changes to a mail's state must go through them. The
 * mailbox exists from create, or the first use of list, until forget.
 */
#include "app/unit/MailData.h"

#include <charconv>
#include <ctime>
#include <memory>

#include "app/net/Connect.h"
#include "app/unit/PlayerData.h"
#include "app/util/JsonRecord.h"
#include "app/util/ScreenHooks.h"
#include "app/util/TextPieces.h"
#include "engine/Log.h"

namespace MailData {

namespace {

constexpr const char* kOwner = "MailData";

struct Box {
    std::array<MailList, 3> lists{MailList(kInbox), MailList(kReports), MailList(kOutbox)};
};

// A null pointer means there is no mailbox; exists and recvMail rely on that.
std::unique_ptr<Box>& box() {
    static std::unique_ptr<Box> b;
    return b;
}

Listener& listener() {
    static Listener l;
    return l;
}

int64_t idOf(const Json& mail) { return JsonRecord::getInt(mail, "id"); }

// The whole text must be one number in range: empty text, "12a" and an overflowing value all give
// nothing.
std::optional<int64_t> wholeNumber(std::string_view text) {
    int64_t v = 0;
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, v);
    if (ec != std::errc() || p != end) return std::nullopt;
    return v;
}

}  // namespace

size_t capOf(int tab) { return tab == kReports ? 100 : 50; }

int tabOf(const Json& mail) {
    const int64_t type = JsonRecord::getInt(mail, "type");
    // Tested before the comparison below, so a record goes to the reports whatever its value is
    // next to kSentCopy.
    if (type == kRecord) return kReports;
    if (type >= kSentCopy) return kOutbox;
    return kInbox;
}

// A record without `state` (the copy of a sent mail) counts as read.
bool isUnread(const Json& mail) {
    const Json& s = JsonRecord::field(mail, "state");
    return !s.is_null() && JsonRecord::toInt(s, 1) == 0;
}

// ---- MailList ----

void MailList::recount() {
    unread_ = 0;
    for (const Json& m : data_)
        if (isUnread(m)) ++unread_;
}

// Replaces the whole list. The tab counts as loaded even after a reply without a usable list, and
// the shown length starts again at one page.
void MailList::init(const Json& mails) {
    data_.clear();
    if (mails.is_array()) {
        for (const Json& m : mails) {
            // The front of the reply is kept when it holds more than the cap.
            if (data_.size() >= cap_) break;
            if (m.is_object()) data_.push_back(m);
        }
    } else if (!mails.is_null()) {
        engine::logf("MailData: a list reply's mails is no list ({}); the tab stays empty", JsonRecord::dump(mails));
    }
    loaded_ = true;
    showIndex_ = 0;
    recount();
    showMore();
}

void MailList::reSetList(const Json& mails) {
    if (!mails.is_array()) return;
    // Walks from the back because recvMail inserts at the front, which keeps the reply's order.
    // With mail 3 held, a reply of 5, 4, 3 adds 4 and then 5, giving 5, 4, 3. Mails already held
    // keep their local record.
    for (auto it = mails.rbegin(); it != mails.rend(); ++it) {
        if (!it->is_object() || indexOf(idOf(*it))) continue;
        recvMail(*it);
    }
}

void MailList::dropAt(size_t index) {
    if (index >= data_.size()) return;
    // Both counters are corrected before the erase, while the index still points at the mail to be
    // dropped.
    if (isUnread(data_[index])) --unread_;
    if (index < showIndex_) --showIndex_;
    data_.erase(data_.begin() + static_cast<std::ptrdiff_t>(index));
}

// Returns the net change in unread mails, not simply 1 for a new one. If a full list drops an
// unread mail to take in an unread one, the result is 0.
int MailList::recvMail(const Json& mail) {
    if (!mail.is_object()) return 0;
    const int before = unread_;
    while (!data_.empty() && data_.size() >= cap_) dropAt(data_.size() - 1);
    data_.insert(data_.begin(), mail);
    // The new mail joins the shown part at the front, so the last mail shown stays shown.
    ++showIndex_;
    if (isUnread(mail)) ++unread_;
    return unread_ - before;
}

bool MailList::remove(int64_t id) {
    const auto at = indexOf(id);
    if (!at) return false;
    dropAt(*at);
    return true;
}

// Leaves loaded_ alone: the list is known to be empty, not waiting to be fetched.
void MailList::removeAll() {
    data_.clear();
    unread_ = 0;
    showIndex_ = 0;
}

bool MailList::markRead(int64_t id) {
    const auto at = indexOf(id);
    // Returns false for a mail already read, so the unread count falls only once per mail.
    if (!at || !isUnread(data_[*at])) return false;
    data_[*at]["state"] = 1;
    --unread_;
    return true;
}

void MailList::showMore() { showIndex_ = std::min(data_.size(), showIndex_ + kPageSize); }

std::optional<size_t> MailList::indexOf(int64_t id) const {
    for (size_t i = 0; i < data_.size(); ++i)
        if (idOf(data_[i]) == id) return i;
    return std::nullopt;
}

// ---- the mailbox ----

bool exists() { return box() != nullptr; }

// Replaces a mailbox already there with an empty one. The push handler holds no pointer to the
// box, so a push that comes after forget finds none and is left out.
void create() {
    box() = std::make_unique<Box>();
    Connect::registerCore(kOwner, kPush, [](const Json& data, int) { recvMail(data); });
}

void forget() { box().reset(); }

MailList& list(int tab) {
    // A mailbox made here has no push handler; only create registers one.
    if (!box()) box() = std::make_unique<Box>();
    // Tabs count from 1 and lists from 0. A tab out of range gets the first list, so the reference
    // returned is valid for any argument.
    const int at = tab >= kInbox && tab <= kOutbox ? tab - 1 : 0;
    return box()->lists[static_cast<size_t>(at)];
}

void setListener(Listener l) { listener() = std::move(l); }

int64_t mailTips() {
    if (!PlayerData::hasInstance()) return 0;
    return JsonRecord::getInt(PlayerData::getInstanse()->getGametipsVO, "mailTips");
}

// Gives the tab the mail went to, or nothing when there is no mailbox or the mail is no record.
std::optional<int> recvMail(const Json& mail) {
    if (!box()) return std::nullopt;
    if (!mail.is_object()) {
        engine::logf("MailData: a new mail that is no record ({}); left out", JsonRecord::dump(mail));
        return std::nullopt;
    }
    const int tab = tabOf(mail);
    const int rise = list(tab).recvMail(mail);
    if (rise > 0 && PlayerData::hasInstance()) {
        Json& tips = PlayerData::getInstanse()->getGametipsVO;
        // The counter is written by key below, which needs an object, so any other value is
        // replaced first.
        if (!tips.is_object()) tips = Json::object();
        tips["mailTips"] = mailTips() + rise;
        ScreenHooks::StateChange change;
        change.what = ScreenHooks::StateChange::What::Tips;
        change.data = tips;
        ScreenHooks::city()->changed(change);
    }
    // Called for read mails too, and after the list and mailTips are updated, so the listener sees
    // the new state.
    if (listener()) listener()(tab);
    return tab;
}

Json sentCopy(const Json& sent, int64_t id, const std::string& sendTime) {
    Json copy = sent.is_object() ? sent : Json::object();
    copy["id"] = id;
    copy["type"] = kSentCopy;
    copy["sendTime"] = sendTime;
    // Without a state isUnread treats the copy as read, so a mail the player sent never raises the
    // unread count.
    copy.erase("state");
    return copy;
}

std::string timeText(int64_t unixSeconds) {
    const std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm tm{};
    // Uses the device's time zone. The fixed format takes 19 characters for a four-digit year,
    // well within the buffer.
    localtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
    return buf;
}

// Both parts of the reply are applied before the first screen hook runs, so a screen redrawn for
// the info already finds the new troops. A missing part is neither applied nor announced.
void applyClaim(const Json& reply) {
    if (!PlayerData::hasInstance()) return;
    auto pd = PlayerData::getInstanse();
    const Json& info = JsonRecord::field(reply, "info");
    const Json& troops = JsonRecord::field(reply, "troops");
    if (info.is_object()) pd->applyPlayerInfo(info);
    if (troops.is_array()) pd->applyTroops(troops);
    ScreenHooks::StateChange change;
    if (info.is_object()) ScreenHooks::city()->changed(change);
    if (troops.is_array()) {
        change.what = ScreenHooks::StateChange::What::Units;
        ScreenHooks::city()->changed(change);
    }
}

// ---- attachments ----

std::vector<Attachment> attachmentsOf(const Json& mail) {
    std::vector<Attachment> out;
    // Kept in a named string because the pieces are views into it; a temporary would be gone while
    // the loop still reads them.
    const std::string resource = JsonRecord::getText(mail, "resource");
    for (std::string_view pair : textPieces(resource, ',')) {
        const auto parts = textPieces(pair, ':');
        if (parts.size() != 2) continue;
        const auto count = wholeNumber(parts[1]);
        if (!count) continue;
        // A pair "wood:500" becomes kind 0 with the name "wood", no id and count 500. Pairs of
        // another shape are skipped and the rest still read.
        out.push_back({0, std::string(parts[0]), 0, *count});
    }
    const std::string items = JsonRecord::getText(mail, "items");
    for (std::string_view triple : textPieces(items, ',')) {
        const auto parts = textPieces(triple, ':');
        if (parts.size() != 3) continue;
        const auto id = wholeNumber(parts[0]), kind = wholeNumber(parts[1]), count = wholeNumber(parts[2]);
        // Kind 0 is taken by resources, so items must be 1 to 3. The triple "12:3:5" becomes kind
        // 3, name "12", id 12 and count 5.
        if (!id || !kind || !count || *kind < 1 || *kind > 3) continue;
        out.push_back({static_cast<int>(*kind), std::string(parts[0]), *id, *count});
    }
    return out;
}

// Only looks for text and does not parse it, so it can be true where attachmentsOf returns an
// empty list.
bool hasAttachments(const Json& mail) {
    return !JsonRecord::getText(mail, "resource").empty() || !JsonRecord::getText(mail, "items").empty();
}

}  // namespace MailData
