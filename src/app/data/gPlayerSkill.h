#pragma once

#include <string>
#include <vector>

// The twelve commander skills, keyed by id 1 to 12 (client data).
namespace gPlayerSkill {

struct Row {
    int id = 0;
    std::string icon;     // picture path
    std::string name;     // text key of the name
    std::string eff_des;  // text key of the effect description
    std::string lvup;     // text key of the level line, formatted with the level
    double value = 0.01;  // not read by the client
};

inline constexpr int kCount = 12;

// The row of that id; null outside 1 to 12.
const Row* get(long long id);
const std::vector<Row>& rows();

}  // namespace gPlayerSkill
