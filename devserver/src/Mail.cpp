/*
 * Keeps each role's mailbox as a JSON object inside the role's body and serves the requests that
 * list, read, send, delete and clear mail and take attachments. A mailbox holds three lists,
 * inbox, records and outbox, and one id counter that they share. Requests run through onRole,
 * fetch the box with mailboxOf and set `changed` on the role when they alter it. Sending also
 * reaches other roles: it loads each receiver's body, adds the mail there and patches the mailbox
 * back into the world.
 */
#include "devserver/Mail.h"

#include <algorithm>
#include <charconv>
#include <set>
#include <string_view>

#include "Impl.h"
#include "Rewards.h"
#include "Role.h"
#include "TimeText.h"
#include "devserver/BagShop.h"
#include "devserver/Parts.h"
#include "devserver/Troops.h"

namespace devserver {

namespace {

const std::set<std::string, std::less<>> kResourceKeys{"crystal", "ferrum", "oil", "lead", "titanium", "gold"};

// Null for an unknown tab, so callers must check the tab or the result before using it as a key.
const char* listKey(int64_t tab) {
    switch (tab) {
        case 1:
            return "inbox";
        case 2:
            return "records";
        case 3:
            return "outbox";
        default:
            return nullptr;
    }
}

std::string nowText() { return timeText("%Y-%m-%d %H:%M:%S", false); }

// The first content of a mailbox: mails 1..3 in the inbox and records 4..6, which leaves nextId at
// 7.
Json seeded() {
    Json inbox = Json::array();
    inbox.push_back({{"id", 1},
                     {"type", 1},
                     {"state", 0},
                     {"title", "补给物资"},
                     {"sender", "指挥部"},
                     {"content", "指挥官，这是本周的前线补给，请查收。"},
                     {"sendTime", "2026-12-28 09:30:00"},
                     {"resource", "ferrum:500,oil:300"},
                     {"items", "43:1:2,9:2:1,129:2:3,1:3:5"}});
    inbox.push_back({{"id", 2},
                     {"type", 2},
                     {"state", 0},
                     {"title", "联合行动"},
                     {"sender", "见习指挥官"},
                     {"content", "明晚一起攻打叛军营地吗？"},
                     {"sendTime", "2026-12-27 21:05:12"},
                     {"warning", 1}});
    inbox.push_back({{"id", 3},
                     {"type", 3},
                     {"state", 1},
                     {"title", "军团集结令"},
                     {"sender", "钢铁军团长"},
                     {"content", "本周六晚八点全员集结，参加领地争夺。"},
                     {"sendTime", "2026-12-26 18:00:00"}});
    Json records = Json::array();
    const std::pair<const char*, int> reports[] = {{"进攻叛军营地", 1}, {"城市遭到攻击", 2}, {"侦察资源点", 0}};
    int64_t id = 4;
    for (const auto& [title, result] : reports) {
        // The id also serves as the hour of the time text, 4 giving 04, which holds while ids have
        // one digit.
        Json r{{"id", id},       {"type", 4},        {"state", id == 4 ? 1 : 0},
               {"title", title}, {"sender", "战报"}, {"sendTime", "2026-12-28 0" + std::to_string(id) + ":15:00"}};
        if (result) r["result"] = result;
        records.push_back(r);
        ++id;
    }
    return {{"nextId", id}, {"inbox", inbox}, {"records", records}, {"outbox", Json::array()}};
}

// Creates the mailbox on first use and replaces a list that is not an array, so the rest of the
// code can index the three lists without checks. The reference points into role.body and is good
// only as long as that body is.
Json& mailboxOf(Role& role) {
    Json& box = role.body["mailbox"];
    if (!box.is_object()) {
        box = seeded();
        role.changed = true;
    }
    for (const char* key : {"inbox", "records", "outbox"})
        if (!box[key].is_array()) box[key] = Json::array();
    return box;
}

// Hands out the counter and moves it on: with nextId 7 the caller gets 7 and 8 is stored. A
// missing counter starts at 1.
int64_t takeId(Json& box) {
    const int64_t id = wholeValue(box["nextId"]).value_or(1);
    box["nextId"] = id + 1;
    return id;
}

// The pointer goes into the list itself, so changes through it alter the mailbox; inserting into
// or erasing from the list can make it invalid.
Json* findMail(Json& list, int64_t id) {
    for (Json& m : list)
        if (wholeValue(memberOf(m, "id")) == id) return &m;
    return nullptr;
}

// Empty pieces are dropped: "a,,b" gives two pieces and "oil:" only one, which credit then skips
// for its wrong size. The views point into the caller's text.
std::vector<std::string_view> split(std::string_view text, char sep) {
    std::vector<std::string_view> out;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t at = text.find(sep, start);
        const size_t end = at == std::string_view::npos ? text.size() : at;
        if (end > start) out.push_back(text.substr(start, end - start));
        if (at == std::string_view::npos) break;
        start = at + 1;
    }
    return out;
}

// Accepts only a text that is a whole non-negative number; empty text, "12x", "-3" and values
// beyond 64 bits all give none.
std::optional<int64_t> number(std::string_view s) {
    int64_t v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size() || v < 0) return std::nullopt;
    return v;
}

