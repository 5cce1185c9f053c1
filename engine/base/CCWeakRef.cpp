#include "base/CCWeakRef.h"

#include <mutex>
#include <unordered_map>

namespace cocos2d {

namespace {

// Live flags of the watched objects; an entry leaves when its object is deleted.
struct WatchTable {
    std::mutex mutex;
    std::unordered_map<const CCObject*, std::shared_ptr<std::atomic<bool>>> flags;
    std::atomic<size_t> size {0};
};

WatchTable& table()
{
    // Never destroyed: objects may still be deleted during static destruction.
    static WatchTable* t = new WatchTable();
    return *t;
}

} // namespace

void CCWeakRef::reset(CCObject* object)
{
    m_pObject = object;
    if (!object) {
        m_alive.reset();
        return;
    }
    WatchTable& t = table();
    std::lock_guard<std::mutex> lock(t.mutex);
    auto& flag = t.flags[object];
    if (!flag) {
        flag = std::make_shared<std::atomic<bool>>(true);
        t.size.store(t.flags.size(), std::memory_order_release);
    }
    m_alive = flag;
}

CCObject* CCWeakRef::get() const
{
    if (!m_pObject || !m_alive || !m_alive->load(std::memory_order_acquire)) return nullptr;
    return m_pObject;
}

void CCWeakRef::objectDeleted(CCObject* object)
{
    WatchTable& t = table();
    if (t.size.load(std::memory_order_acquire) == 0) return;
    std::lock_guard<std::mutex> lock(t.mutex);
    auto it = t.flags.find(object);
    if (it == t.flags.end()) return;
    it->second->store(false, std::memory_order_release);
    t.flags.erase(it);
    t.size.store(t.flags.size(), std::memory_order_release);
}

} // namespace cocos2d
