#pragma once

#include "base/CCObject.h"

namespace cocos2d {
class CCImage;
}

// The win dialog's picture share as the application installs it (PKLevelEndServices'
// shareImage): logged in, the picture goes to the social network as a photo (the social
// controller's photo share); its outcome is "cvsns_event_share_image", which pays the bonus.
// Logged out the player is told to log in first; a share that fails is reported in an
// alert. Nothing is paid in either case.
class PKPhotoShare : public cocos2d::CCObject {
public:
    // Installs the slot (once, at launch); the object lives until the shutdown purges it.
    static void install();
    static PKPhotoShare* getInstance();
    // Drops the object, and with it a share still waiting for its outcome.
    static void purge();

    void share(cocos2d::CCImage* picture);
    // "cvsns_event_share_image" (CCBool).
    void onShared(cocos2d::CCObject* outcome);
    bool isWaiting() const { return m_waiting; }

private:
    PKPhotoShare();
    ~PKPhotoShare() override;

    // A share started here has not answered yet.
    bool m_waiting = false;
};
