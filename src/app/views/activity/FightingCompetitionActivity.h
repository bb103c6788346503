#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/views/public/PanelTabLayer.h"
#include "engine/Types.h"

namespace engine {
class Button;
class ListView;
}  // namespace engine

// The combat-power race (activity 6): the event page (period, rule, reward
// bands, the claim button and the five ways to raise combat power of gZldbp,
// each a jump) and the ranking (own row, the top 30, the gap to first place).
// Added to the activity centre without a slide; closes the standard way.
class FightingCompetitionActivity : public PanelTabLayer {
public:
    static constexpr const char* kName = "FightingCompetitionActivity";
    static constexpr const char* kLayout =
        "res/csd/mainmap_left/activity_announcement/activity/fighting_competition/ui_fighting_competition_main.csb";
    static constexpr const char* kAction = "RankActivityAction";
    static constexpr int kActivityId = 6;
    static constexpr size_t kTopCount = 30;

    // Builds the window and sends the open request; the caller adds it.
    static std::shared_ptr<FightingCompetitionActivity> create();

    // One line of a reward list: name, "x" and amount of each reward of kinds
    // 1 to 6, with nothing between; other kinds and unknown ids add nothing.
    static std::string getItemStr(const engine::Json& rewards);
    // The own row's rank: the number, "30+" at 0 or below.
    static std::string ownRankText(int64_t rownum);
    // A band's rank: "N" when first and last are equal, else "N-M".
    static std::string bandText(int64_t rankmin, int64_t rankmax);

    std::string typeName() const override { return kName; }
    void close() override;

    // The claim button's action.
    void claim();
    // The jump of a gZldbp row (1 to 5), as its button does.
    void jump(int way);

    const engine::Json& record() const { return record_; }
    std::shared_ptr<engine::ListView> eventList() const;
    std::shared_ptr<engine::ListView> rankList() const;
    std::shared_ptr<engine::Button> claimButton() const;
    engine::NodePtr eventPage() const;
    engine::NodePtr rankPage() const;

private:
    FightingCompetitionActivity() = default;
    friend class PanelTabLayer;
    void build();
    void onOpen(const engine::Json& reply);
    void buildEventPage();
    void buildRankPage();
    void showPage(int tab);

    engine::LayoutResult ui_;
    engine::Json record_;
    bool opened_ = false;
};
