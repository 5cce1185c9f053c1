#pragma once

#include <string>
#include <vector>

namespace Corvandel {
namespace WebService {

// The maker's cross-promotion feed: asked at launch whether a newer feed exists.
//
// The offline build has no web service, so fetch asks nothing and the feed stays empty;
// the web-service client makes it real.
class AppPromotion {
public:
    // One entry of the feed: its kind ("app" for another application of the maker) and the
    // store id of that application.
    struct Promotion {
        std::string type;
        std::string appleId;
    };

    static AppPromotion* getInstance();
    static void purge();

    AppPromotion(const AppPromotion&) = delete;
    AppPromotion& operator=(const AppPromotion&) = delete;

    void fetch();
    // The version of the feed held; 0 when none.
    int getVersion() const { return m_version; }
    // The entries of the feed held, in feed order.
    const std::vector<Promotion>& getPromotions() const { return m_promotions; }
    // The feed reader stores what it read (and tests a feed of their own).
    void setPromotions(std::vector<Promotion> promotions) { m_promotions = std::move(promotions); }

private:
    AppPromotion() = default;

    int m_version = 0;
    std::vector<Promotion> m_promotions;
};

} // namespace WebService
} // namespace Corvandel

using Corvandel::WebService::AppPromotion;
