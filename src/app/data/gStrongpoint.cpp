/*
 * Picks strongpoint rows by territory, builds the label of a march and completes a server record
 * from its row. All row data comes from the shared table, so it has to be loaded first.
 */
#include "app/data/gStrongpoint.h"

#include <cstdint>
#include <limits>

#include "app/cfg/TextTemplate.h"

namespace gStrongpoint {

std::vector<const Row*> territory(int terrid) {
    std::vector<const Row*> out;
    for (const auto& [id, row] : table.rows()) {
        if (row.terrid == terrid) out.push_back(&row);
    }
    return out;
}

std::string kindLabelKey(int type) { return "occupy_type_" + std::to_string(type); }

std::string marchLabel(const Row& row, const TableFile::TextLookup& text) {
    // Without a lookup function or a text for the kind, the label is empty and "(name)" remains.
    auto label = text ? text(kindLabelKey(row.type)) : std::nullopt;
    return TextTemplate::format("%s(%s)", {label.value_or(""), row.name});
}

bool mergeInto(engine::Json& record) {
    if (!record.is_object()) return false;
    auto it = record.find("id");
    if (it == record.end() || !it->is_number_integer()) return false;
    // The id is read wide, so that a huge one cannot wrap onto a real row.
    const auto id = it->get<std::int64_t>();
    if (id < 0 || id > std::numeric_limits<int>::max()) return false;
    const Row* row = get(static_cast<int>(id));
    if (!row) return false;
    // Writing starts only after every check has passed, which keeps a refused record unchanged.
    record["id"] = row->id;
    TableFile::writeFields(*row, record);
    return true;
}

}  // namespace gStrongpoint
