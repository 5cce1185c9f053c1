#pragma once

#include "base/CCObject.h"

namespace cocos2d {

// Passed along with touches; carries nothing, kept for the delegate signatures.
class CCEvent : public CCObject {};

} // namespace cocos2d
