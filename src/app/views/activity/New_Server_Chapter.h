#pragma once

#include <memory>
#include <string>

#include "app/views/kit/EventWindow.h"

namespace engine {
class Button;
class ListView;
class Text;
}  // namespace engine

// The new-server ranking windows (activities 4 and 5), one implementation for
// both: page 1 the period, description, rules, reward bands and the claim
// button; page 2 the player's own row and the top ten. The twins differ only
// in their configuration (Twin). The hub builds one and adds it; it asks for
// its own reply, and its close removes it at once without reloading the hub.
class NewServerRanking : public EventWindow::Window {
public:
    struct Twin {
        const char* name;
        int activityId;
        const char* layout;
        const char* openMethod;
        const char* claimMethod;
        const char* rules;  // the DescriptCfg entry
    };
    static constexpr const char* kAction = "RankActivityAction";
    static constexpr int kMaxRanked = 10;

    std::string typeName() const override { return twin_.name; }
    const Twin& twin() const { return twin_; }

    void setShowPage(int page);
    int shownPage() const { return page_; }
    void freshInfo();
    void freshRank();
    // The claim button's tap.
    void claim();

    const engine::Json& data() const { return data_; }
    const engine::LayoutResult& page() const { return layout_; }
    std::shared_ptr<engine::ListView> infoList() const;
    std::shared_ptr<engine::ListView> rankList() const;
    std::shared_ptr<engine::Button> claimButton() const;
    std::shared_ptr<engine::Text> periodLabel() const;

    // The band label's rank text: "1", or "4-10".
    static std::string bandText(const engine::Json& band);
    // The own row's rank text: rownum above 0, else "10+".
    static std::string ownRankText(const engine::Json& info);

protected:
    explicit NewServerRanking(const Twin& twin) : twin_(twin) {}
    // Loads the panel and the layout and sends the open request.
    bool build();
    template <typename T>
    static std::shared_ptr<T> make() {
        std::shared_ptr<T> w(new T());
        if (!w->build()) return nullptr;
        return w;
    }

private:
    void onOpen(const engine::Json& reply);

    Twin twin_;
    engine::LayoutResult layout_;
    engine::Json data_;
    int page_ = 1;
};

// Activity 4: campaign stars.
class New_Server_Chapter : public NewServerRanking {
public:
    static constexpr Twin kTwin{"New_Server_Chapter",
                                4,
                                "res/csd/mainmap_left/activity_announcement/activity/new_server_chapter_competition/"
                                "ui_new_server_chapter_competition_main.csb",
                                "openStarRank",
                                "getStarRankGift",
                                "New_Server_Chapter_shuoming"};
    // The window, its open request sent; the caller (the hub) adds it.
    static std::shared_ptr<New_Server_Chapter> create() { return make<New_Server_Chapter>(); }

private:
    friend class NewServerRanking;
    New_Server_Chapter() : NewServerRanking(kTwin) {}
};
