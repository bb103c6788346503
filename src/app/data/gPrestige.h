#pragma once

#include <string>
#include <vector>

// The four ennoblement purchases, in list order (client data).
namespace gPrestige {

struct Row {
    int id = 0;
    std::string icon;
    std::string name;   // text key formatted with pre
    std::string des;    // text key formatted with the price
    long long pre = 0;  // prestige gained
    long long costcrystal = 0;
    long long costgold = 0;

    // Crystal when the row costs crystal, otherwise gold.
    bool paidInCrystal() const { return costcrystal > 0; }
    long long price() const { return paidInCrystal() ? costcrystal : costgold; }
};

const std::vector<Row>& rows();
// The row of that id; null for any other.
const Row* get(long long id);

}  // namespace gPrestige
