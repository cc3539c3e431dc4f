/*
 * Checks the path of a picture from an atlas's XML text through parsing, the frame cache and the
 * texture cache to the quad a sprite draws. The first tests work on strings alone; the later ones
 * write real files to a temporary folder and load them through the search path. Devices that
 * record what they are given show when pixels are decoded, how they are uploaded and whether they
 * arrive exact. The current render device is shared by all of it, so a test that swaps in its own
 * puts the former one back before its device is destroyed.
 */
#include "EngineTestSupport.h"

#include "engine/backend/BackendCodecs.h"
#include "engine/backend/ImageCodec.h"
#include "engine/render/PictureCodec.h"
#include "engine/render/TextLayout.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/system/FileUtils.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

using namespace engine;
using enginetest::blankImage;
using enginetest::EngineTest;

namespace {

// Wraps the two bodies in a complete plist, with a DOCTYPE and a comment that the parser has to
// skip. The frames stand before the metadata, so the format number is not yet known when the
// frames are first met.
std::string atlas(const std::string& frames, const std::string& metadata) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n<dict>\n  <!-- frames first -->\n  <key>frames</key>\n  "
           "<dict>\n" +
           frames + "\n  </dict>\n  <key>metadata</key>\n  <dict>" + metadata +
           "</dict>\n</dict>\n</plist>\n";
}

// An atlas text with the texture name and the frames it should yield, in the order they should
// come out.
struct AtlasCase {
    const char* what;
    std::string xml;
    std::string texture;
    std::vector<AtlasFrameInfo> frames;
};

class AtlasParsing : public ::testing::TestWithParam<AtlasCase> {};

// Frames are compared by position, so file order counts, and so does an alias coming right after
// the frame it names. The sizes are asserted first, because the loop indexes both lists.
TEST_P(AtlasParsing, ReadsEveryFrame) {
    const AtlasCase& c = GetParam();
    AtlasInfo info;
    std::string error;
    ASSERT_TRUE(parseAtlasPlist(c.xml, info, error)) << c.what << ": " << error;
    EXPECT_EQ(info.textureFileName, c.texture) << c.what;
    ASSERT_EQ(info.frames.size(), c.frames.size()) << c.what;
    for (size_t i = 0; i < c.frames.size(); ++i) {
        const AtlasFrameInfo &got = info.frames[i], &want = c.frames[i];
        EXPECT_EQ(got.name, want.name) << c.what;
        EXPECT_EQ(got.rect, want.rect) << c.what << " " << want.name;
        EXPECT_EQ(got.rotated, want.rotated) << c.what << " " << want.name;
        EXPECT_EQ(got.offset, want.offset) << c.what << " " << want.name;
        EXPECT_EQ(got.originalSize, want.originalSize) << c.what << " " << want.name;
    }
}

// Each format spells the same facts with other keys. Points to keep: an original width of -14 is
// read as 14; a rotated frame keeps the upright 8 x 12 in its rect, not the 12 x 8 it occupies;
// format 3 prefers textureFileName to realTextureFileName; an alias gets a full copy of its frame;
// and without a source size the rect's size, such as 3 x 2, stands in.
INSTANTIATE_TEST_SUITE_P(
    Formats, AtlasParsing,
    ::testing::Values(
        AtlasCase{
            "format 0: plain numbers, negative original width taken as its size",
            atlas("<key>a.png</key><dict><key>x</key><integer>2</integer><key>y</key><integer>3</"
                  "integer>"
                  "<key>width</key><integer>10</integer><key>height</key><integer>12</integer>"
                  "<key>offsetX</key><real>1.5</real><key>offsetY</key><real>-1</real>"
                  "<key>originalWidth</key><integer>-14</integer><key>originalHeight</"
                  "key><integer>16</integer></dict>",
                  "<key>format</key><integer>0</integer>"),
            "",
            {{"a.png", Rect(2, 3, 10, 12), false, Vec2(1.5f, -1), Size(14, 16)}}},
        AtlasCase{"format 1: geometry strings, entity in a name",
                  atlas("<key>b&amp;c.png</key><dict><key>frame</key><string>{{4,5},{6,7}}</string>"
                        "<key>offset</key><string>{0,0}</string><key>sourceColorRect</"
                        "key><string>{{0,0},{6,7}}</string>"
                        "<key>sourceSize</key><string>{6,7}</string></dict>",
                        "<key>format</key><integer>1</integer><key>textureFileName</"
                        "key><string>sheet.png</string>"),
                  "sheet.png",
                  {{"b&c.png", Rect(4, 5, 6, 7), false, Vec2(0, 0), Size(6, 7)}}},
        AtlasCase{"format 2: rotated and trimmed frames keep the picture's own width and height",
                  atlas("<key>r.png</key><dict><key>frame</key><string>{{20,0},{8,12}}</string>"
                        "<key>offset</key><string>{1,-2}</string><key>rotated</key><true/>"
                        "<key>sourceColorRect</key><string>{{2,0},{8,12}}</string><key>sourceSize</"
                        "key><string>{ 10 , 16 }</string></dict>\n"
                        "<key>s.png</key><dict><key>frame</key><string>{{0,0},{4,4}}</string>"
                        "<key>offset</key><string>{0,0}</string><key>rotated</key><false/>"
                        "<key>sourceSize</key><string>{4,4}</string></dict>",
                        "<key>format</key><integer>2</integer><key>textureFileName</"
                        "key><string>ui.png</string>"
                        "<key>size</key><string>{64,32}</string>"),
                  "ui.png",
                  {{"r.png", Rect(20, 0, 8, 12), true, Vec2(1, -2), Size(10, 16)},
                   {"s.png", Rect(0, 0, 4, 4), false, Vec2(0, 0), Size(4, 4)}}},
        AtlasCase{
            "format 3: texture and sprite keys, aliases become names",
            atlas(
                "<key>t.png</key><dict><key>aliases</key><array><string>alias.png</string></array>"
                "<key>spriteOffset</key><string>{0,1}</string><key>spriteSize</key><string>{5,9}</"
                "string>"
                "<key>spriteSourceSize</key><string>{7,11}</string><key>textureRect</"
                "key><string>{{1,1},{5,9}}</string>"
                "<key>textureRotated</key><true/></dict>",
                "<key>format</key><integer>3</integer><key>realTextureFileName</"
                "key><string>real.png</string>"
                "<key>textureFileName</key><string>t3.png</string>"),
            "t3.png",
            {{"t.png", Rect(1, 1, 5, 9), true, Vec2(0, 1), Size(7, 11)},
             {"alias.png", Rect(1, 1, 5, 9), true, Vec2(0, 1), Size(7, 11)}}},
        AtlasCase{"no metadata means format 0, no source size means the rect's",
                  "<plist><dict><key>frames</key><dict><key>n</key><dict><key>x</key><real>0</real>"
                  "<key>y</key><real>0</real><key>width</key><real>3</real><key>height</"
                  "key><real>2</real></dict>"
                  "</dict></dict></plist>",
                  "",
                  {{"n", Rect(0, 0, 3, 2), false, Vec2(0, 0), Size(3, 2)}}}));

