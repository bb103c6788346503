/*
 * Lists technologies in an expandable list and lets the player donate resources or gold to them.
 * Opening a row clones a detail panel with one block per resource, whose button opens the donation
 * dialog. Window and dialog share the same donation counts and technology records through shared
 * pointers, so what the dialog writes from a reply is what the window redraws. After a donation
 * the callback leads either to a redraw in place or, when the level rose, to a fresh request for
 * the whole list. Rows hold their widgets weakly; the list view owns them.
 */
#include "app/views/armygroup/ArmyGroupTechnology.h"

#include <algorithm>
#include <utility>

#include "app/cfg/ArmyGroupTechCfg.h"
#include "app/cfg/CommonColorCfg.h"
#include "app/cfg/ResIconCfg.h"
#include "app/cfg/StringRes.h"
#include "app/data/gGuildtech.h"
#include "app/net/Connect.h"
#include "app/unit/ArmyGroupData.h"
#include "app/unit/PlayerData.h"
#include "app/util/JsonRecord.h"
#include "app/util/StringTemp.h"
#include "app/views/kit/CommonWidgets.h"
#include "app/views/kit/DialogUtil.h"
#include "app/views/kit/NodeTranslator.h"
#include "app/views/kit/ViewGlobals.h"
#include "app/views/prompt/FlyWordPrompt.h"
#include "app/views/public/DescriptView.h"
#include "app/views/public/ExpandListView.h"
#include "app/views/public/ViewManager.h"
#include "engine/Button.h"
#include "engine/CheckBox.h"
#include "engine/ImageView.h"
#include "engine/ListView.h"
#include "engine/LoadingBar.h"
#include "engine/Log.h"
#include "engine/Text.h"

namespace {

using engine::Json;

// The donation resources by type 1 to 5.
struct Resource {
    const char* panel;       // the detail's panel
    const char* count;       // guildDonationVO's count
    const char* replyCount;  // the donation reply's count
    const char* basic;       // basicData's amount
    const char* reply;       // the donation reply's total
    // The string key for the resource's name in the dialog's description.
    const char* nameKey;
    // The key that ResIconCfg turns into an image path.
    const char* icon;
};
// The position is the type minus 1, so the order must not change. One resource can go by several
// names: type 2 is "ferrum" in the player record but "fe" in the reply, and type 1 is counted as
// "crystalcount" here but "crycount" in the reply.
constexpr Resource kResources[5] = {
    {"panel_crystal", "crystalcount", "crycount", "crystal", "crystal", "crystal", "crystal"},
    {"panel_copper", "fecount", "fecount", "ferrum", "fe", "iron_ore", "ferrum"},
    {"panel_oil", "oilcount", "oilcount", "oil", "oil", "oil", "oil"},
    {"panel_iron", "leadcount", "leadcount", "lead", "lead", "vanadium", "lead"},
    {"panel_ore", "titancount", "titancount", "titanium", "titan", "titanium", "titanium"},
};
// The technology id whose money gain gainsLine doubles.
constexpr int kDoubledMoneyTech = 17;

template <typename T = engine::Node>
std::shared_ptr<T> child(const engine::NodePtr& root, const char* name) {
    return root ? std::dynamic_pointer_cast<T>(root->seekNodeByName(name)) : nullptr;
}

void setText(const engine::NodePtr& root, const char* name, const std::string& text) {
    if (auto t = child<engine::Text>(root, name)) t->setString(text);
}

void setColour(const engine::NodePtr& root, const char* name, const engine::Color3B& c) {
    if (auto t = child<engine::Text>(root, name)) t->setTextColor({c.r, c.g, c.b, 255});
}

// Without a player record every amount counts as 0, so a donation with a cost looks unaffordable
// rather than failing.
int64_t amountOf(const char* field) {
    if (!PlayerData::hasInstance()) return 0;
    const auto& basic = PlayerData::getInstanse()->basicData;
    return JsonRecord::getInt(basic, field);
}

// Null for a type outside 1 to 5. The dialog checks this once on opening and dereferences the
// result freely afterwards.
const Resource* resourceOf(int type) { return type >= 1 && type <= 5 ? &kResources[type - 1] : nullptr; }

std::string num(int64_t v) { return StringTemp::toNumText(static_cast<double>(v)); }

bool atMax(const Json& tech) {
    const Json& max = JsonRecord::field(tech, "maxLv");
    // Level 10 of 10 counts as the maximum. Without a numeric maxLv a technology is never at its
    // maximum, whatever its level.
    return max.is_number() && JsonRecord::getInt(tech, "lv") >= JsonRecord::getInt(tech, "maxLv");
}

}  // namespace

