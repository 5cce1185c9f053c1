/*
 * Keeps the player's social session: login, profile, friends, pictures, game requests and shares.
 * Methods ask the social client, and its answers come back through the on... methods, which update
 * the state and post "cvsns_event_..." notifications. A login passes from login through
 * onSocialLogin, the cloud login and onCloudLogin to fetchProfile, and onProfileFetched then
 * starts the friend and request fetches. Flags let one fetch or share of a kind run at a time, and
 * the login generation cancels retries that belong to an ended session.
 */
#include "online/CVSNSController.h"
#include "base/CCLogPriority.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>

#include "base/CCArray.h"
#include "base/CCString.h"
#include "base/ccMacros.h"
#include "core/PKDeviceClock.h"
#include "core/PKLocalization.h"
#include "core/PKPlainText.h"
#include "data/PKUserDBObject.h"
#include "events/CCNotificationCenter.h"
#include "loop/Clock.h"
#include "loop/MainLoop.h"
#include "online/CVEventTracker.h"
#include "online/CVSNSRequestResult.h"
#include "platform/CCApplication.h"
#include "platform/CCFileUtils.h"
#include "platform/CCImage.h"
#include "platform/CCPngEncoder.h"
#include "platform/clients/CloudClient.h"
#include "platform/clients/PhotoSharer.h"
#include "platform/clients/SocialClient.h"
#include "platform/settings/SettingKeys.h"
#include "platform/settings/Settings.h"
#include "platform/shell/CacheFolder.h"
#include "renderer/CCTexture2D.h"

using namespace cocos2d;
namespace fs = std::filesystem;

