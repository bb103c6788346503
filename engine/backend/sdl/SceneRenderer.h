#pragma once

#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Canvas.h"
#include "SdlImage.h"
#include "TextRenderer.h"
#include "engine/AlphaMask.h"
#include "engine/ClippingNode.h"
#include "engine/Director.h"
#include "engine/DrawOrder.h"
#include "engine/Sprite.h"

namespace engine::sdl {

// Draws the running scene and then the notification node from their draw
// orders (DrawOrder): children with a
// negative z-order before their parent, the rest after it, each with its
// position, anchor, scale, rotation, colour and opacity multiplied down the
// tree; invisible subtrees are skipped. Panels with clipping, scroll views and
// rectangle clipping nodes clip their children (nested clips intersect); a
// clipping node with an image stencil and an alpha threshold below 1 shows
// its children only over the stencil's pixels that pass the threshold.
// Images come from the texture cache; a named image without a file is drawn
// as a placeholder box named after it.
class SceneRenderer {
public:
    SceneRenderer(Canvas& canvas, TextRenderer& text, std::shared_ptr<RendererLife> life)
        : canvas_(canvas), text_(text), life_(std::move(life)) {}

    void draw(Director& director);
    // Text the input method is composing, drawn after the focused field's text.
    void setComposition(const std::string& text) { composition_ = text; }

    // The placeholder's fill for a name: the same name, the same colour.
    static SDL_Color placeholderColor(std::string_view name);
    // "res/ui/btn_ok.png" -> "btn_ok" (a part of the name given).
    static std::string_view imageStem(std::string_view imageName);

    enum class Kind {
        Plain,
        LayerColor,
        Sprite,
        Label,
        ProgressTimer,
        DrawNode,
        ClippingNode,
        Button,
        CheckBox,
        ImageView,
        Text,
        TextField,
        LoadingBar,
        Slider,
        Layout,
        EditBox,
        RichText,
        Armature,
        TextBMFont,
    };

private:
    struct Paint {
        Affine world;
        float opacity = 1;          // 0..1, multiplied down the tree
        float r = 1, g = 1, b = 1;  // node colour, multiplied down the tree
        bool grey = false;          // this node alone
    };

    struct Color3F {
        float r = 1, g = 1, b = 1;
    };
    // A tree flattened, with what the renderer keeps by place: each node's
    // kind (found again only when the tree is flattened again) and its colour
    // multiplied down the tree.
    struct Tree {
        DrawOrder order;
        uint64_t rebuilds = ~uint64_t{0};
        std::vector<Kind> kinds;
        std::vector<Color3F> colors;
        std::vector<uint8_t> opened;  // by depth: what enter pushed (kClip, kMask)
    };
    Kind kindOf(const Node& n);
    // Flattens the tree again if it changed shape, with the kinds.
    void flatten(Node& root, Tree& tree);
    // Lays out the layouts asked for and formats the rich texts pending, in
    // the shown part of the tree, before anything is computed: either may
    // change the tree, which is then flattened again.
    void prepare(Node& root, Tree& tree);
    void drawTree(Node& root, Tree& tree);
    void drawSelf(Node& n, Kind kind, const Paint& p);

    SDL_Color tint(const Paint& p, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) const;
    SDL_Color tint(const Paint& p, const Color4B& c) const { return tint(p, c.r, c.g, c.b, c.a); }
    SDL_Color tint(const Paint& p, const Color3B& c) const { return tint(p, c.r, c.g, c.b, 255); }
    // The texture drawn for an image, null when there is none to draw.
    Drawable textureOf(const TextureHandle& image, bool grey, Size* pixels);
    // Draws the image over the box (stretched, or nine-sliced keeping the cap
    // insets); false when the image has no texture.
    bool drawImage(const Paint& p, const TextureHandle& image, const Rect& box, SDL_Color color, bool scale9,
                   const Rect& capInsets, const std::optional<Rect>& textureRect = std::nullopt, bool flipX = false,
                   bool flipY = false);
    // The box a layout without art shows: fill, frame and the name inside.
    void drawPlaceholder(const Paint& p, const Rect& box, std::string_view name, float shade = 1);
    // An image, else a placeholder when it is named; false when neither drew.
    bool drawImageOrPlaceholder(const Paint& p, const TextureHandle& image, const Rect& box, SDL_Color color,
                                bool scale9, const Rect& capInsets, const std::optional<Rect>& textureRect = {},
                                bool flipX = false, bool flipY = false);
    void drawBar(const Paint& p, const TextureHandle& image, const Rect& box, float fraction, bool fromRight,
                 bool scale9, const Rect& capInsets, std::string_view name);
    void drawProgressTimer(Node& n, const Paint& p);
    void drawDrawNode(Node& n, const Paint& p);
    void drawTextField(Node& n, const Paint& p);
    // Masks what follows to the pixels of a clipping node's image stencil
    // that pass its alpha threshold; false when there is no such stencil
    // (the stencil's box alone clips then).
    bool pushStencilMask(const ClippingNode& clip, const Affine& world);
    // Masks what follows to everything outside a world rectangle.
    bool pushHoleMask(const Rect& hole);
    // The traced pieces of an image part (whole image when no rectangle),
    // kept by file, part and threshold; null when the image cannot be read.
    const std::vector<AlphaMask::Piece>* stencilPieces(const Texture& texture, const std::optional<Rect>& rect,
                                                       uint8_t above);

    Canvas& canvas_;
    TextRenderer& text_;
    Tree scene_, top_;
    std::shared_ptr<RendererLife> life_;
    std::string composition_;
    std::unordered_map<std::type_index, Kind> kinds_;
    // Traced image stencils; an entry without pieces could not be read (logged once).
    std::unordered_map<std::string, std::optional<std::vector<AlphaMask::Piece>>> stencils_;
    // Scratch buffers kept from frame to frame.
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    std::vector<std::pair<float, Vec2>> rim_;
    std::vector<Vec2> points_;
};

}  // namespace engine::sdl
