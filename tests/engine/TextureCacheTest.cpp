/*
 * Checks how images become cached textures: reading sizes from PNG and JPEG headers, finding files
 * by name, sharing and releasing textures, and loading through a replaceable loader. Most images
 * are built byte by byte in memory, and the fixture writes three of them under a temporary
 * resource root. The cache is a single shared instance, so its loader, pixel format and textures
 * carry over from step to step within a test until removed or reset. Asynchronous requests are
 * only queued when made; running frames loads the files and calls the callbacks.
 */
#include "engine/TextureCache.h"

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "engine/FileUtils.h"
#include "engine/Guard.h"
#include "engine/Sprite.h"
#include "support/EngineFixture.h"

namespace fs = std::filesystem;
using engine::FileUtils;
using engine::PixelFormat;
using engine::Texture;
using engine::TextureCache;

namespace {

// Most significant byte first, as both image formats store numbers. The string is made from a list
// of chars, so zero bytes stay in: 40 gives 00 00 00 28.
std::string be32(std::uint32_t v) { return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; }
std::string be16(std::uint32_t v) { return {char(v >> 8), char(v)}; }

// A signature, an IHDR chunk and an IEND chunk, with no pixel data and with zeros for checksums.
// It is enough for reading the size, not for decoding.
std::string png(std::uint32_t w, std::uint32_t h) {
    std::string s = "\x89PNG\r\n\x1a\n";
    // The 13 data bytes are width (4), height (4) and five more. The explicit length of 5 is
    // needed because the literal contains zero bytes, which would otherwise end the string early.
    s += be32(13) + "IHDR" + be32(w) + be32(h) + std::string("\x08\x06\x00\x00\x00", 5) + be32(0);
    s += be32(0) + "IEND" + be32(0);
    return s;
}

// The stored length counts its own two bytes but not the marker, so a body of 14 is written as 16.
// The field has 16 bits, which limits a body to 65533 bytes.
std::string segment(unsigned char marker, const std::string& body) {
    return std::string("\xFF") + char(marker) + be16(static_cast<std::uint32_t>(body.size() + 2)) + body;
}

// The sof argument picks the frame marker, 0xC0 for baseline or 0xC2 for progressive; exifBytes
// puts that much metadata before the frame header.
std::string jpeg(std::uint32_t w, std::uint32_t h, unsigned char sof = 0xC0, size_t exifBytes = 0) {
    std::string s = "\xFF\xD8";
    s += segment(0xE0, std::string("JFIF\0\x01\x01\x00\x00\x01\x00\x01\x00\x00", 14));
    // Metadata may be large; the frame header comes after it.
    for (size_t left = exifBytes; left > 0;) {
        // Pieces of 65000 stay below the segment limit: 200000 bytes become three full segments
        // and one of 5000.
        size_t n = std::min<size_t>(left, 65000);
        s += segment(0xE1, std::string(n, 'e'));
        left -= n;
    }
    s += segment(0xDB, std::string(65, 'q'));
    s += "\xFF\xFF";  // fill bytes are allowed before a marker
    // A JPEG frame header holds the height before the width, the reverse of PNG.
    s += segment(
        sof, std::string("\x08", 1) + be16(h) + be16(w) + std::string("\x03\x01\x22\x00\x02\x11\x01\x03\x11\x01", 10));
    s += segment(0xDA, std::string(12, '\0')) + "scan" + "\xFF\xD9";
    return s;
}

class TextureCacheTest : public EngineFixture {
protected:
    // The sides of a.png and b.jpg differ, so a swapped width and height would show.
    void SetUp() override {
        EngineFixture::SetUp();
        root_ = tempDir() / "bundle";
        FileUtils::getInstance().setResourceRoot(root_.string());
        put("img/a.png", png(40, 30));
        put("img/b.jpg", jpeg(10, 20));
        put("img/c.png", png(1, 1));
    }
    // A base other than the bundle lets a test write the same relative name into a second folder.
    // A failed assertion here returns from this helper only; the calling test goes on.
    void put(const std::string& rel, const std::string& bytes, fs::path base = {}) {
        if (base.empty()) base = root_;
        ASSERT_TRUE(FileUtils::writeFileAtomic((base / rel).string(), bytes));
    }
    TextureCache& cache() { return TextureCache::getInstance(); }
    // Counts lines that contain the text, so a line with it twice still counts once.
    size_t countLog(const std::string& needle) const {
        size_t n = 0;
        for (const auto& l : logLines()) n += l.find(needle) != std::string::npos;
        return n;
    }
    fs::path root_;
};

TEST(TextureHeaderTest, SizesFromHeaders) {
    // An empty optional means that no size may be reported. The PNG cut at 20 bytes ends right
    // after the width (8 + 4 + 4 + 4). The JPEG cut at 30 ends inside its second segment, which
    // starts at byte 20. A width of 0x80000000 is one more than a 32-bit int holds, and a segment
    // length of 1 is less than the length field itself.
    struct Case {
        const char* what;
        std::string data;
        std::optional<std::pair<int, int>> size;
    } cases[] = {
        {"png", png(40, 30), std::make_pair(40, 30)},
        {"large png", png(16384, 2), std::make_pair(16384, 2)},
        {"baseline jpeg", jpeg(10, 20), std::make_pair(10, 20)},
        {"progressive jpeg", jpeg(640, 480, 0xC2), std::make_pair(640, 480)},
        {"jpeg with big metadata", jpeg(7, 9, 0xC0, 200000), std::make_pair(7, 9)},
        {"empty", "", std::nullopt},
        {"text", "hello, world, not an image", std::nullopt},
        {"png cut in the header", png(40, 30).substr(0, 20), std::nullopt},
        {"png signature only", png(40, 30).substr(0, 8), std::nullopt},
        {"png zero width", png(0, 30), std::nullopt},
        {"png width past int", png(0x80000000u, 30), std::nullopt},
        {"png first chunk not IHDR", "\x89PNG\r\n\x1a\n" + be32(13) + "IDAT" + be32(4) + be32(4), std::nullopt},
        {"jpeg start only", "\xFF\xD8", std::nullopt},
        {"jpeg cut in a segment", jpeg(10, 20).substr(0, 30), std::nullopt},
        {"jpeg scan before frame", std::string("\xFF\xD8") + segment(0xDA, "xx") + "\xFF\xD9", std::nullopt},
        {"jpeg zero height", jpeg(10, 0), std::nullopt},
        {"jpeg bad segment length", std::string("\xFF\xD8\xFF\xE0\x00\x01", 6), std::nullopt},
        {"jpeg garbage after start", std::string("\xFF\xD8garbage"), std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TextureCache::imageSizeFromData(c.data), c.size) << c.what;
    }
}

// Files an encoder wrote (5 x 3): quantisation tables come before the frame
// header, whose width ends at byte 167.
std::string encoderJpeg(const char* name) {
    // A file that cannot be read becomes an empty string, so callers check the contents before
    // using them.
    auto bytes = FileUtils::readFile(std::string(TANK_FIXTURES_DIR "/images/") + name);
    return bytes.value_or("");
}

TEST(TextureHeaderTest, EncoderJpegsGiveTheirSizeOnlyOnceTheFrameHeaderIsIn) {
    for (const char* name : {"tiny_5x3.jpg", "tiny_5x3_progressive.jpg"}) {
        SCOPED_TRACE(name);
        const std::string file = encoderJpeg(name);
        ASSERT_GT(file.size(), 167u);
        EXPECT_EQ(TextureCache::imageSizeFromFile(std::string(TANK_FIXTURES_DIR "/images/") + name),
                  std::make_pair(5, 3));
        // Every cut in its own exact-size buffer, so a read past the end is caught.
        for (size_t n = 0; n <= file.size(); ++n) {
            std::vector<char> cut(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(n));
            auto size = TextureCache::imageSizeFromData(std::string_view(cut.data(), cut.size()));
            // At 166 bytes the last byte of the width is missing; at 167 the size is known, though
            // the rest of the frame header has not arrived.
            if (n < 167) {
                EXPECT_EQ(size, std::nullopt) << n << " bytes";
            } else {
                EXPECT_EQ(size, std::make_pair(5, 3)) << n << " bytes";
            }
        }
    }
}

TEST_F(TextureCacheTest, UnreadableImageFileIsLoggedAndHasNoSize) {
    const std::string file = encoderJpeg("tiny_5x3.jpg");
    ASSERT_FALSE(file.empty());
    std::string scrambled = file;
    // The marker (2 bytes), length (2), precision (1), height (2) and width (2) follow from here,
    // which is how the width ends at byte 158 + 9 = 167.
    scrambled[158] = 'x';  // where the frame header's marker starts
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"cut before the frame header", file.substr(0, 120)},
        {"garbage instead of a marker", scrambled},
        {"start marker then text", "\xFF\xD8 not a jpeg at all"},
    };
    int i = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new name for each case, so no texture cached by an earlier case can answer.
        const std::string rel = "img/bad" + std::to_string(i++) + ".jpg";
        put(rel, c.bytes);
        clearLog();
        auto t = cache().addImage(rel);
        ASSERT_TRUE(t);
        EXPECT_EQ(t->width, 0);
        EXPECT_EQ(t->height, 0);
        // Together with the next check: exactly one line is logged, and it names the file.
        EXPECT_EQ(countLog(rel), 1u);
        EXPECT_EQ(logLines().size(), 1u);
    }
}

