/*
 * Checks generated bitmap fonts against FreeType itself, rendering the same characters of the same
 * face directly and comparing metrics and coverage. The generator's .fnt text is parsed back into
 * numbers, so the tests see what a reader of that file would see. A second test compares an
 * outlined font with a plain one and checks that cells stay apart on the page. The last one covers
 * a missing glyph, a bad recipe and the files that a good recipe writes. The face is read from its
 * installed system path, so the tests need it there.
 */
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "BMFontGenerator.h"
#include "FileIo.h"
#include "FontMap.h"
#include "tools/tools_test_support.h"

using namespace tools;

namespace {

const char* kFace = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

struct FtGlyph {
    int left, top, width, rows, advance;
    std::vector<unsigned char> coverage;
};

// Loads the face afresh for every glyph, so no state is carried from one character to the next.
// The results of the FreeType calls are not looked at, so the face must exist and hold the
// character.
FtGlyph freetypeGlyph(char32_t c, int size)
{
    FT_Library lib;
    FT_Face face;
    FT_Init_FreeType(&lib);
    FT_New_Face(lib, kFace, 0, &face);
    FT_Set_Pixel_Sizes(face, 0, (FT_UInt)size);
    FT_Load_Char(face, c, FT_LOAD_RENDER);
    const FT_Bitmap& bm = face->glyph->bitmap;
    // The advance comes in 64ths of a pixel. Adding 32 before the shift rounds to the nearest
    // pixel: 1250 is 19.53 pixels, and (1250 + 32) >> 6 gives 20.
    FtGlyph g {face->glyph->bitmap_left,
               face->glyph->bitmap_top,
               (int)bm.width,
               (int)bm.rows,
               (int)((face->glyph->advance.x + 32) >> 6),
               {}};
    // bm.pitch is the byte length of a bitmap row and may exceed its width. Copying width bytes
    // per row packs the rows, so coverage is indexed by y * width + x.
    for (unsigned y = 0; y < bm.rows; ++y)
        for (unsigned x = 0; x < bm.width; ++x) g.coverage.push_back(bm.buffer[y * bm.pitch + x]);
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
    return g;
}

// "char id=48 x=1 ..." lines of a .fnt text as id -> (key -> value).
std::map<unsigned, std::map<std::string, int>> parseChars(const std::string& fnt)
{
    std::map<unsigned, std::map<std::string, int>> out;
    std::istringstream in(fnt);
    std::string line;
    while (std::getline(in, line)) {
        // The space in "char " matters: it keeps out the "chars count=..." line, which is no
        // glyph.
        if (line.rfind("char ", 0) != 0) continue;
        std::istringstream fields(line.substr(5));
        std::string field;
        std::map<std::string, int> values;
        while (fields >> field) {
            auto eq = field.find('=');
            values[field.substr(0, eq)] = std::stoi(field.substr(eq + 1));
        }
        out[(unsigned)values["id"]] = values;
    }
    return out;
}

BMFontGenerator::Recipe recipe(int outline)
{
    BMFontGenerator::Recipe r;
    r.facePath = kFace;
    r.size = 30;
    // "g" and "j" reach below the baseline, which the descender checks rely on.
    r.chars = U"0147gj%";
    r.outlineWidth = outline;
    // No extra spacing, so each xadvance can be compared with FreeType's own.
    r.tracking = 0;
    return r;
}

} // namespace

TEST(BMFontTest, GlyphMetricsFollowFreeType)
{
    BMFontGenerator::Font font;
    std::string error;
    ASSERT_TRUE(BMFontGenerator::generate(recipe(0), font, error)) << error;
    auto chars = parseChars(BMFontGenerator::fntText(font, "f.png"));
    ASSERT_EQ(chars.size(), 8u); // the recipe's seven plus the space
    for (char32_t c : std::u32string(U"0147gj%")) {
        SCOPED_TRACE((char)c);
        FtGlyph ft = freetypeGlyph(c, 30);
        auto& g = chars.at((unsigned)c);
        EXPECT_EQ(g["width"], ft.width);
        EXPECT_EQ(g["height"], ft.rows);
        EXPECT_EQ(g["xoffset"], ft.left);
        // FreeType counts top upwards from the baseline, the font file counts yoffset downwards
        // from the top of the line. With a base of 28 and a top of 22 the glyph starts 6 pixels
        // down.
        EXPECT_EQ(g["yoffset"], font.base - ft.top);
        EXPECT_EQ(g["xadvance"], ft.advance);
        // White fill: the page's alpha is FreeType's coverage at the glyph's place.
        for (int y = 0; y < ft.rows; ++y)
            for (int x = 0; x < ft.width; ++x)
                ASSERT_EQ(font.page.pixel(g["x"] + x, g["y"] + y)[3], ft.coverage[(size_t)y * ft.width + x]);
    }
    // Descenders reach below the baseline, within the line.
    EXPECT_GT(chars.at('g')["yoffset"] + chars.at('g')["height"], font.base);
    // yoffset plus height is the glyph's lowest row counted from the top of the line, so past
    // lineHeight it would run into the next line.
    EXPECT_LE(chars.at('g')["yoffset"] + chars.at('g')["height"], font.lineHeight);
}

