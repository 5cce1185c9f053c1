#pragma once

#include <map>
#include <string>
#include <vector>

#include "Diagnostics.h"

namespace tools {

// The font table content/fonts/fonts.json: font files from Debian packages ("files") and the
// TTF font names the game asks for mapped to a fallback chain of those files ("fonts").
// The build writes Resources/fonts/fonts.json with name -> ["<file>", ...] for the engine's
// label renderer, which finds each file through fontconfig: the fonts stay in their Debian
// packages (dependencies of ours) and are never copied into the game's content.
class FontMap {
public:
    struct File {
        std::string path;
        std::string package;
    };
    std::map<std::string, File> files;
    std::map<std::string, std::vector<std::string>> fonts;

    bool load(const std::string& path, Diagnostics& diag);
    // Path of a font file key, or of an absolute path given as is; empty when unknown.
    std::string resolve(const std::string& face) const;
    std::string outputJson() const;
    // Writes outDir/fonts.json.
    bool build(const std::string& outDir, Diagnostics& diag) const;

private:
    std::string m_source;
};

} // namespace tools
