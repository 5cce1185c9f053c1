/*
 * Writes decoded video to a descriptor as tagged messages and parses the fields of those a reader
 * gets. Numbers go low byte first, whatever the machine's own order. A frame carries no length, so
 * its reader has to know the size from the opened message.
 */
#include "platform/video/ffmpeg/VideoFrameStream.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

namespace kitchen {

namespace {

// A pipe may take part of the data, so the rest is written in turn; a signal's interruption is
// retried.
bool writeAll(int fd, const uint8_t* data, size_t size)
{
    while (size > 0) {
        const ssize_t put = ::write(fd, data, size);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        data += put;
        size -= (size_t)put;
    }
    return true;
}

// The value 0x0102 in 2 bytes is appended as 2, 1.
void putInt(std::vector<uint8_t>& out, uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i) out.push_back((uint8_t)(v >> (8 * i)));
}

void putDouble(std::vector<uint8_t>& out, double v)
{
    uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    // Low half first, as getDouble puts it together again.
    putInt(out, (uint32_t)bits, 4);
    putInt(out, (uint32_t)(bits >> 32), 4);
}

uint32_t getInt(const uint8_t* p)
{
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

double getDouble(const uint8_t* p)
{
    const uint64_t bits = (uint64_t)getInt(p) | (uint64_t)getInt(p + 4) << 32;
    double v = 0;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

} // namespace

bool VideoFrameStream::writeOpened(int fd, int width, int height, double frameRate)
{
    std::vector<uint8_t> out {kOpened};
    putInt(out, (uint32_t)width, 4);
    putInt(out, (uint32_t)height, 4);
    putDouble(out, frameRate);
    return writeAll(fd, out.data(), out.size());
}

bool VideoFrameStream::writeRefused(int fd, int failure, const std::string& reason)
{
    // The cut at 1024 bytes keeps the length within its two-byte field.
    const size_t length = std::min<size_t>(reason.size(), 1024);
    std::vector<uint8_t> out {kRefused, (uint8_t)failure};
    putInt(out, (uint32_t)length, 2);
    out.insert(out.end(), reason.begin(), reason.begin() + (long)length);
    return writeAll(fd, out.data(), out.size());
}

bool VideoFrameStream::writeFrame(int fd, double seconds, const std::vector<uint8_t>& rgba)
{
    std::vector<uint8_t> out {kFrame};
    putDouble(out, seconds);
    // The pixels are written straight from the caller's buffer, which saves copying a whole frame.
    return writeAll(fd, out.data(), out.size()) && writeAll(fd, rgba.data(), rgba.size());
}

bool VideoFrameStream::writeEnd(int fd, uint8_t flags)
{
    const uint8_t out[2] = {kEnd, flags};
    return writeAll(fd, out, sizeof out);
}

// Takes the 16 bytes after the tag: width at 0, height at 4, rate at 8. The outputs stay untouched
// when it returns false.
bool VideoFrameStream::parseOpened(const uint8_t* bytes, int& width, int& height, double& frameRate)
{
    const uint32_t w = getInt(bytes), h = getInt(bytes + 4);
    const double rate = getDouble(bytes + 8);
    // Sides are compared unsigned, before the cast to int could turn a huge one negative. NaN
    // would pass both rate comparisons, hence isfinite; a rate of 0 is accepted.
    if (w == 0 || h == 0 || w > (uint32_t)kMaxSide || h > (uint32_t)kMaxSide || !std::isfinite(rate) || rate < 0
        || rate > 1000) {
        return false;
    }
    width = (int)w;
    height = (int)h;
    frameRate = rate;
    return true;
}

double VideoFrameStream::parseSeconds(const uint8_t* bytes) { return getDouble(bytes); }

} // namespace kitchen
