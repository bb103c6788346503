#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "app/views/public/PanelTabLayer.h"
#include "app/views/troops/TroopsOpener.h"
#include "engine/LayoutLoader.h"
#include "engine/Types.h"

// One territory of the territory war: its strongpoint map with the holders,
// the occupation bar and its arrow, the owner, the attack cooldown (ended
// early for gold), the three buff counts with the buff shop, a box for one
// strongpoint with scout and attack, and the army group's war log page by
// page. It counts the cooldown down every second and asks again every 30 s,
// except while a battle is shown.
class TerritoriesContend : public PanelTabLayer, public TroopsOpener {
public:
    using Json = engine::Json;

    static constexpr const char* kLayout = "res/csd/operation_center/territories_war/ui_territories_contend.csb";
    static constexpr const char* kAction = "GuildwarAction";
    static constexpr float kCountdownSeconds = 1.0f;
    static constexpr float kRefreshSeconds = 30.0f;
    static constexpr float kPlaceDelay = 0.01f;
    static constexpr int kTroopsOpenType = 8;
    // The occupation arrows, looping on the layout's "arrow_green" and "arrow_red".
    static constexpr const char* kGreenArrow = "res/art/skill/skillbuff;skillbuff_green_loop;loop_play";
    static constexpr const char* kRedArrow = "res/art/skill/skillbuff;skillbuff_red_loop;loop_play";
    static constexpr const char* kArrowAnim = "arrow_anim";
    static constexpr int kLogTypes = 14;

    // Asks for the territory and opens the window on the parent, sliding in.
    static void show(const engine::NodePtr& parent, int64_t terrId);
    // Asks whether the strongpoint may be attacked; state 1 opens the troops
    // window on the parent with the same record.
    static void checkCanAtk(const engine::NodePtr& parent, int64_t terrId, int64_t sId, std::optional<bool> needUpdate);
    // The window of a territory reply (without it: an empty window that asks nothing).
    static std::shared_ptr<TerritoriesContend> create(const engine::NodePtr& parent = nullptr, const Json& reply = Json());

    std::string typeName() const override { return "TerritoriesContend"; }
    // Asks for the territory again unless a battle is shown.
    void updateServer(double dt) override;

    // Stores a territory reply, each strongpoint merged with its table row.
    void store(const Json& reply);
    void updateView();
    void updateBtnInfo();
    void updateAtkTime(float dt);
    void selectStrongpoint(int64_t sId);
    void hideBox();
    void tapAction();
    void tapSpy();
    void ViewPage(int page);
    void requestLog();

    const Json& info() const { return info_; }
    int nowPage() const { return nowPage_; }
    bool boxShown() const { return boxShown_; }
    std::optional<int64_t> selected() const { return selected_; }
    int64_t price() const { return price_; }
    double atkCD() const { return atkCD_; }
    engine::NodePtr node(std::string_view name) const;
    // Whether the territory counts as the player's side.
    bool playerSide() const;
    // The text and colour of one war-log record; nothing for a type without a text.
    struct LogLine {
        std::string text;
        std::optional<engine::Color3B> colour;  // none: the row template's own
    };
    static std::optional<LogLine> logLine(const Json& record);
    static std::string occupyText(double occupy);

    void onEnter() override;
    void onExit() override;

private:
    TerritoriesContend() = default;
    friend class PanelTabLayer;
    void attach();
    void placeMap();
    void drawCountdown();
    void appendLog(const Json& reply);
    std::weak_ptr<TerritoriesContend> weakSelf();

    engine::LayoutResult content_;
    Json info_ = Json::object();
    int64_t terrId_ = 0;
    int nowPage_ = -1;
    std::optional<int64_t> selected_;
    bool boxShown_ = false;
    int64_t price_ = 0;
    double atkCD_ = 0;
    engine::NodePtr logRow_;
    engine::NodePtr moreRow_;
    std::vector<engine::NodePtr> points_;
};
