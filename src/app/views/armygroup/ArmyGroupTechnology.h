#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Layer.h"
#include "engine/LayoutLoader.h"

class ExpandListView;
namespace engine {
class Widget;
}

// The army-group technologies: one row a technology with its level and
// experience; a tap expands its description and five donation panels, one
// per resource. Every row, detail and donation dialog works on the same
// records, so a donation's new counts show everywhere at once.
class ArmyGroupTechnology : public engine::Layer {
public:
    static constexpr const char* kLayout = "csd/army_group/ui_army_group_technology.csb";
    using Record = std::shared_ptr<engine::Json>;

    // Asks for the technologies and builds the window on the parent in the reply.
    static void show(const engine::NodePtr& parent);
    static std::shared_ptr<ArmyGroupTechnology> create(const engine::NodePtr& parent, const engine::Json& reply);

    std::string typeName() const override { return "ArmyGroupTechnology"; }

    // A successful donation reply from a dialog; `refresh` set on a level-up.
    void onDonation(const engine::Json& reply);
    // Slides down and goes.
    void close();

    struct Row {
        Record tech;
        std::weak_ptr<engine::Widget> widget;
        std::weak_ptr<engine::Widget> detail;
    };
    const std::vector<Row>& rows() const { return rows_; }
    const Record& donation() const { return donation_; }
    const engine::LayoutResult& layout() const { return layout_; }
    std::shared_ptr<ExpandListView> expand() const { return expand_; }

    // The bar's percent and text of a technology record.
    static float barPercent(const engine::Json& tech);
    static std::string barText(const engine::Json& tech);

private:
    ArmyGroupTechnology() = default;
    void build();
    void load(const engine::Json& reply);
    void reload();
    void drawRow(const Row& row);
    void openRow(size_t index, long listIndex, bool open);
    void fillDetail(const Row& row, bool bind);

    engine::LayoutResult layout_;
    std::shared_ptr<ExpandListView> expand_;
    std::vector<Row> rows_;
    Record donation_;
};

// The donation dialog of one technology and one resource (1 crystal, 2 iron
// ore, 3 oil, 4 lead, 5 titanium): the resource option and the gold option,
// both priced at the step of that resource's count.
class ArmyGroupTechDonation : public engine::Layer {
public:
    static constexpr const char* kLayout = "csd/army_group/layer_army_group_tech_donation.csb";
    using Callback = std::function<void(const engine::Json& reply)>;
    struct Data {
        ArmyGroupTechnology::Record donation;  // guildDonationVO
        ArmyGroupTechnology::Record info;      // the technology record
        int type = 1;
    };

    static std::shared_ptr<ArmyGroupTechDonation> show(const engine::NodePtr& parent, const Data& data,
                                                       Callback callback);
    std::string typeName() const override { return "ArmyGroupTechDonation"; }

    // The option's button: 1 the resource, 2 gold.
    void donate(int donaType);
    void close();
    // The gains line of an option, as the success toast shows it.
    std::string gainsLine(int k) const;
    const engine::LayoutResult& layout() const { return layout_; }

private:
    ArmyGroupTechDonation() = default;
    void fill();
    int64_t count() const;

    engine::LayoutResult layout_;
    Data data_;
    Callback callback_;
    bool closing_ = false;
};
