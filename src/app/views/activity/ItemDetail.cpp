#include "app/views/activity/ItemDetail.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include "app/cfg/StringRes.h"
#include "app/cfg/TextTemplate.h"
#include "app/views/kit/DialogUtil.h"
#include "app/util/JsonRecord.h"
#include "app/views/kit/NodeTranslator.h"
#include "app/views/public/CardUtil.h"
#include "engine/ImageView.h"
#include "engine/LayoutLoader.h"
#include "engine/Log.h"
#include "engine/Text.h"

namespace ItemDetail {

namespace {

using engine::Json;

void fill(const engine::LayoutResult& layout, const Json& info) {
    const std::string icon = JsonRecord::getText(info, "icon");
    auto standard = layout.find<engine::ImageView>("icon_item");
    auto own = layout.find<engine::ImageView>("icon_origional");
    auto frame = layout.find<engine::ImageView>("icon_bg");
    const std::string bg = JsonRecord::getText(info, "bg");
    if (frame) {
        frame->setVisible(!bg.empty());
        if (!bg.empty()) CardUtil::changePic(frame, bg);
    }
    const bool original = JsonRecord::getBool(info, "origional");
    if (standard) standard->setVisible(!original);
    if (own) own->setVisible(original);
    const auto shown = original ? own : standard;
    if (shown) {
        CardUtil::changePic(shown, icon);
        const Json& scale = JsonRecord::field(info, "iconScale");
        if (scale.is_number()) shown->setScale(scale.get<float>());
    }
    auto title = layout.find("text_title");
    CardUtil::setText(title, JsonRecord::getText(info, "title"));
    const Json& colour = JsonRecord::field(info, "titleColor");
    if (colour.is_array() && colour.size() >= 3) {
        auto part = [&](size_t i) {
            return static_cast<uint8_t>(std::clamp<int64_t>(JsonRecord::toInt(colour[i], 255), 0, 255));
        };
        CardUtil::setTextColor(title, engine::Color3B{part(0), part(1), part(2)});
    }
    CardUtil::setText(layout.find("text_extra"), JsonRecord::getText(info, "extra"));
    CardUtil::setText(layout.find("text_count"),
                      TextTemplate::format(StringRes::text("count"), {JsonRecord::getInt(info, "count")}));
    CardUtil::setText(layout.find("text_desc"), JsonRecord::getText(info, "des"));
}

}  // namespace

void show(const engine::NodePtr& parent, const Json& info) {
    if (!parent) {
        engine::log("ItemDetail: no parent to open on");
        return;
    }
    auto layout = engine::LayoutLoader::load(kLayout);
    if (!layout) {
        engine::logf("ItemDetail: no layout {}; nothing shown", kLayout);
        return;
    }
    layout.root->setName(kName);
    fill(layout, info);
    parent->addChild(layout.root, kZOrder);
    // Not closable until the opening pulse has ended.
    auto closable = std::make_shared<bool>(false);
    auto panel = layout.find("panel_bg");
    NodeTranslator::transZoomOut(panel, [closable] { *closable = true; });
    if (!panel) *closable = true;
    std::weak_ptr<engine::Node> weakRoot = layout.root;
    std::weak_ptr<engine::Node> weakPanel = panel;
    DialogUtil::addClickEvent(layout.find("panel_mask"), [closable, weakRoot, weakPanel] {
        if (!*closable) return;
        *closable = false;
        auto remove = [weakRoot] {
            if (auto r = weakRoot.lock()) r->removeFromParent();
        };
        if (auto p = weakPanel.lock()) {
            NodeTranslator::transZoomOut(p, remove);
        } else {
            remove();
        }
    });
}

}  // namespace ItemDetail
