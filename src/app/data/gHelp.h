#pragma once

#include <string>
#include <utility>
#include <vector>

// The help window's categories: the tab's icon and the entries, written
// "heading key,text label;heading key,text label".
namespace gHelp {

struct Row {
    int id = 0;
    std::string icon;
    std::string content;
};

const std::vector<Row>& rows();

// The entries of a content text, in order: (heading key, text label).
// A piece without its comma is left out.
std::vector<std::pair<std::string, std::string>> entries(const std::string& content);

}  // namespace gHelp
