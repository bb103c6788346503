/*
 * Runs a resource-gathering race: one window with a leaders page and a targets page, and a second
 * window with the full ranking of one resource. show asks the server first and creates the window
 * from the reply, which is kept in data_ and feeds both pages. On the targets page a row expands
 * into its target lines: getExHeight builds them to measure them, then lvListener inserts that
 * same node. A claim writes the returned record back into data_ and redraws the lines if that row
 * is open. Resource kinds and targets count from 1, while arrays and records are indexed from 0.
 */
#include "app/views/activity/LittleMakeGreat.h"

#include "app/cfg/StringRes.h"
#include "app/data/Tank.h"
#include "app/data/gActivity.h"
#include "app/data/gUIeffect.h"
#include "app/net/Connect.h"
#include "app/util/JsonRecord.h"
#include "app/util/RichDescript.h"
#include "app/util/StringTemp.h"
#include "app/views/kit/Animation.h"
#include "app/views/kit/CommonWidgets.h"
#include "app/views/kit/DialogUtil.h"
#include "app/views/kit/EventWindow.h"
#include "app/views/kit/showShader.h"
#include "app/views/prompt/FlyWordPrompt.h"
#include "app/views/public/CardUtil.h"
#include "app/views/public/DescriptView.h"
#include "app/views/public/ExpandListView.h"
#include "app/views/public/SpecialView.h"
#include "engine/Button.h"
#include "engine/CheckBox.h"
#include "engine/ListView.h"
#include "engine/Log.h"
#include "engine/Text.h"

namespace {

using engine::Json;

// In tab order: tab k shows kPages[k - 1].
constexpr const char* kPages[2] = {"panel_rankings", "panel_targets"};

// A missing root or node is passed over quietly, so a layout without it does not stop the window.
void showChild(const engine::NodePtr& root, const std::string& name, bool visible) {
    if (auto n = root ? root->seekNodeByName(name) : nullptr) n->setVisible(visible);
}

// Turns each string into a line of its own. An empty string becomes a single space, so that the
// line still has a run with text in it; preview uses this to add blank lines.
RichDescript whiteLines(const std::vector<std::string>& lines) {
    RichDescript d;
    for (const auto& text : lines) {
        RichLine line;
        line.runs.push_back(RichRun{text.empty() ? " " : text, CommonColor::White, 24, "", nullptr});
        d.lines.push_back(std::move(line));
    }
    return d;
}

std::string amount(const Json& record, const char* key) {
    return StringTemp::toNumText(static_cast<double>(JsonRecord::getInt(record, key)));
}

}  // namespace

// ---- the race window -----------------------------------------------------------

void LittleMakeGreat::show(const engine::NodePtr& parent, int64_t id) {
    if (!parent) {
        engine::log("LittleMakeGreat: no parent to open on");
        return;
    }
    // The reply may come after the parent has gone. The weak pointer lets that case end without a
    // window and keeps the request from holding the parent alive.
    std::weak_ptr<engine::Node> weak = parent;
    Connect::sendMsg(kAction, "openActivityGather", Json{{"type", id}}, [weak, id](const Json& reply) {
        if (auto p = weak.lock()) create(p, id, reply);
    });
}

std::shared_ptr<LittleMakeGreat> LittleMakeGreat::create(const engine::NodePtr& parent, int64_t id, const Json& reply) {
    if (!parent) return nullptr;
    // The title comes from the kTitleActivity row whichever id was opened; the id itself selects
    // the reward tables and goes with the claims.
    const gActivity::Row* act = gActivity::find(kTitleActivity);
    auto window = PanelTabLayer::create<LittleMakeGreat>(
        parent, Data{act ? act->name : std::string(),
                     std::vector<std::string>{StringRes::text("activitydes_101"), StringRes::text("activitydes_102")}});
    window->setName("LittleMakeGreat");
    parent->addChild(window);
    // The window is already attached to the parent at this point, so a failed build has to take it
    // off again before null is returned.
    if (!window->build(id, reply)) {
        window->removeFromParent();
        return nullptr;
    }
    return window;
}

// kTitleActivity reads the first table and every other id the second. Callers test the result for
// null and then show a target of 0 or leave the reward text empty.
const gActivitygather::TargetRow* LittleMakeGreat::targetRow(int64_t id, int target) {
    return id == kTitleActivity ? gActivitygathertargetreward1::get(target) : gActivitygathertargetreward2::get(target);
}

