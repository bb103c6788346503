#pragma once

#include <string>

#include "app/net/SDKPlatform.h"

// The channel SDK of the desktop program, played by the local devserver: a
// phone would log in and pay in its own views; here the login answers at once
// with a desktop user of the channel, and a payment is the pay call of the
// devserver's pay folder (desktop_sdk.php with the order number and goods id),
// which credits the order only while the devserver runs with test payments.
// The program uses it only when asked (TANK_DESKTOP_SDK=1).
class DesktopSdkBridge : public SdkBridge {
public:
    static constexpr const char* kEnvironment = "TANK_DESKTOP_SDK";
    static constexpr const char* kChannelId = "204";

    // The desktop user: TANK_DESKTOP_SDK_USER, or "desktop".
    DesktopSdkBridge();
    // Whether the environment asks for the bridge.
    static bool wanted();
    // The pay call's address: the pay folder of the pay-order address.
    static std::string payUrl();

    void setSDKInitListener(Listener listener) override;
    void setLoginListener(Listener listener) override;
    void login(const std::string& param) override;
    void logout(const std::string&) override {}
    void exit(Listener callback) override;
    void pay(const std::string& goodsId, const std::string& orderId, int price, const std::string& name, int count,
             const std::string& callbackInfo, Listener callback) override;
    void setRoleData(const std::string&, const std::string&, const std::string&, const std::string&,
                     const std::string&) override {}
    void setDataString(const std::string&, const std::string&) override {}
    std::string getSDKId() const override { return kChannelId; }
    bool isSelfProgram() const override { return false; }
    bool haveExitView() const override { return false; }

private:
    std::string user_;
    Listener login_;
};
