#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kitchen {

// Opens addresses on a Linux desktop. Only web addresses go out: http and https as they
// are, and the store schemes (itms-apps, itms, itms-appss, itmss) mapped to https on the
// same host and path. Anything else (file:, javascript:, data:, ...), control characters,
// blanks, quotes, a missing host and overlong addresses are refused.
//
// Every request is logged. An accepted address is handed to xdg-open (fork and exec, no
// shell) only when a desktop is present ($DISPLAY or $WAYLAND_DISPLAY), the run is not
// headless and opening is switched on; otherwise it is only logged.
class UrlOpener {
public:
    // Starts argv[0] with the arguments; false when it could not be started.
    using Launcher = std::function<bool(const std::vector<std::string>& argv)>;
    using EnvironmentReader = std::function<std::optional<std::string>(const std::string& name)>;

    static constexpr size_t kMaxLength = 2048;

    // The web address to open for url, or nothing when it is refused.
    static std::optional<std::string> toWebUrl(const std::string& url);

    struct Options {
        bool headless = false;
        bool enabled = true;   // the shell.open_urls setting
        EnvironmentReader env; // default: the process environment
        Launcher launcher;     // default: forkExec
    };
    explicit UrlOpener(Options options);

    // True when the address was accepted (whether or not a desktop was there to open it).
    bool open(const std::string& url);
    bool desktopPresent() const;

    // Double fork, so no child is left to reap; the grandchild runs argv[0] (found on PATH) with
    // its output sent to /dev/null.
    static bool forkExec(const std::vector<std::string>& argv);

private:
    Options m_options;
};

} // namespace kitchen
