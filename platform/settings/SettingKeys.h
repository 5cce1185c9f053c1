#pragma once

#include <string>
#include <vector>

namespace kitchen {

// One known setting: its key, the default used when neither kitchen.ini nor the
// environment sets it, and whether its value is secret (never logged). A whole-number
// setting also has its range; Settings::getNumber reads it.
struct SettingKey {
    const char* key;
    const char* defaultValue;
    bool secret;
    const char* description;
    bool number = false;
    long long min = 0;
    long long max = 0;
};

// Keys of the device stand-ins. Services added later list their own keys in
// SettingKeys.cpp so the defaults stay in one table.
namespace setting {
// The product's store identifier (decimal).
inline constexpr const char* kStoreId = "store.id";
// Store host names used to build review and product page addresses.
inline constexpr const char* kStoreHost = "store.host";
inline constexpr const char* kStoreLegacyHost = "store.legacy_host";
// How a payment confirmed in the desktop store ends: "purchased", "failed" or "deferred".
inline constexpr const char* kStoreDesktopOutcome = "store.desktop_outcome";
// Preferred languages, comma separated, most preferred first ("zh-Hant-TW,en"); empty:
// taken from the environment (LANGUAGE, LC_ALL, LC_MESSAGES, LANG).
inline constexpr const char* kLanguages = "languages";
// The system version the game sees; empty: the kernel release.
inline constexpr const char* kSystemVersion = "system_version";
// The platform name the game reports to its services.
inline constexpr const char* kPlatformName = "platform.name";
// Whether opened addresses are handed to the desktop (xdg-open); off: only logged.
inline constexpr const char* kOpenUrls = "shell.open_urls";
// Sound output: "auto" (SDL audio, silent without a device) or "none" (always silent).
inline constexpr const char* kSoundOutput = "sound.output";
// The 816-byte table the player's record files are scrambled with: a file, absolute or
// looked up through the resource search paths. Records written with one table can only be
// read with the same table.
inline constexpr const char* kRecordScrambleTable = "records.scramble_table";
inline constexpr const char* kCloudApplicationId = "cloud.application_id";
inline constexpr const char* kCloudClientKey = "cloud.client_key";
inline constexpr const char* kCloudServer = "cloud.server";
// The maker's web service (server time, promotion feed): its base address, https unless it
// is this machine; empty: no web service.
inline constexpr const char* kWebServiceBase = "webservice.base";
// The local social network's base address (".../social"), https unless it is this machine;
// empty: no social network.
inline constexpr const char* kSocialService = "social.service";
// The identity a login uses without asking (headless runs, tests); empty: the player picks
// one in the window.
inline constexpr const char* kSocialLoginId = "social.login_id";
// The game's link that shared photos carry (an http(s) address).
inline constexpr const char* kSocialAppLink = "social.app_link";
inline constexpr const char* kConversionId = "conversion.id";
inline constexpr const char* kConversionLabel = "conversion.label";
inline constexpr const char* kVideoClientId = "video.client_id";
inline constexpr const char* kVideoClientSecret = "video.client_secret";
inline constexpr const char* kVideoRedirectUrl = "video.redirect_url";
// The desktop recorder: "on" records levels that ask for it, "off" makes the video client
// report an unsupported device (headless runs that must not record).
inline constexpr const char* kVideoRecorder = "video.recorder";
// Recordings kept under Documents/Videos at most (the oldest go first).
inline constexpr const char* kVideoMaxRecordings = "video.max_recordings";
inline constexpr const char* kVideoMaxMegabytes = "video.max_megabytes";
// The video service's base address (uploads and the community list); empty: offline.
inline constexpr const char* kVideoService = "video.service";
// Ad unit ids of the banner, the interstitial and the rewarded video; a kind without a
// unit id is never served.
inline constexpr const char* kAdsBannerUnit = "ads.banner_unit";
inline constexpr const char* kAdsInterstitialUnit = "ads.interstitial_unit";
inline constexpr const char* kAdsVideoUnit = "ads.video_unit";
// The analytics application key, written into each analytics line and keying the user-id hash.
inline constexpr const char* kAnalyticsAppKey = "analytics.app_key";
// The analytics log's size limit in bytes before it is rotated.
inline constexpr const char* kAnalyticsMaxBytes = "analytics.max_bytes";
} // namespace setting

const std::vector<SettingKey>& knownSettings();
// The registered entry of a key, or null.
const SettingKey* findSettingKey(const std::string& key);

} // namespace kitchen
