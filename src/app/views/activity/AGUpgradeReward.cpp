/*
 * Builds the level race window from one server reply, which is kept whole as JSON and read again
 * for every redraw. The base window loads the layout, wires the two tabs and the claim button,
 * then draws the intro page, the ranking and the state in that order; the race subclass supplies
 * the reward bands and handles what a claim gives. Within the stored reply a claim changes only
 * the state field, after which the button and the header are redrawn. Tab, tap and open callbacks
 * hold weak pointers, so one that runs after its target is gone does nothing.
 */
#include "app/views/activity/AGUpgradeReward.h"

#include <charconv>

#include "app/cfg/StringRes.h"
#include "app/data/gActivityGuildLvReward.h"
#include "app/net/Connect.h"
#include "app/unit/PlayerData.h"
#include "app/util/JsonRecord.h"
#include "app/util/StringTemp.h"
#include "app/views/activity/ActUtils.h"
#include "app/views/kit/CommonWidgets.h"
#include "app/views/kit/DialogUtil.h"
#include "app/views/kit/EventWindow.h"
#include "app/views/kit/NodeTranslator.h"
#include "app/views/kit/showShader.h"
#include "app/views/prompt/FlyWordPrompt.h"
#include "app/views/public/CardUtil.h"
#include "app/views/public/DescriptView.h"
#include "engine/Button.h"
#include "engine/ImageView.h"
#include "engine/ListView.h"
#include "engine/Log.h"

namespace {

using engine::Json;

constexpr const char* kPages[2] = {"panel_intro", "panel_rank"};

// Gives null for a node that is not a Widget. The list rows below are all passed through here, so
// the templates they are copied from have to be widgets.
std::shared_ptr<engine::Widget> asWidget(const engine::NodePtr& n) {
    return std::dynamic_pointer_cast<engine::Widget>(n);
}

// A null root or a name that is not found is skipped silently, so a layout may leave out a part
// without stopping the caller.
void showChild(const engine::NodePtr& root, const char* name, bool visible) {
    if (auto n = root ? root->seekNodeByName(name) : nullptr) n->setVisible(visible);
}

// from_chars stops at the first character it can't use and still reports success, so the end
// pointer is compared as well. "12" gives 12 and "-3" gives -3, while "12a", "+5", an empty text
// and a number too large for long long give nullopt.
std::optional<long long> wholeNumber(std::string_view s) {
    long long v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size() || s.empty()) return std::nullopt;
    return v;
}

}  // namespace

// ---- the race pattern --------------------------------------------------------

int64_t GuildRaceWindow::state() const { return JsonRecord::getInt(data_, "state"); }

std::shared_ptr<engine::Button> GuildRaceWindow::claimButton() const {
    return layout_ ? layout_.find<engine::Button>("btn_get") : nullptr;
}
std::shared_ptr<engine::ListView> GuildRaceWindow::introList() const {
    return layout_ ? layout_.find<engine::ListView>("listview_intro") : nullptr;
}
std::shared_ptr<engine::ListView> GuildRaceWindow::rankList() const {
    return layout_ ? layout_.find<engine::ListView>("listview_rank") : nullptr;
}

// The copy is made visible explicitly, so a template that is itself hidden still gives a visible
// row. The result is null without the layout or the template, and callers have to check for that.
engine::NodePtr GuildRaceWindow::copyOf(std::string_view templateName) const {
    auto model = layout_ ? layout_.find(templateName) : nullptr;
    auto row = model ? CardUtil::cloneRow(model) : nullptr;
    if (row) row->setVisible(true);
    return row;
}

// Player data that is not loaded yet counts as guild 0, so the player gets the toast and false in
// that case too.
bool GuildRaceWindow::checkAm() {
    auto pd = PlayerData::getInstanse();
    const int64_t guild = pd && pd->hasBasicData() ? JsonRecord::getInt(pd->basicData, "guildId") : 0;
    if (guild != 0) return true;
    FlyWordPrompt::prompt(StringRes::text("act_noAm"));
    return false;
}

