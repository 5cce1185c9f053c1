#pragma once

#include <cstddef>
#include <string>

namespace kitchen {

// What the video decoding process (kitchen_video_decode) may still do once it reads a video
// that may be hostile: read its input (descriptor 0), write frames (1) and messages (2), and
// manage its own memory, within a processor time and a memory limit. Every other descriptor
// is closed; on x86-64 a seccomp filter ends the process at any other system call (opening a
// file or a socket, starting a program, mapping code) and nothing it starts gains privileges.
// Built with AddressSanitizer, such a call fails instead, a few the sanitizers need are
// allowed (pipes, writes, signal stacks) and the memory limit is left to the sanitizer.
class DecoderConfinement {
public:
    struct Limits {
        int cpuSeconds = 60;
        size_t memoryBytes = (size_t)2 << 30;
    };
    // "" once confined; otherwise what could not be set (the process should not go on).
    static std::string apply(const Limits& limits);
};

} // namespace kitchen
