/*
 * Builds the VIP screen in a plain and a tabbed form and carries a package claim or purchase
 * through to its toast. The plain form opens at once; the tabbed one waits for the server's
 * package list, which build stores before init reads it. selectTab creates a list that is still
 * absent and otherwise only switches visibility. A tap on a package row goes to the server, and an
 * accepted reply removes the row. Row looks and tap checks share the level saved by buildPackages,
 * so that must run before them. Callbacks hold the view or its nodes weakly, since either may be
 * gone by then.
 */
#include "app/views/vip/VipInfo.h"

#include <algorithm>
#include <climits>

#include "app/cfg/ResIconCfg.h"
#include "app/cfg/StringRes.h"
#include "app/data/VIPPackage.h"
#include "app/data/gGeneral.h"
#include "app/data/gItem.h"
#include "app/data/gVIP.h"
#include "app/net/Connect.h"
#include "app/unit/PlayerData.h"
#include "app/util/JsonRecord.h"
#include "app/util/StringTemp.h"
#include "app/views/kit/CityView.h"
#include "app/views/kit/DialogUtil.h"
#include "app/views/kit/NodeTranslator.h"
#include "app/views/kit/preLoad.h"
#include "app/views/prompt/FlyWordPrompt.h"
#include "app/views/public/CardUtil.h"
#include "app/views/public/ExpandListView.h"
#include "app/views/public/SpecialView.h"
#include "app/views/vip/Recharge.h"
#include "engine/Button.h"
#include "engine/CheckBox.h"
#include "engine/ListView.h"
#include "engine/LoadingBar.h"
#include "engine/Log.h"

namespace {

using engine::Json;
using engine::NodePtr;

constexpr float kSelectDelay = 0.3f;
constexpr float kScrollDelay = 0.01f;

struct Player {
    int64_t vipLv = 0;
    int64_t vipExp = 0;
    int64_t gold = 0;
};

// Without basic data the zeros of Player stand in, so the screen still opens, as for level 0 with
// no gold.
Player player() {
    auto pd = PlayerData::getInstanse();
    if (!pd || !pd->hasBasicData()) return {};
    return {JsonRecord::getInt(pd->basicData, "vipLv"), JsonRecord::getInt(pd->basicData, "vipExp"),
            JsonRecord::getInt(pd->basicData, "gold")};
}

std::string vipText(int64_t level) { return StringRes::text("vip") + std::to_string(level); }

// Accepts a null node, so lookups on a row or a template that is absent end in null instead of a
// crash.
NodePtr child(const NodePtr& node, std::string_view name) { return node ? node->seekNodeByName(name) : nullptr; }

void showNode(const NodePtr& node, bool visible) {
    if (node) node->setVisible(visible);
}

// Changes the textures only. A button with the negative look can still be tapped, which lets
// tapPackage say why the package is refused.
void setButtonLook(const NodePtr& node, bool positive) {
    auto button = engine::nodeCast<engine::Button>(node);
    if (!button) return;
    const std::string normal(ResIconCfg::path(positive ? "btn_positive" : "btn_negative"));
    const std::string pressed(ResIconCfg::path(positive ? "btn_positivePress" : "btn_negativePress"));
    button->loadTextures(normal, pressed, "");
}

void setTitle(const NodePtr& node, std::string_view text) {
    if (auto button = engine::nodeCast<engine::Button>(node)) button->setTitleText(text);
}

// 0 means no usable id. The range is tested before narrowing, so 3000000000 gives 0 rather than
// some other package's number.
int packageId(const Json& entry) {
    const int64_t id = JsonRecord::getInt(entry, "id");
    return id > 0 && id <= INT32_MAX ? static_cast<int>(id) : 0;
}

// Returns a reference, so the fallback is static: it outlives the call, and a caller can loop over
// a missing or mistyped list as over an empty one.
const Json& listOf(const Json& reply, std::string_view key) {
    static const Json empty = Json::array();
    const Json& v = JsonRecord::field(reply, key);
    return v.is_array() ? v : empty;
}

// "name x num " for the reply's items and generals that the tables know.
std::string contentsText(const Json& reply) {
    // Entries with an unknown id are left out. If none remain the text is empty, which tapPackage
    // takes as no toast to show.
    std::string text;
    for (const Json& e : listOf(reply, "items")) {
        const int64_t id = JsonRecord::getInt(e, "baseId");
        const gItem::Row* row = id > 0 && id <= INT32_MAX ? gItem::get(static_cast<int>(id)) : nullptr;
        if (row) text += StringRes::text(row->name) + "x" + std::to_string(JsonRecord::getInt(e, "num")) + " ";
    }
    for (const Json& e : listOf(reply, "commanders")) {
        const int64_t id = JsonRecord::getInt(e, "baseId");
        const gGeneral::Row* row = id > 0 && id <= INT32_MAX ? gGeneral::get(static_cast<int>(id)) : nullptr;
        if (row)
            text += row->generalname + StringRes::text("aca_item2") + "x" +
                    std::to_string(JsonRecord::getInt(e, "num")) + " ";
    }
    return text;
}

}  // namespace

