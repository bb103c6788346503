#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Types.h"

class WareHourseView;

// The crystal exchange, the warehouse's fourth sub-tab: offers of part items
// for one of the three part crystals, some for gold as well.
class PartExchange {
public:
    struct Offer {
        int id;
        int itemid;     // template of `parts`
        int showindex;  // 1..3 one currency's list; 4 all three
        int count;
        int64_t gold;   // besides the crystal; 0 none
        std::array<int64_t, 3> crystal;
    };
    static const std::vector<Offer>& table();
    // The offers of currency 1..3, in table order; empty outside.
    static const std::vector<const Offer*>& offers(int currency);
    // The most offers one currency lists (the rows kept).
    static size_t longestList();

    explicit PartExchange(std::weak_ptr<WareHourseView> warehouse);
    // Wires the currency and description buttons on the kept layout.
    void attach();
    // The owned counts and the list of the current currency.
    void redraw();
    void choose(int currency);
    int currency() const { return currency_; }
    // What the row's button does, on the affordability as drawn.
    void tapExchange(size_t row);

    struct Drawn {
        const Offer* offer = nullptr;
        bool goldOk = false;
        bool crystalOk = false;
    };
    const std::vector<Drawn>& drawn() const { return drawn_; }

private:
    std::weak_ptr<WareHourseView> warehouse_;
    int currency_ = 1;
    std::vector<Drawn> drawn_;
};
