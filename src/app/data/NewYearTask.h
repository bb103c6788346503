#pragma once

#include <string>
#include <string_view>

#include "app/data/TableFile.h"

// The task rows of the two new-year events (spring blessing and lucky
// chest): the target and the text keys of the description (takes the
// target) and of the progress (takes the progress and the total).
namespace NewYearTask {

struct Row {
    int id = 0;
    int count = 0;
    std::string desc;
    std::string progress;

    template <class S, class V>
    static void fields(S& s, V& v) {
        v.key(s.id);
        v("count", s.count);
        v("desc", s.desc);
        v("progress", s.progress);
    }
};

}  // namespace NewYearTask

namespace blessing_task {
inline constexpr std::string_view kFile = "blessing_task.json";
inline TableFile::Table<NewYearTask::Row> table{kFile};
inline constexpr TableFile::Get<table> get;
inline constexpr TableFile::RowsOf<table> rows;
}  // namespace blessing_task

namespace lucky_task {
inline constexpr std::string_view kFile = "lucky_task.json";
inline TableFile::Table<NewYearTask::Row> table{kFile};
inline constexpr TableFile::Get<table> get;
inline constexpr TableFile::RowsOf<table> rows;
}  // namespace lucky_task