// Type 0 is not WithTab, so init loads the plain layout and never looks at the packages.
std::shared_ptr<VipInfo> VipInfo::show(const NodePtr& parent) { return build(parent, 0, false, Json()); }

void VipInfo::showWithTab(const NodePtr& parent) { request(parent, false); }

void VipInfo::showPackageTab(const NodePtr& parent) { request(parent, true); }

// Nothing appears until the reply comes. The parent is held weakly meanwhile, so if it has gone by
// then no screen is built.
void VipInfo::request(const NodePtr& parent, bool packagesTab) {
    if (!parent) {
        engine::log("VipInfo: no parent to open on");
        return;
    }
    std::weak_ptr<engine::Node> weak = parent;
    Connect::sendMsg("VipAction", "getVipPackagesInfo", Json::object(), [weak, packagesTab](const Json& reply) {
        if (auto p = weak.lock()) build(p, WithTab, packagesTab, JsonRecord::field(reply, "packages"));
    });
}

std::shared_ptr<VipInfo> VipInfo::build(const NodePtr& parent, int type, bool packagesTab, const Json& packages) {
    if (!parent) {
        engine::log("VipInfo: no parent to open on");
        return nullptr;
    }
    // The constructor is private, so make_shared cannot be used here. The three fields must be set
    // before init, which picks the layout, the first tab and the package list from them.
    std::shared_ptr<VipInfo> view(new VipInfo());
    view->type = type;
    view->showPackage = packagesTab;
    // Anything but an array is stored as null, so a reply without packages still opens the screen,
    // with no package rows.
    view->vipPackages = packages.is_array() ? packages : Json();
    // A view whose layout did not load is dropped here, before the parent has seen it.
    if (!view->init()) return nullptr;
    parent->addChild(view);
    NodeTranslator::transUp(view);
    return view;
}

