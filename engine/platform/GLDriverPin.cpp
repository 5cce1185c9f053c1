/*
 * In address-sanitizer builds, walks the loaded shared objects and pins those whose path contains
 * one of a few graphics library names; in other builds the function is empty.
 */
#include "platform/GLDriverPin.h"

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>

#include <cstring>
#endif

namespace cocos2d {

#if defined(__SANITIZE_ADDRESS__)
static int pinIfDriver(struct dl_phdr_info* info, size_t, void*)
{
    const char* name = info->dlpi_name;
    // The main program is reported with an empty name. Returning 0 continues the walk.
    if (!name || !*name) return 0;
    static const char* const kDriverParts[] = {"_dri.so", "libgallium", "libEGL_mesa", "libglapi", "libLLVM",
                                               "libSDL2", "libGLESv2", "libEGL.so", "libGLdispatch"};
    for (const char* part : kDriverParts) {
        if (std::strstr(name, part)) {
            // RTLD_NOLOAD only takes another reference; NODELETE keeps the mapping at exit.
            dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            break;
        }
    }
    return 0;
}
#endif

void pinGLDriverLibraries()
{
#if defined(__SANITIZE_ADDRESS__)
    // Sees only libraries loaded by now, so the call belongs after the driver has been loaded.
    dl_iterate_phdr(pinIfDriver, nullptr);
#endif
}

} // namespace cocos2d
