// Builds the language file from the per-language text sources.
#include <iostream>
#include <string>
#include <vector>

#include "Diagnostics.h"
#include "LanguageBuilder.h"

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() < 2) {
        std::cerr << "usage: kitchen_text OUT.xml CODE.tsv...\n";
        return 2;
    }
    tools::Diagnostics diag;
    // The output comes first on the command line, so everything after args[0] is a source; the
    // size check above guarantees at least one of them.
    bool ok = tools::LanguageBuilder::build(std::vector<std::string>(args.begin() + 1, args.end()), args[0], diag);
    diag.print(std::cerr);
    return ok && diag.ok() ? 0 : 1;
}
