/*
 * Builds a map dressed in snow and pays its one-time gem gift. create hands a new map to the
 * shared createMap; init asks for friends' records, loads the ChrisRes.plist frames, sets up the
 * base map and then hangs two particle systems over it. When the map comes on stage, onEnter looks
 * at the open flag in m_data and, if it is unset, pays the gems and shows the gift list, whose
 * closing refreshes the money display.
 */
#include "ui/map/PKMap_Christmas.h"

#include "core/PKDialogDelegate.h"
#include "data/PKDataManager.h"
#include "director/CCDirector.h"
#include "particles/CCParticleExamples.h"
#include "renderer/CCTexture2D.h"
#include "renderer/CCTextureCache.h"
#include "sprites/CCSpriteFrameCache.h"
#include "ui/map/PKMapDelegate.h"
#include "ui/map/PKMapDialogs.h"

using namespace cocos2d;

namespace {

// Kept outside the map object, so a map destroyed and made again sees the same value; resetRun
// clears it.
bool g_christmasFriendsFetched = false;

void setTexture(CCParticleSystemQuad* particles, const char* file)
{
    CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage(file);
    if (texture) {
        particles->setTextureWithRect(texture, CCRect(0, 0, 32, 32));
    } else {
        CCLOG("map: no particle image '%s'", file);
    }
}

} // namespace

PKMap_Christmas* PKMap_Christmas::create(PKMapDelegate* delegate)
{
    return createMap(new PKMap_Christmas(delegate), kParts, -200.f);
}

void PKMap_Christmas::resetRun() { g_christmasFriendsFetched = false; }

bool PKMap_Christmas::init()
{
    fetchFriendRecordsOnce(g_christmasFriendsFetched, &PKDataManager::getFriendChristmasRecord);
    CCSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile("ChrisRes.plist");
    // With a part size of p this is 4p - 256 - 200 - p/2 = 3.5p - 456. The 256 is passed to
    // initMap again as its second argument, and the 200 matches the -200 in create.
    float height = kPartSize * (float)kParts - 256.f - 200.f - kPartSize * 0.5f;
    if (!initMap(height, 256.f, false)) return false;
    addParticles();
    return true;
}

void PKMap_Christmas::addParticles()
{
    CCSize visible = CCDirector::sharedDirector()->getVisibleSize();
    CCPoint top(visible.width * 0.5f, visible.height);
    if (CCParticleSnow* snow = CCParticleSnow::createWithTotalParticles(100)) {
        snow->setPosVar(ccp(640.f, 0.f));
        // A flake ends in the colour it started with, so it does not fade on its way down.
        snow->setEndColor(snow->getStartColor());
        snow->setLife(16.f);
        snow->setLifeVar(0.f);
        snow->setSpeed(70.f);
        snow->setStartSize(40.f);
        snow->setStartSizeVar(-10.f);
        snow->setTangentialAccelVar(-5.f);
        // One flake a second, each living 16 s, keeps about 16 in the air, well under the limit of
        // 100.
        snow->setEmissionRate(1.f);
        snow->setStartSpin(-180.f);
        snow->setEndSpin(180.f);
        setTexture(snow, "particles/snow.png");
        snow->setPosition(top);
        addChild(snow, 100);
    }
    if (CCParticleRain* sparks = CCParticleRain::createWithTotalParticles(500)) {
        setTexture(sparks, "particles/fire.png");
        sparks->setStartColor(ccc4f(1.f, 1.f, 1.f, 1.f));
        // The variance works in both directions: sparks start with an alpha of 0.9 to 1 and end
        // with 0.5 to 1.
        sparks->setStartColorVar(ccc4f(0.f, 0.f, 0.f, 0.1f));
        sparks->setEndColor(ccc4f(1.f, 1.f, 1.f, 1.f));
        sparks->setEndColorVar(ccc4f(0.f, 0.f, 0.f, 0.5f));
        sparks->setPosVar(ccp(640.f, 0.f));
        sparks->setStartSize(15.f);
        sparks->setStartSizeVar(-4.f);
        sparks->setEmissionRate(10.f);
        sparks->setPosition(top);
        addChild(sparks, 100);
    }
}

void PKMap_Christmas::onEnter()
{
    PKMap::onEnter();
    // onEnter runs again when the map returns to the stage; this check keeps the gift from being
    // paid twice.
    if (m_data->isChristmasMapOpen()) return;
    // The gems are the player's before the visit counts, so quitting while the gift shows
    // loses nothing.
    m_data->addCash(kGiftGems);
    m_data->setChristmasMapOpen(true);
    CCNode* gift = PKMapDialogs::createChristmasGift(kGiftGems, this, callfunc_selector(PKMap_Christmas::onGiftClosed));
    if (gift) {
        addChild(gift, 1);
    } else {
        // With no gift list to close, the money refresh that closing brings is run directly.
        onGiftClosed();
    }
}

void PKMap_Christmas::onGiftClosed()
{
    PKDialogDelegate* dialogs = m_delegate ? m_delegate->getDialogDelegate() : nullptr;
    if (dialogs) dialogs->refreshMoney();
}
