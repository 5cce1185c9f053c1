/*
 * Turns a JSON recipe into a bitmap font: a text .fnt description and one PNG page. build resolves
 * the face through FontMap, readRecipe validates the settings, generate rasterises the glyphs with
 * FreeType, and fntText prints the metrics. Within generate each glyph is drawn into its own cell
 * with room for outline and shadow, and the cells are packed only once all are known. Glyphs and
 * cells share one index throughout, which is how packed positions find their way back to the right
 * glyph.
 */
#include "BMFontGenerator.h"

#include <algorithm>
#include <cmath>
#include <set>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "FileIo.h"
#include "FontMap.h"
#include "SheetPacker.h"

namespace tools {

namespace {

// Row-major coverage values from 0 to 1. Reads outside the area give 0, so the outline and shadow
// code can look past the edges without bounds tests of its own.
struct Coverage {
    int w = 0, h = 0;
    std::vector<float> a;
    float at(int x, int y) const { return (x < 0 || y < 0 || x >= w || y >= h) ? 0.f : a[(size_t)y * w + x]; }
};

// Grows coverage by radius pixels with a soft edge (outline).
Coverage dilate(const Coverage& in, int radius)
{
    // The result keeps the input's size, so the caller must leave at least radius empty pixels
    // around the shape or the outline is cut off.
    Coverage out = in;
    if (radius <= 0) return out;
    for (int y = 0; y < in.h; ++y)
        for (int x = 0; x < in.w; ++x) {
            float best = 0;
            for (int dy = -radius - 1; dy <= radius + 1; ++dy)
                for (int dx = -radius - 1; dx <= radius + 1; ++dx) {
                    float c = in.at(x + dx, y + dy);
                    // The weight below is at most 1, so a neighbour with no more coverage than the
                    // current best cannot improve it; this skips the square root for most empty
                    // areas.
                    if (c <= best) continue;
                    float d = std::sqrt((float)(dx * dx + dy * dy));
                    // The half pixel makes the soft edge: for radius 2 the weight is 1 up to
                    // distance 1.5, 0.5 at distance 2 and 0 from 2.5 on.
                    float weight = std::clamp(radius + 0.5f - d, 0.f, 1.f);
                    best = std::max(best, c * weight);
                }
            out.a[(size_t)y * in.w + x] = best;
        }
    return out;
}

// Source-over blending with colours not premultiplied by alpha, so the sum is divided by the
// resulting alpha. Half-covered white over an empty pixel gives alpha 0.5 and still full white,
// not grey.
void over(float dst[4], uint32_t rgba, float coverage)
{
    float sa = ((rgba & 0xFF) / 255.f) * coverage;
    // Besides saving work, this prevents a division by zero when both the source and the
    // destination are fully transparent.
    if (sa <= 0) return;
    float src[3] = {(rgba >> 24) / 255.f, ((rgba >> 16) & 0xFF) / 255.f, ((rgba >> 8) & 0xFF) / 255.f};
    float outA = sa + dst[3] * (1 - sa);
    for (int c = 0; c < 3; ++c) dst[c] = (src[c] * sa + dst[c] * dst[3] * (1 - sa)) / outA;
    dst[3] = outA;
}

// Blends the four bytes separately, alpha included. t must lie in 0 to 1, or a byte could leave
// its range and spill into its neighbour. Bytes 0 and 255 at t 0.5 give 127.5, rounded to 128.
uint32_t mix(uint32_t a, uint32_t b, float t)
{
    uint32_t out = 0;
    for (int shift = 24; shift >= 0; shift -= 8) {
        float ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
        out |= (uint32_t)std::lround(ca + (cb - ca) * t) << shift;
    }
    return out;
}

// Used to show a character in an error message. The ranges select one to four bytes: U+00E9
// becomes C3 A9, the top bits going into the lead byte and the low six into the next.
void appendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80)
        out += (char)c;
    else if (c < 0x800)
        out += (char)(0xC0 | (c >> 6)), out += (char)(0x80 | (c & 0x3F));
    else if (c < 0x10000)
        out += (char)(0xE0 | (c >> 12)), out += (char)(0x80 | ((c >> 6) & 0x3F)), out += (char)(0x80 | (c & 0x3F));
    else
        out += (char)(0xF0 | (c >> 18)), out += (char)(0x80 | ((c >> 12) & 0x3F)),
            out += (char)(0x80 | ((c >> 6) & 0x3F)), out += (char)(0x80 | (c & 0x3F));
}

} // namespace

