#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The feature guide list's rows: a hint, when it is shown and the list's own
// jump code of its go button.
namespace gGuide {

struct Row {
    int id = 0;
    std::string guide_des;  // text key
    std::string c_display;  // "0" always, "1:L" level L or above, "2:a,b" one of these base buildings built
    int jump = 0;
};

const std::vector<Row>& rows();

// Whether a row with this condition is shown to a player of the level, whose
// base building levels `buildLevel` gives (0: not built). Any other form,
// and a malformed one, is never shown.
bool isShown(std::string_view display, int64_t level, const std::function<int64_t(int64_t id)>& buildLevel);

}  // namespace gGuide
