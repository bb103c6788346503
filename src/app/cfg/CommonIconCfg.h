#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

// The image lists shared by many screens. Each list is counted from 1, as
// the tables and the server count; a position outside the list gives nothing.

template <typename T, std::size_t N>
struct OneBasedList {
    std::array<T, N> items;

    std::optional<T> get(long long position) const {
        if (position < 1 || position > static_cast<long long>(N)) return std::nullopt;
        return items[static_cast<std::size_t>(position - 1)];
    }
    static constexpr std::size_t size() { return N; }
};

// A normal and a pressed image of one button.
struct ButtonImages {
    std::string_view normal;
    std::string_view pressed;
};

// The images of one march row, by march state.
struct MarchRowImages {
    std::string_view flag;
    std::string_view button;
    std::string_view buttonPressed;
    std::string_view progressBar;
};

// The three grades of part stone.
extern const OneBasedList<std::string_view, 3> crystalIcon;
// The chat window's next-channel button by the channel shown: 1 world, 2 army group, 3 private.
extern const OneBasedList<ButtonImages, 3> gChatTypeBtnIcon;
// March rows by march state 1 to 8.
extern const OneBasedList<MarchRowImages, 8> gTaskBtnIcon;
// The six player avatars by the player record's `icon`.
extern const OneBasedList<std::string_view, 6> gRoleHeadIcon;
// Lucky-draw boxes at (draw kind - 1) * 2 + state; see rewardBoxPosition.
extern const OneBasedList<std::string_view, 4> gRewardBoxIcon;
// The reel symbols of the unit slot machine.
extern const OneBasedList<std::string_view, 4> gTankPullPaIcon;
// General frames by quality 1 to 5.
extern const OneBasedList<std::string_view, 5> gGeneralQualityIcon;
// General attribute icons: hit, dodge, crit, armor, pierce, def.
extern const OneBasedList<std::string_view, 6> gGeneralAttributeIcon;
// Ranking medals of ranks 1 to 3.
extern const OneBasedList<std::string_view, 3> gRankListIcon;
// Button pairs: 1 negative, 2 positive, 3 delete, 4 coin recruit, 5 free recruit.
extern const OneBasedList<ButtonImages, 5> gButtonTextures;

// The read mark of a mail or a battle record.
struct ReadStateImages {
    std::string_view read;
    std::string_view unread;
    std::string_view get(bool isRead) const { return isRead ? read : unread; }
};
extern const ReadStateImages gReadStateCfg;

// Draw kind 1 normal or 2 senior; state 1 closed or 2 opened.
constexpr long long rewardBoxPosition(long long drawKind, long long state) { return (drawKind - 1) * 2 + state; }
