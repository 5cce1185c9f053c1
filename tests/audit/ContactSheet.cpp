/*
 * Shrinks each frame to a thumbnail as it arrives, so full-size pixels are not kept, and later
 * copies the thumbnails into one RGBA picture. Names and thumbnails are appended in pairs, so one
 * index serves both and fixes the grid cell. Saving only reads them, so it may be repeated as more
 * frames come in.
 */
#include "ContactSheet.h"

#include <algorithm>
#include <fstream>

#include "platform/CCImage.h"

namespace {

constexpr int kGap = 6;

} // namespace

void ContactSheet::add(const std::string& name, const AuditFrame& frame)
{
    if (frame.empty()) return;
    // A box filter: each thumbnail pixel averages the frame pixels it covers.
    AuditFrame thumb;
    thumb.width = m_thumbWidth;
    // Keeps the frame's proportions: 1280x720 at width 320 gives 180 rows. A very flat frame still
    // gets one.
    thumb.height = std::max(1, frame.height * m_thumbWidth / frame.width);
    thumb.rgba.assign(size_t(thumb.width) * thumb.height * 4, 0);
    for (int y = 0; y < thumb.height; ++y)
        for (int x = 0; x < thumb.width; ++x) {
            // At least one source pixel per thumbnail pixel, even when a small frame is enlarged,
            // so n is never zero below. From 1280 to 320, x = 1 averages columns 4 to 7.
            int x0 = x * frame.width / thumb.width, x1 = std::max(x0 + 1, (x + 1) * frame.width / thumb.width);
            int y0 = y * frame.height / thumb.height, y1 = std::max(y0 + 1, (y + 1) * frame.height / thumb.height);
            unsigned sum[3] = {0, 0, 0};
            unsigned n = 0;
            for (int sy = y0; sy < y1; ++sy)
                for (int sx = x0; sx < x1; ++sx) {
                    const unsigned char* p = frame.at(sx, sy);
                    for (int c = 0; c < 3; ++c) sum[c] += p[c];
                    ++n;
                }
            unsigned char* out = &thumb.rgba[(size_t(y) * thumb.width + x) * 4];
            for (int c = 0; c < 3; ++c) out[c] = (unsigned char)(sum[c] / n);
            out[3] = 255;
        }
    m_names.push_back(name);
    m_thumbs.push_back(std::move(thumb));
}

bool ContactSheet::save(const std::string& path) const
{
    if (m_thumbs.empty()) return false;
    int cellHeight = 0;
    for (const AuditFrame& thumb : m_thumbs) cellHeight = std::max(cellHeight, thumb.height);
    int columns = std::min<int>(m_columns, (int)m_thumbs.size());
    // Rounds up: 7 thumbnails in 5 columns need 2 rows.
    int rows = ((int)m_thumbs.size() + columns - 1) / columns;
    int width = columns * (m_thumbWidth + kGap) + kGap;
    int height = rows * (cellHeight + kGap) + kGap;
    std::vector<unsigned char> sheet(size_t(width) * height * 4, 48);
    for (size_t i = 3; i < sheet.size(); i += 4) sheet[i] = 255;
    for (size_t i = 0; i < m_thumbs.size(); ++i) {
        const AuditFrame& thumb = m_thumbs[i];
        int left = kGap + int(i % columns) * (m_thumbWidth + kGap);
        int top = kGap + int(i / columns) * (cellHeight + kGap);
        // Thumbnails share one width but not one height; a shorter one sits at its cell's top with
        // background below.
        for (int y = 0; y < thumb.height; ++y)
            std::copy_n(thumb.at(0, y), size_t(thumb.width) * 4, &sheet[(size_t(top + y) * width + left) * 4]);
    }
    cocos2d::CCImage image;
    if (!image.initWithRawData(sheet.data(), (int)sheet.size(), width, height)) return false;
    if (!image.saveToFile(path.c_str())) return false;
    // Swaps the last four characters, whatever they are, for .txt; a path of four or fewer keeps
    // them all.
    std::string listPath = path.substr(0, path.size() - (path.size() > 4 ? 4 : 0)) + ".txt";
    std::ofstream list(listPath);
    for (size_t i = 0; i < m_names.size(); ++i) list << m_names[i] << ((i + 1) % columns == 0 ? "\n" : "  ");
    list << "\n";
    return true;
}
