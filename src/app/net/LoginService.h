#pragma once

#include <functional>
#include <string>

#include "engine/Types.h"
#include "platform/HttpClient.h"

// The login service's client. Every request is a form POST of action
// "login.do" with the method in "m" and channelId; a reply is a success only
// when status is true and code is 0. A successful login leaves the account,
// the protected password and every field of the reply's data in the store and
// goes on to the session start (Player::initSocket, set by the player state
// through setSessionStart), unless the caller names another next step.
class LoginService {
public:
    using Json = engine::Json;
    // What runs after a successful login; empty: the session start.
    using Next = std::function<void()>;

    static constexpr int kAccountExists = 1001;
    static constexpr int kWrongPassword = 1002;
    static constexpr int kBadParameters = 1005;
    static constexpr int kGuestUnknown = 1006;
    static constexpr int kMaintenance = 1007;

    // The session start that follows a login without a next step of its own;
    // the player state, above the login service, sets it.
    static void setSessionStart(Next start);

    static platform::HttpFields fields(const std::string& m, platform::HttpFields own);
    static bool isSuccess(const Json& reply);
    // The reply's code; -1 when it has none.
    static int codeOf(const Json& reply);

    // The account login of self-account mode. A value outside ASCII shows
    // can_not_chanese; an empty one sends nothing.
    static void login(const std::string& account, const std::string& password, Next next = {});
    // The guest login: the stored account and password; a failure shows nothing.
    static void guestLogin(Next next = {});
    // The login of channel-SDK mode with the SDK's login record.
    static void sdkLogin(Next next = {});
    // Registers the account, or in bind mode binds the stored guest to it.
    // On success the account, password and type are stored and `done` runs;
    // a registration also stores the session key and then runs `next`.
    static void registerAccount(const std::string& account, const std::string& password, bool bind,
                                std::function<void()> done, Next next = {});

    // Stores the account and password, then every field of data (password and
    // session key through the protected store), hands each pair to the SDK
    // facade, then runs next.
    static void loginSuccess(const std::string& account, const std::string& password, const Json& data, Next next = {});
    // Every field of data into the store under its own name.
    static void copyIntoStore(const Json& data, bool toSdk);
    // A one-button dialog with the text of the key.
    static void showOk(const std::string& key);

    // The server methods: the list ({serverList} of the reply's data; a
    // failure reply calls nothing) and one server's host (the reply's data on
    // success; 1007 shows Prompt_123).
    static void getServerList(std::function<void(const Json& serverList)> then);
    static void getServerHost(const std::string& serverIdText, std::function<void(const Json& host)> then);
};
