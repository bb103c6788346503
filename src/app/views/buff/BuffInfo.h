#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/unit/PlayerState.h"
#include "app/views/buff/ItemRowsWindow.h"
#include "engine/Node.h"

// The buff window of the main city: the buffs the server lists (kept in
// PlayerData.buffInfos, whose times the player-state tick counts down) with
// their time left, each but the territory-war buff opening to the items that
// grant it, to use one owned or to buy one and use it at once. The rows are
// made once, in the sorted order; after each use the list is asked for again
// and every row is pointed at the new entry of its buff, without reordering.
// Leaving the scene refreshes the city's shortcut column and badges.
class BuffInfo : public ItemRowsWindow {
public:
    static constexpr const char* kLayout = "csd/public/UI_BUFF.csb";
    static constexpr float kRedrawSeconds = 1.0f;

    // Sends BuffAction openBuff (with the wait layer); its reply becomes
    // PlayerData.buffInfos, sorted, and the window opens on the parent with
    // a slide. Without a parent nothing is sent (logged).
    static void show(const engine::NodePtr& parent);
    // The larger time first; equal times by ascending templateId.
    static void sortBuffs(std::vector<BuffInfoVO>& list);
    // The window on the entries PlayerData.buffInfos holds now, in their
    // order, for the caller to add (show adds it and slides it in); null
    // when its layout is missing.
    static std::shared_ptr<BuffInfo> create();

    std::string typeName() const override { return "BuffInfo"; }
    void onExit() override;
    // Slides the window out, then removes it.
    void close() { slideOut(); }

    // The buff id of each row, top to bottom (open detail panels left out).
    std::vector<int> rowBuffs() const;
    // The row of a buff; null when the window has none.
    std::shared_ptr<engine::Widget> rowOf(int buffId) const;

private:
    struct Row {
        int buffId = 0;
        std::weak_ptr<engine::Widget> node;
        // Where the row's entry stands in PlayerData.buffInfos, and the entry
        // as last pointed to, shown when the list no longer holds the buff.
        std::optional<size_t> entry;
        BuffInfoVO kept;
    };

    BuffInfo() = default;
    bool build();
    // The entry a row shows.
    const BuffInfoVO& entryOf(const Row& row) const;
    void drawPlain(const Row& row);
    void redrawTimes();
    void repoint();
    const Row* rowOfNode(const engine::Widget* node) const;

    const std::vector<int>* itemsOf(const engine::Widget* row) const override;
    BuffItemPanel::OwnedFn ownedFor(const engine::Widget* row) const override;
    void afterUse(const std::string& itemName) override;

    std::vector<Row> rows_;
};
