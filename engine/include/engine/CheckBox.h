/*
 * Holds a two-state widget's data: five texture handles, one resource type, the selection flag, a
 * zoom scale and a single listener. The loaders and both create overloads take image names, and
 * the getters hand out the stored handles. The selection has two routes: setSelected writes the
 * flag directly, while a finished touch comes in through the releaseUpEvent override.
 */
#pragma once

#include <functional>

#include "engine/Button.h"

namespace engine {

// A toggle: a tap flips the selection and fires SELECTED or UNSELECTED (after
// the click listener); setSelected changes it without an event.
// Content size: the background image's when known, else the size given.
class CheckBox : public Widget {
public:
    enum class EventType { SELECTED, UNSELECTED };
    using Callback = std::function<void(CheckBox*, EventType)>;

    static std::shared_ptr<CheckBox> create();
    static std::shared_ptr<CheckBox> create(const std::string& background, const std::string& cross,
                                            TextureResType resType = TextureResType::LOCAL);
    // The second name here is the selected background, but in the shorter overload it is the
    // cross. All are strings, so the compiler won't catch a mix-up.
    static std::shared_ptr<CheckBox> create(const std::string& background, const std::string& backgroundSelected,
                                            const std::string& cross, const std::string& backgroundDisabled,
                                            const std::string& crossDisabled,
                                            TextureResType resType = TextureResType::LOCAL);
    std::string typeName() const override { return "CheckBox"; }

    void loadTextures(const std::string& background, const std::string& backgroundSelected, const std::string& cross,
                      const std::string& backgroundDisabled, const std::string& crossDisabled,
                      TextureResType resType = TextureResType::LOCAL);
    void loadTextureBackGround(const std::string& name, TextureResType resType = TextureResType::LOCAL);
    void loadTextureBackGroundSelected(const std::string& name, TextureResType resType = TextureResType::LOCAL);
    void loadTextureFrontCross(const std::string& name, TextureResType resType = TextureResType::LOCAL);
    void loadTextureBackGroundDisabled(const std::string& name, TextureResType resType = TextureResType::LOCAL);
    void loadTextureFrontCrossDisabled(const std::string& name, TextureResType resType = TextureResType::LOCAL);
    // Returns a reference to the member, so it is valid only while the checkbox lives and shows
    // later changes to the handle.
    const TextureHandle& getBackGroundImage() const { return background_; }
    const TextureHandle& getBackGroundSelectedImage() const { return backgroundSelected_; }
    const TextureHandle& getFrontCrossImage() const { return cross_; }
    const TextureHandle& getBackGroundDisabledImage() const { return backgroundDisabled_; }
    const TextureHandle& getFrontCrossDisabledImage() const { return crossDisabled_; }
    // One value stands for all five images, so it can't describe images loaded with different
    // types.
    TextureResType getTextureResType() const { return resType_; }

    // Touches only the flag, so a listener may call it without being called again.
    void setSelected(bool selected) { selected_ = selected; }
    bool isSelected() const { return selected_; }
    // One listener; a new one replaces the old.
    void addEventListener(Callback callback) { callback_ = std::move(callback); }

    void setZoomScale(float scale) { zoomScale_ = scale; }
    float getZoomScale() const { return zoomScale_; }

    // Only the plain background counts; selected or disabled images of another size don't alter
    // the result.
    Size getVirtualRendererSize() const override { return background_.size(); }

protected:
    CheckBox();
    NodePtr createCloneInstance() const override;
    void copyPropertiesTo(Node& target) const override;
    void releaseUpEvent() override;

private:
    TextureHandle background_, backgroundSelected_, cross_, backgroundDisabled_, crossDisabled_;
    TextureResType resType_ = TextureResType::LOCAL;
    bool selected_ = false;
    float zoomScale_ = 0.1f;
    // Empty until a listener is set, and calling an empty std::function throws. A listener
    // capturing a shared_ptr to its own checkbox would form a cycle and keep it alive.
    Callback callback_;
};

}  // namespace engine
