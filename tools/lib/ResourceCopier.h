#pragma once

#include <string>

#include "Diagnostics.h"

namespace tools {

// Copies a hand-written resource (layout or scene JSON, particle plist, ...) to Resources
// after checking that the engine's readers can take it: JSON must parse, a GUI layout's
// widget tree must have a classname and options on every node, a plist must be a well-formed
// property list. The file is copied byte for byte.
class ResourceCopier {
public:
    static bool check(const std::string& sourcePath, Diagnostics& diag);
    static bool copy(const std::string& sourcePath, const std::string& outputPath, Diagnostics& diag);
};

} // namespace tools
