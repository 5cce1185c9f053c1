// The test programs play videos through the build's video decoding process: it sits beside
// the game's program, which finds it there by itself; a test program is elsewhere.
#include "platform/video/ffmpeg/DecoderProcess.h"

namespace {
const bool g_decoderProgramSet = (kitchen::DecoderProcess::setProgram(KITCHEN_VIDEO_DECODE_PROGRAM), true);
} // namespace
