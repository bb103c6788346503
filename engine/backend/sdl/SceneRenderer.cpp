#include "SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <SDL_image.h>

#include "engine/Armature.h"
#include "engine/ArmatureFile.h"
#include "engine/Button.h"
#include "engine/CheckBox.h"
#include "engine/ClippingNode.h"
#include "engine/Clock.h"
#include "engine/DrawNode.h"
#include "engine/EditBox.h"
#include "engine/Guard.h"
#include "engine/ImageView.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Layout.h"
#include "engine/LoadingBar.h"
#include "engine/Log.h"
#include "engine/ProgressTimer.h"
#include "engine/RichText.h"
#include "engine/Slider.h"
#include "engine/Text.h"
#include "engine/TextBMFont.h"
#include "engine/TextField.h"

namespace engine::sdl {

namespace {

// Clamped before the cast, which would otherwise wrap: 260 becomes 255 and not 4, and -3 becomes
// 0. Halves round away from zero, so 117.5 gives 118.
Uint8 to8(float v) { return static_cast<Uint8>(std::clamp(std::lround(v), 0L, 255L)); }

// The origin is zero because the node's place on screen comes wholly from the world transform used
// with the box.
Rect boxOf(const Node& n) { return {0, 0, n.getContentSize().width, n.getContentSize().height}; }

// The upright box around the four transformed corners. For a rotated node it is larger than the
// node: a unit square turned by 45 degrees gives a box about 1.41 wide.
Rect worldBox(const Affine& world, const Rect& r) {
    Vec2 pts[4] = {world.apply({r.minX(), r.minY()}), world.apply({r.maxX(), r.minY()}),
                   world.apply({r.maxX(), r.maxY()}), world.apply({r.minX(), r.maxY()})};
    float x0 = pts[0].x, x1 = pts[0].x, y0 = pts[0].y, y1 = pts[0].y;
    for (const auto& p : pts) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// Scale about a point of the node's space, applied before the node's transform.
Affine zoomedAbout(const Affine& world, const Vec2& centre, float zoom) {
    // The offset keeps the centre where it was: with centre 50 and zoom 1.1 it is -5, and 50 * 1.1
    // - 5 is 50 again.
    Affine z{zoom, 0, 0, zoom, centre.x - zoom * centre.x, centre.y - zoom * centre.y};
    return world * z;
}

// Takes the hue in degrees from 0 up, saturation and value in 0..1. Hue 60 at full saturation and
// value gives hp = 1 and x = 1, so red and green are both full: yellow. A negative hue would fall
// into the first sector.
SDL_Color hsv(float h, float s, float v, Uint8 a) {
    float c = v * s;
    float hp = std::fmod(h, 360.0f) / 60.0f;
    // The second strongest channel: it climbs from 0 to c over one 60 degree sector and falls back
    // over the next, so neighbouring sectors meet without a jump.
    float x = c * (1 - std::fabs(std::fmod(hp, 2.0f) - 1));
    float r = 0, g = 0, b = 0;
    if (hp < 1) {
        r = c, g = x;
    } else if (hp < 2) {
        r = x, g = c;
    } else if (hp < 3) {
        g = c, b = x;
    } else if (hp < 4) {
        g = x, b = c;
    } else if (hp < 5) {
        r = x, b = c;
    } else {
        r = c, b = x;
    }
    // Added to all three channels, it lifts the strongest to exactly v and the weakest to v - c.
    float m = v - c;
    return {to8((r + m) * 255), to8((g + m) * 255), to8((b + m) * 255), a};
}

// A shade above 1 brightens until a channel is full: 200 at 1.3 would be 260 and stays at 255.
// Alpha is kept.
SDL_Color shaded(SDL_Color c, float shade) { return {to8(c.r * shade), to8(c.g * shade), to8(c.b * shade), c.a}; }

// Multiplies the alpha already there, so an opacity applied earlier by tint() is not lost.
SDL_Color withAlpha(SDL_Color c, float alpha) { return {c.r, c.g, c.b, to8(c.a * alpha)}; }

}  // namespace

// The same name gives the same colour wherever it is used, so a missing picture can be recognised
// across nodes.
SDL_Color SceneRenderer::placeholderColor(std::string_view name) {
    // FNV-1a: stable from run to run, unlike std::hash.
    uint32_t h = 2166136261u;
    // Read as unsigned bytes, so names beyond ASCII hash alike whether plain char is signed or
    // not.
    for (unsigned char ch : name) {
        h ^= ch;
        h *= 16777619u;
    }
    if (name.empty()) return {90, 96, 110, 255};
    // Hue, saturation and value start from different bits of the hash, so they vary separately.
    // Saturation runs from 0.35 to 0.54 and value from 0.45 to 0.64, which leaves the near-white
    // name written on top readable.
    float hue = static_cast<float>(h % 360);
    float sat = 0.35f + static_cast<float>((h >> 9) % 20) / 100.0f;
    float val = 0.45f + static_cast<float>((h >> 17) % 20) / 100.0f;
    return hsv(hue, sat, val, 255);
}

// "ui/ok.big.png" gives "ok.big": the folders and the last extension go. The result is a view into
// the argument, so it must not outlive that string.
std::string_view SceneRenderer::imageStem(std::string_view imageName) {
    size_t slash = imageName.find_last_of("/\\");
    std::string_view base = slash == std::string_view::npos ? imageName : imageName.substr(slash + 1);
    size_t dot = base.rfind('.');
    // A dot in first place is kept, so ".png" stays whole instead of becoming empty.
    if (dot != std::string_view::npos && dot > 0) base = base.substr(0, dot);
    return base;
}

// Finds the kind by the node's dynamic type and remembers it, so the chain of casts runs once per
// class. The kind must therefore depend on the class alone, not on the state of one node.
SceneRenderer::Kind SceneRenderer::kindOf(const Node& n) {
    std::type_index type(typeid(n));
    auto it = kinds_.find(type);
    if (it != kinds_.end()) return it->second;
    // Most derived first: a ListView is a Layout, an EditBox a Widget.
    const Node* p = &n;
    Kind k = Kind::Plain;
    // The first match wins, so a new class has to be tested before any base it shares with this
    // chain. A wrong kind is worse than a wrong look: later code uses static_cast on the strength
    // of it.
    if (dynamic_cast<const EditBox*>(p)) {
        k = Kind::EditBox;
    } else if (dynamic_cast<const TextField*>(p)) {
        k = Kind::TextField;
    } else if (dynamic_cast<const Text*>(p)) {
        k = Kind::Text;
    } else if (dynamic_cast<const TextBMFont*>(p)) {
        k = Kind::TextBMFont;
    } else if (dynamic_cast<const Button*>(p)) {
        k = Kind::Button;
    } else if (dynamic_cast<const CheckBox*>(p)) {
        k = Kind::CheckBox;
    } else if (dynamic_cast<const ImageView*>(p)) {
        k = Kind::ImageView;
    } else if (dynamic_cast<const LoadingBar*>(p)) {
        k = Kind::LoadingBar;
    } else if (dynamic_cast<const Slider*>(p)) {
        k = Kind::Slider;
    } else if (dynamic_cast<const Layout*>(p)) {
        k = Kind::Layout;
    } else if (dynamic_cast<const RichText*>(p)) {
        k = Kind::RichText;
    } else if (dynamic_cast<const Label*>(p)) {
        k = Kind::Label;
    } else if (dynamic_cast<const ProgressTimer*>(p)) {
        k = Kind::ProgressTimer;
    } else if (dynamic_cast<const Sprite*>(p)) {
        // An armature's bone sprites land here too; drawSelf() tells them apart when it needs a
        // name for a missing picture.
        k = Kind::Sprite;
    } else if (dynamic_cast<const LayerColor*>(p)) {
        k = Kind::LayerColor;
    } else if (dynamic_cast<const DrawNode*>(p)) {
        k = Kind::DrawNode;
    } else if (dynamic_cast<const ClippingNode*>(p)) {
        k = Kind::ClippingNode;
    } else if (dynamic_cast<const Armature*>(p)) {
        k = Kind::Armature;
    }
    // Plain is stored as well, so a class that draws nothing does not go through all the casts
    // again.
    kinds_.emplace(type, k);
    return k;
}

// The notification node comes second and so lies over the scene. Each root has its own Tree, so
// the two do not overwrite each other's flattened order.
void SceneRenderer::draw(Director& director) {
    if (auto scene = director.getRunningScene()) drawTree(*scene, scene_);
    if (auto top = director.getNotificationNode()) drawTree(*top, top_);
}

// Brings the flat order up to date, with the arrays that run parallel to it: entry i of the order
// has its kind at kinds[i] and its colour at colors[i]. The colours just get their room here;
// drawTree() fills them for the frame.
void SceneRenderer::flatten(Node& root, Tree& tree) {
    tree.order.flatten(root);
    // While the order was not rebuilt the entries are the same nodes, so their kinds still hold
    // and the loop below is saved.
    if (tree.rebuilds == tree.order.rebuilds()) return;
    tree.rebuilds = tree.order.rebuilds();
    const size_t n = tree.order.size();
    tree.kinds.resize(n);
    tree.colors.resize(n);
    for (size_t i = 0; i < n; ++i) tree.kinds[i] = kindOf(*tree.order.entry(i).node);
}

// Runs what may still change the tree, so that drawing can go by an order that no longer moves.
// Must come before transforms are taken.
void SceneRenderer::prepare(Node& root, Tree& tree) {
    // Each round ends when the tree changes shape (what was flattened may be
    // gone then); layouts done stay done, so the rounds come to an end.
    constexpr int kRounds = 64;
    // A bound in case layouts keep changing the tree. When it is used up the frame is drawn with
    // the tree as it then stands, since drawTree() flattens once more.
    for (int round = 0; round < kRounds; ++round) {
        flatten(root, tree);
        // Read after flattening, so that a difference seen below comes from this round's own work.
        const uint64_t version = Node::treeVersion();
        bool changed = false;
        const size_t n = tree.order.size();
        for (size_t i = 0; i < n && !changed;) {
            const DrawOrder::Entry& e = tree.order.entry(i);
            Node& node = *e.node;
            // Hidden subtrees are passed over whole: e.end is the index just past the last
            // descendant, so a node at 3 with four descendants goes on at 8. A dirty layout in
            // there stays dirty until it is visible.
            if (!node.isVisible() || node.getOpacity() == 0) {
                i = static_cast<size_t>(e.end);
                continue;
            }
            if (tree.kinds[i] == Kind::Layout) {
                auto& layout = static_cast<Layout&>(node);
                // A clean layout is left alone, which is what lets a new round get further than
                // the one before.
                if (layout.isLayoutDirty()) runGuarded("layout", [&] { layout.doLayout(); });
            } else if (tree.kinds[i] == Kind::RichText) {
                // Its pieces are the children drawn below it.
                static_cast<RichText&>(node).getLines();
            }
            // Checked straight after the node's work, because its entry and those after it may now
            // point to nodes that are gone. getLines() above is called for its effect on the tree;
            // its result is dropped.
            changed = Node::treeVersion() != version;
            ++i;
        }
        if (!changed) return;
    }
}

namespace {
// Bits noted for a node on entry, which tell what has to be popped when the walk leaves it.
constexpr uint8_t kClip = 1, kMask = 2;
}  // namespace

// The order of steps matters: layouts first, then transforms, then the arrays matched to the
// order, then colours from the root down, and last the walk that draws.
void SceneRenderer::drawTree(Node& root, Tree& tree) {
    prepare(root, tree);
    DrawOrder& order = tree.order;
    // After prepare(), since a layout run there may have moved or resized nodes whose transforms
    // are read below.
    order.update(root);
    flatten(root, tree);  // nothing changes the shape between the two
    const size_t n = order.size();
    // Parents come before their children.
    for (size_t i = 0; i < n; ++i) {
        // Entries not shown keep whatever colour an earlier frame left them, so nothing may read
        // it.
        if (!order.shown(i)) continue;
        const DrawOrder::Entry& e = order.entry(i);
        const Color3B& c = e.node->getColor();
        const Color3F up = e.parent < 0 ? Color3F{} : tree.colors[static_cast<size_t>(e.parent)];
        // Kept as floats in 0..1, so nesting does not round at every level: a channel of 51 under
        // a parent at 0.5 gives 0.1. The children read this value in their turn.
        tree.colors[i] = {up.r * c.r / 255.0f, up.g * c.g / 255.0f, up.b * c.b / 255.0f};
    }
    tree.opened.clear();
    // Opens what must surround the node and its children. A false return promises that nothing
    // stays pushed, neither on the canvas nor on the opened stack, so leave() must not follow it.
    auto enter = [&](size_t i) {
        if (order.opacity(i) <= 0) return false;
        Node& node = *order.entry(i).node;
        uint8_t opened = 0;
        if (tree.kinds[i] == Kind::Layout) {
            if (static_cast<Layout&>(node).isClippingEnabled()) {
                // The canvas clips to upright rectangles, so a rotated layout clips to the box
                // around it and not to its slanted edges.
                canvas_.pushClip(worldBox(order.world(i), boxOf(node)));
                opened = kClip;
            }
        } else if (tree.kinds[i] == Kind::ClippingNode) {
            // Scissor clipping: the stencil's box. An inverted stencil cuts its
            // box out of what the children draw.
            auto& clip = static_cast<ClippingNode&>(node);
            // Without a stencil rectangle nothing is pushed and the children are drawn unclipped.
            if (auto rect = clip.getStencilWorldRect()) {
                if (!clip.isInverted()) {
                    canvas_.pushClip(*rect);
                    opened = kClip;
                    // The box is pushed first and stays in force if the finer mask cannot be made.
                    // A threshold of 1 or more asks for the box alone.
                    if (clip.getAlphaThreshold() < 1 && pushStencilMask(clip, order.world(i))) opened |= kMask;
                } else if (pushHoleMask(*rect)) {
                    opened = kMask;
                }
            }
        }
        // Nothing below could show, so the subtree is skipped. leave() will not run for it, hence
        // both pushes are undone here, the later one first.
        if ((opened & kClip) && canvas_.clippedAway()) {
            if (opened & kMask) canvas_.popMask();
            canvas_.popClip();
            return false;
        }
        // Pushed even when it is zero: leave() pops one entry per node entered, and a gap would
        // make it close an ancestor's clip.
        tree.opened.push_back(opened);
        return true;
    };
    // Gathers what the node has inherited with its own state. The grey look is read from this node
    // alone, while colour and opacity already carry the ancestors' share.
    auto drawOne = [&](size_t i) {
        Node& node = *order.entry(i).node;
        Paint p;
        p.world = order.world(i);
        p.opacity = order.opacity(i);
        const Color3F& c = tree.colors[i];
        p.r = c.r, p.g = c.g, p.b = c.b;
        p.grey = node.isGrey();
        drawSelf(node, tree.kinds[i], p);
    };
    // Runs after the node's children, so the stack's top is this node's entry. The mask was pushed
    // after the clip and is popped before it.
    auto leave = [&](size_t) {
        const uint8_t opened = tree.opened.back();
        tree.opened.pop_back();
        if (opened & kMask) canvas_.popMask();
        if (opened & kClip) canvas_.popClip();
    };
    order.walk(enter, drawOne, leave);
}

// The polygons that cover a stencil's pixels above the threshold, or null when it cannot be read
// or traced; the caller then keeps the plain box. The pointer leads into the cache.
const std::vector<AlphaMask::Piece>* SceneRenderer::stencilPieces(const Texture& texture,
                                                                  const std::optional<Rect>& rect, uint8_t above) {
    // Whatever changes the outline is part of the key: the file, the threshold, and the part of
    // the image shown. Two sprites cut from one sheet thus get separate entries.
    std::string key = fmt::format("{}|{}", texture.fullPath, above);
    if (rect) key += fmt::format("|{},{},{},{}", rect->minX(), rect->minY(), rect->size.width, rect->size.height);
    auto it = stencils_.find(key);
    if (it == stencils_.end()) {
        // Stays empty on failure and is cached like that, so a bad file is read and logged once
        // per key and not on every frame.
        std::optional<std::vector<AlphaMask::Piece>> traced;
        // The pixels are read once: the texture keeps none on the CPU once drawn.
        SDL_Surface* loaded = IMG_Load(texture.fullPath.c_str());
        // Converted whatever the file's format, so that the alpha can be found at a fixed byte of
        // a four byte pixel.
        SDL_Surface* rgba = loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
        if (rgba && SDL_LockSurface(rgba) == 0) {
            int x0 = 0, y0 = 0, w = rgba->w, h = rgba->h;
            if (rect) {
                // The rectangle is held inside the image, or the trace would read past the pixels.
                // In an image 100 wide, a part at 90 that is 20 wide is cut to 10.
                x0 = std::clamp(static_cast<int>(std::lround(rect->minX())), 0, rgba->w);
                y0 = std::clamp(static_cast<int>(std::lround(rect->minY())), 0, rgba->h);
                w = std::clamp(static_cast<int>(std::lround(rect->size.width)), 0, rgba->w - x0);
                h = std::clamp(static_cast<int>(std::lround(rect->size.height)), 0, rgba->h - y0);
            }
            const auto* pixels = static_cast<const uint8_t*>(rgba->pixels);
            // Rows may be padded, so they are stepped by pitch and not by width times four. With a
            // pitch of 400, the alpha of pixel (2, 1) is at 400 + 8 + 3 = 411.
            const size_t pitch = static_cast<size_t>(rgba->pitch);
            // RGBA32 keeps its bytes in that order: alpha is the fourth.
            traced = AlphaMask::trace(pixels + static_cast<size_t>(y0) * pitch + static_cast<size_t>(x0) * 4 + 3, w, h,
                                      4, pitch, above);
            if (!traced) {
                logf("window: stencil {} has too many parts to clip by; clipped to its box", texture.fullPath);
            }
            SDL_UnlockSurface(rgba);
        } else {
            logf("window: cannot read the stencil {}: {}; clipped to its box", texture.fullPath, IMG_GetError());
        }
        // The conversion made a surface of its own, so both are freed. The file's surface can
        // exist without the converted one when the conversion fails.
        if (rgba) SDL_FreeSurface(rgba);
        if (loaded) SDL_FreeSurface(loaded);
        it = stencils_.emplace(std::move(key), std::move(traced)).first;
    }
    // The outer check tells a remembered failure from an outline that was traced.
    return it->second ? &*it->second : nullptr;
}

// True when a mask was pushed, which the caller must then pop; on false the canvas is as it was.
bool SceneRenderer::pushHoleMask(const Rect& hole) {
    // Everything but the hole, as four bands that do not overlap (pixels, y
    // down): above and below it across the whole plane, beside it at its height.
    const SDL_FPoint a = canvas_.toPixel({}, {hole.minX(), hole.maxY()});
    const SDL_FPoint b = canvas_.toPixel({}, {hole.maxX(), hole.minY()});
    // One infinite or NaN coordinate spoils the sum, so a single test covers all four.
    if (!std::isfinite(a.x + a.y + b.x + b.y)) return false;
    // Sorted because world y points up and pixel y down, which swaps the hole's top and bottom.
    const float x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x);
    const float y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);
    // Stands for the edge of the plane in pixels, far outside a window.
    constexpr float kFar = 1e5f;
    auto box = [](float l, float t, float r, float bt) {
        return std::vector<SDL_FPoint>{{l, t}, {r, t}, {r, bt}, {l, bt}};
    };
    std::vector<std::vector<SDL_FPoint>> bands;
    // For a hole from (100, 50) to (300, 150) the bands are all above 50, all below 150, and
    // between those heights what lies left of 100 and right of 300.
    bands.push_back(box(-kFar, -kFar, kFar, y0));
    bands.push_back(box(-kFar, y1, kFar, kFar));
    // A hole that reaches past the far edge leaves no band on that side; without the test its
    // rectangle would be turned inside out.
    if (x0 > -kFar) bands.push_back(box(-kFar, y0, x0, y1));
    if (x1 < kFar) bands.push_back(box(x1, y0, kFar, y1));
    canvas_.pushMask(std::move(bands));
    return true;
}

