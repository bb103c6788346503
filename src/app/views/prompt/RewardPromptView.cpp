/*
 * Builds reward, record and detail dialogs from layouts: load a page, fill nodes found by path,
 * wire the taps. The two reward functions turn server rows into RewardRow values and hand them to
 * openRewardList, which draws them and sets up closing. The search box and the material card
 * register themselves as the current dialog after loading and close through closePage, while the
 * rest take their own root off the scene. Click handlers hold the page's nodes weakly, so a
 * handler does not keep its own dialog alive.
 */
#include "app/views/prompt/RewardPromptView.h"

#include <algorithm>
#include <cmath>

#include "app/cfg/PartsQualityCfg.h"
#include "app/cfg/StringRes.h"
#include "app/data/gItem.h"
#include "app/data/parts.h"
#include "app/views/kit/DialogUtil.h"
#include "app/util/JsonRecord.h"
#include "app/util/MyAudio.h"
#include "app/views/kit/NodeTranslator.h"
#include "app/views/kit/showShader.h"
#include "app/views/public/CardUtil.h"
#include "app/views/kit/RewardDisplay.h"
#include "engine/Button.h"
#include "engine/Director.h"
#include "engine/ImageView.h"
#include "engine/Layout.h"
#include "engine/ListView.h"
#include "engine/Log.h"
#include "engine/TextField.h"

namespace {

using engine::NodePtr;
using JsonRecord::getInt;

// Closes a dialog: the current-dialog slot is emptied when it is the one.
void closePage(const NodePtr& page) {
    // A handler passes what its weak pointer yields, which is null once the page has been freed.
    if (!page) return;
    if (PromptView::currentPage() == page) {
        PromptView::destroyLast();
    } else {
        // When another dialog has become current meanwhile, only this page goes and the newer one
        // stays.
        page->removeFromParent();
    }
}

// Makes a widget tappable: the button sound plays first, then the function runs. A null node or
// one that is no widget is passed over, so a layout lacking a button still opens. The function is
// called without a check, so it must not be empty; optional callbacks are tested inside the
// lambdas passed here.
void onClick(const NodePtr& node, std::function<void()> fn) {
    auto w = engine::nodeCast<engine::Widget>(node);
    if (!w) return;
    w->setTouchEnabled(true);
    w->addClickEventListener([fn = std::move(fn)](engine::Widget*) {
        MyAudio::playButtonEffect();
        fn();
    });
}

// Lets callers loop over a server value without testing it: anything but an array, null included,
// reads as no rows. The empty array is static because a reference is returned; for the same reason
// the rows passed in must outlive the result.
const engine::Json& listOf(const engine::Json& rows) {
    static const engine::Json empty = engine::Json::array();
    return rows.is_array() ? rows : empty;
}

// A value of a server row for a "%d" or "%s" of a text: numbers stay numbers.
TextTemplate::Arg argOf(const engine::Json& v) {
    // Integers are tested first because is_number is true for them as well: 7 stays an integer,
    // 7.5 becomes a double, and "7" goes on as text.
    if (v.is_number_integer()) return TextTemplate::Arg(JsonRecord::toInt(v));
    if (v.is_number()) return TextTemplate::Arg(v.get<double>());
    return TextTemplate::Arg(JsonRecord::toText(v));
}

// The row template, taken out of the layout so that only its copies show.
NodePtr takeTemplate(const engine::LayoutResult& page, std::string_view name) {
    auto t = page.find(name);
    if (t) {
        // The returned pointer keeps the node alive once its parent lets go, so callers hold it
        // while they clone. Clones are made visible again by cloneRow.
        t->removeFromParent();
        t->setVisible(false);
    }
    return t;
}

// One line of a reward list, already looked up and formatted, so that part rewards and forum
// rewards can share openRewardList.
struct RewardRow {
    std::optional<std::string> frame;  // none: the frame is hidden
    std::string icon;
    std::string text;
};

// Shared last step of both reward lists. It clones the template once for each row, then picks one
// of two ways to close: a tap on the list or mask for mode 2, the OK button otherwise. An empty
// row vector still opens the dialog, with an empty list.
void openRewardList(std::string_view title, std::optional<int> mode, const std::vector<RewardRow>& rows,
                    PromptView::Fn closeFn, int zOrder) {
    auto page = PromptView::loadPage(RewardPromptView::kRewardLayout, zOrder);
    if (!page) return;
    auto outline = page.find("panel_mask/panel_outline");
    auto list = page.find<engine::ListView>("panel_mask/panel_outline/listview_info");
    auto tmpl = takeTemplate(page, "panel_mask/panel_outline/panel_desc");
    for (const auto& r : rows) {
        auto row = CardUtil::cloneRow(tmpl);
        // Without a template or a list the row is dropped, but the dialog still opens and can be
        // closed.
        if (!row || !list) continue;
        auto frame = row->seekNodeByName("icon_item");
        if (frame) {
            frame->setVisible(r.frame.has_value());
            if (r.frame) CardUtil::changePic(frame, *r.frame);
        }
        CardUtil::changePic(row->seekNodeByName("icon_resource"), r.icon);
        CardUtil::setText(row->seekNodeByName("text_content"), r.text);
        list->pushBackCustomItem(row);
    }
    CardUtil::setText(page, "panel_mask/panel_outline/text_award", title);

    // The click handlers share this Pop and keep it alive after the function returns. It refers to
    // its nodes weakly, so page, handler and Pop form no ownership cycle.
    auto pop = std::make_shared<CardUtil::Pop>(page.root, outline);
    auto close = [pop, closeFn] { pop->close(closeFn, true); };
    auto ok = page.find("panel_mask/panel_outline/btn_confirm");
    // An absent mode compares unequal to 2 and so gets the OK button.
    const bool tapToClose = mode == 2;
    if (list) {
        // The layout's width is kept when it has one; 510 stands in when it is zero or less. Only
        // the height depends on the mode.
        const float width = list->getContentSize().width > 0 ? list->getContentSize().width : 510;
        list->setContentSize({width, tapToClose ? 500.0f : 420.0f});
    }
    if (tapToClose) {
        if (ok) ok->setVisible(false);
        // List and mask both get the handler, so a tap on either closes. Should one tap reach
        // both, the second call stops at Pop's closing flag and closeFn still runs once.
        DialogUtil::addClickEvent(list, close);
        onClick(page.find("panel_mask"), close);
    } else {
        if (ok) ok->setVisible(true);
        onClick(ok, close);
    }
    pop->popIn();
}

}  // namespace

