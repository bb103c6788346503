#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/unit/PlayerState.h"
#include "app/views/buff/ItemRowsWindow.h"
#include "engine/Node.h"

// The warehouse window of the main city: the protected amount, the gold, and
// for each resource of gResources its output, its stock against the
// capacity and the time left on its production boost, all read from the
// player record once a second. Each resource row opens to the items that give
// or boost the resource, to use one owned or to buy one and use it at once;
// after a use the player record is fetched again and the rows redrawn.
class ResInfo : public ItemRowsWindow {
public:
    static constexpr const char* kLayout = "csd/public/ResInfo.csb";
    static constexpr float kRedrawSeconds = 1.0f;

    // The window, for the caller to add and slide in; it is entered among the
    // open windows and redraws every second. Null when its layout is missing.
    static std::shared_ptr<ResInfo> create();
    // Slides the most recently created window out and removes it; nothing
    // (logged) when it is not open.
    static void close();

    std::string typeName() const override { return "ResInfo"; }
    void onExit() override;
    // Selects the row at the 0-based position of the list (the gold row is
    // 0), as a tap does: a closed resource row opens.
    void expandIndex(int index);
    // Re-reads every row's values from the player record and redraws.
    void redraw();

private:
    struct Row {
        int resourceId = 0;
        int buff = 0;
        std::vector<int> items;
        std::weak_ptr<engine::Widget> node;
        // The values shown, re-read before each redraw.
        long long output = 0;
        long long stock = 0;
        long long capacity = 0;
        double boost = 0;
    };

    ResInfo() = default;
    bool build();
    void readValues(const BasicData& record);
    void drawRow(const Row& row) const;
    const Row* rowOfNode(const engine::Widget* node) const;

    const std::vector<int>* itemsOf(const engine::Widget* row) const override;
    BuffItemPanel::OwnedFn ownedFor(const engine::Widget* row) const override;
    void afterUse(const std::string& itemName) override;
    void closeTapped() override { close(); }

    std::vector<Row> rows_;
};