std::string textOf(const Json& obj, const char* key) {
    const Json& v = memberOf(obj, key);
    return v.is_string() ? v.get<std::string>() : std::string();
}

// Puts the attachments into the role: resources into its record, units into its stock,
// parts into its parts store, items into its bag. Unknown keys and kinds are left out.
void credit(World& world, Role& role, const Json& mail) {
    // The texts outlive the views split from them.
    const std::string resource = textOf(mail, "resource"), things = textOf(mail, "items");
    for (std::string_view pair : split(resource, ',')) {
        const auto p = split(pair, ':');
        if (p.size() != 2 || !kResourceKeys.count(p[0])) continue;
        if (auto n = number(p[1])) role.add(std::string(p[0]), *n);
    }
    // Indexed by kind less one; the range check below guards the index. "129:2:3" is id 129, kind
    // 2, count 3, so three of part 129.
    static const Goods kinds[] = {Goods::Item, Goods::Part, Goods::Unit};
    for (std::string_view triple : split(things, ',')) {
        const auto p = split(triple, ':');
        if (p.size() != 3) continue;
        const auto id = number(p[0]), kind = number(p[1]), n = number(p[2]);
        if (!id || !kind || !n || *kind < 1 || *kind > 3) continue;
        creditGoods(world, role, kinds[*kind - 1], *id, *n);
    }
    role.changed = true;
}

Reply listOf(World& world, const TcpRequest& req, const char* key) {
    return onRole(world, req, [&](Role& role) { return Reply::ok({{"mails", mailboxOf(role)[key]}}); });
}

Reply readMail(World& world, const TcpRequest& req) {
    return onRole(world, req, [&](Role& role) {
        const int64_t tab = intField(req.data, "type").value_or(1);
        const int64_t id = intField(req.data, "id").value_or(0);
        // Only inbox and outbox mails are read here; the check also rules out a null from listKey.
        if (tab != 1 && tab != 3) return Reply::withCode(codes::kInvalid);
        Json* mail = findMail(mailboxOf(role)[listKey(tab)], id);
        if (!mail) return Reply::withCode(codes::kGone);
        // A mail with attachments stays unread until they are taken.
        if (textOf(*mail, "resource").empty() && textOf(*mail, "items").empty() && (*mail)["state"] != 1) {
            (*mail)["state"] = 1;
            role.changed = true;
        }
        return Reply::ok(*mail);
    });
}

