/*
 * Builds a node tree and its timeline from a JSON layout, given as a file or as text. The loader
 * parses the JSON and passes it to parseDocument, which calls build on the root; build makes one
 * node, applies its properties in a fixed order, then recurses into its children. A node that
 * refers to another layout file is built by reading that file in the same way. Context carries the
 * log name, the chain of open files and the depth through this recursion, and Props records which
 * keys were read. A bad property is logged and ignored rather than stopping the load.
 */
#include "engine/LayoutLoader.h"

#include <algorithm>
#include <initializer_list>
#include <set>
#include <utility>

#include "LayoutJson.h"
#include "engine/Armature.h"
#include "engine/Button.h"
#include "engine/CheckBox.h"
#include "engine/ClippingNode.h"
#include "engine/DrawNode.h"
#include "engine/EditBox.h"
#include "engine/FileUtils.h"
#include "engine/ImageView.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Layout.h"
#include "engine/ListView.h"
#include "engine/LoadingBar.h"
#include "engine/Log.h"
#include "engine/PageView.h"
#include "engine/ProgressTimer.h"
#include "engine/RichText.h"
#include "engine/ScrollView.h"
#include "engine/Slider.h"
#include "engine/Sprite.h"
#include "engine/Text.h"
#include "engine/TextBMFont.h"
#include "engine/TextField.h"

namespace engine {

namespace lj = layoutjson;

namespace {

// One Context serves one file. buildProject makes a new one for a nested file, copying the stack
// and the depth but sharing projects, so the records of all levels end up in one list.
struct Context {
    std::string path;                // the layout being read, for log lines
    std::vector<std::string> stack;  // the files being read, outermost first
    // Not owned: points at a vector local to load or loadFromString, which is moved into the
    // result at the end. Nothing may push through it after that.
    std::vector<LayoutResult::Project>* projects = nullptr;
    int nodeDepth = 0;  // nodes being built, nested layouts' included
};

constexpr float kMaxArmatureSpeed = 1000;

// Pairs of a file's word and its enum value. An initializer_list does not own its entries: a named
// constant keeps them alive as long as itself, while a braced list written in a call lasts only
// until that full expression ends. Do not store one taken from a call.
template <typename E>
using Choices = std::initializer_list<std::pair<const char*, E>>;

// The properties of one node: reads mark keys as used so the rest can be
// reported; values of the wrong shape are logged and ignored.
class Props {
public:
    // Keeps references to the JSON object and the Context, so both must outlive it. The callers
    // check first that j is an object.
    Props(const Json& j, Context& ctx, std::string label) : j_(j), ctx_(ctx), label_(std::move(label)) {}

    bool has(const char* key) const { return j_.contains(key); }
    // Marks the key even when it is absent or its value turns out wrong, so that a wrong value
    // gets one log line from bad and no second one from reportUnused. The pointer leads into the
    // parsed document and is null when the key is missing.
    const Json* raw(const char* key) {
        used_.insert(key);
        auto it = j_.find(key);
        return it == j_.end() ? nullptr : &*it;
    }
    void markUsed(const char* key) { used_.insert(key); }

    // These typed readers go through read. An empty result means either an absent key, which is
    // silent, or a wrong value, which has been logged. The result does not tell the two apart, so
    // an if around a setter leaves the node's current setting alone in both cases.
    std::optional<float> num(const char* key) { return read(key, lj::number, "a number"); }
    std::optional<int> integer(const char* key) { return read(key, lj::integer, "a whole number"); }
    std::optional<bool> flag(const char* key) { return read(key, lj::boolean, "true or false"); }
    std::optional<std::string> str(const char* key) { return read(key, lj::string, "a string"); }
    std::optional<Vec2> vec2(const char* key) { return read(key, lj::vec2, "[x, y]"); }
    std::optional<Size> size(const char* key) { return read(key, lj::size, "[width, height] (not negative)"); }
    std::optional<Rect> rect(const char* key) { return read(key, lj::rect, "[x, y, width, height]"); }
    std::optional<Color3B> color3(const char* key) { return read(key, lj::color3, "[r, g, b] or \"#rrggbb\""); }
    std::optional<Color4B> color4(const char* key) {
        return read(key, lj::color4, "[r, g, b, a], [r, g, b] or \"#rrggbb[aa]\"");
    }
    std::optional<uint8_t> byte(const char* key) {
        auto v = integer(key);
        if (!v) return std::nullopt;
        // Out of range is refused here, while a channel in a colour array is clamped: an opacity
        // of 300 is ignored, but a red of 300 becomes 255.
        if (*v < 0 || *v > 255) {
            bad(key, "a whole number from 0 to 255");
            return std::nullopt;
        }
        return static_cast<uint8_t>(*v);
    }
    // A number, or [x, y] for two values.
    std::optional<Vec2> scalarOrPair(const char* key) {
        const Json* v = raw(key);
        if (!v) return std::nullopt;
        // The single number is tried first and used for both axes: 1.5 gives {1.5, 1.5}. The lj
        // functions are called directly, since read would log a mismatch after the first failed
        // shape.
        if (auto n = lj::number(*v)) return Vec2{*n, *n};
        if (auto p = lj::vec2(*v)) return p;
        bad(key, "a number or [x, y]");
        return std::nullopt;
    }
    // Looks the string up among the given words, with an exact, case-sensitive match. A value that
    // is not a string takes the same path as an unknown word: the words are joined into one
    // message, such as one of "left", "center", "right". E must be given explicitly when the list
    // is written in braces at the call, because the compiler cannot deduce it from nested braces.
    template <typename E>
    std::optional<E> choice(const char* key, Choices<E> choices) {
        const Json* v = raw(key);
        if (!v) return std::nullopt;
        if (v->is_string()) {
            const auto& s = v->get_ref<const std::string&>();
            for (const auto& [name, value] : choices) {
                if (s == name) return value;
            }
        }
        std::string names;
        for (const auto& [name, value] : choices) {
            (void)value;
            if (!names.empty()) names += ", ";
            names += fmt::format("\"{}\"", name);
        }
        bad(key, "one of " + names);
        return std::nullopt;
    }

