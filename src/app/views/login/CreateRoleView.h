#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/Layer.h"
#include "engine/LayoutLoader.h"

namespace engine {
class TextField;
}

// The role pop-up: a portrait (1 male, 2 female) and a name, typed or drawn
// from the role-name generator. It offers no way to close it: its opener
// removes it once the role is made.
class CreateRoleView : public engine::Layer {
public:
    static constexpr const char* kLayout = "res/csd/CreateRoleLayer.csb";
    static constexpr int kMale = 1;
    static constexpr int kFemale = 2;
    // Longest name accepted, in display length units.
    static constexpr int kMaxNameLength = 16;
    // Told (name, portrait, the pop-up) when a name passes the checks; the
    // caller removes the pop-up once it no longer needs it.
    using CallBack = std::function<void(const std::string& name, int portrait, std::shared_ptr<CreateRoleView> view)>;

    // Builds the pop-up on the scene with portrait 1 chosen and a random name.
    static std::shared_ptr<CreateRoleView> open(const engine::NodePtr& scene, CallBack callback);
    std::string typeName() const override { return "CreateRoleView"; }

    // The chosen portrait at full size and white, the other smaller and grey.
    void selectType(int portrait);
    // Fills the name field with a random name.
    void randomName(int portrait);
    // Checks the name (forbidden characters, then length, then empty) and
    // hands it on, or shows why it was refused.
    void createRole();

    int getSelectType() const { return SelectType; }
    std::string getName() const;
    std::shared_ptr<engine::TextField> nameField() const;
    const engine::LayoutResult& content() const { return content_; }

protected:
    CreateRoleView() = default;

private:
    void build();

    int SelectType = kMale;
    CallBack callBack_;
    engine::LayoutResult content_;
};
