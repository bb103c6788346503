#pragma once

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/data/TableFile.h"

// The parts that fit units, their fragments and the parts factory's
// materials. Names and descriptions are texts copied at load.
namespace parts {

// One attribute of an `effect`, `reformup` or `strengthup` text.
struct Bonus {
    std::string attr;  // a unit attribute: "def", "atk", "hp", "pierce", ...
    double value = 0;  // a fraction: 0.01 is 1 %
    bool operator==(const Bonus&) const = default;
};

struct Row {
    int id = 0;
    std::string icon;
    std::string name;
    std::string decript;
    std::string effect;
    int type = 0;  // 1 to 4 a whole part of that unit kind, 5 a fragment, 6 a material
    int pos = 0;   // slot 1 to 8
    int upId = 0;  // fragment: the part it composes into
    int comcount = 0;
    int que = 0;  // quality 1 to 4
    int reformlv = 0;
    int strengthlv = 0;
    std::string reformup;
    std::string strengthup;
    // Read at load.
    std::vector<Bonus> effects, reformGain, strengthGain;
    std::string nameKey, decriptKey;

    template <class S, class V>
    static void fields(S& s, V& v) {
        v.key(s.id);
        v("icon", s.icon);
        v.copied("name", s.name, s.nameKey);
        v.copied("decript", s.decript, s.decriptKey);
        v("effect", s.effect);
        v("type", s.type);
        v("pos", s.pos);
        v("upId", s.upId);
        v("comcount", s.comcount);
        v("que", s.que);
        v("reformlv", s.reformlv);
        v("strengthlv", s.strengthlv);
        v("reformup", s.reformup);
        v("strengthup", s.strengthup);
    }

    // The bonuses read once from their texts.
    static void finish(Row& row, const TableFile::RowReader& reader);
};

inline constexpr std::string_view kFile = "parts.json";
inline constexpr int kUniversalFragment = 237;
inline constexpr int kFirstMaterial = 238;
inline constexpr int kLastMaterial = 244;
inline constexpr int kComponents = 241;
inline constexpr int kRecoveryBlueprint = 242;
inline constexpr int kStrengtheningAid = 243;

inline TableFile::Table<Row> table{kFile};
inline constexpr TableFile::Load<table> load;
inline constexpr TableFile::Clear<table> clear;
inline constexpr TableFile::Get<table> get;
inline constexpr TableFile::RowsOf<table> rows;

// "attr:value" entries separated by ","; entries that do not read so are left out.
std::vector<Bonus> parseBonus(std::string_view text);

bool isWholePart(const Row& row);  // type 1 to 4: the only ones that can be fitted
bool isFragment(const Row& row);
bool isMaterial(const Row& row);
// Fragments and materials are drawn on the quality's fragment background.
bool usesPieceBackground(const Row& row);

// Each attribute of `effect` at reform level R and strengthening level S:
// effect + reformup x R + strengthup x S.
std::vector<Bonus> bonusAt(const Row& row, int reform, int strength);
// The card line of a bonus: the text of attr + "_add" with the bonus in per
// cent; empty when the language table has no such text.
std::string bonusText(const Bonus& bonus, const TableFile::TextLookup& text);
bool canReform(const Row& row, int reformLevel);
bool canStrengthen(const Row& row, int strengthLevel);
// A part the player may fit is an improvement when the slot is empty or its
// part has a lower quality.
bool isImprovement(const Row& part, const Row* fitted);

// Composing a fragment with `owned` of its own and `universal` universal
// fragments: possible when together they reach `comcount`; the universal
// fragments are used only for what is missing.
struct Compose {
    bool possible = false;
    int universalUsed = 0;
};
Compose compose(const Row& fragment, int owned, int universal);
// Batch composing: over the owned fragments (template id, count), the
// universal fragment left out, the sum of count / comcount rounded down.
int batchComposeCount(std::span<const std::pair<int, int>> owned);
// The materials of the warehouse tab, in id order.
std::vector<const Row*> materials();

}  // namespace parts
