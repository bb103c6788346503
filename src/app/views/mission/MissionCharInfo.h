#pragma once

#include <memory>
#include <vector>

#include "engine/Layer.h"
#include "engine/LayoutLoader.h"

// The chapter window: the 16 stages of one chapter with their locks and
// stars, the energy line, the chapter's star total and its three star chests.
// It lies on the campaign map; an open stage hands over to the troops window.
class CharInfo : public engine::Layer {
public:
    static constexpr const char* kFrameLayout = "res/csd/public/PanelBgLarge.csb";
    static constexpr const char* kLayout = "res/csd/public/Chapters_Info.csb";
    // The start-up pool's stage rows (the row "Panel_Item" of kLayout).
    static constexpr const char* kRowPool = "CharInfo";
    static constexpr int kColumns = 4;
    static constexpr int kChestItem = 1;
    static constexpr int kChestBuff = 2;

    // Builds the window of the chapter (1 to 21) and makes it g_charInfo; the
    // opener adds it.
    static std::shared_ptr<CharInfo> create(int chapter);

    std::string typeName() const override { return "CharInfo"; }
    void onEnter() override;
    void onExit() override;

    // Asks for the chapter (PveAction openMission, no wait layer) and redraws on the reply.
    void enter();
    // Redraws the whole window from the stored chapter record and the player record.
    void FreshChar();
    // Claims chest 1 to 3 (PveAction getCharReward); kind 1 an item, 2 a buff.
    void getReward(int chest, int kind, int id);

    int chapter() const { return chapter_; }
    const engine::LayoutResult& layout() const { return content_; }
    const engine::LayoutResult& frame() const { return frame_; }
    // The stage rows of the last redraw, stage 1 first.
    const std::vector<engine::NodePtr>& stageRows() const { return rows_; }

private:
    CharInfo() = default;
    void build(int chapter);
    void drawEnergy();
    void drawStages();
    void drawChests(long long starTotal);
    void growList();
    engine::NodePtr takeRow();

    int chapter_ = 1;
    engine::LayoutResult frame_;
    engine::LayoutResult content_;
    std::vector<engine::NodePtr> rows_;
    bool grown_ = false;
};

// The open chapter window; empty when none is open.
extern std::weak_ptr<CharInfo> g_charInfo;