namespace {

CVSNSController* g_snsController = nullptr;
// Tells delayed tasks whether the controller they were made for still lives.
std::shared_ptr<bool> g_alive;

constexpr double kPictureCacheMaxAge = 259200; // three days

// Null when there is no application; callers then act at once or skip the delay.
MainLoop* mainLoop()
{
    CCApplication* app = CCApplication::sharedApplication();
    return app ? app->getMainLoop() : nullptr;
}

// Posts the notification on the main loop's next turn (at once without a loop).
void postLater(const char* name, CCObject* object = nullptr)
{
    // Copied, because the caller's character pointer need not live until the loop's next turn.
    std::string event = name;
    // Holds the object, often an autoreleased one, until the notification has gone out; the
    // matching release is in the task.
    if (object) object->retain();
    auto post = [event, object] {
        CCNotificationCenter::sharedNotificationCenter()->postNotification(event.c_str(), object);
        if (object) object->release();
    };
    if (MainLoop* loop = mainLoop())
        loop->post(post);
    else
        post();
}

std::string imageDirectory() { return CVSNSController::pictureFolder(); }

kitchen::SocialClient& client() { return kitchen::SocialClient::shared(); }

// Sends a picture to the network as a photo: a PNG without alpha (the platform image of a
// share has none), the game's name as its caption and the app link of the settings. False
// when it cannot be encoded or the client shares no photos (offline).
bool sendPhoto(CCImage& image)
{
    // The cast gives null when the current client does not implement photo sharing.
    auto* sharer = dynamic_cast<kitchen::PhotoSharer*>(&client());
    std::vector<unsigned char> png;
    if (!sharer) {
        CCLOG("Share failed : the social client shares no photos");
        return false;
    }
    if (!CCPngEncoder::encode(image, png, true)) {
        CCLOG("Share failed : the picture cannot be encoded");
        return false;
    }
    sharer->sharePhoto(std::string(png.begin(), png.end()), "image/png", getLocalizedString("game_name"),
                       kitchen::Settings::shared().get(kitchen::setting::kSocialAppLink));
    return true;
}

// Reads exactly count digits from position at, and writes value only on success. In "2024-05",
// position 5 with count 2 gives 5; a string that is too short or holds another character there
// gives false.
bool digitsAt(const std::string& s, size_t at, size_t count, int* value)
{
    if (at + count > s.size()) return false;
    int v = 0;
    for (size_t i = at; i < at + count; ++i) {
        // The cast matters: isdigit is undefined for negative char values.
        if (!std::isdigit((unsigned char)s[i])) return false;
        v = v * 10 + (s[i] - '0');
    }
    *value = v;
    return true;
}

// Days from 1970-01-01 to the civil date (proleptic Gregorian).
long daysFromCivil(int y, int m, int d)
{
    // The year is counted from March, which puts the leap day at its end; January and February
    // belong to the year before.
    y -= m <= 2;
    // Subtracting 399 makes the division round down for negative years, so yoe stays within 0 to
    // 399.
    const long era = (y >= 0 ? y : y - 399) / 400;
    const long yoe = y - era * 400;
    // Months count from March as 0, so January is 10. For 1970-01-01 the year is 1969, era 4, yoe
    // 369 and doy (153 * 10 + 2) / 5 + 0 = 306.
    const long doy = (153L * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era of 400 years has 146097 days, and 719468 days lie between 0000-03-01 and 1970-01-01.
    // Continuing the example, doe is 135080, and 584388 + 135080 - 719468 gives 0.
    return era * 146097 + doe - 719468;
}

} // namespace

CVSNSController* CVSNSController::getInstance()
{
    if (!g_snsController) {
        // The token exists before the constructor runs, because the constructor already calls the
        // client, and a retry made from an answer takes its hold on this token.
        g_alive = std::make_shared<bool>(true);
        g_snsController = new CVSNSController();
    }
    return g_snsController;
}

void CVSNSController::purge()
{
    // Set to false before the delete, so a delayed task that still runs later sees that its
    // controller is gone.
    if (g_alive) *g_alive = false;
    g_alive.reset();
    delete g_snsController;
    g_snsController = nullptr;
}

CVSNSController::CVSNSController()
{
    // Registered first, since the profile fetch at the end of the constructor reports through the
    // listener.
    kitchen::SocialClient::setListener(this);
    createImageDirectory();
    // Loaded before the login check: a malformed id leads to logout and from there to clearCache,
    // which writes to this record.
    m_snsData = PKUserDBObject::getObject("SNSData");
    double now = deviceClock().wallTime();
    if (std::fabs(now - m_snsData->getDouble("lastUpdateTime", 0)) > kPictureCacheMaxAge) {
        m_snsData->setDouble(now, "lastUpdateTime");
        m_snsData->save();
    }
    // A login kept from an earlier launch: both the network's token and the cloud user.
    if (!client().hasAccessToken() || kitchen::CloudClient::shared().currentUserId().empty()) return;
    std::string id = client().userId();
    if (!isValidUserId(id)) {
        logout();
        return;
    }
    setSession(id);
    // Stored records are switched to this player's owner name, for example "fb123" for the id 123.
    PKUserDBObject::setOwnerForAll(("fb" + id).c_str());
    fetchProfile();
}

CVSNSController::~CVSNSController()
{
    // Another listener may have been set in the meantime; only the controller's own registration
    // is taken back.
    if (kitchen::SocialClient::listener() == this) kitchen::SocialClient::setListener(nullptr);
    for (auto& [id, picture] : m_pictures) picture->release();
}

// Accepts 1 to 64 ASCII letters, digits, underscores and hyphens. Ids become part of file names,
// so a slash or a dot must not pass.
bool CVSNSController::isValidUserId(const std::string& id)
{
    return !id.empty() && id.size() <= 64 && std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '-';
    });
}

