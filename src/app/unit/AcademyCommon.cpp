/*
 * Turns recruit replies, skill lists and general records into values and nodes the screens can
 * use. Nothing is kept here between calls: the state lives in the RecruitState, the Json and the
 * nodes the caller holds. Recruit numbers are checked when they are read, so the countdown in tick
 * starts from finite times that are not negative. The attribute display joins several helpers: it
 * reads the general, finds its table row, computes the growth with nextAttribute, then writes the
 * texts and lays them out with nodesFormatX.
 */
#include "app/unit/AcademyCommon.h"

#include <cmath>

#include <fmt/format.h>

#include "app/cfg/CommonIconCfg.h"
#include "app/cfg/StringRes.h"
#include "app/data/gGeneral.h"
#include "app/data/gGeneralskill.h"
#include "app/util/JsonRecord.h"
#include "engine/ImageView.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/Text.h"

namespace AcademyCommon {

namespace {

// Indexed by quality minus 1, so quality 3 reads 1.8. qualityFactor takes its upper limit from the
// size of this array.
constexpr std::array<double, 5> kQualityFactor = {1, 1.4, 1.8, 2.2, 2.6};

// A time from the server: a finite number not below 0 (else 0, logged).
double seconds(const Json& reply, const char* key) {
    const double v = JsonRecord::getNumber(reply, key);
    if (!std::isfinite(v) || v < 0) {
        engine::logf("AcademyCommon: recruit time {} is {}; taken as 0", key, v);
        return 0;
    }
    return v;
}

// A negative count is logged and becomes 0, so tick adds its free elite recruit to a number that
// is not below 0.
long long count(const Json& reply, const char* key) {
    const long long v = JsonRecord::getInt(reply, key);
    if (v < 0) {
        engine::logf("AcademyCommon: recruit count {} is {}; taken as 0", key, v);
        return 0;
    }
    return v;
}

// ImageView and Sprite take a texture through different calls, hence the two casts. A node of
// neither type stays as it is.
void setPicture(const engine::NodePtr& node, const std::string& path) {
    if (auto image = engine::nodeCast<engine::ImageView>(node)) {
        image->loadTexture(path);
    } else if (auto sprite = engine::nodeCast<engine::Sprite>(node)) {
        sprite->setTexture(path);
    }
}

// The order must match AttributeKey, since Attribute uses one index for both: index 2 is basecrit
// here and "crit" there. The index is not checked and must stay below 6.
double baseOf(const gGeneral::Row& row, size_t index) {
    const double bases[] = {row.basehit, row.basedodge, row.basecrit, row.basearmor, row.basepierce, row.basedef};
    return bases[index];
}

// A null parent gives null, so a lookup inside a missing slot needs no test of its own.
engine::NodePtr childOf(const engine::NodePtr& parent, std::string_view name) {
    return parent ? parent->seekNodeByName(name) : nullptr;
}

}  // namespace

std::array<std::string, 6> AttributeText() {
    std::array<std::string, 6> out;
    for (size_t i = 0; i < out.size(); ++i) out[i] = StringRes::text(AttributeTextKey[i]);
    return out;
}

std::optional<double> qualityFactor(long long que) {
    if (que < 1 || que > static_cast<long long>(kQualityFactor.size())) return std::nullopt;
    return kQualityFactor[static_cast<size_t>(que - 1)];
}

// Example: base 10, lv 5, que 3 gives 10 x 1.8 x (0.4 + 1) = 25.2. An unknown quality gives no
// value rather than 0, which lets Attribute hide the preview.
std::optional<double> nextAttribute(double base, long long lv, long long que) {
    auto f = qualityFactor(que);
    if (!f) return std::nullopt;
    return base * *f * (0.08 * static_cast<double>(lv) + 1);
}

RecruitState RecruitState::from(const Json& reply) {
    RecruitState s;
    s.freeCommonRecruitCount = count(reply, "freeCommonRecruitCount");
    s.freeCommonRecruitTime = seconds(reply, "freeCommonRecruitTime");
    s.freeEliteRecruitCount = count(reply, "freeEliteRecruitCount");
    s.freeEliteRecruitTime = seconds(reply, "freeEliteRecruitTime");
    return s;
}

// The common timer reaching 0 changes no count; it only lets commonUsable become true. The elite
// timer adds a recruit: with 0.5 left and 1 elapsed it stops at 0, the count rises by 1 and the
// other 0.5 is dropped.
RecruitState::Ticked RecruitState::tick(double elapsed) {
    Ticked t;
    // A negative step would lengthen the timers and a NaN would stick in the elite timer, so
    // neither is applied.
    if (!std::isfinite(elapsed) || elapsed < 0) return t;
    if (freeCommonRecruitTime > 0) {
        freeCommonRecruitTime = std::max(0.0, freeCommonRecruitTime - elapsed);
        t.common = true;
    }
    if (freeEliteRecruitTime > 0) {
        freeEliteRecruitTime -= elapsed;
        if (freeEliteRecruitTime <= 0) {
            // Exactly 0 means stopped, so the next tick skips this branch and one run of the timer
            // grants one recruit.
            freeEliteRecruitTime = 0;
            ++freeEliteRecruitCount;
        }
        t.elite = true;
    }
    return t;
}

SkillIndex initGeneralSkillData(Json& skills) {
    SkillIndex index;
    if (!skills.is_array()) return index;
    // Counts entries that are no objects too, so len can be larger than bySlot.
    index.len = skills.size();
    for (size_t i = 0; i < skills.size(); ++i) {
        Json& record = skills[i];
        if (!record.is_object()) continue;
        // Entered before the table lookup, so a slot whose skill has no row is still found. If two
        // records name the same slot, the later wins.
        index.bySlot[JsonRecord::getInt(record, "skillindex")] = i;
        const long long id = JsonRecord::getInt(record, "templateId");
        // The range is tested before the cast, because a larger id would be narrowed to a
        // different one.
        const gGeneralskill::Row* row = id > 0 && id <= INT32_MAX ? gGeneralskill::get(static_cast<int>(id)) : nullptr;
        if (!row) {
            engine::logf("AcademyCommon: skill {} has no table row; its record stays as sent", id);
            continue;
        }
        record["icon"] = row->icon;
        record["skillname"] = row->skillname;
        record["skilldes"] = row->skilldes;
        // An effect "abc:12.5" gives mType "abc" and mEffect 12.5. Without a colon, cut is npos,
        // substr takes the whole text as the kind and the value stays 0.
        const size_t cut = row->effect.find(':');
        record["mType"] = row->effect.substr(0, cut);
        double value = 0;
        if (cut != std::string::npos) {
            try {
                // stod throws on text that does not start with a number or is out of range; the
                // catch keeps 0 so the remaining records are still completed.
                value = std::stod(row->effect.substr(cut + 1));
            } catch (const std::exception&) {
                engine::logf("AcademyCommon: skill {} has the effect '{}'; its value is taken as 0", id, row->effect);
            }
        }
        record["mEffect"] = value;
    }
    return index;
}

RecruitSuccessInfo initRecruitScsData(std::string des1, std::string des2, std::string des3, std::string icon,
                                      std::function<void()> callback, Json data) {
    RecruitSuccessInfo info;
    info.des1 = std::move(des1);
    info.des2 = std::move(des2);
    info.des3 = std::move(des3);
    info.icon = std::move(icon);
    info.callback = std::move(callback);
    // Anything but an object becomes an empty one, so readers of info.data can rely on its type.
    info.data = data.is_object() ? std::move(data) : Json::object();
    return info;
}

std::pair<std::vector<std::string>, std::vector<std::string>> splitFormat(std::string_view text, std::string_view first,
                                                                          std::string_view second) {
    std::pair<std::vector<std::string>, std::vector<std::string>> out;
    if (text.empty() || first.empty() || second.empty()) return out;
    size_t start = 0;
    // The test is <= so that a separator at the end yields a last empty piece: "43:10," gives
    // ({"43", ""}, {"10", ""}). Both lists grow together and keep the same length.
    while (start <= text.size()) {
        size_t end = text.find(first, start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view piece = text.substr(start, end - start);
        const size_t cut = piece.find(second);
        if (cut == std::string_view::npos) {
            out.first.emplace_back(piece);
            out.second.emplace_back();
        } else {
            out.first.emplace_back(piece.substr(0, cut));
            out.second.emplace_back(piece.substr(cut + second.size()));
        }
        start = end + first.size();
    }
    return out;
}

void nodesFormatX(const std::vector<engine::NodePtr>& nodes, float gap) {
    engine::NodePtr previous;
    for (const auto& node : nodes) {
        if (!node) continue;
        if (previous) {
            // The content size does not include the node's own scale. With x 100, width 40, scale
            // 0.5 and gap 6 the next node goes to 126.
            const float width = previous->getContentSize().width * previous->getScaleX();
            node->setPositionX(previous->getPositionX() + width + gap);
        }
        previous = node;
    }
}

void copyValues(Json& destination, const Json& source) {
    if (!source.is_object()) return;
    if (!destination.is_object()) destination = Json::object();
    for (auto it = source.begin(); it != source.end(); ++it) destination[it.key()] = it.value();
}

void Attribute(const engine::NodePtr& parent, const std::vector<std::string>& names, const Json& general) {
    if (!parent || names.size() < 3) return;
    const bool withNext = names.size() >= 5;
    const long long lv = JsonRecord::getInt(general, "lv");
    const long long maxlv = JsonRecord::getInt(general, "maxlv");
    const long long que = JsonRecord::getInt(general, "que");
    const long long templateId = JsonRecord::getInt(general, "templateId");
    const gGeneral::Row* row =
        templateId > 0 && templateId <= INT32_MAX ? gGeneral::get(static_cast<int>(templateId)) : nullptr;
    const auto labels = AttributeText();
    // Counts the attributes shown, while i counts all six. If only crit and def are non-zero, they
    // take slots 1 and 2 but keep icons 3 and 6.
    int slot = 1;
    for (size_t i = 0; i < AttributeKey.size(); ++i) {
        const double value = JsonRecord::getNumber(general, AttributeKey[i]);
        if (!std::isfinite(value) || value == 0) continue;
        auto item = childOf(parent, fmt::format("{}{}", names[0], slot));
        ++slot;
        if (!item) continue;
        if (auto icon = gGeneralAttributeIcon.get(static_cast<int>(i + 1))) {
            setPicture(childOf(item, names[1]), std::string(*icon));
        }
        auto label = engine::nodeCast<engine::Text>(childOf(item, names[2]));
        if (label) label->setString(fmt::format("{}+{:.2f}%", labels[i], value));
        if (!withNext) continue;
        auto arrow = childOf(item, names[3]);
        auto next = engine::nodeCast<engine::Text>(childOf(item, names[4]));
        std::optional<double> nextValue;
        // At the maximum level there is no preview, and the arrow and the next value are hidden
        // below.
        if (lv < maxlv) {
            if (!row) {
                engine::logf("AcademyCommon: general {} has no table row; no next value", templateId);
            } else {
                nextValue = nextAttribute(baseOf(*row, i), lv, que);
            }
        }
        if (arrow) arrow->setVisible(nextValue.has_value());
        if (next) next->setVisible(nextValue.has_value());
        if (!nextValue) continue;
        if (next) next->setString(fmt::format("{:.2f}%", *nextValue));
        // Comes after the texts are set, because each position depends on the width of the node
        // before it.
        nodesFormatX({label, arrow, next}, 6);
    }
}

void showStar(const engine::NodePtr& parent, std::string_view prefix, long long count, int total) {
    if (!parent) return;
    for (int i = 1; i <= total; ++i) {
        // A count of 0 or above total matches no child, so all of them are hidden.
        if (auto star = childOf(parent, fmt::format("{}{}", prefix, i))) star->setVisible(i == count);
    }
}

}  // namespace AcademyCommon
