/*
 * Builds sprite-sheet plist text for tests. The result of frame2, or several results joined, goes
 * in as the framesXml of sheetPlist, which adds the metadata and the closing tags. Strings go in
 * without XML escaping, so callers pass text that is already valid markup.
 */
#pragma once

#include "support/ScratchDir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <unistd.h>

namespace sprites_test {

using ScratchDir = kitchen_test::ScratchDir;

// A sprite-sheet plist around the given frame entries.
inline std::string sheetPlist(int format, const std::string& framesXml, const std::string& extraMetadata = "")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\"><dict>\n<key>frames</key><dict>\n"
        + framesXml + "</dict>\n<key>metadata</key><dict>\n<key>format</key><integer>" + std::to_string(format)
        + "</integer>\n" + extraMetadata + "</dict>\n</dict></plist>\n";
}

// A format-2 frame entry.
inline std::string frame2(const std::string& name, const std::string& rect, bool rotated = false,
                          const std::string& offset = "{0,0}", const std::string& sourceSize = "")
{
    std::string size = sourceSize;
    // With rect "{{1,2},{30,40}}" the separator is found at 5, so the copy starts at 7 and gives
    // "{30,40}}". The separator must be written without spaces to be found.
    if (size.empty()) {
        // "{{x,y},{w,h}}" -> "{w,h}"
        size = rect.substr(rect.find("},{") + 2);
        // Drops the outer closing brace, leaving "{30,40}".
        size.pop_back();
    }
    return "<key>" + name + "</key><dict>" + "<key>frame</key><string>" + rect + "</string>"
        + "<key>offset</key><string>" + offset + "</string>" + "<key>rotated</key>" + (rotated ? "<true/>" : "<false/>")
        + "<key>sourceColorRect</key><string>{{0,0},{1,1}}</string>" + "<key>sourceSize</key><string>" + size
        + "</string></dict>\n";
}

} // namespace sprites_test
