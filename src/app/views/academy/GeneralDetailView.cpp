/*
 * Shows a general's card as a pop-up over a parent. open() turns the cached record into a Card of
 * ready texts and picture names, storing the record back with its skills sorted on the way; show()
 * draws a Card without reading the cache. Attributes without a positive value are left out and the
 * others close up. A touch on the layer around the card or a tap on the skill list closes it
 * through one shared Pop.
 */
#include "app/views/academy/GeneralDetailView.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <fmt/format.h>

#include "app/cfg/CommonIconCfg.h"
#include "app/cfg/StringRes.h"
#include "app/data/gGeneral.h"
#include "app/data/gGeneralskill.h"
#include "app/unit/AcademyCommon.h"
#include "app/unit/GeneralData.h"
#include "app/views/kit/DialogUtil.h"
#include "app/util/JsonRecord.h"
#include "app/util/MyAudio.h"
#include "app/views/public/CardUtil.h"
#include "engine/ListView.h"
#include "engine/Log.h"
#include "engine/Widget.h"

namespace {

using engine::Json;

// The cards' attribute labels (other than the war college's own screens).
constexpr std::array<const char*, 6> kLabelKeys = {"hit", "dodge", "crit", "armor", "aca_pierce", "aca_def"};

engine::NodePtr childOf(const engine::NodePtr& root, std::string_view name) {
    return root ? root->seekNodeByName(name) : nullptr;
}

}  // namespace

std::string GeneralDetailView::attributeLine(const std::string& label, double value) {
    // Up to 14 significant digits without trailing zeros: 3.0 gives "+3%", 12.50 gives "+12.5%",
    // and a sum such as 0.1 + 0.2 reads 0.3 without its rounding tail.
    return fmt::format("{}+{:.14g}%", label, value);
}

// Works from the cache alone and sends no request, so the general must already be there; otherwise
// an empty layout is returned.
engine::LayoutResult GeneralDetailView::open(const engine::NodePtr& parent, long long templateId) {
    const Json* cached = GeneralData::get(templateId);
    if (!cached || !cached->is_object()) {
        engine::logf("GeneralDetailView: general {} is not in the cache; no card", templateId);
        return {};
    }
    // The cached list itself is put in slot order.
    Json record = *cached;
    // The subscript adds the key as null when it is absent, and the next line turns anything but
    // an array into an empty one, so the sort and the loop below always have a list. `skills`
    // refers into `record`, so sorting it changes the record that is stored.
    Json& skills = record["commanderSkillVOs"];
    if (!skills.is_array()) skills = Json::array();
    // Stable, so skills with an equal `skillindex` keep their cached order. show() numbers the
    // rows by this order.
    std::stable_sort(skills.begin(), skills.end(), [](const Json& a, const Json& b) {
        return JsonRecord::getInt(a, "skillindex") < JsonRecord::getInt(b, "skillindex");
    });
    GeneralData::set(record);

    Card card;
    card.que = JsonRecord::getInt(record, "que");
    if (const gGeneral::Row* row =
            templateId > 0 && templateId <= INT32_MAX ? gGeneral::get(static_cast<int>(templateId)) : nullptr) {
        card.name = row->generalname;
        card.portrait = row->icon;
    } else {
        engine::logf("GeneralDetailView: general {} has no table row; no name or portrait", templateId);
    }
    // The name argument is empty because the card shows the name in a text of its own; the skills
    // below use the same template with their name.
    card.level = StringRes::format("aca_lv2", "", JsonRecord::getInt(record, "lv"), JsonRecord::getInt(record, "maxlv"));
    // Place i means the same attribute in AttributeKey, in kLabelKeys and, as i + 1, in the icon
    // table. A change of order in one must be made in all three.
    for (size_t i = 0; i < card.attributes.size(); ++i)
        card.attributes[i] = JsonRecord::getNumber(record, AcademyCommon::AttributeKey[i]);
    for (const Json& skill : skills) {
        const long long id = JsonRecord::getInt(skill, "templateId");
        const gGeneralskill::Row* row = id > 0 && id <= INT32_MAX ? gGeneralskill::get(static_cast<int>(id)) : nullptr;
        if (!row) engine::logf("GeneralDetailView: skill {} has no table row; its row stays blank", id);
        Skill s;
        if (row) {
            s.icon = row->icon;
            s.name = StringRes::format("aca_lv2", row->skillname, JsonRecord::getInt(skill, "lv"),
                                       JsonRecord::getInt(skill, "maxlv"));
            s.desc = TextTemplate::format(row->skilldes, {TextTemplate::Arg(JsonRecord::getNumber(skill, "effect"))});
        }
        // Any value other than 1 counts as locked. This is set outside the table check, so a skill
        // without a table row still takes its place and shows its lock state.
        s.locked = JsonRecord::getInt(skill, "unlock") != 1;
        card.skills.push_back(std::move(s));
    }
    return show(parent, card);
}

