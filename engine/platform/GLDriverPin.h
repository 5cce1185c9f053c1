#pragma once

namespace cocos2d {

// In sanitizer builds, keeps the loaded GL driver libraries mapped until the process
// ends. Mesa leaks a little per context and unloads its driver before the leak report,
// which then cannot name (or suppress) the culprit; pinned, the report names the driver
// and tests/lsan.supp filters it while our own leaks still fail the run. No-op otherwise.
void pinGLDriverLibraries();

} // namespace cocos2d
