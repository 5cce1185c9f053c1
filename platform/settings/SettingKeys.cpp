/*
 * Holds the table of registered settings and looks a key up in it. Each row gives a key, its
 * default as text, a flag, a description and, for numbers, true with the lowest and highest value.
 * IniSettings walks the table to log what is configured, and uses findSettingKey to tell which
 * entries of its file are not listed.
 */
#include "platform/settings/SettingKeys.h"

namespace kitchen {

// The table is a local static: it is built once, on the first call, even when threads call
// together, and lives until the program ends, so callers may keep references and pointers into it.
// A new key needs a row here, or logSummary reports it among the unlisted ones. Where a
// description names a range, the bounds at the row's end repeat it (1 to 1000 for recordings), so
// both must change together. The store identifier's upper bound, 999999999999, needs a 64-bit
// integer.
const std::vector<SettingKey>& knownSettings()
{
    // The defaults let the game run fully offline with no settings file at all.
    static const std::vector<SettingKey> keys = {
        {setting::kStoreId, "0", false, "store identifier of the product (decimal)", true, 0, 999999999999},
        {setting::kStoreHost, "itunes.apple.com", false, "store host of review and product pages"},
        {setting::kStoreLegacyHost, "ax.itunes.apple.com", false, "store host of the old review page"},
        {setting::kStoreDesktopOutcome, "purchased", false,
         "how a confirmed desktop-store payment ends: purchased, failed or deferred (no money is ever charged)"},
        {setting::kLanguages, "", false, "preferred languages, comma separated (empty: environment)"},
        {setting::kSystemVersion, "", false, "system version reported to the game (empty: kernel release)"},
        {setting::kPlatformName, "ios", false, "platform name reported to the game's services"},
        {setting::kOpenUrls, "true", false, "hand opened addresses to xdg-open on a desktop"},
        {setting::kSoundOutput, "auto", false, "auto: SDL audio (silent without a device); none: silent"},
        {setting::kRecordScrambleTable, "data/Records/scramble_table.bin", false,
         "file of the 816-byte table the player's record files are scrambled with"},
        // Outside clients: empty means the client stays offline.
        {setting::kCloudApplicationId, "", false, "cloud backend application id"},
        {setting::kCloudClientKey, "", true, "cloud backend client key"},
        {setting::kCloudServer, "", false, "cloud-save server endpoint (\"/parse/\" is appended; https unless local)"},
        {setting::kWebServiceBase, "", false, "the maker's web service base address (https unless local)"},
        {setting::kSocialService, "", false, "the social network's base address (https unless local)"},
        {setting::kSocialLoginId, "", false, "the social identity a login uses (empty: picked in the window)"},
        {setting::kSocialAppLink, "https://example.invalid/kitchen", false, "the game's link that shared photos carry"},
        {setting::kConversionId, "", false, "conversion tracking id"},
        {setting::kConversionLabel, "", false, "conversion tracking label"},
        {setting::kVideoClientId, "", false, "gameplay video client id"},
        {setting::kVideoClientSecret, "", true, "gameplay video client secret"},
        {setting::kVideoRedirectUrl, "", false, "gameplay video sign-in redirect address (https)"},
        {setting::kVideoRecorder, "on", false, "gameplay video recorder: on, or off (unsupported device)"},
        {setting::kVideoMaxRecordings, "5", false, "gameplay recordings kept at most (1-1000)", true, 1, 1000},
        {setting::kVideoMaxMegabytes, "200", false, "megabytes of gameplay recordings kept at most (1-100000)", true, 1,
         100000},
        {setting::kVideoService, "", false, "gameplay video service base address (https unless local)"},
        {setting::kAdsBannerUnit, "house-banner", false, "banner ad unit id (empty: no banner)"},
        {setting::kAdsInterstitialUnit, "house-interstitial", false,
         "interstitial ad unit id (empty: no interstitials)"},
        {setting::kAnalyticsAppKey, "", true, "analytics application key (keys the user-id hash in the log)"},
        {setting::kAnalyticsMaxBytes, "1048576", false,
         "analytics log size in bytes before it is rotated (4096-1073741824)", true, 4096, 1073741824},
        {setting::kAdsVideoUnit, "house-video", false, "rewarded video ad unit id (empty: no rewarded videos)"},
    };
    return keys;
}

// Scans the rows in order and compares the exact text, so key must come in its registered
// spelling; the names in IniSettings's map have been lower-cased before they get here.
const SettingKey* findSettingKey(const std::string& key)
{
    for (const SettingKey& k : knownSettings())
        if (key == k.key) return &k;
    // Null means the key is not listed, which is no error for an entry from a file; callers must
    // test for it before they use the result.
    return nullptr;
}

} // namespace kitchen
