// Builds an SQLite database from its SQL source.
#include <iostream>
#include <string>
#include <vector>

#include "Diagnostics.h"
#include "SqlDatabaseBuilder.h"

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() != 2) {
        std::cerr << "usage: kitchen_sqldb SOURCE.sql OUT.s3db\n";
        return 2;
    }
    tools::Diagnostics diag;
    bool ok = tools::SqlDatabaseBuilder::build(args[0], args[1], diag);
    diag.print(std::cerr);
    // A true result alone is not enough for status 0: if diag is not ok the tool still exits with
    // 1, so the calling build stops.
    return ok && diag.ok() ? 0 : 1;
}