// ---- ArmyGroupTechnology ----

void ArmyGroupTechnology::show(const engine::NodePtr& parent) {
    std::weak_ptr<engine::Node> weak = parent;
    Connect::sendMsg(ArmyGroupData::kAction, "openGuildTech", Json::object(), [weak](const Json& reply) {
        if (auto p = weak.lock()) create(p, reply);
    });
}

std::shared_ptr<ArmyGroupTechnology> ArmyGroupTechnology::create(const engine::NodePtr& parent, const Json& reply) {
    if (!parent) return nullptr;
    std::shared_ptr<ArmyGroupTechnology> window(new ArmyGroupTechnology());
    window->setName("ArmyGroupTechnology");
    // The layout and the expandable list must exist before load, which clones the panels and
    // pushes rows into that list.
    window->build();
    parent->addChild(window);
    window->load(reply);
    NodeTranslator::transUp(window);
    ViewManager::OpenView(window);
    return window;
}

void ArmyGroupTechnology::build() {
    layout_ = engine::LayoutLoader::load(kLayout);
    if (!layout_) {
        engine::logf("ArmyGroupTechnology: no layout {}", kLayout);
        return;
    }
    addChild(layout_.root);
    // These three panels are only models: they stay hidden, and load and the expand handler show
    // their clones.
    for (const char* name : {"panel_base", "panel_tech", "panel_detail"}) {
        if (auto n = layout_.find(name)) n->setVisible(false);
    }
    setText(layout_.root, "text_title", StringRes::text("army_group_tech"));
    std::weak_ptr<ArmyGroupTechnology> weak = std::static_pointer_cast<ArmyGroupTechnology>(shared_from_this());
    if (auto b = layout_.find("btn_close")) {
        DialogUtil::addClickEvent(b, [weak] {
            if (auto w = weak.lock()) w->close();
        });
    }
    if (auto list = layout_.find<engine::ListView>("listview_tech")) {
        expand_ = ExpandListView::create(
            list,
            [weak](ExpandListView& l, const std::shared_ptr<engine::Widget>& row, long index, int type) {
                // The list view keeps these handlers, so they hold the window weakly and do
                // nothing once it is gone.
                auto w = weak.lock();
                if (!w) return;
                // The box follows both opening and closing; only opening goes on to build a
                // detail.
                if (auto box = child<engine::CheckBox>(row, "checkbox_spand"))
                    box->setSelected(type == ExpandListView_Type_Open);
                if (type != ExpandListView_Type_Open) return;
                for (auto& r : w->rows_) {
                    // The row is recognised by its widget, so the index serves only to place the
                    // detail.
                    if (r.widget.lock() != row) continue;
                    auto model = w->layout_.find("panel_detail");
                    auto detail = model ? std::dynamic_pointer_cast<engine::Widget>(model->clone()) : nullptr;
                    if (!detail) return;
                    detail->setVisible(true);
                    // Must be set before fillDetail, which reaches the panel through the row and
                    // returns at once if there is none.
                    r.detail = detail;
                    w->fillDetail(r, true);
                    // The detail goes directly below its row: a row at index 2 gets its detail at
                    // 3.
                    l.insertExpandContent(detail, index + 1);
                    return;
                }
            },
            [weak](const std::shared_ptr<engine::Widget>&, long) {
                auto w = weak.lock();
                // Tells the list how tall a detail will be, read from the model because the clone
                // may not exist yet.
                auto model = w ? w->layout_.find("panel_detail") : nullptr;
                return model ? model->getContentSize().height : 0.0f;
            });
    }
}

