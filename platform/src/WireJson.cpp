#include "platform/WireJson.h"

namespace platform {
namespace {

// Thrown out of the parser callback to stop at the first container past the
// bound: the parser's stacks unwind and nothing deeper is ever read or built.
struct TooDeep {};

}  // namespace

WireJson parseWireJson(std::string_view text, nlohmann::json& out, int maxDepth) {
    out = nullptr;
    using Event = nlohmann::json::parse_event_t;
    // `depth` is the number of containers around the event's value.
    auto guard = [maxDepth](int depth, Event event, nlohmann::json&) {
        if ((event == Event::object_start || event == Event::array_start) && depth >= maxDepth) throw TooDeep{};
        return true;
    };
    try {
        nlohmann::json parsed = nlohmann::json::parse(text.begin(), text.end(), guard, false);
        if (parsed.is_discarded()) return WireJson::NotJson;
        out = std::move(parsed);
        return WireJson::Ok;
    } catch (const TooDeep&) {
        return WireJson::TooDeep;
    } catch (const std::exception&) {
        // Allocation failure or a size past the library's limits.
        return WireJson::NotJson;
    }
}

const char* describe(WireJson verdict) {
    switch (verdict) {
        case WireJson::Ok:
            return "decodes";
        case WireJson::NotJson:
            return "does not decode";
        case WireJson::TooDeep:
            return "nests deeper than the limit";
    }
    return "?";
}

}  // namespace platform
