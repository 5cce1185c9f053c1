/*
 * Turns events into JSON lines and appends them to a size-limited log file. write() formats the
 * line first, since its length decides whether rotate() has to move the old file away, and then
 * opens the log anew for each event, so no handle stays open across a rotation.
 */
#include "platform/clients/AnalyticsLog.h"

#include <openssl/evp.h>

#include <filesystem>
#include <fstream>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "base/ccMacros.h"

namespace kitchen {

AnalyticsLog::AnalyticsLog(Options options) : m_options(std::move(options)) {}

std::string AnalyticsLog::hashUserId(const std::string& appKey, const std::string& userId)
{
    if (userId.empty()) return "";
    std::string input = appKey + ":" + userId;
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!EVP_Digest(input.data(), input.size(), digest, &length, EVP_sha256(), nullptr)) return "";
    static const char* const kHex = "0123456789abcdef";
    std::string hex;
    // Eight digest bytes give 16 digits, high half first: the byte 0x3f becomes "3f".
    for (unsigned int i = 0; i < 8 && i < length; ++i) {
        hex += kHex[digest[i] >> 4];
        hex += kHex[digest[i] & 15];
    }
    return hex;
}

std::string AnalyticsLog::format(const std::string& event, const std::vector<Field>& fields) const
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> json(buffer);
    json.StartObject();
    json.Key("t");
    // Without a clock the time is written as 0, and without a user source the id is "".
    json.Double(m_options.now ? m_options.now() : 0.0);
    json.Key("app");
    json.String(m_options.appKey.c_str());
    json.Key("user");
    json.String(hashUserId(m_options.appKey, m_options.userId ? m_options.userId() : "").c_str());
    json.Key("event");
    json.String(event.c_str());
    for (const Field& field : fields) {
        json.Key(field.name.c_str());
        if (field.isText)
            json.String(field.text.c_str());
        else
            json.Double(field.number);
    }
    json.EndObject();
    return buffer.GetString();
}

void AnalyticsLog::rotate()
{
    namespace fs = std::filesystem;
    std::error_code ec;
    const std::string& path = m_options.path;
    int kept = std::max(1, m_options.keptFiles);
    fs::remove(path + "." + std::to_string(kept), ec);
    // Runs from the oldest down so that no rename lands on a file still to be moved. With three
    // kept files, .3 is removed, .2 becomes .3, .1 becomes .2, and the log itself becomes .1.
    for (int i = kept - 1; i >= 1; --i) {
        std::string from = path + "." + std::to_string(i);
        if (fs::exists(from, ec)) fs::rename(from, path + "." + std::to_string(i + 1), ec);
    }
    fs::rename(path, path + ".1", ec);
    if (ec) CCLOG("analytics: could not rotate %s: %s", path.c_str(), ec.message().c_str());
}

bool AnalyticsLog::write(const std::string& event, const std::vector<Field>& fields)
{
    if (m_options.path.empty()) return false;
    std::string line = format(event, fields) + "\n";
    std::error_code ec;
    auto size = std::filesystem::file_size(m_options.path, ec);
    // A missing log sets ec and is simply created below. An empty one is not rotated even if the
    // line alone is over the limit. With the default 1048576 bytes, a log of 1048500 takes a line
    // of 76 bytes but rotates for one of 77.
    if (!ec && size > 0 && size + line.size() > m_options.maxBytes) rotate();
    std::ofstream out(m_options.path, std::ios::app | std::ios::binary);
    out << line;
    // Flushed before the test, so a failed write shows up in the stream state here; a failed open
    // is caught by the same test.
    out.flush();
    if (!out) {
        CCLOG("analytics: could not write %s", m_options.path.c_str());
        return false;
    }
    return true;
}

} // namespace kitchen
