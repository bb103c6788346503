#pragma once

// The ids of the buildings: the building catalogue's ids, which are the
// templateId of a base record or a plot. The one list the client names them by.
namespace BuildingId {

enum Id : int {
    CommandCentre = 1,
    TankFactory = 2,
    SecondTankFactory = 3,
    ArmyGroup = 4,
    ScienceCentre = 5,
    Warehouse = 6,
    SecondWarehouse = 7,
    DeviceWorkshop = 8,
    Academy = 9,
    CrystalFactory = 10,
    RefitWorkshop = 11,
    PartsFactory = 12,
    CombatCentre = 13,
    IronMine = 14,
    OilWell = 15,
    LeadMine = 16,
    TitaniumMine = 17,
    TankBasement = 18,
};

// The catalogue's range; 1 to 13 stand on the base map and open their windows
// from it, 14 to 17 on the outskirts plots, 18 under the base.
inline constexpr int kFirst = CommandCentre;
inline constexpr int kLastBase = CombatCentre;
inline constexpr int kLast = TankBasement;

}  // namespace BuildingId
