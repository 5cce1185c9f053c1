#include "core/PKPlainText.h"

namespace {
// U+00AD in UTF-8; its second byte alone is also the tail of other letters ("í" is C3 AD).
constexpr char kSoftHyphen[] = "\xC2\xAD";
} // namespace

std::string PKPlainText::of(const std::string& shown)
{
    std::string plain;
    plain.reserve(shown.size());
    for (size_t at = 0; at < shown.size();) {
        if (shown.compare(at, 2, kSoftHyphen) == 0) {
            at += 2;
            continue;
        }
        plain += shown[at++];
    }
    return plain;
}