// Clips to the stencil image's visible pixels. Each false return comes before anything is pushed,
// so the caller still has the box clip and pops no mask.
bool SceneRenderer::pushStencilMask(const ClippingNode& clip, const Affine& world) {
    const Node* stencil = clip.getStencil().get();
    if (!stencil) return false;
    const TextureHandle* image = nullptr;
    std::optional<Rect> rect;
    bool flipX = false, flipY = false;
    // A sprite or a plainly stretched image maps to its box with one scale per axis. A nine-slice
    // image does not, so it is left to the box clip.
    if (auto* s = dynamic_cast<const Sprite*>(stencil)) {
        image = &s->getTextureHandle();
        rect = s->getTextureRect();
        flipX = s->isFlippedX(), flipY = s->isFlippedY();
    } else if (auto* iv = dynamic_cast<const ImageView*>(stencil); iv && !iv->isScale9Enabled()) {
        image = &iv->getImage();
        rect = iv->getTextureRect();
        flipX = iv->isFlippedX(), flipY = iv->isFlippedY();
    }
    if (!image || image->empty() || !image->texture()) return false;
    const Texture& tex = *image->texture();
    // An empty part means the whole image, as in drawImage(), so the mask and the picture agree.
    // It also keeps zero out of the divisions below.
    if (rect && (rect->size.width <= 0 || rect->size.height <= 0)) rect.reset();
    const auto* pieces = stencilPieces(tex, rect, AlphaMask::thresholdByte(clip.getAlphaThreshold()));
    if (!pieces) return false;
    // Image pixels (y down) onto the stencil's content box (y up), then as a
    // child of the clipping node.
    const float sw = rect ? rect->size.width : static_cast<float>(tex.width);
    const float sh = rect ? rect->size.height : static_cast<float>(tex.height);
    const Size& box = stencil->getContentSize();
    if (sw <= 0 || sh <= 0) return false;
    const Affine at = world * stencil->nodeToParentTransform();
    // Maps a traced point as the picture is drawn: on a 64 pixel image shown 128 wide, x = 16
    // lands at 32, or at 96 when flipped.
    auto toPixel = [&](float x, float y) {
        if (flipX) x = sw - x;
        // Turning y from down to up is itself a flip, so a vertical flip cancels it and the value
        // is used as it is.
        if (!flipY) y = sh - y;
        return canvas_.toPixel(at, {x * box.width / sw, y * box.height / sh});
    };
    std::vector<std::vector<SDL_FPoint>> polygons;
    polygons.reserve(pieces->size());
    for (const auto& q : *pieces) {
        // Two level sides joined by slanted ones. A flip reverses the direction in which the
        // corners turn, which pushMask() accepts.
        polygons.push_back({toPixel(q.topLeft, q.top), toPixel(q.topRight, q.top), toPixel(q.bottomRight, q.bottom),
                            toPixel(q.bottomLeft, q.bottom)});
    }
    canvas_.pushMask(std::move(polygons));
    return true;
}

