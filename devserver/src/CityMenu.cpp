/*
 * Answers the task menu request with a fixed set of fields copied from the "tasks" object in the
 * role's body, and changes nothing. A role without stored tasks still gets each field, filled with
 * an empty value of the right shape.
 */
#include "devserver/CityMenu.h"

#include "ResultCodes.h"
#include "Role.h"

namespace devserver {

namespace {

constexpr const char* kTaskFields[] = {"mainTaskShowVO", "playerTasks",      "buildingTasks",
                                       "resourceTasks",  "taskDailyShowVOs", "task1DailyVOs",
                                       "task2DailyVOs",  "task3DailyVOs",    "task4DailyVOs"};

}  // namespace

std::map<std::pair<std::string, std::string>, TcpHandler> cityMenuHandlers(World& world) {
    std::map<std::pair<std::string, std::string>, TcpHandler> h;
    h[{"TaskAction", "openTaskItem"}] = [&world](const TcpRequest& req) {
        const auto role = roleOf(world, req);
        if (!role) return Reply::withCode(codes::kNoSession);
        const Json& body = role->body;
        const Json stored = body.value("tasks", Json::object());
        Json reply = Json::object();
        for (const char* field : kTaskFields) {
            // The main task is one record; the others are lists.
            const Json none = std::string(field) == "mainTaskShowVO" ? Json::object() : Json::array();
            // The default stands in only for an absent key; a stored null or a value of another
            // shape goes out as it is.
            reply[field] = stored.is_object() ? stored.value(field, none) : none;
        }
        return Reply::ok(reply);
    };
    return h;
}

}  // namespace devserver
