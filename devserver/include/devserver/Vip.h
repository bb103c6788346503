#pragma once

#include <map>
#include <string>
#include <utility>

#include "devserver/DevServer.h"

// The devserver's VIP packages, first-recharge gift and VIP privilege boxes,
// deciding from the role's record (vipLv, gold, firstPay) and a per-world
// record of what each role has taken.
//   VipAction getVipPackagesInfo           {packages: [{id, orgprice, discprice}]}: the
//       client's VIPPackage table in id order, less those the role has taken
//   VipAction getVipPackage {id}           {state 1, items, commanders}: a free package of the
//       role's VIP level or below, once (15 above the level, 3 otherwise refused)
//   VipAction buyVipPackage {id}           {state 2, items, commanders}: the same for a package
//       for sale, the price taken from gold (12 short of gold)
//   GiftAction getFirstPayGift             {getGold}: while firstPay is 1 the bonus gold (the
//       gold bought so far), items 33 and 64 and five of unit 17; firstPay becomes 2 (21 else)
//   VipBoxAction open                      {startTime, endTime, gifts: three boxes}
//   VipBoxAction buyVipBox {type}          {gold, remain}: 12 short of gold, 15 below the box's
//       VIP level, 21 with no purchases left
namespace devserver {

std::map<std::pair<std::string, std::string>, TcpHandler> vipHandlers(World& world);
void installVipHandlers(DevServer& server);

}  // namespace devserver