TEST_F(TextureCacheTest, AddImageReadsSizeAndCaches) {
    auto a = cache().addImage("img/a.png");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->name, "img/a.png");
    EXPECT_EQ(a->fullPath, (root_ / "img/a.png").string());
    EXPECT_EQ(a->width, 40);
    EXPECT_EQ(a->height, 30);
    // The second request returns the same object, not an equal copy.
    EXPECT_EQ(cache().addImage("img/a.png"), a);
    auto b = cache().addImage("img/b.jpg");
    ASSERT_TRUE(b);
    EXPECT_EQ(b->width, 10);
    EXPECT_EQ(b->height, 20);
    EXPECT_EQ(cache().textureCount(), 2u);
    EXPECT_TRUE(cache().isCached("img/a.png"));
    // Asking whether a name is cached does not load it, though c.png is on disk.
    EXPECT_FALSE(cache().isCached("img/c.png"));
    // The same file under its full path is the same texture.
    EXPECT_EQ(cache().addImage(a->fullPath), a);
    // A file that is no image still makes a texture, of size zero.
    put("notes.txt", "text");
    auto t = cache().addImage("notes.txt");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->width, 0);
    EXPECT_EQ(t->height, 0);
}

TEST_F(TextureCacheTest, MissingImageIsNullAndLoggedOnceAName) {
    EXPECT_EQ(cache().addImage("img/none.png"), nullptr);
    EXPECT_EQ(cache().addImage("img/none.png"), nullptr);
    EXPECT_EQ(cache().addImage(""), nullptr);
    EXPECT_EQ(cache().addImage("img"), nullptr);  // a folder is no image
    // Two requests for the same missing name, one log line.
    EXPECT_EQ(countLog("img/none.png"), 1u);
    EXPECT_EQ(cache().addImage("img/other.png"), nullptr);
    EXPECT_EQ(countLog("img/other.png"), 1u);
    // Failed lookups leave no entry behind.
    EXPECT_EQ(cache().textureCount(), 0u);
    // Once the file is there it loads.
    put("img/none.png", png(3, 4));
    // An earlier miss is not final: the file is looked for again on the next request.
    auto t = cache().addImage("img/none.png");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->width, 3);
}