    void bad(const char* key, std::string_view what) {
        logf("layout {}: node {}: \"{}\" should be {}; ignored", ctx_.path, label_, key, what);
    }
    // Must come after the last read of this object, since a key not yet read would be logged as
    // unknown. Keys are marked while the node is built, so which keys count as known depends on
    // the node's type: "fontSize" is fine on a Label and reported on a Sprite.
    void reportUnused() {
        for (auto it = j_.begin(); it != j_.end(); ++it) {
            if (!used_.count(it.key())) {
                logf("layout {}: node {}: unknown property \"{}\"; ignored", ctx_.path, label_, it.key());
            }
        }
    }
    const std::string& label() const { return label_; }
    Context& ctx() { return ctx_; }

private:
    template <typename F>
    auto read(const char* key, F&& parse, const char* what) -> decltype(parse(std::declval<const Json&>())) {
        const Json* v = raw(key);
        if (!v) return std::nullopt;
        auto out = parse(*v);
        if (!out) bad(key, what);
        return out;
    }
    const Json& j_;
    Context& ctx_;
    std::string label_;
    std::set<std::string, std::less<>> used_;
};

const Choices<TextHAlignment> kHAlign = {
    {"left", TextHAlignment::LEFT}, {"center", TextHAlignment::CENTER}, {"right", TextHAlignment::RIGHT}};
const Choices<TextVAlignment> kVAlign = {
    {"top", TextVAlignment::TOP}, {"center", TextVAlignment::CENTER}, {"bottom", TextVAlignment::BOTTOM}};
const Choices<TextureResType> kResType = {{"local", TextureResType::LOCAL}, {"plist", TextureResType::PLIST}};

// An absent or unknown "resType" falls back to LOCAL. Calling this also marks the key as used.
TextureResType resType(Props& p) { return p.choice("resType", kResType).value_or(TextureResType::LOCAL); }

// --- property groups ---

void applyEffects(Props& p, TextEffects& fx) {
    // An outline needs a colour, as there is no default for it here; a missing size becomes 1. The
    // conditions test is_object first, because the lookup by key must not run on another type. A
    // wrong part drops the whole outline and leaves fx as it was.
    if (const Json* o = p.raw("outline")) {
        auto color = o->is_object() && o->contains("color") ? lj::color4((*o)["color"]) : std::optional<Color4B>();
        auto size = o->is_object() && o->contains("size") ? lj::integer((*o)["size"]) : std::optional<int>(1);
        if (!o->is_object() || !color || !size || *size < 0) {
            p.bad("outline", "{\"color\": [r, g, b, a], \"size\": n}");
        } else {
            fx.outline = true;
            fx.outlineColor = *color;
            fx.outlineSize = *size;
        }
    }
    if (const Json* s = p.raw("shadow")) {
        // Each entry may be left out: the colour then stays the one already in fx, the offset is
        // (2, -2) and the blur 0. An entry that is present but wrong leaves its optional empty,
        // and the whole shadow is then refused. So {} is enough to switch on a default shadow.
        auto color =
            s->is_object() && s->contains("color") ? lj::color4((*s)["color"]) : std::optional<Color4B>(fx.shadowColor);
        auto offset =
            s->is_object() && s->contains("offset") ? lj::vec2((*s)["offset"]) : std::optional<Vec2>(Vec2{2, -2});
        auto blur = s->is_object() && s->contains("blur") ? lj::integer((*s)["blur"]) : std::optional<int>(0);
        if (!s->is_object() || !color || !offset || !blur) {
            p.bad("shadow", "{\"color\": [r, g, b, a], \"offset\": [x, y], \"blur\": n}");
        } else {
            fx.shadow = true;
            fx.shadowColor = *color;
            fx.shadowOffset = {offset->x, offset->y};
            fx.shadowBlur = *blur;
        }
    }
}

void applyWidget(Props& p, Widget& w) {
    if (auto v = p.flag("touchEnabled")) w.setTouchEnabled(*v);
    if (auto v = p.flag("swallowTouches")) w.setSwallowTouches(*v);
    if (auto v = p.flag("enabled")) w.setEnabled(*v);
    if (auto v = p.flag("bright")) w.setBright(*v);
    if (auto v = p.flag("propagateTouches")) w.setPropagateTouchEvents(*v);
    if (auto v = p.str("callbackName")) w.setCallbackName(*v);
    if (auto v = p.str("callbackType")) w.setCallbackType(*v);
    if (auto v = p.str("userData")) w.setUserString(*v);
    // Works on a copy: margin and gravity are both put into it, and it is written back once, only
    // if one of them was valid. A file that gives just the gravity thus keeps the widget's current
    // margin.
    LayoutParameter lp = w.getLayoutParameter();
    bool lpSet = false;
    if (const Json* m = p.raw("margin")) {
        // [left, top, right, bottom]
        std::optional<float> e[4];
        if (m->is_array() && m->size() == 4) {
            for (size_t i = 0; i < 4; ++i) e[i] = lj::number((*m)[i]);
        }
        if (e[0] && e[1] && e[2] && e[3]) {
            lp.margin = {*e[0], *e[1], *e[2], *e[3]};
            lpSet = true;
        } else {
            p.bad("margin", "[left, top, right, bottom]");
        }
    }
    if (auto g = p.choice<LinearGravity>("layoutGravity", {{"none", LinearGravity::NONE},
                                                           {"left", LinearGravity::LEFT},
                                                           {"top", LinearGravity::TOP},
                                                           {"right", LinearGravity::RIGHT},
                                                           {"bottom", LinearGravity::BOTTOM},
                                                           {"centerVertical", LinearGravity::CENTER_VERTICAL},
                                                           {"centerHorizontal", LinearGravity::CENTER_HORIZONTAL}})) {
        lp.gravity = *g;
        lpSet = true;
    }
    if (lpSet) w.setLayoutParameter(lp);
}

void applyLayout(Props& p, Layout& l) {
    if (auto v = p.flag("clipping")) l.setClippingEnabled(*v);
    if (auto v = p.choice<Layout::BackGroundColorType>("backgroundColorType",
                                                       {{"none", Layout::BackGroundColorType::NONE},
                                                        {"solid", Layout::BackGroundColorType::SOLID},
                                                        {"gradient", Layout::BackGroundColorType::GRADIENT}})) {
        l.setBackGroundColorType(*v);
    }
    if (auto v = p.color3("backgroundColor")) {
        l.setBackGroundColor(*v);
        // Naming a colour without a type selects the solid fill. The test is for the key, not for
        // a valid value, so a misspelt type is logged and the layout keeps the type it had.
        if (!p.has("backgroundColorType")) l.setBackGroundColorType(Layout::BackGroundColorType::SOLID);
    }
    auto start = p.color3("backgroundStartColor");
    auto end = p.color3("backgroundEndColor");
    if (start || end)
        l.setBackGroundColor(start.value_or(l.getBackGroundStartColor()), end.value_or(l.getBackGroundEndColor()));
    if (auto v = p.vec2("backgroundColorVector")) l.setBackGroundColorVector(*v);
    if (auto v = p.byte("backgroundColorOpacity")) l.setBackGroundColorOpacity(*v);
    if (auto v = p.str("backgroundImage")) l.setBackGroundImage(*v);
    if (auto v = p.flag("backgroundScale9")) l.setBackGroundImageScale9Enabled(*v);
    if (auto v = p.rect("backgroundCapInsets")) l.setBackGroundImageCapInsets(*v);
    if (auto v = p.choice<Layout::Type>("layoutType", {{"absolute", Layout::Type::ABSOLUTE},
                                                       {"vertical", Layout::Type::VERTICAL},
                                                       {"horizontal", Layout::Type::HORIZONTAL},
                                                       {"relative", Layout::Type::RELATIVE}})) {
        // A scroll view lays out its content: the type is its inner container's.
        if (auto* sv = dynamic_cast<ScrollView*>(&l)) {
            // A list refuses the key, while another scroll view passes it to the container that
            // holds its content. The list test must stay inside this branch and come first, or a
            // list's inner container would be given the type.
            if (dynamic_cast<ListView*>(sv)) {
                p.bad("layoutType", "absent: a list lays out its items itself");
            } else {
                sv->getInnerContainer()->setLayoutType(*v);
            }
        } else {
            l.setLayoutType(*v);
        }
    }
}

const Choices<ScrollView::Direction> kDirections = {{"none", ScrollView::Direction::NONE},
                                                    {"vertical", ScrollView::Direction::VERTICAL},
                                                    {"horizontal", ScrollView::Direction::HORIZONTAL},
                                                    {"both", ScrollView::Direction::BOTH}};

// What depends on the node's size: applied after it.
void applyScrollViewLate(Props& p, ScrollView& s) {
    if (auto v = p.choice("direction", kDirections)) s.setDirection(*v);
    if (auto v = p.flag("bounce")) s.setBounceEnabled(*v);
    if (auto v = p.flag("inertia")) s.setInertiaScrollEnabled(*v);
    if (auto v = p.size("innerSize")) s.setInnerContainerSize(*v);
    // The zoom limits depend on the inner size.
    if (auto v = p.num("minZoom")) {
        if (*v >= 0) {
            s.setMinZoomScale(*v);
        } else {
            p.bad("minZoom", "a number not below 0");
        }
    }
    if (auto v = p.num("maxZoom")) {
        if (*v > 0) {
            s.setMaxZoomScale(*v);
        } else {
            p.bad("maxZoom", "a number above 0");
        }
    }
}

void applyListViewLate(Props& p, ListView& l) {
    if (auto v = p.num("itemsMargin")) l.setItemsMargin(*v);
    if (auto v = p.choice<ListView::Gravity>("gravity", {{"left", ListView::Gravity::LEFT},
                                                         {"right", ListView::Gravity::RIGHT},
                                                         {"centerHorizontal", ListView::Gravity::CENTER_HORIZONTAL},
                                                         {"top", ListView::Gravity::TOP},
                                                         {"bottom", ListView::Gravity::BOTTOM},
                                                         {"centerVertical", ListView::Gravity::CENTER_VERTICAL}})) {
        l.setGravity(*v);
    }
}

// Declared ahead because the calls form a circle: build calls applyKind, which reaches
// applyRichText and richElement, and a "node" element calls build again.
std::shared_ptr<RichElement> richElement(const Json& e, Props& p, size_t index, Context& ctx);
NodePtr build(const Json& j, Context& ctx, const Node* parent, int depth);

void applyRichText(Props& p, RichText& r) {
    if (auto v = p.num("verticalSpace")) r.setVerticalSpace(*v);
    if (auto v = p.choice("hAlign", kHAlign)) r.setHorizontalAlignment(*v);
    if (auto v = p.num("defaultFontSize")) r.setDefaultFontSize(*v);
    if (const Json* els = p.raw("elements")) {
        if (!els->is_array()) {
            p.bad("elements", "a list of elements");
            return;
        }
        // A null element was refused and logged in richElement; the others keep their order. The
        // index in the log label counts the refused ones too, so it matches the position in the
        // file, from 0.
        for (size_t i = 0; i < els->size(); ++i) {
            if (auto e = richElement((*els)[i], p, i, p.ctx())) r.pushBackElement(e);
        }
    }
}

std::shared_ptr<RichElement> richElement(const Json& e, Props& p, size_t index, Context& ctx) {
    std::string label = fmt::format("{} element {}", p.label(), index);
    if (!e.is_object()) {
        logf("layout {}: node {}: not an object; skipped", ctx.path, label);
        return nullptr;
    }
    Props ep(e, ctx, label);
    auto type = ep.choice<RichElement::Type>("type", {{"text", RichElement::Type::TEXT},
                                                      {"image", RichElement::Type::IMAGE},
                                                      {"node", RichElement::Type::CUSTOM},
                                                      {"newline", RichElement::Type::NEWLINE}});
    int tag = ep.integer("tag").value_or(0);
    Color3B color = ep.color3("color").value_or(Color3B{});
    uint8_t opacity = ep.byte("opacity").value_or(255);
    std::shared_ptr<RichElement> out;
    if (!type) {
        // choice logs an unknown word but stays silent on a missing key, which is why only that
        // case is logged here. In both cases out stays null and the element is left out.
        if (!e.contains("type")) logf("layout {}: node {}: no \"type\"; skipped", ctx.path, label);
    } else {
        switch (*type) {
            case RichElement::Type::TEXT:
                out = RichElementText::create(tag, color, opacity, ep.str("text").value_or(""),
                                              ep.str("font").value_or(""), ep.num("fontSize").value_or(20));
                break;
            case RichElement::Type::IMAGE: {
                auto im = RichElementImage::create(tag, color, opacity, ep.str("image").value_or(""));
                if (auto w = ep.num("width")) im->setWidth(*w);
                if (auto h = ep.num("height")) im->setHeight(*h);
                out = im;
                break;
            }
            case RichElement::Type::CUSTOM: {
                const Json* n = ep.raw("node");
                // Built without a parent, so percent sizes and positions at its top are refused;
                // its children can use them. The same ctx goes along, so the limit on node depth
                // and the check for files that include themselves still apply.
                NodePtr node = n ? build(*n, ctx, nullptr, 0) : nullptr;
                if (!node) {
                    logf("layout {}: node {}: a \"node\" element needs a \"node\" object; skipped", ctx.path, label);
                } else {
                    out = RichElementCustomNode::create(tag, color, opacity, node);
                }
                break;
            }
            case RichElement::Type::NEWLINE:
                out = RichElementNewLine::create(tag, color, opacity);
                break;
        }
    }
    ep.reportUnused();
    return out;
}

// --- nodes ---

NodePtr create(const std::string& type, Props& p) {
    // Matches the type word exactly and makes an empty node; applyKind and applyNode fill it
    // afterwards. A kind added here needs a matching branch in applyKind if it has properties of
    // its own, or its keys will be reported as unknown.
    if (type == "Node" || type == "SingleNode") return Node::create();
    if (type == "Layer") return Layer::create();
    if (type == "LayerColor") {
        auto l = LayerColor::create();
        return l;
    }
    if (type == "Sprite") return Sprite::create();
    if (type == "Label") return Label::create();
    if (type == "ClippingNode") return ClippingNode::create();
    if (type == "DrawNode") return DrawNode::create();
    if (type == "ProgressTimer") return ProgressTimer::create(Sprite::create());
    if (type == "Widget") return Widget::create();
    if (type == "Button") return Button::create();
    if (type == "CheckBox") return CheckBox::create();
    if (type == "ImageView") return ImageView::create();
    if (type == "Text") return Text::create();
    if (type == "TextField") return TextField::create();
    if (type == "LoadingBar") return LoadingBar::create();
    if (type == "Slider") return Slider::create();
    if (type == "Layout" || type == "Panel") return Layout::create();
    if (type == "ScrollView") return ScrollView::create();
    if (type == "ListView") return ListView::create();
    if (type == "PageView") return PageView::create();
    if (type == "RichText") return RichText::create();
    if (type == "TextBMFont") return TextBMFont::create();
    if (type == "EditBox") return EditBox::create({0, 0});
    if (type == "Armature") {
        auto name = p.str("armature");
        if (!name) {
            logf("layout {}: node {}: an Armature needs \"armature\" (the armature's name)", p.ctx().path, p.label());
            // Still an Armature, so its other keys are read and not reported as unknown. The null
            // pointer is given its full type to pick the overload for a data source, not the one
            // for a name.
            return Armature::create(std::shared_ptr<const ArmatureDataSource>());
        }
        return Armature::create(*name);
    }
    logf("layout {}: node {}: unknown type \"{}\"; made a plain Node", p.ctx().path, p.label(), type);
    return Node::create();
}

// Properties of each kind, before the size is applied.
void applyKind(Props& p, Node& n) {
    // The kind is found by dynamic_cast, and the first match wins. A kind derived from one tested
    // earlier would be treated as its base, so put the more derived class first when adding one.
    // Nodes that match no branch, such as a plain Node, go on to the common properties in
    // applyNode.
    if (auto* s = dynamic_cast<Sprite*>(&n)) {
        if (auto v = p.str("image")) s->setTexture(*v);
        if (auto v = p.rect("textureRect")) s->setTextureRect(*v);
        if (auto v = p.flag("flipX")) s->setFlippedX(*v);
        if (auto v = p.flag("flipY")) s->setFlippedY(*v);
    } else if (auto* l = dynamic_cast<Label*>(&n)) {
        if (auto v = p.str("font")) l->setFontName(*v);
        if (auto v = p.flag("ttf")) l->setTTF(*v);
        if (auto v = p.num("fontSize")) l->setFontSize(*v);
        if (auto v = p.color4("textColor")) l->setTextColor(*v);
        if (auto v = p.size("dimensions")) l->setDimensions(v->width, v->height);
        if (auto v = p.num("maxLineWidth")) l->setMaxLineWidth(*v);
        if (auto v = p.choice("hAlign", kHAlign)) l->setHorizontalAlignment(*v);
        if (auto v = p.choice("vAlign", kVAlign)) l->setVerticalAlignment(*v);
        // Starts from the label's current effects, so a shadow given without a colour keeps the
        // label's own. applyEffects sets the flag of an effect when its entry is valid, and the
        // flags decide what is passed on.
        TextEffects fx = l->getEffects();
        applyEffects(p, fx);
        if (fx.outline) l->enableOutline(fx.outlineColor, fx.outlineSize);
        if (fx.shadow) l->enableShadow(fx.shadowColor, fx.shadowOffset, fx.shadowBlur);
        if (auto v = p.str("text")) l->setString(*v);
    } else if (auto* c = dynamic_cast<ClippingNode*>(&n)) {
        if (auto v = p.rect("stencilRect")) c->setStencilRect(*v);
        if (auto v = p.flag("inverted")) c->setInverted(*v);
        if (auto v = p.num("alphaThreshold")) c->setAlphaThreshold(*v);
        if (const Json* st = p.raw("stencil")) {
            // The stencil is a full node with children of its own, built without a parent, so
            // percent forms at its top are refused. If it cannot be built, the clipping node keeps
            // the stencil it had.
            if (auto sn = build(*st, p.ctx(), nullptr, 0)) c->setStencil(sn);
        }
    } else if (auto* pt = dynamic_cast<ProgressTimer*>(&n)) {
        if (auto v = p.str("image")) pt->setSprite(Sprite::create(*v));
        if (auto v = p.choice<ProgressTimer::Type>(
                "progressType", {{"radial", ProgressTimer::Type::RADIAL}, {"bar", ProgressTimer::Type::BAR}})) {
            pt->setType(*v);
        }
        if (auto v = p.num("percent")) pt->setPercentage(*v);
        if (auto v = p.vec2("midpoint")) pt->setMidpoint(*v);
        if (auto v = p.vec2("barChangeRate")) pt->setBarChangeRate(*v);
        if (auto v = p.flag("reverse")) pt->setReverseDirection(*v);
    } else if (auto* a = dynamic_cast<Armature*>(&n)) {
        p.markUsed("armature");
        if (auto v = p.num("speed")) {
            // The armature counts its frames in whole numbers, which a huge factor overflows.
            if (*v > kMaxArmatureSpeed) {
                p.bad("speed", fmt::format("a number up to {}", kMaxArmatureSpeed));
            } else {
                a->setSpeedScale(*v);
            }
        }
        // Read even without an "animation", so that a lone "loop" is not reported as unknown. A
        // missing value means looping.
        bool loop = p.flag("loop").value_or(true);
        if (auto v = p.str("animation")) a->play(*v, loop);
    }

    auto* w = dynamic_cast<Widget*>(&n);
    if (!w) return;
    if (auto* b = dynamic_cast<Button*>(w)) {
        TextureResType rt = resType(p);
        if (auto v = p.flag("scale9")) b->setScale9Enabled(*v);
        if (auto v = p.rect("capInsets")) b->setCapInsets(*v);
        if (auto v = p.str("normal")) b->loadTextureNormal(*v, rt);
        if (auto v = p.str("pressed")) b->loadTexturePressed(*v, rt);
        if (auto v = p.str("disabled")) b->loadTextureDisabled(*v, rt);
        if (auto v = p.str("titleFont")) b->setTitleFontName(*v);
        if (auto v = p.num("titleFontSize")) b->setTitleFontSize(*v);
        if (auto v = p.color3("titleColor")) b->setTitleColor(*v);
        auto h = p.choice("titleHAlign", kHAlign);
        auto vv = p.choice("titleVAlign", kVAlign);
        if (h || vv) b->setTitleAlignment(h.value_or(b->getTitleHAlignment()), vv.value_or(b->getTitleVAlignment()));
        if (auto v = p.str("title")) b->setTitleText(*v);
        if (auto v = p.flag("pressedAction")) b->setPressedActionEnabled(*v);
        if (auto v = p.num("zoomScale")) b->setZoomScale(*v);
    } else if (auto* cb = dynamic_cast<CheckBox*>(w)) {
        TextureResType rt = resType(p);
        if (auto v = p.str("background")) cb->loadTextureBackGround(*v, rt);
        if (auto v = p.str("backgroundSelected")) cb->loadTextureBackGroundSelected(*v, rt);
        if (auto v = p.str("cross")) cb->loadTextureFrontCross(*v, rt);
        if (auto v = p.str("backgroundDisabled")) cb->loadTextureBackGroundDisabled(*v, rt);
        if (auto v = p.str("crossDisabled")) cb->loadTextureFrontCrossDisabled(*v, rt);
        if (auto v = p.flag("selected")) cb->setSelected(*v);
        if (auto v = p.num("zoomScale")) cb->setZoomScale(*v);
    } else if (auto* iv = dynamic_cast<ImageView*>(w)) {
        if (auto v = p.flag("scale9")) iv->setScale9Enabled(*v);
        if (auto v = p.rect("capInsets")) iv->setCapInsets(*v);
        // resType is only called with an image, so the else branch marks the key: a "resType"
        // without an image is passed over in silence.
        if (auto v = p.str("image"))
            iv->loadTexture(*v, resType(p));
        else
            p.markUsed("resType");
        if (auto v = p.rect("textureRect")) iv->setTextureRect(*v);
        if (auto v = p.flag("flipX")) iv->setFlippedX(*v);
        if (auto v = p.flag("flipY")) iv->setFlippedY(*v);
    } else if (auto* t = dynamic_cast<Text*>(w)) {
        if (auto v = p.str("font")) t->setFontName(*v);
        if (auto v = p.num("fontSize")) t->setFontSize(*v);
        if (auto v = p.color4("textColor")) t->setTextColor(*v);
        if (auto v = p.size("textArea")) t->setTextAreaSize(*v);
        if (auto v = p.choice("hAlign", kHAlign)) t->setTextHorizontalAlignment(*v);
        if (auto v = p.choice("vAlign", kVAlign)) t->setTextVerticalAlignment(*v);
        TextEffects fx = t->getEffects();
        applyEffects(p, fx);
        if (fx.outline) t->enableOutline(fx.outlineColor, fx.outlineSize);
        if (fx.shadow) t->enableShadow(fx.shadowColor, fx.shadowOffset, fx.shadowBlur);
        if (auto v = p.str("text")) t->setString(*v);
    } else if (auto* tf = dynamic_cast<TextField*>(w)) {
        if (auto v = p.str("font")) tf->setFontName(*v);
        if (auto v = p.num("fontSize")) tf->setFontSize(*v);
        if (auto v = p.color4("textColor")) tf->setTextColor(*v);
        if (auto v = p.str("placeholder")) tf->setPlaceHolder(*v);
        if (auto v = p.color4("placeholderColor")) tf->setPlaceHolderColor(*v);
        if (auto v = p.choice("hAlign", kHAlign)) tf->setTextHorizontalAlignment(*v);
        if (auto v = p.choice("vAlign", kVAlign)) tf->setTextVerticalAlignment(*v);
        if (auto v = p.integer("maxLength")) {
            // The sign decides whether there is a limit: 10 turns it on, 0 turns it off.
            tf->setMaxLengthEnabled(*v > 0);
            tf->setMaxLength(*v);
        }
        if (auto v = p.flag("password")) tf->setPasswordEnabled(*v);
        if (auto v = p.str("passwordChar")) tf->setPasswordStyleText(*v);
        if (auto v = p.size("touchSize")) {
            tf->setTouchAreaEnabled(true);
            tf->setTouchSize(*v);
        }
        if (auto v = p.str("text")) tf->setString(*v);
    } else if (auto* lb = dynamic_cast<LoadingBar*>(w)) {
        if (auto v = p.flag("scale9")) lb->setScale9Enabled(*v);
        if (auto v = p.rect("capInsets")) lb->setCapInsets(*v);
        if (auto v = p.str("image"))
            lb->loadTexture(*v, resType(p));
        else
            p.markUsed("resType");
        if (auto v = p.num("percent")) lb->setPercent(*v);
        if (auto v = p.choice<LoadingBar::Direction>(
                "direction", {{"left", LoadingBar::Direction::LEFT}, {"right", LoadingBar::Direction::RIGHT}})) {
            lb->setDirection(*v);
        }
    } else if (auto* sl = dynamic_cast<Slider*>(w)) {
        TextureResType rt = resType(p);
        if (auto v = p.flag("scale9")) sl->setScale9Enabled(*v);
        if (auto v = p.rect("capInsets")) sl->setCapInsets(*v);
        if (auto v = p.str("bar")) sl->loadBarTexture(*v, rt);
        if (auto v = p.str("progressBar")) sl->loadProgressBarTexture(*v, rt);
        if (auto v = p.str("ball")) sl->loadSlidBallTextureNormal(*v, rt);
        if (auto v = p.str("ballPressed")) sl->loadSlidBallTexturePressed(*v, rt);
        if (auto v = p.str("ballDisabled")) sl->loadSlidBallTextureDisabled(*v, rt);
        if (auto v = p.integer("maxPercent")) sl->setMaxPercent(*v);
        // Comes after "maxPercent", so the value is set with the file's own maximum already in
        // place. Both are read as whole numbers here, while a LoadingBar's "percent" may have a
        // fraction.
        if (auto v = p.integer("percent")) sl->setPercent(*v);
    } else if (auto* rt = dynamic_cast<RichText*>(w)) {
        applyRichText(p, *rt);
    } else if (auto* bm = dynamic_cast<TextBMFont*>(w)) {
        if (auto v = p.str("fntFile")) bm->setFntFile(*v);
        if (auto v = p.str("text")) bm->setString(*v);
    } else if (auto* eb = dynamic_cast<EditBox*>(w)) {
        if (auto v = p.str("background")) eb->setBackgroundImage(*v);
        if (auto v = p.rect("capInsets")) eb->setCapInsets(*v);
        if (auto v = p.str("font")) eb->setFontName(*v);
        if (auto v = p.num("fontSize")) eb->setFontSize(*v);
        if (auto v = p.color3("fontColor")) eb->setFontColor(*v);
        if (auto v = p.color3("placeholderColor")) eb->setPlaceholderFontColor(*v);
        if (auto v = p.num("placeholderFontSize")) eb->setPlaceholderFontSize(*v);
        if (auto v = p.str("placeholder")) eb->setPlaceHolder(*v);
        if (auto v = p.choice("hAlign", kHAlign)) eb->setTextHorizontalAlignment(*v);
        if (auto v = p.integer("maxLength")) eb->setMaxLength(*v);
        if (auto v = p.choice<EditBox::InputMode>("inputMode", {{"any", EditBox::InputMode::ANY},
                                                                {"email", EditBox::InputMode::EMAIL_ADDRESS},
                                                                {"numeric", EditBox::InputMode::NUMERIC},
                                                                {"phone", EditBox::InputMode::PHONE_NUMBER},
                                                                {"url", EditBox::InputMode::URL},
                                                                {"decimal", EditBox::InputMode::DECIMAL},
                                                                {"singleLine", EditBox::InputMode::SINGLE_LINE}})) {
            eb->setInputMode(*v);
        }
        if (auto v = p.choice<EditBox::InputFlag>("inputFlag",
                                                  {{"password", EditBox::InputFlag::PASSWORD},
                                                   {"sensitive", EditBox::InputFlag::SENSITIVE},
                                                   {"initialCapsWord", EditBox::InputFlag::INITIAL_CAPS_WORD},
                                                   {"initialCapsSentence", EditBox::InputFlag::INITIAL_CAPS_SENTENCE},
                                                   {"initialCapsAll", EditBox::InputFlag::INITIAL_CAPS_ALL_CHARACTERS},
                                                   {"lowercaseAll", EditBox::InputFlag::LOWERCASE_ALL_CHARACTERS}})) {
            eb->setInputFlag(*v);
        }
        // "password": true overrides the "inputFlag" set just above. A false value changes nothing
        // and does not clear a password flag.
        if (auto v = p.flag("password"); v && *v) eb->setInputFlag(EditBox::InputFlag::PASSWORD);
        if (auto v =
                p.choice<EditBox::KeyboardReturnType>("returnType", {{"default", EditBox::KeyboardReturnType::DEFAULT},
                                                                     {"done", EditBox::KeyboardReturnType::DONE},
                                                                     {"send", EditBox::KeyboardReturnType::SEND},
                                                                     {"search", EditBox::KeyboardReturnType::SEARCH},
                                                                     {"go", EditBox::KeyboardReturnType::GO},
                                                                     {"next", EditBox::KeyboardReturnType::NEXT}})) {
            eb->setReturnType(*v);
        }
        if (auto v = p.str("text")) eb->setText(*v);
    }
    // Outside the chain above, since these keys belong to Layout and what derives from it, not to
    // one kind. applyWidget then covers the keys common to all widgets.
    if (auto* lay = dynamic_cast<Layout*>(w)) applyLayout(p, *lay);
    applyWidget(p, *w);
}

// Geometry and the common node properties. `parentSize` serves the percent
// forms. Only keys present change anything.
void applyNode(Props& p, Node& n, const Size* parentSize) {
    if (auto v = p.str("name")) n.setName(*v);
    if (auto v = p.integer("tag")) n.setTag(*v);
    if (auto* w = dynamic_cast<Widget*>(&n)) {
        // Set before the size, so that this choice already holds when setContentSize runs below.
        if (auto v = p.flag("ignoreSize")) w->ignoreContentAdaptWithSize(*v);
    }
    if (auto v = p.size("size")) n.setContentSize(*v);
    if (auto v = p.vec2("sizePercent")) {
        if (parentSize) {
            // The values are fractions, not hundredths: [0.5, 0.25] in a 400 x 300 parent gives
            // 200 x 75. Running after "size", this wins if both are given. It is worked out once,
            // so a later change of the parent's size does not reach the node from here.
            n.setContentSize({parentSize->width * v->x, parentSize->height * v->y});
        } else {
            // Reached for a file's root, a stencil or a rich text node, which are built without a
            // parent. The percent keys of a Project inside a parent still work, as buildProject
            // gets that parent.
            p.bad("sizePercent", "used inside a parent");
        }
    }
    if (auto v = p.vec2("anchor")) n.setAnchorPoint(*v);
    if (auto v = p.vec2("position")) n.setPosition(*v);
    if (auto v = p.vec2("positionPercent")) {
        if (parentSize) {
            n.setPosition(parentSize->width * v->x, parentSize->height * v->y);
        } else {
            p.bad("positionPercent", "used inside a parent");
        }
    }
    if (auto v = p.scalarOrPair("scale")) {
        n.setScaleX(v->x);
        n.setScaleY(v->y);
    }
    if (auto v = p.num("rotation")) n.setRotation(*v);
    if (auto v = p.flag("visible")) n.setVisible(*v);
    if (auto v = p.byte("opacity")) n.setOpacity(*v);
    if (auto v = p.color3("color")) n.setColor(*v);
    if (auto v = p.flag("grey")) n.setGrey(*v);
    if (auto v = p.integer("z")) n.setLocalZOrder(*v);
}

bool parseJson(std::string_view text, Json& out, std::string& why) {
    // The parser reports bad text by throwing; this turns it into a result and a reason, so the
    // callers need no try of their own. On failure out is left as it was.
    try {
        out = Json::parse(text);
        return true;
    } catch (const std::exception& e) {
        why = e.what();
        return false;
    }
}

// Reads and parses a layout file; null with a log line when it cannot.
std::optional<Json> readLayoutFile(const std::string& askedPath, const std::string& jsonPath, Context& ctx,
                                   std::string* fullPath) {
    auto& fu = FileUtils::getInstance();
    auto found = fu.fullPathForFilename(jsonPath);
    if (!found) {
        if (jsonPath == askedPath) {
            logf("layout {}: file not found in the search paths", askedPath);
        } else {
            logf("layout {}: file {} not found in the search paths", askedPath, jsonPath);
        }
        return std::nullopt;
    }
    auto text = FileUtils::readFile(*found);
    if (!text) {
        logf("layout {}: {} cannot be read", askedPath, *found);
        return std::nullopt;
    }
    // Set as soon as the file has been read, before parsing, so the caller learns the path even
    // when the JSON is bad.
    if (fullPath) *fullPath = *found;
    (void)ctx;
    Json j;
    std::string why;
    if (!parseJson(*text, j, why)) {
        logf("layout {}: {} is not valid JSON: {}", askedPath, *found, why);
        return std::nullopt;
    }
    return j;
}

struct Loaded {
    NodePtr root;
    TimelineData timeline;
};

Loaded parseDocument(const Json& doc, Context& ctx);

// Builds the node for a reference to another layout: the nested file's root itself stands in the
// parent tree, with the Project's own keys applied over it. A failure leads to a plain Node
// instead, which still takes its name, position and size. Only applyNode runs here, so keys of one
// kind, such as "touchEnabled", are reported as unknown on a Project.
NodePtr buildProject(Props& p, Context& ctx, const Node* parent, int depth) {
    auto file = p.str("file");
    NodePtr node;
    if (!file || file->empty()) {
        logf("layout {}: node {}: a Project needs \"file\" (the nested layout's path); made a plain Node", ctx.path,
             p.label());
    } else if (depth >= LayoutLoader::kMaxNesting ||
               std::find(ctx.stack.begin(), ctx.stack.end(), LayoutLoader::jsonPathFor(*file)) != ctx.stack.end()) {
        // The stack holds names from jsonPathFor, so "menu.csb" and "menu" are seen as the same
        // file. It lists only the files now open, so one layout may be used twice side by side.
        // The depth is 2 for a Project among the outermost root's children, as parseDocument
        // starts at the stack's size, 1, and build adds one.
        logf("layout {}: node {}: nested layout {} includes itself (or nests too deep); made a plain Node", ctx.path,
             p.label(), *file);
    } else {
        // A separate Context, so log lines name the nested file and its stack entry vanishes with
        // it; ctx.stack needs no pop.
        Context sub;
        sub.path = *file;
        sub.stack = ctx.stack;
        sub.projects = ctx.projects;
        // build has already counted the Project node, and the nested root will be counted again.
        // If the Project is at level 5, sub starts at 4 and its root is at level 5 as well.
        sub.nodeDepth = ctx.nodeDepth - 1;  // its root takes the Project node's place
        std::string jsonPath = LayoutLoader::jsonPathFor(*file);
        sub.stack.push_back(jsonPath);
        if (auto doc = readLayoutFile(*file, jsonPath, sub, nullptr)) {
            // Projects inside the nested file are built in this call, so they are recorded before
            // this one: inner entries come first in the list.
            Loaded l = parseDocument(*doc, sub);
            if (l.root) {
                node = l.root;
                auto player = TimelinePlayer::create(node, std::move(l.timeline), *file);
                if (auto anim = p.str("autoPlay"))
                    player->playTimeline(*anim, p.flag("loop").value_or(true));
                else
                    p.markUsed("loop");
                if (ctx.projects) ctx.projects->push_back({node, player, *file});
            }
        }
        if (!node)
            logf("layout {}: node {}: nested layout {} did not load; made a plain Node", ctx.path, p.label(), *file);
    }
    // Covers the branches above that never got to read these keys, so a failed nested layout does
    // not also log them as unknown.
    p.markUsed("autoPlay");
    p.markUsed("loop");
    if (!node) node = Node::create();
    // The Project node's own properties override the nested root's.
    Size parentSize = parent ? parent->getContentSize() : Size();
    // Only the keys present are applied, so a nested root keeps its own size if the Project gives
    // none. The percent forms refer to the parent of the Project node.
    applyNode(p, *node, parent ? &parentSize : nullptr);
    if (p.has("children")) {
        p.markUsed("children");
        logf("layout {}: node {}: a Project takes its children from its file; \"children\" ignored", ctx.path,
             p.label());
    }
    return node;
}

void attachChild(Node& parent, const NodePtr& child, Context& ctx, const std::string& parentLabel) {
    // applyNode has stored the file's "z" on the child. The page and list branches do not pass it
    // on.
    int z = child->getLocalZOrder();
    // PageView and ListView are tested before ScrollView, so that a node which is also a
    // ScrollView gets its children as pages or items and not through plain addChild. A child of
    // the wrong class is logged and dropped without stopping its siblings.
    if (auto* pv = dynamic_cast<PageView*>(&parent)) {
        if (auto page = std::dynamic_pointer_cast<Layout>(child)) {
            pv->addPage(page);
        } else {
            logf("layout {}: node {}: a PageView's children are pages (Layout); \"{}\" ({}) skipped", ctx.path,
                 parentLabel, child->getName(), child->typeName());
        }
    } else if (auto* lv = dynamic_cast<ListView*>(&parent)) {
        if (auto item = std::dynamic_pointer_cast<Widget>(child)) {
            lv->pushBackCustomItem(item);
        } else {
            logf("layout {}: node {}: a ListView's children are widgets; \"{}\" ({}) skipped", ctx.path, parentLabel,
                 child->getName(), child->typeName());
        }
    } else if (auto* sv = dynamic_cast<ScrollView*>(&parent)) {
        sv->addChild(child, z);
    } else if (dynamic_cast<RichText*>(&parent)) {
        logf("layout {}: node {}: a RichText shows its \"elements\"; child \"{}\" skipped", ctx.path, parentLabel,
             child->getName());
    } else {
        parent.addChild(child, z);
    }
}

// Makes one node and what lies below it, or returns null for a value that is no object or lies too
// deep. parent only supplies the size for the percent forms; putting the result into a tree is the
// caller's job. depth counts nested files, not nodes: children get the same value, and only a
// Project adds one.
NodePtr build(const Json& j, Context& ctx, const Node* parent, int depth) {
    if (!j.is_object()) {
        logf("layout {}: a node is not an object; skipped", ctx.path);
        return nullptr;
    }
    std::string type = "Node";
    if (auto it = j.find("type"); it != j.end()) {
        if (it->is_string()) {
            type = it->get<std::string>();
        } else {
            logf("layout {}: a node's \"type\" is not a string; made a plain Node", ctx.path);
        }
    }
    std::string name;
    if (auto it = j.find("name"); it != j.end() && it->is_string()) name = it->get<std::string>();
    std::string label = name.empty() ? fmt::format("({})", type) : fmt::format("\"{}\"", name);
    // Building, drawing and freeing a tree all recurse: a deep one would overflow the stack.
    if (ctx.nodeDepth >= LayoutLoader::kMaxNodeDepth) {
        logf("layout {}: node {} nests deeper than {} levels; skipped", ctx.path, label, LayoutLoader::kMaxNodeDepth);
        return nullptr;
    }
    // Counts this node while build is running on it. The destructor takes the count back on each
    // return below, so siblings start from the same level and only a chain of parent and child
    // adds up.
    struct Level {
        int& depth;
        explicit Level(int& d) : depth(++d) {}
        ~Level() { --depth; }
    } level(ctx.nodeDepth);
    Props p(j, ctx, label);
    p.markUsed("type");

    NodePtr node;
    if (type == "Project" || type == "ProjectNode") {
        node = buildProject(p, ctx, parent, depth + 1);
        p.reportUnused();
        return node;
    }
    // The order from here on counts. The kind's properties come first, then the size, then the
    // scroll and list settings that build on the size, and the children last, because their
    // percent forms read the size set here.
    node = create(type, p);
    applyKind(p, *node);
    Size parentSize = parent ? parent->getContentSize() : Size();
    applyNode(p, *node, parent ? &parentSize : nullptr);
    if (auto* sv = dynamic_cast<ScrollView*>(node.get())) applyScrollViewLate(p, *sv);
    if (auto* lv = dynamic_cast<ListView*>(node.get())) applyListViewLate(p, *lv);

    if (const Json* children = p.raw("children")) {
        if (!children->is_array()) {
            p.bad("children", "a list of nodes");
        } else {
            // Percent forms inside a scroll view refer to its inner container.
            const Node* sizeRef = node.get();
            if (auto* sv = dynamic_cast<ScrollView*>(node.get())) sizeRef = sv->getInnerContainer().get();
            for (const auto& cj : *children) {
                NodePtr child = build(cj, ctx, sizeRef, depth);
                if (child) attachChild(*node, child, ctx, label);
            }
        }
    }
    p.reportUnused();
    return node;
}

Loaded parseDocument(const Json& doc, Context& ctx) {
    Loaded out;
    if (!doc.is_object()) {
        logf("layout {}: the file is not a JSON object", ctx.path);
        return out;
    }
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const std::string& k = it.key();
        if (k != "root" && k != "timeline" && k != "format" && k != "version" && k != "comment") {
            logf("layout {}: unknown top-level entry \"{}\"; ignored", ctx.path, k);
        }
    }
    if (auto it = doc.find("version"); it != doc.end()) {
        if (!it->is_number_integer() || it->get<int64_t>() != 1) {
            logf("layout {}: \"version\" should be 1; reading it anyway", ctx.path);
        }
    }
    auto root = doc.find("root");
    // Without a root the timeline is not read either, so out goes back empty.
    if (root == doc.end() || !root->is_object()) {
        logf("layout {}: no \"root\" node object", ctx.path);
        return out;
    }
    // The stack already holds this file, so its size gives the nesting depth: 1 for the outermost
    // file, 2 for one nested in it.
    out.root = build(*root, ctx, nullptr, static_cast<int>(ctx.stack.size()));
    if (auto t = doc.find("timeline"); t != doc.end()) out.timeline = TimelineData::fromJson(*t, ctx.path);
    return out;
}

// Also runs after a failed load, so callers get a LayoutResult in that case too and must check
// root for null. In it, path is the name asked for and filePath the file found; filePath is empty
// for a layout given as text.
LayoutResult finish(Loaded l, Context& ctx, std::vector<LayoutResult::Project> projects, std::string filePath) {
    LayoutResult r;
    r.path = ctx.path;
    r.filePath = std::move(filePath);
    r.root = l.root;
    r.timeline = TimelinePlayer::create(l.root, std::move(l.timeline), ctx.path);
    r.projects = std::move(projects);
    return r;
}

}  // namespace

