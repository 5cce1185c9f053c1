#pragma once

#include <string>

namespace kitchen {

// The base address of an outside service as a setting gives it: an address without a scheme
// means https; trailing slashes are dropped. Plain http is accepted only for this machine
// (localhost, 127.x.x.x, [::1]: the local backend); anything else must be https, since
// keys and session tokens travel with the requests. Refused addresses give "".
class ServiceAddress {
public:
    static std::string normalise(const std::string& address);
    static bool isLoopbackHost(const std::string& host);
};

} // namespace kitchen