TEST_F(TextureCacheTest, FrontSearchPathGivesTheNewerFile) {
    // Holding the first texture keeps its address in use, so the comparison below really tells two
    // objects apart.
    auto packaged = cache().addImage("img/a.png");
    auto update = tempDir() / "update";
    put("img/a.png", png(80, 60), update);
    FileUtils::getInstance().addSearchPathFront(update.string());
    auto updated = cache().addImage("img/a.png");
    ASSERT_TRUE(updated);
    // The name now resolves to the file in the update folder, so the texture cached from the
    // bundle's file is not returned for it.
    EXPECT_NE(updated, packaged);
    EXPECT_EQ(updated->width, 80);
    EXPECT_EQ(updated->fullPath, (update / "img/a.png").string());
}

// A texture is unused when nobody but the cache holds a pointer to it. Three are loaded, held by a
// sprite, by a node's user data and by nobody, and the holders are then dropped one at a time.
TEST_F(TextureCacheTest, RemoveUnusedKeepsTexturesNodesAndSpritesHold) {
    auto heldBySprite = engine::Sprite::create("img/a.png");
    scene()->addChild(heldBySprite);
    ASSERT_TRUE(heldBySprite->getTexture());
    EXPECT_EQ(heldBySprite->getContentSize().width, 40);
    auto node = engine::Node::create();
    // The user data stores the shared pointer itself, which is enough to keep the texture in the
    // cache.
    node->userData() = cache().addImage("img/b.jpg");
    scene()->addChild(node);
    cache().addImage("img/c.png");  // held by nobody
    ASSERT_EQ(cache().textureCount(), 3u);

    // The return value is the number of textures dropped, here only c.png.
    EXPECT_EQ(cache().removeUnusedTextures(), 1u);
    EXPECT_TRUE(cache().isCached("img/a.png"));
    EXPECT_TRUE(cache().isCached("img/b.jpg"));
    EXPECT_FALSE(cache().isCached("img/c.png"));
    EXPECT_EQ(cache().removeUnusedTextures(), 0u);

    // Once the sprite is gone its texture goes too; the node's stays.
    heldBySprite->removeFromParent();
    // The scene and this variable both hold the sprite. Both must let go before the sprite, and
    // with it its hold on the texture, is destroyed.
    heldBySprite.reset();
    EXPECT_EQ(cache().removeUnusedTextures(), 1u);
    EXPECT_FALSE(cache().isCached("img/a.png"));
    EXPECT_TRUE(cache().isCached("img/b.jpg"));
    node->userData().reset();
    EXPECT_EQ(cache().removeUnusedTextures(), 1u);
    EXPECT_EQ(cache().textureCount(), 0u);
}