bool GuildRaceWindow::initView(const Config& config, const Json& reply) {
    // The config is kept for later, but its members are bare char pointers. The texts passed in
    // must outlive the window, as string literals do.
    config_ = config;
    data_ = reply.is_object() ? reply : Json::object();
    layout_ = engine::LayoutLoader::load(config.layout);
    if (!layout_) {
        engine::logf("{}: no layout {}", typeName(), config.layout);
        return false;
    }
    addChild(layout_.root);
    for (const char* name : {"panel_templates"}) showChild(layout_.root, name, false);
    std::weak_ptr<GuildRaceWindow> weak = std::static_pointer_cast<GuildRaceWindow>(shared_from_this());
    registerTabEvent(1, [weak] {
        if (auto w = weak.lock()) w->showTab(1);
    });
    registerTabEvent(2, [weak] {
        auto w = weak.lock();
        if (!w) return;
        // Returning before showTab(2) is what keeps the ranking page hidden from a player without
        // a guild; the tab selection is put back to 1 as well.
        if (!checkAm()) {
            w->setTabSelect(1);
            return;
        }
        w->showTab(2);
    });
    if (auto button = claimButton()) {
        showShader::buttonToGray(button);
        DialogUtil::addClickEvent(button, [weak] {
            if (auto w = weak.lock()) w->claim();
        });
    }
    setTabSelect(1);
    // The intro has to be built before updateState, because addHeader sets header_ on the way.
    // With header_ still null, updateState would change only the button and leave the header
    // showing what its template shows.
    initIntro();
    initRank();
    updateState();
    return true;
}

void GuildRaceWindow::showTab(int index) {
    tab_ = index;
    // Tabs count from 1 and kPages from 0. Index 2 shows kPages[1], panel_rank, and hides
    // panel_intro.
    for (int k = 1; k <= 2; ++k) showChild(layout_.root, kPages[k - 1], k == index);
}

engine::NodePtr GuildRaceWindow::addHeader() {
    auto block = copyOf("panel_header");
    auto list = introList();
    // header_ is set only once the block is really in the list. A missing template or list leaves
    // it null, and updateState then skips the header.
    if (!block || !list) return nullptr;
    CardUtil::setText(block->seekNodeByName("text_time"),
                      StringRes::format("act_timeFormat", JsonRecord::getText(data_, "startTime"),
                                        JsonRecord::getText(data_, "endTime")));
    CardUtil::setText(block->seekNodeByName("text_get_time"),
                      StringRes::format("act_timeFormat", JsonRecord::getText(data_, "getStartTime"),
                                        JsonRecord::getText(data_, "getEndTime")));
    list->pushBackCustomItem(asWidget(block));
    // Kept so that updateState can change this same block later without searching the list for it.
    header_ = block;
    return block;
}

// State 0 shows the race period with the button off, 1 turns the button on, 2 turns it off under
// the already_attach title, and 3 turns it on with a header text. An unlisted state leaves the
// button off under act_get. It only reads the stored state, so it can be run again after each
// change.
void GuildRaceWindow::updateState() {
    auto button = claimButton();
    const int64_t s = state();
    auto text = header_ ? header_->seekNodeByName("text_state") : nullptr;
    // The period and its label go on or off together. A null stateKey hides text_state, so a text
    // from an earlier state does not linger.
    auto setHeader = [&](bool period, const char* stateKey) {
        if (!header_) return;
        showChild(header_, "text_time", period);
        showChild(header_, "text_time_label", period);
        if (text) {
            text->setVisible(stateKey != nullptr);
            if (stateKey) CardUtil::setText(text, StringRes::text(stateKey));
        }
    };
    bool enabled = false;
    const char* title = "act_get";
    switch (s) {
        case 0:
            setHeader(true, nullptr);
            break;
        case 1:
            enabled = true;
            setHeader(false, "new_server_combat5");
            break;
        case 2:
            title = "already_attach";
            setHeader(false, nullptr);
            break;
        case 3:
            // The button stays tappable here although claim() sends only in state 1. The tap
            // answers with the new_server_combat1 toast, the same text the header shows.
            enabled = true;
            setHeader(false, "new_server_combat1");
            break;
        default:
            break;  // the header stays as it was
    }
    if (!button) return;
    button->setTitleText(StringRes::text(title));
    Common::setBtnTouchEnable(button, enabled);
}