// Loads through LayoutLoader instead of PromptView::loadPage, which would close the current
// dialog, and so has to add the page to the scene itself. The selection has no store of its own: a
// row is selected while its mark button is bright, and the handlers read and write that state.
void RewardPromptView::reform(const std::vector<std::string>& names, ReformFn okFn) {
    auto page = engine::LayoutLoader::load(kReformLayout);
    if (!page) return;
    auto scene = engine::Director::getInstance().getRunningScene();
    if (!scene) {
        engine::log("RewardPromptView: no running scene for the quality select");
        return;
    }
    scene->addChild(page.root);
    std::vector<std::weak_ptr<engine::Button>> marks;
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string row = "Panel_quality_" + std::to_string(i + 1);
        CardUtil::setText(page, row + "/Text_name", names[i]);
        auto mark = page.find<engine::Button>(row + "/Button_select");
        if (mark) {
            showShader::buttonToGray(mark);
            // Not bright means not selected, so the dialog opens with nothing chosen.
            mark->setBright(false);
            // The mark follows the row's taps, not its own.
            mark->setTouchEnabled(false);
        }
        // Pushed even when the mark is missing, because the position in this vector gives the
        // row's number later; skipping one would shift the numbers of the rows after it.
        marks.push_back(mark);
        std::weak_ptr<engine::Button> weak = mark;
        onClick(page.find(row), [weak] {
            if (auto m = weak.lock()) m->setBright(!m->isBright());
        });
    }
    // Selects every row unless all are selected already, in which case it clears them. With rows 1
    // and 3 of three selected, the first tap selects all three and the next clears them all.
    onClick(page.find("Button_All"), [marks] {
        bool all = true;
        for (const auto& w : marks) {
            if (auto m = w.lock()) all = all && m->isBright();
        }
        for (const auto& w : marks) {
            if (auto m = w.lock()) m->setBright(!all);
        }
    });
    std::weak_ptr<engine::Node> weakPage = page.root;
    onClick(page.find("Button_7"), [marks, weakPage, okFn] {
        std::set<int> selected;
        // Positions count from 0 and the reported numbers from 1: bright marks at positions 0 and
        // 2 give {1, 3}. With nothing selected the function receives an empty set and decides for
        // itself.
        for (size_t i = 0; i < marks.size(); ++i) {
            auto m = marks[i].lock();
            if (m && m->isBright()) selected.insert(static_cast<int>(i + 1));
        }
        // A false result leaves the dialog open with its selection intact, so the player can
        // correct it.
        if (okFn && okFn(selected)) {
            if (auto p = weakPage.lock()) p->removeFromParent();
        }
    });
    // Leaves without calling okFn, so the selection is dropped.
    onClick(page.find("Button_1"), [weakPage] {
        if (auto p = weakPage.lock()) p->removeFromParent();
    });
}