// Copies the rows in the order the table yields them and drops the keys. The ranking window lists
// them in that order.
std::vector<gActivitygather::RankRow> LittleMakeGreat::rankRows(int64_t id) {
    const auto& rows = id == kTitleActivity ? gActivitygatherReward1::rows() : gActivitygatherReward2::rows();
    std::vector<gActivitygather::RankRow> out;
    for (const auto& [key, row] : rows) out.push_back(row);
    return out;
}

std::string LittleMakeGreat::unitName(int unit) {
    const Tank::Row* row = Tank::get(unit);
    return row ? StringRes::text(row->name) : std::string();
}

// The order matters: layout_, data_ and expand_ have to be set before initTabs at the end, because
// the pages it leads to read all three. A missing layout is the only failure; other absent nodes
// are skipped.
bool LittleMakeGreat::build(int64_t id, const Json& reply) {
    id_ = id;
    layout_ = engine::LayoutLoader::load(kLayout);
    if (!layout_) {
        engine::logf("LittleMakeGreat: no layout {}", kLayout);
        return false;
    }
    addChild(layout_.root);
    // The templates stay in the tree as models for copyOf, but must not be seen themselves.
    showChild(layout_.root, "panel_templates", false);
    data_ = reply.is_object() ? reply : Json::object();
    std::weak_ptr<LittleMakeGreat> weak = std::static_pointer_cast<LittleMakeGreat>(shared_from_this());
    if (auto list = layout_.find<engine::ListView>("listview_target")) {
        // Both callbacks hold the window weakly, since the window itself keeps expand_. With the
        // window gone, opening a row does nothing and the height is 0.
        expand_ = ExpandListView::create(
            list,
            [weak](ExpandListView& l, const std::shared_ptr<engine::Widget>& row, long index, int type) {
                if (auto w = weak.lock()) w->lvListener(l, row, index, type);
            },
            [weak](const std::shared_ptr<engine::Widget>& row, long) {
                auto w = weak.lock();
                return w ? w->getExHeight(row) : 0.0f;
            });
    }
    DialogUtil::addClickEvent(layout_.find("btn_about"), [weak] {
        if (auto w = weak.lock()) DescriptView::open(w, StringTemp::Descript(StringRes::text("Promptwords_1")));
    });
    for (int r = 1; r <= kResources; ++r) {
        auto panel = layout_.find("panel_leader_" + std::to_string(r));
        if (!panel) continue;
        CardUtil::setText(panel->seekNodeByName("text_res"), StringRes::text(kResourceNames[r - 1]));
        if (auto b = engine::nodeCast<engine::Button>(panel->seekNodeByName("btn_rank")))
            b->setTitleText(StringRes::text("ranking_list"));
        // The loop variable r is captured by value, so each button keeps its own resource kind.
        DialogUtil::addClickEvent(panel->seekNodeByName("btn_rank"), [weak, r] {
            if (auto w = weak.lock()) w->openRank(r);
        });
    }
    initTabs();
    return true;
}

// Both handlers are registered before tab 1 is selected, so the selection finds its handler in
// place.
void LittleMakeGreat::initTabs() {
    std::weak_ptr<LittleMakeGreat> weak = std::static_pointer_cast<LittleMakeGreat>(shared_from_this());
    for (int k = 1; k <= 2; ++k) {
        registerTabEvent(k, [weak, k] {
            if (auto w = weak.lock()) w->ViewPage(k);
        });
    }
    setTabSelect(1);
}

// Fills the page before showing it and hiding the other. Each switch to the targets page rebuilds
// its list from data_, which folds an open row and brings the counts of reached targets up to
// date.
void LittleMakeGreat::ViewPage(int index) {
    tab_ = index;
    if (index == 1) {
        FreshFindRank();
    } else {
        FreshPeopleTarget();
    }
    for (int k = 1; k <= 2; ++k) showChild(layout_.root, kPages[k - 1], k == index);
}