// --- loader ---

std::string LayoutLoader::jsonPathFor(std::string_view path) {
    // "ui/menu.csb" and "ui/menu" both become "ui/menu.json", and a name already ending in ".json"
    // stays as it is. The endings are compared with their case, so "menu.CSB" becomes
    // "menu.CSB.json".
    std::string p(path);
    auto endsWith = [&](std::string_view suffix) {
        return p.size() >= suffix.size() && p.compare(p.size() - suffix.size(), suffix.size(), suffix) == 0;
    };
    if (endsWith(".json")) return p;
    if (endsWith(".csb")) return p.substr(0, p.size() - 4) + ".json";
    return p + ".json";
}

LayoutResult LayoutLoader::load(std::string_view path) {
    Context ctx;
    ctx.path = std::string(path);
    std::vector<LayoutResult::Project> projects;
    ctx.projects = &projects;
    std::string jsonPath = jsonPathFor(path);
    // The file itself goes on the stack first, so a Project that names it again is recognised as a
    // loop.
    ctx.stack.push_back(jsonPath);
    std::string full;
    Loaded l;
    if (path.empty()) {
        log("layout: no path given");
    } else if (auto doc = readLayoutFile(ctx.path, jsonPath, ctx, &full)) {
        l = parseDocument(*doc, ctx);
    }
    return finish(std::move(l), ctx, std::move(projects), full);
}