// Accepts 1 to 20 decimal digits, a narrower rule than the one for user ids.
bool CVSNSController::isValidRequestId(const std::string& id)
{
    return !id.empty() && id.size() <= 20
        && std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Turns a time such as "1970-01-02T01:00:00+0100" into seconds since 1970 in UTC: 86400 + 3600 -
// 3600 = 86400. The zone may be Z, +hhmm or +hh:mm. Malformed text and times at or before 1970
// give 0, which setRequests treats as no time.
double CVSNSController::parseRequestTime(const std::string& text)
{
    int year, month, day, hour, minute, second;
    // Nineteen characters hold the date and time, so a length of 20 guarantees at least one zone
    // character for the code below.
    if (text.size() < 20 || !digitsAt(text, 0, 4, &year) || text[4] != '-' || !digitsAt(text, 5, 2, &month)
        || text[7] != '-' || !digitsAt(text, 8, 2, &day) || text[10] != 'T' || !digitsAt(text, 11, 2, &hour)
        || text[13] != ':' || !digitsAt(text, 14, 2, &minute) || text[16] != ':' || !digitsAt(text, 17, 2, &second)) {
        return 0;
    }
    // Second 60 is let through for leap seconds.
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60) return 0;
    std::string zone = text.substr(19);
    int offset = 0;
    if (zone != "Z") {
        int zh = 0;
        int zm = 0;
        bool colon = zone.size() == 6 && zone[3] == ':';
        // The length is tested first, which keeps the later indexes in range. With a colon the
        // minutes start at index 4, without one at index 3.
        if ((zone.size() != 5 && !colon) || (zone[0] != '+' && zone[0] != '-') || !digitsAt(zone, 1, 2, &zh)
            || !digitsAt(zone, colon ? 4 : 3, 2, &zm) || zh > 23 || zm > 59) {
            return 0;
        }
        // A zone ahead of UTC gives a positive offset, which is subtracted below: "+02:00" takes
        // off 7200 seconds.
        offset = (zh * 3600 + zm * 60) * (zone[0] == '-' ? -1 : 1);
    }
    double t = (double)daysFromCivil(year, month, day) * 86400.0 + hour * 3600 + minute * 60 + second - offset;
    return t > 0 ? t : 0;
}

// Runs fn after the delay, but only if the same controller is still in the same login. Callbacks
// may therefore use g_snsController without a test of their own. Without a main loop nothing is
// scheduled.
void CVSNSController::retryLater(double seconds, std::function<void()> fn)
{
    MainLoop* loop = mainLoop();
    if (!loop) return;
    // Held weakly, so a waiting task does not keep the token alive after purge.
    std::weak_ptr<bool> alive = g_alive;
    // logout and clearSession raise this number, so a retry made for one player does not run after
    // another has logged in.
    unsigned generation = m_loginGeneration;
    loop->postDelayed(seconds, [alive, generation, fn = std::move(fn)] {
        auto live = alive.lock();
        if (!live || !*live || !g_snsController || g_snsController->m_loginGeneration != generation
            || !g_snsController->isLoggedIn())
            return;
        fn();
    });
}

// --- login and profile -------------------------------------------------------------------

void CVSNSController::login()
{
    // With a session already there, only the profile is fetched again, which also reports the
    // login event anew.
    if (isLoggedIn()) {
        fetchProfile();
        return;
    }
    if (m_loggingIn) return;
    // Set before the client is called, so an answer that arrives during the call finds the login
    // under way and can clear the flag.
    m_loggingIn = true;
    m_loginFailure = LoginFailure::None;
    // A stale login of the network is ended before a new one.
    client().logOut();
    client().logIn();
}

const char* CVSNSController::loginFailureTextKey(LoginFailure failure)
{
    switch (failure) {
    case LoginFailure::NotSetUp: return "net_not_set_up";
    case LoginFailure::Cancelled: return "net_login_cancelled";
    case LoginFailure::NoSecret: return "net_secret_missing";
    case LoginFailure::Refused: return "net_login_refused";
    case LoginFailure::TooManyTries: return "net_login_locked";
    case LoginFailure::FriendsError: return "net_service_error";
    case LoginFailure::CloudUnreachable: return "net_cloud_unreachable";
    case LoginFailure::CloudRefused: return "net_cloud_refused";
    // These two share the general connection text after the switch.
    case LoginFailure::None:
    case LoginFailure::FriendsUnreachable: break;
    }
    return "net_connect_failed";
}

// Ends a failed login at whatever stage: clearing m_loggingIn lets the player try again, and the
// reason stays readable after the event. A null why means that nothing is logged as an error.
void CVSNSController::failLogin(const char* why, LoginFailure failure)
{
    m_loggingIn = false;
    m_loginFailure = failure;
    if (failure == LoginFailure::Cancelled) cocos2d::CCLogInfo("The player cancelled the social login.");
    if (why) CCLOG("Social login error: %s", why);
    postLater("cvsns_event_login", CCBool::create(false));
}

