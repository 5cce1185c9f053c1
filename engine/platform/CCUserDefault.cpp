/*
 * Keeps settings as text in a map and mirrors the map to an XML file. load fills it once, at
 * construction; getters convert the text that lookup finds, and setters turn their value into text
 * for setValue, which has save rewrite the whole file. m_dirty marks changes that have not reached
 * the disk, so a failed write is tried again by a later set, flush or the destructor.
 * m_fileDamaged tells save to put an unusable file aside before writing.
 */
#include "platform/CCUserDefault.h"

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include <tinyxml2.h>

#include "base/ccMacros.h"
#include "platform/CCFileUtils.h"
#include "support/XmlText.h"

namespace cocos2d {

CCUserDefault* CCUserDefault::s_sharedUserDefault = nullptr;

namespace {

const char* kFileName = "UserDefault.xml";
const char* kRootName = "userDefaultRoot";
// Keys that are no XML element name are stored as <item key="...">.
const char* kItemName = "item";

bool isNameStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }

bool isNameChar(char c) { return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }

// Narrower than XML's own rule, as only ASCII letters, digits and a few signs pass: "sound.on"
// becomes an element name, while "1st" and "my key" are stored as item elements.
bool isElementName(const std::string& key)
{
    if (key.empty() || !isNameStart(key[0])) return false;
    for (char c : key) {
        if (!isNameChar(c)) return false;
    }
    return true;
}

std::string elementText(const tinyxml2::XMLElement* element)
{
    std::string text;
    for (const tinyxml2::XMLNode* n = element->FirstChild(); n; n = n->NextSibling()) {
        if (const auto* t = n->ToText()) text += t->Value();
    }
    return text;
}

template <typename T>
std::string numberText(T value)
{
    // The shortest digits that convert back to the same value: 0.1f is stored as "0.1".
    char buf[64];
    auto result = std::to_chars(buf, buf + sizeof(buf), value);
    return std::string(buf, result.ptr);
}

} // namespace

// Compares paths on every call and may delete the old instance, so callers should ask again rather
// than keep the pointer across a change of the writable path.
CCUserDefault* CCUserDefault::sharedUserDefault()
{
    // The settings live with the documents: after the writable path changed (another
    // documents folder, a second launch in one process) they are those of the new folder.
    if (s_sharedUserDefault
        && s_sharedUserDefault->m_filePath != CCFileUtils::sharedFileUtils()->getWritablePath() + kFileName)
        purgeSharedUserDefault();
    if (!s_sharedUserDefault) s_sharedUserDefault = new CCUserDefault();
    return s_sharedUserDefault;
}

void CCUserDefault::purgeSharedUserDefault()
{
    // The destructor flushes to the instance's own m_filePath, so pending changes go to the old
    // folder even when the writable path has already changed.
    delete s_sharedUserDefault;
    s_sharedUserDefault = nullptr;
}

const std::string& CCUserDefault::getXMLFilePath()
{
    // The returned reference is to this one string, which the next call overwrites.
    static std::string path;
    path = CCFileUtils::sharedFileUtils()->getWritablePath() + kFileName;
    return path;
}

bool CCUserDefault::isXMLFileExist() { return CCFileUtils::sharedFileUtils()->isFileExist(getXMLFilePath()); }

CCUserDefault::CCUserDefault()
{
    m_filePath = CCFileUtils::sharedFileUtils()->getWritablePath() + kFileName;
    load();
}

CCUserDefault::~CCUserDefault() { flush(); }

void CCUserDefault::load()
{
    m_values.clear();
    m_fileDamaged = false;
    CCFileUtils* files = CCFileUtils::sharedFileUtils();
    if (!files->isFileExist(m_filePath)) return;
    std::vector<unsigned char> bytes;
    if (!files->getFileBytes(m_filePath, bytes)) return;

    tinyxml2::XMLDocument doc;
    if (bytes.empty() || doc.Parse((const char*)bytes.data(), bytes.size()) != tinyxml2::XML_SUCCESS) {
        CCLOG("CCUserDefault: '%s' is corrupt, starting with empty settings", m_filePath.c_str());
        // An empty file holds nothing worth keeping, so it is not marked and the next save simply
        // replaces it.
        m_fileDamaged = !bytes.empty();
        return;
    }
    const tinyxml2::XMLElement* root = doc.RootElement();
    if (!root || std::strcmp(root->Name(), kRootName) != 0) {
        CCLOG("CCUserDefault: '%s' has no <%s>, starting with empty settings", m_filePath.c_str(), kRootName);
        m_fileDamaged = true;
        return;
    }
    for (const tinyxml2::XMLElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) {
        // Reverses the naming in save: <item key="my key">5</item> is stored as "my key" with "5".
        // An item element without the attribute falls back to its own name. If a key occurs twice,
        // the later element wins.
        const char* itemKey = std::strcmp(e->Name(), kItemName) == 0 ? e->Attribute("key") : nullptr;
        m_values[itemKey ? itemKey : e->Name()] = elementText(e);
    }
}

