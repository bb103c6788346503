#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/data/TableFile.h"

// VIP levels 0 to 10 and their privileges.
namespace gVIP {

struct Row {
    int lv = 0;
    int exp = 0;  // VIP experience needed, a total
    int troopsNum = 0;
    std::string vippow;  // key of the rich-text description
    int queueNum = 0;
    int buildQueue = 0;
    double strengthScale = 0;
    double commandPro = 0;

    // The level is the key; the row's `lv` repeats it and is not read.
    template <class S, class V>
    static void fields(S& s, V& v) {
        v.key(s.lv);
        v("exp", s.exp);
        v("troopsNum", s.troopsNum);
        v("vippow", s.vippow);
        v("queueNum", s.queueNum);
        v("buildQueue", s.buildQueue);
        v("strengthScale", s.strengthScale);
        v("commandPro", s.commandPro);
    }
};

// The privileges a queue dialog can be short of.
enum class Limit { troopsNum, queueNum, buildQueue };

inline constexpr std::string_view kFile = "VIP.json";
inline constexpr int kMaxLevel = 10;

inline TableFile::Table<Row> table{kFile};
inline constexpr TableFile::Load<table> load;
inline constexpr TableFile::Clear<table> clear;
inline constexpr TableFile::Get<table> get;
inline constexpr TableFile::RowsOf<table> rows;

// The first of the levels 1 to 10 whose value of the limit is above the
// value at `vipLv`; absent when none is (or `vipLv` has no row).
std::optional<int> levelLifting(Limit limit, int vipLv);
// VIP experience still needed to reach `level` with `vipExp`; absent without a row.
std::optional<int> expToReach(int level, int vipExp);
// Researches that may run at once: `queueNum` + 1 (1 for a level without a row).
int researchLimit(int vipLv);
// The fraction added to the chance of strengthening a part (0 without a row).
double strengthBonus(int vipLv);

// The VIP header: at level 10 or above the maximum; below it the experience
// still needed for the next level and the bar's share in per cent (0 to 100).
struct Progress {
    bool atMax = false;
    int nextLevel = 0;
    int expNeeded = 0;
    double percent = 0;
};
Progress progress(int vipLv, int vipExp);

}  // namespace gVIP