// On malformed input ok becomes false and the characters decoded so far are returned, so a caller
// must test ok and not just whether the result is empty.
std::u32string BMFontGenerator::decodeUtf8(const std::string& s, bool& ok)
{
    ok = true;
    std::u32string out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = (unsigned char)s[i];
        int extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
        // Catches a bad lead byte and a sequence cut off by the end of the text. For a single byte
        // the added 1 keeps the comparison false, as the loop condition already covers that case.
        if (extra < 0 || i + extra >= s.size() + (extra == 0)) {
            ok = false;
            return out;
        }
        // The shifted mask keeps the payload bits of the lead byte: 0x1F for one extra byte, 0x0F
        // for two, 0x07 for three. For C3 A9 this leaves 3, and the next step yields (3 << 6) |
        // 0x29 = 0xE9.
        char32_t cp = extra == 0 ? c : (c & (0x3F >> extra));
        for (int k = 1; k <= extra; ++k) {
            if (((unsigned char)s[i + k] & 0xC0) != 0x80) {
                ok = false;
                return out;
            }
            cp = (cp << 6) | ((unsigned char)s[i + k] & 0x3F);
        }
        out += cp;
        i += extra + 1;
    }
    return out;
}

// Leaves rgba untouched when it returns false, so a default set beforehand survives.
bool BMFontGenerator::parseColor(const std::string& text, uint32_t& rgba)
{
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return false;
    // std::stoul would accept a sign, leading spaces or a "0x" prefix, so every character is
    // checked first. With at most eight hex digits the value also fits 32 bits.
    for (size_t i = 1; i < text.size(); ++i)
        if (!std::isxdigit((unsigned char)text[i])) return false;
    uint32_t v = (uint32_t)std::stoul(text.substr(1), nullptr, 16);
    // The short form is made opaque: "#FF8000" becomes 0xFF8000FF.
    rgba = text.size() == 7 ? (v << 8) | 0xFF : v;
    return true;
}

