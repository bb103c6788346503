// What the window draws: checked on screenshots of a real SDL window.

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "WindowFixture.h"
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
#include "engine/ProgressTimer.h"
#include "engine/RichText.h"
#include "engine/ScrollView.h"
#include "engine/Slider.h"
#include "engine/Sprite.h"
#include "engine/Text.h"
#include "engine/TextMetrics.h"

using namespace engine;

namespace {

// Pixels read from a Picture are packed as 0xRRGGBB with no alpha byte, so black compares equal to
// a plain zero. It stands for the background: these tests count anything else as ink.
constexpr uint32_t kBlack = 0x000000;

// Text is drawn near white: lighter than any placeholder fill.
bool isBright(uint32_t p) { return Picture::red(p) > 180 && Picture::green(p) > 180 && Picture::blue(p) > 180; }

// Moves each edge outwards by `by` pixels, so the size changes by twice that: {10, 10, 20, 20}
// grown by 8 is {2, 2, 36, 36}. A negative value shrinks the rectangle, which one test uses to
// leave blended edge pixels out.
SDL_Rect grow(const SDL_Rect& r, int by) { return {r.x - by, r.y - by, r.w + 2 * by, r.h + 2 * by}; }

// Pixels of `outer` not in `inner` that differ from black.
int inkAround(const Picture& pic, const SDL_Rect& inner, int band) {
    // The band must not be negative: the subtraction below is right only while the inner rectangle
    // lies wholly within the outer one.
    SDL_Rect outer = grow(inner, band);
    return pic.countOther(outer, kBlack) - pic.countOther(inner, kBlack);
}

// Gives the drawing tests a suite name of their own. The scene, the window, the temporary
// directory and the screenshots come from the shared fixture.
class WindowDrawTest : public WindowFixture {};

// Checks the mapping in two steps: a full-size red layer must reach the four corner pixels, then a
// shrunk one must end where the scale says.
TEST_F(WindowDrawTest, ScreenshotIsTheDrawableSizeAndTheDesignFillsIt) {
    // FILL_ALL: the 640 x 1136 design covers the whole 360 x 640 window.
    auto layer = LayerColor::create({255, 0, 0, 255});
    scene()->addChild(layer);
    Picture pic = shoot();
    // These two stop the test on a wrong size, since the fixed coordinates read below make sense
    // only in a 360 x 640 picture.
    ASSERT_EQ(pic.width, 360);
    ASSERT_EQ(pic.height, 640);
    EXPECT_EQ(window().drawableSize(), Size(360, 640));
    for (auto [x, y] : {std::pair{0, 0}, {359, 0}, {0, 639}, {359, 639}, {180, 320}}) {
        EXPECT_EQ(pic.at(x, y), 0xFF0000u) << x << "," << y;
    }
    // The left half of the design is the left half of the window; y is up.
    layer->changeWidthAndHeight(320, 284);
    // 320 x 284 design units are half the width and a quarter of the height, so about 180 x 160
    // pixels at the bottom left. Picture rows count downwards, so the layer takes rows from about
    // 480 to 639: x 190 is past its right edge and row 470 is above its top.
    pic = shoot();
    EXPECT_EQ(pic.at(170, 630), 0xFF0000u);  // bottom left quarter
    EXPECT_EQ(pic.at(190, 630), kBlack);
    EXPECT_EQ(pic.at(170, 470), kBlack);
}

// Puts the label and the button far apart (y 800 and 400), so the ink counted in or around one box
// cannot come from the other.
TEST_F(WindowDrawTest, ChineseLabelAndButtonDrawInsideTheirBoxes) {
    auto label = Label::createWithSystemFont("坦克指挥官 Tank 2026", "", 36);
    label->setPosition(320, 800);
    label->setAnchorPoint({0.5f, 0.5f});
    scene()->addChild(label);
    auto button = Button::create();
    button->setContentSize({240, 80});
    button->setTitleText("开始游戏");
    button->setTitleFontSize(30);
    button->setPosition(320, 400);
    button->setAnchorPoint({0.5f, 0.5f});
    scene()->addChild(button);

    Picture pic = shoot();
    ASSERT_EQ(pic.width, 360);
    // Not blank: something drew, in more than one colour.
    SDL_Rect all{0, 0, pic.width, pic.height};
    // One percent of the picture: 360 * 640 / 100 is 2304 pixels.
    EXPECT_GT(pic.countOther(all, kBlack), pic.width * pic.height / 100);

    SDL_Rect labelBox = pixelBox(*label);
    int ink = pic.countOther(labelBox, kBlack);
    // Glyphs cover a small part of their box, so a twentieth of its area is enough to prove that
    // text was drawn.
    EXPECT_GT(ink, labelBox.w * labelBox.h / 20) << "the label drew too little";
    // The box is first widened by one pixel to forgive rounding and soft glyph edges. The 8 pixels
    // around that must then be fully black.
    EXPECT_EQ(inkAround(pic, grow(labelBox, 1), 8), 0) << "the label drew outside its box";
    // The Chinese part (the first five characters) has ink of its own.
    float han = TextMetrics::advance("坦克指挥官", 36);
    // Starts at the label's left edge and is as wide as the advance of the five Han characters at
    // the label's own font size, so the Latin part cannot supply the ink counted here.
    SDL_Rect hanBox = pixelRect({label->getWorldBoundingBox().minX(), label->getWorldBoundingBox().minY(), han,
                                 label->getContentSize().height});
    EXPECT_GT(pic.countOther(hanBox, kBlack), hanBox.w * hanBox.h / 10);

    SDL_Rect buttonBox = pixelBox(*button);
    // No image is given, so the button has to paint its own box: nine tenths of the area must
    // differ from black, far more than the title could cover.
    EXPECT_GT(pic.countOther(buttonBox, kBlack), buttonBox.w * buttonBox.h * 9 / 10) << "no button box";
    EXPECT_GT(pic.countWhere(buttonBox, isBright), 20) << "no title on the button";
}

// Lays each text out twice, without and with the window backend, and compares the lines. Then it
// finds each line in the screenshot and checks that its ink starts and ends where the layout put
// it.
TEST_F(WindowDrawTest, LinesBreakAsOnTheHeadlessBackendAndDrawWhereTheyWereLaidOut) {
    struct Case {
        const char* text;
        float fontSize;
        float width;
    };
    // The texts mix Han, Latin and digits, and the widths are narrow enough to force a break,
    // which is asserted below.
    const Case cases[] = {
        {"坦克大战 2026 第一章：钢铁洪流 Chapter One, the iron flood", 28, 300},
        {"攻击力+120 Attack power up for 30 minutes 限时", 24, 260},
        {"Commander 指挥官 level 等级 99", 32, 220},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Headless first, then the same label with the window drawing.
        director().setBackend(nullptr);
        // Has to run between the two setBackend calls: this layout is the reference, so it must be
        // made while no window backend is set.
        TextLayout headless = TextMetrics::layout(c.text, c.fontSize, c.width);
        director().setBackend(backend_);
        ASSERT_NE(dynamic_cast<HeadlessFontMetrics*>(TextMetrics::getProvider().get()), nullptr)
            << "the window must lay text out by the same rule";
        auto label = Label::createWithSystemFont(c.text, "", c.fontSize, {c.width, 0});
        label->setAnchorPoint({0, 0});
        label->setPosition(40, 500);
        scene()->addChild(label);
        const TextLayout& windowed = label->getTextLayout();
        // A text that fits on one line would prove nothing about breaking. The next assertion
        // guards the loop, which indexes both layouts with the same i.
        ASSERT_GE(windowed.lines.size(), 2u);
        ASSERT_EQ(windowed.lines.size(), headless.lines.size());
        for (size_t i = 0; i < headless.lines.size(); ++i) {
            EXPECT_EQ(windowed.lines[i].text, headless.lines[i].text);
            EXPECT_FLOAT_EQ(windowed.lines[i].width, headless.lines[i].width);
        }

        // Each line's ink lies within the advance the layout gave it, and
        // reaches its last character.
        Picture pic = shoot();
        // The label's anchor is its bottom left corner while lines run from the top, so the walk
        // below starts at maxY and goes down one line height per line.
        Rect box = label->getWorldBoundingBox();
        float top = box.maxY();
        for (size_t i = 0; i < windowed.lines.size(); ++i) {
            const TextLine& line = windowed.lines[i];
            float lineTop = top - windowed.lineHeight * static_cast<float>(i);
            // The band reaches 40 units past the label's width on both sides, so that ink straying
            // out of the line is seen. It is cut by 2 units at the top and the bottom to keep out
            // ink of the neighbouring lines.
            SDL_Rect band =
                pixelRect({box.minX() - 40, lineTop - windowed.lineHeight + 2, c.width + 80, windowed.lineHeight - 4});
            // lo and hi are the leftmost and rightmost columns with ink; a negative lo means that
            // the band had none.
            auto [lo, hi] = pic.inkColumns(band, kBlack);
            ASSERT_GE(lo, 0) << "line " << i << " drew nothing";
            SDL_Rect laid = pixelRect({box.minX(), lineTop - windowed.lineHeight, line.width, windowed.lineHeight});
            EXPECT_GE(lo, laid.x - 1) << "line " << i;
            EXPECT_LE(hi, laid.x + laid.w + 1) << "line " << i;
            // The last character is cut off after decoding, because a Han character takes several
            // bytes in UTF-8 and cutting the bytes would split it. The line must hold at least one
            // character.
            float lastCell = TextMetrics::advance(
                TextMetrics::encode(TextMetrics::decode(line.text).substr(TextMetrics::length(line.text) - 1)),
                c.fontSize);
            // A glyph may leave part of its cell blank, so the ink has to reach only into the last
            // cell, less a pixel for rounding. With the line's right edge at column 200 and a last
            // cell of 16 units at a scale of 0.5625 (9 pixels), hi must be at least 190.
            EXPECT_GE(hi, laid.x + laid.w - static_cast<int>(lastCell * window().mapping().scaleX()) - 1)
                << "line " << i << " ends short of its last character";
        }
        // The next case puts its label at the same spot, so this one has to go first or both texts
        // would be in one screenshot.
        label->removeFromParent();
    }
}

// Builds one node per case, puts each in its own cell of the grid, takes a single screenshot of
// them together and then counts the ink cell by cell.
TEST_F(WindowDrawTest, EveryKindOfNodeDrawsInsideItsCell) {
    FileUtils::getInstance().addSearchPath(tempDir().string());
    // An opaque 100 x 60 image, shared by the cases that need real art. The lambdas capture its
    // name by value.
    auto png = writePng(tempDir(), "img/fill.png", 100, 60, 0xFF30A0F0);
    // Each node is made to fit a 180 x 150 cell of a 3 x 7 grid.
    struct Case {
        // The name shown when a case fails, and a factory that builds the node when the placing
        // loop reaches the case.
        const char* what;
        std::function<NodePtr()> make;
    };
    const Case cases[] = {
        {"label with outline and shadow",
         [] {
             auto l = Label::createWithSystemFont("描边 Outline", "", 30);
             l->enableOutline({255, 0, 0, 255}, 2);
             l->enableShadow();
             return l;
         }},
        {"rotated text",
         [] {
             auto t = Text::create("旋转文字", "", 30);
             // The text places itself at (90, 75), the middle of the 180 x 150 cell, inside a
             // holder, so the rotation is drawn one level deeper in the tree.
             t->setRotation(30);
             t->setAnchorPoint({0.5f, 0.5f});
             t->setPosition(90, 75);
             auto holder = Node::create();
             holder->addChild(t);
             return holder;
         }},
        {"rich text",
         [] {
             auto r = RichText::create();
             r->pushBackElement(RichElementText::create(1, {255, 80, 80}, 255, "红色", "", 26));
             r->pushBackElement(RichElementText::create(2, {80, 255, 80}, 255, " green", "", 26));
             r->pushBackElement(RichElementNewLine::create(3));
             r->pushBackElement(RichElementText::create(4, {255, 255, 255}, 255, "第二行", "", 26));
             return r;
         }},
        {"loading bar without its image",
         [] {
             auto b = LoadingBar::create("ui/no_bar.png", 60);
             // A missing image has no size to offer, so the size is set by hand. The other cases
             // without images do the same.
             b->ignoreContentAdaptWithSize(false);
             b->setContentSize({160, 30});
             return b;
         }},
        {"loading bar", [png] { return LoadingBar::create(png, 50); }},
        {"slider without images",
         [] {
             auto s = Slider::create();
             s->ignoreContentAdaptWithSize(false);
             s->setContentSize({160, 20});
             s->setPercent(40);
             return s;
         }},
        {"selected check box without images",
         [] {
             auto c = CheckBox::create();
             c->ignoreContentAdaptWithSize(false);
             c->setContentSize({60, 60});
             c->setSelected(true);
             return c;
         }},
        {"radial progress",
         [png] {
             auto p = ProgressTimer::create(png);
             p->setType(ProgressTimer::Type::RADIAL);
             p->setPercentage(75);
             return p;
         }},
        {"bar progress",
         [png] {
             auto p = ProgressTimer::create(png);
             p->setType(ProgressTimer::Type::BAR);
             // Together with the change rate below, the bar grows from its left edge and along x
             // alone.
             p->setMidpoint({0, 0.5f});
             p->setBarChangeRate({1, 0});
             p->setPercentage(30);
             return p;
         }},
        {"gradient panel",
         [] {
             auto l = Layout::create();
             l->setContentSize({160, 120});
             l->setBackGroundColorType(Layout::BackGroundColorType::GRADIENT);
             l->setBackGroundColor({255, 0, 0}, {0, 0, 255});
             return l;
         }},
        {"half transparent panel",
         [] {
             auto l = Layout::create();
             l->setContentSize({160, 120});
             l->setBackGroundColorType(Layout::BackGroundColorType::SOLID);
             l->setBackGroundColor({255, 255, 0});
             // Over the black background half transparent yellow comes out as a darker yellow,
             // which still counts as ink.
             l->setOpacity(128);
             return l;
         }},
        {"shapes",
         [] {
             auto d = DrawNode::create();
             d->drawDot({30, 30}, 20, {255, 0, 0, 255});
             d->drawSegment({60, 10}, {160, 100}, 4, {0, 255, 0, 255});
             d->drawSolidPoly({{100, 10}, {160, 10}, {130, 60}}, {0, 0, 255, 255});
             d->drawRect({5, 80}, {60, 140}, {255, 255, 255, 255});
             return d;
         }},
        {"disabled button with a title",
         [] {
             auto b = Button::create();
             b->setContentSize({160, 60});
             b->setTitleText("禁用");
             b->setTitleFontSize(26);
             b->setEnabled(false);
             return b;
         }},
        {"button without its image",
         [] {
             auto b = Button::create("ui/btn_missing.png");
             b->ignoreContentAdaptWithSize(false);
             b->setContentSize({160, 60});
             return b;
         }},
        {"edit box",
         [] {
             auto e = EditBox::create({160, 50});
             e->setText("编辑 text");
             e->setFontSize(24);
             return e;
         }},
        {"list of items",
         [] {
             auto list = ListView::create();
             list->setContentSize({160, 120});
             // Five items of 40 units make 200, more than the 120 the list is high, so the list
             // holds more than it can show.
             for (uint8_t i = 0; i < 5; ++i) {
                 auto item = Layout::create();
                 item->setContentSize({160, 40});
                 item->setBackGroundColorType(Layout::BackGroundColorType::SOLID);
                 // The largest value is 60 * 4 = 240, which fits in a byte. The cast is needed
                 // because braces do not allow an int to narrow to uint8_t.
                 item->setBackGroundColor({static_cast<uint8_t>(60 * i), 200, 100});
                 list->pushBackCustomItem(item);
             }
             return list;
         }},
        {"armature",
         [] {
             auto a = Armature::create("tank_body");
             a->setContentSize({120, 80});
             return a;
         }},
        {"flipped part of an image",
         [png] {
             // Takes the left half of the image; doubled, its 50 x 60 units become 100 x 120 and
             // still fit the cell.
             auto sp = Sprite::create(png, Rect(0, 0, 50, 60));
             sp->setFlippedX(true);
             sp->setScale(2);
             return sp;
         }},
    };
    // Keeps the cell, not the node, since the cell's box is the one measured. The pointers stay
    // valid because the cases array outlives this vector.
    std::vector<std::pair<const Case*, NodePtr>> placed;
    int i = 0;
    for (const auto& c : cases) {
        auto cell = Node::create();
        cell->setContentSize({180, 150});
        // Columns start at x 20, 220 and 420, and rows go down by 160 from the top of the
        // 1136-unit design. Case 4, for example, is in column 1 of row 1, at (220, 816).
        cell->setPosition(20 + 200 * (i % 3), 1136 - 160 * (i / 3 + 1));
        NodePtr n = c.make();
        // A node anchored at its centre and still at the origin would hang over the cell's bottom
        // left corner, so it is moved to the middle. Nodes with another anchor or a position of
        // their own stay where they are.
        if (n->getAnchorPoint() == Vec2(0.5f, 0.5f) && n->getPosition() == Vec2(0, 0)) n->setPosition(90, 75);
        cell->addChild(n);
        scene()->addChild(cell);
        placed.emplace_back(&c, cell);
        ++i;
    }
    Picture pic = shoot();
    for (const auto& [c, cell] : placed) {
        SCOPED_TRACE(c->what);
        SDL_Rect box = pixelBox(*cell);
        // A cell is about 101 x 84 pixels, so the limit is about 170 pixels of ink, low enough for
        // thin text and small shapes.
        EXPECT_GT(pic.countOther(box, kBlack), box.w * box.h / 50) << "drew (almost) nothing";
    }
}

// Uses two different missing names at the same size, so a difference in colour between them can
// come only from the name.
TEST_F(WindowDrawTest, MissingImagesDrawNamedPlaceholders) {
    auto one = ImageView::create("ui/missing_one.png");
    one->ignoreContentAdaptWithSize(false);
    one->setContentSize({260, 120});
    one->setAnchorPoint({0, 0});
    one->setPosition(20, 700);
    scene()->addChild(one);
    auto two = ImageView::create("ui/missing_two.png");
    two->ignoreContentAdaptWithSize(false);
    two->setContentSize({260, 120});
    two->setAnchorPoint({0, 0});
    two->setPosition(340, 700);
    scene()->addChild(two);
    // Missing art with no size takes no room and draws nothing.
    scene()->addChild(Sprite::create("ui/missing_three.png"));

    Picture pic = shoot();
    // The samples below are taken 3 pixels in from the top left corner, as picture rows count
    // downwards.
    SDL_Rect a = pixelBox(*one), b = pixelBox(*two);
    // Fill colour just inside the frame, away from the name.
    uint32_t fillA = pic.at(a.x + 3, a.y + 3), fillB = pic.at(b.x + 3, b.y + 3);
    EXPECT_NE(fillA, kBlack);
    EXPECT_NE(fillB, kBlack);
    EXPECT_NE(fillA, fillB) << "placeholders take their colour from their names";
    EXPECT_GT(pic.countWhere(a, isBright), 30) << "the image's name is written inside";
    EXPECT_GT(pic.countWhere(b, isBright), 30);
    // Takes a second screenshot of the unchanged scene and reads the same pixel again.
    EXPECT_EQ(shoot().at(a.x + 3, a.y + 3), fillA) << "the colour is stable";
}

// One picture checks three ways of drawing a file: scaled by 2, scaled and turned by 90 degrees,
// and stretched in nine slices.
TEST_F(WindowDrawTest, ImageFilesAreDrawnScaledRotatedAndNineSliced) {
    FileUtils::getInstance().addSearchPath(tempDir().string());
    auto bar = writePng(tempDir(), "img/bar.png", 40, 20, 0xFF00FF00);
    // A green square of 30 x 30 with a red border 5 units wide, so a stretched border can be told
    // from the centre by its colour.
    auto frame = writePng(tempDir(), "img/frame.png", 30, 30, 0xFF00FF00, 5, 0xFFFF0000);

    auto flat = Sprite::create(bar);
    ASSERT_EQ(flat->getContentSize(), Size(40, 20));
    flat->setPosition(160, 900);
    flat->setScale(2);
    scene()->addChild(flat);
    auto turned = Sprite::create(bar);
    turned->setPosition(480, 900);
    turned->setScale(2);
    turned->setRotation(90);
    scene()->addChild(turned);
    auto panel = ImageView::create(frame);
    panel->setScale9Enabled(true);
    // The insets mark the middle part that may stretch: 5 + 20 + 5 makes up the image's 30 units,
    // which leaves exactly the red border outside.
    panel->setCapInsets({5, 5, 20, 20});
    panel->setContentSize({400, 100});
    panel->setAnchorPoint({0, 0});
    panel->setPosition(120, 300);
    scene()->addChild(panel);

    Picture pic = shoot();
    auto isGreen = [](uint32_t p) { return p == 0x00FF00u; };
    SDL_Rect f = pixelBox(*flat), t = pixelBox(*turned);
    // Doubled, the bar is 80 x 40 units, twice as wide as high. One and a half times leaves room
    // for rounding to pixels, and the turned bar must show the same ratio the other way round.
    EXPECT_GT(f.w, f.h * 3 / 2);
    EXPECT_GT(t.h, t.w * 3 / 2) << "rotated a quarter turn";
    EXPECT_TRUE(isGreen(pic.at(f.x + f.w / 2, f.y + f.h / 2)));
    EXPECT_TRUE(isGreen(pic.at(t.x + t.w / 2, t.y + t.h / 2)));
    // Two pixels are taken off each side so that blended edges do not count. Any other colour
    // inside would mean that the box and the drawn image were turned differently.
    EXPECT_EQ(pic.countOther(grow(t, -2), 0x00FF00u), 0) << "the turned image fills its box";

    // Nine slices: the 5-unit border keeps its width on a 400-wide panel.
    const auto& m = window().mapping();
    // Reads the screenshot at a design position, so the checks below can use the units the panel
    // was placed in.
    auto px = [&](float x, float y) {
        Vec2 p = m.designToPixel({x, y});
        return pic.at(static_cast<int>(p.x), static_cast<int>(p.y));
    };
    EXPECT_EQ(px(122, 350), 0xFF0000u) << "left border";
    EXPECT_EQ(px(518, 350), 0xFF0000u) << "right border";
    // The panel runs from x 120 to 520. Were the 30-unit image simply stretched to 400, its border
    // would grow from 5 to about 67 units and x 140, only 20 units in, would be red.
    EXPECT_EQ(px(140, 350), 0x00FF00u) << "the border is not stretched";
    EXPECT_EQ(px(320, 350), 0x00FF00u) << "centre";
}

// Covers a grey parent with a child that is not grey, an equal layer left plain for comparison,
// and a grey sprite drawn from a file.
TEST_F(WindowDrawTest, GreyIsTheNodeAloneDesaturated) {
    FileUtils::getInstance().addSearchPath(tempDir().string());
    auto green = writePng(tempDir(), "img/green.png", 40, 40, 0xFF00FF00);
    auto red = LayerColor::create({255, 0, 0, 255}, 200, 200);
    red->setPosition(20, 600);
    red->setGrey(true);
    scene()->addChild(red);
    auto child = LayerColor::create({255, 0, 0, 255}, 50, 50);
    red->addChild(child);  // not grey itself
    auto plain = LayerColor::create({255, 0, 0, 255}, 200, 200);
    plain->setPosition(320, 600);
    scene()->addChild(plain);
    auto sprite = Sprite::create(green);
    sprite->setPosition(320, 300);
    sprite->setScale(3);
    sprite->setGrey(true);
    scene()->addChild(sprite);

    Picture pic = shoot();
    auto centre = [&](const Node& n) {
        SDL_Rect r = pixelBox(n);
        return pic.at(r.x + r.w / 2, r.y + r.h / 2);
    };
    // Sampled near the top right corner, because the 50 x 50 child covers the opposite one.
    uint32_t g = pic.at(pixelBox(*red).x + pixelBox(*red).w - 4, pixelBox(*red).y + 4);
    EXPECT_EQ(Picture::red(g), Picture::green(g));
    EXPECT_EQ(Picture::green(g), Picture::blue(g));
    // Equal channels alone would also fit black, so the grey must have some brightness left.
    EXPECT_GT(Picture::red(g), 40);
    EXPECT_EQ(centre(*child), 0xFF0000u);
    EXPECT_EQ(centre(*plain), 0xFF0000u);
    uint32_t s = centre(*sprite);
    EXPECT_EQ(Picture::red(s), Picture::green(s));
    // The bound is higher than for red above, since pure green counts as lighter than pure red
    // when a colour is turned to grey.
    EXPECT_GT(Picture::green(s), 100);
}

// Runs a table of nine buttons that vary the normal image, a disabled image, the grey look and the
// state, and compares the colour near two corners of each with the look expected.
TEST_F(WindowDrawTest, AButtonWithTheGreyDisabledLookDrawsItsImageGreyOnlyWhileDisabled) {
    FileUtils::getInstance().addSearchPath(tempDir().string());
    const auto red = writePng(tempDir(), "img/btn_red.png", 100, 60, 0xFFFF0000);
    const auto yellow = writePng(tempDir(), "img/btn_off.png", 100, 60, 0xFFFFFF00);
    // As the game's helpers disable a button: bright, enabled and touch all off.
    auto disable = [](Button& b) {
        b.setBright(false);
        b.setEnabled(false);
        b.setTouchEnabled(false);
    };
    auto dimOnly = [](Button& b) { b.setBright(false); };
    // Disables the button first, so the case proves that the grey look goes away again. Touch
    // stays off, and the image must still be red.
    auto reenable = [&](Button& b) {
        disable(b);
        b.setBright(true);
        b.setEnabled(true);
    };
    auto leave = [](Button&) {};
    // Tinted accepts any colour that is not grey and Grey accepts any grey, because a
    // placeholder's exact colour is not fixed here.
    enum class Look { Red, Yellow, GreyOfRed, GreyOfYellow, Tinted, Grey };
    struct Case {
        const char* what;
        std::string normal;
        bool disabledImage;
        bool greyLook;
        std::function<void(Button&)> state;
        Look look;
    };
    const std::vector<Case> cases = {
        {"grey look, enabled: unchanged", red, false, true, leave, Look::Red},
        {"grey look, disabled, no disabled image: the normal one grey", red, false, true, disable, Look::GreyOfRed},
        {"grey look, only made not bright", red, false, true, dimOnly, Look::GreyOfRed},
        {"grey look, disabled, own disabled image: that one grey", red, true, true, disable, Look::GreyOfYellow},
        {"grey look, disabled and enabled again", red, true, true, reenable, Look::Red},
        {"no grey look, disabled, no disabled image: the normal one as it is", red, false, false, disable, Look::Red},
        {"no grey look, disabled, own disabled image: as it is", red, true, false, disable, Look::Yellow},
        {"no grey look, missing image: a coloured placeholder", "img/missing_btn.png", false, false, disable,
         Look::Tinted},
        {"grey look, missing image: a grey placeholder", "img/missing_btn.png", false, true, disable, Look::Grey},
    };
    // Filled in the order of the cases, so that the checking loop finds a button by its case's
    // index.
    std::vector<std::shared_ptr<Button>> buttons;
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        auto b = Button::create(c.normal, "", c.disabledImage ? yellow : "");
        b->setContentSize({100, 60});
        // Three columns at x 120, 320 and 520, with rows 200 units apart. The row comes from an
        // integer division made before the cast: case 7 is in row 2, at (320, 600).
        b->setPosition(120 + 200 * static_cast<float>(i % 3), 1000 - 200 * static_cast<float>(i / 3));
        b->setTitleText("OK");
        b->setTitleFontSize(28);
        // Cyan has far more blue than red, which neither the red and yellow images nor a grey has,
        // so title pixels can be counted on top of them.
        b->setTitleColor({0, 255, 255});
        b->setDisabledLookGrey(c.greyLook);
        c.state(*b);
        scene()->addChild(b);
        buttons.push_back(b);
    }

