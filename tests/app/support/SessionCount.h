#pragma once

#include <atomic>

#include "devserver/DevServer.h"

// Counts each session start the login screens hand over to, and stops it
// there: the server host it asks for first is refused with a code that shows
// nothing, so no game socket opens.
inline void countSessions(devserver::DevServer& server, std::atomic<int>& sessions) {
    server.setHttpHandler("login.do", "getServerHost", [&sessions](const devserver::HttpRequest&) {
        ++sessions;
        return devserver::HttpReply::login(1099);
    });
}
