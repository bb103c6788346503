#pragma once

#include <string>
#include <vector>

// The assistant's topics and the steps of its walkthroughs. Coordinates are
// in the 640 x 1136 design space, origin bottom left.
namespace assistantdata {

struct Topic {
    int id = 0;
    std::string name;  // text key
    // The first step of each walkthrough, in menu order.
    std::vector<int> events;
};

const std::vector<Topic>& rows();
const Topic* get(int id);

}  // namespace assistantdata

namespace assistantstepdata {

// 1 a narrator message (portrait and text, no hole), 2 a darkened screen with
// a hole over the target and a text box.
inline constexpr int kNarrator = 1;
inline constexpr int kHole = 2;

struct Point {
    float x = 0, y = 0;
};

struct Row {
    int id = 0;
    std::string name;  // text key of the walkthrough in the menu ("0" on later steps)
    int type = kNarrator;
    std::string desc;  // text key
    float width = 0, height = 0;  // the hole and the target frame
    Point pos;                    // their centre
    Point arrowpos;
    float arrowangle = 0;  // degrees, clockwise; the arrow picture points down
    Point textpos;
    bool hasMove = false;  // mianmove given: scroll the city to `mianmove` (percent)
    Point mianmove;
    std::string actionName, msgname;
    int next = 0;
    // The control the hole stands on, by where it lives and its node path
    // ("top|Button_2"); empty for narrator messages and map spots. Only the
    // tests read it.
    std::string target;
};

const std::vector<Row>& rows();
// Null when the table has no such step.
const Row* get(int id);

}  // namespace assistantstepdata
