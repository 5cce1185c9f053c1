/*
 * Turns a folder of SVG art into PNG or JPEG pictures. build() reads the manifest, collects and
 * checks the .svg files, then renders them once per output, so the same frame names exist at every
 * scale. The images are then saved one by one or handed to packSheet(), which trims, packs and
 * copies them into an atlas and describes the frames in a plist. Problems are gathered in the
 * shared Diagnostics, and build() checks it between the stages, so a bad manifest or forbidden art
 * content ends the build before the first output is written.
 */
#include "SpriteSheetBuilder.h"

#include <algorithm>
#include <filesystem>

#include "FileIo.h"
#include "JsonDocument.h"
#include "SvgRenderer.h"

namespace tools {

namespace fs = std::filesystem;

namespace {

// Position first, then size: rectString(2, 3, 40, 20) gives "{{2,3},{40,20}}".
std::string rectString(int x, int y, int w, int h)
{
    return "{{" + std::to_string(x) + "," + std::to_string(y) + "},{" + std::to_string(w) + "," + std::to_string(h)
        + "}}";
}

std::string pairString(int a, int b) { return "{" + std::to_string(a) + "," + std::to_string(b) + "}"; }

// Repeats the outermost pixels of the region at (x, y, w, h) outward by n pixels.
void extrude(Image& atlas, int x, int y, int w, int h, int n)
{
    // With x = 10, w = 4 and n = 2, the first pass copies column 10 to 9 and column 13 to 14, the
    // second fills 8 and 15. Writes outside the atlas are skipped, but pixels inside it are
    // overwritten, so n free pixels are needed around the region. n = 0 changes nothing.
    for (int i = 1; i <= n; ++i) {
        for (int yy = y; yy < y + h; ++yy) {
            if (x - i >= 0) atlas.setRgba(x - i, yy, atlas.rgba(x, yy));
            if (x + w - 1 + i < atlas.width()) atlas.setRgba(x + w - 1 + i, yy, atlas.rgba(x + w - 1, yy));
        }
        // These rows run n pixels wider than the region on both sides, which also fills the
        // corners: cx is clamped to the region, so a corner takes the nearest corner pixel. The
        // writes stay outside rows y to y + h - 1, so the source pixels are not disturbed.
        for (int xx = x - n; xx < x + w + n; ++xx) {
            if (xx < 0 || xx >= atlas.width()) continue;
            int cx = std::clamp(xx, x, x + w - 1);
            if (y - i >= 0) atlas.setRgba(xx, y - i, atlas.rgba(cx, y));
            if (y + h - 1 + i < atlas.height()) atlas.setRgba(xx, y + h - 1 + i, atlas.rgba(cx, y + h - 1));
        }
    }
}

bool isValidDir(const std::string& dir)
{
    if (dir.empty()) return true;
    // Absolute paths and parent steps would place files outside the output root. ".." is looked
    // for anywhere in the text, so a folder called "a..b" is refused too.
    if (dir[0] == '/' || dir.find("..") != std::string::npos || dir.find('\\') != std::string::npos) return false;
    return true;
}

} // namespace

// Most errors do not stop the reading: a bad field is reported and keeps its default, so one run
// shows many mistakes. The manifest may then be half filled, so use it only after true.
bool SpriteSheetBuilder::readManifest(const std::string& path, Manifest& manifest, Diagnostics& diag)
{
    JsonDocument doc;
    if (!doc.load(path, diag)) return false;
    const auto& root = doc.root();
    // Success means that this call added no message; messages already in diag from earlier work do
    // not make a good manifest fail.
    size_t before = diag.messages().size();
    if (!root.IsObject()) {
        doc.error(diag, "", "the manifest must be a JSON object");
        return false;
    }
    doc.checkKeys(diag, "", root,
                  {"kind", "name", "outputs", "trim", "rotate", "padding", "extrude", "maxSize", "format", "fullSize"});

    if (!root.HasMember("kind") || !root["kind"].IsString()
        || (std::string(root["kind"].GetString()) != "sheet" && std::string(root["kind"].GetString()) != "images"))
        doc.error(diag, "/kind", "\"kind\" must be \"sheet\" or \"images\"");
    else
        manifest.kind = root["kind"].GetString();

    if (root.HasMember("name")) {
        if (!root["name"].IsString() || !*root["name"].GetString()
            || std::string(root["name"].GetString()).find('/') != std::string::npos)
            doc.error(diag, "/name", "\"name\" must be a file name without folders");
        else
            manifest.name = root["name"].GetString();
    }
    // A name that is present but bad was reported just above; the HasMember test keeps it from
    // being reported again as missing. Kind "images" may leave the name out.
    if (manifest.kind == "sheet" && manifest.name.empty() && !root.HasMember("name"))
        doc.error(diag, "", "a sheet needs a \"name\"");

    if (!root.HasMember("outputs") || !root["outputs"].IsArray() || root["outputs"].Empty()) {
        doc.error(diag, "/outputs", "\"outputs\" must be a non-empty array of {\"dir\", \"scale\"}");
    } else {
        const auto& outputs = root["outputs"];
        for (rapidjson::SizeType i = 0; i < outputs.Size(); ++i) {
            std::string p = JsonDocument::child("/outputs", i);
            const auto& o = outputs[i];
            if (!o.IsObject()) {
                doc.error(diag, p, "an output must be an object {\"dir\", \"scale\"}");
                continue;
            }
            doc.checkKeys(diag, p, o, {"dir", "scale"});
            Output out;
            if (!o.HasMember("dir") || !o["dir"].IsString() || !isValidDir(o["dir"].GetString()))
                doc.error(diag, p + "/dir", "\"dir\" must be a relative folder inside Resources");
            else
                out.dir = o["dir"].GetString();
            if (o.HasMember("scale")) {
                if (!o["scale"].IsNumber() || o["scale"].GetDouble() <= 0 || o["scale"].GetDouble() > 4)
                    doc.error(diag, p + "/scale", "\"scale\" must be a number in (0, 4]");
                else
                    out.scale = o["scale"].GetDouble();
            }
            manifest.outputs.push_back(out);
        }
    }
    auto readBool = [&](const char* key, bool& value) {
        if (!root.HasMember(key)) return;
        if (!root[key].IsBool())
            doc.error(diag, std::string("/") + key, std::string("\"") + key + "\" must be true or false");
        else
            value = root[key].GetBool();
    };
    // Both limits are included: with lo = 0 and hi = 4, 4 is taken and 5 is an error. rapidjson
    // stores 2.0 as a double, so IsInt() refuses it.
    auto readInt = [&](const char* key, int& value, int lo, int hi) {
        if (!root.HasMember(key)) return;
        if (!root[key].IsInt() || root[key].GetInt() < lo || root[key].GetInt() > hi)
            doc.error(diag, std::string("/") + key,
                      std::string("\"") + key + "\" must be an integer from " + std::to_string(lo) + " to "
                          + std::to_string(hi));
        else
            value = root[key].GetInt();
    };
    // Has to follow the reading of "kind", because whether JPEG is allowed depends on it.
    if (root.HasMember("format")) {
        std::string format = root["format"].IsString() ? root["format"].GetString() : "";
        if (format != "png" && format != "jpg")
            doc.error(diag, "/format", "\"format\" must be \"png\" or \"jpg\"");
        else if (format == "jpg" && manifest.kind != "images")
            doc.error(diag, "/format", "only single images (kind \"images\") can be JPEG");
        else
            manifest.format = format;
    }
    if (root.HasMember("fullSize")) {
        const auto& list = root["fullSize"];
        if (!list.IsArray()) {
            doc.error(diag, "/fullSize", "\"fullSize\" must be an array of art paths without \".svg\"");
        } else {
            for (rapidjson::SizeType i = 0; i < list.Size(); ++i) {
                if (!list[i].IsString() || !*list[i].GetString())
                    doc.error(diag, JsonDocument::child("/fullSize", i), "an art path must be a non-empty string");
                else
                    manifest.fullSize.push_back(list[i].GetString());
            }
        }
    }
    readBool("trim", manifest.trim);
    readBool("rotate", manifest.pack.rotate);
    readInt("padding", manifest.pack.padding, 0, 16);
    readInt("extrude", manifest.pack.extrude, 0, 4);
    readInt("maxSize", manifest.pack.maxSize, 64, 4096);
    return diag.messages().size() == before;
}

// Works in two passes, since the packer needs all the sizes before it can place a frame. images,
// trims, sizes and placed share one index, so entry i of each belongs to the same frame. On
// failure only error is set; atlas and plist stay as they were.
bool SpriteSheetBuilder::packSheet(const std::vector<std::pair<std::string, Image>>& images, bool trim,
                                   const PackOptions& options, const std::string& textureFileName, Image& atlas,
                                   PlistValue& plist, std::string& error)
{
    std::vector<IntRect> trims;
    std::vector<std::pair<int, int>> sizes;
    for (const auto& [name, image] : images) {
        IntRect r = trim ? SheetPacker::trimRect(image) : IntRect {0, 0, image.width(), image.height()};
        trims.push_back(r);
        sizes.emplace_back(r.w, r.h);
    }
    std::vector<PackedRect> placed;
    int atlasW = 0, atlasH = 0;
    if (!SheetPacker::pack(sizes, options, placed, atlasW, atlasH)) {
        error = "the frames do not fit a " + std::to_string(options.maxSize) + "x" + std::to_string(options.maxSize)
            + " sheet; split the folder or raise maxSize";
        return false;
    }

    atlas = Image(atlasW, atlasH);
    PlistValue frames = PlistValue::dict();
    for (size_t i = 0; i < images.size(); ++i) {
        const auto& [name, image] = images[i];
        const IntRect& r = trims[i];
        Image region = image.crop(r);
        // Turning swaps the region's width and height, so the border below is drawn with the
        // region's size, not with that of r.
        if (placed[i].rotated) region = region.rotatedClockwise();
        atlas.blit(region, placed[i].x, placed[i].y);
        extrude(atlas, placed[i].x, placed[i].y, region.width(), region.height(), options.extrude);

        int ox = 0, oy = 0;
        SheetPacker::frameOffset(r, image.width(), image.height(), ox, oy);
        PlistValue frame = PlistValue::dict();
        // The size is written unrotated. A 50x30 trim at (10, 20) of a 100x80 image, placed
        // rotated at (2, 2), covers 30x50 atlas pixels but is written as "{{2,2},{50,30}}" with
        // rotated true, sourceColorRect "{{10,20},{50,30}}" and sourceSize "{100,80}".
        frame.set("frame", PlistValue::string(rectString(placed[i].x, placed[i].y, r.w, r.h)));
        frame.set("offset", PlistValue::string(pairString(ox, oy)));
        frame.set("rotated", PlistValue::boolean(placed[i].rotated));
        frame.set("sourceColorRect", PlistValue::string(rectString(r.x, r.y, r.w, r.h)));
        frame.set("sourceSize", PlistValue::string(pairString(image.width(), image.height())));
        frames.set(name, std::move(frame));
    }
    PlistValue metadata = PlistValue::dict();
    metadata.set("format", PlistValue::integer(2));
    metadata.set("realTextureFileName", PlistValue::string(textureFileName));
    metadata.set("size", PlistValue::string(pairString(atlasW, atlasH)));
    metadata.set("smartupdate", PlistValue::string(""));
    metadata.set("textureFileName", PlistValue::string(textureFileName));
    plist = PlistValue::dict();
    plist.set("frames", std::move(frames));
    plist.set("metadata", std::move(metadata));
    return true;
}

bool SpriteSheetBuilder::build(const std::string& manifestPath, const std::string& outputRoot, Diagnostics& diag)
{
    Manifest manifest;
    if (!readManifest(manifestPath, manifest, diag)) return false;

    std::string folder = FileIo::dirName(manifestPath);
    std::vector<std::string> sources; // relative to the folder
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder.empty() ? "." : folder, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file()) continue;
        // The relative path, with forward slashes on every platform, later becomes the frame name:
        // "ui/ok.svg" ends up as "ui/ok.png".
        std::string rel = fs::relative(it->path(), folder.empty() ? "." : folder).generic_string();
        // sheet.json is compared with the relative path, so only the one at the top of the folder
        // is accepted, while .md notes and files starting with a dot may lie in any subfolder.
        if (it->path().extension() == ".svg")
            sources.push_back(rel);
        else if (rel != "sheet.json" && it->path().filename().string()[0] != '.' && it->path().extension() != ".md")
            diag.error(it->path().generic_string(),
                       "unexpected file in an art folder (only .svg art, sheet.json and notes)");
    }
    // The order of a directory walk is not fixed; sorting gives the packer the same input on every
    // run.
    std::sort(sources.begin(), sources.end());
    if (sources.empty()) diag.error(manifestPath, "the art folder holds no .svg file");
    if (!diag.ok()) return false;

    // Text would not be localised and fonts differ between machines; linked files break the
    // self-contained build.
    for (const auto& rel : sources) {
        std::string path = FileIo::joinPath(folder, rel);
        auto text = FileIo::readText(path);
        if (!text) continue;
        int line = 1;
        // A plain prefix scan without XML parsing, so "<textPath" and a "<text" inside an XML
        // comment count too. Near the end of the text compare() sees fewer characters and does not
        // match.
        for (size_t i = 0; i < text->size(); ++i) {
            if ((*text)[i] == '\n') line++;
            if ((*text)[i] != '<') continue;
            if (text->compare(i, 5, "<text") == 0)
                diag.error(path, line, "<text> in art: labels come from the language file, draw no text into images");
            if (text->compare(i, 6, "<image") == 0)
                diag.error(path, line, "<image> in art: draw vector shapes, link no other files");
        }
    }
    if (!diag.ok()) return false;
    // A full-size name that names no art is a typo: its picture would still shrink.
    for (const auto& name : manifest.fullSize)
        if (std::find(sources.begin(), sources.end(), name + ".svg") == sources.end())
            diag.error(manifestPath, "\"fullSize\" names \"" + name + "\", which is no .svg of the folder");
    if (!diag.ok()) return false;

    for (const auto& output : manifest.outputs) {
        std::vector<std::pair<std::string, Image>> images;
        for (const auto& rel : sources) {
            Image image;
            std::string error;
            std::string path = FileIo::joinPath(folder, rel);
            bool full = std::find(manifest.fullSize.begin(), manifest.fullSize.end(), FileIo::stripExtension(rel))
                != manifest.fullSize.end();
            // Rendering goes on after a failure, so that all bad pictures of this output are
            // reported. The check after the loop then ends the build before any file of this
            // output is written.
            if (!SvgRenderer::render(path, full ? 1.0 : output.scale, image, error)) {
                diag.error(path, error);
                continue;
            }
            // The name ends in ".png" for both kinds; the JPEG branch below swaps the extension.
            images.emplace_back(FileIo::stripExtension(rel) + ".png", std::move(image));
        }
        if (!diag.ok()) return false;

        std::string dir = FileIo::joinPath(outputRoot, output.dir);
        if (manifest.kind == "images") {
            // A failed write does not end this loop, so the other images of this output are still
            // tried.
            for (const auto& [name, image] : images) {
                if (manifest.format == "jpg") {
                    std::string out = FileIo::joinPath(dir, FileIo::stripExtension(name) + ".jpg");
                    if (!image.saveJpeg(out)) diag.error(out, "cannot write the image");
                } else {
                    std::string out = FileIo::joinPath(dir, name);
                    if (!image.savePng(out)) diag.error(out, "cannot write the image");
                }
            }
            continue;
        }
        Image atlas;
        PlistValue plist;
        std::string error;
        // Each output is packed afresh, since frame sizes change with the scale; a frame can lie
        // at a different place in each sheet.
        if (!packSheet(images, manifest.trim, manifest.pack, manifest.name + ".png", atlas, plist, error)) {
            diag.error(manifestPath, error);
            return false;
        }
        // The plist names its texture by file name alone, so both files go into the same folder.
        std::string png = FileIo::joinPath(dir, manifest.name + ".png");
        std::string plistPath = FileIo::joinPath(dir, manifest.name + ".plist");
        if (!atlas.savePng(png)) diag.error(png, "cannot write the sheet image");
        if (!FileIo::writeAtomic(plistPath, plist.toXml())) diag.error(plistPath, "cannot write the sheet plist");
    }
    return diag.ok();
}

} // namespace tools