void ArmyGroupTechnology::load(const Json& reply) {
    // A new object is made on each load, so a dialog still open from before keeps writing to the
    // old counts. Without a valid record an empty object stands in, and donation_ is never null
    // after a load.
    donation_ = std::make_shared<Json>(JsonRecord::field(reply, "guildDonationVO").is_object()
                                           ? JsonRecord::field(reply, "guildDonationVO")
                                           : Json::object());
    // Rows and widgets are cleared together, so a second load does not add to the first.
    rows_.clear();
    auto list = layout_.find<engine::ListView>("listview_tech");
    if (list) list->removeAllItems();
    std::vector<Json> techs;
    const Json& vos = JsonRecord::field(reply, "guildTechVOs");
    if (vos.is_array()) {
        for (const Json& t : vos) {
            if (t.is_object()) techs.push_back(t);
        }
    }
    std::stable_sort(techs.begin(), techs.end(), [](const Json& a, const Json& b) {
        return JsonRecord::getInt(a, "id") < JsonRecord::getInt(b, "id");
    });
    for (Json& t : techs) {
        // The technology with id 1 has its own panel; the others share one model.
        const bool base = JsonRecord::getInt(t, "id") == 1;
        auto model = layout_.find(base ? "panel_base" : "panel_tech");
        auto widget = model ? std::dynamic_pointer_cast<engine::Widget>(model->clone()) : nullptr;
        if (!widget || !list || !expand_) continue;
        widget->setVisible(true);
        // The record moves into shared ownership here, so from now on it must be read through
        // row.tech and no longer through t.
        Row row{std::make_shared<Json>(std::move(t)), widget, {}};
        const int64_t id = JsonRecord::getInt(*row.tech, "id");
        const gGuildtech::Row* cfg = id > 0 && id < 1000 ? gGuildtech::get(static_cast<int>(id)) : nullptr;
        if (auto icon = child<engine::ImageView>(widget, "img_icon"); icon && cfg) icon->loadTexture(cfg->icon);
        std::string name = cfg ? cfg->name : "";
        const Json& max = JsonRecord::field(*row.tech, "maxLv");
        // Only a maxLv that is present and 0 hides the level; a reply without maxLv still shows
        // it.
        if (!(max.is_number() && JsonRecord::getInt(*row.tech, "maxLv") == 0))
            name += " " + StringRes::format("LV", JsonRecord::getInt(*row.tech, "lv"));
        setText(widget, "text_name", name);
        expand_->pushExpandItem(widget);
        rows_.push_back(std::move(row));
        // Drawn last because it needs the row's widget and record; from here on it is also the way
        // to refresh the row.
        drawRow(rows_.back());
    }
}

float ArmyGroupTechnology::barPercent(const Json& tech) {
    if (atMax(tech)) return 100;
    const int64_t max = JsonRecord::getInt(tech, "expMax");
    // No experience to reach: an empty bar rather than a division by zero.
    if (max <= 0) return 0;
    // 50 of 200 gives 25. The clamp keeps 250 of 200 at 100 and a negative value at 0.
    return std::clamp(static_cast<float>(JsonRecord::getInt(tech, "exp")) / static_cast<float>(max) * 100.0f, 0.0f,
                      100.0f);
}

std::string ArmyGroupTechnology::barText(const Json& tech) {
    if (atMax(tech)) return StringRes::text("text_world0003");
    return std::to_string(JsonRecord::getInt(tech, "exp")) + "/" + std::to_string(JsonRecord::getInt(tech, "expMax"));
}

