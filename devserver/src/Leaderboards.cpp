/*
 * Answers a role's request for a ranking of the world's roles by one of four values. Each request
 * reads the role records afresh, works out one number per role, sorts the rows and replies with
 * the first hundred and the asker's own row. No ranking is kept between requests.
 */
#include <algorithm>

#include "Impl.h"
#include "Role.h"
#include "devserver/Reports.h"

namespace devserver {

namespace {

constexpr size_t kTop = 100;

// Type 3 adds up the counts of the `stars` array, so counts 3 and 5 rank as 8. The default branch
// serves type 4, as getRank refuses types outside 1..4. A missing field counts as 0.
int64_t rankedValue(const Json& info, int64_t type) {
    switch (type) {
        case 1:
            return intField(info, "comat").value_or(0);
        case 2:
            return intField(info, "prestige").value_or(0);
        case 3: {
            int64_t sum = 0;
            const Json& stars = memberOf(info, "stars");
            if (stars.is_array())
                for (const Json& c : stars) sum += intField(c, "count").value_or(0);
            return sum;
        }
        default:
            return intField(info, "allWarCon").value_or(0);
    }
}

Reply getRank(World& world, const TcpRequest& req) {
    const auto role = roleOf(world, req);
    if (!role) return Reply::withCode(codes::kNoSession);
    const auto type = wholeValue(memberOf(req.data, "type"));
    if (!type || *type < 1 || *type > 4) return Reply::withCode(codes::kInvalid);
    struct Row {
        int64_t id, value, lv;
        std::string name;
    };
    std::vector<Row> rows;
    for (const Json& info : world.playerInfos()) {
        const Json& name = memberOf(info, "name");
        rows.push_back({intField(info, "playerId").value_or(0), rankedValue(info, *type),
                        intField(info, "lv").value_or(0), name.is_string() ? name.get<std::string>() : ""});
    }
    // Highest value first; the lower id wins a tie, so equal roles keep a fixed order between
    // requests.
    std::sort(rows.begin(), rows.end(),
              [](const Row& a, const Row& b) { return a.value != b.value ? a.value > b.value : a.id < b.id; });
    Json ranks = Json::array();
    // Row number 0 stays in the reply when the asker is below row 100.
    Json own{{"rownum", 0},
             {"name", memberOf(role->info(), "name").is_string() ? memberOf(role->info(), "name") : Json("")},
             {"lv", role->get("lv")},
             {"num", rankedValue(role->info(), *type)}};
    for (size_t i = 0; i < rows.size(); ++i) {
        const Json row{{"rownum", static_cast<int64_t>(i) + 1},
                       {"name", rows[i].name},
                       {"lv", rows[i].lv},
                       {"num", rows[i].value}};
        if (rows[i].id == role->id && i < kTop) own = row;
        if (i < kTop) ranks.push_back(row);
    }
    return Reply::ok({{"prank", own}, {"ranks", ranks}});
}

}  // namespace

std::map<std::pair<std::string, std::string>, TcpHandler> leaderboardHandlers(World& world) {
    return {{{"RankAction", "getRank"}, [&world](const TcpRequest& r) { return getRank(world, r); }}};
}

}  // namespace devserver