// For a mail with attachments, state 1 means taken. The reply's own state is 1 when this request
// credited them and 0 when there was nothing to take or it had been taken before.
Reply getAttachment(World& world, const TcpRequest& req) {
    return onRole(world, req, [&](Role& role) {
        const int64_t id = intField(req.data, "id").value_or(0);
        Json* mail = findMail(mailboxOf(role)["inbox"], id);
        if (!mail) return Reply::withCode(codes::kGone);
        if (textOf(*mail, "resource").empty() && textOf(*mail, "items").empty()) return Reply::ok({{"state", 0}});
        if (wholeValue(memberOf(*mail, "state")).value_or(0) != 0) return Reply::ok({{"state", 0}});
        (*mail)["state"] = 1;
        // The state is set before this, so a repeated request stops at the check above.
        credit(world, role, *mail);
        return Reply::ok({{"state", 1}, {"info", role.info()}, {"troops", memberOf(role.body, "troops")}});
    });
}

// Puts a new mail at the front, so the list runs newest first. Its id comes from the receiving
// box's counter, and the returned copy serves for a push.
Json incoming(Json& box, const std::string& sender, const std::string& title, const std::string& content, int type,
              bool stranger) {
    Json mail{{"id", takeId(box)}, {"type", type},       {"state", 0},           {"title", title},
              {"sender", sender},  {"content", content}, {"sendTime", nowText()}};
    if (stranger) mail["warning"] = 1;
    box["inbox"].insert(box["inbox"].begin(), mail);
    return mail;
}

// With no friend list everyone counts as a stranger, which puts the warning on the mail.
bool hasFriend(const Json& body, int64_t id) {
    const Json& list = memberOf(body, "friendIds");
    if (!list.is_array()) return false;
    return std::any_of(list.begin(), list.end(), [id](const Json& v) { return wholeValue(v) == id; });
}

// Type 0 goes to roles by name, type 3 to the sender's guild; anything else is refused. All checks
// come before the first delivery, so a refused request reaches nobody.
Reply sendMail(World& world, const TcpRequest& req) {
    return onRole(world, req, [&](Role& role) {
        const Json& receiver = memberOf(req.data, "receiver");
        const Json& title = memberOf(req.data, "title");
        const Json& content = memberOf(req.data, "content");
        if (!receiver.is_string() || !content.is_string() || (!title.is_null() && !title.is_string()))
            return Reply::withCode(codes::kInvalid);
        const std::string to = receiver.get<std::string>(), body = content.get<std::string>();
        const std::string subject = title.is_string() ? title.get<std::string>() : std::string();
        // The limits count bytes, not characters; a receiver is required for a guild mail too.
        if (to.empty() || body.empty() || subject.size() > kMailTitleMax || body.size() > kMailContentMax)
            return Reply::withCode(codes::kInvalid);
        const int64_t type = intField(req.data, "type").value_or(0);
        const std::string me = textOf(role.info(), "name");
        Json& myBox = mailboxOf(role);
        std::vector<int64_t> targets;
        int mailType = 2;
        if (type == 3) {
            const int64_t guild = role.get("guildId");
            if (guild == 0 || role.get("job") != 1) return Reply::withCode(codes::kNotMet);
            mailType = 3;
            for (const Json& info : world.playerInfos()) {
                const int64_t id = intField(info, "playerId").value_or(0);
                // The sender is left out of a guild mail and finds it in the outbox only.
                if (id != role.id && intField(info, "guildId").value_or(0) == guild) targets.push_back(id);
            }
        } else if (type != 0) {
            return Reply::withCode(codes::kInvalid);
        } else {
            for (const Json& info : world.playerInfos()) {
                // Names are matched exactly, and every role that bears the name gets the mail, the
                // sender included.
                if (memberOf(info, "name") == receiver) targets.push_back(intField(info, "playerId").value_or(0));
            }
            if (targets.empty()) return Reply::withCode(codes::kGone);
        }
        std::vector<Json> pushes;
        for (int64_t target : targets) {
            // The sender's box is already open in `role`, so a mail to oneself is written there;
            // loading a second copy of the same body would put two versions side by side. Only
            // such a mail is pushed with the reply.
            if (target == role.id) {
                const Json mail = incoming(myBox, me, subject, body, mailType, false);
                pushes.push_back(mail);
                continue;
            }
            Json other = world.interfaceOf(target).value_or(Json::object());
            Role them{target, other, false};
            Json& box = mailboxOf(them);
            incoming(box, me, subject, body, mailType, !hasFriend(them.body, role.id));
            world.patchInterface(target, {{"mailbox", box}});
        }
        // Taken after the deliveries: with nextId 7, a mail to oneself is 7 and its outbox copy 8.
        const int64_t id = takeId(myBox);
        myBox["outbox"].insert(myBox["outbox"].begin(), Json{{"id", id},
                                                             {"type", 5},
                                                             {"state", 1},
                                                             {"title", subject},
                                                             {"receiver", to},
                                                             {"sender", me},
                                                             {"content", body},
                                                             {"sendTime", nowText()}});
        role.changed = true;
        Reply reply = Reply::ok({{"state", 1}, {"id", id}});
        for (const Json& mail : pushes) reply.thenPush("clientRecvMail", mail);
        return reply;
    });
}