void ArmyGroupTechnology::drawRow(const Row& row) {
    auto widget = row.widget.lock();
    if (!widget) return;
    const Json& t = *row.tech;
    // Only a literal true unlocks the row. A locked row hides the bar and shows the level it needs
    // instead.
    const bool unlocked = JsonRecord::field(t, "unlock") == Json(true);
    for (const char* name : {"bar_exp", "bar_exp_bg", "text_exp"}) {
        if (auto n = child(widget, name)) n->setVisible(unlocked);
    }
    if (auto n = child(widget, "text_unlock")) n->setVisible(!unlocked);
    if (unlocked) {
        if (auto bar = child<engine::LoadingBar>(widget, "bar_exp")) bar->setPercent(barPercent(t));
        setText(widget, "text_exp", barText(t));
    } else {
        const int64_t id = JsonRecord::getInt(t, "id");
        const gGuildtech::Row* cfg = id > 0 && id < 1000 ? gGuildtech::get(static_cast<int>(id)) : nullptr;
        // A technology unknown to the table shows 0 as its unlock level.
        setText(widget, "text_unlock", StringRes::format("unlock_info", cfg ? cfg->unlocklv : 0));
    }
}

// Fills the row's open detail, if it has one. bind is true only for a fresh clone; a redraw passes
// false so the buttons do not get their handlers a second time.
void ArmyGroupTechnology::fillDetail(const Row& row, bool bind) {
    auto detail = row.detail.lock();
    if (!detail) return;
    const int64_t id = JsonRecord::getInt(*row.tech, "id");
    const gGuildtech::Row* cfg = id > 0 && id < 1000 ? gGuildtech::get(static_cast<int>(id)) : nullptr;
    setText(detail, "text_des", cfg ? cfg->des : "");
    const bool unlocked = JsonRecord::field(*row.tech, "unlock") == Json(true);
    std::weak_ptr<ArmyGroupTechnology> weak = std::static_pointer_cast<ArmyGroupTechnology>(shared_from_this());
    for (int type = 1; type <= 5; ++type) {
        const Resource& r = kResources[type - 1];
        auto panel = child(detail, r.panel);
        if (!panel) continue;
        const int64_t n = JsonRecord::getInt(*donation_, r.count);
        // Cost and gains all depend on the donations already made of this resource, so a single
        // donation changes the whole block.
        const int64_t need = ArmyGroupTechCfg::resourceCost(n);
        const int64_t have = amountOf(r.basic);
        if (auto icon = child<engine::ImageView>(panel, "img_res")) icon->loadTexture(ResIconCfg::path(r.icon));
        if (auto state = child<engine::ImageView>(panel, "img_state"))
            state->loadTexture(need > have ? ICON_FALT : ICON_CHECK);
        setText(panel, "text_need", num(need));
        setText(panel, "text_have", num(have));
        // The 1 selects the resource option, the same number the dialog uses for panel_res; the
        // gold option appears only in the dialog.
        setText(panel, "text_tech", "+" + std::to_string(ArmyGroupTechCfg::getAddTech(n, 1)));
        setText(panel, "text_contr", "+" + std::to_string(ArmyGroupTechCfg::getAddDonation(n, 1)));
        if (!bind) continue;
        auto button = child<engine::Button>(panel, "btn_donate");
        if (!button) continue;
        button->setTitleText(StringRes::text("donate"));
        if (!unlocked) {
            // A locked technology gets a disabled button and no handler. Redraws skip this part,
            // so the state lasts until the detail is built again.
            Common::setButtonEnabled(button, false);
            continue;
        }
        // Captured as a shared pointer, so the record stays valid for the dialog even after a
        // reload clears the rows.
        ArmyGroupTechnology::Record tech = row.tech;
        DialogUtil::addClickEvent(button, [weak, tech, type] {
            auto w = weak.lock();
            if (!w) return;
            ArmyGroupTechDonation::show(w, {w->donation_, tech, type}, [weak](const Json& reply) {
                if (auto self = weak.lock()) self->onDonation(reply);
            });
        });
    }
}