bool VipInfo::init() {
    setName("VipInfo");
    layout_ = engine::LayoutLoader::load(type == WithTab ? kTabbedLayout : kPlainLayout);
    if (!layout_) {
        engine::log("VipInfo: the layout cannot be loaded");
        return false;
    }
    addChild(layout_.root);
    // These nodes serve as models for cloning and stay hidden themselves; the visible lists and
    // rows are copies.
    for (const char* model : {"listview_vip_list", "panel_vip_title", "panel_vip_desc", "panel_vip_package"})
        if (auto n = layout_.root->seekNodeByName(model)) n->setVisible(false);
    // tab_ is still 0 at this point, so the package list is created hidden, and selectTab at the
    // end of init shows it if it is the chosen tab.
    if (type == WithTab && vipPackages.is_array() && !vipPackages.empty()) buildPackages();

    auto self = std::static_pointer_cast<VipInfo>(shared_from_this());
    // The view owns the layout and its buttons, so a strong pointer in their handlers would form a
    // cycle and the view would never be freed.
    std::weak_ptr<VipInfo> weak = self;
    CardUtil::setText(layout_.root->seekNodeByName("text_title"), StringRes::text("vip"));
    DialogUtil::addClickEvent(layout_.root->seekNodeByName("btn_close"), [weak] {
        if (auto s = weak.lock()) s->close();
    });
    auto charge = layout_.root->seekNodeByName("btn_charge");
    setTitle(charge, StringRes::text("recharge"));
    DialogUtil::addClickEvent(charge, [weak] {
        auto s = weak.lock();
        if (!s || s->closing_) return;
        // Shares the flag with close, so a tap on either button makes later taps on both do
        // nothing. The local pointer s keeps the view alive while it is taken off its parent.
        s->closing_ = true;
        NodePtr city = CityView::scene();
        s->removeFromParent();
        if (city) Recharge::show(city);
    });
    fillHeader();
    // The plain form has no tabs and selectTab returns at once for it, so its one list is built
    // directly.
    if (type != WithTab) {
        buildPrivileges();
        return true;
    }
    setTitle(layout_.root->seekNodeByName("btn_tab_1"), StringRes::text("vip_tab_privilege"));
    setTitle(layout_.root->seekNodeByName("btn_tab_2"), StringRes::text("vip_tab_package"));
    DialogUtil::addClickEvent(layout_.root->seekNodeByName("btn_tab_1"), [weak] {
        if (auto s = weak.lock()) s->selectTab(kPrivilegesTab);
    });
    DialogUtil::addClickEvent(layout_.root->seekNodeByName("btn_tab_2"), [weak] {
        if (auto s = weak.lock()) s->selectTab(kPackagesTab);
    });
    selectTab(showPackage ? kPackagesTab : kPrivilegesTab);
    return true;
}

// The flag stops a second tap from starting another slide while the first still runs. The view
// leaves its parent only in the callback of transDown.
void VipInfo::close() {
    if (closing_) return;
    closing_ = true;
    std::weak_ptr<engine::Node> weak = shared_from_this();
    NodeTranslator::transDown(shared_from_this(), [weak] {
        if (auto s = weak.lock()) s->removeFromParent();
    });
}

void VipInfo::fillHeader() {
    const Player p = player();
    CardUtil::setText(layout_.root->seekNodeByName("text_vip"), vipText(p.vipLv));
    auto bar = engine::nodeCast<engine::LoadingBar>(layout_.root->seekNodeByName("progress_bar_vip"));
    auto desc1 = layout_.root->seekNodeByName("text_desc_1");
    auto desc2 = layout_.root->seekNodeByName("text_desc_2");
    // Both values are clamped before narrowing, so a level of 12 is looked up as 10 and a negative
    // experience as 0.
    const gVIP::Progress progress = gVIP::progress(static_cast<int>(std::clamp<int64_t>(p.vipLv, 0, kMaxLevel)),
                                                   static_cast<int>(std::clamp<int64_t>(p.vipExp, 0, INT32_MAX)));
    // Either the level itself or the table's own verdict ends the progress display; the bar is
    // then full and the second line hidden.
    if (p.vipLv >= kMaxLevel || progress.atMax) {
        CardUtil::setText(desc1, StringRes::text("vip_max"));
        showNode(desc2, false);
        if (bar) bar->setPercent(100);
        return;
    }
    // The text names the next level: a player at level 3 reads how much experience is needed for
    // level 4.
    CardUtil::setText(desc1, StringRes::format("vip_info", vipText(p.vipLv + 1), progress.expNeeded));
    showNode(desc2, true);
    if (bar) bar->setPercent(static_cast<float>(progress.percent));
}

// Both tabs get their list from the same hidden model. The copy joins the model's parent, and the
// model stays unchanged for the next call. Null when the model is missing or cannot be cloned.
std::shared_ptr<engine::ListView> VipInfo::copyList() const {
    auto model = layout_.find<engine::ListView>("listview_vip_list");
    if (!model) return nullptr;
    auto copy = engine::nodeCast<engine::ListView>(model->clone());
    if (!copy) return nullptr;
    copy->setVisible(true);
    model->getParent()->addChild(copy);
    return copy;
}