struct MalformedCase {
    const char* what;
    std::string xml;
    const char* reason; // part of the error text
};

class MalformedAtlas : public ::testing::TestWithParam<MalformedCase> {};

// The result is filled in beforehand to show that a failed parse leaves the caller's data alone.
// The reason is matched as a part of the message, so the rest of the wording may change.
TEST_P(MalformedAtlas, IsRejectedWithAReason) {
    const MalformedCase& c = GetParam();
    AtlasInfo info;
    info.textureFileName = "untouched";
    std::string error;
    EXPECT_FALSE(parseAtlasPlist(c.xml, info, error)) << c.what;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": got \"" << error << "\"";
    EXPECT_EQ(info.textureFileName, "untouched") << c.what;
}

// Makes an atlas with the single frame "f" in format 2, so a malformed case has only its body to
// get wrong.
std::string frame2(const std::string& body) {
    return atlas("<key>f</key><dict>" + body + "</dict>", "<key>format</key><integer>2</integer>");
}

// Opens and closes the same number of arrays, so the text is well formed and its depth is the only
// thing to object to.
std::string nested(int depth) {
    std::string s = "<plist><dict><key>frames</key>";
    for (int i = 0; i < depth; ++i)
        s += "<array>";
    for (int i = 0; i < depth; ++i)
        s += "</array>";
    return s + "</dict></plist>";
}

// Each text breaks one rule and is otherwise as complete as it needs to be, so the reason shows
// that the intended check fired. A width of -4 in a frame's rect is refused here, although a
// negative original width is accepted in format 0. Adding a case means giving the part of the
// message it should produce.
INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedAtlas,
    ::testing::Values(
        MalformedCase{"empty", "", "unexpected end"},
        MalformedCase{"not xml", "frames = {}", "expected an element"},
        MalformedCase{"truncated", "<plist version=\"1.0\"><dict><key>frames</key><dict>",
                      "unexpected end"},
        MalformedCase{"unterminated tag", "<plist version=\"1.0\"><dict", "unterminated tag"},
        MalformedCase{"unterminated comment", "<plist><!-- <dict>", "unterminated comment"},
        MalformedCase{"root is not a dict", "<plist><array/></plist>",
                      "root of the atlas is not a dict"},
        MalformedCase{"no frames", "<plist><dict><key>metadata</key><dict/></dict></plist>",
                      "no 'frames'"},
        MalformedCase{"frame is not a dict", atlas("<key>f</key><string>x</string>", ""),
                      "frame 'f' is not a dict"},
        MalformedCase{"short rect", frame2("<key>frame</key><string>{{1,2},{3}}</string>"),
                      "malformed 'frame'"},
        MalformedCase{"rect with words", frame2("<key>frame</key><string>{{1,2},{3,x}}</string>"),
                      "malformed 'frame'"},
        MalformedCase{"missing rect", frame2("<key>offset</key><string>{0,0}</string>"),
                      "missing 'frame'"},
        MalformedCase{"negative size", frame2("<key>frame</key><string>{{0,0},{-4,4}}</string>"),
                      "negative rect"},
        MalformedCase{"rotated is a string",
                      frame2("<key>frame</key><string>{{0,0},{4,4}}</string><key>rotated</"
                             "key><string>yes</string>"),
                      "not a boolean"},
        MalformedCase{"unknown format", atlas("", "<key>format</key><integer>9</integer>"),
                      "unsupported atlas format 9"},
        MalformedCase{"key without a value", "<plist><dict><key>frames</key></dict></plist>",
                      "has no value"},
        MalformedCase{"value without a key", "<plist><dict><string>x</string></dict></plist>",
                      "expected <key>"},
        MalformedCase{"crossed elements", "<plist><dict><key>a</key><string>x</dict></plist>",
                      "expected </string>"},
        MalformedCase{"unknown entity", atlas("<key>&bogus;</key><dict/>", ""), "unknown entity"},
        MalformedCase{"bad character reference", atlas("<key>&#xZZ;</key><dict/>", ""),
                      "character reference"},
        MalformedCase{"integer with letters",
                      "<plist><dict><key>frames</key><dict/><key>metadata</key><dict>"
                      "<key>format</key><integer>2x</integer></dict></dict></plist>",
                      "bad <integer>"},
        MalformedCase{"unknown element", "<plist><dict><key>frames</key><foo/></dict></plist>",
                      "unknown element <foo>"},
        MalformedCase{"deep nesting", nested(200), "nesting deeper"},
        MalformedCase{"text after the root",
                      "<plist><dict><key>frames</key><dict/></dict>junk</plist>",
                      "expected an element"}));

// First proves that the whole text is valid, so the later failures can only come from the cut.
TEST(AtlasRobustness, EveryTruncationOfAValidAtlasIsRejected) {
    std::string xml = atlas(
        "<key>r.png</key><dict><key>frame</key><string>{{20,0},{8,12}}</string>"
        "<key>offset</key><string>{1,-2}</string><key>rotated</key><true/>"
        "<key>sourceSize</key><string>{10,16}</string></dict>",
        "<key>format</key><integer>2</integer><key>textureFileName</key><string>ui.png</string>");
    AtlasInfo info;
    std::string error;
    ASSERT_TRUE(parseAtlasPlist(xml, info, error)) << error;
    // The loop stops short of the closing plist tag, so even the longest prefix, which ends with
    // the root dict closed, is still incomplete.
    size_t end = xml.rfind("</plist>");
    for (size_t n = 0; n < end; ++n) {
        // A fresh result and message for each prefix, so a reason left from the one before cannot
        // pass for this one's.
        AtlasInfo cut;
        std::string why;
        EXPECT_FALSE(parseAtlasPlist(xml.substr(0, n), cut, why)) << "prefix of " << n << " bytes";
        EXPECT_FALSE(why.empty());
    }
}