TEST_F(TextureCacheTest, RemoveOneOrAll) {
    auto a = cache().addImage("img/a.png");
    cache().addImage("img/b.jpg");
    EXPECT_TRUE(cache().removeTextureForKey("img/b.jpg"));
    // False the second time, as nothing is left under that key.
    EXPECT_FALSE(cache().removeTextureForKey("img/b.jpg"));
    EXPECT_EQ(cache().textureCount(), 1u);
    // Still found by name after its file went away.
    fs::remove(root_ / "img/a.png");
    EXPECT_EQ(cache().getTextureForKey("img/a.png"), a);
    cache().removeAllTextures();
    EXPECT_EQ(cache().textureCount(), 0u);
    EXPECT_EQ(a->width, 40);  // holders keep theirs
}

TEST_F(TextureCacheTest, LoaderHook) {
    std::vector<std::string> loaded;
    // The loader is given the resolved path, not the name asked for. It can fail by returning null
    // or by throwing, and the caller of addImage gets null either way.
    cache().setLoader([&](const std::string& fullPath) -> std::shared_ptr<Texture> {
        loaded.push_back(fullPath);
        if (fullPath.find("b.jpg") != std::string::npos) return nullptr;  // cannot decode
        if (fullPath.find("c.png") != std::string::npos) throw std::runtime_error("decoder broke");
        auto t = std::make_shared<Texture>();
        t->backendData = std::string("gpu handle");
        return t;  // size left for the cache to fill in
    });
    // Set before the first load, because the texture checked below takes its format from this
    // setting; the loader does not fill it in.
    cache().setDefaultPixelFormat(PixelFormat::RGBA4444);
    auto a = cache().addImage("img/a.png");
    ASSERT_TRUE(a);
    EXPECT_EQ(std::any_cast<std::string>(a->backendData), "gpu handle");
    EXPECT_EQ(a->width, 40);
    EXPECT_EQ(a->name, "img/a.png");
    EXPECT_EQ(a->pixelFormat, PixelFormat::RGBA4444);
    cache().addImage("img/a.png");
    EXPECT_EQ(loaded.size(), 1u);  // cached: loaded once

    EXPECT_EQ(cache().addImage("img/b.jpg"), nullptr);
    EXPECT_EQ(cache().addImage("img/b.jpg"), nullptr);
    // Both failed requests for b.jpg share one log line.
    EXPECT_EQ(countLog("cannot load image"), 1u);
    EXPECT_EQ(cache().addImage("img/c.png"), nullptr);
    // The exception stays inside addImage, and its message ends up in the log.
    EXPECT_TRUE(logContains("decoder broke"));
    // Only a.png counts; the two images that failed were not cached.
    EXPECT_EQ(cache().textureCount(), 1u);

    // An empty loader restores the header-only one.
    cache().setLoader({});
    // b.jpg failed under the old loader but loads now, so a failed load does not block later ones.
    auto b = cache().addImage("img/b.jpg");
    ASSERT_TRUE(b);
    EXPECT_FALSE(b->backendData.has_value());
}

