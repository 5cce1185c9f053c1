/*
 * Holds the lazily created singleton that hands a pass to PKDataManager and receives its end in
 * onSyncFinished. There the upload flag is settled first, then the cloud records are applied if
 * they are ahead, and the delegate is answered last. One delegate is remembered at a time, so a
 * second sync() replaces the first caller's.
 */
#include "data/PKDataSync.h"

#include "data/PKDataManager.h"
#include "data/PKDataSyncDelegate.h"
#include "online/CVSNSController.h"

namespace {

PKDataSync* g_dataSync = nullptr;

} // namespace

PKDataSync* PKDataSync::getInstance()
{
    if (!g_dataSync) g_dataSync = new PKDataSync();
    return g_dataSync;
}

void PKDataSync::purge()
{
    if (!g_dataSync) return;
    PKDataSync* instance = g_dataSync;
    g_dataSync = nullptr;
    instance->release();
}

PKDataSync* PKDataSync::getInstanceIfAny() { return g_dataSync; }

void PKDataSync::forgetDelegate(PKDataSyncDelegate* delegate)
{
    if (m_delegate == delegate) m_delegate = nullptr;
}

bool PKDataSync::isUploadEnabled() { return g_dataSync && g_dataSync->m_uploadEnabled; }

int PKDataSync::sync(PKDataSyncDelegate* delegate)
{
    if (!CVSNSController::getInstance()->isLoggedIn()) return 0;
    m_delegate = delegate;
    // Also when the pass is skipped: uploads then stay off until a later pass completes.
    if (PKDataManager::getInstance()->syncWithCloud(this) != 0) m_uploadEnabled = false;
    return 1;
}

void PKDataSync::onSyncFinished(bool ok)
{
    m_uploadEnabled = ok;
    if (!ok) {
        if (m_delegate) m_delegate->onDataSyncFailed();
        return;
    }
    PKDataManager* data = PKDataManager::getInstance();
    bool remoteApplied = data->isRemoteAhead();
    // Applied before the answer, so the delegate is told of success only after this call has
    // returned.
    if (remoteApplied) data->applyRemoteRecords();
    if (m_delegate) m_delegate->onDataSyncSuccess(remoteApplied);
}
