/*
 * Finds the player's config folder for identity secrets and reads one identity's secret from it.
 * The read narrows step by step: the path is built and its file type and size checked before the
 * file is opened, then a bounded amount is read, trimmed and tested for length and alphabet. Each
 * step that fails ends the read with nothing and a fixed reason.
 */
#include "platform/clients/SocialSecretFile.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "base/ccMacros.h"
#include "platform/settings/IniSettings.h"

namespace kitchen {

namespace {

constexpr size_t kMinLength = 32;
constexpr size_t kMaxLength = 256;

bool isSecretChar(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

} // namespace

std::string SocialSecretFile::defaultFolder()
{
    std::string config = IniSettings::defaultConfigDir(IniSettings::processEnvironment);
    // No separator is added here, so the folder must already end with one.
    return config.empty() ? std::string() : config + "social";
}

std::optional<std::string> SocialSecretFile::read(const std::string& folder, const std::string& identityId,
                                                  std::string* why)
{
    // The reasons are fixed texts, so file content cannot slip into them; why may be null.
    auto fail = [why](const char* reason) -> std::optional<std::string> {
        if (why) *why = reason;
        return std::nullopt;
    };
    if (folder.empty()) return fail("no config folder");
    std::string path = (std::filesystem::path(folder) / (identityId + ".secret")).string();
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return fail("no secret file");
    if (!S_ISREG(info.st_mode)) return fail("the secret file is no regular file");
    // Room for the line break and some blanks around the longest secret.
    if (info.st_size > (off_t)(kMaxLength + 64)) return fail("the secret file is too long");
    // A wider mode only leaves a log line; the read goes on.
    if ((info.st_mode & 0077) != 0) CCLOG("social: the secret file of '%s' is readable by others", identityId.c_str());
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail("the secret file cannot be read");
    std::string text(kMaxLength + 65, '\0');
    in.read(text.data(), (std::streamsize)text.size());
    text.resize((size_t)in.gcount());
    auto blank = [](unsigned char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    // For two blanks, "abc" and a line break, begin stops at 2 and end at 5. A file of blanks
    // gives an empty secret, which the length check refuses.
    size_t begin = 0, end = text.size();
    while (begin < end && blank((unsigned char)text[begin])) ++begin;
    while (end > begin && blank((unsigned char)text[end - 1])) --end;
    std::string secret = text.substr(begin, end - begin);
    if (secret.size() < kMinLength || secret.size() > kMaxLength
        || !std::all_of(secret.begin(), secret.end(), isSecretChar)) {
        return fail("the secret file holds no well-formed secret");
    }
    return secret;
}

} // namespace kitchen
