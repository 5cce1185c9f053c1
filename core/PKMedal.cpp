/*
 * Wraps one armature in a node: create stores the names and runs init, which loads the export
 * file, builds the armature and starts its first movement; playReaction later switches that same
 * armature to the second.
 */
#include "core/PKMedal.h"

#include "cocostudio/armature/CCArmature.h"
#include "cocostudio/armature/CCBone.h"
#include "cocostudio/armature/animation/CCArmatureAnimation.h"
#include "cocostudio/armature/utils/CCArmatureDataManager.h"
#include "core/PKArmatureFileRegistry.h"

using namespace cocos2d;
using namespace cocos2d::extension;

PKMedal* PKMedal::create(const char* armatureName, const char* exportJsonPath)
{
    auto* medal = new PKMedal();
    medal->m_pszArmatureName = armatureName;
    medal->m_pszExportJsonPath = exportJsonPath;
    if (!medal->init()) {
        medal->release();
        return nullptr;
    }
    medal->autorelease();
    return medal;
}

bool PKMedal::init()
{
    if (!CCNode::init()) return false;
    if (!m_pszArmatureName || !m_pszExportJsonPath) return false;
    // This has to come before CCArmature::create, which finds the armature's data by name in the
    // manager.
    CCArmatureDataManager::sharedArmatureDataManager()->addArmatureFileInfo(m_pszExportJsonPath);
    PKArmatureFileRegistry::addFile(m_pszExportJsonPath);
    m_pArmature = CCArmature::create(m_pszArmatureName);
    if (!m_pArmature) {
        CCLOG("PKMedal: no armature '%s' in '%s'", m_pszArmatureName, m_pszExportJsonPath);
        return false;
    }
    m_pArmature->getAnimation()->playWithIndex(0);
    // The child list is what keeps the armature alive; m_pArmature takes no reference of its own.
    addChild(m_pArmature);
    return true;
}

void PKMedal::playReaction()
{
    if (m_pArmature) m_pArmature->getAnimation()->playWithIndex(1);
}

CCBone* PKMedal::getBone(const char* name) { return m_pArmature ? m_pArmature->getBone(name) : nullptr; }
