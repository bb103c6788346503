#pragma once

// Registers the script driver's openers of the windows that the development
// scripts reach before their own openers exist:
//   open TroopsView TYPE [DATA]   the troops window of open type TYPE on the
//                                 city, DATA its JSON opening data
//                                 ("open TroopsView 3 \"1_2\"" a campaign stage)
//   open SupplyLineView           the supply-line window on the city
void registerDevOpeners();
