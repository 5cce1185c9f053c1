/*
 * Escapes text byte by byte, so a character of several UTF-8 bytes gives several escapes.
 */
#include "platform/net/UrlEncoding.h"

namespace kitchen {

std::string UrlEncoding::component(const std::string& text)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'
            || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out += (char)c;
        } else {
            out += '%';
            // As c is unsigned, both indexes stay within 0 to 15: byte 0xE9 gives %E9.
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

} // namespace kitchen
