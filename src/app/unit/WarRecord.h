#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// The report record (warRecordInfoVO) and the readers of its packed strings.
// Every reader is pure and total: a malformed piece is skipped, never thrown.
namespace WarRecord {

// Report types.
inline constexpr int kSpyPlace = 1;
inline constexpr int kSpyCity = 2;
inline constexpr int kAttackPlace = 3;
inline constexpr int kDefendPlace = 4;
inline constexpr int kAttackCity = 5;
inline constexpr int kDefendCity = 6;
inline constexpr int kReturn = 7;
inline constexpr int kSpyStrongpoint = 8;
inline constexpr int kArenaChallenge = 98;
inline constexpr int kArenaChallenged = 99;
// Given by the client to a replay asked from a chat line.
inline constexpr int kChatReplay = 100;

enum class View { War, Spy, Return };
// The view that shows a type: 7 the return report, up to 2 and 8 the spy report, else the war report.
View viewFor(int64_t type);
// The battle section and footer rule: the owner attacked when the type is odd.
bool ownerAttacked(int64_t type);
// The loss rule: odd types below 50, or the arena challenge.
bool ownerAttackedInLosses(int64_t type);

struct Pair {
    std::string key;
    double count = 0;
    bool operator==(const Pair&) const = default;
};
struct Triple {
    int64_t a = 0, b = 0, c = 0;
    bool operator==(const Triple&) const = default;
};

// "k:v,k:v": pairs in order; a piece without a key or a finite decimal count is skipped.
std::vector<Pair> readPairs(std::string_view text);
// "a:b:c,...": whole-number triples in order; a piece that is not three whole numbers is skipped.
std::vector<Triple> readTriples(std::string_view text);
// The pairs as a map (the last of a repeated key wins).
std::map<std::string, double> readMap(std::string_view text);

// A spy key of types 1 and 8 as its resource key (hc crystal, hf ferrum, ho oil,
// hl lead, ht titanium); empty for any other key.
std::string_view spyResourceKey(std::string_view key);
// The spy place order: other pairs to the front (so reversed), the renamed
// resource pairs at the end in their order.
std::vector<Pair> spyOrder(const std::vector<Pair>& pairs);

// "YYYY-MM-DD hh:mm:ss" as "MM/DD hh:mm"; any other text comes back unchanged.
std::string shortTime(std::string_view recordTime);
// A count as shown: whole numbers without decimals, else up to 2 decimals without trailing zeros.
std::string countText(double count);

}  // namespace WarRecord
