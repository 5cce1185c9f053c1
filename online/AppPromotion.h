#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "online/CVWebService.h"

namespace cocos2d {
class CCDictionary;
}

namespace Corvandel {
namespace WebService {

// The maker's cross-promotion feed: the maker's other apps with their store identifiers,
// kept in memory and in the cache file "promotions.json" in the cache folder (so the
// last feed is there at once at the next launch, offline too). fetch asks the service once
// per launch whether a newer version than the one held exists; every handled answer posts
// "evt_cvws_ap_fetched":
//   a feed           replaces the list and the cache file (written atomically);
//   "no_new"         keeps both;
//   "no available"   empties the list and deletes the cache file.
// Failures and any other answer change nothing and post nothing.
//
// A store identifier must be all digits (it goes into store addresses); anything else is
// kept as "" and the entry promotes nothing.
class AppPromotion : public CVWebService {
public:
    struct PromotionInfo {
        int64_t startTime = 0;
        int64_t expireTime = 0;
        std::string type;
        std::string appName;
        std::string androidPackageId;
        std::string appleId;
        std::string webUrl;
        std::string buttonImageUrl;
        std::string posterImageUrl;
    };

    static constexpr const char* kFetchedEvent = "evt_cvws_ap_fetched";
    static constexpr const char* kCacheFileName = "promotions.json";

    static AppPromotion* getInstance();
    static void purge();

    void fetch();
    // Valid until the next handled answer.
    const std::vector<PromotionInfo>& getPromotions() const { return m_promotions; }
    // The version of the feed held; 0 when none.
    int getVersion() const { return m_version; }
    // What the map and the sequel poster promote: the store id of the first entry whose
    // type is "app" (any case); "" when that entry has none or there is no such entry.
    std::string getPromotedAppleId() const;

    // Tests hand the promotion list a feed of their own.
    void setPromotions(std::vector<PromotionInfo> promotions) { m_promotions = std::move(promotions); }

    void loadCache();
    void saveCache();
    void parse(cocos2d::CCDictionary* feed);
    void onResponse(bool succeeded, int httpCode, cocos2d::CCObject* data) override;

    static std::string cachePath();

private:
    AppPromotion();

    int m_version = 0;
    std::vector<PromotionInfo> m_promotions;
};

} // namespace WebService
} // namespace Corvandel

using Corvandel::WebService::AppPromotion;