// Gives null when the layout, the template or the clone is missing, so callers have to check. The
// copy is made visible explicitly because a clone may take over a hidden state from its model.
engine::NodePtr LittleMakeGreat::copyOf(const char* templateName) const {
    auto model = layout_ ? layout_.find(templateName) : nullptr;
    auto row = model ? CardUtil::cloneRow(model) : nullptr;
    if (row) row->setVisible(true);
    return row;
}

// The list is cleared only once both the list and the copy are there, so a missing template leaves
// the old text standing. The label inside the copy serves just to give the font size, with 24 as
// the fallback.
void LittleMakeGreat::paragraph(const char* listName, const char* key) {
    auto list = layout_.find<engine::ListView>(listName);
    auto para = copyOf("panel_para");
    if (!list || !para) return;
    list->removeAllItems();
    auto label = engine::nodeCast<engine::Text>(para->seekNodeByName("text_para"));
    const float size = label ? label->getFontSize() : 24;
    SpecialView::addRichText(para, StringTemp::Descript(StringRes::text(key), size));
    list->pushBackCustomItem(std::dynamic_pointer_cast<engine::Widget>(para));
}

void LittleMakeGreat::FreshFindRank() {
    CardUtil::setText(layout_.find("text_time"),
                      JsonRecord::getText(data_, "startTime") + "～" + JsonRecord::getText(data_, "endTime"));
    CardUtil::setText(layout_.find("text_get_time"),
                      JsonRecord::getText(data_, "getStartTime") + "～" + JsonRecord::getText(data_, "getEndTime"));
    CardUtil::setText(layout_.find("text_time_label"), StringRes::text("act_race_period"));
    CardUtil::setText(layout_.find("text_get_label"), StringRes::text("act_claim_period"));
    paragraph("listview_desc", "activitydes_105");
    for (int r = 1; r <= kResources; ++r) {
        auto panel = layout_.find("panel_leader_" + std::to_string(r));
        if (!panel) continue;
        // Entry 0 is taken as the leader, which relies on the server sending the list best first.
        // A missing or empty list clears the name, so none is left from an earlier fill.
        const Json& ranks = JsonRecord::field(data_, kRankLists[r - 1]);
        const bool any = ranks.is_array() && !ranks.empty();
        CardUtil::setText(panel->seekNodeByName("text_name"), any ? JsonRecord::getText(ranks[0], "name") : "");
    }
}

// Finds a record by position, not by its resType field: kind 1 is element 0, so the server's array
// has to be in order of kind. The pointer leads into the stored reply; fetch it again after a
// claim instead of keeping it. Kinds below 1 or past the end give null.
const Json* LittleMakeGreat::record(int resType) const {
    const Json& records = JsonRecord::field(data_, "activityGatherTargetVOs");
    if (!records.is_array() || resType < 1 || static_cast<size_t>(resType) > records.size()) return nullptr;
    const Json& r = records[static_cast<size_t>(resType - 1)];
    return r.is_object() ? &r : nullptr;
}

std::shared_ptr<engine::ListView> LittleMakeGreat::targetList() const {
    return layout_ ? layout_.find<engine::ListView>("listview_target") : nullptr;
}

engine::NodePtr LittleMakeGreat::openLines() const { return open_.lock(); }

void LittleMakeGreat::FreshPeopleTarget() {
    paragraph("listview_goal", "activitydes_109");
    auto list = targetList();
    if (!list || !expand_) return;
    // The list, rows_ and the note of the open row are reset together, because they all refer to
    // widgets that are being removed.
    list->removeAllItems();
    rows_.clear();
    open_.reset();
    openRes_ = 0;
    const Json& records = JsonRecord::field(data_, "activityGatherTargetVOs");
    if (!records.is_array()) return;
    for (const Json& rec : records) {
        if (!rec.is_object()) continue;
        const int64_t resType = JsonRecord::getInt(rec, "resType");
        auto row = std::dynamic_pointer_cast<engine::Widget>(copyOf("panel_res_row"));
        // Every row is copied from the same template, so once one copy fails the later ones would
        // fail too.
        if (!row) break;
        // Counts every target whose field is not 0, so both claimable (1) and claimed (2) ones:
        // fields of 2, 1 and 0 count as two reached.
        int reached = 0;
        for (int k = 1; k <= kTargets; ++k)
            reached += JsonRecord::getInt(rec, ("target" + std::to_string(k)).c_str()) != 0;
        const std::string name =
            resType >= 1 && resType <= kResources ? StringRes::text(kResourceNames[resType - 1]) : std::string();
        CardUtil::setText(row->seekNodeByName("text_res"),
                          name + ":" + std::to_string(reached) + "/" + std::to_string(kTargets));
        if (auto box = engine::nodeCast<engine::CheckBox>(row->seekNodeByName("cb_expand"))) box->setSelected(false);
        expand_->pushExpandItem(row);
        // Ties the widget to its resource kind, which getExHeight later looks up. The kind comes
        // from the record and not from the row's position, because entries that are not objects
        // are skipped.
        rows_.push_back({row, static_cast<int>(resType)});
    }
}

