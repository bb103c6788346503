#pragma once

#include <memory>

class BattleScene;

// The air support a report may carry (`gfbSkill`): for type 1, waves of jets
// that strike the defender's slots before the first round. Every step is an
// action of the layer or of a jet, so removing the layer ends what is left.
namespace BattleSkill {

// Called by the replay at its intro: the jets leave B_TIME_INPOS later, when
// the stacks stand on their slots. Another type flies nothing.
void use(const std::shared_ptr<BattleScene>& layer);
// Flies the waves now, one every B_TIME_PERFLY.
void jetSupport(const std::shared_ptr<BattleScene>& layer);

}  // namespace BattleSkill
