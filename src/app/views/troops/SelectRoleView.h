#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "app/unit/Formation.h"
#include "engine/Node.h"

// The general picker of a formation slot: the generals not yet placed nor
// away, strongest first, in a grid of three columns. A tap on a card hands
// that general to the editor (count 1) and closes; its view button opens the
// general's card over the picker.
class SelectRoleView : public engine::Node {
public:
    using PickFn = std::function<void(std::optional<Formation::Entry> entry, int64_t count)>;
    static constexpr const char* kLayout = "csd/troops/layer_troops_select_general.csb";
    static constexpr const char* kName = "SelectRoleView";
    static constexpr int kStarPanels = 5;

    // Sorts the editor's list in place by fight, highest first, and adds the
    // picker on it to the editor. Nothing opens when the layout is missing.
    static void open(const engine::NodePtr& editor, PickFn callback, Formation::Candidates& troopslist);

    std::string typeName() const override { return kName; }
    void close();

private:
    SelectRoleView() = default;
    void pick(const Formation::Entry& entry);

    PickFn callback_;
};