// An unknown id still gets a plain success, so deleting twice does no harm. A missing type reads
// as 0, which names no list and is refused.
Reply delMail(World& world, const TcpRequest& req) {
    return onRole(world, req, [&](Role& role) {
        const char* key = listKey(intField(req.data, "type").value_or(0));
        if (!key) return Reply::withCode(codes::kInvalid);
        const int64_t id = intField(req.data, "id").value_or(0);
        Json& list = mailboxOf(role)[key];
        for (auto it = list.begin(); it != list.end(); ++it) {
            if (wholeValue(memberOf(*it, "id")) == id) {
                list.erase(it);
                role.changed = true;
                break;
            }
        }
        return Reply::ok();
    });
}

// Untaken attachments go with the mails. The counter is left alone, so old ids are not used again.
Reply clearMail(World& world, const TcpRequest& req) {
    return onRole(world, req, [&](Role& role) {
        const char* key = listKey(intField(req.data, "type").value_or(0));
        if (!key) return Reply::withCode(codes::kInvalid);
        mailboxOf(role)[key] = Json::array();
        role.changed = true;
        return Reply::ok();
    });
}

}  // namespace

// Adds a record at the front and gives back its id. It alters only the role passed in and marks it
// changed; storing the body is up to the caller.
int64_t addRecordMail(Role& role, const std::string& title, int64_t result) {
    Json& box = mailboxOf(role);
    const int64_t id = takeId(box);
    Json row{{"id", id}, {"type", 4}, {"state", 0}, {"title", title}, {"sender", "战报"}, {"sendTime", nowText()}};
    if (result) row["result"] = result;
    box["records"].insert(box["records"].begin(), std::move(row));
    role.changed = true;
    return id;
}

std::map<std::pair<std::string, std::string>, TcpHandler> mailHandlers(World& world) {
    std::map<std::pair<std::string, std::string>, TcpHandler> h;
    const std::pair<const char*, const char*> lists[] = {
        {"getMailList", "inbox"}, {"getRecordList", "records"}, {"getOutbox", "outbox"}};
    // `key` is copied as a pointer to a string literal, which outlives the handlers; the world is
    // held by reference and must outlive them.
    for (const auto& [method, key] : lists)
        h[{"MailAction", method}] = [&world, key = key](const TcpRequest& r) { return listOf(world, r, key); };
    h[{"MailAction", "readMail"}] = [&world](const TcpRequest& r) { return readMail(world, r); };
    h[{"MailAction", "getAttachment"}] = [&world](const TcpRequest& r) { return getAttachment(world, r); };
    h[{"MailAction", "sendMail"}] = [&world](const TcpRequest& r) { return sendMail(world, r); };
    h[{"MailAction", "delMail"}] = [&world](const TcpRequest& r) { return delMail(world, r); };
    h[{"MailAction", "clear"}] = [&world](const TcpRequest& r) { return clearMail(world, r); };
    return h;
}

void installMailHandlers(DevServer& server) {
    for (auto& [key, handler] : mailHandlers(server.world())) server.setHandler(key.first, key.second, handler);
}

}  // namespace devserver