void ArmyGroupTechnology::onDonation(const Json& reply) {
    // The dialog sets this flag when the level rose. The held record still has the old level then,
    // so the list is fetched again.
    if (JsonRecord::field(reply, "refresh") == Json(true)) {
        reload();
        return;
    }
    // All rows are redrawn, not just the one donated to, because the donation counts are common to
    // every open detail.
    for (const Row& row : rows_) {
        drawRow(row);
        fillDetail(row, false);
    }
}

void ArmyGroupTechnology::reload() {
    if (auto list = layout_.find<engine::ListView>("listview_tech")) list->removeAllItems();
    // The list is emptied at once and stays empty until the reply fills it.
    rows_.clear();
    std::weak_ptr<ArmyGroupTechnology> weak = std::static_pointer_cast<ArmyGroupTechnology>(shared_from_this());
    Connect::sendMsg(ArmyGroupData::kAction, "openGuildTech", Json::object(), [weak](const Json& reply) {
        auto w = weak.lock();
        // A window that was closed during the request may still be alive, but it no longer has a
        // parent and is left alone.
        if (w && w->getParent()) w->load(reply);
    });
}

void ArmyGroupTechnology::close() {
    std::weak_ptr<engine::Node> weak = shared_from_this();
    NodeTranslator::transDown(shared_from_this(), [weak] {
        if (auto w = weak.lock()) w->removeFromParent();
    });
}

// ---- ArmyGroupTechDonation ----

std::shared_ptr<ArmyGroupTechDonation> ArmyGroupTechDonation::show(const engine::NodePtr& parent, const Data& data,
                                                                   Callback callback) {
    // The rest of the dialog dereferences these without checking, so nothing may be opened with
    // any of them missing.
    if (!parent || !data.donation || !data.info || !resourceOf(data.type)) return nullptr;
    std::shared_ptr<ArmyGroupTechDonation> dialog(new ArmyGroupTechDonation());
    dialog->setName("ArmyGroupTechDonation");
    // Loaded before the dialog joins the parent, so a failed load leaves nothing behind.
    dialog->layout_ = engine::LayoutLoader::load(kLayout);
    if (!dialog->layout_) {
        engine::logf("ArmyGroupTechDonation: no layout {}", kLayout);
        return nullptr;
    }
    dialog->addChild(dialog->layout_.root);
    dialog->data_ = data;
    dialog->callback_ = std::move(callback);
    parent->addChild(dialog, 10);
    std::weak_ptr<ArmyGroupTechDonation> weak = dialog;
    const auto& root = dialog->layout_.root;
    if (auto b = child(root, "btn_close")) {
        DialogUtil::addClickEvent(b, [weak] {
            if (auto d = weak.lock()) d->close();
        });
    }
    if (auto b = child(root, "btn_info")) {
        DialogUtil::addClickEvent(b, [weak] {
            if (auto d = weak.lock()) DescriptView::open(d, StringTemp::Descript(StringRes::text("donation_notice")));
        });
    }
    // 1 is the resource option and 2 the gold option. The same number selects the panel, the gains
    // and the donaType sent to the server.
    for (int k = 1; k <= 2; ++k) {
        // Both panels contain a btn_donate, so the button is looked up inside its own panel.
        if (auto b = child(child(root, k == 1 ? "panel_res" : "panel_gold"), "btn_donate")) {
            std::static_pointer_cast<engine::Button>(b)->setTitleText(StringRes::text("donate"));
            DialogUtil::addClickEvent(b, [weak, k] {
                if (auto d = weak.lock()) d->donate(k);
            });
        }
    }
    // The texts and button states are set before the box zooms in.
    dialog->fill();
    if (auto box = child(root, "panel_box")) NodeTranslator::transZoomOut(box);
    return dialog;
}

