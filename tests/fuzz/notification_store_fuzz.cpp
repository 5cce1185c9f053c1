// The scheduled-notification file the game reads when it starts and goes to the background.
#include "FuzzSupport.h"
#include "platform/shell/LocalNotificationStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string path = fuzz::writeScratch("local_notifications.json", data, size);
    kitchen::LocalNotificationStore store(path);
    // Reading changes nothing: a second reader finds the same.
    kitchen::LocalNotificationStore again(path);
    fuzz::check(again.pending().size() == store.pending().size() && again.badge() == store.badge());
    return 0;
}
