/*
 * Orders the goods of one tab by looking up each id's row during the comparison; the caller's list
 * is left unchanged.
 */
#include "app/data/gGuildstore.h"

#include <algorithm>

namespace gGuildstore {

const Row* find(int templateId, int tab) { return get(templateId, tab); }

std::vector<int> sorted(const std::vector<int>& templateIds, int tab) {
    std::vector<int> ids = templateIds;
    std::stable_sort(ids.begin(), ids.end(), [tab](int a, int b) {
        const Row* ra = find(a, tab);
        const Row* rb = find(b, tab);
        // Two ids without rows compare as equal, which keeps the ordering strict as the sort
        // requires.
        if (!ra || !rb) return ra && !rb;
        if (ra->unlocklv != rb->unlocklv) return ra->unlocklv < rb->unlocklv;
        return ra->order < rb->order;
    });
    return ids;
}

}  // namespace gGuildstore
