#include "app/devtools/DevOpeners.h"

#include <stdexcept>
#include <string>

#include <fmt/format.h>

#include "app/devtools/ScriptDriver.h"
#include "app/scenes/WorldScene.h"
#include "app/views/accessories/SupplyLineView.h"
#include "app/views/troops/TroopsView.h"
#include "engine/Types.h"

void registerDevOpeners() {
    ScriptDriver::addOpener("TroopsView", [](const std::string& text) {
        size_t used = 0;
        int type = 0;
        try {
            type = std::stoi(text, &used);
        } catch (const std::exception&) {
            throw std::runtime_error(fmt::format("TroopsView needs an open type, not \"{}\"", text));
        }
        const std::string rest = text.substr(used);
        engine::Json data;
        if (rest.find_first_not_of(' ') != std::string::npos) {
            data = engine::Json::parse(rest, nullptr, false);
            if (data.is_discarded()) throw std::runtime_error(fmt::format("TroopsView: \"{}\" is not JSON", rest));
        }
        auto city = gWorldScene.lock();
        if (!city) throw std::runtime_error("TroopsView opens on the city, which is not running");
        TroopsView::open(city, type, data);
    });
    ScriptDriver::addOpener("SupplyLineView", [](const std::string&) {
        auto city = gWorldScene.lock();
        if (!city) throw std::runtime_error("SupplyLineView opens on the city, which is not running");
        SupplyLineView::open(city);
    });
}