    Picture pic = shoot();
    // Allows the channels to differ by 2, for rounding.
    auto isGrey = [](uint32_t p) {
        return std::abs(Picture::red(p) - Picture::green(p)) <= 2 &&
               std::abs(Picture::green(p) - Picture::blue(p)) <= 2;
    };
    int greyOfRed = -1, greyOfYellow = -1;
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SDL_Rect r = pixelBox(*buttons[i]);
        // The samples below go 3 and 4 pixels in from the corners, so a collapsed box has to stop
        // the test first.
        ASSERT_GT(r.w, 20) << c.what;
        // Near a corner, clear of the title (and of a placeholder's frame and name).
        uint32_t p = pic.at(r.x + 3, r.y + 3);
        EXPECT_EQ(pic.at(r.x + r.w - 4, r.y + r.h - 4), p) << c.what << ": one colour over the image";
        switch (c.look) {
            case Look::Red:
                EXPECT_EQ(p, 0xFF0000u) << c.what;
                break;
            case Look::Yellow:
                EXPECT_EQ(p, 0xFFFF00u) << c.what;
                break;
            case Look::GreyOfRed:
            case Look::GreyOfYellow:
            case Look::Grey:
                EXPECT_TRUE(isGrey(p)) << c.what << std::hex << ": " << p;
                EXPECT_GT(Picture::red(p), 20) << c.what << ": grey, not black";
                // Remembered for the comparison after the loop, which needs one grey from each
                // image. Two cases give a grey of red, and the later one is kept.
                if (c.look == Look::GreyOfRed) greyOfRed = Picture::red(p);
                if (c.look == Look::GreyOfYellow) greyOfYellow = Picture::red(p);
                break;
            case Look::Tinted:
                EXPECT_FALSE(isGrey(p)) << c.what << std::hex << ": " << p;
                break;
        }
        if (c.look == Look::GreyOfRed || c.look == Look::GreyOfYellow) {
            // The title keeps its cyan over the grey image.
            int cyan = pic.countWhere(r, [](uint32_t q) { return Picture::blue(q) > Picture::red(q) + 80; });
            EXPECT_GT(cyan, 10) << c.what << ": the title is not greyed";
        }
    }
    // Yellow is lighter than red by any measure of brightness: the disabled
    // image was greyed, not the normal one.
    EXPECT_GT(greyOfYellow, greyOfRed + 60);
}

