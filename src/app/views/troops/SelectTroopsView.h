#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/unit/Formation.h"
#include "engine/Node.h"

namespace engine {
class ListView;
class Slider;
}  // namespace engine

// The unit picker of an empty formation slot: the unit stacks not yet placed
// in a grid of three columns, and how many of the selected stack go into the
// slot (1 to the smaller of the stack and the lead limit), by slider, minus
// and plus. Confirm hands the choice to the editor; close and cancel do not.
class SelectTroopsView : public engine::Node {
public:
    using PickFn = std::function<void(std::optional<Formation::Entry> entry, int64_t count)>;
    static constexpr const char* kLayout = "csd/SelectTroopsLayer.csb";
    static constexpr const char* kName = "SelectTroopsView";

    // Adds the picker to the editor, on the offer list copied, its first row
    // selected. Nothing opens when the list is null or the layout is missing.
    static void open(const engine::NodePtr& editor, PickFn callback, int64_t leadcount,
                     const Formation::Candidates* troopslist);

    std::string typeName() const override { return kName; }

    // Selects the row at that index of the offer list.
    void select(size_t index);
    // Sets the chosen count; the slider follows unless the change came from it.
    void setCount(int64_t count, bool fromSlider = false);
    void close();

    std::optional<size_t> selected() const { return selected_; }
    int64_t count() const { return count_; }
    int64_t maximum() const { return maximum_; }

private:
    struct Row {
        Formation::Entry entry;
        std::weak_ptr<engine::Node> node;
    };

    SelectTroopsView() = default;
    void build(const Formation::Candidates& list, const std::shared_ptr<engine::ListView>& listView);
    void showRowCount(const Row& row, std::optional<int64_t> chosen);
    void confirm();

    PickFn callback_;
    int64_t leadcount_ = 0;
    std::vector<Row> rows_;
    engine::NodePtr rowTemplate_;
    std::weak_ptr<engine::Slider> slider_;
    std::weak_ptr<engine::Node> countText_;
    std::optional<size_t> selected_;
    int64_t maximum_ = 0;
    int64_t count_ = 0;
};