// Writes every value each time, in the map's sorted key order. Returns false with m_dirty still
// set when the file cannot be written.
bool CCUserDefault::save()
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<";
    text += kRootName;
    text += ">\n";
    for (const auto& [key, value] : m_values) {
        std::string_view element = isElementName(key) ? std::string_view(key) : kItemName;
        text += "    <";
        text += element;
        // The comparison is by content, so a key that is itself "item" also gets the attribute and
        // reads back unchanged.
        if (element == kItemName) {
            text += " key=\"";
            XmlText::appendAttribute(text, key);
            text += '"';
        }
        text += '>';
        XmlText::append(text, value);
        text += "</";
        text += element;
        text += ">\n";
    }
    text += "</";
    text += kRootName;
    text += ">\n";
    CCFileUtils* files = CCFileUtils::sharedFileUtils();
    // Has to come before the write, which would replace the file at the same path.
    if (m_fileDamaged) {
        files->keepDamagedFile(m_filePath);
        m_fileDamaged = false;
    }
    if (!files->writeFileAtomically(m_filePath, text)) return false;
    m_dirty = false;
    return true;
}

void CCUserDefault::flush()
{
    if (m_dirty) save();
}

// Leaves value untouched when it returns false. A null key counts as not found, so getters answer
// it with their default.
bool CCUserDefault::lookup(const char* key, std::string& value) const
{
    if (!key) return false;
    auto it = m_values.find(key);
    if (it == m_values.end()) return false;
    value = it->second;
    return true;
}

void CCUserDefault::setValue(const char* key, const std::string& value)
{
    if (!key || !key[0]) {
        CCLOG("CCUserDefault: a value needs a key");
        return;
    }
    auto it = m_values.find(key);
    // An equal value needs no write, unless an earlier save failed: then m_dirty is still set and
    // this call tries again.
    if (it != m_values.end() && it->second == value && !m_dirty) return;
    m_values[key] = value;
    m_dirty = true;
    save();
}

bool CCUserDefault::getBoolForKey(const char* pKey) { return getBoolForKey(pKey, false); }

bool CCUserDefault::getBoolForKey(const char* pKey, bool defaultValue)
{
    std::string v;
    // Only the exact text "true" counts. Any other stored text, such as "1", gives false and not
    // the default.
    return lookup(pKey, v) ? v == "true" : defaultValue;
}

int CCUserDefault::getIntegerForKey(const char* pKey) { return getIntegerForKey(pKey, 0); }

int CCUserDefault::getIntegerForKey(const char* pKey, int defaultValue)
{
    std::string v;
    // The default covers a missing key only: stored text that does not start with a number gives
    // 0, and "12abc" gives 12.
    return lookup(pKey, v) ? std::atoi(v.c_str()) : defaultValue;
}

float CCUserDefault::getFloatForKey(const char* pKey) { return getFloatForKey(pKey, 0.0f); }

float CCUserDefault::getFloatForKey(const char* pKey, float defaultValue)
{
    std::string v;
    return lookup(pKey, v) ? std::strtof(v.c_str(), nullptr) : defaultValue;
}

double CCUserDefault::getDoubleForKey(const char* pKey) { return getDoubleForKey(pKey, 0.0); }

double CCUserDefault::getDoubleForKey(const char* pKey, double defaultValue)
{
    std::string v;
    return lookup(pKey, v) ? std::strtod(v.c_str(), nullptr) : defaultValue;
}

std::string CCUserDefault::getStringForKey(const char* pKey) { return getStringForKey(pKey, ""); }

std::string CCUserDefault::getStringForKey(const char* pKey, const std::string& defaultValue)
{
    std::string v;
    return lookup(pKey, v) ? v : defaultValue;
}

void CCUserDefault::setBoolForKey(const char* pKey, bool value) { setValue(pKey, value ? "true" : "false"); }

void CCUserDefault::setIntegerForKey(const char* pKey, int value) { setValue(pKey, std::to_string(value)); }

void CCUserDefault::setFloatForKey(const char* pKey, float value) { setValue(pKey, numberText(value)); }

void CCUserDefault::setDoubleForKey(const char* pKey, double value) { setValue(pKey, numberText(value)); }

void CCUserDefault::setStringForKey(const char* pKey, const std::string& value) { setValue(pKey, value); }

} // namespace cocos2d
