#pragma once

// Registers the script driver's openers of the windows that the development
// scripts reach before their own openers exist:
//   open TroopsView TYPE [DATA]   the troops window of open type TYPE on the
//                                 city, DATA its JSON opening data
//                                 ("open TroopsView 3 \"1_2\"" a campaign stage)
//   open SupplyLineView           the supply-line window on the city
//   open AddAttributeView [ID [TAB]]  the upgrade window of owned part ID after the parts state
//   open ReformGetView ID         the decompose preview of owned entry ID after the parts state
//   open MilitaryExerciseView [tab]  the arena window on the city
void registerDevOpeners();
