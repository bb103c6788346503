/*
 * Handles the request that sets a player's autoDef, accepting 0 or 1 and patching it straight into
 * the stored player info without loading a Role.
 */
#include "devserver/Settings.h"

#include "Impl.h"
#include "ResultCodes.h"

namespace devserver {

std::map<std::pair<std::string, std::string>, TcpHandler> settingsHandlers(World& world) {
    return {
        {{"PlayerAction", "setAutoDef"},
         [&world](const TcpRequest& req) {
             const int64_t playerId = world.link(req.connection).playerId;
             if (playerId <= 0) return Reply::withCode(codes::kNoSession);
             auto value = intField(req.data, "autoDef");
             // Anything but a readable 0 or 1 is refused before the stored info is touched.
             if (!value || (*value != 0 && *value != 1)) return Reply::withCode(codes::kInvalid);
             world.patchPlayerInfo(playerId, {{"autoDef", *value}});
             return Reply::ok({{"autoDef", *value}});
         }},
    };
}

}  // namespace devserver
