#pragma once

#include <memory>
#include <string>

#include "app/views/public/PanelTabLayer.h"
#include "engine/LayoutLoader.h"
#include "engine/Types.h"

namespace engine {
class ListView;
class Widget;
}  // namespace engine

// The leaderboards: combat power, campaign stars and honour, each tab the
// own row then the top of the ranking, 20 rows a page, up to 5 pages.
class Ranks : public PanelTabLayer {
public:
    static constexpr const char* kLayout = "res/csd/ranking/ui_ranking_main.csb";
    static constexpr int kRowsPerPage = 20;
    static constexpr int kMaxPages = 5;

    struct Page {
        std::string prefix;     // "panel_attack", ...
        std::string valueText;  // "text_attack", ...
        int type = 0;           // the getRank type sent
        engine::NodePtr node;
        std::shared_ptr<engine::ListView> list;
        engine::Json data;  // the reply, kept for the window's life
        int pageNum = 1;
        bool asked = false;
    };

    // The window on tab 1; the caller adds it to the main city.
    static engine::NodePtr create(const engine::NodePtr& scene);
    // The rank text: "--" for 0, else the number.
    static std::string changeShowRankNum(int64_t rank);

    std::string typeName() const override { return "Ranks"; }
    void initTabs();
    void ViewPage(int page);
    void resetContent();
    void FreshAttack() { fresh(attack); }
    void FreshChapter() { fresh(chapter); }
    void FreshHonor() { fresh(honor); }
    // The show-more row's tap on a page.
    void tapMore(int page);

    Page& page(int index) { return index == 1 ? attack : index == 2 ? chapter : honor; }

    Page attack = makePage("panel_attack", "text_attack", 1);
    Page chapter = makePage("panel_chapter", "text_star", 3);
    Page honor = makePage("panel_honor", "text_honor", 2);

private:
    friend class PanelTabLayer;
    Ranks() = default;
    static Page makePage(const char* prefix, const char* value, int type) {
        Page p;
        p.prefix = prefix;
        p.valueText = value;
        p.type = type;
        return p;
    }
    void select(int index);
    void fresh(Page& p);
    std::shared_ptr<engine::Widget> makeRow(const Page& p, const char* suffix, const engine::Json& row,
                                            bool rankText) const;
    int indexOf(const Page& p) const;

    engine::LayoutResult sheet_;
};
