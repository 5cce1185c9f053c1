/*
 * Converts the stored view-space points to GL space anew on each call; since y is flipped, a
 * finger moving down gives a negative delta y.
 */
#include "events/CCTouch.h"

#include "director/CCDirector.h"

namespace cocos2d {

CCPoint CCTouch::getLocation() const { return CCDirector::sharedDirector()->convertToGL(m_point); }

CCPoint CCTouch::getPreviousLocation() const { return CCDirector::sharedDirector()->convertToGL(m_prevPoint); }

CCPoint CCTouch::getStartLocation() const { return CCDirector::sharedDirector()->convertToGL(m_startPoint); }

CCPoint CCTouch::getDelta() const { return getLocation() - getPreviousLocation(); }

} // namespace cocos2d
