// Checks a hand-written resource and copies it into Resources.
#include <iostream>
#include <string>
#include <vector>

#include "Diagnostics.h"
#include "ResourceCopier.h"

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() != 2) {
        std::cerr << "usage: kitchen_copy SOURCE OUT\n";
        return 2;
    }
    tools::Diagnostics diag;
    bool ok = tools::ResourceCopier::copy(args[0], args[1], diag);
    // Messages are printed before the result is judged, so whatever copy recorded reaches stderr
    // on success as well as on failure, which exits with 1.
    diag.print(std::cerr);
    return ok && diag.ok() ? 0 : 1;
}
