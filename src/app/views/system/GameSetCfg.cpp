/*
 * Holds the table of settings switches, built on the first call and then shared by reference, so
 * pointers to its rows stay valid while the program runs.
 */
#include "app/views/system/GameSetCfg.h"

namespace GameSetCfg {

const std::vector<Row>& rows() {
    static const std::vector<Row> table = {
        {"game_notice", "gamenotice", "", ""},
        {"mainline_notice", "mainlinenotice", "", ""},
        {"music_control", "musiccontrol", "", ""},
        {"effect_control", "effectcontrol", "", ""},
        {"building_name", "buildingname", "", ""},
        {"auto_set_troops", "autotroops", "autoDef", "setAutoDef"},
        {"use_gold_confirm", "useGoldConfirm", "useGoldConfirm", "setUseGoldConfirm"},
    };
    return table;
}

}  // namespace GameSetCfg