// Checks every setting before returning, so one run lists all mistakes. Optional keys that are
// absent leave the Recipe's own defaults in place. The recipe is fit for use only when this
// returns true.
bool BMFontGenerator::readRecipe(const JsonDocument& doc, const FontMap& fonts, Recipe& recipe, Diagnostics& diag)
{
    size_t before = diag.messages().size();
    const auto& root = doc.root();
    if (!root.IsObject()) {
        doc.error(diag, "", "a bitmap-font recipe must be a JSON object");
        return false;
    }
    doc.checkKeys(diag, "", root, {"face", "size", "chars", "fill", "outline", "shadow", "tracking", "padding", "dir"});
    if (!root.HasMember("face") || !root["face"].IsString() || fonts.resolve(root["face"].GetString()).empty())
        doc.error(diag, "/face",
                  "\"face\" must name a file of content/fonts/fonts.json \"files\" (or an absolute path)");
    else
        recipe.facePath = fonts.resolve(root["face"].GetString());
    if (!root.HasMember("size") || !root["size"].IsInt() || root["size"].GetInt() < 4 || root["size"].GetInt() > 256)
        doc.error(diag, "/size", "\"size\" must be the pixel size, 4 to 256");
    else
        recipe.size = root["size"].GetInt();
    bool utf8 = false;
    // The order matters: decodeUtf8 sets utf8 while assigning chars, so utf8 is tested last. An
    // empty string and broken UTF-8 share one message.
    if (!root.HasMember("chars") || !root["chars"].IsString()
        || (recipe.chars = decodeUtf8(root["chars"].GetString(), utf8)).empty() || !utf8)
        doc.error(diag, "/chars", "\"chars\" must be a non-empty UTF-8 string of the characters to include");
    auto color = [&](const rapidjson::Value& v, const std::string& p, uint32_t& out) {
        if (!v.IsString() || !parseColor(v.GetString(), out))
            doc.error(diag, p, "a colour is \"#RRGGBB\" or \"#RRGGBBAA\"");
    };
    if (root.HasMember("fill")) {
        const auto& f = root["fill"];
        // Two colours make a vertical gradient, top first; a single colour is stored at both ends
        // so that generate needs no special case.
        if (f.IsArray() && f.Size() == 2) {
            color(f[0], "/fill/0", recipe.fillTop);
            color(f[1], "/fill/1", recipe.fillBottom);
        } else {
            color(f, "/fill", recipe.fillTop);
            recipe.fillBottom = recipe.fillTop;
        }
    }
    if (root.HasMember("outline")) {
        const auto& o = root["outline"];
        doc.checkKeys(diag, "/outline", o, {"width", "color"});
        if (!o.IsObject() || !o.HasMember("width") || !o["width"].IsInt() || o["width"].GetInt() < 0
            || o["width"].GetInt() > 16)
            doc.error(diag, "/outline", "\"outline\" is {\"width\": 0..16, \"color\": \"#RRGGBB\"}");
        else {
            recipe.outlineWidth = o["width"].GetInt();
            if (o.HasMember("color")) color(o["color"], "/outline/color", recipe.outlineColor);
        }
    }
    if (root.HasMember("shadow")) {
        const auto& s = root["shadow"];
        doc.checkKeys(diag, "/shadow", s, {"x", "y", "color"});
        if (!s.IsObject() || !s.HasMember("x") || !s["x"].IsInt() || !s.HasMember("y") || !s["y"].IsInt()
            || std::abs(s["x"].GetInt()) > 16 || std::abs(s["y"].GetInt()) > 16)
            doc.error(diag, "/shadow", "\"shadow\" is {\"x\": px, \"y\": px (down), \"color\": \"#RRGGBBAA\"}");
        else {
            recipe.shadowX = s["x"].GetInt();
            recipe.shadowY = s["y"].GetInt();
            // A shadow without a colour is black at alpha 128 of 255. It must be set before the
            // optional colour is parsed, because generate draws a shadow only when its alpha is
            // not zero.
            recipe.shadowColor = 0x00000080;
            if (s.HasMember("color")) color(s["color"], "/shadow/color", recipe.shadowColor);
        }
    }
    if (root.HasMember("tracking")) {
        if (!root["tracking"].IsInt())
            doc.error(diag, "/tracking", "\"tracking\" must be an integer (pixels)");
        else
            recipe.tracking = root["tracking"].GetInt();
    }
    if (root.HasMember("padding")) {
        if (!root["padding"].IsInt() || root["padding"].GetInt() < 0 || root["padding"].GetInt() > 16)
            doc.error(diag, "/padding", "\"padding\" must be 0 to 16");
        else
            recipe.padding = root["padding"].GetInt();
    }
    if (root.HasMember("dir")) {
        // The text ".." is refused anywhere, even inside a name such as "a..b", which is stricter
        // than needed but keeps the output below the root.
        if (!root["dir"].IsString() || root["dir"].GetString()[0] == '/'
            || std::string(root["dir"].GetString()).find("..") != std::string::npos)
            doc.error(diag, "/dir", "\"dir\" must be a relative folder inside Resources");
        else
            recipe.dir = root["dir"].GetString();
    }
    return diag.messages().size() == before;
}

