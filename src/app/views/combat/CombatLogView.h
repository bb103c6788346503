#pragma once

#include <memory>

#include "app/views/public/PanelTabLayer.h"
#include "engine/Types.h"

namespace engine {
class ListView;
class Widget;
}  // namespace engine

class MilitaryChallengeView;

// The arena's battle log, laid over the arena window: the player's arena
// records, ten more rows a tap on the load-more row, each opening its report
// (and marking it read), its outcome badge replaying the fight. It works on
// the challenge tab's own list, so read marks and deletions show there; how
// many rows were shown is kept for the game session.
class CombatLogView : public PanelTabLayer {
public:
    using Json = engine::Json;

    static constexpr const char* kLayout = "csd/operation_center/ui_military_exercise_record.csb";
    static constexpr int kPageRows = 10;

    // Cuts the list in place to `cap` records and adds the window to the tab's window.
    static void open(const std::shared_ptr<MilitaryChallengeView>& tab, const std::shared_ptr<Json>& records, int cap);

    std::string typeName() const override { return "CombatLogView"; }

    // Adds the next ten rows (the load-more row's tap).
    void nextPage();
    // The report's delete: the record of that id leaves the list (and its
    // row), then the server is told once.
    void remove(const Json& record);
    // The window's close: the challenge tab redraws its streak and badge.
    void destroy();
    // Marks the record of row `index` (from 0) read and opens its report.
    void openRow(size_t index);
    void replayRow(size_t index);

    // How many records have rows; kept across openings within a game session.
    static int shown();
    static void resetShown();
    size_t rowCount() const;
    bool hasMoreRow() const;
    const std::shared_ptr<engine::ListView>& list() const { return list_; }

private:
    CombatLogView() = default;
    friend class PanelTabLayer;

    void build(const std::shared_ptr<MilitaryChallengeView>& tab, const std::shared_ptr<Json>& records, int cap);
    void appendRows(size_t first, size_t last);
    std::shared_ptr<engine::Widget> makeRow(const Json& record);
    void drawReadState(const std::shared_ptr<engine::Widget>& row, bool read);
    void takeMoreRow();
    void putMoreRow();
    size_t count() const;

    engine::LayoutResult ui_;
    std::shared_ptr<engine::ListView> list_;
    engine::NodePtr rowTemplate_;
    std::shared_ptr<engine::Widget> moreRow_;
    std::weak_ptr<MilitaryChallengeView> tab_;
    std::shared_ptr<Json> records_;
};