void GuildRaceWindow::initRank() {
    auto list = rankList();
    if (!list) return;
    const std::pair<const char*, const char*> headings[] = {{"text_head_rank", "act_col_rank"},
                                                            {"text_head_name", "act_col_guild"},
                                                            {"text_head_count", config_.countHeading},
                                                            {"text_head_lv", "act_col_level"}};
    for (const auto& [node, key] : headings) CardUtil::setText(layout_.find(node), StringRes::text(key));
    // The list is emptied first, so a second call redraws the ranking instead of doubling its
    // rows.
    list->removeAllItems();
    const Json& own = JsonRecord::field(data_, config_.ownKey);
    // The own entry is drawn first and the server's list follows in its given order without
    // filtering. A guild that is also in the list appears twice: an own entry and ten listed ones
    // make 11 rows.
    if (own.is_object()) addRankItem(own, true);
    const Json& all = JsonRecord::field(data_, config_.listKey);
    if (!all.is_array()) return;
    for (const Json& entry : all) {
        if (entry.is_object()) addRankItem(entry, false);
    }
}

void GuildRaceWindow::addRankItem(const Json& entry, bool own) {
    auto list = rankList();
    const int64_t rank = JsonRecord::getInt(entry, "rank");
    const bool place = rank >= 1 && rank <= 3;
    // Ranks 1 to 3 each have their own template and get no rank text. Rank 2 copies panel_rank_2,
    // while rank 7 copies panel_rank_n and writes "7". Rank 0 also uses panel_rank_n and reads
    // "10+".
    auto row = copyOf(place ? "panel_rank_" + std::to_string(rank) : std::string("panel_rank_n"));
    if (!list || !row) return;
    showChild(row, "img_own", own);
    showChild(row, "img_bg", !own);
    if (!place) CardUtil::setText(row->seekNodeByName("text_rank"), rank == 0 ? "10+" : std::to_string(rank));
    CardUtil::setText(row->seekNodeByName("text_name"), JsonRecord::getText(entry, "guildName"));
    CardUtil::setText(row->seekNodeByName("text_count"), std::to_string(JsonRecord::getInt(entry, "count")));
    CardUtil::setText(row->seekNodeByName("text_lv"), std::to_string(JsonRecord::getInt(entry, "lv")));
    list->pushBackCustomItem(asWidget(row));
}

void GuildRaceWindow::claim() {
    if (state() != 1) {
        FlyWordPrompt::prompt(StringRes::text("new_server_combat1"));
        return;
    }
    auto self = std::static_pointer_cast<GuildRaceWindow>(shared_from_this());
    EventWindow::send<GuildRaceWindow>(self, config_.action, config_.claimMethod, Json::object(),
                                       [](GuildRaceWindow& w, const Json& reply) {
                                           const Json& s = JsonRecord::field(reply, "state");
                                           // The stored state changes only when the reply carries
                                           // a number, and this has to happen before updateState,
                                           // which reads it. A reply without one keeps the old
                                           // state, so the button stays as it was.
                                           if (s.is_number()) w.data_["state"] = JsonRecord::toInt(s, 0);
                                           w.applyClaim(reply);
                                           w.updateState();
                                       });
}

void GuildRaceWindow::close() {
    // Not the standard close: no city refresh, no guide event; the hub reloads its list.
    EventWindow::close(shared_from_this(), EventWindow::kSlideReload);
}

// ---- the level race ------------------------------------------------------------