TEST_F(EngineTest, RotatedFramesSampleTheirRegionTurnedClockwise) {
    RefPtr<Texture2D> texture = Texture2D::createWithImage(blankImage(64, 32), "t.png");
    ASSERT_TRUE(texture);
    // A 8x12 picture stored turned: it occupies 12x8 texels at (10,4).
    auto rotated =
        SpriteFrame::create(texture.get(), Rect(10, 4, 8, 12), true, Vec2(), Size(8, 12));
    auto sprite = Sprite::createWithSpriteFrame(rotated.get());
    // The content size is the upright picture's 8 x 12, whichever way it is stored in the texture.
    EXPECT_EQ(sprite->getContentSize(), Size(8, 12));
    Rect area;
    Vec2 uv[4];
    ASSERT_TRUE(sprite->quadGeometry(area, uv));
    EXPECT_EQ(area, Rect(0, 0, 8, 12));
    // Corners run bottom-left, bottom-right, top-right, top-left. The region covers u from 10 to
    // 22 and v from 4 to 12, with v growing downwards. The picture's top-left corner is read from
    // (22, 4), the region's top-right, which is what a clockwise turn in storage means.
    const Vec2 expectRotated[4] = {{10 / 64.f, 4 / 32.f},
                                   {10 / 64.f, 12 / 32.f},
                                   {22 / 64.f, 12 / 32.f},
                                   {22 / 64.f, 4 / 32.f}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(uv[i].x, expectRotated[i].x) << "corner " << i;
        EXPECT_FLOAT_EQ(uv[i].y, expectRotated[i].y) << "corner " << i;
    }

    // Unrotated and trimmed: the picture sits inside the original size by its offset.
    auto trimmed =
        SpriteFrame::create(texture.get(), Rect(10, 4, 8, 12), false, Vec2(2, -1), Size(20, 20));
    // Changes the frame on the same sprite, so the size and corners of the rotated one must not
    // linger.
    sprite->setSpriteFrame(trimmed.get());
    EXPECT_EQ(sprite->getContentSize(), Size(20, 20));
    ASSERT_TRUE(sprite->quadGeometry(area, uv));
    // The picture is centred in the original size and then moved by its offset: (20 - 8) / 2 + 2 =
    // 8 and (20 - 12) / 2 - 1 = 3.
    EXPECT_EQ(area, Rect(8, 3, 8, 12));
    // The same corner order without the turn: the bottom edge has the larger v, 4 + 12 = 16, and
    // the top edge has 4.
    const Vec2 expectPlain[4] = {{10 / 64.f, 16 / 32.f},
                                 {18 / 64.f, 16 / 32.f},
                                 {18 / 64.f, 4 / 32.f},
                                 {10 / 64.f, 4 / 32.f}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(uv[i].x, expectPlain[i].x) << "corner " << i;
        EXPECT_FLOAT_EQ(uv[i].y, expectPlain[i].y) << "corner " << i;
    }

    // Drawn: corners through the world transform, opacity in the vertex colour.
    auto scene = Scene::create();
    sprite->setPosition(100, 100); // anchor centre: content from (90,90) to (110,110)
    sprite->setOpacity(200);
    scene->addChild(sprite.get());
    director().runWithScene(scene.get());
    auto triangles = drawFrame();
    ASSERT_EQ(triangles.size(), 2u);
    EXPECT_EQ(triangles[0].texture, texture->deviceTexture());
    const Vertex& bl = triangles[0].v[0];
    const Vertex& tr = triangles[0].v[2];
    // The content starts at (90, 90) and the trimmed picture at (8, 3) inside it, giving (98, 93);
    // adding 8 x 12 gives the opposite corner (106, 105).
    EXPECT_FLOAT_EQ(bl.x, 98);
    EXPECT_FLOAT_EQ(bl.y, 93);
    EXPECT_FLOAT_EQ(tr.x, 106);
    EXPECT_FLOAT_EQ(tr.y, 105);
    EXPECT_FLOAT_EQ(bl.u, 10 / 64.f);
    EXPECT_FLOAT_EQ(bl.v, 16 / 32.f);
    EXPECT_EQ(bl.a, 200);
}

TEST_F(EngineTest, SpritesShowFramesByNameAndTellWhichOneTheyShow) {
    RefPtr<Texture2D> texture = Texture2D::createWithImage(blankImage(32, 32), "sheet.png");
    auto& cache = SpriteFrameCache::getInstance();
    // The frame is made without a name and gets it here. The cache's reference is the one that
    // keeps it once the temporary is gone.
    cache.addSpriteFrame(SpriteFrame::create(texture.get(), Rect(0, 0, 16, 16)).get(), "one");
    cache.addSpriteFrame(SpriteFrame::create(texture.get(), Rect(16, 0, 16, 8)).get(), "two");
    auto sprite = Sprite::createWithSpriteFrameName("one");
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->getSpriteFrame()->getName(), "one");
    // Same texture and rect counts as the same frame, whatever the object.
    auto sameAsOne = SpriteFrame::create(texture.get(), Rect(0, 0, 16, 16));
    EXPECT_TRUE(sprite->isFrameDisplayed(sameAsOne.get()));
    EXPECT_FALSE(sprite->isFrameDisplayed(cache.getSpriteFrameByName("two")));
    sprite->setSpriteFrame("two");
    EXPECT_TRUE(sprite->isFrameDisplayed(cache.getSpriteFrameByName("two")));
    EXPECT_EQ(sprite->getContentSize(), Size(16, 8));

    size_t before = logCount(LogPriority::Warn);
    // An unknown name leaves the sprite with the frame it has. The two creations below return null
    // instead, and each of the three attempts logs one warning.
    sprite->setSpriteFrame("missing");
    EXPECT_TRUE(sprite->isFrameDisplayed(cache.getSpriteFrameByName("two")));
    EXPECT_EQ(Sprite::createWithSpriteFrameName("also-missing"), nullptr);
    EXPECT_EQ(Sprite::create("no-such-picture.png"), nullptr);
    EXPECT_EQ(logCount(LogPriority::Warn), before + 3);
}

