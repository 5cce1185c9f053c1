// Generates a bitmap font (.fnt + page PNG) from its recipe.
#include <iostream>
#include <string>
#include <vector>

#include "BMFontGenerator.h"
#include "Diagnostics.h"

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() != 3) {
        std::cerr << "usage: kitchen_bmfont RECIPE.json FONTS.json RESOURCES_DIR\n";
        return 2;
    }
    tools::Diagnostics diag;
    // The third argument is only a root: build appends the recipe's own "dir" to it and names both
    // output files after the recipe file.
    bool ok = tools::BMFontGenerator::build(args[0], args[1], args[2], diag);
    diag.print(std::cerr);
    return ok && diag.ok() ? 0 : 1;
}
