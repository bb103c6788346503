#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "app/cfg/TextTemplate.h"

// The language code in force: 0 English, 1 simplified Chinese, 15 traditional
// Chinese, anything else simplified Chinese. The client fixes it to 1; the
// role-name generator reads it too.
extern int g_language;

// The one text lookup. Every text the client shows is looked up by its key in
// the current language table, a flat JSON map read through the search paths
// ("app/data/Language_cn.json" and its siblings under "src/"), so a patched
// table is found before the packaged one. A key the table lacks gives no text:
// no fallback to another language, no default, never the key itself.
class StringRes {
public:
    static constexpr int kEnglish = 0;
    static constexpr int kSimplifiedChinese = 1;
    static constexpr int kTraditionalChinese = 15;

    // The text of the key in the current table; absent when the table lacks it.
    // The first lookup loads the lookup (as reload does).
    static std::optional<std::string> get(std::string_view key);
    static bool has(std::string_view key) { return get(key).has_value(); }
    // For labels: the text, or an empty one (logged) when the key is absent.
    static std::string text(std::string_view key);
    // The key's template filled through the safe formatter; empty (logged)
    // when the key is absent.
    template <typename... Args>
    static std::string format(std::string_view key, const Args&... args) {
        auto tmpl = get(key);
        if (!tmpl) return missing(key);
        return TextTemplate::format(*tmpl, {TextTemplate::Arg(args)...});
    }

    // Makes the table of the language code the current one, reading its file
    // afresh. A table that cannot be read or parsed leaves the current one in
    // place (logged), so texts never vanish because of a broken patch.
    static void setLanguage(int code);
    // Loads the lookup afresh (after a patch, and when the update scene is
    // left): g_language becomes 1 and its table is read again from its file.
    static void reload();
    // Forgets every table (tests); the next lookup loads afresh.
    static void reset();

    // The table file (relative to the search paths) of a language code.
    static std::string_view tableFile(int code);
    // The code whose table is current (-1 before anything was loaded).
    static int currentLanguage();
    static size_t size();

private:
    static std::string missing(std::string_view key);
};