// An atlas written to disk with its picture, loaded through the search path.
class AtlasFiles : public EngineTest {
  protected:
    // The base comes first because the rest uses the engine it sets up. The folder carries the
    // running test's name, so tests do not read each other's files, and it becomes the only search
    // path, which makes names such as "ui/sheet.png" resolve inside it.
    void SetUp() override {
        EngineTest::SetUp();
        dir_ = std::filesystem::path(::testing::TempDir()) /
               ("atlas-" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::create_directories(dir_ / "ui");
        FileUtils::getInstance().setSearchPaths({dir_.string()});
        ASSERT_TRUE(savePng((dir_ / "ui" / "sheet.png").string(), blankImage(32, 16)));
    }
    // Deletes the files while dir_ is still set, then lets the base take down the engine.
    void TearDown() override {
        std::filesystem::remove_all(dir_);
        EngineTest::TearDown();
    }
    // Binary mode keeps the bytes as given on every platform. The folder in the name must exist
    // already; only "ui" is made in SetUp.
    void write(const std::string& name, const std::string& text) {
        std::ofstream(dir_ / name, std::ios::binary) << text;
    }
    // A format 2 frame with no offset and no source size, so a sprite showing it takes the rect's
    // size. The rect is passed as text, which lets a test describe regions that do not fit the
    // picture.
    static std::string frame(const std::string& name, const std::string& rect,
                             bool rotated = false) {
        return "<key>" + name + "</key><dict><key>frame</key><string>" + rect +
               "</string><key>offset</key>"
               "<string>{0,0}</string><key>rotated</key>" +
               (rotated ? "<true/>" : "<false/>") + "</dict>";
    }
    // The picture is named relative to the atlas: "sheet.png" in an atlas under "ui" is cached as
    // "ui/sheet.png".
    static std::string meta(const std::string& texture) {
        return "<key>format</key><integer>2</integer><key>textureFileName</key><string>" + texture +
               "</string>";
    }
    std::filesystem::path dir_;
};

TEST_F(AtlasFiles, LoadsFramesAndRemovesThemByTextureOrByFile) {
    // The sheet is 32 x 16. "outside" would reach x = 24 + 16 = 40, past the edge, so it alone is
    // dropped while the other three load.
    write("ui/sheet.plist",
          atlas(frame("a", "{{0,0},{8,8}}") + frame("b", "{{8,0},{8,16}}") +
                    frame("turned", "{{16,0},{16,8}}", true) + frame("outside", "{{24,0},{16,16}}"),
                meta("sheet.png")));
    auto& cache = SpriteFrameCache::getInstance();
    size_t warnings = logCount(LogPriority::Warn);
    ASSERT_TRUE(cache.addSpriteFramesWithFile("ui/sheet.plist"));
    EXPECT_TRUE(cache.isSpriteFramesWithFileLoaded("ui/sheet.plist"));
    EXPECT_EQ(logCount(LogPriority::Warn), warnings + 1); // "outside" is left out
    EXPECT_EQ(cache.getSpriteFrameByName("outside"), nullptr);
    ASSERT_NE(cache.getSpriteFrameByName("a"), nullptr);
    EXPECT_EQ(cache.getSpriteFrameByName("a")->getTexture()->getName(), "ui/sheet.png");
    // A turned 16x8 picture occupies 8x16 texels and fits.
    ASSERT_NE(cache.getSpriteFrameByName("turned"), nullptr);
    EXPECT_TRUE(cache.getSpriteFrameByName("turned")->isRotated());
    EXPECT_EQ(cache.frameCount(), 3u);

    auto sprite = Sprite::createWithSpriteFrameName("b");
    // Removing by texture must also forget that the atlas file was loaded; otherwise the load
    // below would take it for present and bring no frames back.
    cache.removeSpriteFramesFromTexture("ui/sheet.png");
    EXPECT_EQ(cache.frameCount(), 0u);
    EXPECT_FALSE(cache.isSpriteFramesWithFileLoaded("ui/sheet.plist"));
    EXPECT_EQ(sprite->getContentSize(), Size(8, 16)); // a sprite keeps the frame it shows

    ASSERT_TRUE(cache.addSpriteFramesWithFile("ui/sheet.plist"));
    EXPECT_EQ(cache.frameCount(), 3u);
    cache.removeSpriteFramesFromFile("ui/sheet.plist");
    EXPECT_EQ(cache.frameCount(), 0u);
}

// A device that draws: it keeps the pixels of the pictures it is given.
class PixelDevice : public enginetest::RecordingDevice {
  public:
    // Keeps a copy, since the caller may let go of its pixels after the upload. The base still
    // makes the texture, so its counting of live textures goes on working.
    std::shared_ptr<DeviceTexture> createTexture(const Image& image) override {
        uploaded.push_back(image);
        return RecordingDevice::createTexture(image);
    }
    // This answer is what makes the texture cache decode pixels; with a device that draws nothing,
    // it only reads a picture's size.
    bool drawsAnything() const override { return true; }
    std::vector<Image> uploaded;
};

TEST_F(AtlasFiles, WhereNothingIsDrawnAPictureIsOnlyMeasuredUntilADeviceThatDrawsAsksForItsPixels) {
    Image picture = blankImage(6, 4);
    picture.pixel(5, 3)[0] = 7; // the decoded pixels are these, not merely a buffer of the size
    ASSERT_TRUE(savePng((dir_ / "ui" / "measured.png").string(), picture));
    // Pixel data cut off after the header: only a picture that is never drawn gets away with it.
    std::vector<char> bytes(64);
    std::ifstream((dir_ / "ui" / "measured.png").string(), std::ios::binary).read(bytes.data(), 64);
    // A PNG starts with an 8-byte signature and a 25-byte header chunk that holds the width and
    // height. Forty bytes therefore keep the size readable while the pixel data is missing.
    std::ofstream(dir_ / "ui" / "cut.png", std::ios::binary).write(bytes.data(), 40);

    auto& textures = TextureCache::getInstance();
    Texture2D* measured = textures.addImage("ui/measured.png");
    Texture2D* cut = textures.addImage("ui/cut.png");
    ASSERT_TRUE(measured && cut);
    EXPECT_EQ(measured->getContentSize(), Size(6, 4));
    EXPECT_EQ(cut->getContentSize(), Size(6, 4));
    EXPECT_FALSE(measured->hasPixels());
    EXPECT_NE(measured->deviceTexture(), nullptr); // the null device's stand-in, with the size
    EXPECT_FALSE(measured->hasPixels());
    // Being measured proves only that the header is readable. This check decodes the file to the
    // end, which tells the cut picture from the whole one.
    EXPECT_FALSE(TextureCache::decodesWhole("ui/cut.png"));
    EXPECT_TRUE(TextureCache::decodesWhole("ui/measured.png"));

    PixelDevice drawing;
    setCurrentRenderDevice(&drawing);
    // The texture already had a copy from the other device. Asking under the new one has to make a
    // real copy, and decode for it now.
    ASSERT_NE(measured->deviceTexture(), nullptr);
    EXPECT_TRUE(measured->hasPixels());
    ASSERT_EQ(drawing.uploaded.size(), 1u);
    EXPECT_EQ(drawing.uploaded[0].rgba, picture.rgba);
    measured->deviceTexture();
    EXPECT_EQ(drawing.uploaded.size(), 1u); // decoded once

    size_t errors = logCount(LogPriority::Error);
    // Asked twice on purpose: the failure is remembered, so a broken picture drawn every frame
    // logs one error and not one per frame.
    EXPECT_EQ(cut->deviceTexture(), nullptr);
    EXPECT_EQ(cut->deviceTexture(), nullptr);
    EXPECT_EQ(logCount(LogPriority::Error), errors + 1);
    // A picture loaded while a device draws is decoded at once.
    Texture2D* drawn = textures.addImage("ui/sheet.png");
    ASSERT_TRUE(drawn);
    EXPECT_TRUE(drawn->hasPixels());
    // One upload for the measured picture and one for this; the cut picture never reached the
    // device.
    EXPECT_EQ(drawing.uploaded.size(), 2u);
    // The drawing device is a local, so it must stop being the current one before the test
    // returns.
    setCurrentRenderDevice(&device);
}

// A 64 x 256 picture whose every row differs, and an atlas of two frames on it.
class AtlasAhead : public AtlasFiles {
  protected:
    // The drawing device becomes current last, once the files are in place, so nothing has been
    // uploaded when a test starts.
    void SetUp() override {
        AtlasFiles::SetUp();
        picture = blankImage(64, 256);
        // Row y carries the value y in column y % 64, for example 70 in column 6 of row 70. The
        // 256 rows fit a byte without wrapping, so a row lost, repeated or out of place changes
        // the comparison.
        for (int y = 0; y < picture.height; ++y)
            picture.pixel(y % 64, y)[1] = uint8_t(y);
        ASSERT_TRUE(savePng((dir_ / "ui" / "big.png").string(), picture));
        write("ui/big.plist",
              atlas(frame("top", "{{0,0},{64,128}}") + frame("bottom", "{{0,128},{64,128}}"),
                    meta("big.png")));
        setCurrentRenderDevice(&drawing);
    }
    // Puts the fixture's own device back before the base takes the engine down; the drawing device
    // goes later, with the fixture.
    void TearDown() override {
        setCurrentRenderDevice(&device);
        AtlasFiles::TearDown();
    }
    // Slices of no time until nothing loads ahead; the calls it took.
    static int loadAheadUntilDone() {
        // The limit of 1000 keeps a load that never ends from hanging the test. It then returns
        // 1000 with the load unfinished, so callers that depend on the end check for it
        // separately.
        auto& textures = TextureCache::getInstance();
        int calls = 0;
        for (; textures.isLoadingAhead() && calls < 1000; ++calls)
            textures.loadAhead(0);
        return calls;
    }
    Image picture;
    PixelDevice drawing;
};

TEST_F(AtlasAhead, APictureAskedForAheadIsDecodedASliceAFrameAndUploadedOnceWhole) {
    auto& frames = SpriteFrameCache::getInstance();
    auto& textures = TextureCache::getInstance();
    // Reads the atlas only to learn which picture to start on; the frames are registered later by
    // the ordinary load.
    frames.preloadSpriteFramesWithFile("ui/big.plist");
    EXPECT_TRUE(textures.isLoadingAhead());
    EXPECT_EQ(frames.getSpriteFrameByName("top"),
              nullptr); // frames come with the atlas load, as before
    int calls = 0;
    for (; textures.isLoadingAhead() && calls < 1000; ++calls) {
        // Asked before each slice, so a half-decoded picture handed out early would be caught at
        // whichever slice it appeared.
        EXPECT_EQ(textures.getTextureForKey("ui/big.png"), nullptr)
            << "ready before its last slice";
        textures.loadAhead(0); // no time at all: one slice a call
    }
    EXPECT_GT(calls, 8); // spread over many frames, never all in one
    ASSERT_NE(textures.getTextureForKey("ui/big.png"), nullptr);
    ASSERT_EQ(drawing.uploaded.size(), 1u);
    EXPECT_EQ(drawing.uploaded[0].rgba, picture.rgba);

    ASSERT_TRUE(frames.addSpriteFramesWithFile("ui/big.plist"));
    EXPECT_EQ(frames.getSpriteFrameByName("top")->getTexture(),
              textures.getTextureForKey("ui/big.png"));
    EXPECT_EQ(drawing.uploaded.size(), 1u); // the atlas found it ready
}

// A device that takes a texture in bands of rows, as the window's renderer does.
class BandDevice : public PixelDevice {
  public:
    struct Band {
        int firstRow, rows;
    };
    // Begins a texture with no pixels and clears the record to match: width * height * 4 bytes of
    // zero, which the bands then fill.
    std::shared_ptr<DeviceTexture> createTextureForRows(int width, int height) override {
        pixels.width = width;
        pixels.height = height;
        pixels.rgba.assign(size_t(width) * height * 4, 0);
        auto texture = std::make_shared<enginetest::RecordingTexture>(width, height);
        forRows = texture;
        return texture;
    }
    // Takes a band only for the texture begun last. A false return is a refusal, and the caller
    // must then find another way to get the picture up.
    bool uploadRows(DeviceTexture& texture, int firstRow, int rows, const uint8_t* rgba) override {
        // Compares addresses. If that texture has been freed, the lock gives null and the band is
        // refused as well.
        if (&texture != forRows.lock().get())
            return false;
        bands.push_back({firstRow, rows});
        // The data holds only this band, from its own first row, so just the target is offset. In
        // a picture 64 wide, row 32 starts at byte 32 * 64 * 4 = 8192.
        std::copy(rgba, rgba + size_t(rows) * pixels.width * 4,
                  pixels.rgba.begin() + long(firstRow) * pixels.width * 4);
        return true;
    }
    // Weak, so the device does not keep the texture alive and hide a release by its owner.
    std::weak_ptr<DeviceTexture> forRows;
    Image pixels; // what the bands wrote
    std::vector<Band> bands;
};

TEST_F(AtlasAhead, WhereTheDeviceTakesBandsAPictureAskedForAheadGoesUpAsItDecodes) {
    BandDevice bands;
    setCurrentRenderDevice(&bands);
    auto& textures = TextureCache::getInstance();
    textures.preloadImage("ui/big.png");
    int calls = 0;
    for (; textures.isLoadingAhead() && calls < 1000; ++calls) {
        // Counted around each call, so two bands sent in one slice fail here even when the final
        // picture is right.
        size_t before = bands.bands.size();
        textures.loadAhead(0);
        EXPECT_LE(bands.bands.size(), before + 1) << "more than one slice's band in a call";
    }
    ASSERT_NE(textures.getTextureForKey("ui/big.png"), nullptr);
    // The texture the cache hands out must be the very one the bands were written to, not a second
    // copy made at the end.
    EXPECT_EQ(textures.getTextureForKey("ui/big.png")->deviceTexture(), bands.forRows.lock().get());
    EXPECT_TRUE(bands.uploaded.empty()) << "uploaded whole as well";
    EXPECT_GT(bands.bands.size(), 8u);
    int next = 0;
    for (const BandDevice::Band& band : bands.bands) {
        // Each band must begin where the last one ended. Together with the final check that the
        // rows reach 256, this rules out gaps, overlaps and a missing tail.
        EXPECT_EQ(band.firstRow, next) << "bands out of order";
        next = band.firstRow + band.rows;
    }
    EXPECT_EQ(next, picture.height);
    EXPECT_EQ(bands.pixels.rgba, picture.rgba);
    // The band device is a local, so the fixture's drawing device is made current again before it
    // goes.
    setCurrentRenderDevice(&drawing);
}

// Given a device that takes bands, when a picture loads ahead, then no more than a band of its
// decoded pixels is held beside the device's copy (an atlas is 12-16 MB), and it arrives exact.
TEST_F(AtlasAhead, APictureGoingUpInBandsIsNeverHeldWholeBesideTheDevicesCopy) {
    BandDevice bands;
    setCurrentRenderDevice(&bands);
    auto& textures = TextureCache::getInstance();
    textures.preloadImage("ui/big.png");
    // The highest amount seen after any slice; a single look at the end would show nothing, as the
    // pixels are released by then.
    size_t most = 0;
    for (int calls = 0; textures.isLoadingAhead() && calls < 1000; ++calls) {
        textures.loadAhead(0);
        most = std::max(most, textures.pixelBytesLoadingAhead());
    }
    EXPECT_GT(most, 0u);
    // The picture is 64 * 256 * 4 = 65536 bytes, so the limit is 8192, or 32 rows. The check for
    // more than 0 above it makes sure that pixels were counted at all.
    EXPECT_LE(most, picture.rgba.size() / 8) << "held whole";
    EXPECT_EQ(bands.pixels.rgba, picture.rgba);
    setCurrentRenderDevice(&drawing);
}

// A device that stops taking bands after a few.
class RefusingBandDevice : public BandDevice {
  public:
    // The count grows only with bands taken, so the first three pass and each later one is refused
    // without being recorded or copied.
    bool uploadRows(DeviceTexture& texture, int firstRow, int rows, const uint8_t* rgba) override {
        return bands.size() < kTaken && BandDevice::uploadRows(texture, firstRow, rows, rgba);
    }
    static constexpr size_t kTaken = 3;
};

// Given a picture going up in bands, when the device refuses a band midway or another device
// draws before it is done, then the picture is decoded again and goes up whole, exact.
TEST_F(AtlasAhead, APictureWhoseBandsStopMidwayStillArrivesWhole) {
    for (bool deviceChanges : {false, true}) {
        SCOPED_TRACE(deviceChanges ? "another device draws" : "the device refuses a band");
        // Without this the second round would find the picture already loaded in the first, and no
        // bands would be sent.
        TextureCache::getInstance().removeAllTextures();
        drawing.uploaded.clear();
        RefusingBandDevice bands;
        // Where the picture should arrive whole. The refusing device is a PixelDevice too, so a
        // whole upload to it lands in its own list.
        PixelDevice& whole = deviceChanges ? drawing : bands;
        setCurrentRenderDevice(&bands);
        auto& textures = TextureCache::getInstance();
        textures.preloadImage("ui/big.png");
        // Two slices send two bands at most, under the three the device accepts. In the first
        // round the refusal therefore comes while addImage finishes the rest; in the second the
        // device changes with the picture part way up.
        for (int calls = 0; calls < 2; ++calls)
            textures.loadAhead(0);
        setCurrentRenderDevice(&whole);
        Texture2D* texture = textures.addImage("ui/big.png");
        ASSERT_NE(texture, nullptr);
        // Exactly one whole upload, with all rows right: the rows sent as bands must not be
        // missing from it. Nothing may stay held for the abandoned load either.
        ASSERT_EQ(whole.uploaded.size(), 1u);
        EXPECT_EQ(whole.uploaded[0].rgba, picture.rgba);
        EXPECT_EQ(textures.pixelBytesLoadingAhead(), 0u);
        setCurrentRenderDevice(&drawing);
    }
}

TEST_F(AtlasAhead, LoadingAheadTakesOneSliceADrawnFrameHoweverManyStepsCatchUp) {
    auto& textures = TextureCache::getInstance();
    director().runWithScene(Scene::create().get());
    textures.preloadImage("ui/big.png");
    // A slow frame: the host catches up with many steps before it draws again. Only the first
    // takes a slice, and an upload never shares a slice with the end of its decoding, so
    // however fast the machine, nothing is uploaded before a frame is drawn.
    for (int step = 0; step < 50; ++step)
        director().stepFrame();
    EXPECT_EQ(drawing.uploaded.size(), 0u) << "a slice taken by each catch-up step";
    Renderer renderer(drawing);
    // Drawing comes before the step here, so each step follows a drawn frame and may take its one
    // slice. The limit of 100 frames ends the loop if loading stalls.
    for (int frame = 0; frame < 100 && textures.isLoadingAhead(); ++frame) {
        director().drawScene(renderer);
        director().stepFrame();
    }
    EXPECT_EQ(drawing.uploaded.size(), 1u);
    EXPECT_FALSE(textures.isLoadingAhead());
}

// The other arrangement: the host itself calls for a slice once the frame is shown, and the steps
// are then to leave loading alone.
TEST_F(AtlasAhead, AHostThatShowsEachFrameLoadsAheadAfterShowingItNeverInTheSteps) {
    auto& textures = TextureCache::getInstance();
    director().runWithScene(Scene::create().get());
    textures.preloadImage("ui/big.png");
    Renderer renderer(drawing);
    size_t inSteps = 0;
    for (int frame = 0; frame < 100 && textures.isLoadingAhead(); ++frame) {
        const size_t before = drawing.uploaded.size();
        director().stepFrame();
        // Adds only what was uploaded inside stepFrame, so the one upload that does happen has to
        // fall outside it.
        inSteps += drawing.uploaded.size() - before;
        director().drawScene(renderer);
        director().loadAheadAfterShowing();
    }
    EXPECT_FALSE(textures.isLoadingAhead());
    EXPECT_EQ(drawing.uploaded.size(), 1u);
    EXPECT_EQ(inSteps, 0u) << "a texture made before a step delays the frame it draws";
}

// Given an atlas on the device, when no screen draws it its picture leaves the device, and
// when it is wanted again it comes back a slice a frame into the texture its sprites hold.
TEST_F(AtlasAhead, AnAtlasTakenOffTheDeviceKeepsItsFramesAndComesBackAheadIntoTheSameTexture) {
    auto& frames = SpriteFrameCache::getInstance();
    auto& textures = TextureCache::getInstance();
    ASSERT_TRUE(frames.addSpriteFramesWithFile("ui/big.plist"));
    // Made before the release, so it holds the texture object throughout and would show if the
    // cache put a new one in its place.
    auto sprite = Sprite::createWithSpriteFrameName("top");
    Texture2D* texture = textures.getTextureForKey("ui/big.png");
    ASSERT_EQ(drawing.texturesAlive(), 1);

    // Gives up only the device's copy. The texture object, its place in the cache and both frames
    // stay, so sprites need no change.
    frames.releaseTextureFromDevice("ui/big.plist");
    EXPECT_FALSE(frames.isTextureOnDevice("ui/big.plist"));
    EXPECT_EQ(drawing.texturesAlive(), 0) << "the device's copy is still held";
    EXPECT_EQ(frames.frameCount(), 2u);
    EXPECT_EQ(sprite->getTexture(), texture);

    frames.restoreTextureAhead("ui/big.plist");
    EXPECT_GT(loadAheadUntilDone(), 8); // spread over frames like any picture loaded ahead
    EXPECT_TRUE(frames.isTextureOnDevice("ui/big.plist"));
    EXPECT_EQ(textures.getTextureForKey("ui/big.png"), texture);
    // Two uploads in all: the first load and the return. The second is compared in full, as it was
    // decoded from the file again.
    ASSERT_EQ(drawing.uploaded.size(), 2u);
    EXPECT_EQ(drawing.uploaded[1].rgba, picture.rgba);
    // This counter rises when a draw has to wait for a picture to be finished on the spot. Here
    // the picture is already back, so it must stand still.
    const int broughtBack = textures.broughtBackAtOnce();
    EXPECT_NE(sprite->getTexture()->deviceTexture(), nullptr);
    EXPECT_EQ(textures.broughtBackAtOnce(), broughtBack) << "drawn once back: no wait";
    EXPECT_EQ(drawing.uploaded.size(), 2u);
}

// A picture drawn while it is off the device, or halfway back, is finished in that frame.
TEST_F(AtlasAhead, APictureTakenOffTheDeviceAndDrawnBeforeItIsBackComesBackAtOnce) {
    auto& frames = SpriteFrameCache::getInstance();
    auto& textures = TextureCache::getInstance();
    ASSERT_TRUE(frames.addSpriteFramesWithFile("ui/big.plist"));
    Texture2D* texture = textures.getTextureForKey("ui/big.png");
    // The same texture goes through both rounds, so the second also shows that it can leave and
    // return more than once.
    for (bool halfway : {false, true}) {
        SCOPED_TRACE(halfway ? "halfway back" : "not asked back");
        frames.releaseTextureFromDevice("ui/big.plist");
        if (halfway) {
            frames.restoreTextureAhead("ui/big.plist");
            // One slice only: enough to have begun and, as the assertion checks, not enough to be
            // done.
            textures.loadAhead(0);
            ASSERT_TRUE(textures.isLoadingAhead());
        }
        const int broughtBack = textures.broughtBackAtOnce();
        // Asks for the device's texture as a draw would, which has to finish the loading before it
        // returns.
        ASSERT_NE(texture->deviceTexture(), nullptr);
        EXPECT_EQ(textures.broughtBackAtOnce(), broughtBack + 1);
        EXPECT_FALSE(textures.isLoadingAhead());
        EXPECT_TRUE(frames.isTextureOnDevice("ui/big.plist"));
        EXPECT_EQ(drawing.uploaded.back().rgba, picture.rgba);
        // A copy begun by the interrupted load must not stay beside the finished one.
        EXPECT_EQ(drawing.texturesAlive(), 1);
    }
}

// Its file gone while it was off the device, a picture stays undrawn with one line, and the
// game goes on.
TEST_F(AtlasAhead, APictureWhoseFileWentWhileOffTheDeviceIsLeftUndrawnWithOneLine) {
    auto& frames = SpriteFrameCache::getInstance();
    ASSERT_TRUE(frames.addSpriteFramesWithFile("ui/big.plist"));
    auto sprite = Sprite::createWithSpriteFrameName("top");
    frames.releaseTextureFromDevice("ui/big.plist");
    // The picture goes from the disk while the texture and its frames live on, so the reload has
    // nothing to read.
    std::filesystem::remove(dir_ / "ui" / "big.png");
    const size_t errors = logCount(LogPriority::Error);
    // First the failure is met by loading ahead, then by the draw alone. One error is allowed for
    // both together, so the texture has to remember that it failed.
    for (bool ahead : {true, false}) {
        if (ahead) {
            frames.restoreTextureAhead("ui/big.plist");
            loadAheadUntilDone();
        }
        EXPECT_EQ(sprite->getTexture()->deviceTexture(), nullptr);
    }
    EXPECT_EQ(logCount(LogPriority::Error), errors + 1);
    // The size comes from the frame, not from the pixels, so layout stays the same when the
    // picture cannot be shown.
    EXPECT_EQ(sprite->getContentSize(), Size(64, 128));
}

// An atlas the screen on show does not draw can be loaded without its pixels.
TEST_F(AtlasAhead, AnAtlasLoadedLeavingItsPixelsIsOnlyMeasuredUntilWantedAhead) {
    auto& frames = SpriteFrameCache::getInstance();
    auto& textures = TextureCache::getInstance();
    // The frames are registered from the picture's measured size alone. The texture object is in
    // the cache from now on, and sprites may hold it before any pixels exist.
    ASSERT_TRUE(frames.addSpriteFramesLeavingPixels("ui/big.plist"));
    EXPECT_TRUE(drawing.uploaded.empty());
    EXPECT_FALSE(frames.isTextureOnDevice("ui/big.plist"));
    ASSERT_NE(frames.getSpriteFrameByName("bottom"), nullptr);
    Texture2D* texture = textures.getTextureForKey("ui/big.png");
    EXPECT_EQ(texture->getContentSize(), Size(64, 256));

    frames.restoreTextureAhead("ui/big.plist");
    loadAheadUntilDone();
    EXPECT_TRUE(frames.isTextureOnDevice("ui/big.plist"));
    // The pixels must arrive in the object already handed out; a new one would leave earlier
    // sprites without a picture.
    EXPECT_EQ(textures.getTextureForKey("ui/big.png"), texture);
    ASSERT_EQ(drawing.uploaded.size(), 1u);
    EXPECT_EQ(drawing.uploaded[0].rgba, picture.rgba);
}

TEST_F(AtlasFiles, WhereNothingIsDrawnAnAtlasKeepsTheSizeItHasNoCopyToGiveBack) {
    auto& frames = SpriteFrameCache::getInstance();
    write("ui/sheet.plist", atlas(frame("a", "{{0,0},{8,8}}"), meta("sheet.png")));
    ASSERT_TRUE(frames.addSpriteFramesWithFile("ui/sheet.plist"));
    EXPECT_FALSE(TextureCache::getInstance().releaseFromDevice("ui/sheet.png"));
    frames.restoreTextureAhead("ui/sheet.plist");
    EXPECT_FALSE(TextureCache::getInstance().isLoadingAhead());
    EXPECT_NE(frames.getSpriteFrameByName("a")->getTexture()->deviceTexture(), nullptr);
}

TEST_F(AtlasAhead, APictureWantedBeforeItIsDoneIsFinishedAtOnce) {
    auto& frames = SpriteFrameCache::getInstance();
    auto& textures = TextureCache::getInstance();
    frames.preloadSpriteFramesWithFile("ui/big.plist");
    frames.preloadSpriteFramesWithFile("ui/sheet.plist"); // no such atlas: nothing to load
    // Three slices of the more than eight this picture needs, so the load below meets it half
    // done.
    for (int i = 0; i < 3; ++i)
        textures.loadAhead(0);
    ASSERT_TRUE(textures.isLoadingAhead());
    ASSERT_TRUE(frames.addSpriteFramesWithFile("ui/big.plist"));
    // The rest is done inside the atlas load. The unfinished entry must be gone too, or the
    // picture would go up a second time.
    EXPECT_FALSE(textures.isLoadingAhead());
    ASSERT_EQ(drawing.uploaded.size(), 1u);
    EXPECT_EQ(drawing.uploaded[0].rgba, picture.rgba);
}

TEST_F(AtlasAhead, WhatIsAskedForAheadAndThenDroppedOrBrokenIsSaidOnlyWhenLoaded) {
    auto& textures = TextureCache::getInstance();
    std::ofstream(dir_ / "ui" / "broken.png", std::ios::binary) << "not a picture";
    textures.preloadImage("ui/broken.png");
    textures.preloadImage("ui/big.png");
    textures.preloadImage("ui/big.png"); // asked twice, loaded once
    textures.preloadImage("ui/absent.png");
    size_t lines = log.size();
    // A broken and a missing file must not stop the queue: the good picture still arrives, and the
    // loop ends because nothing is left.
    for (int i = 0; i < 1000 && textures.isLoadingAhead(); ++i)
        textures.loadAhead(0);
    // No line of any priority: loading ahead is a guess about what will be wanted, so a failure is
    // told only when something really asks for the picture, as the next call does.
    EXPECT_EQ(log.size(), lines);
    EXPECT_EQ(drawing.uploaded.size(), 1u);
    EXPECT_EQ(textures.addImage("ui/broken.png"), nullptr);
    EXPECT_EQ(logCount(LogPriority::Error), 1u);

    // Makes the cache forget the finished picture, so the request that follows starts a real load
    // which the second removal can stop.
    textures.removeTextureForKey("ui/big.png");
    textures.preloadImage("ui/big.png");
    textures.removeTextureForKey("ui/big.png"); // no longer wanted: its loading stops
    EXPECT_FALSE(textures.isLoadingAhead());
}

TEST_F(AtlasFiles, WhereNothingIsDrawnAPictureAskedForAheadIsOnlyMeasured) {
    auto& textures = TextureCache::getInstance();
    textures.preloadImage("ui/sheet.png");
    // Ten calls are plenty where only the size is read; a sheet still loading after them would
    // fail the check below.
    for (int i = 0; i < 10 && textures.isLoadingAhead(); ++i)
        textures.loadAhead(0);
    ASSERT_NE(textures.getTextureForKey("ui/sheet.png"), nullptr);
    EXPECT_FALSE(textures.getTextureForKey("ui/sheet.png")->hasPixels());
    EXPECT_EQ(textures.getTextureForKey("ui/sheet.png")->getContentSize(), Size(32, 16));
}

TEST_F(AtlasFiles, BrokenAtlasesAreLeftOutWithOneLogLine) {
    // Four ways to fail, each at a later stage: the atlas file is missing, its text is cut short,
    // its picture is missing, or its picture cannot be decoded.
    write("broken.plist", "<plist><dict><key>frames</key><dict>");
    write("ui/nopicture.plist", atlas(frame("x", "{{0,0},{4,4}}"), meta("absent.png")));
    write("ui/garbage.png", "not a picture at all");
    write("ui/corrupt.plist", atlas(frame("x", "{{0,0},{4,4}}"), meta("garbage.png")));
    auto& cache = SpriteFrameCache::getInstance();
    // The text to look for is the part that helps someone find the culprit; for the last two that
    // is the picture's name, not the atlas's.
    struct Case {
        const char* file;
        const char* says;
    } cases[] = {{"missing.plist", "not found"},
                 {"broken.plist", "malformed"},
                 {"ui/nopicture.plist", "absent.png"},
                 {"ui/corrupt.plist", "garbage.png"}};
    for (const Case& c : cases) {
        // Looks only at what this file adds to the log. Lines below a warning are ignored, so
        // exactly one warning or error may come, and it has to name the cause.
        size_t before = log.size();
        EXPECT_FALSE(cache.addSpriteFramesWithFile(c.file)) << c.file;
        EXPECT_FALSE(cache.isSpriteFramesWithFileLoaded(c.file)) << c.file;
        size_t lines = 0;
        bool mentioned = false;
        for (size_t i = before; i < log.size(); ++i)
            if (int(log[i].priority) >= int(LogPriority::Warn)) {
                ++lines;
                mentioned = mentioned || log[i].message.find(c.says) != std::string::npos;
            }
        EXPECT_EQ(lines, 1u) << c.file;
        EXPECT_TRUE(mentioned) << c.file;
    }
    // An atlas whose picture fails must not leave its frames behind either, though its own text
    // was valid.
    EXPECT_EQ(cache.frameCount(), 0u);
}

// The core knows the codecs only by their interfaces: a program without the backend's loads
// no picture and sets no text, and says why once each; the same file loads once they are back.
TEST_F(AtlasFiles, WithoutTheBackendsCodecsPicturesAndTextsFailWithAMessageEach) {
    // Puts the codecs back when the scope ends, also when a failed assertion returns early;
    // without it the tests after this one would run with none.
    struct BackendCodecsBack {
        ~BackendCodecsBack() { installBackendCodecs(); }
    } restore;
    setCurrentPictureCodec(nullptr);
    setCurrentTextRasterizer(nullptr);
    auto& textures = TextureCache::getInstance();
    EXPECT_EQ(textures.addImage("ui/sheet.png"), nullptr);
    auto label = Label::createWithTTF("words", "fonts/set-by-no-one.ttf", 20);
    ASSERT_TRUE(label);
    // The label is still created and merely has no size, so a caller gets an object to work with,
    // not a null.
    EXPECT_EQ(label->getContentSize(), Size(0, 0));
    // Counts error lines that contain the given text, so that one message for each missing codec
    // can be told from none or several.
    auto said = [&](const std::string& why) {
        return std::count_if(log.begin(), log.end(), [&](const enginetest::LogLine& line) {
            return line.priority == LogPriority::Error &&
                   line.message.find(why) != std::string::npos;
        });
    };
    EXPECT_EQ(said("no picture codec is installed"), 1);
    EXPECT_EQ(said("no text rasterizer is installed"), 1);

    installBackendCodecs();
    // The earlier failure must not be remembered against this name: the file was sound and only
    // the codec was absent.
    EXPECT_NE(textures.addImage("ui/sheet.png"), nullptr);
}

} // namespace
