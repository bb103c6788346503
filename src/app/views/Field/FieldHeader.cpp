// The controls laid over the map: the header with the coordinate search, the
// search nearby, the little map, the coordinate label, the arrow toward the
// own base and the world task bar.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include "app/cfg/StringRes.h"
#include "app/data/gWorldbuff.h"
#include "app/views/kit/CityView.h"
#include "app/unit/PlayerData.h"
#include "app/net/Connect.h"
#include "app/views/kit/DialogUtil.h"
#include "app/util/JsonRecord.h"
#include "app/util/RichDescript.h"
#include "app/util/StringTemp.h"
#include "app/views/Field/CollectionInfo.h"
#include "app/views/Field/Field.h"
#include "app/views/Field/FieldHidden.h"
#include "app/views/Field/ManyDialogInfo.h"
#include "app/views/public/DescriptView.h"
#include "engine/Actions.h"
#include "engine/ImageView.h"
#include "engine/LoadingBar.h"
#include "engine/Log.h"
#include "engine/Text.h"
#include "engine/TextField.h"

namespace {

using engine::Json;
using engine::NodePtr;

constexpr const char* kTaskAction = "TaskAction";
constexpr const char* kShowTaskWorldInfo = "showTaskWorldInfo";
// Where the arrow waits while the base is in view.
constexpr float kArrowAway = -1000;
constexpr double kPi = 3.141592653;
// Shared by the toggle's slide and the map's scaling, which run one after the other, so opening or
// closing the little map takes 0.4 s in total.
constexpr float kSlideSeconds = 0.2f;
constexpr float kHiddenScale = 0.0001f;

// Accepts either kind of text node: the cast that does not fit gives null, so one call serves both
// the header's input fields and the plain labels.
void setLabel(const NodePtr& node, const std::string& text) {
    if (auto t = engine::nodeCast<engine::Text>(node)) t->setString(text);
    if (auto f = engine::nodeCast<engine::TextField>(node)) f->setString(text);
}

// A field's whole number; absent when it holds none.
std::optional<int> wholeNumber(const std::string& text) {
    // The cap of nine digits keeps the sum within an int: 999999999 is the largest value the loop
    // can build. The loop refuses a minus sign or a space, so the result is never negative.
    if (text.empty() || text.size() > 9) return std::nullopt;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

// A field's number; none counts as 0.
int fieldNumber(const NodePtr& node) {
    auto f = engine::nodeCast<engine::TextField>(node);
    return f ? wholeNumber(f->getString()).value_or(0) : 0;
}

// At every insertion: no number, or one above the world's size, becomes "0".
void keepCoordinate(const NodePtr& node, int max) {
    auto f = engine::nodeCast<engine::TextField>(node);
    if (!f) return;
    // Uses the field handed to the listener instead of capturing f, since a node held by its own
    // listener would not be freed. The whole text is checked: with max 400, typing 1 after 40
    // gives 401 and the field turns to 0. Deletions are not checked, so a field may be left empty,
    // which fieldNumber reads as 0.
    f->addEventListener([max](engine::TextField* field, engine::TextField::EventType type) {
        if (type != engine::TextField::EventType::INSERT_TEXT) return;
        const auto value = wholeNumber(field->getString());
        if (!value || *value > max) field->setString("0");
    });
}

// The own base's server coordinates; (0, 0) before the session filled them.
engine::Vec2 ownBase() {
    auto pd = PlayerData::hasInstance() ? PlayerData::getInstanse() : nullptr;
    if (!pd || !pd->hasBasicData()) return {0, 0};
    return {float(JsonRecord::getInt(pd->basicData, "x")), float(JsonRecord::getInt(pd->basicData, "y"))};
}

// Where the segment p0-p1 crosses q0-q1 (both parameters in 0..1); absent
// when they do not cross or run parallel.
std::optional<engine::Vec2> crossing(engine::Vec2 p0, engine::Vec2 p1, engine::Vec2 q0, engine::Vec2 q1) {
    const double rx = p1.x - p0.x, ry = p1.y - p0.y;
    const double sx = q1.x - q0.x, sy = q1.y - q0.y;
    // Solves p0 + t*r = q0 + u*s by 2-D cross products: den is r x s, and crossing q0 - p0 with s
    // gives t, with r gives u. For (0,0)-(10,0) against (4,-2)-(4,2), den = 40, t = 16/40 = 0.4
    // and u = 20/40 = 0.5, so the point is (4,0).
    const double den = rx * sy - ry * sx;
    // Zero for parallel segments and also for a segment of no length, as when the base lies
    // exactly at the view's centre; the divisions below need both ruled out.
    if (den == 0) return std::nullopt;
    const double qpx = q0.x - p0.x, qpy = q0.y - p0.y;
    const double t = (qpx * sy - qpy * sx) / den;
    const double u = (qpx * ry - qpy * rx) / den;
    if (t < 0 || t > 1 || u < 0 || u > 1) return std::nullopt;
    return engine::Vec2{float(p0.x + t * rx), float(p0.y + t * ry)};
}

// A number as a plain one, at most 14 significant digits, no trailing zeros.
std::string plainNumber(double value) {
    char buffer[32];
    // Hides the noise of binary fractions: 0.07 * 100 is 7.000000000000001 as a double and prints
    // as 7, while 42.5 stays 42.5.
    std::snprintf(buffer, sizeof buffer, "%.14g", value);
    return buffer;
}

}  // namespace

void Field::setHeaderFields(int x, int y) {
    headerX_ = x;
    headerY_ = y;
    setLabel(layout_.find("panel_header/textField_X"), std::to_string(x));
    setLabel(layout_.find("panel_header/textfield_Y"), std::to_string(y));
}

// Does nothing until the layout has a root, and skips a button the layout lacks. The click
// handlers hold the layer weakly, so a click after it is gone has no effect and the buttons do not
// keep their own layer alive.
void Field::InitTopUi() {
    if (!layout_.root) return;
    std::weak_ptr<Field> weak = std::static_pointer_cast<Field>(ptr());
    auto wire = [&weak](const NodePtr& button, std::function<void(Field&)> fn) {
        if (!button) return;
        DialogUtil::addClickEvent(button, [weak, fn = std::move(fn)] {
            if (auto self = weak.lock()) fn(*self);
        });
    };
    // Search nearby: the centre in map numbering; the dialog asks again with the same body.
    wire(layout_.root->getChildByName("btn_search"), [](Field& f) {
        const FieldCell centre = f.getCurCenterCell();
        const Json request{{"x", centre.x}, {"y", centre.y}};
        Connect::sendMsg(kWorldAction, ManyDialogInfo::kSearchWorld, request, [request](const Json& data) {
            ManyDialogInfo::showRes(gWorldScene.lock(), data, request);
        });
    });
    wire(layout_.root->getChildByName("panel_arrow_bg"), [](Field& f) {
        // Has to be set before getData, which reads it to decide whether to centre on the own
        // base; btn_position below does the same.
        f.isFirstPos_ = true;
        f.getData(true);
    });
    auto header = layout_.find("panel_world_header/panel_header");
    if (!header) return;
    wire(header->getChildByName("btn_position"), [](Field& f) {
        // The header buttons report 1, 2 and 3 to FieldHidden, which watches for a set order of
        // taps. The button's usual work goes on whether or not the order matches.
        ManyDialogInfo::caidanKey(1);
        f.isFirstPos_ = true;
        f.getData(true);
    });
    wire(header->getChildByName("btn_favorite"), [](Field&) {
        ManyDialogInfo::caidanKey(2);
        CollectionInfo::show();
    });
    wire(header->getChildByName("btn_info"), [](Field& f) {
        ManyDialogInfo::caidanKey(3);
        f.showInfo_ = !f.showInfo_;
        f.doShowInfo();
    });
    keepCoordinate(header->getChildByName("textField_X"), g_GridX);
    keepCoordinate(header->getChildByName("textfield_Y"), g_GridY);
    // Held weakly because the button is a child of this header: a shared pointer in its handler
    // would close a cycle header, button, handler, header, and none of them would be freed.
    std::weak_ptr<engine::Node> fields = header;
    wire(header->getChildByName("btn_search"), [fields](Field& f) {
        auto header = fields.lock();
        if (!header) return;
        // Clamped here as well, since the listener of keepCoordinate looks at typed insertions and
        // not at text set by code.
        const int x = std::clamp(fieldNumber(header->getChildByName("textField_X")), 0, g_GridX);
        const int y = std::clamp(fieldNumber(header->getChildByName("textfield_Y")), 0, g_GridY);
        // The two numbers serve twice: 5 and 20 move the map to server (5, 20) and also make 5 to
        // 20 the level window of a FieldHidden run.
        FieldHidden::setLevelWindow(x, y);
        f.headerX_ = x;
        f.headerY_ = y;
        // The fields hold server coordinates and the centre is in map numbering, hence plus one.
        // It is set before getData because that call sends the centre cell.
        f.setCurCenterCell(x + 1, y + 1);
        f.getData(true);
    });
}

// ---- little map ----------------------------------------------------------------------

void Field::initLittleMap() {
    if (!layout_.root) return;
    std::weak_ptr<Field> weak = std::static_pointer_cast<Field>(ptr());
    if (auto toggle = layout_.root->getChildByName("btn_coordinate")) {
        DialogUtil::addClickEvent(toggle, [weak] {
            if (auto self = weak.lock()) self->showLittleMap(!self->isShowLittleMap_);
        });
    }
    // Starts shrunk to match the initial isShowLittleMap_ of false; showLittleMap relies on the
    // flag and the scale agreeing.
    if (auto map = layout_.root->getChildByName("panel_world_map")) map->setScale(kHiddenScale);
}

void Field::showLittleMap(bool isShow) {
    if (isShowLittleMap_ == isShow || !layout_.root) return;
    // Changes at the start of the animation, not at its end, so a tap while the nodes still move
    // already asks for the opposite state. The guard above keeps a repeated call with the same
    // value from replaying the moves.
    isShowLittleMap_ = isShow;
    auto map = layout_.root->getChildByName("panel_world_map");
    auto toggle = layout_.root->getChildByName("btn_coordinate");
    using namespace engine;
    // One after the other: the toggle slides out before the map opens, and back after it closed.
    auto slide = [](float x) -> FiniteTimeActionPtr { return MoveTo::create(kSlideSeconds, Vec2{x, 292}); };
    auto scale = [](float to) -> FiniteTimeActionPtr { return ScaleTo::create(kSlideSeconds, to); };
    if (isShow) {
        // With both nodes present the second move is started by the CallFunc at the end of the
        // first; if one is missing, the other moves alone without waiting.
        if (toggle && map) {
            toggle->runAction(Sequence::create(slide(50), CallFunc::create([map, scale] { map->runAction(scale(1)); })));
        } else if (map) {
            map->runAction(scale(1));
        }
    } else if (map && toggle) {
        map->runAction(
            Sequence::create(scale(kHiddenScale), CallFunc::create([toggle, slide] { toggle->runAction(slide(0)); })));
    } else if (toggle) {
        toggle->runAction(slide(0));
    }
}

void Field::freshLittleMapPosition() {
    auto map = layout_.root ? layout_.root->getChildByName("panel_world_map") : nullptr;
    auto panel = map ? map->getChildByName("panel_map") : nullptr;
    if (!panel) return;
    const engine::Vec2 b = ownBase();
    const FieldCell c = getCurCenterCell();
    if (auto base = panel->getChildByName("icon_player")) {
        // Scales the world onto the panel picture, inset by its margin: server (200, 200) lands at
        // 16 + 0.5 * 248 = 140 and 14 + 0.5 * 250 = 139. The cast to double keeps the integer grid
        // size from cutting the quotient. The view marker below has its own margin and span.
        base->setPosition(float(16 + double(b.x) / g_GridX * 248), float(14 + double(b.y) / g_GridY * 250));
    }
    if (auto view = panel->getChildByName("icon_map")) {
        view->setPosition(float(20 + double(c.x) / g_GridX * 240), float(16 + double(c.y) / g_GridY * 242));
    }
}

// ---- coordinate label and arrow --------------------------------------------------------

void Field::showCoordinate() {
    if (!coordinate_) return;
    const FieldCell c = getCurCenterCell();
    coordinate_->setVisible(true);
    setLabel(coordinate_->getChildByName("text_coordinate"), std::to_string(c.x - 1) + "," + std::to_string(c.y - 1));
}

void Field::hideCoordinate() {
    if (coordinate_) coordinate_->setVisible(false);
}

// Puts the arrow where the line from the view's centre c to the own base b leaves the view's box,
// both in map pixels. With the base at server (10, 10), b is (1760, 1320); a mapPosition_ of
// (3040, 840) gives c = (3360, 1320) and a box from x = 3040, y = 900. The line leaves through the
// left side at (3040, 1320), so the arrow goes to (0, 620).
void Field::doArrow() {
    auto arrow = layout_.root ? layout_.root->getChildByName("panel_arrow_bg") : nullptr;
    if (!arrow) return;
    const engine::Vec2 base = ownBase();
    const engine::Vec2 b{(base.x + 1) * g_GridWidth, (base.y + 1) * g_GridHeight};
    const engine::Vec2 c{mapPosition_.x + g_GridOffsetX * g_GridWidth, mapPosition_.y + g_GridOffsetY * g_GridHeight};
    // The view's box; its top edge sits 25 below the screen's, under the header.
    const float left = c.x - 320, right = c.x + 320, bottom = c.y - 420, top = c.y + 395;
    const engine::Vec2 sides[][2] = {
        {{left, top}, {right, top}},
        {{right, top}, {right, bottom}},
        {{right, bottom}, {left, bottom}},
        {{left, bottom}, {left, top}},
    };
    std::optional<engine::Vec2> p;
    for (const auto& side : sides) {
        // c lies inside the box, so the line leaves it at one point at most and the first hit is
        // enough; a corner belongs to two sides and gives the same point for both.
        if ((p = crossing(c, b, side[0], side[1]))) break;
    }
    if (!p) {
        arrow->setPosition(kArrowAway, kArrowAway);
        return;
    }
    // From map pixels to a place on the screen: relative to the box's lower left corner, then
    // raised by 200, so y runs from 200 to 1015.
    arrow->setPosition(p->x - left, p->y - bottom + 200);
    const double theta = std::atan2(double(b.y) - c.y, double(b.x) - c.x);
    arrow->setRotation(float(-theta * 180 / kPi));
    const FieldCell centre = getCurCenterCell();
    // Straight distance in cells, both ends in server coordinates, rounded up: 3 and 4 cells apart
    // shows 5Km, 1 and 1 shows 2Km.
    const double d = std::hypot(double(centre.x - 1) - base.x, double(centre.y - 1) - base.y);
    if (auto desc = arrow->getChildByName("text_desc")) {
        setLabel(desc, std::to_string(static_cast<long long>(std::ceil(d))) + "Km");
        // The label is a child of the arrow and turns with it. For a base due left the arrow
        // stands at -180 degrees, and the extra 180 brings the text upright again.
        desc->setRotation(c.x > b.x ? 180.0f : 0.0f);
    }
}

// ---- world task -------------------------------------------------------------------------

void Field::freshWorldTask() {
    const Json& task = JsonRecord::field(data_, "taskWorldVO");
    if (!task.is_object() || !layout_.root) return;
    auto bar = layout_.root->getChildByName("panel_bar_bg");
    if (!bar) return;
    std::weak_ptr<Field> weak = std::static_pointer_cast<Field>(ptr());
    const int64_t taskId = JsonRecord::getInt(task, "taskId");
    // Needs both an id and time left, so the bar's description and picture vanish as soon as
    // tickWorldTask has counted taskTime down to zero.
    const bool running = taskId != 0 && JsonRecord::getNumber(task, "taskTime") > 0;
    auto desc = bar->getChildByName("panel_bar_desc");
    auto mission = engine::nodeCast<engine::ImageView>(bar->getChildByName("icon_mission"));
    if (desc) desc->setVisible(running);
    if (mission) mission->setVisible(running);
    if (running) {
        // A fraction: 0.425 shows as 42.5% with the remaining time in brackets, and from 1 on a
        // fixed text replaces the time. The progress bar is clamped to 100, the printed number is
        // not.
        const double pro = JsonRecord::getNumber(task, "pro");
        const std::string left = pro >= 1 ? StringRes::text("text_world00037")
                                          : StringTemp::toTime(JsonRecord::getNumber(task, "taskTime"));
        if (desc) {
            setLabel(desc->getChildByName("num_desc"), plainNumber(pro * 100) + "%(" + left + ")");
            if (auto progress = engine::nodeCast<engine::LoadingBar>(desc->getChildByName("progressbar_info"))) {
                progress->setPercent(float(std::clamp(pro * 100, 0.0, 100.0)));
            }
        }
        const auto* row = gWorldbuff::get(taskId);
        if (mission && row) mission->loadTexture(row->missionicon);
        // Once per unknown id, not at every tick.
        static int64_t lastUnknown = 0;
        // Zero can stand for "none logged yet" because a running task has a nonzero id.
        if (!row && lastUnknown != taskId) {
            lastUnknown = taskId;
            engine::logf("Field: world task {} has no gWorldbuff row; no picture", taskId);
        }
        auto ask = [weak, taskId] {
            Connect::sendMsg(kTaskAction, kShowTaskWorldInfo, Json{{"id", taskId}}, [weak](const Json& reply) {
                if (auto self = weak.lock()) ManyDialogInfo::worldInfo(self, reply);
            });
        };
        if (desc) DialogUtil::addClickEvent(desc, ask);
        if (mission) DialogUtil::addClickEvent(mission, ask);
    }
    // Shown independently of the task: the buff icon depends on buffId alone, even when no task is
    // running.
    const int64_t buffId = JsonRecord::getInt(task, "buffId");
    if (auto icon = engine::nodeCast<engine::ImageView>(bar->getChildByName("icon_resources"))) {
        icon->setVisible(buffId != 0);
        const auto* buff = gWorldbuff::get(buffId);
        if (buff) icon->loadTexture(buff->bufficon);
        if (buffId != 0) {
            DialogUtil::addClickEvent(icon, [weak, buffId] {
                auto self = weak.lock();
                if (!self) return;
                const auto* row = gWorldbuff::get(buffId);
                // Read again at the click instead of captured, so the text shows the time as
                // counted down by then; the capture holds just the buff's id.
                const Json& vo = JsonRecord::field(self->data_, "taskWorldVO");
                const std::string text = (row ? row->desc : std::string()) + "\n\n" +
                                         StringRes::text("text_world0008") + ":" +
                                         StringTemp::toTime(JsonRecord::getNumber(vo, "time")) + "\n\n";
                DescriptView::open(self, StringTemp::Descript(text));
            });
        }
    }
}

void Field::tickWorldTask(float dt) {
    auto it = data_.find("taskWorldVO");
    if (it == data_.end() || !it->is_object()) return;
    for (const char* key : {"taskTime", "time"}) {
        // Counts down in the stored reply itself, which freshWorldTask reads next: 12 with a dt of
        // 1 becomes 11. An absent key is left absent, as writing it would create a time of -dt.
        if (it->contains(key)) (*it)[key] = JsonRecord::getNumber(*it, key) - dt;
    }
    freshWorldTask();
}

// ---- info toggle -------------------------------------------------------------------------

void Field::doShowInfo() {
    for (auto& [id, tile] : tiles_) {
        // Empty tiles carry no info parts, and an entry whose node no longer stands under
        // tileLayer_ is passed over.
        if (!tile.empty && tile.node->getParent() == tileLayer_.get()) applyInfo(tile);
    }
}