LayoutResult LayoutLoader::loadFromString(std::string_view text, std::string_view path) {
    Context ctx;
    ctx.path = std::string(path);
    std::vector<LayoutResult::Project> projects;
    ctx.projects = &projects;
    // The path is not opened; it names the layout in log lines and stands for it in the check for
    // loops. Nested Projects are still read from files.
    ctx.stack.push_back(jsonPathFor(path));
    Loaded l;
    Json j;
    std::string why;
    if (!parseJson(text, j, why)) {
        logf("layout {}: not valid JSON: {}", path, why);
    } else {
        l = parseDocument(j, ctx);
    }
    return finish(std::move(l), ctx, std::move(projects), "");
}

// Searches without logging, which lets missingNames test many names; find adds the log line. A
// name with a slash is treated as a path, one without goes to seekNodeByName. An empty name finds
// nothing.
NodePtr LayoutLoader::lookup(const NodePtr& root, std::string_view name) {
    if (!root || name.empty()) return nullptr;
    if (name.find('/') != std::string_view::npos) {
        // A path: its first segment may name the root itself.
        size_t slash = name.find('/');
        // With a root named "menu", "menu/list/ok" is first tried as "list/ok" below it. If that
        // fails, the whole path is tried from the root, as a child may have the same name as the
        // root.
        if (name.substr(0, slash) == root->getName()) {
            NodePtr below = root->findByPath(name.substr(slash + 1));
            if (below) return below;
        }
        NodePtr n = root->findByPath(name);
        return n == root ? nullptr : n;
    }
    return root->seekNodeByName(name);
}