// Does more than measure: it builds and fills the lines for the row and leaves them in building_
// for lvListener to insert. Whatever an earlier call left there is dropped first. A row not found
// in rows_, or a missing template, gives height 0 and nothing to insert.
float LittleMakeGreat::getExHeight(const std::shared_ptr<engine::Widget>& row) {
    building_.reset();
    buildingRes_ = 0;
    for (const auto& r : rows_) {
        if (r.widget.lock() != row) continue;
        building_ = copyOf("panel_lines");
        buildingRes_ = r.resType;
        if (building_) drawLines(building_, r.resType);
        break;
    }
    return building_ ? building_->getContentSize().height : 0.0f;
}

// On opening, takes over the node that getExHeight left in building_, so that call has to come
// first. Any other type counts as closing.
void LittleMakeGreat::lvListener(ExpandListView& list, const std::shared_ptr<engine::Widget>& row, long index,
                                 int type) {
    auto box = engine::nodeCast<engine::CheckBox>(row ? row->seekNodeByName("cb_expand") : nullptr);
    if (type == ExpandListView_Type_Open) {
        if (box) box->setSelected(true);
        if (auto lines = std::dynamic_pointer_cast<engine::Widget>(building_)) {
            // index is the place of the tapped row, so index + 1 puts the lines directly below it.
            list.insertExpandContent(lines, index + 1);
            open_ = lines;
            openRes_ = buildingRes_;
        }
        // Once inserted, the lines are tracked through open_ alone, so building_ is cleared and
        // the next opening starts from a fresh copy.
        building_.reset();
        return;
    }
    if (box) box->setSelected(false);
    open_.reset();
    openRes_ = 0;
}

void LittleMakeGreat::drawLines(const engine::NodePtr& lines, int resType) {
    const Json* rec = record(resType);
    // Stands in for a missing record, so the lines are still drawn, with their targets from the
    // table. It has to outlive r, which may refer to it.
    const Json empty = Json::object();
    const Json& r = rec ? *rec : empty;
    const std::string glow(gUIeffect::effect(gUIeffect::kRotatingGlow));
    std::weak_ptr<LittleMakeGreat> weak = std::static_pointer_cast<LittleMakeGreat>(shared_from_this());
    for (int k = 1; k <= kTargets; ++k) {
        auto line = lines->seekNodeByName("panel_line_" + std::to_string(k));
        if (!line) continue;
        const gActivitygather::TargetRow* cfg = targetRow(id_, k);
        const double target = cfg ? cfg->targetcount : 0;
        CardUtil::setText(line->seekNodeByName("text_target"), StringTemp::toNumText(target));
        // Progress is not capped at the target: a gather of 120 against a target of 100 is shown
        // with both figures as they are.
        CardUtil::setText(line->seekNodeByName("text_progress"),
                          amount(r, "gather") + "/" + StringTemp::toNumText(target));
        auto button = engine::nodeCast<engine::Button>(line->seekNodeByName("btn_target"));
        if (!button) continue;
        const int64_t state = JsonRecord::getInt(r, ("target" + std::to_string(k)).c_str());
        // State 0 is a target not reached, whose button opens the preview; 1 can be claimed and 2
        // has been claimed. The textures are set on every draw because the same button changes its
        // role when its lines are redrawn after a claim.
        if (state == 0) {
            button->loadTextures(kInfoButton, kInfoButtonPressed, "");
            button->setTitleText("");
        } else {
            button->loadTextures(kClaimButton, kClaimButtonPressed, "");
            button->setTitleText(StringRes::text(state == 1 ? "attach" : "already_attach"));
        }
        if (state == 2) showShader::buttonToGray(button);
        Common::setBtnTouchEnable(button, state != 2);
        if (state == 1) {
            Animation::playAnimation(button, glow, true, kGlowMargin);
        } else {
            // Needed on a redraw: a button that glowed in state 1 would otherwise go on glowing
            // after its reward was claimed.
            Animation::stopAnimation(button, glow);
        }
        DialogUtil::addClickEvent(button, [weak, resType, k] {
            if (auto w = weak.lock()) w->tapTarget(resType, k);
        });
    }
}

