#pragma once

#include <memory>

#include "engine/Layer.h"
#include "engine/LayoutLoader.h"
#include "engine/Types.h"

// The territory buff shop: the buffs the server offers with their gold price
// and the wait until each may be bought again, counted down on each row.
class BuyBuff : public engine::Layer {
public:
    using Json = engine::Json;

    static constexpr const char* kLayout = "res/csd/operation_center/territories_war/layer_army_group_gain.csb";
    static constexpr const char* kAction = "GuildwarAction";
    static constexpr float kRowSeconds = 0.9f;

    // Builds the layer for the territory and asks for the offers; the caller adds it.
    static std::shared_ptr<BuyBuff> create(int64_t terrId);

    std::string typeName() const override { return "BuyBuff"; }
    // Draws the list from the stored offers.
    void freshInfo();
    // Stores offers as a reply carries them and draws them.
    void setOffers(const Json& offers);
    void buy(size_t index);
    // Refreshes the node it was added to and leaves it.
    void closeShop();

    const Json& offers() const { return offers_; }
    int64_t terrId() const { return terrId_; }
    engine::NodePtr node(std::string_view name) const;

private:
    BuyBuff() = default;
    void attach();
    void tickRow(size_t index, float dt, unsigned generation);

    engine::LayoutResult content_;
    engine::NodePtr rowTemplate_;
    Json offers_ = Json::array();
    int64_t terrId_ = 0;
    unsigned generation_ = 0;
};
