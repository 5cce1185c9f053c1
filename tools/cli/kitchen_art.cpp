// Renders one art folder (its sheet.json) into sprite sheets or images.
#include <iostream>
#include <string>
#include <vector>

#include "Diagnostics.h"
#include "SpriteSheetBuilder.h"

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() != 2) {
        std::cerr << "usage: kitchen_art FOLDER/sheet.json RESOURCES_DIR\n";
        return 2;
    }
    tools::Diagnostics diag;
    bool ok = tools::SpriteSheetBuilder::build(args[0], args[1], diag);
    diag.print(std::cerr);
    return ok && diag.ok() ? 0 : 1;
}
