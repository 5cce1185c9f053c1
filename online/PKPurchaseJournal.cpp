/*
 * Keeps pairs of transaction and product id in memory and mirrors them to a text file, one pair a
 * line. load() has to come before the first change, since add() and remove() rewrite the whole
 * file from the list and would drop entries not yet read. Both ids are checked before they enter,
 * so that each line written reads back as exactly two words.
 */
#include "online/PKPurchaseJournal.h"

#include <algorithm>
#include <sstream>

#include "base/ccMacros.h"
#include "platform/CCFileUtils.h"

using namespace cocos2d;

namespace {

// Identifiers are single words; a blank inside one would break the line format.
bool isWord(const std::string& text) { return !text.empty() && text.find_first_of(" \t\r\n") == std::string::npos; }

} // namespace

PKPurchaseJournal::PKPurchaseJournal(std::string path) : m_path(std::move(path)) {}

std::string PKPurchaseJournal::defaultPath()
{
    std::string folder = CCFileUtils::sharedFileUtils()->getWritablePath();
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder + "PurchaseJournal.txt";
}

void PKPurchaseJournal::load()
{
    m_entries.clear();
    CCFileUtils* files = CCFileUtils::sharedFileUtils();
    if (m_path.empty() || !files->isFileExist(m_path)) return;
    std::istringstream in(files->getStringFromFile(m_path));
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string transactionId, productId, rest;
        // Exactly two words make an entry: "T1 gold" is taken, while "T1" alone or "T1 gold x" is
        // skipped.
        if (!(fields >> transactionId >> productId) || (fields >> rest)) {
            if (!line.empty()) CCLOG("PKPurchaseJournal: unreadable line '%s' skipped", line.c_str());
            continue;
        }
        // The first line of a repeated transaction wins, which keeps ids unique and lets remove()
        // stop at the first match.
        if (!contains(transactionId)) m_entries.emplace_back(transactionId, productId);
    }
}

bool PKPurchaseJournal::contains(const std::string& transactionId) const
{
    return std::any_of(m_entries.begin(), m_entries.end(),
                       [&](const auto& entry) { return entry.first == transactionId; });
}

bool PKPurchaseJournal::add(const std::string& transactionId, const std::string& productId)
{
    if (!isWord(transactionId) || !isWord(productId)) {
        CCLOG("PKPurchaseJournal: transaction '%s' of '%s' cannot be journaled", transactionId.c_str(),
              productId.c_str());
        return false;
    }
    if (contains(transactionId)) return false;
    m_entries.emplace_back(transactionId, productId);
    // If writing fails, the entry stays in the list and the next successful save carries it.
    return save();
}

bool PKPurchaseJournal::remove(const std::string& transactionId)
{
    auto found = std::find_if(m_entries.begin(), m_entries.end(),
                              [&](const auto& entry) { return entry.first == transactionId; });
    if (found == m_entries.end()) return false;
    m_entries.erase(found);
    // After a failed write the file still holds the entry, and a later load() would bring it back.
    return save();
}

bool PKPurchaseJournal::save() const
{
    std::string text;
    for (const auto& [transactionId, productId] : m_entries) text += transactionId + " " + productId + "\n";
    bool written = CCFileUtils::sharedFileUtils()->writeFileAtomically(m_path, text);
    if (!written) CCLOG("PKPurchaseJournal: cannot write '%s'", m_path.c_str());
    return written;
}
