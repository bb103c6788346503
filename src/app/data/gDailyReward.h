#pragma once

#include <string>
#include <string_view>

#include "app/data/TableFile.h"
#include "app/data/gDailyTask.h"

// The chest of each daily page, keyed by the page 1 to 4.
namespace gDailyReward {

struct Row {
    int id = 0;
    int type = 0;      // the page
    std::string cond;  // the target, "count:N"
    std::string desc;  // text key
    gDailyTask::Reward reward;

    template <class S, class V>
    static void fields(S& s, V& v) {
        v.key(s.id);
        v("type", s.type);
        v("cond", s.cond);
        v("desc", s.desc);
        v("reward", s.reward);
    }
};

inline constexpr std::string_view kFile = "DailyReward.json";

inline TableFile::Table<Row> table{kFile};
inline constexpr TableFile::Load<table> load;
inline constexpr TableFile::Clear<table> clear;
inline constexpr TableFile::Get<table> get;
inline constexpr TableFile::RowsOf<table> rows;

}  // namespace gDailyReward
