/*
 * Builds a general's biography popup from a table id and a quality, and puts it on the given
 * parent. The checks and the layout load come first, so a call that fails leaves the parent
 * untouched and returns an empty result.
 */
#include "app/views/academy/AcademyGeneralInfo.h"

#include "app/cfg/CommonIconCfg.h"
#include "app/cfg/StringRes.h"
#include "app/data/gGeneral.h"
#include "app/util/ColorMgr.h"
#include "app/views/kit/DialogUtil.h"
#include "app/util/JsonRecord.h"
#include "app/views/public/CardUtil.h"
#include "engine/Log.h"

namespace AcademyGeneralInfo {

engine::LayoutResult show(const engine::NodePtr& parent, const engine::Json& record) {
    const long long id = JsonRecord::getInt(record, "id");
    const long long que = JsonRecord::getInt(record, "que");
    // The record's id is 64 bits wide and the table key is an int, so the range is checked before
    // the cast; otherwise 4294967297 could be cut down to general 1.
    const gGeneral::Row* row = id > 0 && id <= INT32_MAX ? gGeneral::get(static_cast<int>(id)) : nullptr;
    if (!parent || !row) {
        engine::logf("AcademyGeneralInfo: no parent or no general {}; no biography", id);
        return {};
    }
    auto layout = engine::LayoutLoader::load(kLayout);
    if (!layout) {
        engine::logf("AcademyGeneralInfo: no layout {}", kLayout);
        return {};
    }
    layout.root->setName(kName);
    auto name = layout.find("Text_name");
    CardUtil::setText(name, row->generalname);
    if (auto colour = ColorMgr::getByQuality(que)) CardUtil::setTextColor(name, *colour);
    CardUtil::setText(layout, "Text_nation", StringRes::format("nationality", row->nation));
    CardUtil::setText(layout, "Text_lifedes", row->lifedes);
    // A quality outside 1 to 5, such as 0 or 6, leaves the layout's own frame picture in place.
    if (que >= 1 && que <= 5) {
        if (auto frame = gGeneralQualityIcon.get(static_cast<int>(que)))
            CardUtil::changePic(layout.find("Image_frame"), std::string(*frame));
    }
    CardUtil::changePic(layout.find("Image_portrait"), row->icon);
    parent->addChild(layout.root);
    CardUtil::layerCenter(layout.root);
    auto pop = std::make_shared<CardUtil::Pop>(layout.root, layout.find("Image_bg"));
    pop->popIn();
    // The click handler's capture shares ownership of the pop helper, which keeps it alive after
    // this function returns.
    DialogUtil::addClickEvent2(layout.root, [pop] { pop->close(); });
    return layout;
}

}  // namespace AcademyGeneralInfo
