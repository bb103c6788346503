/*
 * Holds the purchases as a constant list built on first use. Each row fills just one of its two
 * cost columns, the last two values, and price() picks the currency from that.
 */
#include "app/data/gPrestige.h"

namespace gPrestige {

const std::vector<Row>& rows() {
    static const std::vector<Row> all = {
        {1, "res/pic/player/knowledge/icon_knowledge04.png", "prestige_name_1", "prestige_des_1", 20, 1000, 0},
        {2, "res/pic/player/knowledge/icon_knowledge05.png", "prestige_name_2", "prestige_des_2", 80, 0, 10},
        {3, "res/pic/player/knowledge/icon_knowledge02.png", "prestige_name_3", "prestige_des_2", 400, 0, 40},
        {4, "res/pic/player/knowledge/icon_knowledge01.png", "prestige_name_4", "prestige_des_2", 1000, 0, 90},
    };
    return all;
}

const Row* get(long long id) {
    // Searches by id, so lookups do not depend on list order.
    for (const Row& r : rows()) {
        if (r.id == id) return &r;
    }
    return nullptr;
}

}  // namespace gPrestige
