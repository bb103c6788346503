/*
 * Builds stage keys and picture file names; empty paths between semicolons are skipped, so "a;;b"
 * gives "a.png" and "b.png".
 */
#include "app/data/gGuildFb.h"

namespace gGuildFb {

std::string key(int chapter, int stage) { return TableFile::pairKey(chapter, stage); }

std::vector<std::string> pictures(const Row& row) {
    std::vector<std::string> out;
    if (row.icon.empty()) return out;
    for (std::string_view path : TableFile::split(row.icon, ';')) {
        if (!path.empty()) out.push_back(std::string(path) + ".png");
    }
    return out;
}

}  // namespace gGuildFb
