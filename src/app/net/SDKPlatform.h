#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Types.h"

// The channel SDK as the bridge offers it: each operation one call into the
// phone's native side, whose answers come back as JSON texts on the frame
// loop. The desktop build has none; tests use a scripted one.
class SdkBridge {
public:
    using Listener = std::function<void(const std::string& jsonText)>;

    virtual ~SdkBridge() = default;

    // The listeners: init ({tag}), login (SdkLoginInfo; may answer again
    // later, e.g. a logout in the SDK's own views), exit ({result}), pay
    // (SdkPayResult). Registering a listener replaces the one before.
    virtual void setSDKInitListener(Listener listener) = 0;
    virtual void setLoginListener(Listener listener) = 0;
    virtual void login(const std::string& param) = 0;
    virtual void logout(const std::string& param) = 0;
    virtual void exit(Listener callback) = 0;
    // In the native call's order: goods id, order id, price in fen, item
    // name, count, the pay order's pass-through text, the pay callback.
    virtual void pay(const std::string& goodsId, const std::string& orderId, int price, const std::string& name,
                     int count, const std::string& callbackInfo, Listener callback) = 0;
    virtual void setRoleData(const std::string& id, const std::string& nmae, const std::string& level,
                             const std::string& zoneId, const std::string& zoneName) = 0;
    virtual void setDataString(const std::string& key, const std::string& value) = 0;
    virtual std::string getSDKId() const = 0;
    virtual bool isSelfProgram() const = 0;
    virtual bool haveExitView() const = 0;
    // Absent when the bridge does not offer it.
    virtual std::optional<bool> getForceUpdateParam() const { return std::nullopt; }
};

// The channel-SDK facade every other module goes through. Without a bridge it
// runs in self-account mode (own accounts, SDK id "998", the game's own exit
// dialog); with a bridge that is not self-program, in channel-SDK mode (the
// SDK logs in and pays). It also keeps the run's store of named values (the
// SDK login record), never persisted; "ServerId" and "ServerName" read and
// write the session's chosen server (Session).
class SDKPlatform {
public:
    using Json = engine::Json;
    // Told whether the SDK initialised / logged in / reported a payment.
    using InitCallback = std::function<void(bool ok)>;
    using ResultCallback = std::function<void(bool ok)>;
    using BridgeFactory = std::function<std::unique_ptr<SdkBridge>()>;

    static constexpr const char* kSelfSdkId = "998";

    // Initialises the channel SDK and calls back when it reports: the init
    // answer's tag "success" with true, "fail" with false, anything else not
    // at all. Without a bridge it calls back at once, with true.
    static void init(InitCallback callback);
    // Makes the bridge when none exists and a bridge module is there (the
    // factory). Runs whenever the facade loads.
    static void hotUpdateEnd();
    // Loads the facade afresh: an empty store and a new bridge object.
    static void reload();

    static bool haveSdk();
    static bool isSelfProgram();
    static std::string getSDKId();
    // The SDK id as the number game and chat frames carry; 0 (logged) when
    // the bridge's id is not decimal digits.
    static int32_t getSDKIdNumber();
    static bool getForceUpdateParam();
    static bool haveExitView();

    // The SDK login; in self-account mode it returns at once and never calls
    // back. Each answer of the SDK's login listener calls back again.
    static void login(ResultCallback callback);
    // Forgets the chosen server's id; in channel-SDK mode also logs the SDK out.
    static void logout();
    // Passes the current role (id, name, level text, zone) to the SDK.
    static void initRole();
    // The back key's question: the SDK's exit view or the game's own dialog.
    static void exit();
    // Pays `price` fen through the SDK for the order of the pay-order reply
    // `param` ({order_sn, param}). The answer is not the payment's outcome:
    // gold comes only with the server's confirmation. A price without a goods
    // id starts nothing and reports false.
    static void pay(const std::string& name, int price, const Json& param, ResultCallback callback = {});

    static void set(const std::string& key, const std::string& value);
    // Empty when not set.
    static std::string get(const std::string& key);
    static void setData(const std::string& key, const std::string& value);
    static void printLog(std::string_view) {}

    // The channel's goods id for a price in fen; absent for another price.
    static std::optional<std::string> goodsIdFor(int price);

    // --- wiring ---
    // What makes the bridge (the bridge module); empty: none (the desktop).
    static void setBridgeFactory(BridgeFactory factory);
    // The bridge in use; null in self-account mode without one.
    static SdkBridge* bridge();
    // Runs before the application quits from an exit dialog or answer (the
    // statistics exit post).
    static void setBeforeQuit(std::function<void()> fn);
    // Drops the bridge, the factory, the store and the hooks (tests).
    static void reset();
};
