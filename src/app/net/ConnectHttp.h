#pragma once

#include <functional>
#include <string>

#include "engine/Types.h"
#include "platform/HttpClient.h"

// Service addresses from the entrance reply: the login service and the
// pay-order call.
extern std::string g_LoginConnect;
extern std::string g_PayOrder;

// The HTTP transports of the request layer: the login-service form POST (with
// the wait layer, JSON reply) and the encrypted pay-order POST. Each call is
// one request; several may run at once. Every report of a request removes the
// wait layer; a transport failure shows the connect_error dialog; a status
// other than 200, an empty or undecodable body is logged. The callback runs
// only with a decoded reply. No field value and no reply value is logged.
class ConnectHttp {
public:
    using Callback = std::function<void(const engine::Json& reply)>;
    // Neither request may hold the wait layer longer than this.
    static constexpr double kTimeoutSeconds = 15.0;

    // POST of the fields, each as its own text, to g_LoginConnect.
    static void requestHttp(const platform::HttpFields& fields, Callback callback);
    // The order as JSON, encrypted, "+" written "$$$", in the form field
    // "data", to the URL (g_PayOrder when empty); no wait layer. The reply is
    // read back the same way.
    static void requestPayHttp(const engine::Json& order, Callback callback, const std::string& url = "");
};