// Reads the state from data_ at the time of the tap, not from when the button was drawn, so it
// follows the latest reply. State 1 claims, 0 previews, and any other value does nothing. A
// missing record counts as 0.
void LittleMakeGreat::tapTarget(int resType, int target) {
    const Json* rec = record(resType);
    const int64_t state = rec ? JsonRecord::getInt(*rec, ("target" + std::to_string(target)).c_str()) : 0;
    if (state == 1) {
        claimTarget(resType, target);
    } else if (state == 0) {
        preview(resType, target);
    }
}

// The resource kind is unused because the reward tables depend only on the activity and the target
// number. The two empty strings become blank lines at the end.
void LittleMakeGreat::preview(int, int target) {
    const gActivitygather::TargetRow* cfg = targetRow(id_, target);
    DescriptView::open(
        shared_from_this(),
        whiteLines({StringRes::text("activitydes_110"),
                    (cfg ? unitName(cfg->tank) + ":" + std::to_string(cfg->count) : std::string()), "", ""}));
}

void LittleMakeGreat::claimTarget(int resType, int target) {
    auto self = std::static_pointer_cast<LittleMakeGreat>(shared_from_this());
    EventWindow::send<LittleMakeGreat>(
        self, kAction, "getGatherTargetReward", Json{{"resType", resType}, {"target", target}, {"type", id_}},
        [target](LittleMakeGreat& w, const Json& reply) {
            // The slot is chosen by the kind in the reply, not by the one that was requested. It
            // has to lie within 1 to kResources and within the stored array; otherwise data_ stays
            // unchanged and no reward message appears.
            const int64_t got = JsonRecord::getInt(reply, "resType");
            Json& records = w.data_["activityGatherTargetVOs"];
            if (!reply.is_object() || got < 1 || got > kResources || !records.is_array() ||
                static_cast<size_t>(got) > records.size()) {
                engine::logf("LittleMakeGreat: a target record of kind {} has no place; kept as it was", got);
                return;
            }
            // The reply replaces the whole record, so it must carry gather and every target field,
            // not just the one claimed. A field going from 1 to 2 is still counted as reached.
            records[static_cast<size_t>(got - 1)] = reply;
            const gActivitygather::TargetRow* cfg = targetRow(w.id_, target);
            FlyWordPrompt::prompt(StringRes::text("already_attach") + ":" + (cfg ? unitName(cfg->tank) : "") + ":" +
                                  std::to_string(cfg ? cfg->count : 0));
            // Only the open row's lines; the row's count of reached targets stays.
            if (auto lines = w.open_.lock(); lines && w.openRes_ == got) w.drawLines(lines, w.openRes_);
        });
}

// The range test has to come before the lookups, as resType - 1 indexes two fixed arrays. If the
// ranking window cannot load its layouts, nothing is added.
void LittleMakeGreat::openRank(int resType) {
    if (resType < 1 || resType > kResources) return;
    auto rank = LittleMakeCreatRank::create(JsonRecord::field(data_, kRankLists[resType - 1]),
                                            JsonRecord::field(data_, kOwnRanks[resType - 1]), id_);
    if (rank) addChild(rank);
}

// The claim request goes through EventWindow::send, so the window is marked closed there before
// the base class closes it.
void LittleMakeGreat::close() {
    EventWindow::markClosed(shared_from_this());
    PanelTabLayer::close();
}

// ---- the ranking window ----------------------------------------------------------

std::shared_ptr<LittleMakeCreatRank> LittleMakeCreatRank::create(const Json& ranks, const Json& own, int64_t id) {
    std::shared_ptr<LittleMakeCreatRank> layer(new LittleMakeCreatRank());
    if (!layer->ctor(ranks, own, id)) return nullptr;
    return layer;
}

