/*
 * Reads the frames of a sprite-sheet plist into a map by name and cuts single pictures out of the
 * sheet's texture. load parses the file and passes the tree to fromPlist, which checks the format
 * and uses parseRect and parsePair to turn geometry strings into numbers. framePicture is
 * independent of that state: it needs only a Frame and the texture image.
 */
#include "SheetIndex.h"

#include <cmath>
#include <cstdio>

#include "FileIo.h"

namespace tools {

bool SheetIndex::parsePair(const std::string& text, double& a, double& b)
{
    char close = 0;
    // sscanf returns 2 for "{3,4}" and 3 when another character follows the brace; both are
    // accepted. A text with one number gives 1 and fails, with a already written.
    return std::sscanf(text.c_str(), " {%lf ,%lf }%c", &a, &b, &close) >= 2;
}

bool SheetIndex::parseRect(const std::string& text, double& x, double& y, double& w, double& h)
{
    // A blank in the format matches any run of white space, including none, so "{{0,0},{10,20}}"
    // and a spaced-out form both read.
    return std::sscanf(text.c_str(), " { {%lf ,%lf } , {%lf ,%lf } }", &x, &y, &w, &h) == 4;
}

bool SheetIndex::load(const std::string& path, std::string& error)
{
    auto text = FileIo::readText(path);
    if (!text) {
        error = "cannot read " + path;
        return false;
    }
    PlistValue root;
    int line = 0;
    if (!PlistValue::parse(*text, root, error, line)) {
        if (line) error += " (line " + std::to_string(line) + ")";
        return false;
    }
    return fromPlist(root, error);
}

// Old frames are dropped first. A failure part-way leaves the frames read so far in the map, so
// use the index only after true.
bool SheetIndex::fromPlist(const PlistValue& root, std::string& error)
{
    m_frames.clear();
    const PlistValue* frames = root.isDict() ? root.find("frames") : nullptr;
    const PlistValue* metadata = root.isDict() ? root.find("metadata") : nullptr;
    if (!frames || !frames->isDict()) {
        error = "no \"frames\" dictionary";
        return false;
    }
    if (metadata && metadata->isDict()) {
        const PlistValue* format = metadata->find("format");
        // A sheet that states no format is accepted; only a stated one other than 1 or 2 is
        // refused.
        if (format && format->text() != "1" && format->text() != "2") {
            error = "sheet format " + format->text() + " (1 or 2 expected)";
            return false;
        }
        if (const PlistValue* t = metadata->find("textureFileName")) m_texture = t->text();
    }
    for (const auto& [name, value] : frames->entries()) {
        const PlistValue* rect = value.find("frame");
        const PlistValue* offset = value.find("offset");
        const PlistValue* source = value.find("sourceSize");
        double x, y, w, h, ox = 0, oy = 0, sw, sh;
        // offset may be absent and then counts as 0,0, but one that is present and unreadable
        // fails the whole sheet.
        if (!rect || !source || !parseRect(rect->text(), x, y, w, h) || !parsePair(source->text(), sw, sh)
            || (offset && !parsePair(offset->text(), ox, oy))) {
            error = "frame \"" + name + "\" lacks a readable frame/offset/sourceSize";
            return false;
        }
        Frame f;
        // lround rounds halves away from zero (3.5 to 4, -3.5 to -4), where a plain cast would cut
        // the fraction off.
        f.x = (int)std::lround(x);
        f.y = (int)std::lround(y);
        f.width = (int)std::lround(w);
        f.height = (int)std::lround(h);
        f.offsetX = (int)std::lround(ox);
        f.offsetY = (int)std::lround(oy);
        f.sourceWidth = (int)std::lround(sw);
        f.sourceHeight = (int)std::lround(sh);
        const PlistValue* rotated = value.find("rotated");
        f.rotated = rotated && rotated->text() == "1";
        m_frames[name] = f;
    }
    return true;
}

// The pointer refers into m_frames, so it must not be kept across another load or fromPlist.
const SheetIndex::Frame* SheetIndex::find(const std::string& name) const
{
    auto it = m_frames.find(name);
    return it == m_frames.end() ? nullptr : &it->second;
}

Image SheetIndex::framePicture(const Frame& frame, const Image& texture)
{
    // A rotated frame is stored turned clockwise: its region is height x width.
    IntRect region {frame.x, frame.y, frame.rotated ? frame.height : frame.width,
                    frame.rotated ? frame.width : frame.height};
    // Tested before crop, so the crop rectangle is non-empty and inside the texture.
    if (region.x < 0 || region.y < 0 || region.w <= 0 || region.h <= 0 || region.x + region.w > texture.width()
        || region.y + region.h > texture.height())
        return {};
    Image picture = texture.crop(region);
    // Three clockwise quarter turns equal one counter-clockwise turn and undo the packer's. A 10 x
    // 30 frame stored as 30 x 10 comes back as 10 x 30.
    if (frame.rotated) picture = picture.rotatedClockwise().rotatedClockwise().rotatedClockwise();
    return picture;
}

} // namespace tools
