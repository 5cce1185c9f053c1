#include "app/PKMallocSettings.h"

#include <malloc.h>

namespace PKMallocSettings {

void apply()
{
    // Texture uploads and picture decodes allocate and free buffers of megabytes (a 1024 x
    // 1024 picture is 4 MB decoded) again and again. Memory fresh from the system costs a page
    // fault per 4 KB at first touch, which on a virtual machine made such a buffer cost tens
    // of milliseconds, so those buffers must come back from the heap: a high trim threshold
    // keeps the heap's top, and the mmap threshold keeps blocks up to 8 MB on the heap. Both
    // are set: setting either turns off glibc's sliding mmap threshold, which would otherwise
    // stay at 128 KB. Larger one-off blocks (a big sheet's pixels) are still mapped and go back
    // to the system when freed instead of staying resident in the heap of the thread that
    // decoded them.
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
    mallopt(M_MMAP_THRESHOLD, 8 * 1024 * 1024);
}

} // namespace PKMallocSettings