// Scales by the inherited colour and opacity: red 200 at 0.5 gives 100. Grey is applied last, so
// it is the luma of the tinted colour and not of the original.
SDL_Color SceneRenderer::tint(const Paint& p, uint8_t r, uint8_t g, uint8_t b, uint8_t a) const {
    SDL_Color c{to8(r * p.r), to8(g * p.g), to8(b * p.b), to8(a * p.opacity)};
    return p.grey ? greyOf(c) : c;
}

// An empty result means there is nothing to draw with, and tests as false. The size is written
// once the texture is known to have one, so callers use it just when the result is good.
Drawable SceneRenderer::textureOf(const TextureHandle& image, bool grey, Size* pixels) {
    if (image.empty()) return {};
    const auto& t = image.texture();
    if (!t || t->width <= 0 || t->height <= 0) return {};
    if (pixels) *pixels = {static_cast<float>(t->width), static_cast<float>(t->height)};
    // The frame recorded keeps the image alive, so it can be drawn again.
    std::shared_ptr<const SdlImage> owner;
    Drawable d = drawableTexture(t, life_, grey, &owner);
    canvas_.hold(owner);
    return d;
}

// False means no texture, and nothing was drawn, so that the caller can choose a fallback. True is
// returned even if the box is too small for any slice to show.
bool SceneRenderer::drawImage(const Paint& p, const TextureHandle& image, const Rect& box, SDL_Color color, bool scale9,
                              const Rect& capInsets, const std::optional<Rect>& textureRect, bool flipX, bool flipY) {
    Size px;
    Drawable tex = textureOf(image, p.grey, &px);
    if (!tex) return false;
    // The part of the image shown, in image pixels (y down).
    Rect src(0, 0, px.width, px.height);
    if (textureRect && textureRect->size.width > 0 && textureRect->size.height > 0) src = *textureRect;
    // Positions in image pixels become a fraction of the image, which the drawable maps to its own
    // place in the texture.
    auto u = [&](float x) { return tex.u(x / px.width); };
    auto v = [&](float y) { return tex.v(y / px.height); };
    if (!scale9) {
        float u0 = u(src.minX()), u1 = u(src.maxX()), v0 = v(src.minY()), v1 = v(src.maxY());
        // Swapping the two ends mirrors the picture while the box it fills stays the same.
        if (flipX) std::swap(u0, u1);
        if (flipY) std::swap(v0, v1);
        canvas_.image(tex.texture, p.world, box, u0, v0, u1, v1, color, tex.opaque);
        return true;
    }
    // Nine slices: corners keep their size (shrunk together when the box is
    // smaller), edges stretch one way, the centre both. Cap insets name the
    // centre part; none given means the middle third.
    float sw = src.size.width, sh = src.size.height;
    Rect caps = capInsets;
    if (caps.size.width <= 0 && caps.size.height <= 0 && caps.origin.x <= 0 && caps.origin.y <= 0) {
        caps = {sw / 3, sh / 3, sw / 3, sh / 3};
    }
    // Clamped so that opposite borders together never exceed the source. A 30 pixel image with a
    // centre at 10 that is 10 wide gets 10 on the left and 10 on the right.
    float left = std::clamp(caps.origin.x, 0.0f, sw), top = std::clamp(caps.origin.y, 0.0f, sh);
    float right = std::clamp(sw - caps.origin.x - caps.size.width, 0.0f, sw - left);
    float bottom = std::clamp(sh - caps.origin.y - caps.size.height, 0.0f, sh - top);
    float dl = left, dr = right, dt = top, db = bottom;
    // Both borders shrink by one factor and so keep their proportion: borders of 10 and 10 in a
    // box 15 wide become 7.5 each, with no middle left. The second test avoids dividing by zero.
    if (dl + dr > box.size.width && dl + dr > 0) {
        float k = box.size.width / (dl + dr);
        dl *= k;
        dr *= k;
    }
    if (dt + db > box.size.height && dt + db > 0) {
        float k = box.size.height / (dt + db);
        dt *= k;
        db *= k;
    }
    // Four cut lines per axis, for the box and for the source; matching indices bound the same
    // slice. Box y falls while source y rises, so that row 0 is the top in both.
    const float dx[4] = {box.minX(), box.minX() + dl, box.maxX() - dr, box.maxX()};
    const float dy[4] = {box.maxY(), box.maxY() - dt, box.minY() + db, box.minY()};  // top down
    const float sx[4] = {src.minX(), src.minX() + left, src.maxX() - right, src.maxX()};
    const float sy[4] = {src.minY(), src.minY() + top, src.maxY() - bottom, src.maxY()};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            float w = dx[col + 1] - dx[col], h = dy[row] - dy[row + 1];
            // A middle squeezed to nothing, a border of zero or an empty source strip gives no
            // quad.
            if (w <= 0 || h <= 0 || sx[col + 1] <= sx[col] || sy[row + 1] <= sy[row]) continue;
            canvas_.image(tex.texture, p.world, {dx[col], dy[row + 1], w, h}, u(sx[col]), v(sy[row]), u(sx[col + 1]),
                          v(sy[row + 1]), color, tex.opaque);
        }
    }
    return true;
}