// A number other than kPackagesTab selects the privileges tab. With no packages to show,
// buildPackages creates no list, so that tab stays empty and the build is tried again on the next
// visit.
void VipInfo::selectTab(int tab) {
    if (type != WithTab) return;
    tab_ = tab == kPackagesTab ? kPackagesTab : kPrivilegesTab;
    const bool privileges = tab_ == kPrivilegesTab;
    for (int n : {kPrivilegesTab, kPackagesTab}) {
        if (auto b = engine::nodeCast<engine::Button>(layout_.root->seekNodeByName("btn_tab_" + std::to_string(n)))) {
            // The chosen tab's button is unlit and disabled, so it cannot be tapped again; the
            // other one is restored in the same pass.
            b->setBright(n != tab_);
            b->setEnabled(n != tab_);
        }
    }
    if (privileges && !listview_des) buildPrivileges();
    if (!privileges && !listview_package) buildPackages();
    if (listview_des) listview_des->setVisible(privileges);
    if (listview_package) listview_package->setVisible(!privileges);
}

void VipInfo::buildPrivileges() {
    if (listview_des) return;
    listview_des = copyList();
    auto titleModel = layout_.root->seekNodeByName("panel_vip_title");
    auto descModel = layout_.root->seekNodeByName("panel_vip_desc");
    if (!listview_des || !titleModel || !descModel) return;
    std::weak_ptr<engine::Node> descWeak = descModel;
    // Opening a row clones the description panel and fills it with the level found by the row's
    // tag. The tag is used because inserted panels shift the list indexes. Closing only clears the
    // tick here.
    expand_ = ExpandListView::create(
        listview_des, [descWeak](ExpandListView& list, const ExpandListView::WidgetPtr& row, long index, int kind) {
            auto check = engine::nodeCast<engine::CheckBox>(child(row, "check_detail"));
            if (kind == ExpandListView_Type_Close) {
                if (check) check->setSelected(false);
                return;
            }
            auto model = descWeak.lock();
            const gVIP::Row* level = row ? gVIP::get(row->getTag()) : nullptr;
            auto content = model ? CardUtil::cloneRow(model) : nullptr;
            if (!content) return;
            if (level) SpecialView::addRichText(content, StringTemp::Descript(StringRes::text(level->vippow), 24));
            // Directly below its title: opening the row at index 3 puts the panel at index 4.
            list.insertExpandContent(content, index + 1);
            if (check) check->setSelected(true);
        });
    // Both ends are included, so levels 0 to 10 give eleven rows.
    for (int lv = 0; lv <= kMaxLevel; ++lv) {
        auto row = CardUtil::cloneRow(titleModel);
        if (!row) break;
        row->setName("vip" + std::to_string(lv));
        row->setTag(lv);
        CardUtil::setText(child(row, "text_vip_level"), vipText(lv));
        // The picture numbers run one ahead of the levels: level 0 shows icon_vip_medal_1 and
        // level 10 shows icon_vip_medal_11.
        CardUtil::changePic(child(row, "icon_level"),
                            "res/pic/vip/icon/icon_vip_medal_" + std::to_string(lv + 1) + ".png");
        expand_->pushExpandItem(row);
    }
    // The level also serves as an item index, since the rows are pushed in order from level 0. The
    // clamp keeps it inside the list.
    const int64_t own = std::clamp<int64_t>(player().vipLv, 0, kMaxLevel);
    std::weak_ptr<engine::ListView> weakList = listview_des;
    scheduleOnce(
        [weakList, own](float) {
            auto list = weakList.lock();
            auto row = list ? list->getItem(own) : nullptr;
            if (!row) return;
            row->setColor(engine::Color3B{255, 236, 160});
            CardUtil::setTextColor(child(row, "text_vip_level"), engine::Color3B{120, 255, 140});
            // Scrolls in proportion to the level: level 5 of 10 jumps to 50 percent, level 10 to
            // the end.
            if (list->getItemCount() > 1)
                list->jumpToPercentVertical(100.0f * static_cast<float>(own) / static_cast<float>(kMaxLevel));
        },
        kSelectDelay, "selectOwnLevel");
}