// On failure error is set and font may be partly filled, so it must not be used. The FreeType face
// and library are released on each path out, before packing starts.
bool BMFontGenerator::generate(const Recipe& recipe, Font& font, std::string& error)
{
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library)) {
        error = "FreeType does not start";
        return false;
    }
    FT_Face face = nullptr;
    if (FT_New_Face(library, recipe.facePath.c_str(), 0, &face)) {
        error = "cannot open font " + recipe.facePath;
        FT_Done_FreeType(library);
        return false;
    }
    // A width of 0 tells FreeType to use the same value as the height.
    FT_Set_Pixel_Sizes(face, 0, (FT_UInt)recipe.size);

    int ow = recipe.outlineWidth;
    // Room added on each side of a glyph. The shadow needs space only in its own direction:
    // outline 2 with shadow x 3 gives 2 on the left and 5 on the right; with x -3 it is 5 and 2.
    int ml = ow + std::max(0, -recipe.shadowX), mr = ow + std::max(0, recipe.shadowX);
    int mt = ow + std::max(0, -recipe.shadowY), mb = ow + std::max(0, recipe.shadowY);
    // FreeType measures in 1/64 pixel; adding 63 before the shift rounds up so that no line is too
    // short. 1025 units, just over 16 pixels, become 17.
    int ascender = (int)((face->size->metrics.ascender + 63) >> 6);
    int height = (int)((face->size->metrics.height + 63) >> 6);
    font.faceName = std::string(face->family_name ? face->family_name : "font");
    font.size = recipe.size;
    font.base = ascender + mt;
    font.lineHeight = height + mt + mb;
    // The outline width as fallback makes up for the outline widening each glyph while the font's
    // own advance does not know about it.
    int tracking = recipe.tracking >= 0 ? recipe.tracking : ow;

    // The set removes repeated characters and sorts them by code point, which fixes the glyph
    // order in the output. Space is added even if the recipe omits it, so the font must have a
    // glyph for it.
    std::set<char32_t> chars(recipe.chars.begin(), recipe.chars.end());
    chars.insert(U' ');
    std::vector<Image> cells;
    font.glyphs.clear();
    for (char32_t c : chars) {
        FT_UInt index = FT_Get_Char_Index(face, c);
        // Index 0 is FreeType's "missing glyph"; failing here keeps placeholder boxes out of the
        // font.
        if (index == 0) {
            std::string s;
            appendUtf8(s, c);
            error = "the font has no glyph for '" + s + "' (U+" + std::to_string((unsigned)c) + ")";
            FT_Done_Face(face);
            FT_Done_FreeType(library);
            return false;
        }
        FT_Load_Glyph(face, index, FT_LOAD_RENDER);
        FT_GlyphSlot slot = face->glyph;
        Glyph g;
        g.id = c;
        // Adding 32 rounds to the nearest pixel: 670 units (10.47) give 10 and 672 (10.5) give 11.
        g.xadvance = (int)((slot->advance.x + 32) >> 6) + tracking;
        const FT_Bitmap& bm = slot->bitmap;
        // A blank such as the space keeps its advance but has nothing to draw. An empty cell is
        // still added so that cells and font.glyphs stay in step.
        if (bm.width == 0 || bm.rows == 0) {
            font.glyphs.push_back(g);
            cells.emplace_back();
            continue;
        }
        Coverage fill;
        fill.w = (int)bm.width + ml + mr;
        fill.h = (int)bm.rows + mt + mb;
        fill.a.assign((size_t)fill.w * fill.h, 0.f);
        for (unsigned y = 0; y < bm.rows; ++y)
            for (unsigned x = 0; x < bm.width; ++x)
                fill.a[(size_t)(y + mt) * fill.w + x + ml] = bm.buffer[y * bm.pitch + x] / 255.f;
        Coverage outline = dilate(fill, ow);
        g.width = fill.w;
        g.height = fill.h;
        g.xoffset = slot->bitmap_left - ml;
        // Distance from the top of the line to the top of the cell. With ascender 20, top margin 2
        // and bitmap_top 15, base is 22 and the offset 5; the margin inside the cell then puts the
        // glyph itself at 7.
        g.yoffset = font.base - slot->bitmap_top - mt;

        Image cell(fill.w, fill.h);
        for (int y = 0; y < fill.h; ++y) {
            // The gradient position is taken from the whole line, not from the glyph's own height,
            // so neighbouring tall and short letters have the same colour at the same level.
            float t = std::clamp((float)(g.yoffset + y) / (float)std::max(1, font.lineHeight), 0.f, 1.f);
            uint32_t fillColor = mix(recipe.fillTop, recipe.fillBottom, t);
            for (int x = 0; x < fill.w; ++x) {
                float px[4] = {0, 0, 0, 0};
                if (recipe.shadowColor & 0xFF) {
                    // Reading at x minus the offset moves the shape by plus the offset, so
                    // positive values go right and down. Shadow, outline and fill are laid down in
                    // this order, each covering the one before.
                    float s = std::max(fill.at(x - recipe.shadowX, y - recipe.shadowY),
                                       outline.at(x - recipe.shadowX, y - recipe.shadowY));
                    over(px, recipe.shadowColor, s);
                }
                if (ow > 0) over(px, recipe.outlineColor, outline.at(x, y));
                over(px, fillColor, fill.at(x, y));
                uint8_t* d = cell.pixel(x, y);
                for (int k = 0; k < 4; ++k) d[k] = (uint8_t)std::lround(std::clamp(px[k], 0.f, 1.f) * 255.f);
            }
        }
        font.glyphs.push_back(g);
        cells.push_back(std::move(cell));
    }

    // Kerning needs the open face, so it is read before the face is released. Every ordered pair
    // is asked for, since (A, V) and (V, A) can differ; the cost grows with the square of the
    // character count.
    if (FT_HAS_KERNING(face)) {
        for (char32_t a : chars)
            for (char32_t b : chars) {
                FT_Vector delta;
                if (FT_Get_Kerning(face, FT_Get_Char_Index(face, a), FT_Get_Char_Index(face, b), FT_KERNING_DEFAULT,
                                   &delta)
                    == 0) {
                    int amount = (int)(delta.x >> 6);
                    if (amount != 0) font.kernings.push_back({{a, b}, amount});
                }
            }
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);

    std::vector<std::pair<int, int>> sizes;
    // Maps a packed rectangle back to its glyph, as blank cells are left out of packing. If cell 0
    // is the space and cells 1 and 2 are letters, this holds {1, 2}. It relies on placed keeping
    // the order of sizes.
    std::vector<size_t> indexOfSize;
    for (size_t i = 0; i < cells.size(); ++i)
        if (!cells[i].empty()) {
            sizes.emplace_back(cells[i].width(), cells[i].height());
            indexOfSize.push_back(i);
        }
    PackOptions options;
    options.padding = recipe.padding;
    options.extrude = 0;
    options.maxSize = 2048;
    std::vector<PackedRect> placed;
    // This size remains when every glyph is blank and the packer is not called, so the page is
    // still a valid image.
    int w = 16, h = 16;
    if (!sizes.empty() && !SheetPacker::pack(sizes, options, placed, w, h)) {
        error = "the glyphs do not fit a 2048x2048 page";
        return false;
    }
    font.page = Image(w, h);
    for (size_t k = 0; k < placed.size(); ++k) {
        size_t i = indexOfSize[k];
        font.glyphs[i].x = placed[k].x;
        font.glyphs[i].y = placed[k].y;
        font.page.blit(cells[i], placed[k].x, placed[k].y);
    }
    return true;
}

