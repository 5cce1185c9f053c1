#pragma once

namespace Corvandel {
namespace WebService {

// The maker's cross-promotion feed: asked at launch whether a newer feed exists.
//
// The offline build has no web service, so fetch asks nothing and the feed stays empty;
// the web-service client makes it real.
class AppPromotion {
public:
    static AppPromotion* getInstance();
    static void purge();

    AppPromotion(const AppPromotion&) = delete;
    AppPromotion& operator=(const AppPromotion&) = delete;

    void fetch();
    // The version of the feed held; 0 when none.
    int getVersion() const { return m_version; }

private:
    AppPromotion() = default;

    int m_version = 0;
};

} // namespace WebService
} // namespace Corvandel

using Corvandel::WebService::AppPromotion;
