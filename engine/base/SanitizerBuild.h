#pragma once

namespace cocos2d {

// Whether this build runs under AddressSanitizer (GCC says so with a macro, Clang with a
// feature test): limits on address space and some system calls must then make room for it.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSanitizedBuild = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kSanitizedBuild = true;
#else
inline constexpr bool kSanitizedBuild = false;
#endif
#else
inline constexpr bool kSanitizedBuild = false;
#endif

} // namespace cocos2d
