/*
 * Fetches the dungeon overview from the server and turns it into a list with one row per valid
 * chapter. The first request goes out before any window exists, and its reply creates the window;
 * later reloads repeat the request, and both routes end in draw(), which replaces overview_ and
 * rebuilds the rows from it. Tapping an open row stamps the chosen chapter into overview_ and
 * hands it to a chapter window mounted on this one. That child is found again by tag, so a reload
 * can pass it the fresh overview as well.
 */
#include "app/views/armygroup/ArmyGroupFB.h"

#include <string>

#include "app/cfg/CommonColorCfg.h"
#include "app/cfg/StringRes.h"
#include "app/net/Connect.h"
#include "app/util/JsonRecord.h"
#include "app/views/armygroup/ArmyGroupFBDetail.h"
#include "app/views/armygroup/ArmyGroupPopup.h"
#include "app/views/kit/DialogUtil.h"
#include "app/views/kit/NodeTranslator.h"
#include "app/views/kit/showShader.h"
#include "app/views/public/DescriptCfg.h"
#include "app/views/public/DescriptView.h"
#include "app/views/public/ViewManager.h"
#include "engine/Button.h"
#include "engine/ListView.h"
#include "engine/Log.h"
#include "engine/Text.h"
#include "engine/Widget.h"

namespace {

using engine::Json;
using JsonRecord::getInt;

void setText(const engine::NodePtr& root, const char* name, const std::string& text) {
    if (!root) return;
    // A name that is absent, or belongs to a node that is no Text, leaves the layout as it is.
    if (auto t = std::dynamic_pointer_cast<engine::Text>(root->seekNodeByName(name))) t->setString(text);
}

}  // namespace

// Chapter ids start at 1 and the table at 0, so chapter 3 reads kCost[2], which is 15. Ids such as
// 0 or 6 give no value, and the caller chooses its own fallback.
std::optional<int> ArmyGroupFB::cost(int charId) {
    static constexpr int kCost[kChapters] = {2, 6, 15, 20, 30};
    if (charId < 1 || charId > kChapters) return std::nullopt;
    return kCost[charId - 1];
}

void ArmyGroupFB::show(const engine::NodePtr& parent) {
    if (!parent) {
        engine::log("ArmyGroupFB: no parent to open on");
        return;
    }
    // The parent may be gone by the time the reply comes; held weakly, it is not kept alive by the
    // request, and then no window is made.
    std::weak_ptr<engine::Node> weakParent = parent;
    Connect::sendMsg(kAction, "openGuildFb", Json(), [weakParent](const Json& reply) {
        auto on = weakParent.lock();
        if (!on) return;
        std::shared_ptr<ArmyGroupFB> window(new ArmyGroupFB());
        window->setName("ArmyGroupFB");
        // build() and draw() look their nodes up in layout_, so the mount has to come first; if it
        // fails, the new window is dropped undrawn.
        if (!ArmyGroupPopup::mount(window, window->layout_, kLayout, on)) return;
        window->build();
        window->draw(reply);
        NodeTranslator::transUp(window);
        ViewManager::OpenView(window);
    });
}

void ArmyGroupFB::build() {
    setText(layout_.root, "text_title", StringRes::text("army_group_fb"));
    // The model row is only a source for draw() to clone, so it stays hidden and each clone is
    // made visible by itself.
    if (auto model = layout_.find("panel_chapter")) model->setVisible(false);
    std::weak_ptr<ArmyGroupFB> weak = std::static_pointer_cast<ArmyGroupFB>(shared_from_this());
    if (auto b = layout_.find("btn_close")) {
        DialogUtil::addClickEvent(b, [weak] {
            if (auto w = weak.lock()) w->close();
        });
    }
    if (auto b = layout_.find("btn_info")) {
        DialogUtil::addClickEvent(b, [weak] {
            if (auto w = weak.lock()) DescriptView::open(w, DescriptCfg::find("AGFB_Info"));
        });
    }
}

void ArmyGroupFB::getFBData(bool showWait) {
    std::weak_ptr<ArmyGroupFB> weak = std::static_pointer_cast<ArmyGroupFB>(shared_from_this());
    Connect::sendMsg(
        kAction, "openGuildFb", Json::object(),
        [weak](const Json& reply) {
            auto w = weak.lock();
            // A window without a parent has already been closed, so a late reply must not redraw
            // it.
            if (!w || !w->getParent()) return;
            w->draw(reply);
            // Runs after draw(), so the chapter window gets the overview just stored. The stamp
            // written by enterChapter() was lost with the old one; setData() puts its own chapter
            // back.
            if (auto d = w->detail()) d->setData(w->overview_);
        },
        showWait);
}

