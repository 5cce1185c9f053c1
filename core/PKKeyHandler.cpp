/*
 * Keeps the open dialogs in a retained array and turns the back key into a hide of the last one
 * pushed. Handling the key does not remove the entry itself; that is left to popDialog or
 * removeAllDialogs.
 */
#include "core/PKKeyHandler.h"

#include "core/PKBaseDialog.h"
#include "director/CCDirector.h"
#include "events/CCKeypadDispatcher.h"

using namespace cocos2d;

PKKeyHandler* PKKeyHandler::s_pInstance = nullptr;

// The array is created autoreleased, so it needs this retain, which the destructor balances.
PKKeyHandler::PKKeyHandler() : m_pDialogs(CCArray::createWithCapacity(6)) { m_pDialogs->retain(); }

PKKeyHandler::~PKKeyHandler() { CC_SAFE_RELEASE(m_pDialogs); }

PKKeyHandler* PKKeyHandler::getInstance()
{
    if (!s_pInstance) {
        s_pInstance = new PKKeyHandler();
        CCDirector::sharedDirector()->getKeypadDispatcher()->addDelegate(s_pInstance);
    }
    return s_pInstance;
}

void PKKeyHandler::purge()
{
    if (!s_pInstance) return;
    PKKeyHandler* instance = s_pInstance;
    // Cleared first, so nothing called during the teardown can get the dying instance from
    // getInstance.
    s_pInstance = nullptr;
    // The dispatcher holds a reference while registered; ours goes last.
    CCDirector::sharedDirector()->getKeypadDispatcher()->removeDelegate(instance);
    instance->m_pDialogs->removeAllObjects();
    instance->release();
}

void PKKeyHandler::pushDialog(CCNode* node)
{
    if (dynamic_cast<PKBaseDialog*>(node)) m_pDialogs->addObject(node);
}

void PKKeyHandler::popDialog(CCObject* dialog)
{
    if (dialog) m_pDialogs->removeObject(dialog);
}

void PKKeyHandler::removeAllDialogs() { m_pDialogs->removeAllObjects(); }

int PKKeyHandler::getDialogCount() const { return static_cast<int>(m_pDialogs->count()); }

void PKKeyHandler::keyBackClicked()
{
    if (m_pDialogs->count() == 0) return;
    // The cast holds because pushDialog admits only PKBaseDialog objects.
    auto* dialog = static_cast<PKBaseDialog*>(m_pDialogs->lastObject());
    // The delegate told about the hide may remove the dialog at once.
    dialog->retain();
    dialog->hideToTop();
    dialog->release();
}

void PKKeyHandler::keyMenuClicked() {}
