#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/unit/Commander.h"
#include "app/util/RichDescript.h"
#include "app/views/public/PanelTabLayer.h"
#include "engine/Node.h"

namespace engine {
class ListView;
class Widget;
}  // namespace engine

// The player information window: tab 1 the profile (base, military, command
// and prestige sections), tab 2 the commander skills, tab 3 the builder list.
// Each page is built the first time its tab is chosen. The server rules every
// number: the window shows the player record, sends requests and copies the
// replies back.
class PlayerInfo : public PanelTabLayer {
public:
    static constexpr int kProfileTab = 1;
    static constexpr int kSkillsTab = 2;
    // The tab of the builder list.
    static constexpr int kBuildersTab = 3;

    static constexpr const char* kProfileLayout = "res/csd/public/TabProduce.csb";
    static constexpr const char* kBaseLayout = "res/csd/public/PlayerBaseInfo.csb";
    static constexpr const char* kMilitaryLayout = "res/csd/public/PlayerJunXian.csb";
    static constexpr const char* kCommandLayout = "res/csd/public/PlayerTongShuai.csb";
    static constexpr const char* kPrestigeLayout = "res/csd/public/PlayerShengWang.csb";
    static constexpr const char* kSkillListLayout = "res/csd/public/TabListView1.csb";
    static constexpr const char* kSkillBottomLayout = "res/csd/public/PlayerSkillBottom.csb";
    static constexpr const char* kRunningLayout = "res/csd/public/ProducingItem.csb";
    static constexpr const char* kSkillPool = "PlayerInfoSkill";
    static constexpr const char* kBuilderPool = "PlayerInfoBuilder";

    static constexpr float kListHeight = 950;
    static constexpr int kMaxEnergy = 50;
    static constexpr int kEnergyPerPurchase = 5;
    static constexpr float kRefreshSeconds = 0.9f;
    static constexpr float kRebuildDelay = 1.99f;
    static constexpr int kCommandBookStoreRow = 43;
    static constexpr int kResetPrice = 28;

    // The window for the scene, for the caller to add (the city keeps the
    // last one), shown on the tab given (0: its first). Null when it cannot
    // be built.
    static engine::NodePtr create(const engine::NodePtr& scene, int tab = 0);

    std::string typeName() const override { return "PlayerInfo"; }

    // Refills the four profile sections from the player record.
    void FreshInfo();
    // Rebuilds the skills page.
    void FreshSkill();
    // Rebuilds the builder list.
    void FreshBuild();
    // Shows the page of that tab and hides the others that exist.
    void ViewPage(int page);
    // The command section's description: the next level, its troops, the
    // chance, the level it needs (red while the player is below it), the books.
    RichDescript commandInfoText() const;
    // The skill the automatic level-up would raise, with its target level.
    std::optional<Commander::MinSkill> getMinSkill() const;

    // The pages (null until built) and the rows of the builder list.
    engine::NodePtr page(int tab) const;
    std::shared_ptr<engine::ListView> profileList() const { return profileList_; }
    std::shared_ptr<engine::ListView> skillList() const { return skillList_; }
    std::shared_ptr<engine::ListView> builderList() const { return builderList_; }
    const std::vector<Commander::BuilderEntry>& builderEntries() const { return entries_; }
    engine::NodePtr section(int position) const;
    engine::NodePtr skillBottom() const { return skillBottom_; }

    void onEnter() override;
    void onExit() override;

private:
    friend class PanelTabLayer;
    PlayerInfo() = default;
    void init(const engine::NodePtr& scene);
    void showTab(int index);
    std::weak_ptr<PlayerInfo> weakSelf();

    // A page of the shared list layout for the tab, named; its list.
    std::shared_ptr<engine::ListView> addListPage(int tab, const char* name);
    // profile
    void buildProfile();
    void wireProfile();
    void fillBase(const BasicData& b);
    void fillMilitary(const BasicData& b);
    void fillCommand(const BasicData& b);
    void fillPrestige(const BasicData& b);
    void drawEnergy();
    void buyEnergy();
    void upCommandLv();
    void showCommandInfo();
    void openEnnoble();
    void openWarShop();

    // skills
    void buildSkills();
    void fillSkillRow(const std::shared_ptr<engine::Widget>& row, const SkillVO& skill, const BasicData& b);
    void sendSkill(const char* method, int64_t skillId);
    void buySkillItems();

    // builders
    void buildBuilders();
    std::shared_ptr<engine::Widget> runningRow(const engine::LayoutResult& layout, size_t index);
    std::shared_ptr<engine::Widget> idleRow(size_t index);
    void tickRunning(const engine::NodePtr& row, size_t index, float dt);
    void drawIdle(const engine::NodePtr& row, size_t index);
    void upgrade(const Commander::BuilderEntry& e);
    void upgradeNow(const Commander::BuilderEntry& e);
    void speedUp(const Commander::BuilderEntry& e);
    void cancelBuild(const Commander::BuilderEntry& e);

    std::weak_ptr<engine::Node> scene_;
    engine::NodePtr pages_[4];
    std::shared_ptr<engine::ListView> profileList_;
    engine::NodePtr sections_[4];
    std::shared_ptr<engine::ListView> skillList_;
    engine::NodePtr skillBottom_;
    std::shared_ptr<engine::ListView> builderList_;
    std::vector<Commander::BuilderEntry> entries_;
    // Bumped at every rebuild: a row's timer of an earlier list does nothing.
    unsigned builderGeneration_ = 0;
};