engine::LayoutResult GeneralDetailView::show(const engine::NodePtr& parent, const Card& card) {
    if (!parent) {
        engine::log("GeneralDetailView: no parent to open on");
        return {};
    }
    auto layout = engine::LayoutLoader::load(kLayout);
    if (!layout) {
        engine::logf("GeneralDetailView: no layout {}", kLayout);
        return {};
    }
    layout.root->setName(kName);
    // A quality outside 1 to 5 leaves the frame picture of the layout as it is.
    if (card.que >= 1 && card.que <= 5) {
        if (auto frame = gGeneralQualityIcon.get(static_cast<int>(card.que)))
            CardUtil::changePic(layout.find("Image_frame"), std::string(*frame));
    }
    AcademyCommon::showStar(layout.find("Image_frame"), "panel_star_0", card.que);
    CardUtil::setText(layout, "Text_name", card.name);
    CardUtil::changePic(layout.find("Image_portrait"), card.portrait);
    CardUtil::setText(layout, "Text_level", card.level);

    auto panel = layout.find("Image_bg");
    // `slot` counts the panels in use, while `i` in the loop below names the attribute. With
    // values 0, 5, 0, 3, 0, 0, the second attribute goes to panel_item_01 with icon 2 and the
    // fourth to panel_item_02 with icon 4. All six panels are hidden first, so the unused ones
    // stay hidden.
    int slot = 1;
    for (int i = 1; i <= 6; ++i) {
        if (auto item = childOf(panel, fmt::format("panel_item_0{}", i))) item->setVisible(false);
    }
    for (size_t i = 0; i < card.attributes.size(); ++i) {
        const double value = card.attributes[i];
        // NaN needs the finite test, because `value <= 0` is false for it and it would be shown.
        if (!std::isfinite(value) || value <= 0) continue;
        auto item = childOf(panel, fmt::format("panel_item_0{}", slot));
        // Advanced before the null check, so a panel the layout lacks costs only its own attribute
        // and the next one goes to the next panel.
        ++slot;
        if (!item) continue;
        item->setVisible(true);
        if (auto icon = gGeneralAttributeIcon.get(static_cast<int>(i + 1)))
            CardUtil::changePic(childOf(item, "icon_item"), std::string(*icon));
        CardUtil::setText(childOf(item, "text_desc"), attributeLine(StringRes::text(kLabelKeys[i]), value));
    }

    auto list = layout.find<engine::ListView>("ListView_skill");
    auto rowTemplate = layout.find("Panel_skill");
    // Taken out before the list is emptied; rowTemplate keeps it alive for the clones.
    if (rowTemplate) rowTemplate->removeFromParent(false);
    if (list) {
        list->removeAllItems();
        for (size_t i = 0; i < card.skills.size(); ++i) {
            const Skill& skill = card.skills[i];
            auto row = CardUtil::cloneRow(rowTemplate);
            if (!row) break;
            CardUtil::changePic(childOf(row, "Image_icon"), skill.icon);
            CardUtil::setText(childOf(row, "Text_name"), skill.name);
            CardUtil::setText(childOf(row, "Text_desc"), skill.desc);
            // The number is the row's place in the card, not its `skillindex`: skills with indexes
            // 2 and 5 are numbered 1 and 2.
            CardUtil::setText(childOf(row, "Text_lock"), std::to_string(i + 1));
            for (const char* name : {"Image_lock", "Image_shade"}) {
                if (auto n = childOf(row, name)) n->setVisible(skill.locked);
            }
            list->pushBackCustomItem(row);
        }
    }
    parent->addChild(layout.root);
    CardUtil::layerCenter(layout.root);
    // Shared because both close handlers below capture it, which keeps it alive after this
    // function returns.
    auto pop = std::make_shared<CardUtil::Pop>(layout.root, panel);
    pop->popIn();
    DialogUtil::onTouchEnded(layout.find("SwallowLayer"), [pop] { pop->close({}, true); });
    if (list) {
        list->setTouchEnabled(true);
        list->addTouchEventListener([pop](engine::Widget* w, engine::TouchEventType type) {
            if (type != engine::TouchEventType::ENDED) return;
            // A drag that scrolls the list also finishes with ENDED, so a finger that moved
            // kListTapDistance or more does not close the card.
            if (w->getTouchBeganPosition().distance(w->getTouchEndPosition()) >= kListTapDistance) return;
            MyAudio::playButtonEffect();
            pop->close({}, true);
        });
    }
    return layout;
}