// Samples one point in the overlap and one in each clip alone, so a clip that replaced the outer
// one instead of narrowing it would show.
TEST_F(WindowDrawTest, NestedClipsIntersect) {
    auto panel = Layout::create();
    panel->setClippingEnabled(true);
    panel->setContentSize({200, 200});
    panel->setPosition(100, 500);
    scene()->addChild(panel);
    // The rectangle is in the panel's coordinates. The panel covers x 100 to 300 and y 500 to 700
    // and the clip x 200 to 400 and y 600 to 800, so only x 200 to 300 and y 600 to 700 may show.
    auto clip = ClippingNode::create(Rect(100, 100, 200, 200));  // overlaps the panel's top right quarter
    panel->addChild(clip);
    auto fill = LayerColor::create({0, 0, 255, 255}, 2000, 2000);
    // Runs from -1000 to 1000 around the clipping node's origin, far past both clips, so what is
    // black below was cut and not merely left unfilled.
    fill->setPosition(-1000, -1000);
    clip->addChild(fill);

    Picture pic = shoot();
    const auto& m = window().mapping();
    // Holds pic by reference, so after the second screenshot is assigned to pic the same lambda
    // reads the new picture.
    auto px = [&](float x, float y) {
        Vec2 p = m.designToPixel({x, y});
        return pic.at(static_cast<int>(p.x), static_cast<int>(p.y));
    };
    EXPECT_EQ(px(250, 650), 0x0000FFu) << "inside both";
    EXPECT_EQ(px(150, 550), kBlack) << "in the panel, outside the clipping node";
    EXPECT_EQ(px(350, 750), kBlack) << "in the clipping node, outside the panel";
    EXPECT_EQ(px(50, 50), kBlack);

    // A scroll view shows its content only inside itself.
    panel->removeFromParent();
    auto scroll = ScrollView::create();
    scroll->setContentSize({300, 300});
    // The content is three times as high as the view. The view ends at y 700, so the sample at 750
    // lies in content that has to be cut.
    scroll->setInnerContainerSize({300, 900});
    scroll->setPosition(170, 400);
    scroll->addChild(LayerColor::create({0, 255, 0, 255}, 300, 900));
    scene()->addChild(scroll);
    pic = shoot();
    EXPECT_EQ(px(320, 550), 0x00FF00u);
    EXPECT_EQ(px(320, 750), kBlack) << "content above the view is cut";
}

