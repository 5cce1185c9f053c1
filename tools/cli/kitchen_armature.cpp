// Checks an armature and fills its texture data from the built sheets.
#include <iostream>
#include <string>
#include <vector>

#include "ArmatureBuilder.h"
#include "Diagnostics.h"

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() != 2) {
        std::cerr << "usage: kitchen_armature SOURCE.ExportJson OUT.ExportJson\n";
        return 2;
    }
    tools::Diagnostics diag;
    bool ok = tools::ArmatureBuilder::build(args[0], args[1], diag);
    diag.print(std::cerr);
    return ok && diag.ok() ? 0 : 1;
}
