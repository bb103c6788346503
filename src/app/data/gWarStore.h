#pragma once

#include <map>

// The war store's offers by unit id: the merit price of one exchange and the
// military rank from which the offer is open (client data).
namespace gWarStore {

struct Row {
    int id = 0;
    long long warcon = 0;
    int warlv = 0;
};

const std::map<int, Row>& rows();
// The row of that unit id; null when the store has none.
const Row* get(long long unitId);

}  // namespace gWarStore
