// Writes the font-name table Resources/fonts/fonts.json (the fonts stay where their packages put them).
#include <iostream>
#include <string>
#include <vector>

#include "Diagnostics.h"
#include "FontMap.h"

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() != 2) {
        std::cerr << "usage: kitchen_fonts FONTS.json OUT_DIR\n";
        return 2;
    }
    tools::Diagnostics diag;
    tools::FontMap fonts;
    bool ok = fonts.load(args[0], diag) && fonts.build(args[1], diag);
    diag.print(std::cerr);
    return ok && diag.ok() ? 0 : 1;
}
