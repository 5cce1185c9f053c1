// Why an upload was refused, read from the service's answer: the status, the error's code
// (which tells causes one status serves apart) and the Retry-After header.
#include <gtest/gtest.h>

#include "platform/net/UploadRefusal.h"

using kitchen::UploadRefusal;
using Cause = UploadRefusal::Cause;

namespace {

// The code is pasted into the JSON unescaped, so it must hold no quote or backslash. An empty code
// leaves the key out altogether, which lets a row test what the status says by itself.
std::string errorWith(const std::string& code)
{
    return "{\"error\":{\"message\":\"no\"" + (code.empty() ? std::string() : ",\"code\":\"" + code + "\"") + "}}";
}

// Each row goes through UploadRefusal::of and is checked on all four of its answers. The loop at
// the end keeps the status at 503 and varies only the body, with text that is no JSON, JSON of
// another shape and a code that is a number.
TEST(UploadRefusal, EachAnswerNamesItsCause)
{
    // No row sets both waits and lasts, and some set neither, such as 408 and 500. The code can
    // move a status from one to the other: 429 waits, but 429 with "quota" lasts.
    struct Case {
        bool completed;
        int status;
        std::string code;
        Cause cause;
        bool waits;
        bool lasts;
    };
    // A known code outranks the status, so "quota" gives OverQuota under both 429 and 413. A
    // success status outranks the body: the 200 and 201 rows also carry an error object, yet
    // expect None.
    const Case cases[] = {
        {false, 0, "", Cause::Unreachable, false, false},
        {true, 200, "", Cause::None, false, false},
        {true, 201, "", Cause::None, false, false},
        {true, 401, "", Cause::LoginNeeded, false, false},
        {true, 403, "", Cause::LoginNeeded, false, false},
        {true, 503, "", Cause::Busy, true, false},
        {true, 503, "busy", Cause::Busy, true, false},
        {true, 503, "check_unavailable", Cause::CheckUnavailable, true, false},
        {true, 429, "", Cause::TooMany, true, false},
        {true, 429, "too_many", Cause::TooMany, true, false},
        {true, 429, "quota", Cause::OverQuota, false, true},
        {true, 409, "", Cause::InProgress, true, false},
        {true, 409, "in_progress", Cause::InProgress, true, false},
        {true, 409, "already_uploaded", Cause::AlreadyThere, false, false},
        {true, 413, "", Cause::TooLarge, false, true},
        {true, 413, "quota", Cause::OverQuota, false, true},
        {true, 415, "not_accepted", Cause::NotAccepted, false, true},
        {true, 400, "unreadable", Cause::Unreadable, false, true},
        {true, 422, "", Cause::Unreadable, false, true},
        {true, 400, "", Cause::Refused, false, true},
        {true, 408, "too_slow", Cause::TooSlow, false, false},
        {true, 404, "expired", Cause::Expired, false, false},
        {true, 404, "", Cause::Expired, false, false},
        {true, 500, "", Cause::ServiceError, false, false},
        {true, 502, "", Cause::ServiceError, false, false},
        {true, 418, "", Cause::Refused, false, true},
        // A code the game does not know: the status decides.
        {true, 503, "something_new", Cause::Busy, true, false},
    };
    for (const Case& c : cases) {
        // Every row gets the same 30 seconds, even where the cause asks for no wait. So waits()
        // has to follow from the cause: the 500 row has a Retry-After and still expects false.
        UploadRefusal why = UploadRefusal::of(c.completed, c.status, errorWith(c.code), 30);
        SCOPED_TRACE(std::to_string(c.status) + " " + c.code);
        EXPECT_EQ(why.cause(), c.cause);
        EXPECT_EQ(why.waits(), c.waits);
        EXPECT_EQ(why.lasts(), c.lasts);
        // Only None counts as not refused; Unreachable and AlreadyThere are refusals here too.
        EXPECT_EQ(why.refused(), c.cause != Cause::None);
    }
    // Any body, or none, reads as its status.
    for (const std::string body : {"", "<html>busy</html>", "{\"error\":\"x\"}", "[1,2]", "{\"error\":{\"code\":7}}"})
        EXPECT_EQ(UploadRefusal::of(true, 503, body, -1).cause(), Cause::Busy) << body;
}

// The wait is bounded in two places, when the header text is parsed and when of() takes a number;
// -1 means that no usable wait was named.
TEST(UploadRefusal, TheWaitComesFromRetryAfterInSeconds)
{
    struct Case {
        std::string headers;
        int seconds;
    };
    // The header's name matches in any case but only as a whole, so X-Retry-After gives -1. Blanks
    // around the number are dropped, and a number too big for an int ends at kLongestWait instead
    // of wrapping.
    const Case cases[] = {
        {"HTTP/1.1 503 Service Unavailable\r\nRetry-After: 30\r\n\r\n", 30},
        {"HTTP/1.1 429 Too Many Requests\r\nretry-after:7\r\nContent-Type: text/plain\r\n\r\n", 7},
        {"HTTP/1.1 503 x\r\nRETRY-AFTER:  120 \r\n\r\n", 120},
        // A redirect's headers come first: the last answer's wait counts.
        {"HTTP/1.1 307 x\r\nRetry-After: 5\r\n\r\nHTTP/1.1 503 x\r\nRetry-After: 9\r\n\r\n", 9},
        {"HTTP/1.1 503 x\r\nRetry-After: Wed, 21 Oct 2026 07:28:00 GMT\r\n\r\n", -1},
        {"HTTP/1.1 503 x\r\nRetry-After: -3\r\n\r\n", -1},
        {"HTTP/1.1 503 x\r\nRetry-After:\r\n\r\n", -1},
        {"HTTP/1.1 503 x\r\nX-Retry-After: 5\r\n\r\n", -1},
        {"HTTP/1.1 503 x\r\nRetry-After: 99999999999999999999\r\n\r\n", UploadRefusal::kLongestWait},
        {"", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(UploadRefusal::retryAfterIn(c.headers), c.seconds) << c.headers;
    EXPECT_EQ(UploadRefusal::of(true, 503, "", 10 * UploadRefusal::kLongestWait).retryAfter(),
              UploadRefusal::kLongestWait);
    // Negative input is brought to the one value -1, not kept as -5.
    EXPECT_EQ(UploadRefusal::of(true, 503, "", -5).retryAfter(), -1);
}

TEST(UploadRefusal, SharedCausesAndWaitsHaveTheirTexts)
{
    // Starts at a value that no check below expects, so the 0 after the first call shows that
    // waitTextKey wrote it.
    int number = -1;
    EXPECT_STREQ(UploadRefusal::waitTextKey(-1, number), "upload_try_later");
    EXPECT_EQ(number, 0);
    // A wait of 0 is told as 1 second, so the text never counts zero seconds.
    EXPECT_STREQ(UploadRefusal::waitTextKey(0, number), "upload_try_seconds");
    EXPECT_EQ(number, 1);
    EXPECT_STREQ(UploadRefusal::waitTextKey(89, number), "upload_try_seconds");
    EXPECT_EQ(number, 89);
    // Minutes take over at 90 seconds: 90 / 60 = 1.5 is told as 2, while 89 is still told in
    // seconds.
    EXPECT_STREQ(UploadRefusal::waitTextKey(90, number), "upload_try_minutes");
    EXPECT_EQ(number, 2);
    EXPECT_STREQ(UploadRefusal::waitTextKey(3600, number), "upload_try_minutes");
    EXPECT_EQ(number, 60);
    EXPECT_STREQ(UploadRefusal(Cause::Busy).sharedTextKey(), "upload_busy");
    EXPECT_STREQ(UploadRefusal(Cause::CheckUnavailable).sharedTextKey(), "upload_check_unavailable");
    EXPECT_STREQ(UploadRefusal(Cause::InProgress).sharedTextKey(), "upload_in_progress");
    EXPECT_STREQ(UploadRefusal(Cause::TooMany).sharedTextKey(), "upload_too_many");
    EXPECT_STREQ(UploadRefusal(Cause::TooSlow).sharedTextKey(), "upload_too_slow");
    EXPECT_STREQ(UploadRefusal(Cause::Expired).sharedTextKey(), "upload_expired");
    // A cause without a shared text gives a null pointer, so a caller has to check for it before
    // using the key as a string.
    EXPECT_EQ(UploadRefusal(Cause::TooLarge).sharedTextKey(), nullptr) << "each upload names its own file";
}

} // namespace