void CVSNSController::onSocialLogin(bool ok, const std::string& userId, const std::string& accessToken)
{
    // The id is checked even on success, because it later names files and record owners.
    if (ok && !isValidUserId(userId)) return failLogin("malformed user id", LoginFailure::FriendsError);
    if (!ok) {
        using F = kitchen::SocialLoginFailure;
        switch (client().loginFailure()) {
        case F::NotSetUp: return failLogin(nullptr, LoginFailure::NotSetUp);
        case F::Cancelled: return failLogin(nullptr, LoginFailure::Cancelled);
        case F::NoSecret: return failLogin(nullptr, LoginFailure::NoSecret);
        case F::Refused: return failLogin(nullptr, LoginFailure::Refused);
        case F::TooManyTries: return failLogin(nullptr, LoginFailure::TooManyTries);
        case F::ServiceError: return failLogin(nullptr, LoginFailure::FriendsError);
        case F::None:
        case F::Unreachable: break;
        }
        return failLogin(nullptr, LoginFailure::FriendsUnreachable);
    }
    // The answer looks the controller up again instead of capturing this, since purge may have
    // deleted it by then. The player does not count as logged in until the cloud has accepted too.
    kitchen::CloudClient::shared().logInWithSocialIdentity(userId, accessToken, [](int error, const std::string&) {
        if (g_snsController) g_snsController->onCloudLogin(error);
    });
}

void CVSNSController::onCloudLogin(int error)
{
    if (error != 0) {
        // The social login is undone as well, so the two logins do not stay half made.
        client().logOut();
        if (error == kitchen::CloudClient::kErrorConnectionFailed)
            return failLogin("the cloud did not answer the social login", LoginFailure::CloudUnreachable);
        return failLogin("the cloud refused the social login", LoginFailure::CloudRefused);
    }
    m_loggingIn = false;
    m_loggedIn = true;
    // The success event is not posted here; it follows from onProfileFetched once the profile is
    // known.
    fetchProfile();
}

void CVSNSController::fetchProfile()
{
    // A second call while one is running is dropped; onProfileFetched clears the flag on success
    // and on failure.
    if (m_profileFetching) return;
    m_profileFetching = true;
    client().fetchProfile();
}

void CVSNSController::onProfileFetched(bool ok, const kitchen::SocialProfile& profile)
{
    if (!ok || !isValidUserId(profile.id)) {
        CCLOG("Failed to fetch the social profile!");
        m_loginFailure = LoginFailure::FriendsError;
        postLater("cvsns_event_login", CCBool::create(false));
    } else {
        m_userName = profile.name;
        m_userId = profile.id;
        m_email = profile.email;
        // An empty first or last name does not overwrite one already known.
        if (!profile.firstName.empty()) m_firstName = profile.firstName;
        if (!profile.lastName.empty()) m_lastName = profile.lastName;
        // Asked again from both clients, because either login may have ended while the profile was
        // on its way.
        m_loggedIn = client().hasAccessToken() && !kitchen::CloudClient::shared().currentUserId().empty();
        PKUserDBObject::setOwnerForAll(("fb" + m_userId).c_str());
        downloadPicture(m_userId.c_str());
        fetchFriends();
        fetchRequests();
        postLater("cvsns_event_login", CCBool::create(true));
    }
    CVEventTracker::getInstance()->trackLogin(getUserId());
    m_profileFetching = false;
}

// --- friends and pictures ----------------------------------------------------------------

void CVSNSController::fetchFriends()
{
    // onFriendsFetched clears the flag before it looks at the result, so a failed fetch does not
    // block its own retry.
    if (!isLoggedIn() || m_friendsFetching) return;
    m_friendsFetching = true;
    client().fetchFriends();
}

