#pragma once

#include <map>
#include <string>

namespace kitchen {

// What the process was started with that the outside clients may want to see (on a phone:
// a notification or an address that opened the game). A desktop launch has none.
using LaunchOptions = std::map<std::string, std::string>;

} // namespace kitchen