// Opens the search box with a slide and offers two ways out: the delete button closes at once
// without searching, the search button runs the function and then slides the box away.
void RewardPromptView::research(std::function<void(const std::string&)> searchFn, int zOrder) {
    auto page = PromptView::loadPage(kSearchLayout, zOrder);
    if (!page) return;
    // Set only after loadPage, which closes the dialog current until then. From here on the next
    // dialog opened will close this one.
    PromptView::CurrentView = PromptView::View{page.root};
    auto panel = page.find("panel_mask/panel_friend_search");
    if (panel) NodeTranslator::transUp(panel);
    std::weak_ptr<engine::Node> weakPage = page.root;
    std::weak_ptr<engine::Node> weakPanel = panel;
    std::weak_ptr<engine::TextField> weakField =
        page.find<engine::TextField>("panel_mask/panel_friend_search/panel_name/textfield_name");
    onClick(page.find("panel_mask/panel_friend_search/btn_delete"), [weakPage] { closePage(weakPage.lock()); });
    onClick(page.find("panel_mask/panel_friend_search/btn_search"), [weakPage, weakPanel, weakField, searchFn] {
        auto field = weakField.lock();
        // The text is read and handed over before the slide starts, while the field still exists.
        // A missing field counts as empty text.
        if (searchFn) searchFn(field ? field->getString() : std::string());
        auto panel = weakPanel.lock();
        // The panel may have been freed during the search call, so it is locked only afterwards.
        if (!panel) return;
        // A dialog opened by the search has closed this one already: the
        // slide then never ends and nothing else is removed.
        NodeTranslator::transDown(panel, [weakPage] {
            auto p = weakPage.lock();
            // The page can outlive its removal if something still holds it; a page without a
            // parent has already been closed.
            if (p && p->getParent()) closePage(p);
        });
    });
}

// Fills the card from the part row during the call; the handlers keep only the page, so the row
// need not outlive it.
void RewardPromptView::partInfo(const parts::Row& part, int source, int zOrder) {
    auto page = PromptView::loadPage(kPartInfoLayout, zOrder);
    if (!page) return;
    PromptView::CurrentView = PromptView::View{page.root};
    const std::string bg = "panel_mask/panel_bg/";
    CardUtil::setText(page, bg + "text_part", part.name);
    CardUtil::setText(page, bg + "text_desc", part.decript);
    // The material's picture stands in place of the frame.
    CardUtil::changePic(page.find(bg + "icon_bg"), part.icon);
    CardUtil::setVisible(page, bg + "icon_bg/icon_part", false);
    CardUtil::setText(page, bg + "Text_way", StringRes::text(source == 1 ? "supply_line" : "activity"));
    std::weak_ptr<engine::Node> weakPage = page.root;
    // Both buttons do the same thing, as the card has nothing to confirm.
    for (const char* name : {"btn_close", "btn_confirm"}) {
        onClick(page.find(bg + name), [weakPage] { closePage(weakPage.lock()); });
    }
}

