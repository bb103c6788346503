#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/AppBase.h"
#include "app/support/UiKitFixture.h"
#include "devserver/DevServer.h"

// The shared views' fixture with the request layer on the real socket path
// against a devserver on loopback: a fresh clean-up registry holding the
// request layer's full clean-up, fresh code functions and guide, the bundle's
// result-code table, and an application object whose "LoginScene" is a
// stand-in that runs the full clean-up as the login scene does when entered.
//
// The behaviour under test runs on the virtual clock. The fixture only waits
// on the kernel and the devserver's thread for bytes to arrive before it lets
// the socket poll (one poll a 0.1 s of virtual time).
class RequestFixture : public UiKitFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    devserver::DevServer& server() { return *server_; }

    // Opens the link with Connect::conect and polls until it is up; the
    // on-connected callback records its flag in `connects` and then runs
    // `onConnected` when set.
    void connect();
    // Polls until the link's on-connected callback has run `count` times in all.
    void waitConnects(size_t count);
    // The server's end of the newest link the client opened.
    int serverLink();
    // Waits until the client's socket holds `frames` complete frames (and the
    // server's close, when asked), then lets the socket poll once.
    void deliver(int frames = 1, bool closed = false);
    // The text of the current dialog's "Text_content"; empty without a dialog.
    std::string dialogText();
    // Taps the current dialog's "Button_ok".
    void tapDialogOk();
    // How many wait layers are on the running scene.
    int waitLayers();
    // The text of a key of the language table.
    static std::string text(const std::string& key);

    std::vector<bool> connects;
    std::function<void(bool isReconnect)> onConnected;
    // What the guide was told, as "action.method".
    std::vector<std::string> guide;
    // How many times the login stand-in was entered.
    int loginScenes = 0;

private:
    std::unique_ptr<devserver::DevServer> server_;
    std::unique_ptr<AppBase> app_;
    int link_ = 0;
};