void AGUpgradeReward::show(const engine::NodePtr& parent) {
    if (!parent) {
        engine::log("AGUpgradeReward: no parent to open on");
        return;
    }
    // The parent may be removed while the request is under way. The weak pointer lets it go, and
    // the reply then builds nothing.
    std::weak_ptr<engine::Node> weak = parent;
    Connect::sendMsg(kAction, "openActivityGuildLv", Json::object(), [weak](const Json& reply) {
        if (auto p = weak.lock()) create(p, reply);
    });
}

std::shared_ptr<AGUpgradeReward> AGUpgradeReward::create(const engine::NodePtr& parent, const Json& reply) {
    if (!parent) return nullptr;
    auto window = PanelTabLayer::create<AGUpgradeReward>(
        parent, Data{StringRes::text("activitydes_13"),
                     std::vector<std::string>{StringRes::text("new_activity_dd1"), StringRes::text("ranking_list")}});
    window->setName("AGUpgradeReward");
    parent->addChild(window);
    // The values follow the field order of Config: layout, action, claim method, key of the own
    // entry, key of the ranking list, heading of the number column. Most are plain strings, so a
    // swapped pair would still compile.
    if (!window->initView({kLayout, kAction, "getGuildLvRankReward", "activityGuildLvRankInfo", "guildLvRankInfos",
                           "act_col_members"},
                          reply)) {
        // The window is already a child of the parent when initView runs, so a failed build has to
        // take it off again or an empty panel would stay on screen.
        window->removeFromParent();
        return nullptr;
    }
    NodeTranslator::transUp(window);
    return window;
}

// Each entry is a kind, an underscore, and an amount behind the next colon. "item:12_x:5" splits
// into kind "item:12" and amount 5 and gives type 1, templateId 12, count 5. The text between the
// underscore and that colon is ignored.
Json AGUpgradeReward::initTmpData(std::string_view text) {
    Json out = Json::array();
    size_t start = 0;
    while (start <= text.size()) {
        const size_t comma = text.find(',', start);
        const std::string_view entry = text.substr(start, comma == std::string_view::npos ? text.npos : comma - start);
        // After the last entry start moves to one past the size, which ends the loop. An empty
        // text or a trailing comma gives one empty entry, skipped below without a log line.
        start = comma == std::string_view::npos ? text.size() + 1 : comma + 1;
        if (entry.empty()) continue;
        const size_t sep = entry.find('_');
        // The search starts at the underscore so that the colon inside the kind is not taken for
        // the amount's. Without an underscore the npos is carried on and the entry is dropped.
        const size_t colon = sep == std::string_view::npos ? sep : entry.find(':', sep);
        const auto amount = colon == std::string_view::npos ? std::nullopt : wholeNumber(entry.substr(colon + 1));
        if (!amount) {
            engine::logf("AGUpgradeReward: reward entry \"{}\" has no amount; dropped", entry);
            continue;
        }
        const std::string_view kind = entry.substr(0, sep);
        if (kind == "res:0") {
            out.push_back(Json{{"type", 4}, {"templateId", 0}, {"count", *amount}});
            continue;
        }
        const size_t idAt = kind.find(':');
        const auto id = idAt == std::string_view::npos ? std::nullopt : wholeNumber(kind.substr(idAt + 1));
        if (kind.find("item") != std::string_view::npos && id) {
            out.push_back(Json{{"type", 1}, {"templateId", *id}, {"count", *amount}});
        } else {
            engine::logf("AGUpgradeReward: reward kind \"{}\" is not known; dropped", kind);
        }
    }
    return out;
}