TEST_F(TextureCacheTest, PixelFormatSettingAndReset) {
    EXPECT_EQ(cache().getDefaultPixelFormat(), PixelFormat::RGBA8888);
    // The list ends with the default format, so the change to RGB565 after the loop is a real one.
    for (auto f : {PixelFormat::RGB565, PixelFormat::RGBA4444, PixelFormat::RGBA8888}) {
        cache().setDefaultPixelFormat(f);
        EXPECT_EQ(cache().getDefaultPixelFormat(), f);
    }
    cache().setDefaultPixelFormat(TextureCache::PixelFormat::RGB565);
    EXPECT_EQ(cache().addImage("img/a.png")->pixelFormat, PixelFormat::RGB565);
    EXPECT_STREQ(engine::pixelFormatName(PixelFormat::RGB565), "RGB565");
    // This loader fails for any file. If it survived the reset, the last check of this test would
    // get null.
    cache().setLoader([](const std::string&) { return nullptr; });
    TextureCache::resetInstance();
    EXPECT_EQ(cache().getDefaultPixelFormat(), PixelFormat::RGBA8888);
    EXPECT_EQ(cache().textureCount(), 0u);
    EXPECT_TRUE(cache().addImage("img/a.png"));  // the loader went with the reset
}

// --- loading without holding the frame up ---

// What each callback got, and in which frame (counted from the first frame run).
struct Answer {
    int frame;
    std::string name;
    std::shared_ptr<Texture> texture;
};

