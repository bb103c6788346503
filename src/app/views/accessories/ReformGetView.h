#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/unit/AddAttrCost.h"
#include "engine/LayoutLoader.h"

// The preview of a decomposition: what the entries will give, as a dialog of
// yield cells (one part or fragment) or as the text of a two-button dialog (a
// batch). Its OK runs the caller's callback, which sends the decomposition;
// the preview itself sends nothing.
class ReformGetView {
public:
    using Callback = std::function<void()>;
    static constexpr const char* kLayout = "csd/public/ReformGetLayer.csb";
    static constexpr float kBaseHeight = 295;
    static constexpr float kRowHeight = 125;
    static constexpr int kCells = 6;

    // Shows the preview on the parent (the batch dialog on the running scene)
    // and returns the summary text. Nothing is shown for an empty list.
    static std::string open(const engine::NodePtr& parent, const std::vector<PartPtr>& entries, bool batch,
                            Callback callback);

    // " name x amount" for each entry above 0, in entry order.
    static std::string summary(const AddAttrCost::Cost& yield);
    // The entries (0-based) the dialog shows: all six, unless the blueprints
    // are 0, when the zeros among crystal to drills are dropped.
    static std::vector<size_t> shownEntries(const AddAttrCost::Cost& yield);
    // 295 and 125 per started row of two cells.
    static float dialogHeight(size_t shownCells);
    // The title: the first entry's quality text and "accessories" or its type text.
    static std::string title(const PartEntry& first);

    // The dialog made for the single preview; null when none was made.
    static engine::NodePtr make(const std::vector<PartPtr>& entries, Callback callback);
};
