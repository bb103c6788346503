#include "app/views/Field/Field.h"

#include "app/unit/PlayerData.h"
#include "app/util/Connect.h"
#include "app/util/JsonRecord.h"
#include "app/views/troops/TaskExeBar.h"
#include "engine/Layer.h"
#include "engine/Log.h"

std::weak_ptr<Field> gField;

namespace {

using engine::Json;

// The world's ground under the cells.
const engine::Color4B kGround{58, 74, 52, 255};

}  // namespace

std::shared_ptr<Field> Field::create() {
    auto field = std::shared_ptr<Field>(new Field());
    field->setName("Field");
    field->setContentSize({640, 1136});
    field->addChild(engine::LayerColor::create(kGround, 640, 1136));
    field->taskExeBar_ = TaskExeBar::create();
    field->addChild(field->taskExeBar_);
    gField = field;
    return field;
}

void Field::getData(bool load, std::function<void()> then) {
    if (isFirstPos_ && PlayerData::hasInstance() && PlayerData::getInstanse()->hasBasicData()) {
        isFirstPos_ = false;
        const BasicData basic = PlayerData::getInstanse()->basic();
        centreX_ = static_cast<int>(basic.x) + 1;
        centreY_ = static_cast<int>(basic.y) + 1;
    }
    std::weak_ptr<Field> weak = std::static_pointer_cast<Field>(ptr());
    Connect::sendMsg(
        kWorldAction, kIntoWorld, Json{{"x", centreX_}, {"y", centreY_}},
        [weak, then = std::move(then)](const Json& reply) {
            auto self = weak.lock();
            if (!self) return;
            self->data_ = reply;
            self->freshResShow();
            if (then) then();
        },
        load);
}

void Field::setProtected(int flag) {
    Json& cells = data_.is_object() ? data_["worldInfoVOs"] : data_;
    if (!cells.is_array() || !PlayerData::hasInstance()) return;
    const BasicData basic = PlayerData::getInstanse()->basic();
    for (auto& cell : cells) {
        if (!cell.is_object()) continue;
        if (JsonRecord::getInt(cell, "x") == basic.x && JsonRecord::getInt(cell, "y") == basic.y) {
            cell["protectTime"] = flag == 1 ? 1 : 0;
        }
    }
    freshResShow();
}

void Field::freshResShow() {
    const Json& cells = JsonRecord::field(data_, "worldInfoVOs");
    engine::logf("Field: {} cells around ({}, {})", cells.is_array() ? cells.size() : 0, centreX_, centreY_);
}