// Five requests are queued, then four frames are run. A frame loads at most one new file, while
// names that are cached or missing are answered without using up that load.
TEST_F(TextureCacheTest, AsyncAnswersOnLaterFramesReadingOneFileAFrame) {
    // Cached before the counting loader is set, so its answers add nothing to reads.
    auto cached = cache().addImage("img/c.png");
    int reads = 0;
    cache().setLoader([&](const std::string&) {
        ++reads;
        return std::make_shared<Texture>();
    });
    std::vector<Answer> answers;
    int frameNo = 0;
    // A named std::function, because the callback has to call it again. The name is captured by
    // value, as the callback runs after this call has returned.
    std::function<void(const std::string&)> ask = [&](const std::string& name) {
        cache().addImageAsync(name, [&, name](const std::shared_ptr<Texture>& t) {
            answers.push_back({frameNo, name, t});
            // Asked from inside a frame: answered in a later one.
            if (name == "img/a.png" && answers.size() == 1) ask("img/c.png");
        });
    };
    ask("img/a.png");
    ask("img/b.jpg");
    ask("img/none.png");
    ask("img/a.png");
    ask("img/c.png");
    EXPECT_EQ(reads, 0) << "asking reads nothing";
    EXPECT_TRUE(answers.empty());
    // Requests are counted, not files: the two for a.png are separate entries.
    EXPECT_EQ(cache().asyncPendingCount(), 5u);

    // The callbacks read frameNo by reference, so each answer records the frame being run.
    for (frameNo = 1; frameNo <= 4; ++frameNo) frame();
    std::vector<std::pair<int, std::string>> when;
    for (const auto& a : answers) when.emplace_back(a.frame, a.name);
    // Frame 1 reads a.png (its second request rides along) and answers the
    // missing and the cached names; b.jpg waits for frame 2, as does the
    // request made during frame 1.
    const std::vector<std::pair<int, std::string>> expected = {{1, "img/a.png"}, {1, "img/none.png"}, {1, "img/a.png"},
                                                               {1, "img/c.png"}, {2, "img/b.jpg"},    {2, "img/c.png"}};
    EXPECT_EQ(when, expected);
    // One load each for a.png and b.jpg, although a.png was asked for twice.
    EXPECT_EQ(reads, 2);
    ASSERT_EQ(answers.size(), expected.size());
    ASSERT_TRUE(answers[0].texture);
    EXPECT_EQ(answers[0].texture->width, 40);
    // Both requests for a.png get the same object from the one load.
    EXPECT_EQ(answers[0].texture, answers[2].texture);
    EXPECT_EQ(answers[1].texture, nullptr);
    EXPECT_EQ(countLog("img/none.png"), 1u);
    // The cached name is answered with the texture loaded before the test began counting.
    EXPECT_EQ(answers[3].texture, cached);
    ASSERT_TRUE(answers[4].texture);
    EXPECT_EQ(answers[4].texture->height, 20);
    EXPECT_TRUE(cache().isCached("img/b.jpg"));
    EXPECT_EQ(cache().asyncPendingCount(), 0u);
}

// The first two requests are for the same file, so one load answers both in the same frame, and
// the second shows that the throw before it did not stop the queue.
TEST_F(TextureCacheTest, AsyncCallbackThatThrowsIsReportedAndTheRestRun) {
    std::vector<std::string> reported;
    // A callback's exception goes to this handler and does not come out of frame().
    engine::setErrorHandler([&](std::string_view where, std::string_view message, const std::string&) {
        reported.push_back(std::string(where) + ": " + std::string(message));
    });
    std::vector<std::string> got;
    cache().addImageAsync("img/a.png", [](const std::shared_ptr<Texture>&) { throw std::runtime_error("view gone"); });
    cache().addImageAsync("img/a.png", [&](const std::shared_ptr<Texture>& t) { got.push_back(t ? "a" : "null"); });
    cache().addImageAsync("img/c.png", {});  // no callback: just warms the cache
    frame();
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_NE(reported[0].find("view gone"), std::string::npos);
    EXPECT_EQ(got, std::vector<std::string>{"a"});
    // a.png took the load of the first frame, so c.png needs another.
    frame();
    EXPECT_TRUE(cache().isCached("img/c.png"));
    // The handler writes to a local vector, so it is removed once the reports are checked.
    engine::setErrorHandler({});

    // A reset drops what was asked: its callbacks never run.
    cache().addImageAsync("img/b.jpg", [&](const std::shared_ptr<Texture>&) { got.push_back("after reset"); });
    // Reset before a frame has run, so the request for b.jpg is still waiting in the queue.
    TextureCache::resetInstance();
    frame();
    // Still only the answer from the first frame.
    EXPECT_EQ(got, std::vector<std::string>{"a"});
}

}  // namespace
