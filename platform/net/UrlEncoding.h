#pragma once

#include <string>

namespace kitchen {

// Percent-encoding of one URL component (a query key or value, a path segment): every byte
// but the unreserved characters A-Z a-z 0-9 - . _ ~ becomes %XX, so outside input cannot
// change the shape of an address.
class UrlEncoding {
public:
    static std::string component(const std::string& text);
};

} // namespace kitchen