TEST_F(WindowDrawTest, BrokenFilesAndBadPathsAreLoggedNotFatal) {
    // Before any frame there is nothing to save.
    EXPECT_FALSE(backend_->saveScreenshot((tempDir() / "early.png").string()));
    EXPECT_TRUE(logContains("no frame drawn yet"));

    FileUtils::getInstance().addSearchPath(tempDir().string());
    // Opening a file for writing does not create its directory, so the directory has to exist
    // first.
    std::filesystem::create_directories(tempDir() / "img");
    // The bytes begin with the PNG signature, so the file passes for a PNG and fails while being
    // decoded. The temporary stream closes at the end of this statement, so the file is complete
    // before it is loaded.
    std::ofstream(tempDir() / "img" / "broken.png") << "\x89PNG\r\n\x1a\n this is not an image";
    // libpng tells the broken picture on stderr: kept out of the program's
    // output, where it would stand above the next test as if it were its cause.
    testing::internal::CaptureStderr();
    auto broken = ImageView::create("img/broken.png");
    broken->ignoreContentAdaptWithSize(false);
    broken->setContentSize({200, 100});
    broken->setPosition(100, 100);
    scene()->addChild(broken);
    // A node placed nowhere sensible draws nothing and breaks nothing.
    auto lost = LayerColor::create({255, 255, 255, 255}, 100, 100);
    // Neither a NaN nor a value this large can be turned into a usable pixel position, so the
    // transform must cope with both.
    lost->setPosition(std::nanf(""), 1e30f);
    scene()->addChild(lost);

    Picture pic = shoot();
    // Ends the capture begun above. It comes after the screenshot so that messages from loading
    // and from drawing are both caught.
    const std::string told = testing::internal::GetCapturedStderr();
    // Silence is accepted too, but other output on stderr fails the test and is printed.
    EXPECT_TRUE(told.empty() || told.find("libpng") != std::string::npos) << told;
    EXPECT_TRUE(logContains("broken.png"));
    EXPECT_GT(pic.countOther(pixelBox(*broken), kBlack), 0) << "a placeholder stands in";

    // A screenshot path under a regular file cannot be written.
    std::ofstream(tempDir() / "file") << "x";
    // Drops the earlier lines, so the message looked for below has to come from this attempt.
    clearLog();
    EXPECT_FALSE(backend_->saveScreenshot((tempDir() / "file" / "shot.png").string()));
    EXPECT_TRUE(logContains("cannot write the screenshot"));
}

