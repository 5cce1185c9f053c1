#pragma once

#include <string>

#include "Diagnostics.h"
#include "JsonDocument.h"

namespace tools {

// Checks an armature .ExportJson source and writes it to Resources with "texture_data" filled
// from the sprite sheets it lists in "config_file_path" (already built next to the output):
// width and height come from each image's untrimmed size, the anchor (pX, pY) from the
// source's texture_data entry, 0.5/0.5 when the source gives none.
class ArmatureBuilder {
public:
    // outputPath decides where config_file_path sheets are looked up (its folder).
    static bool build(const std::string& sourcePath, const std::string& outputPath, Diagnostics& diag);
    // The checking and filling on a parsed document; sheetDir is the folder of the sheets.
    static bool process(JsonDocument& doc, const std::string& sheetDir, Diagnostics& diag);
};

} // namespace tools