NodePtr LayoutLoader::find(const NodePtr& root, std::string_view name, std::string_view layoutPath) {
    if (!root) {
        logf("layout {}: not loaded; node \"{}\" not found", layoutPath, name);
        return nullptr;
    }
    NodePtr n = lookup(root, name);
    if (!n) logf("layout {}: node \"{}\" not found", layoutPath, name);
    return n;
}

// found must not be null: its type name goes into the message.
void LayoutLoader::logWrongType(std::string_view layoutPath, std::string_view name, const NodePtr& found) {
    logf("layout {}: node \"{}\" is a {}, not of the type asked for", layoutPath, name, found->typeName());
}

// The order of names is kept, and a name listed twice can come back twice. With a null root the
// whole list comes back, since lookup finds nothing.
std::vector<std::string> LayoutLoader::missingNames(const NodePtr& root, const std::vector<std::string>& names) {
    std::vector<std::string> out;
    for (const auto& n : names) {
        if (!lookup(root, n)) out.push_back(n);
    }
    return out;
}

// Loads the whole layout for the check, so its log lines appear as well; the result is dropped on
// return.
std::vector<std::string> LayoutLoader::missingNames(std::string_view layoutPath,
                                                    const std::vector<std::string>& names) {
    LayoutResult r = load(layoutPath);
    return missingNames(r.root, names);
}