// Call it after generate has packed the page, since it prints the glyph positions and page size.
// pageFile is a bare name because build puts the PNG in the same folder.
std::string BMFontGenerator::fntText(const Font& font, const std::string& pageFile)
{
    std::string out;
    out += "info face=\"" + font.faceName + "\" size=" + std::to_string(font.size)
        + " bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 padding=0,0,0,0 spacing=0,0\n";
    out += "common lineHeight=" + std::to_string(font.lineHeight) + " base=" + std::to_string(font.base) + " scaleW="
        + std::to_string(font.page.width()) + " scaleH=" + std::to_string(font.page.height()) + " pages=1 packed=0\n";
    out += "page id=0 file=\"" + pageFile + "\"\n";
    out += "chars count=" + std::to_string(font.glyphs.size()) + "\n";
    for (const auto& g : font.glyphs) {
        out += "char id=" + std::to_string((unsigned)g.id) + " x=" + std::to_string(g.x) + " y=" + std::to_string(g.y)
            + " width=" + std::to_string(g.width) + " height=" + std::to_string(g.height)
            + " xoffset=" + std::to_string(g.xoffset) + " yoffset=" + std::to_string(g.yoffset)
            + " xadvance=" + std::to_string(g.xadvance) + " page=0 chnl=15\n";
    }
    // The section is left out altogether when no pair needs adjusting.
    if (!font.kernings.empty()) {
        out += "kernings count=" + std::to_string(font.kernings.size()) + "\n";
        for (const auto& [pair, amount] : font.kernings)
            out += "kerning first=" + std::to_string((unsigned)pair.first)
                + " second=" + std::to_string((unsigned)pair.second) + " amount=" + std::to_string(amount) + "\n";
    }
    return out;
}

bool BMFontGenerator::build(const std::string& recipePath, const std::string& fontsJson, const std::string& outRoot,
                            Diagnostics& diag)
{
    FontMap fonts;
    // The font table comes first because readRecipe resolves "face" through it. Each stage returns
    // on failure, so no file is written for a bad recipe.
    if (!fonts.load(fontsJson, diag)) return false;
    JsonDocument doc;
    if (!doc.load(recipePath, diag)) return false;
    Recipe recipe;
    if (!readRecipe(doc, fonts, recipe, diag)) return false;
    Font font;
    std::string error;
    if (!generate(recipe, font, error)) {
        diag.error(recipePath, error);
        return false;
    }
    // The recipe's file name names the font: "title.json" gives title.png and title.fnt.
    std::string name = FileIo::stripExtension(FileIo::baseName(recipePath));
    std::string dir = FileIo::joinPath(outRoot, recipe.dir);
    std::string png = FileIo::joinPath(dir, name + ".png");
    std::string fnt = FileIo::joinPath(dir, name + ".fnt");
    // A failed page does not stop the .fnt from being tried, so both problems are reported in one
    // run; the final result then comes from diag.
    if (!font.page.savePng(png)) diag.error(png, "cannot write the page");
    if (!FileIo::writeAtomic(fnt, fntText(font, name + ".png"))) diag.error(fnt, "cannot write the file");
    return diag.ok();
}

} // namespace tools
