// kitchen_video_check FILE: whether an uploaded video is a VP8 recording the game plays back
// whole (RecordingCheck, with the game's own decoder). The backend runs it with a time limit
// on a file of its own.
#include <cstdio>

#include "server/checker/CheckRun.h"
#include "server/checker/RecordingCheck.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: kitchen_video_check FILE\n");
        return 2;
    }
    kitchen::CheckRun::limitResources();
    return kitchen::CheckRun::verdict(kitchen::RecordingCheck::problem(argv[1]));
}