void CVSNSController::onFriendsFetched(bool ok, const std::vector<kitchen::SocialFriend>& friends)
{
    m_friendsFetching = false;
    if (!ok) {
        // Counts failures in a row. With a limit of 3, failures 1 to 3 each schedule a retry, and
        // the fourth gives up and resets the count.
        if (++m_friendRetries > kMaxFetchRetries) {
            CCLOG("social: the friend list could not be fetched; giving up until the next refresh");
            m_friendRetries = 0;
            return;
        }
        retryLater(kFetchRetryDelay, [] { g_snsController->fetchFriends(); });
        return;
    }
    m_friendRetries = 0;
    m_friends.clear();
    for (const kitchen::SocialFriend& f : friends) {
        // An id goes into a file name and a path: only well-formed ones are kept.
        if (f.name.empty() || !isValidUserId(f.id)) continue;
        downloadPicture(f.id.c_str());
        m_friends.push_back({f.id, f.name, "", ""});
    }
    m_friendsReady = true;
    postLater("cvsns_event_friends_ready");
}

// Pictures can be fetched again: they live in the cache folder, not with the records.
std::string CVSNSController::pictureFolder() { return kitchen::CacheFolder::path() + "UserImage"; }

// The id 12 gives "UserImage/pic_fb12.jpg" under the cache folder; a malformed id gives an empty
// string, which callers must test. clearCache recognises files by this same pattern, so both have
// to change together.
std::string CVSNSController::picturePath(const std::string& userId)
{
    if (!isValidUserId(userId)) return "";
    return imageDirectory() + "/pic_fb" + userId + ".jpg";
}

void CVSNSController::downloadPicture(const char* userId)
{
    if (!userId || !isValidUserId(userId)) return;
    client().fetchPicture(userId);
}

void CVSNSController::onPictureFetched(const std::string& userId, bool ok, const std::string& bytes)
{
    if (!isValidUserId(userId)) return;
    if (!ok) {
        // Failures are counted per user, so one missing picture does not use up the retries of the
        // others.
        int tries = ++m_pictureRetries[userId];
        if (tries > kMaxFetchRetries) {
            m_pictureRetries.erase(userId);
            return;
        }
        retryLater(kFetchRetryDelay, [userId] { g_snsController->downloadPicture(userId.c_str()); });
        return;
    }
    m_pictureRetries.erase(userId);
    // A successful but empty answer keeps the picture already stored.
    if (bytes.empty()) return;
    // The cache folder can have been emptied since start-up, so the directory is made again before
    // writing.
    createImageDirectory();
    if (!CCFileUtils::sharedFileUtils()->writeFileAtomically(picturePath(userId), bytes)) {
        CCLOG("Write image to file error: %s", picturePath(userId).c_str());
    }
    // The loaded texture is dropped after the new file is written, so the next getPicture reads
    // the new bytes.
    forgetPicture(userId);
    CCNotificationCenter::sharedNotificationCenter()->postNotification("cvsns_event_profile_ready",
                                                                       CCString::create(userId));
}

// Gives the loaded texture, or loads it from the stored file. The caller borrows the pointer: it
// must retain the texture to keep it past a new download or clearCache. A failed load gives null
// and is not remembered, so a later call tries again.
CCTexture2D* CVSNSController::getPicture(const char* userId)
{
    if (!userId) return nullptr;
    auto it = m_pictures.find(userId);
    if (it != m_pictures.end()) return it->second;
    std::string path = picturePath(userId);
    if (path.empty() || !CCFileUtils::sharedFileUtils()->isFileExist(path)) return nullptr;
    std::string bytes = CCFileUtils::sharedFileUtils()->getStringFromFile(path);
    if (bytes.empty()) return nullptr;
    auto* image = new CCImage();
    CCTexture2D* texture = nullptr;
    if (image->initWithImageData(bytes.data(), (int)bytes.size())) {
        texture = new CCTexture2D();
        // On success the map takes over the reference from new; on failure it is released here.
        if (texture->initWithImage(image)) {
            // Kept until the next download of this user's picture.
            m_pictures[userId] = texture;
        } else {
            texture->release();
            texture = nullptr;
        }
    }
    image->release();
    return texture;
}