// A block in the name's colour with a lighter edge and, where there is room, the name in the
// middle. An empty name gives a block without text.
void SceneRenderer::drawPlaceholder(const Paint& p, const Rect& box, std::string_view name, float shade) {
    if (box.size.width <= 0 || box.size.height <= 0) return;
    SDL_Color base = shaded(placeholderColor(name), shade);
    SDL_Color fill = tint(p, base.r, base.g, base.b, 235);
    // Halfway to white: a channel of 100 gives 178, so the edge stands out from any of the fills.
    SDL_Color edge = tint(p, to8(base.r * 0.5f + 128), to8(base.g * 0.5f + 128), to8(base.b * 0.5f + 128), 255);
    canvas_.fill(p.world, box, fill);
    canvas_.frame(p.world, box, edge, 1);
    if (name.empty()) return;
    // Text takes 45 percent of the height up to size 22: a box 40 high gets 18.
    float fs = std::min(22.0f, box.size.height * 0.45f);
    float width = TextMetrics::advance(name, fs);
    float room = box.size.width * 0.9f;
    if (width > room && width > 0) {
        // Width is taken to grow in step with size, so one division fits it: 180 wide in a room of
        // 90 halves the size.
        fs *= room / width;
        width = room;
    }
    // Measured in pixels on screen, so a name too small to read is left out even if the node
    // itself is large in its own units.
    if (fs * canvas_.pixelScaleY(p.world) < 6) return;
    float lh = TextMetrics::lineHeight(fs);
    TextRenderer::Style style;
    style.color = tint(p, 245, 245, 245, 230);
    style.opacity = p.opacity;
    style.grey = p.grey;
    // The line is placed by its top edge and y points up, so half the line height is added to the
    // middle of the box.
    text_.drawLine(canvas_, p.world, name, fs, box.minX() + (box.size.width - width) / 2,
                   box.minY() + (box.size.height + lh) / 2, lh, style);
}