void VipInfo::buildPackages() {
    if (listview_package || !vipPackages.is_array() || vipPackages.empty()) return;
    listview_package = copyList();
    if (!listview_package) return;
    listview_package->setVisible(tab_ == kPackagesTab);
    // The level is fixed here for the life of the list. fillPackage and tapPackage compare with
    // this copy, so a row's look and the answer to its tap agree even if the player's level
    // changes meanwhile.
    vipLvAtBuild_ = player().vipLv;
    for (const Json& entry : vipPackages) {
        const int id = packageId(entry);
        const gVIPPackage::Row* row = id ? gVIPPackage::get(id) : nullptr;
        // Ends the list instead of skipping the entry, so the order of the server's list matters.
        // At level 3 packages up to level 5 are listed; the first one for level 6, or with an
        // unknown id, hides those after it.
        if (!row || row->viplv > vipLvAtBuild_ + kLevelsAhead) break;
        // A pooled panel is taken first and the template is cloned only when the pool has none.
        // fillPackage must therefore reset whatever an earlier use may have left.
        NodePtr node = preLoad::getPanel(kPackagePool);
        if (!node) node = CardUtil::cloneRow(layout_.root->seekNodeByName("panel_vip_package"));
        auto widget = engine::nodeCast<engine::Widget>(node);
        if (!widget) break;
        widget->setVisible(true);
        listview_package->pushBackCustomItem(widget);
        fillPackage(widget, entry);
    }
    std::weak_ptr<engine::ListView> weakList = listview_package;
    scheduleOnce(
        [weakList](float) {
            if (auto list = weakList.lock()) list->jumpToTop();
        },
        kScrollDelay, "packagesTop");
}

// Every widget a row may show is set both ways, so a pooled row keeps nothing of its last use.
void VipInfo::fillPackage(const std::shared_ptr<engine::Widget>& row, const Json& entry) {
    const int id = packageId(entry);
    const gVIPPackage::Row* pkg = gVIPPackage::get(id);
    if (!pkg) return;
    // packageRow finds the row by this tag when the package is to be removed.
    row->setTag(id);
    row->setName("package_" + std::to_string(id));
    row->setColor(engine::Color3B{255, 255, 255});
    CardUtil::changePic(child(row, "icon_gift"), pkg->icon);
    CardUtil::setText(child(row, "text_vip_package_title"), StringRes::text(pkg->name));
    CardUtil::setText(child(row, "text_desc"), StringRes::text(pkg->des));
    if (auto inner = engine::nodeCast<engine::ListView>(child(row, "listview_package_desc")))
        inner->setSwallowTouches(true);
    // Price widgets belong to packages that are sold; a free one hides them and its button text
    // changes from buying to claiming.
    const bool forSale = pkg->got == gVIPPackage::kForSale;
    auto text_get = child(row, "text_get");
    auto btn = child(row, "btn_buy");
    for (const char* name : {"text_price", "text_discount", "icon_coin", "icon_coin2", "icon_redline"})
        showNode(child(row, name), forSale);
    const int64_t orgprice = JsonRecord::getInt(entry, "orgprice");
    const int64_t discprice = JsonRecord::getInt(entry, "discprice");
    if (forSale) {
        setTitle(btn, StringRes::text("buy"));
        CardUtil::setText(text_get, StringRes::format("can_buy", vipText(pkg->viplv)));
        CardUtil::setText(child(row, "text_price"), StringRes::format("price_org", orgprice));
        CardUtil::setText(child(row, "text_discount"), StringRes::format("discount", discprice));
    } else {
        setTitle(btn, StringRes::text("attach"));
        CardUtil::setText(text_get, StringRes::format("can_get", vipText(pkg->viplv)));
    }
    const Player p = player();
    // Too low a level shows the requirement and the negative look, whatever the gold.
    if (pkg->viplv > vipLvAtBuild_) {
        showNode(text_get, true);
        setButtonLook(btn, false);
    } else {
        showNode(text_get, false);
        // A price equal to the gold still counts as affordable: 100 gold for a price of 100 keeps
        // the positive look. This is the state at filling time, and tapPackage compares again with
        // the current gold.
        setButtonLook(btn, !(forSale && discprice > p.gold));
    }
    std::weak_ptr<VipInfo> weak = std::static_pointer_cast<VipInfo>(shared_from_this());
    // Only the id is captured, not the entry, so the handler holds no reference into vipPackages
    // and looks the entry up on the tap.
    DialogUtil::addClickEvent(btn, [weak, id] {
        if (auto s = weak.lock()) s->tapPackage(id);
    });
}

