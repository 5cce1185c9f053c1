#pragma once

#include <string>

namespace kitchen {

// One scheduled local notification. The key identifies it for cancelling.
struct LocalNotification {
    std::string key;
    std::string text;
    double fireTime = 0; // wall-clock seconds since 1970
    int badge = 1;       // icon badge number set when it fires
};

} // namespace kitchen
