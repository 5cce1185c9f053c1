// kitchen_picture_check FILE: whether a shared photo is a PNG or JPEG picture whose every
// pixel decodes (PictureCheck). The backend runs it with a time limit on a file of its own.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "server/checker/CheckRun.h"
#include "server/checker/PictureCheck.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: kitchen_picture_check FILE\n");
        return 2;
    }
    kitchen::CheckRun::limitResources();
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::puts("cannot check: the file cannot be read");
        return 2;
    }
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return kitchen::CheckRun::verdict(kitchen::PictureCheck::problem(bytes));
}