// False just when no image is named, so that the caller may draw a look of its own. A named image
// without a texture gets a placeholder and counts as drawn.
bool SceneRenderer::drawImageOrPlaceholder(const Paint& p, const TextureHandle& image, const Rect& box, SDL_Color color,
                                           bool scale9, const Rect& capInsets, const std::optional<Rect>& textureRect,
                                           bool flipX, bool flipY) {
    if (drawImage(p, image, box, color, scale9, capInsets, textureRect, flipX, flipY)) return true;
    if (image.empty()) return false;
    drawPlaceholder(p, box, imageStem(image.name()));
    return true;
}

// Shows the first part of a bar as given by the fraction, which is clamped, so a percentage over
// 100 does not run out of the box.
void SceneRenderer::drawBar(const Paint& p, const TextureHandle& image, const Rect& box, float fraction, bool fromRight,
                            bool scale9, const Rect& capInsets, std::string_view name) {
    fraction = std::clamp(fraction, 0.0f, 1.0f);
    float w = box.size.width * fraction;
    Rect part(fromRight ? box.maxX() - w : box.minX(), box.minY(), w, box.size.height);
    Size px;
    if (textureOf(image, p.grey, &px)) {
        // A nine-slice bar is fitted whole into the filled part, so its end caps remain visible at
        // any length that has room for them.
        if (scale9) {
            drawImage(p, image, part, tint(p, 255, 255, 255), true, capInsets);
        } else {
            // The image is revealed, not squeezed: the same part of it.
            Rect src(fromRight ? px.width * (1 - fraction) : 0, 0, px.width * fraction, px.height);
            // At a quarter from the right, a 200 pixel image shows its pixels 150 to 200. At zero
            // the source is empty, which drawImage() reads as the whole image, but the box is then
            // zero wide as well.
            drawImage(p, image, part, tint(p, 255, 255, 255), false, {}, src);
        }
        return;
    }
    if (image.empty()) return;
    SDL_Color base = placeholderColor(name);
    // The darker track goes under the whole bar, then the filled part, then the outline, so the
    // empty part can still be seen.
    SDL_Color track = shaded(base, 0.45f);
    canvas_.fill(p.world, box, tint(p, track.r, track.g, track.b, 220));
    canvas_.fill(p.world, part, tint(p, base.r, base.g, base.b, 240));
    canvas_.frame(p.world, box, tint(p, 200, 200, 200, 255), 1);
}

