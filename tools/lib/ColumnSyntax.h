#pragma once

#include <string>
#include <vector>

namespace tools {

// Strict grammars of the level tables' text columns. The game's parsers skip a malformed
// piece silently, so a typo would just lose an order; the content check rejects it instead.
class ColumnSyntax {
public:
    static const std::vector<std::string>& kinds();
    static bool isKind(const std::string& kind);
    // True when value parses completely as kind; otherwise reason says what is wrong.
    static bool check(const std::string& kind, const std::string& value, std::string& reason);

    static bool isName(const std::string& s); // letters, digits, '_' and blanks, not empty
    static bool isInt(const std::string& s);
    static bool isNumber(const std::string& s);
};

} // namespace tools
