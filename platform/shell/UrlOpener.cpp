/*
 * Turns an address from the game into a plain web address and hands it to the desktop's opener
 * program. open() first passes the text through toWebUrl, which either returns a rewritten http or
 * https address or nothing, and only that result goes any further. The launch itself goes through
 * the environment reader and launcher held in the options, so both can be replaced. By default the
 * program is started as a detached process that the game does not have to wait for.
 */
#include "platform/shell/UrlOpener.h"
#include "base/CCLogPriority.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "base/ccMacros.h"

namespace kitchen {

namespace {

std::string lowerCased(std::string s)
{
    // The parameter is unsigned char because tolower is undefined for negative char values.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return (char)std::tolower(c); });
    return s;
}

std::optional<std::string> processEnv(const std::string& name)
{
    const char* v = std::getenv(name.c_str());
    if (!v) return std::nullopt;
    return std::string(v);
}

// Host: letters, digits, '-' and '.', not starting with '-' or '.', optional ":port".
bool validAuthority(const std::string& authority)
{
    if (authority.empty()) return false;
    size_t colon = authority.find(':');
    // Without a colon this takes the whole text. Only the first colon splits, so in "a:80:1" the
    // port is "80:1" and fails the digit test below.
    std::string host = authority.substr(0, colon);
    if (host.empty() || host.front() == '-' || host.front() == '.') return false;
    for (unsigned char c : host)
        if (!std::isalnum(c) && c != '-' && c != '.') return false;
    if (colon != std::string::npos) {
        std::string port = authority.substr(colon + 1);
        if (port.empty() || port.size() > 5) return false;
        for (unsigned char c : port)
            if (!std::isdigit(c)) return false;
    }
    return true;
}

} // namespace

std::optional<std::string> UrlOpener::toWebUrl(const std::string& url)
{
    if (url.empty() || url.size() > kMaxLength) return std::nullopt;
    // Printable ASCII without blanks, quotes, angle brackets or backslashes: anything else
    // must come percent-encoded.
    for (unsigned char c : url) {
        if (c <= 0x20 || c >= 0x7f || c == '"' || c == '\'' || c == '<' || c == '>' || c == '\\' || c == '`')
            return std::nullopt;
    }
    size_t sep = url.find("://");
    if (sep == std::string::npos || sep == 0) return std::nullopt;
    std::string scheme = lowerCased(url.substr(0, sep));
    std::string rest = url.substr(sep + 3);
    // With no path, query or fragment, end is npos and all of rest is the authority.
    size_t end = rest.find_first_of("/?#");
    std::string authority = rest.substr(0, end);
    if (authority.find('@') != std::string::npos || !validAuthority(authority)) return std::nullopt;
    // The scheme comes out in lower case; host, path and query keep the case they came in.
    if (scheme == "http" || scheme == "https") return scheme + "://" + rest;
    if (scheme == "itms-apps" || scheme == "itms" || scheme == "itms-appss" || scheme == "itmss")
        return "https://" + rest;
    return std::nullopt;
}

UrlOpener::UrlOpener(Options options) : m_options(std::move(options))
{
    // Filling the defaults here lets the other methods call both functions without testing for
    // empty ones.
    if (!m_options.env) m_options.env = processEnv;
    if (!m_options.launcher) m_options.launcher = forkExec;
}

bool UrlOpener::desktopPresent() const
{
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        auto v = m_options.env(name);
        // A variable that is set but empty counts as no desktop.
        if (v && !v->empty()) return true;
    }
    return false;
}

bool UrlOpener::open(const std::string& url)
{
    std::optional<std::string> web = toWebUrl(url);
    if (!web) {
        // Only the length goes to the log: a refused address may be anything.
        CCLOG("shell: refused to open an address (%zu bytes): not a web or store address", url.size());
        return false;
    }
    if (!m_options.enabled || m_options.headless || !desktopPresent()) {
        cocos2d::CCLogInfo("shell: open %s (not handed to a desktop: %s)", web->c_str(),
              !m_options.enabled       ? "opening is off"
                  : m_options.headless ? "headless run"
                                       : "no desktop");
        return true;
    }
    cocos2d::CCLogInfo("shell: open %s", web->c_str());
    // A failed launch is only logged; the result still says that the address was accepted.
    if (!m_options.launcher({"xdg-open", *web})) CCLOG("shell: could not start xdg-open");
    return true;
}

bool UrlOpener::forkExec(const std::vector<std::string>& argv)
{
    if (argv.empty()) return false;
    // Resolve the program before forking: the child may only make async-signal-safe calls.
    std::string program = argv[0];
    if (program.find('/') == std::string::npos) {
        std::string found;
        std::string path = processEnv("PATH").value_or("/usr/local/bin:/usr/bin:/bin");
        size_t start = 0;
        // The test is <= so that an empty last entry, as in "/bin:", still reaches the break
        // below. Empty entries are skipped, so the current directory is not searched for them.
        while (start <= path.size()) {
            size_t end = path.find(':', start);
            std::string dir = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
            if (!dir.empty()) {
                std::string candidate = dir + "/" + program;
                if (access(candidate.c_str(), X_OK) == 0) {
                    found = candidate;
                    break;
                }
            }
            if (end == std::string::npos) break;
            start = end + 1;
        }
        if (found.empty()) return false;
        program = found;
    }
    // Built before the fork because growing a vector allocates, which the child must not do. The
    // pointers borrow argv's strings, and execv needs the closing null.
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        // Only async-signal-safe calls from here on.
        pid_t grandchild = fork();
        // The middle process exits at once, so the wait below is short and the orphaned grandchild
        // is reaped by the system. Its exit code tells the parent whether the second fork worked.
        if (grandchild != 0) _exit(grandchild < 0 ? 1 : 0);
        // A session of its own detaches the program from the game's terminal.
        setsid();
        int devnull = ::open("/dev/null", O_RDWR);
        if (devnull >= 0) {
            dup2(devnull, 0);
            dup2(devnull, 1);
            dup2(devnull, 2);
            // If /dev/null itself landed on 0, 1 or 2, closing it would undo the redirection.
            if (devnull > 2) ::close(devnull);
        }
        execv(program.c_str(), args.data());
        // Reached only when execv fails. _exit skips the exit handlers and stdio buffers copied
        // from the game, which exit would run and flush a second time.
        _exit(127);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        // A signal can interrupt the wait, which is then simply repeated.
        if (errno != EINTR) return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace kitchen