// Builds the visible part of the sprite as triangles in a unit square, which vertexAt() maps both
// to the node's box and to the image, so the picture is uncovered and not squeezed.
void SceneRenderer::drawProgressTimer(Node& n, const Paint& p) {
    auto& pt = static_cast<ProgressTimer&>(n);
    const auto& sprite = pt.getSprite();
    Rect box = boxOf(n);
    float f = std::clamp(pt.getPercentage() / 100.0f, 0.0f, 1.0f);
    if (!sprite || f <= 0 || box.size.width <= 0 || box.size.height <= 0) return;
    Size px;
    Drawable tex = textureOf(sprite->getTextureHandle(), p.grey, &px);
    Rect src = tex ? Rect(0, 0, px.width, px.height) : Rect(0, 0, 1, 1);
    if (tex && sprite->getTextureRect()) src = *sprite->getTextureRect();
    SDL_Color color = tint(p, 255, 255, 255);
    if (!tex) {
        // No image was named, so there is nothing to stand in for.
        if (sprite->getTextureName().empty()) return;
        SDL_Color base = placeholderColor(imageStem(sprite->getTextureName()));
        color = tint(p, base.r, base.g, base.b, 235);
    }
    // A point of the unit square (y up) as vertex: position and texture coordinate.
    auto vertexAt = [&](const Vec2& unit) {
        float u = tex ? tex.u((src.minX() + unit.x * src.size.width) / px.width) : 0;
        // The unit square has y up and the image y down, hence 1 - unit.y.
        float v = tex ? tex.v((src.minY() + (1 - unit.y) * src.size.height) / px.height) : 0;
        return canvas_.vertex(p.world, {unit.x * box.size.width, unit.y * box.size.height}, color, u, v);
    };
    std::vector<SDL_Vertex>& verts = vertices_;
    std::vector<int>& idx = indices_;
    // Emptied but not freed: the buffers are members, so their memory serves the next timer too.
    verts.clear();
    idx.clear();
    Vec2 mid = pt.getMidpoint();
    if (pt.getType() == ProgressTimer::Type::BAR) {
        Vec2 rate = pt.getBarChangeRate();
        // A rate of 1 lets that side grow with the fraction, and 0 keeps it full. At f = 0.25 with
        // rate (1, 0) and midpoint (0, 0.5), lo is (0, 0) and hi is (0.25, 1): the left quarter.
        // Midpoint x = 0.5 opens from the centre, 0.375 to 0.625.
        Vec2 grow{(1 - rate.x) + f * rate.x, (1 - rate.y) + f * rate.y};
        Vec2 lo{mid.x - mid.x * grow.x, mid.y - mid.y * grow.y};
        Vec2 hi{mid.x + (1 - mid.x) * grow.x, mid.y + (1 - mid.y) * grow.y};
        verts = {vertexAt(lo), vertexAt({hi.x, lo.y}), vertexAt(hi), vertexAt({lo.x, hi.y})};
        idx = {0, 1, 2, 0, 2, 3};
    } else {
        // A sweep from twelve o'clock around the midpoint, clockwise unless
        // reversed: a fan through the square's corners passed on the way.
        mid = {std::clamp(mid.x, 0.0f, 1.0f), std::clamp(mid.y, 0.0f, 1.0f)};
        float dir = pt.isReverseDirection() ? -1.0f : 1.0f;
        constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;
        float sweep = f * kTwoPi;
        // Follows a ray from the midpoint to the nearest side of the square. Angles count from
        // straight up, so sine gives x and cosine y. Components near zero are skipped, as their
        // side would be met at a huge distance or never.
        auto edgePoint = [&](float angle) {
            Vec2 d{dir * std::sin(angle), std::cos(angle)};
            float t = 1e9f;
            if (d.x > 1e-6f) t = std::min(t, (1 - mid.x) / d.x);
            if (d.x < -1e-6f) t = std::min(t, -mid.x / d.x);
            if (d.y > 1e-6f) t = std::min(t, (1 - mid.y) / d.y);
            if (d.y < -1e-6f) t = std::min(t, -mid.y / d.y);
            return Vec2{mid.x + d.x * t, mid.y + d.y * t};
        };
        auto& rim = rim_;
        rim.clear();
        rim.emplace_back(0.0f, edgePoint(0));
        const Vec2 corners[4] = {{1, 1}, {1, 0}, {0, 0}, {0, 1}};
        for (const Vec2& c : corners) {
            // The arguments are swapped from the usual order to measure from straight up, and dir
            // mirrors x, to match edgePoint(). From the centre, corner (0, 1) gives -45 degrees,
            // which becomes 315.
            float a = std::atan2(dir * (c.x - mid.x), c.y - mid.y);
            if (a < 0) a += kTwoPi;
            // Strict at both ends, because the start and end points are added separately. A corner
            // that coincides with the midpoint has angle 0 and drops out too.
            if (a > 0 && a < sweep) rim.emplace_back(a, c);
        }
        // The corners are listed clockwise from the top right; a reversed sweep or a midpoint on
        // an edge meets them in another order, and the fan would fold over itself.
        std::sort(rim.begin(), rim.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
        // Added after sorting, as its angle exceeds all those kept.
        rim.emplace_back(sweep, edgePoint(sweep));
        verts.push_back(vertexAt(mid));
        for (const auto& r : rim) verts.push_back(vertexAt(r.second));
        // Vertex 0 is the midpoint. Half a turn from the centre has the rim (0.5, 1), (1, 1), (1,
        // 0), (0.5, 0): five vertices and three triangles.
        for (size_t i = 1; i + 1 < verts.size(); ++i) {
            idx.push_back(0);
            idx.push_back(static_cast<int>(i));
            idx.push_back(static_cast<int>(i + 1));
        }
    }
    // Without an image the texture is null, and the triangles show the placeholder colour.
    canvas_.geometry(tex.texture, verts, idx);
}

// Shapes are drawn in the order of the list, so a later one covers an earlier one. Those with too
// few points are passed over.
void SceneRenderer::drawDrawNode(Node& n, const Paint& p) {
    auto& dn = static_cast<DrawNode&>(n);
    for (const auto& s : dn.getShapes()) {
        const auto& pts = s.points;
        SDL_Color fill = tint(p, s.fillColor);
        SDL_Color border = tint(p, s.borderColor);
        switch (s.kind) {
            case DrawNode::ShapeKind::DOT: {
                if (pts.empty() || s.radius <= 0) break;
                auto& circle = points_;
                circle.clear();
                constexpr int kSides = 24;
                // The corners lie on the circle, so the dot never reaches beyond its radius.
                for (int i = 0; i < kSides; ++i) {
                    float a = 2 * std::numbers::pi_v<float> * static_cast<float>(i) / kSides;
                    circle.push_back({pts[0].x + s.radius * std::cos(a), pts[0].y + s.radius * std::sin(a)});
                }
                canvas_.polygon(p.world, circle, fill);
                break;
            }
            case DrawNode::ShapeKind::LINE:
                // Half width 0 gives the thinnest line, which segment() keeps at least a pixel
                // wide whatever the zoom.
                if (pts.size() >= 2) canvas_.segment(p.world, pts[0], pts[1], 0, border);
                break;
            case DrawNode::ShapeKind::SEGMENT:
                if (pts.size() >= 2) canvas_.segment(p.world, pts[0], pts[1], s.radius, border);
                break;
            case DrawNode::ShapeKind::RECT:
                for (size_t i = 0; i < pts.size(); ++i) {
                    // The modulo joins the last point back to the first and so closes the outline.
                    canvas_.segment(p.world, pts[i], pts[(i + 1) % pts.size()], 0, border);
                }
                break;
            case DrawNode::ShapeKind::SOLID_RECT:
            case DrawNode::ShapeKind::POLYGON:
                // Filled as a fan: exact for convex shapes.
                if (s.kind == DrawNode::ShapeKind::SOLID_RECT || s.fillColor.a > 0) canvas_.polygon(p.world, pts, fill);
                // Drawn after the fill, so the border lies over its edge. segment() takes half the
                // width, and the line straddles the side: a border of 4 reaches 2 outwards.
                if (s.kind == DrawNode::ShapeKind::POLYGON && s.borderWidth > 0 && pts.size() >= 2) {
                    for (size_t i = 0; i < pts.size(); ++i) {
                        canvas_.segment(p.world, pts[i], pts[(i + 1) % pts.size()], s.borderWidth / 2, border);
                    }
                }
                break;
        }
    }
}

// Draws the text or placeholder and, when the field has the focus, the unfinished input after it
// and then the caret.
void SceneRenderer::drawTextField(Node& n, const Paint& p) {
    auto& f = static_cast<TextField&>(n);
    Rect box = boxOf(n);
    const TextLayout& layout = f.getTextLayout();
    bool focused = f.isAttachedWithIME();
    bool composing = focused && !composition_.empty();
    TextRenderer::Style style;
    style.color = tint(p, f.isPlaceholderShown() ? f.getPlaceHolderColor() : f.getTextColor());
    style.opacity = p.opacity;
    style.grey = p.grey;
    // The placeholder makes way as soon as there is input to show, or the two would overlap.
    if (!(f.isPlaceholderShown() && composing)) {
        text_.drawLayout(canvas_, p.world, layout, f.getFontSize(), box.size, f.getTextHorizontalAlignment(),
                         f.getTextVerticalAlignment(), style);
    }
    if (!focused) return;
    // Where typing goes on: the end of the last line (the start while the
    // placeholder shows).
    float fs = f.getFontSize();
    // A layout without lines may have no line height; the font's own then gives the caret its
    // size.
    float lh = layout.lineHeight > 0 ? layout.lineHeight : TextMetrics::lineHeight(fs);
    size_t lines = f.isPlaceholderShown() ? 1 : std::max<size_t>(1, layout.lines.size());
    float blockHeight = lh * static_cast<float>(lines);
    // The alignment gives the block's bottom, as y points up. With three lines of 20 centred in
    // 100 that is 20, so the block's top is 80 and the last line's top 80 - 40 = 40.
    float lineTop = TextMetrics::alignY(blockHeight, box.size.height, f.getTextVerticalAlignment()) + blockHeight -
                    lh * static_cast<float>(lines - 1);
    float lineWidth = f.isPlaceholderShown() || layout.lines.empty() ? 0 : layout.lines.back().width;
    // The right end of the last line; an empty line has width 0, which leaves the aligned starting
    // point.
    float x = TextMetrics::alignX(lineWidth, box.size.width, f.getTextHorizontalAlignment()) + lineWidth;
    SDL_Color ink = tint(p, f.getTextColor());
    if (composing) {
        TextRenderer::Style cs = style;
        cs.color = withAlpha(ink, 0.75f);
        float end = text_.drawLine(canvas_, p.world, composition_, fs, x, lineTop, lh, cs);
        // Underlined: the text is not typed yet.
        canvas_.fill(p.world, {x, lineTop - lh + 0.08f * lh, end - x, std::max(1.0f, fs * 0.06f)}, cs.color);
        // The caret follows the unfinished input instead of standing at its start.
        x = end;
    }
    // The caret blinks on the engine's clock (virtual in tests).
    if (std::fmod(Clock::instance().now(), 1.0) < 0.5) {
        // 1.5 pixels turned into local units, so the caret looks equally wide at any scale: at 0.5
        // pixels per unit it is 3 units. The floor prevents a division by zero on a collapsed
        // node.
        float caret = 1.5f / std::max(0.01f, canvas_.pixelScaleX(p.world));
        canvas_.fill(p.world, {x, lineTop - lh * 0.9f, caret, lh * 0.8f}, ink);
    }
}

// Draws the node's own look and no children, which the walk visits by itself. The kind must come
// from kindOf() for this very node, as the casts are unchecked.
void SceneRenderer::drawSelf(Node& n, Kind kind, const Paint& p) {
    Rect box = boxOf(n);
    switch (kind) {
        case Kind::Plain:
        case Kind::ClippingNode:
        case Kind::RichText:  // its pieces are its children
            return;
        case Kind::LayerColor:
            // White carries no colour of its own, so tint() returns the node's inherited colour
            // unchanged.
            canvas_.fill(p.world, box, tint(p, 255, 255, 255));
            return;
        case Kind::Sprite: {
            auto& s = static_cast<Sprite&>(n);
            // A sprite without an image draws nothing; the placeholder is for one whose named
            // image has no texture.
            if (drawImage(p, s.getTextureHandle(), box, tint(p, 255, 255, 255), false, {}, s.getTextureRect(),
                          s.isFlippedX(), s.isFlippedY()) ||
                s.getTextureHandle().empty()) {
                return;
            }
            // A bone's missing picture is named after the bone.
            auto* bone = dynamic_cast<const ArmatureBoneSprite*>(&s);
            drawPlaceholder(p, box, bone ? std::string_view(bone->getBoneName()) : imageStem(s.getTextureName()));
            return;
        }
        case Kind::Label: {
            auto& l = static_cast<Label&>(n);
            TextRenderer::Style style{tint(p, l.getTextColor()), &l.getEffects(), p.opacity, p.grey};
            text_.drawLayout(canvas_, p.world, l.getTextLayout(), l.getFontSize(), box.size, l.getHorizontalAlignment(),
                             l.getVerticalAlignment(), style);
            return;
        }
        case Kind::TextBMFont: {
            auto& t = static_cast<TextBMFont&>(n);
            SDL_Color color = tint(p, 255, 255, 255);
            for (const auto& g : t.getGlyphs()) {
                const TextureHandle* page = t.getPageImage(g.page);
                // The glyph's rectangle is in the node's space, its texture part in the page's
                // pixels. A missing page leaves an unnamed block per glyph, so the text's extent
                // still shows.
                if (!page || !drawImage(p, *page, g.rect, color, false, {}, g.textureRect)) {
                    drawPlaceholder(p, g.rect, "");
                }
            }
            return;
        }
        case Kind::Text: {
            auto& t = static_cast<Text&>(n);
            TextRenderer::Style style{tint(p, t.getTextColor()), &t.getEffects(), p.opacity, p.grey};
            text_.drawLayout(canvas_, p.world, t.getTextLayout(), t.getFontSize(), box.size,
                             t.getTextHorizontalAlignment(), t.getTextVerticalAlignment(), style);
            return;
        }
        case Kind::TextField:
            drawTextField(n, p);
            return;
        case Kind::ProgressTimer:
            drawProgressTimer(n, p);
            return;
        case Kind::DrawNode:
            drawDrawNode(n, p);
            return;
        case Kind::Button: {
            auto& b = static_cast<Button&>(n);
            Paint q = p;
            float zoom = b.getDisplayZoom();
            // The zoom goes into q, from which both image and title are drawn, so they grow
            // together about the button's middle.
            if (zoom != 1) q.world = zoomedAbout(p.world, {box.size.width / 2, box.size.height / 2}, zoom);
            const TextureHandle& image = b.getDisplayedImage();
            // The grey disabled look greys the image (or its placeholder), not the title.
            Paint art = q;
            art.grey = q.grey || b.isDisplayedImageGrey();
            if (!drawImage(art, image, box, tint(art, 255, 255, 255), b.isScale9Enabled(), b.getCapInsets())) {
                auto state = b.getDisplayState();
                // Without images the state would not be visible, so the shade shows it: darker
                // when disabled, brighter when pressed.
                float shade = state == Button::DisplayState::DISABLED  ? 0.6f
                              : state == Button::DisplayState::PRESSED ? 1.3f
                                                                       : 1.0f;
                std::string_view name = image.empty() ? std::string_view(n.getName()) : imageStem(image.name());
                // A button with a title gets an unnamed block, or its name would be written under
                // the title.
                drawPlaceholder(art, box, b.getTitleText().empty() ? name : std::string_view(), shade);
            }
            TextRenderer::Style style{tint(q, b.getTitleColor()), nullptr, q.opacity, q.grey};
            text_.drawLayout(canvas_, q.world, b.getTitleTextLayout(), b.getTitleFontSize(), box.size,
                             b.getTitleHAlignment(), b.getTitleVAlignment(), style);
            return;
        }
        case Kind::CheckBox: {
            auto& cb = static_cast<CheckBox&>(n);
            bool disabled = !cb.isEnabled();
            const TextureHandle* bg = &cb.getBackGroundImage();
            // Disabled is tested before highlighted, and either look is used just when its image
            // is set; otherwise the normal background stays.
            if (disabled && !cb.getBackGroundDisabledImage().empty()) {
                bg = &cb.getBackGroundDisabledImage();
            } else if (cb.isHighlighted() && !cb.getBackGroundSelectedImage().empty()) {
                bg = &cb.getBackGroundSelectedImage();
            }
            // False here means that no background was named, so a plain block marks the box,
            // darker when disabled.
            if (!drawImageOrPlaceholder(p, *bg, box, tint(p, 255, 255, 255), false, {})) {
                drawPlaceholder(p, box, "", disabled ? 0.6f : 1.0f);
            }
            if (!cb.isSelected()) return;
            const TextureHandle* cross = &cb.getFrontCrossImage();
            if (disabled && !cb.getFrontCrossDisabledImage().empty()) cross = &cb.getFrontCrossDisabledImage();
            Size cs = cross->size();
            // The cross keeps its image's size, centred, and may stick out of the box. Without a
            // size it takes the middle 60 percent.
            Rect crossBox = cs.width > 0 ? Rect((box.size.width - cs.width) / 2, (box.size.height - cs.height) / 2,
                                                cs.width, cs.height)
                                         : Rect(box.size.width * 0.2f, box.size.height * 0.2f, box.size.width * 0.6f,
                                                box.size.height * 0.6f);
            if (!drawImage(p, *cross, crossBox, tint(p, 255, 255, 255), false, {})) {
                canvas_.fill(p.world, crossBox, tint(p, 235, 235, 235, 255));
            }
            return;
        }
        case Kind::ImageView: {
            auto& iv = static_cast<ImageView&>(n);
            drawImageOrPlaceholder(p, iv.getImage(), box, tint(p, 255, 255, 255), iv.isScale9Enabled(),
                                   iv.getCapInsets(), iv.getTextureRect(), iv.isFlippedX(), iv.isFlippedY());
            return;
        }
        case Kind::LoadingBar: {
            auto& lb = static_cast<LoadingBar&>(n);
            drawBar(p, lb.getImage(), box, lb.getPercent() / 100.0f, lb.getDirection() == LoadingBar::Direction::RIGHT,
                    lb.isScale9Enabled(), lb.getCapInsets(), imageStem(lb.getTextureName()));
            return;
        }
        case Kind::Slider: {
            auto& s = static_cast<Slider&>(n);
            // The cast makes the division a float one, as whole numbers would give 0 until the
            // slider is full. A maximum of zero counts as empty.
            float fraction = s.getMaxPercent() > 0 ? static_cast<float>(s.getPercent()) / s.getMaxPercent() : 0;
            // The plain track is for a slider without any bar art. If just the progress image is
            // named, no track is drawn beneath it.
            bool anyImage = !s.getBarImage().empty() || !s.getProgressBarImage().empty();
            if (!drawImageOrPlaceholder(p, s.getBarImage(), box, tint(p, 255, 255, 255), s.isScale9Enabled(),
                                        s.getCapInsets()) &&
                !anyImage) {
                canvas_.fill(p.world, box, tint(p, 70, 70, 80, 220));
            }
            drawBar(p, s.getProgressBarImage(), box, fraction, false, s.isScale9Enabled(), s.getCapInsets(),
                    imageStem(s.getProgressBarImage().name()));
            const TextureHandle* ball = &s.getBallNormalImage();
            if (!s.isEnabled() && !s.getBallDisabledImage().empty()) {
                ball = &s.getBallDisabledImage();
            } else if (s.isHighlighted() && !s.getBallPressedImage().empty()) {
                ball = &s.getBallPressedImage();
            }
            // The position is the ball's centre, hence the half sizes taken off below.
            Vec2 at = s.getBallPosition();
            Size bs = ball->size();
            if (bs.width <= 0) {
                // A ball without an image is a square 1.4 times as high as the bar and at least
                // 16, so it stands out from a thin bar.
                float side = std::max(16.0f, box.size.height * 1.4f);
                bs = {side, side};
            }
            Rect ballBox(at.x - bs.width / 2, at.y - bs.height / 2, bs.width, bs.height);
            if (!drawImage(p, *ball, ballBox, tint(p, 255, 255, 255), false, {})) {
                drawPlaceholder(p, ballBox, ball->empty() ? std::string_view() : std::string_view(ball->name()));
            }
            return;
        }
        case Kind::Layout: {
            auto& l = static_cast<Layout&>(n);
            // tint() multiplies this by the node's opacity, so a fading layout takes its
            // background along.
            uint8_t alpha = l.getBackGroundColorOpacity();
            if (l.getBackGroundColorType() == Layout::BackGroundColorType::SOLID) {
                canvas_.fill(
                    p.world, box,
                    tint(p, l.getBackGroundColor().r, l.getBackGroundColor().g, l.getBackGroundColor().b, alpha));
            } else if (l.getBackGroundColorType() == Layout::BackGroundColorType::GRADIENT) {
                // Start colour at the vector's tail, end colour at its head.
                Vec2 v = l.getBackGroundColorVector();
                // Dividing by the sum of both parts brings the corners into 0..1 whatever the
                // vector's length or direction.
                float span = std::fabs(v.x) + std::fabs(v.y);
                // A zero vector has no direction, so the gradient runs from top to bottom.
                if (span <= 0) v = {0, -1}, span = 1;
                const Vec2 unit[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
                SDL_Color corners[4];
                const Color3B& a = l.getBackGroundStartColor();
                const Color3B& e = l.getBackGroundEndColor();
                for (int i = 0; i < 4; ++i) {
                    // For (0, -1) the top corners get 0.5 - 0.5 = 0, the start colour, and the
                    // bottom ones 1, the end colour. For (1, 1) the bottom left is 0, the top
                    // right 1 and the other two 0.5.
                    float t = 0.5f + ((unit[i].x - 0.5f) * v.x + (unit[i].y - 0.5f) * v.y) / span;
                    corners[i] = tint(p, to8(a.r + (e.r - a.r) * t), to8(a.g + (e.g - a.g) * t),
                                      to8(a.b + (e.b - a.b) * t), alpha);
                }
                canvas_.fillGradient(p.world, box, corners);
            }
            const Color3B& ic = l.getBackGroundImageColor();
            // Drawn over the colour. The result is ignored: without an image the colour alone is
            // the background.
            drawImageOrPlaceholder(p, l.getBackGroundImage(), box,
                                   tint(p, ic.r, ic.g, ic.b, l.getBackGroundImageOpacity()),
                                   l.isBackGroundImageScale9Enabled(), l.getBackGroundImageCapInsets());
            return;
        }
        case Kind::EditBox: {
            auto& e = static_cast<EditBox&>(n);
            // The background is stretched as nine slices whatever the box's size, so its corners
            // keep their shape.
            if (!drawImageOrPlaceholder(p, e.getBackgroundImage(), box, tint(p, 255, 255, 255), true,
                                        e.getCapInsets())) {
                // No art: a light field with an edge, so the box can be found.
                canvas_.fill(p.world, box, tint(p, 255, 255, 255, 40));
                canvas_.frame(p.world, box, tint(p, 200, 200, 200, 160), 1);
            }
            return;
        }
        case Kind::Armature: {
            // A file's armature draws through its bones, which are children;
            // one without bones to draw shows where it stands.
            auto& a = static_cast<Armature&>(n);
            auto file = std::dynamic_pointer_cast<const ArmatureFileData>(a.getData());
            // The cast gives null for data of another kind, which is treated like a file without
            // bones.
            if (!file || file->bones.empty()) drawPlaceholder(p, box, a.getArmatureName());
            return;
        }
    }
}

}  // namespace engine::sdl
