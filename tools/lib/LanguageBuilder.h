#pragma once

#include <map>
#include <string>
#include <vector>

#include "Diagnostics.h"

namespace tools {

// Builds "language/language.xml" from one tab-separated source per language
// (content/text/<code>.tsv: "key<TAB>text" lines). The result is a property list whose root
// dictionary maps each key to a dictionary of language code -> text.
class LanguageBuilder {
public:
    // key -> (code -> text)
    using Table = std::map<std::string, std::map<std::string, std::string>>;

    static const std::vector<std::string>& knownCodes();

    // Reads one source file into table under code; reports bad lines.
    static bool readSource(const std::string& text, const std::string& name, const std::string& code, Table& table,
                           Diagnostics& diag);
    // Reads every <code>.tsv of the list; en.tsv is the master key list.
    static bool readSources(const std::vector<std::string>& paths, Table& table, Diagnostics& diag);
    static std::string toXml(const Table& table);
    static bool build(const std::vector<std::string>& paths, const std::string& outPath, Diagnostics& diag);

    static bool isValidUtf8(const std::string& s);
};

} // namespace tools