void ArmyGroupFB::draw(const Json& overview) {
    // Whatever the reply was, overview_ stays an object, because enterChapter() later writes a key
    // into it.
    overview_ = overview.is_object() ? overview : Json::object();
    setText(layout_.root, "text_count",
            StringRes::format("atk_count_info", getInt(overview_, "atkCount"), getInt(overview_, "atkCountMax")));
    auto list = layout_.find<engine::ListView>("list_chapter");
    auto model = layout_.find("panel_chapter");
    if (!list || !model) return;
    // Cleared before the chapter array is checked, so a reply without one leaves an empty list,
    // not stale rows.
    list->removeAllItems();
    const Json& chapters = JsonRecord::field(overview_, "guildFBVOs");
    const Json& boxes = JsonRecord::field(overview_, "guildFBMissionVOs");
    if (!chapters.is_array()) return;
    const int64_t open = getInt(overview_, "nowCharId");
    std::weak_ptr<ArmyGroupFB> weak = std::static_pointer_cast<ArmyGroupFB>(shared_from_this());
    for (size_t i = 0; i < chapters.size(); ++i) {
        const int64_t charId = getInt(chapters[i], "charId");
        if (charId < 1 || charId > kChapters) {
            engine::logf("ArmyGroupFB: chapter {} has no row; skipped", charId);
            // The index still moves on, so a skipped chapter uses up its entry in boxes and the
            // later pairs stay aligned.
            continue;
        }
        auto row = std::dynamic_pointer_cast<engine::Widget>(model->clone());
        if (!row) continue;
        row->setVisible(true);
        row->setTag(static_cast<int>(charId));
        setText(row, "text_name", StringRes::text("guildchap_" + std::to_string(charId)));
        setText(row, "text_round",
                StringRes::format("round_info", std::to_string(getInt(chapters[i], "winCount")) + "/5"));
        // The box counts pair with the chapters by place, as far as both lists go.
        const bool paired = boxes.is_array() && i < boxes.size();
        setText(row, "text_reward",
                paired ? StringRes::format("reward_info", std::to_string(getInt(boxes[i], "getCount")) + "/5") : "");
        for (int n = 1; n <= kChapters; ++n) {
            // Leaves one of the five pictures showing: for chapter 3 that is image_chapter_3.
            if (auto pic = row->seekNodeByName("image_chapter_" + std::to_string(n))) pic->setVisible(n == charId);
        }
        // With nowCharId at 3, chapters 1 to 3 can be entered, while 4 and 5 are greyed and get no
        // click handler.
        const bool locked = charId > open;
        if (auto lock = row->seekNodeByName("image_lock")) lock->setVisible(locked);
        if (auto name = std::dynamic_pointer_cast<engine::Text>(row->seekNodeByName("text_name"))) {
            const engine::Color3B c = locked ? CommonColor::Grey : CommonColor::Blue2;
            name->setTextColor(engine::Color4B{c.r, c.g, c.b, 255});
        }
        if (auto enter = std::dynamic_pointer_cast<engine::Button>(row->seekNodeByName("btn_enter"))) {
            showShader::buttonToGray(enter);
            enter->setTitleText(StringRes::text("agfb_enter"));
            enter->setEnabled(!locked);
            enter->setBright(!locked);
            const int chapter = static_cast<int>(charId);
            if (!locked) {
                DialogUtil::addClickEvent(enter, [weak, chapter] {
                    if (auto w = weak.lock()) w->enterChapter(chapter);
                });
            }
        }
        list->pushBackCustomItem(row);
    }
}

void ArmyGroupFB::enterChapter(int charId) {
    if (charId < 1 || charId > kChapters || charId > getInt(overview_, "nowCharId")) return;
    // Removed before the new window is mounted, so that one child at a time carries kDetailTag and
    // detail() cannot return the outgoing one.
    if (auto old = detail()) old->removeFromParent();
    // ArmyGroupFBDetail::show() learns its chapter from this key alone, so it must be written
    // before the call.
    overview_["tag_charId"] = charId;
    ArmyGroupFBDetail::show(std::static_pointer_cast<ArmyGroupFB>(shared_from_this()), overview_);
}

std::shared_ptr<ArmyGroupFBDetail> ArmyGroupFB::detail() const {
    return std::dynamic_pointer_cast<ArmyGroupFBDetail>(getChildByTag(kDetailTag));
}

void ArmyGroupFB::close() {
    // closing_ is never reset, so a second tap cannot start another transition; the node leaves
    // its parent in the callback given to transDown.
    if (closing_) return;
    closing_ = true;
    std::weak_ptr<engine::Node> node = shared_from_this();
    NodeTranslator::transDown(shared_from_this(), [node] {
        if (auto n = node.lock()) n->removeFromParent();
    });
}