// Turns part rewards into list rows. The part row supplies name, icon and frame, the server row
// the amounts.
void RewardPromptView::reward(std::string_view title, std::optional<int> mode, const engine::Json& rows, Fn closeFn,
                              int zOrder) {
    std::vector<RewardRow> out;
    for (const auto& r : listOf(rows)) {
        const auto id = getInt(r, "rewardId");
        // The range test comes before the cast to int: an id such as 3000000000 would otherwise
        // turn into a different number and might match the wrong part. Ids of zero or below count
        // as unknown too.
        const parts::Row* part = id > 0 && id < INT32_MAX ? parts::get(static_cast<int>(id)) : nullptr;
        if (!part) {
            engine::logf("RewardPromptView: reward row names part {}, which the parts table lacks", id);
            continue;
        }
        RewardRow row;
        // With no background for this quality and type the frame stays unset, and openRewardList
        // hides the frame node.
        if (auto frame = PartsQualityCfg::background(part->que, part->type)) row.frame = std::string(*frame);
        row.icon = part->icon;
        // Supplies gained, or the range a cell can give ("6~10").
        const engine::Json& supplies = JsonRecord::field(r, "supplies");
        // Text such as "6~10" is passed through unchanged, since reading it as a number would lose
        // the range; a numeric 8 is printed as "8".
        row.text = StringRes::format("search_reward_desc", part->name, getInt(r, "rewardCount"),
                                     supplies.is_string() ? supplies.get<std::string>()
                                                          : std::to_string(getInt(r, "supplies")));
        out.push_back(std::move(row));
    }
    openRewardList(title, mode, out, std::move(closeFn), zOrder);
}

// The forum's counterpart of reward, looking up items instead of parts. No frame is set, so these
// rows show the icon alone.
void RewardPromptView::reward4MilitaryForum(std::string_view title, std::optional<int> mode, const engine::Json& rows,
                                            Fn closeFn, int zOrder) {
    std::vector<RewardRow> out;
    for (const auto& r : listOf(rows)) {
        const auto id = getInt(r, "templateId");
        const gItem::Row* item = id > 0 && id < INT32_MAX ? gItem::get(static_cast<int>(id)) : nullptr;
        if (!item) {
            engine::logf("RewardPromptView: forum reward names item {}, which the item table lacks", id);
            continue;
        }
        RewardRow row;
        row.icon = item->icon;
        // An item's name is a key into the string table and is resolved here, unlike a part's
        // name, which is used as it stands.
        row.text = StringRes::format("militarypulpit005", StringRes::text(item->name), getInt(r, "count"),
                                     getInt(r, "credit"));
        out.push_back(std::move(row));
    }
    openRewardList(title, mode, out, std::move(closeFn), zOrder);
}

void RewardPromptView::rewardRecord(int kind, const engine::Json& rows, int zOrder) {
    auto page = PromptView::loadPage(kRecordLayout, zOrder);
    if (!page) return;
    // Any kind other than 1 gets the treasure texts.
    const bool blessing = kind == 1;
    const std::string emptyText = StringRes::text(blessing ? "springBlessing_20" : "luckyTreasure_12");
    const std::string word = StringRes::text(blessing ? "springBlessing_26" : "luckyTreasure_4");
    const std::string info = "panel_mask/panel_outline/panel_info";
    auto panel = page.find(info);
    auto list = page.find<engine::ListView>(info + "/listview_info");
    auto tmpl = takeTemplate(page, info + "/panel_desc");
    // The list's own empty text is the panel's child, not the row template's.
    auto empty = panel ? panel->getChildByName("text_content") : nullptr;
    const auto& list_ = listOf(rows);
    if (empty) {
        CardUtil::setText(empty, emptyText);
        // Shown only when there are no draws, so it does not lie over the rows.
        empty->setVisible(list_.empty());
    } else {
        engine::logf("layout {}: node \"{}/text_content\" not found", kRecordLayout, info);
    }
    for (size_t i = 0; i < list_.size(); ++i) {
        auto row = CardUtil::cloneRow(tmpl);
        if (!row || !list) continue;
        // The caption key carries the draw's number counted from 1: the row at index 0 uses
        // "number_of_times_1". The string table therefore needs one such entry for each draw that
        // can be listed.
        CardUtil::setText(row->seekNodeByName("text_content"),
                          StringRes::format("number_of_times_" + std::to_string(i + 1), word));
        CardUtil::setText(row->seekNodeByName("text_desc_01"),
                          StringRes::format("springBlessing_22", argOf(JsonRecord::field(list_[i], "c"))));
        CardUtil::setText(row->seekNodeByName("text_desc_02"),
                          StringRes::format("springBlessing_23", argOf(JsonRecord::field(list_[i], "g"))));
        list->pushBackCustomItem(row);
    }
    auto pop = std::make_shared<CardUtil::Pop>(page.root, page.find("panel_mask/panel_outline"));
    // No function to run afterwards; the handler's copy of the pointer keeps the Pop alive until
    // the button is used.
    onClick(page.find("panel_mask/panel_outline/btn_confirm"), [pop] { pop->close({}, true); });
    pop->popIn();
}