void CVSNSController::setPicture(const std::string& userId, CCTexture2D* picture)
{
    // Retained before the old one is released, because both may be the same texture with the map
    // holding its last reference. A null picture just removes the entry.
    if (picture) picture->retain();
    forgetPicture(userId);
    if (picture) m_pictures[userId] = picture;
}

void CVSNSController::forgetPicture(const std::string& userId)
{
    auto it = m_pictures.find(userId);
    if (it == m_pictures.end()) return;
    it->second->release();
    m_pictures.erase(it);
}

void CVSNSController::createImageDirectory()
{
    std::error_code error;
    // The error_code form does not throw. An existing directory is fine, and a failure shows up
    // later when a picture is written.
    fs::create_directories(imageDirectory(), error);
}

void CVSNSController::clearCache()
{
    // The players' pictures only: the folder may be in a person's --documents folder, and
    // what else is there (their files, folders, links) is not the game's to remove.
    std::error_code error;
    // Uses the non-throwing iterator forms, so a missing or unreadable folder ends the loop with
    // error set.
    for (fs::directory_iterator it(imageDirectory(), error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        const std::string prefix = "pic_fb", suffix = ".jpg";
        // The name must be longer than prefix and suffix together, so "pic_fb.jpg", with no id in
        // it, is left alone, while "pic_fb12.jpg" yields the id 12.
        if (name.size() > prefix.size() + suffix.size() && name.rfind(prefix, 0) == 0
            && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0
            && isValidUserId(name.substr(prefix.size(), name.size() - prefix.size() - suffix.size())))
            CCFileUtils::removeIfRegularFile(it->path().string());
    }
    if (error) CCLOG("Failed to clear the sns cache, error:%s", error.message().c_str());
    createImageDirectory();
    for (auto& [id, picture] : m_pictures) picture->release();
    m_pictures.clear();
    m_userId.clear();
    m_userName.clear();
    m_friends.clear();
    m_snsData->setDouble(0, "lastUpdateTime");
}

// --- logout ----------------------------------------------------------------------------

void CVSNSController::logout()
{
    // Read before the cloud logout, which ends the session this looks at.
    bool hadCloudUser = !kitchen::CloudClient::shared().currentUserId().empty();
    // Cleared before the clients are called, so an onCloudSessionEnded that arrives during the
    // logout returns at once and posts no second event.
    m_loggedIn = false;
    m_loggingIn = false;
    ++m_loginGeneration;
    m_deleteRetries.clear();
    m_pictureRetries.clear();
    m_friendRetries = 0;
    // The logout event goes out only when a cloud user was there to log out.
    if (hadCloudUser) {
        kitchen::CloudClient::shared().logOut();
        client().logOut();
        postLater("cvsns_event_logout", CCBool::create(true));
    } else {
        client().logOut();
    }
    clearCache();
}

// Sets the session state without asking the network; an empty id means logged out.
void CVSNSController::setSession(const std::string& userId)
{
    m_userId = userId;
    m_loggedIn = !userId.empty();
}

// Drops the session state in memory and cancels pending retries, but leaves the clients' own
// logins and the stored pictures alone.
void CVSNSController::clearSession()
{
    m_loggedIn = false;
    ++m_loginGeneration;
    m_deleteRetries.clear();
    m_pictureRetries.clear();
    m_userId.clear();
    m_friends.clear();
    m_friendsReady = false;
}

void CVSNSController::onCloudSessionEnded()
{
    // Without a session there is nothing to end, so a repeated report posts nothing.
    if (!m_loggedIn) return;
    client().logOut();
    clearSession();
    CCNotificationCenter::sharedNotificationCenter()->postNotification("cvsns_event_logout");
}

void CVSNSController::refresh()
{
    if (!isLoggedIn()) return;
    fetchFriends();
    fetchRequests();
}

// --- requests ----------------------------------------------------------------------------

void CVSNSController::fetchRequests()
{
    if (!isLoggedIn() || m_requestsFetching) return;
    m_requestsFetching = true;
    client().fetchRequests();
}

void CVSNSController::onRequestsFetched(bool ok, const std::vector<kitchen::SocialRequest>& requests)
{
    m_requestsFetching = false;
    // A failed fetch keeps the requests already held and is not retried; the next refresh asks
    // again.
    if (!ok) return;
    std::vector<Request> found;
    std::vector<std::string> incomplete;
    for (const kitchen::SocialRequest& r : requests) {
        if (r.id.empty()) continue;
        // Requests without time, message or sender cannot be shown, so they are gathered and
        // deleted from the network.
        if (!r.hasCreatedTime || !r.hasMessage || !r.hasSender) {
            incomplete.push_back(r.id);
            continue;
        }
        found.push_back({r.id, r.senderId, r.senderName, r.message, parseRequestTime(r.createdTime)});
    }
    m_requests.clear();
    for (const Request& r : found) m_requests[r.id] = r;
    // Done after the map is replaced, so answers to the deletions meet the new list.
    for (const std::string& id : incomplete) deleteRequest(id.c_str());
    postLater("cvsns_event_requests_ready");
    m_snsData->save();
    m_requestsReady = true;
}

// Takes a ready list in place of a fetched one. It goes by the values themselves: a time of 0, an
// empty message or an empty sender makes a request incomplete and has it deleted. The event is
// posted at once.
void CVSNSController::setRequests(const std::vector<Request>& requests)
{
    m_requests.clear();
    std::vector<std::string> incomplete;
    for (const Request& r : requests) {
        if (r.id.empty()) continue;
        if (r.createdTime <= 0 || r.message.empty() || r.senderId.empty()) {
            incomplete.push_back(r.id);
            continue;
        }
        m_requests[r.id] = r;
    }
    for (const std::string& id : incomplete) deleteRequest(id.c_str());
    m_requestsReady = true;
    CCNotificationCenter::sharedNotificationCenter()->postNotification("cvsns_event_requests_ready");
}

void CVSNSController::deleteRequest(const char* requestId)
{
    if (!isLoggedIn() || !requestId || !isValidRequestId(requestId)) return;
    // A deletion asked for anew starts with a full set of retries.
    m_deleteRetries.erase(requestId);
    client().deleteRequest(requestId);
}

void CVSNSController::onRequestDeleted(const std::string& requestId, bool ok)
{
    auto* center = CCNotificationCenter::sharedNotificationCenter();
    if (!ok) {
        CCLOG("Delete request Error: %s", requestId.c_str());
        // Posted for each failed try, so a listener can see several failures for one request
        // before a success.
        center->postNotification("cvsns_event_request_delete", CVSNSRequestResult::create(false, requestId, ""));
        int tries = ++m_deleteRetries[requestId];
        if (tries > kMaxDeleteRetries || !isLoggedIn() || !isValidRequestId(requestId)) {
            m_deleteRetries.erase(requestId);
            return;
        }
        if (mainLoop()) {
            // Calls the client directly: going through deleteRequest would reset the retry count,
            // and the limit would never be reached.
            retryLater(kDeleteRetryDelay, [requestId] { kitchen::SocialClient::shared().deleteRequest(requestId); });
        } else {
            // Without a loop the retry is immediate; the count still ends it.
            client().deleteRequest(requestId);
        }
        return;
    }
    cocos2d::CCLogInfo("Game request %s deleted", requestId.c_str());
    m_deleteRetries.erase(requestId);
    std::string sender;
    auto it = m_requests.find(requestId);
    if (it != m_requests.end()) {
        // Taken before the entry is erased, since the event carries it. It stays empty for a
        // request not in the map.
        sender = it->second.senderId;
        m_requests.erase(it);
    }
    center->postNotification("cvsns_event_request_delete", CVSNSRequestResult::create(true, requestId, sender));
}

void CVSNSController::sendRequest(const char* message, const char* objectId, CCArray* recipientIds)
{
    if (!recipientIds || !objectId || !isLoggedIn() || recipientIds->count() == 0) return;
    std::vector<std::string> recipients;
    for (unsigned i = 0; i < recipientIds->count(); ++i) {
        auto* id = dynamic_cast<CCString*>(recipientIds->objectAtIndex(i));
        // Entries that are not strings or not well-formed ids are skipped, and the rest are still
        // sent.
        if (id && isValidUserId(id->getCString())) recipients.emplace_back(id->getCString());
    }
    // Must stop here, because an empty recipient list is what askForHelp sends and would turn this
    // into a request without named recipients.
    if (recipients.empty()) return;
    client().sendRequest(PKPlainText::of(message), objectId, recipients);
}

void CVSNSController::askForHelp(const char* message, const char* objectId)
{
    if (!isLoggedIn()) {
        // The message is not kept: after the login the player has to ask again.
        login();
        return;
    }
    if (!objectId) return;
    client().sendRequest(PKPlainText::of(message), objectId, {});
}

void CVSNSController::onRequestSent(bool ok, const std::string& message, const std::vector<std::string>& recipients,
                                    kitchen::RequestRefusal refusal)
{
    if (ok)
        cocos2d::CCLogInfo("Game request sent.");
    else
        CCLOG("Game request not sent: %s", message.c_str());
    CVSNSRequestResult* result = CVSNSRequestResult::create(ok, message, m_userId, recipients);
    // A success carries no refusal, whatever value came with the answer.
    result->refusal = ok ? kitchen::RequestRefusal::None : refusal;
    CCNotificationCenter::sharedNotificationCenter()->postNotification("cvsns_event_request_sent", result);
}

// --- invitations and shares --------------------------------------------------------------

void CVSNSController::inviteFriends() { client().inviteFriends(); }

void CVSNSController::onInvitationSent(bool ok)
{
    if (ok) {
        cocos2d::CCLogInfo("Request Sent.");
        // Only invitations that went out are tracked, while the event reports both outcomes.
        CVEventTracker::getInstance()->trackInvitationSent(getUserId());
    }
    postLater("cvsns_event_invitation_sent", CCBool::create(ok));
}

void CVSNSController::shareImage(CCImage* image)
{
    if (!image || image->getWidth() == 0 || image->getHeight() == 0 || m_sharing) return;
    m_sharing = true;
    m_shareRefusal = kitchen::UploadRefusal();
    // When sendPhoto returns false no share was started, so the failure is reported here;
    // otherwise m_sharing would stay set and block later shares.
    if (!sendPhoto(*image)) onShared(true, false);
}

void CVSNSController::shareImageFile(const char* path)
{
    if (!path || m_sharing) return;
    auto* image = new CCImage();
    // A file that cannot be read as an image ends quietly: no event is posted and m_sharing stays
    // clear.
    if (image->initWithImageFile(path, CCImage::kFmtUnKnown)) {
        m_sharing = true;
        m_shareRefusal = kitchen::UploadRefusal();
        if (!sendPhoto(*image)) onShared(true, false);
    }
    image->release();
}

void CVSNSController::shareLink(const char* title, const char* text, const char* detail, CCArray* friendIds)
{
    if (m_sharing) return;
    std::vector<std::string> tags;
    // A null friend list is allowed and simply gives no tags.
    for (unsigned i = 0; friendIds && i < friendIds->count(); ++i) {
        auto* id = dynamic_cast<CCString*>(friendIds->objectAtIndex(i));
        if (id && isValidUserId(id->getCString())) tags.emplace_back(id->getCString());
    }
    m_sharing = true;
    m_shareRefusal = kitchen::UploadRefusal();
    // An installed link sharer takes the place of the client and is the only one to receive the
    // texts. Either way m_sharing stays set until onShared.
    if (m_linkSharer) {
        m_linkSharer(LinkShare {PKPlainText::of(title), PKPlainText::of(text), PKPlainText::of(detail), tags});
        return;
    }
    client().share(false, tags);
}

void CVSNSController::onShared(bool photo, bool ok)
{
    // Cleared whatever the outcome, so the next share can start before the event below is
    // delivered.
    m_sharing = false;
    if (!ok) CCLOG("Share failed");
    postLater(photo ? "cvsns_event_share_image" : "cvsns_event_publish_story", CCBool::create(ok));
    if (ok) CVEventTracker::getInstance()->trackShare(getUserId());
}
