#pragma once

#include <map>
#include <string>
#include <vector>

#include "app/views/public/SpecialView.h"

// The named rich texts of rule and help pop-ups. Texts are looked up when the
// table is read, so they follow the language in force.
namespace DescriptCfg {

// The entries by name.
std::map<std::string, RichDescript> get();
// One entry; an unknown name gives an empty text (logged).
RichDescript find(const std::string& name);
// The entries that are one text per tab ("Search_Labels_Descript", "Search_Labels_Descript2").
std::vector<RichDescript> findTabs(const std::string& name);

}  // namespace DescriptCfg
