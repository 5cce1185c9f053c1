/*
 * Turns a configured address into one uniform base URL, or "" when it cannot be used. normalise
 * trims it, splits off the scheme, checks the host part and rebuilds the URL; isLoopbackHost,
 * which expects a lower-case host without its port, decides whether http may stay.
 */
#include "platform/net/ServiceAddress.h"

#include <algorithm>
#include <cctype>

namespace kitchen {

bool ServiceAddress::isLoopbackHost(const std::string& host)
{
    if (host == "localhost" || host == "[::1]") return true;
    // 127.a.b.c with four numbers, nothing around them.
    int parts = 0;
    size_t i = 0;
    while (i <= host.size()) {
        size_t end = host.find('.', i);
        if (end == std::string::npos) end = host.size();
        std::string part = host.substr(i, end - i);
        if (part.empty() || part.size() > 3 || part.find_first_not_of("0123456789") != std::string::npos) return false;
        if (parts == 0 && part != "127") return false;
        ++parts;
        i = end + 1;
    }
    return parts == 4;
}

std::string ServiceAddress::normalise(const std::string& address)
{
    std::string url = address;
    auto notSpace = [](unsigned char c) { return !std::isspace(c); };
    url.erase(url.begin(), std::find_if(url.begin(), url.end(), notSpace));
    url.erase(std::find_if(url.rbegin(), url.rend(), notSpace).base(), url.end());
    size_t schemeEnd = url.find("://");
    std::string scheme = schemeEnd == std::string::npos ? "https" : url.substr(0, schemeEnd);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return (char)std::tolower(c); });
    std::string rest = schemeEnd == std::string::npos ? url : url.substr(schemeEnd + 3);
    while (!rest.empty() && rest.back() == '/') rest.pop_back();
    if (rest.empty()) return "";
    // Host and port, then an optional path; no user name, query or fragment.
    size_t hostEnd = rest.find('/');
    std::string authority = rest.substr(0, hostEnd);
    // With a user name let through, "localhost:1@other" would pass as localhost below although its
    // host is "other".
    if (authority.empty() || authority.find_first_of("@?#\\ ") != std::string::npos
        || rest.find_first_of("?#") != std::string::npos) {
        return "";
    }
    std::string host = authority;
    if (host[0] == '[') {
        size_t close = host.find(']');
        if (close == std::string::npos) return "";
        host = host.substr(0, close + 1);
    } else {
        host = host.substr(0, host.find(':'));
    }
    std::transform(host.begin(), host.end(), host.begin(), [](unsigned char c) { return (char)std::tolower(c); });
    if (host.empty() || host[0] == '-') return "";
    // The lower-cased host serves the checks alone: rest keeps its letters, as a path may be
    // case-sensitive.
    if (scheme == "https") return "https://" + rest;
    if (scheme == "http" && isLoopbackHost(host)) return "http://" + rest;
    return "";
}

} // namespace kitchen