// Read from the shared record each time, so it already includes the donations whose replies have
// arrived.
int64_t ArmyGroupTechDonation::count() const {
    return JsonRecord::getInt(*data_.donation, resourceOf(data_.type)->count);
}

// Builds the text listing what a donation brings, for the success prompt. For the technology with
// the doubled-money id, 500 money becomes 1000; type 1 gives no honor part.
std::string ArmyGroupTechDonation::gainsLine(int k) const {
    const int64_t n = count();
    int64_t money = ArmyGroupTechCfg::getAddMoney(n, k);
    if (JsonRecord::getInt(*data_.info, "id") == kDoubledMoneyTech) money *= 2;
    std::string line = StringRes::format("add_tech", ArmyGroupTechCfg::getAddTech(n, k)) + " " +
                       StringRes::format("add_donation", ArmyGroupTechCfg::getAddDonation(n, k)) + " " +
                       StringRes::format("add_reputation", ArmyGroupTechCfg::getAddReputation(n, k));
    if (data_.type != 1) line += " " + StringRes::format("add_honor", ArmyGroupTechCfg::getAddHonor(n));
    return line + " " + StringRes::format("add_money", money);
}

void ArmyGroupTechDonation::fill() {
    const Resource& r = *resourceOf(data_.type);
    // Everything below derives from this count, so donate calls fill again once a reply has
    // changed it.
    const int64_t n = count();
    const auto& root = layout_.root;
    const gGuildtech::Row* cfg = nullptr;
    // The id must lie between 1 and 999 before it is narrowed and looked up; otherwise the title
    // stays empty.
    if (const int64_t id = JsonRecord::getInt(*data_.info, "id"); id > 0 && id < 1000)
        cfg = gGuildtech::get(static_cast<int>(id));
    setText(root, "text_title", cfg ? cfg->name : "");
    setText(root, "text_des",
            StringRes::format("donation_count_info", StringRes::text(r.nameKey), n,
                              JsonRecord::getInt(*data_.donation, "donationMax")));
    if (auto icon = child<engine::ImageView>(child(root, "panel_res"), "img_res"))
        icon->loadTexture(ResIconCfg::path(r.icon));
    if (auto icon = child<engine::ImageView>(child(root, "panel_gold"), "img_res"))
        icon->loadTexture(ResIconCfg::path("gold"));
    for (int k = 1; k <= 2; ++k) {
        auto panel = child(root, k == 1 ? "panel_res" : "panel_gold");
        if (!panel) continue;
        setText(panel, "text_tech", StringRes::format("add_tech", ArmyGroupTechCfg::getAddTech(n, k)));
        setText(panel, "text_donation", StringRes::format("add_donation", ArmyGroupTechCfg::getAddDonation(n, k)));
        setText(panel, "text_reputation",
                StringRes::format("add_reputation", ArmyGroupTechCfg::getAddReputation(n, k)));
        const std::string money = StringRes::format("add_money", ArmyGroupTechCfg::getAddMoney(n, k));
        // Type 1 has no honor line, so its money moves up to the first text and the second is
        // emptied.
        if (data_.type == 1) {
            setText(panel, "text_money1", money);
            setText(panel, "text_money2", "");
        } else {
            setText(panel, "text_money1", StringRes::format("add_honor", ArmyGroupTechCfg::getAddHonor(n)));
            setText(panel, "text_money2", money);
        }
        // Costs follow the count too, from separate functions for the resource and for gold.
        const int64_t cost = k == 1 ? ArmyGroupTechCfg::resourceCost(n) : ArmyGroupTechCfg::goldCost(n);
        const int64_t have = amountOf(k == 1 ? r.basic : "gold");
        setText(panel, "text_need", StringRes::format("need_info", num(cost)));
        setText(panel, "text_have", StringRes::format("have_info", num(have)));
        // Red only when the cost exceeds the amount: 100 needed with 100 in hand stays white.
        setColour(panel, "text_have", cost > have ? CommonColor::Red : CommonColor::White);
        // Short of the resource: the option cannot be pressed; gold is left to the server.
        if (k == 1) Common::setButtonEnabled(child<engine::Button>(panel, "btn_donate"), cost <= have);
    }
}

