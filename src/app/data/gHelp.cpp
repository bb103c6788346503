/*
 * Supplies the fixed help pages and splits a page's content into pairs of title key and label key.
 * Pieces are separated by semicolons, and the two keys of a piece by its first comma.
 */
#include "app/data/gHelp.h"

#include <string_view>

namespace gHelp {

const std::vector<Row>& rows() {
    static const std::vector<Row> table = {
        {1, "res/pic/army_group/info/icon_fortune.png", "help_title01,help_label01"},
        {2, "res/pic/army_group/info/icon_people.png",
         "help_title02,help_label02;help_title03,help_label03;help_title04,help_label04"},
        {3, "res/pic/help/icon/icon_helpBuliding.png",
         "help_title05,help_label05;help_title06,help_label06;help_title07,help_label07"},
        {4, "res/pic/army_group/info/icon_attack.png",
         "help_title08,help_label08;help_title09,help_label09;help_title10,help_label10"},
        {5, "res/pic/army_group/info/icon_armylogo.png",
         "help_title11,help_label11;help_title12,help_label12;help_title13,help_label13"},
        {6, "res/pic/help/icon/icon_helpItem.png", "help_title14,help_label14"},
    };
    return table;
}

std::vector<std::pair<std::string, std::string>> entries(const std::string& content) {
    std::vector<std::pair<std::string, std::string>> out;
    std::string_view rest = content;
    while (!rest.empty()) {
        const auto semi = rest.find(';');
        const std::string_view piece = rest.substr(0, semi);
        const auto comma = piece.find(',');
        // Both sides of the comma must hold text: "a," and ",b" are dropped, while "a,b" gives the
        // pair a and b.
        if (comma != std::string_view::npos && comma > 0 && comma + 1 < piece.size()) {
            out.emplace_back(std::string(piece.substr(0, comma)), std::string(piece.substr(comma + 1)));
        }
        // Without a semicolon this was the last piece; npos + 1 would wrap to 0 and the loop would
        // never advance.
        if (semi == std::string_view::npos) break;
        rest.remove_prefix(semi + 1);
    }
    return out;
}

}  // namespace gHelp