// A rank of 0 or less, or no record of the player's own, reads "30+"; a rank of 7 reads "7".
std::string LittleMakeCreatRank::placeText(const Json& own) {
    const int64_t rank = own.is_object() ? JsonRecord::getInt(own, "rank") : 0;
    return rank <= 0 ? "30+" : std::to_string(rank);
}

// Runs after construction because it uses shared_from_this. ranks_ is forced to be an array for
// the loop in freshInfo, while own_ is kept as received, which is why its readers test for an
// object first.
bool LittleMakeCreatRank::ctor(const Json& ranks, const Json& own, int64_t id) {
    setName("LittleMakeCreatRank");
    ranks_ = ranks.is_array() ? ranks : Json::array();
    own_ = own;
    id_ = id;
    panel_ = engine::LayoutLoader::load(EventWindow::kLargePanel);
    layout_ = engine::LayoutLoader::load(kLayout);
    if (!panel_ || !layout_) {
        // Names the layout that failed; if both did, only the frame is named.
        engine::logf("LittleMakeCreatRank: no layout {}", panel_ ? kLayout : EventWindow::kLargePanel);
        return false;
    }
    addChild(panel_.root);
    addChild(layout_.root);
    CardUtil::setText(panel_.find("text_title"), StringRes::text("ranking_list"));
    std::weak_ptr<engine::Node> weak = shared_from_this();
    DialogUtil::addClickEvent(panel_.find("btn_close"), [weak] {
        if (auto w = weak.lock()) w->removeFromParent();
    });
    freshInfo();
    return true;
}

void LittleMakeCreatRank::freshInfo() {
    const std::pair<const char*, const char*> labels[] = {{"text_my_label", "act_my_rank"},
                                                          {"text_head_rank", "act_col_rank"},
                                                          {"text_head_name", "act_col_player"},
                                                          {"text_head_gather", "act_col_gather"}};
    for (const auto& [node, key] : labels) CardUtil::setText(layout_.find(node), StringRes::text(key));
    CardUtil::setText(layout_.find("text_my_rank"), placeText(own_));
    CardUtil::setText(
        layout_.find("text_my_gather"),
        StringTemp::toNumText(static_cast<double>(own_.is_object() ? JsonRecord::getInt(own_, "gather") : 0)));
    std::weak_ptr<engine::Node> weak = shared_from_this();
    // The id is copied because the callback holds the window just as a plain Node, through which
    // id_ cannot be reached.
    const int64_t id = id_;
    DialogUtil::addClickEvent(layout_.find("btn_info"), [weak, id] {
        auto w = weak.lock();
        if (!w) return;
        std::vector<std::string> lines{StringRes::text("activitydes_108")};
        // One line for each reward row: the formatted range, a colon, the unit's name and the
        // count. They are put together at the tap, below the heading line.
        for (const auto& row : LittleMakeGreat::rankRows(id))
            lines.push_back(StringRes::format("new_activity_dd2", row.range) + ":" +
                            LittleMakeGreat::unitName(row.tank) + " " + std::to_string(row.count));
        DescriptView::open(w, whiteLines(lines));
    });
    auto list = layout_.find<engine::ListView>("listview_rank");
    auto model = layout_.find("panel_row");
    // Hidden before the early return below, so the model row does not show as an empty entry even
    // when the list is missing.
    if (model) model->setVisible(false);
    if (!list || !model) return;
    list->removeAllItems();
    // Rows keep the server's order and print the rank each entry carries; nothing is sorted or
    // renumbered here. Entries that are not objects are skipped, and a failed clone ends the loop,
    // since all rows share one model.
    for (const Json& entry : ranks_) {
        if (!entry.is_object()) continue;
        auto row = CardUtil::cloneRow(model);
        if (!row) break;
        row->setVisible(true);
        CardUtil::setText(row->seekNodeByName("text_rank"), std::to_string(JsonRecord::getInt(entry, "rank")));
        CardUtil::setText(row->seekNodeByName("text_name"), JsonRecord::getText(entry, "name"));
        CardUtil::setText(row->seekNodeByName("text_gather"), amount(entry, "gather"));
        list->pushBackCustomItem(row);
    }
}
