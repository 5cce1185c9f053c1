#pragma once

#include <string>
#include <vector>

#include "Diagnostics.h"

namespace tools {

// The lists of names the game looks up (content/required/*.txt), one directive per line.
class RequiredList {
public:
    struct Line {
        std::string file;
        int line = 0;
        std::string directive;
        std::vector<std::string> args; // for sql-like directives: the leading args, then the SQL as the last one
    };

    // Parses text; malformed lines (unknown directive, bad quoting, too few arguments) are reported.
    static bool parse(const std::string& text, const std::string& name, std::vector<Line>& out, Diagnostics& diag);
    // Every *.txt in dir, in name order.
    static bool loadDir(const std::string& dir, std::vector<Line>& out, Diagnostics& diag);
    static bool tokenize(const std::string& text, std::vector<std::string>& tokens, std::string& error);
};

} // namespace tools
