#pragma once

#include <string>

namespace kitchen {

// Why a service did not take an upload (a gameplay video, a shared photo), as the player can
// act on it, read from its answer: the status, the error's "code" where the service gives one
// ({"error": {"message", "code"}}) and the Retry-After header. Causes that ask to wait (the
// service busy, its checks unavailable, the same upload still being received, too many
// uploads at once) say so, with the wait the service named; causes the same file will meet
// again (too large, not a video, unreadable, over the player's room) say that trying again
// does not help.
class UploadRefusal {
public:
    enum class Cause {
        None,             // taken
        Unreachable,      // no answer: no network, or the service is down
        LoginNeeded,      // the login was refused (expired or revoked)
        Busy,             // the service is busy: try later
        CheckUnavailable, // the service cannot check uploads now: try later
        InProgress,       // another upload of the same file is being received: try later
        TooMany,          // too many of the player's uploads are on their way: try later
        TooSlow,          // the body did not arrive in time: try again
        Expired,          // the upload waited too long and was dropped: try again
        AlreadyThere,     // the service has it already
        TooLarge,         // the file is larger than the service takes
        OverQuota,        // the player's room on the service is full
        NotAccepted,      // not a kind of file the service takes
        Unreadable,       // the service's check could not read (play, decode) it
        ServiceError,     // the service failed (5xx)
        Refused,          // any other refusal
    };

    // The longest wait a Retry-After is taken for (a day); longer ones read as that.
    static constexpr int kLongestWait = 24 * 3600;

    UploadRefusal() = default;
    explicit UploadRefusal(Cause cause, int retryAfter = -1) : m_cause(cause), m_retryAfter(retryAfter) {}

    // From an answer: completed false for a transfer that got no status; status 2xx is None.
    // body: the reply's text (a JSON error or anything else); retryAfter: seconds, or -1.
    static UploadRefusal of(bool completed, int status, const std::string& body, int retryAfter);
    // The seconds a Retry-After header in the reply's header text asks for (the last one, as
    // a redirect's headers come first); -1 for none or a form not read (an HTTP date).
    static int retryAfterIn(const std::string& headers);

    Cause cause() const { return m_cause; }
    bool refused() const { return m_cause != Cause::None; }
    // Seconds to wait before trying again, as the service said; -1 when it did not.
    int retryAfter() const { return m_retryAfter; }
    // The service asks to come back later: a try at once would be refused the same way.
    bool waits() const;
    // The same file would be refused again, whenever it is sent.
    bool lasts() const;
    bool needsLogin() const { return m_cause == Cause::LoginNeeded; }

    // The text key that says a cause every upload shares (the service busy, its checks
    // unavailable, the same upload on its way, too many at once, too slow, dropped); null for
    // the causes each upload says in its own words (the file's, the service's, the login's).
    const char* sharedTextKey() const;
    // The text key of the sentence that says when to try again after `seconds` (-1: not
    // known), and the number it takes: seconds below a minute and a half, whole minutes
    // (rounded up) from there.
    static const char* waitTextKey(int seconds, int& number);

private:
    Cause m_cause = Cause::None;
    int m_retryAfter = -1;
};

} // namespace kitchen