// Lets a test choose the font a window is opened with: options() copies fontPath into the
// fixture's usual options whenever it is called.
class WindowFontTest : public WindowFixture {
protected:
    engine::sdl::WindowOptions options() const override {
        auto o = WindowFixture::options();
        o.fontPath = fontPath;
        return o;
    }
    // Static, so a value left here would outlive the test and reach the next window opened through
    // this fixture. The test below clears it as soon as its window is made.
    static inline std::string fontPath;
};

// Reopens the window once with a path that does not exist and once with a file that is not a font.
// Both times the path must be logged and Chinese text must still draw.
TEST_F(WindowFontTest, AMissingOrBrokenFontFallsBackWithALogLine) {
    // The fixture opened its window with no font configured: fontconfig's CJK face.
    EXPECT_NE(window().fontPath().find("CJK"), std::string::npos) << window().fontPath();
    for (std::string bad : {std::string("/no/such/font.ttf"), (tempDir() / "junk.ttf").string()}) {
        SCOPED_TRACE(bad);
        std::ofstream(tempDir() / "junk.ttf") << "not a font";
        // The director lets go of the backend before the fixture drops its own pointer, so the old
        // window is given up before a new one is made. From here until window_ is set again,
        // window() must not be used.
        director().setBackend(nullptr);
        backend_.reset();
        // Cleared just before the new window opens, so the bad path found in the log comes from
        // this start.
        clearLog();
        fontPath = bad;
        backend_ = engine::sdl::createWindowBackend(options());
        fontPath.clear();
        ASSERT_TRUE(backend_);
        // window_ is a plain pointer into the backend, so it has to be taken again from the new
        // one.
        window_ = dynamic_cast<engine::sdl::WindowBackend*>(backend_.get());
        director().setBackend(backend_);
        EXPECT_TRUE(logContains(bad));
        EXPECT_FALSE(window().fontPath().empty());
        auto label = Label::createWithSystemFont("中文", "", 40);
        label->setPosition(320, 568);
        scene()->addChild(label);
        Picture pic = shoot();
        EXPECT_GT(pic.countOther(pixelBox(*label), kBlack), 50);
        // The scene outlives the change of backend, so the label is removed before the next round
        // puts another at the same place.
        label->removeFromParent();
    }
}

}  // namespace