TEST(BMFontTest, OutlineGrowsCellsAndKeepsThemApart)
{
    BMFontGenerator::Font plain, outlined;
    std::string error;
    ASSERT_TRUE(BMFontGenerator::generate(recipe(0), plain, error)) << error;
    BMFontGenerator::Recipe r = recipe(3);
    r.tracking = -1; // the default: outline width
    ASSERT_TRUE(BMFontGenerator::generate(r, outlined, error)) << error;
    auto a = parseChars(BMFontGenerator::fntText(plain, "a.png"));
    auto b = parseChars(BMFontGenerator::fntText(outlined, "b.png"));
    EXPECT_EQ(outlined.base, plain.base + 3);
    for (unsigned c : {'0', '7', 'g'}) {
        // An outline of 3 is added on both sides, hence 6 in width and height, and the left edge
        // moves 3 further left.
        EXPECT_EQ(b[c]["width"], a[c]["width"] + 6);
        EXPECT_EQ(b[c]["height"], a[c]["height"] + 6);
        EXPECT_EQ(b[c]["xoffset"], a[c]["xoffset"] - 3);
        EXPECT_EQ(b[c]["yoffset"], a[c]["yoffset"]); // base moved down by the outline too
        EXPECT_EQ(b[c]["xadvance"], a[c]["xadvance"] + 3);
    }
    // Cells lie inside the page and never overlap.
    std::vector<std::map<std::string, int>> cells;
    // Each cell is tested against all the cells before it, which covers every pair once. Two
    // rectangles overlap only when they do so on both axes, so the four comparisons must not all
    // hold.
    for (auto& [id, g] : b) {
        if (g["width"] == 0) continue;
        EXPECT_LE(g["x"] + g["width"], outlined.page.width());
        EXPECT_LE(g["y"] + g["height"], outlined.page.height());
        for (auto& o : cells)
            EXPECT_FALSE(g["x"] < o["x"] + o["width"] && o["x"] < g["x"] + g["width"] && g["y"] < o["y"] + o["height"]
                         && o["y"] < g["y"] + g["height"]);
        cells.push_back(g);
    }
}

TEST(BMFontTest, MissingGlyphAndBadRecipeAreReported)
{
    BMFontGenerator::Recipe r = recipe(0);
    // The second character is a Chinese one that the face does not contain.
    r.chars = U"1\u4E2D";
    BMFontGenerator::Font font;
    std::string error;
    EXPECT_FALSE(BMFontGenerator::generate(r, font, error));
    EXPECT_NE(error.find("no glyph"), std::string::npos) << error;

    ToolsTempDir tmp;
    std::string fonts = tmp.write(
        "fonts.json", std::string("{ \"files\": { \"a.ttf\": { \"path\": \"") + kFace + "\" } }, \"fonts\": {} }");
    // The fill has five hex digits and stands on the fifth line of the recipe, which the message
    // must point at.
    std::string bad = tmp.write("Bad.json",
                                "{\n  \"face\": \"a.ttf\",\n  \"size\": 30,\n  \"chars\": \"12\",\n"
                                "  \"fill\": \"#12345\"\n}\n");
    Diagnostics diag;
    EXPECT_FALSE(BMFontGenerator::build(bad, fonts, tmp.path(), diag));
    EXPECT_NE(allMessages(diag).find("Bad.json:5: a colour is"), std::string::npos) << allMessages(diag);

    std::string good = tmp.write("Good.json", "{ \"face\": \"a.ttf\", \"size\": 20, \"chars\": \"12\" }");
    // Drops the errors of the bad recipe, so that a failure here prints only messages of this
    // build.
    diag.clear();
    ASSERT_TRUE(BMFontGenerator::build(good, fonts, tmp.path(), diag)) << allMessages(diag);
    // Both outputs take their name from the recipe file, Good.json.
    EXPECT_TRUE(FileIo::exists(tmp / "fonts/Good.fnt"));
    EXPECT_TRUE(FileIo::exists(tmp / "fonts/Good.png"));
}