void ArmyGroupTechDonation::donate(int donaType) {
    if (closing_) return;
    const int64_t n = count();
    // Repeats the affordability test at press time, since the player's amounts may have changed
    // since fill last set the button. Gold passes without a check here.
    if (donaType == 1 && ArmyGroupTechCfg::resourceCost(n) > amountOf(resourceOf(data_.type)->basic)) return;
    // Worked out before sending: the reply raises the count the gains depend on, and the prompt
    // must name those of this donation.
    const std::string gains = gainsLine(donaType);
    std::weak_ptr<ArmyGroupTechDonation> weak = std::static_pointer_cast<ArmyGroupTechDonation>(shared_from_this());
    Json data{{"type", data_.type}, {"donaType", donaType}, {"id", JsonRecord::getInt(*data_.info, "id")}};
    Connect::sendMsg(ArmyGroupData::kAction, "donationTech", data, [weak, gains](const Json& reply) {
        auto d = weak.lock();
        // A reply that finds the dialog closed or closing changes nothing, neither the player
        // record nor the shared counts.
        if (!d || !d->getParent() || d->closing_) return;
        // Only the totals the reply carries are taken: a missing one keeps its value.
        auto has = [&reply](const char* field) { return JsonRecord::field(reply, field).is_number(); };
        if (PlayerData::hasInstance()) {
            auto pd = PlayerData::getInstanse();
            if (pd->hasBasicData()) {
                if (has("gold")) pd->setBasicField("gold", JsonRecord::getInt(reply, "gold"));
                for (const Resource& r : kResources) {
                    // Translates the reply's name into the record's, so a "fe" total is stored as
                    // "ferrum".
                    if (has(r.reply)) pd->setBasicField(r.basic, JsonRecord::getInt(reply, r.reply));
                }
            }
        }
        for (const Resource& r : kResources) {
            // Writes into the record shared with the window, which is how its details show the new
            // count on the next redraw.
            if (has(r.replyCount)) (*d->data_.donation)[r.count] = JsonRecord::getInt(reply, r.replyCount);
        }
        Json& tech = *d->data_.info;
        // The experience goes into the shared technology record as well, so the row's bar moves
        // without a new request.
        if (has("exp")) tech["exp"] = JsonRecord::getInt(reply, "exp");
        FlyWordPrompt::prompt(StringRes::format("donate_success", gains));
        // Comes after the amounts and counts are stored, as it reads both again for the next
        // donation's cost and gains.
        d->fill();
        Json out = reply.is_object() ? reply : Json::object();
        // The stored level is not updated above, so it is still the old one: a reply with 5
        // against a stored 4 is a level-up.
        const bool levelUp = JsonRecord::getInt(reply, "lv") > JsonRecord::getInt(tech, "lv");
        // Written into a copy of the reply and always set, so the window can rely on this flag
        // alone.
        out["refresh"] = levelUp;
        auto callback = d->callback_;
        // A level-up closes the dialog, since the reload replaces the records it works on.
        // Otherwise it stays open for another donation.
        if (levelUp) d->close();
        if (callback) callback(out);
    });
}

void ArmyGroupTechDonation::close() {
    if (closing_) return;
    // Set before the animation, so that a second press or a late reply is ignored while the box
    // shrinks.
    closing_ = true;
    std::weak_ptr<engine::Node> weak = shared_from_this();
    auto box = child(layout_.root, "panel_box");
    // Only the box zooms, or the whole dialog if the layout has none; either way the whole dialog
    // is removed at the end.
    NodeTranslator::transZoomIn(box ? box : shared_from_this(), [weak] {
        if (auto d = weak.lock()) d->removeFromParent();
    });
}
