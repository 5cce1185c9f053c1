// Writes one sound bank from its definition.
#include <iostream>
#include <string>
#include <vector>

#include "Diagnostics.h"
#include "SoundBank.h"

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() != 3) {
        std::cerr << "usage: kitchen_bank BANK.json SOUNDS_DIR OUT.bnk\n";
        return 2;
    }
    tools::Diagnostics diag;
    bool ok = tools::SoundBank::build(args[0], args[1], args[2], diag);
    diag.print(std::cerr);
    // Status 0 needs both a true result and a diag that is ok; either one failing gives 1, while a
    // wrong argument count gives 2.
    return ok && diag.ok() ? 0 : 1;
}
