#pragma once

#include <string>
#include <utility>
#include <vector>

#include "Diagnostics.h"
#include "Image.h"
#include "PlistValue.h"
#include "SheetPacker.h"

namespace tools {

// Builds one art folder (content/art/<folder>/) as described by its sheet.json: every SVG is
// rendered at each output scale, then either packed into a format-2 sprite sheet
// (<dir>/<name>.png + .plist, frames named after the SVG paths with ".png") or written as a
// single image per SVG (<dir>/<path>.png, or .jpg with "format": "jpg").
class SpriteSheetBuilder {
public:
    struct Output {
        std::string dir;
        double scale = 1.0;
    };
    struct Manifest {
        std::string kind; // "sheet" or "images"
        std::string name;
        std::vector<Output> outputs;
        bool trim = true;
        // Single images only: "png" (default) or "jpg" (opaque pictures loaded by a .jpg name).
        std::string format = "png";
        // Sheets are cut down to their frames: the engine takes any texture size.
        PackOptions pack {.powerOfTwo = false};
        // Art paths (without ".svg") drawn at scale 1.0 in every output: pictures the game
        // itself scales by the screen class's factor, which would shrink twice otherwise.
        std::vector<std::string> fullSize;
    };

    static bool readManifest(const std::string& path, Manifest& manifest, Diagnostics& diag);
    // Builds every output of the folder under outputRoot.
    static bool build(const std::string& manifestPath, const std::string& outputRoot, Diagnostics& diag);

    // The packing core: images (frame name, untrimmed image) -> atlas image and plist.
    static bool packSheet(const std::vector<std::pair<std::string, Image>>& images, bool trim,
                          const PackOptions& options, const std::string& textureFileName, Image& atlas,
                          PlistValue& plist, std::string& error);
};

} // namespace tools
