#pragma once

// Everything the game uses of the engine, in one include.

#include "base/CCAffineTransform.h"
#include "base/CCArray.h"
#include "base/CCAutoreleasePool.h"
#include "base/CCDictionary.h"
#include "base/CCGeometry.h"
#include "base/CCObject.h"
#include "base/CCSet.h"
#include "base/CCString.h"
#include "base/ccMacros.h"
#include "base/ccTypes.h"

#include "actions/CCAction.h"
#include "actions/CCActionEase.h"
#include "actions/CCActionInstant.h"
#include "actions/CCActionInterval.h"
#include "actions/CCActionManager.h"
#include "actions/CCActionProgressTimer.h"

#include "director/CCDirector.h"
#include "director/CCTransitionFade.h"
#include "director/CCTransitionScene.h"

#include "events/CCEvent.h"
#include "events/CCKeypadDelegate.h"
#include "events/CCKeypadDispatcher.h"
#include "events/CCNotificationCenter.h"
#include "events/CCTouch.h"
#include "events/CCTouchDelegateProtocol.h"
#include "events/CCTouchDispatcher.h"

#include "label/CCLabelAtlas.h"
#include "label/CCLabelBMFont.h"
#include "label/CCLabelTTF.h"

#include "misc_nodes/CCClippingNode.h"
#include "misc_nodes/CCDrawNode.h"
#include "misc_nodes/CCProgressTimer.h"
#include "misc_nodes/CCRenderTexture.h"

#include "nodes/CCLayer.h"
#include "nodes/CCLayerColor.h"
#include "nodes/CCLayerRGBA.h"
#include "nodes/CCNode.h"
#include "nodes/CCNodeRGBA.h"
#include "nodes/CCRGBAProtocol.h"
#include "nodes/CCScene.h"

#include "particles/CCParticleExamples.h"
#include "particles/CCParticleSystem.h"
#include "particles/CCParticleSystemQuad.h"

#include "platform/CCApplication.h"
#include "platform/CCEGLView.h"
#include "platform/CCFileUtils.h"
#include "platform/CCImage.h"
#include "platform/CCUserDefault.h"

#include "renderer/CCGLProgram.h"
#include "renderer/CCShaderCache.h"
#include "renderer/CCTexture2D.h"
#include "renderer/CCTextureCache.h"
#include "renderer/ccGLStateCache.h"
#include "renderer/kazmath.h"

#include "scheduler/CCScheduler.h"

#include "sprites/CCAnimate.h"
#include "sprites/CCAnimation.h"
#include "sprites/CCAnimationCache.h"
#include "sprites/CCSprite.h"
#include "sprites/CCSpriteBatchNode.h"
#include "sprites/CCSpriteFrame.h"
#include "sprites/CCSpriteFrameCache.h"

#include "support/CCZipArchive.h"
