#pragma once

#include <string>
#include <vector>

// The settings' switches in display order: the five kept on the device (a
// boolean under `key`), then the two kept on the server in the player record
// (`getData`: the basicData field, 1 on, 0 off, sent with PlayerAction `method`).
namespace GameSetCfg {

struct Row {
    std::string title;  // text key
    std::string key;
    std::string getData;  // empty for a device switch
    std::string method;
    bool onServer() const { return !getData.empty(); }
};

const std::vector<Row>& rows();

}  // namespace GameSetCfg
