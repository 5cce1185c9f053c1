/*
 * Accepts or refuses an address by UrlOpener's rules, but only records the outcome and starts no
 * program.
 */
#include "platform/shell/ScriptedShell.h"

#include "platform/shell/UrlOpener.h"

namespace kitchen {

bool ScriptedShell::openURL(const std::string& url)
{
    std::optional<std::string> web = UrlOpener::toWebUrl(url);
    if (!web) {
        m_refused.push_back(url);
        return false;
    }
    m_opened.push_back(*web);
    return true;
}

} // namespace kitchen