// Chooses where the pictures go by what the cell and the record offer. A cell with an outline
// child shows the icon inside that outline; without one, a back picture goes on the cell itself
// with the icon on top; with neither, the cell itself becomes the icon and the child is hidden.
void RewardPromptView::setRewardInfo(const engine::NodePtr& cell, const StringUtil::RewardDisplayInfo& info) {
    if (!cell) return;
    CardUtil::setText(cell->getChildByName("text_name"), info.title);
    CardUtil::setText(cell->getChildByName("num_info"), "x " + std::to_string(info.count));
    auto icon = cell->getChildByName("icon_reward");
    auto outline = cell->getChildByName("panel_outline");
    if (outline) {
        if (icon) {
            icon->setVisible(true);
            CardUtil::changePic(icon, info.icon);
        }
        // An empty name leaves the outline picture from the layout in place.
        if (!info.outIcon.empty()) CardUtil::changePic(outline, info.outIcon);
    } else if (!info.backIcon.empty()) {
        if (icon) {
            icon->setVisible(true);
            CardUtil::changePic(icon, info.icon);
        }
        CardUtil::changePic(cell, info.backIcon);
    } else {
        if (icon) icon->setVisible(false);
        CardUtil::changePic(cell, info.icon);
    }
}

// Sizes the window to its content before filling it: the list and background heights follow from
// the number of rows, then cells are placed in pairs.
void RewardPromptView::showRewards(std::string_view title, const engine::Json& rewards, Fn closeFn, int zOrder) {
    auto page = PromptView::loadPage(kGridLayout, zOrder);
    if (!page) return;
    // Sized by the cells shown, so a gift without a display record leaves no hole.
    const auto gifts = StringUtil::getRewardsData(rewards);
    CardUtil::setText(page, "panel_bg/text_title", title);
    auto bg = page.find("panel_bg");
    auto list = page.find<engine::ListView>("panel_bg/listview_item");
    auto general = takeTemplate(page, "panel_bg/panel_01");
    auto other = takeTemplate(page, "panel_bg/panel_02");
    const float cellHeight = other ? other->getContentSize().height : 0;
    // Rounded up so that an odd last gift gets its own row; the cast to float keeps the half that
    // integer division would drop. Five gifts with cells 100 high give 3 rows and h = 300, hence a
    // list of 320 and a background of 490.
    const float h = cellHeight * std::ceil(static_cast<float>(gifts.size()) / 2);
    if (list && bg) {
        list->setContentSize({list->getContentSize().width, h + 20});
        bg->setContentSize({bg->getContentSize().width, h + 190});
        // The title is moved along with the list's new top edge, as the list has grown or shrunk
        // under it.
        if (auto t = page.find("panel_bg/text_title")) t->setPositionY(h + list->getPositionY() + 20);
    }
    // Kept outside the loop because the cell at an odd index joins the line made for the even
    // index before it.
    std::shared_ptr<engine::Layout> line;
    for (size_t i = 0; i < gifts.size() && list; ++i) {
        const auto& gift = gifts[i];
        auto cell = CardUtil::cloneRow(!gift.outIcon.empty() ? general : other);
        if (!cell) continue;
        setRewardInfo(cell->getChildByName("icon"), gift);
        if (i % 2 == 0) {
            // Two cells a row.
            line = engine::Layout::create();
            line->setContentSize({list->getContentSize().width, cellHeight});
            list->pushBackCustomItem(line);
        }
        // With the anchor at the lower left corner, the position below is the cell's left edge: in
        // a list 600 wide, index 2 lands at 0 and index 3 at 300.
        cell->setAnchorPoint({0, 0});
        cell->setPosition((i % 2) * list->getContentSize().width / 2, 0);
        line->addChild(cell);
    }
    std::weak_ptr<engine::Node> weakPage = page.root;
    onClick(page.find("panel_bg/btn_confirm"), [weakPage, closeFn] {
        // This dialog has no pop-out: the page goes at once, and the function runs after it has
        // left the scene.
        if (auto p = weakPage.lock()) p->removeFromParent();
        if (closeFn) closeFn();
    });
}