void AGUpgradeReward::initIntro() {
    auto list = introList();
    if (!list) return;
    list->removeAllItems();
    if (auto block = addHeader()) {
        CardUtil::setText(block->seekNodeByName("text_des"), StringRes::text("act_agreward_des"));
        std::weak_ptr<engine::Node> weak = shared_from_this();
        DialogUtil::addClickEvent(block->seekNodeByName("btn_info"), [weak] {
            if (auto w = weak.lock())
                DescriptView::open(w, StringTemp::Descript(StringRes::text("act_agreward_notice")));
        });
    }
    if (auto top = copyOf("panel_table_top")) {
        CardUtil::setText(top->seekNodeByName("text_col_leader"), StringRes::text("act_col_leader"));
        CardUtil::setText(top->seekNodeByName("text_col_member"), StringRes::text("act_col_member"));
        list->pushBackCustomItem(asWidget(top));
    }
    // The number of table rows serves as the last rank, which closes the last band.
    const int last = static_cast<int>(gActivityGuildLvReward::rows().size());
    for (size_t b = 0; b < std::size(kBandStarts); ++b) {
        auto row = copyOf("panel_band");
        if (!row) break;
        const int first = kBandStarts[b];
        // A band ends one rank before the next one starts: the fourth runs from 4 to 5. The last
        // runs from 6 to the table's row count, so 10 rows would give 6 to 10.
        const int end = b + 1 < std::size(kBandStarts) ? kBandStarts[b + 1] - 1 : last;
        auto rankText = row->seekNodeByName("text_rank");
        const bool placed = first <= 3;
        // Each place medal is its own picture in the row; the band shows its own or none.
        for (int m = 1; m <= 3; ++m) showChild(row, ("img_medal_" + std::to_string(m)).c_str(), m == first);
        if (rankText) {
            rankText->setVisible(!placed);
            if (!placed) CardUtil::setText(rankText, StringRes::format("act_rank_des", first, end));
        }
        // The rewards come from the row of the band's first rank only. Ranks 4 and 5 are shown
        // with what rank 4 gets, so a change to kBandStarts has to follow the groups of equal
        // rewards in the table.
        initItems(row, first);
        list->pushBackCustomItem(asWidget(row));
    }
    if (auto bottom = copyOf("panel_table_bottom")) list->pushBackCustomItem(asWidget(bottom));
}

// A rank without a table row gives two empty lists, which hides all four icons. At most two
// rewards a side are shown; further ones are parsed but get no icon.
void AGUpgradeReward::initItems(const engine::NodePtr& row, int rank) {
    const gActivityGuildLvReward::Row* cfg = gActivityGuildLvReward::get(rank);
    const Json leader = initTmpData(cfg ? cfg->leader : "");
    const Json members = initTmpData(cfg ? cfg->members : "");
    for (int k = 1; k <= 2; ++k) {
        const std::pair<const char*, const Json*> sides[] = {{"icon_leader_", &leader}, {"icon_member_", &members}};
        for (const auto& [prefix, list] : sides) {
            auto icon = engine::nodeCast<engine::ImageView>(row->seekNodeByName(prefix + std::to_string(k)));
            if (!icon) continue;
            // k counts from 1 and the list from 0. With one reward, k = 1 shows entry 0 and k = 2
            // hides its icon.
            const bool has = list->size() >= static_cast<size_t>(k);
            icon->setVisible(has);
            if (has) ActUtils::initSignItemKessa(icon, (*list)[static_cast<size_t>(k - 1)]);
        }
    }
}

void AGUpgradeReward::applyClaim(const Json& reply) {
    // The reply's gold is set as the new total, not added to the old one. Without a number in the
    // reply the player's gold stays untouched.
    const Json& gold = JsonRecord::field(reply, "gold");
    if (auto pd = PlayerData::getInstanse(); pd && pd->hasBasicData() && gold.is_number())
        pd->setBasicField("gold", JsonRecord::toInt(gold, 0));
    const int64_t rank = JsonRecord::getInt(reply, "rank");
    const gActivityGuildLvReward::Row* cfg =
        rank >= 1 && rank <= INT32_MAX ? gActivityGuildLvReward::get(static_cast<int>(rank)) : nullptr;
    if (!cfg) return;
    // Job 1 reads the leader column, and any other value reads the members' one.
    const bool leader = JsonRecord::getInt(reply, "job") == 1;
    FlyWordPrompt::prompt(StringRes::text("exchange_get_reward") +
                          ActUtils::getItemStrKessa(initTmpData(leader ? cfg->leader : cfg->members)));
}
