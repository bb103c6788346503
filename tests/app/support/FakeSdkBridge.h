/*
 * Plays the native side of the SDK for tests, in both directions. Calls through the SdkBridge
 * interface are logged and their arguments stored, while the getters reply at once from plain
 * fields that a test can set beforehand. Listeners are kept, and the matching answer method later
 * runs them with a JSON string, so a listener has to be registered before it is answered.
 */
#pragma once

#include <string>
#include <vector>

#include "app/net/SDKPlatform.h"

// A scripted channel-SDK bridge: it records what the facade hands it and
// keeps the listeners, and the test answers through them as the native side
// would (a JSON text each), at the moment it chooses.
class FakeSdkBridge : public SdkBridge {
public:
    // Field order matters: pay() fills this by position, and two swapped strings would still
    // compile.
    struct Pay {
        std::string goodsId, orderId;
        int price = 0;
        std::string name;
        int count = 0;
        std::string callbackInfo;
    };
    struct Role {
        std::string id, name, level, zoneId, zoneName;
    };

    // What it answers by itself.
    std::string sdkId = "204";
    bool selfProgram = false;
    bool exitView = true;
    // Empty by default, a third state besides true and false, and handed out as it stands.
    std::optional<bool> forceUpdate;

    // What it was handed.
    std::vector<std::string> calls;  // operation names in order
    std::vector<Pay> pays;
    std::vector<Role> roles;
    std::vector<std::pair<std::string, std::string>> data;
    Listener initListener, loginListener, exitCallback, payCallback;

    // The native side answering.
    void answerInit(const std::string& tag) { initListener(R"({"tag":")" + tag + R"("})"); }
    // Passed on unwrapped, so the caller writes the whole JSON text, unlike answerExit().
    void answerLogin(const std::string& json) { loginListener(json); }
    // The result is spliced in unescaped, so a quote or backslash in it would break the JSON; "ok"
    // arrives as {"result":"ok"}.
    void answerExit(const std::string& result) { exitCallback(R"({"result":")" + result + R"("})"); }
    void answerPay(const std::string& json) { payCallback(json); }

    void setSDKInitListener(Listener l) override {
        calls.push_back("setSDKInitListener");
        initListener = std::move(l);
    }
    void setLoginListener(Listener l) override {
        calls.push_back("setLoginListener");
        loginListener = std::move(l);
    }
    // The parameter becomes part of the log entry: login("a") records "login:a".
    void login(const std::string& param) override { calls.push_back("login:" + param); }
    void logout(const std::string& param) override { calls.push_back("logout:" + param); }
    void exit(Listener cb) override {
        calls.push_back("exit");
        exitCallback = std::move(cb);
    }
    void pay(const std::string& goodsId, const std::string& orderId, int price, const std::string& name, int count,
             const std::string& callbackInfo, Listener cb) override {
        calls.push_back("pay");
        pays.push_back({goodsId, orderId, price, name, count, callbackInfo});
        // There is one slot: a second pay() replaces this callback, while pays keeps both orders.
        payCallback = std::move(cb);
    }
    void setRoleData(const std::string& id, const std::string& nmae, const std::string& level,
                     const std::string& zoneId, const std::string& zoneName) override {
        calls.push_back("setRoleData");
        roles.push_back({id, nmae, level, zoneId, zoneName});
    }
    void setDataString(const std::string& key, const std::string& value) override {
        calls.push_back("setDataString");
        data.emplace_back(key, value);
    }
    std::string getSDKId() const override { return sdkId; }
    bool isSelfProgram() const override { return selfProgram; }
    bool haveExitView() const override { return exitView; }
    std::optional<bool> getForceUpdateParam() const override { return forceUpdate; }
};
