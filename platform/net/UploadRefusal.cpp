/*
 * Reduces a service's answer to one cause and an optional wait, then answers questions about that
 * cause. retryAfterIn reads the wait out of the raw header text, and of combines it with the
 * status and the error code in the body. The results of waits, lasts and sharedTextKey depend on
 * the cause alone, whatever wait came with it; waitTextKey works only from the seconds it is
 * given.
 */
#include "platform/net/UploadRefusal.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "support/JsonText.h"

namespace kitchen {

namespace {

// The "code" of an error reply ({"error": {"code": "..."}}); "" for any other text.
std::string errorCode(const std::string& body)
{
    rapidjson::Document doc;
    std::string error;
    // Each level is checked before it is searched, because FindMember may only be called on an
    // object; an HTML page or an empty body ends as "", and then the status decides.
    if (body.empty() || !cocos2d::JsonText::parse(doc, body, error) || !doc.IsObject()) return "";
    auto reply = doc.FindMember("error");
    if (reply == doc.MemberEnd() || !reply->value.IsObject()) return "";
    auto code = reply->value.FindMember("code");
    if (code == reply->value.MemberEnd() || !code->value.IsString()) return "";
    return std::string(code->value.GetString(), code->value.GetStringLength());
}

} // namespace

UploadRefusal UploadRefusal::of(bool completed, int status, const std::string& body, int retryAfter)
{
    // Every negative wait becomes -1 and long ones are cut to 86400; zero is kept as it is.
    retryAfter = retryAfter < 0 ? -1 : std::min(retryAfter, kLongestWait);
    if (!completed || status == 0) return UploadRefusal(Cause::Unreachable);
    if (status >= 200 && status < 300) return UploadRefusal();
    const std::string code = errorCode(body);
    auto with = [retryAfter](Cause cause) { return UploadRefusal(cause, retryAfter); };
    // Codes the service names first: one status serves more than one cause.
    if (code == "quota") return with(Cause::OverQuota);
    if (code == "already_uploaded") return with(Cause::AlreadyThere);
    if (code == "check_unavailable") return with(Cause::CheckUnavailable);
    if (code == "too_many") return with(Cause::TooMany);
    if (code == "in_progress") return with(Cause::InProgress);
    if (code == "unreadable") return with(Cause::Unreadable);
    if (code == "expired") return with(Cause::Expired);
    // Reached when the code is missing or unknown: a 403 with "quota" has already become
    // OverQuota, while a bare 403 becomes LoginNeeded.
    switch (status) {
    case 401:
    case 403: return with(Cause::LoginNeeded);
    case 404: return with(Cause::Expired);
    case 408: return with(Cause::TooSlow);
    case 409: return with(Cause::InProgress);
    case 413: return with(Cause::TooLarge);
    case 415: return with(Cause::NotAccepted);
    case 422: return with(Cause::Unreadable);
    case 429: return with(Cause::TooMany);
    case 503: return with(Cause::Busy);
    default: break;
    }
    // For example, 500 gives ServiceError, while 418 or 302 gives Refused.
    return with(status >= 500 ? Cause::ServiceError : Cause::Refused);
}

int UploadRefusal::retryAfterIn(const std::string& headers)
{
    static const char kName[] = "retry-after:";
    const size_t nameLength = sizeof kName - 1;
    int seconds = -1;
    size_t at = 0;
    while (at < headers.size()) {
        size_t end = headers.find('\n', at);
        if (end == std::string::npos) end = headers.size();
        const size_t length = end - at;
        if (length > nameLength
            && std::equal(kName, kName + nameLength, headers.begin() + (long)at,
                          [](char a, char b) { return a == std::tolower((unsigned char)b); })) {
            size_t i = at + nameLength;
            while (i < end && (headers[i] == ' ' || headers[i] == '\t')) ++i;
            // Capped after each digit, so no length of number overflows: 999999 is cut to 86400 at
            // its fifth digit, and the 864009 of the sixth is cut again.
            long value = 0;
            // Tells a real "0" from a value without digits, which gives -1.
            size_t digits = 0;
            for (; i < end && std::isdigit((unsigned char)headers[i]); ++i, ++digits)
                value = std::min<long>(value * 10 + (headers[i] - '0'), kLongestWait);
            while (i < end && std::isspace((unsigned char)headers[i])) ++i;
            // Delay-seconds only; anything else (an HTTP date) names no wait read here.
            seconds = digits > 0 && i == end ? (int)value : -1;
        }
        at = end + 1;
    }
    return seconds;
}

bool UploadRefusal::waits() const
{
    switch (m_cause) {
    case Cause::Busy:
    case Cause::CheckUnavailable:
    case Cause::InProgress:
    case Cause::TooMany: return true;
    default: return false;
    }
}

// Causes in neither this list nor that of waits, such as TooSlow, Expired or Unreachable, do not
// rule out a new try at once.
bool UploadRefusal::lasts() const
{
    switch (m_cause) {
    case Cause::TooLarge:
    case Cause::OverQuota:
    case Cause::NotAccepted:
    case Cause::Unreadable:
    case Cause::Refused: return true;
    default: return false;
    }
}

const char* UploadRefusal::sharedTextKey() const
{
    switch (m_cause) {
    case Cause::Busy: return "upload_busy";
    case Cause::CheckUnavailable: return "upload_check_unavailable";
    case Cause::InProgress: return "upload_in_progress";
    case Cause::TooMany: return "upload_too_many";
    case Cause::TooSlow: return "upload_too_slow";
    case Cause::Expired: return "upload_expired";
    default: return nullptr;
    }
}

const char* UploadRefusal::waitTextKey(int seconds, int& number)
{
    number = 0;
    if (seconds < 0) return "upload_try_later";
    if (seconds < 90) {
        // Zero seconds reads as 1.
        number = std::max(1, seconds);
        return "upload_try_seconds";
    }
    // 90 gives 149 / 60 = 2 minutes and 121 gives 3; the cap comes before the addition, so a huge
    // value cannot overflow.
    number = (std::min(seconds, kLongestWait) + 59) / 60;
    return "upload_try_minutes";
}

} // namespace kitchen
