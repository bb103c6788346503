#pragma once

#include <cstdint>
#include <memory>

#include "app/unit/AccessoryItem.h"

// Owned entries made for a test, their templates looked up in the loaded parts table.
class PartEntries {
public:
    // Whole parts by kind, slot and quality as the table numbers them.
    static int64_t partId(int kind, int slot, int que) { return ((slot - 1) * 4 + (que - 1)) * 4 + kind; }

    PartPtr entry(int64_t templateId, int64_t strLv = 0, int64_t relv = 0, int64_t count = 1) {
        auto e = std::make_shared<PartEntry>();
        e->id = ++next_;
        e->templateId = templateId;
        e->strLv = strLv;
        e->relv = relv;
        e->count = count;
        e->data = AccessoryItem::getDataById(templateId);
        return e;
    }
    // A stack of the fragment that composes into `target`; null when the table has none.
    PartPtr fragmentOf(int64_t target, int64_t count) {
        for (const auto& [id, row] : parts::rows()) {
            if (parts::isFragment(row) && row.upId == target) return entry(id, 0, 0, count);
        }
        return nullptr;
    }

private:
    int64_t next_ = 0;
};
