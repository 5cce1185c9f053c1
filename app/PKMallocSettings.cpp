#include "app/PKMallocSettings.h"

#include <malloc.h>

namespace PKMallocSettings {

void apply()
{
    // Texture uploads allocate and free large buffers every frame; a high trim threshold
    // keeps glibc from handing the top of the heap back and faulting it in again each time.
    // The mmap threshold stays glibc's own: it rises to the size of a large block once one
    // is freed, so buffers that come back every frame soon live on the heap anyway, while
    // one-off blocks (a decoded sheet's pixels, megabytes each) go back to the system when
    // freed instead of staying resident in the heap of the thread that decoded them.
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
}

} // namespace PKMallocSettings