// The result points into vipPackages, so it must not be kept past a change to that array.
const Json* VipInfo::entryOf(int id) const {
    if (!vipPackages.is_array()) return nullptr;
    for (const Json& e : vipPackages)
        if (packageId(e) == id) return &e;
    return nullptr;
}

std::shared_ptr<engine::Widget> VipInfo::packageRow(int id) const {
    if (!listview_package) return nullptr;
    for (const auto& item : listview_package->getItems())
        if (item && item->getTag() == id) return item;
    return nullptr;
}

// The level is tested first, then the gold, so a player short of both is told about the level.
// Nothing is sent after either refusal.
void VipInfo::tapPackage(int id) {
    const gVIPPackage::Row* pkg = gVIPPackage::get(id);
    const Json* entry = entryOf(id);
    if (!pkg || !entry) return;
    if (pkg->viplv > vipLvAtBuild_) {
        FlyWordPrompt::prompt(StringRes::text("vip_not_enough"));
        return;
    }
    const bool forSale = pkg->got == gVIPPackage::kForSale;
    const int64_t discprice = JsonRecord::getInt(*entry, "discprice");
    if (forSale && discprice > player().gold) {
        FlyWordPrompt::prompt(StringRes::text("gold_not_enough2"));
        return;
    }
    std::weak_ptr<VipInfo> weak = std::static_pointer_cast<VipInfo>(shared_from_this());
    // The price is captured with the request, so the amount taken off later is the one that was
    // checked on this tap.
    Connect::sendMsg("VipAction", forSale ? "buyVipPackage" : "getVipPackage", Json{{"id", id}},
                     [weak, id, forSale, discprice](const Json& reply) {
                         const int64_t state = JsonRecord::getInt(reply, "state");
                         // State 2 on a sale takes the price off the gold held when the reply
                         // arrives: 500 less 120 leaves 380. State 1 succeeds without touching it.
                         // Any other state stops here, and so does 2 for a free package, leaving
                         // the row in place.
                         if (state == 2 && forSale) {
                             // The server took the price; the client's copy follows its word.
                             if (auto pd = PlayerData::getInstanse(); pd && pd->hasBasicData())
                                 pd->setBasicField("gold", JsonRecord::getInt(pd->basicData, "gold") - discprice);
                         } else if (state != 1) {
                             return;
                         }
                         // Only the row needs the view. The gold above and the toast below are
                         // handled even if the screen was closed while waiting.
                         if (auto s = weak.lock()) s->removePackage(id);
                         const std::string text = contentsText(reply);
                         if (!text.empty()) FlyWordPrompt::prompt(StringRes::format("exchange_success", text));
                     });
}

// Takes out the row but keeps the list, so buildPackages returns early on later tab changes and
// the row does not come back. A package without a row is ignored.
void VipInfo::removePackage(int id) {
    auto row = packageRow(id);
    if (!row || !listview_package) return;
    listview_package->removeItem(listview_package->getIndex(row));
}
