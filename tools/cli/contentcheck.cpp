// Checks a built Resources folder against the required-name lists; exit 1 names every gap.
#include <iostream>
#include <string>
#include <vector>

#include "ContentChecker.h"
#include "Diagnostics.h"
#include "RequiredList.h"

// Returns 2 for a wrong argument count, 1 when diag is not ok after the check, and 0 otherwise, so
// a build script can tell misuse from gaps.
int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() != 2) {
        std::cerr << "usage: contentcheck RESOURCES_DIR REQUIRED_DIR\n";
        return 2;
    }
    tools::Diagnostics diag;
    std::vector<tools::RequiredList::Line> lines;
    // The lists are read first because check works on the collected lines; both steps report into
    // the same diag, so the verdict below covers both.
    tools::RequiredList::loadDir(args[1], lines, diag);
    tools::ContentChecker checker(args[0]);
    checker.check(lines, diag);
    diag.print(std::cerr);
    if (!diag.ok()) {
        std::cerr << "contentcheck: " << diag.messages().size() << " problem(s) in " << args[0] << "\n";
        return 1;
    }
    std::cout << "contentcheck: " << lines.size() << " requirement line(s) hold\n";
    return 0;
}
