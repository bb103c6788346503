// The built-in answers of the HTTP side: entrance (and one that is always
// down), version checks, the login service, statistics, notice and pay order.
// The resource patch and its files are served by offerPatch (Patch.cpp).
#include "Impl.h"
#include "devserver/Payments.h"

namespace devserver {

namespace {

std::string field(const HttpRequest& r, const char* name) {
    auto it = r.fields.find(name);
    return it == r.fields.end() ? std::string() : it->second;
}

void replaceAll(std::string& s, std::string_view from, std::string_view to) {
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) {
        s.replace(at, from.size(), to);
    }
}

// The data of a successful login: the client copies every field into its store.
Json loginData(World& world, const Account& a) {
    const auto ep = world.endpoints();
    return Json{{"account", a.account},
                {"password", a.password},
                {"type", a.type},
                {"sessionKey", world.newSessionKey(a.account)},
                {"chatIp", ep.host},
                {"chatPort", ep.chatPort},
                {"userId", "u_" + a.account}};
}

// Login service codes.
constexpr int kOk = 0;
constexpr int kAccountExists = 1001;
constexpr int kWrongCredentials = 1002;
constexpr int kBadParameters = 1005;
constexpr int kLoginFailed = 1006;
constexpr int kMaintenance = 1007;

}  // namespace

void addHttpHandlers(HttpHandlers& into, DevServer::Impl& impl) {
    World& world = impl.world;

    into[{"mbx_assist/getDomains.php", ""}] = [&world](const HttpRequest&) {
        const std::string base = world.endpoints().httpBase();
        return HttpReply::json({{"update", base + "/"},
                                {"login", base + "/login.do"},
                                {"count", base + "/count.php"},
                                {"pay", base + "/pay/"},
                                {"notice", base + "/notice.php"}});
    };

    // An entrance that is always down: a client given it first must fall back on its second URL.
    into[{"mbx_assist/down/getDomains.php", ""}] = [](const HttpRequest&) {
        HttpReply r = HttpReply::text("entrance down");
        r.status = 503;
        return r;
    };

    // ?channel_id=..&type=apk&version=.. or ?channel_id=..&version=..&type=zip
    into[{"version.php", ""}] = [&world](const HttpRequest& r) {
        const std::string type = field(r, "type");
        if (type != "apk" && type != "zip") return HttpReply::json({{"is_update", 0}});
        return HttpReply::json(world.versionReply(type));
    };

    into[{"login.do", ""}] = [](const HttpRequest&) { return HttpReply::login(kBadParameters); };

    into[{"login.do", "login"}] = [&world](const HttpRequest& r) {
        const std::string account = field(r, "account"), password = field(r, "password");
        if (account.empty() || password.empty()) return HttpReply::login(kBadParameters);
        auto a = world.account(account);
        if (!a || a->password != password) return HttpReply::login(kWrongCredentials);
        return HttpReply::login(kOk, loginData(world, *a));
    };

    // With stored guest credentials the same guest logs in again; without any,
    // a new guest account is made and its credentials are in the reply.
    into[{"login.do", "guestLogin"}] = [&world](const HttpRequest& r) {
        const std::string account = field(r, "account"), password = field(r, "password");
        if (account.empty()) return HttpReply::login(kOk, loginData(world, world.createGuest()));
        auto a = world.account(account);
        if (!a || a->password != password) return HttpReply::login(kLoginFailed);
        return HttpReply::login(kOk, loginData(world, *a));
    };

    // The SDK's user id becomes the account; its token is taken as it comes.
    into[{"login.do", "sdkLogin"}] = [&world](const HttpRequest& r) {
        const std::string sid = field(r, "sid"), sign = field(r, "sign");
        if (sid.empty() || sign.empty()) return HttpReply::login(kBadParameters);
        auto a = world.account(sid);
        if (!a) {
            Account n;
            n.account = sid;
            n.password = sign;
            n.type = 1;
            world.addAccount(n);
            a = n;
        }
        a->password = sign;
        return HttpReply::login(kOk, loginData(world, *a));
    };

    into[{"login.do", "register"}] = [&world](const HttpRequest& r) {
        const std::string account = field(r, "account"), password = field(r, "password");
        if (account.empty() || password.empty()) return HttpReply::login(kBadParameters);
        Account a;
        a.account = account;
        a.password = password;
        a.type = 1;
        if (!world.addAccount(a)) return HttpReply::login(kAccountExists);
        return HttpReply::login(kOk, loginData(world, a));
    };

    into[{"login.do", "bindAccount"}] = [&world](const HttpRequest& r) {
        const std::string account = field(r, "account"), password = field(r, "password");
        if (account.empty() || password.empty()) return HttpReply::login(kBadParameters);
        const int c = world.bindAccount(field(r, "oldAccount"), field(r, "oldPassword"), account, password);
        if (c != kOk) return HttpReply::login(c);
        return HttpReply::login(kOk, {{"type", 1}, {"account", account}});
    };

    into[{"login.do", "getServerList"}] = [&world](const HttpRequest&) {
        return HttpReply::login(kOk, {{"serverList", world.serverAreas()}});
    };

    // Every server of the list is this server's game side.
    into[{"login.do", "getServerHost"}] = [&world](const HttpRequest& r) {
        auto id = intText(field(r, "serverid"));
        if (!id || !world.server(static_cast<int>(*id))) return HttpReply::login(kBadParameters);
        if (world.inMaintenance(static_cast<int>(*id))) return HttpReply::login(kMaintenance);
        const auto ep = world.endpoints();
        return HttpReply::login(kOk, {{"host", ep.host}, {"port", ep.gamePort}});
    };

    // Statistics: recorded (the record is the point), answered with a plain ok.
    into[{"count.php", ""}] = [](const HttpRequest&) { return HttpReply::text("ok"); };

    // interface.php?act=create_order_sn, field data = the encrypted order with
    // every "+" written as "$$$"; the reply is encrypted the same way.
    into[{"pay/interface.php", ""}] = [&impl, &world](const HttpRequest& r) {
        if (!impl.aes.hasKey()) {
            impl.log("http: pay order, but the server has no cipher key");
            HttpReply bad = HttpReply::text("no cipher key");
            bad.status = 500;
            return bad;
        }
        std::string cipher = field(r, "data");
        replaceAll(cipher, "$$$", "+");
        // Refuse what cannot be a cipher text before the cipher sees it: the
        // cipher logs through the engine's log, which belongs to the frame-loop thread.
        auto raw = platform::AesHelper::base64Decode(cipher);
        std::optional<std::string> plain;
        if (raw && !raw->empty() && raw->size() % 16 == 0) plain = impl.aes.aesUncrypt(cipher);
        Json order = plain ? Json::parse(*plain, nullptr, false) : Json();
        if (!plain || order.is_discarded() || !order.is_object()) {
            impl.log("http: pay order that does not decrypt or decode");
            HttpReply bad = HttpReply::text("bad order");
            bad.status = 400;
            return bad;
        }
        world.addPayOrder(order);
        const std::string orderSn = world.nextOrderSn();
        rememberOrder(world, orderSn, order);
        Json reply{{"ret", 1},
                   {"order_sn", orderSn},
                   {"param", "dev|" + std::to_string(intField(order, "product_id").value_or(0))}};
        std::string out = impl.aes.aesEncrypt(reply.dump());
        if (out.empty()) {
            HttpReply bad = HttpReply::text("no cipher key");
            bad.status = 500;
            return bad;
        }
        replaceAll(out, "+", "$$$");
        return HttpReply::text(out);
    };
}

}  // namespace devserver