// --- result ---

NodePtr LayoutResult::find(std::string_view name) const { return LayoutLoader::find(root, name, path); }

// False both without a timeline player and when the player returns false for the name.
bool LayoutResult::playTimeline(std::string_view name, bool loop) const {
    return timeline && timeline->playTimeline(name, loop);
}

void LayoutResult::playTimeline(int startFrame, int endFrame, bool loop) const {
    if (timeline) timeline->playTimeline(startFrame, endFrame, loop);
}

void LayoutResult::gotoFrameAndPause(int frame) const {
    if (timeline) timeline->gotoFrameAndPause(frame);
}

void LayoutResult::setLastFrameCallback(TimelinePlayer::LastFrameCallback cb) const {
    if (timeline) timeline->setLastFrameCallback(std::move(cb));
}

std::shared_ptr<TimelinePlayer> LayoutResult::projectTimeline(const NodePtr& projectNode) const {
    if (projectNode) {
        for (const auto& p : projects) {
            // The list holds weak pointers, so it does not keep the nodes alive. A freed node
            // locks to null, which cannot equal projectNode, as that was checked above.
            if (p.node.lock() == projectNode) return p.timeline;
        }
    }
    // Also reached for a Project whose file did not load: its plain Node was never put in the
    // list.
    logf("layout {}: node \"{}\" is not a nested layout", path, projectNode ? projectNode->getName() : "");
    return nullptr;
}

std::shared_ptr<TimelinePlayer> LayoutResult::projectTimeline(std::string_view name) const {
    NodePtr n = find(name);
    if (!n) return nullptr;
    return projectTimeline(n);
}

}  // namespace engine
