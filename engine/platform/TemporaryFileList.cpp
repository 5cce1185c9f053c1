/*
 * Holds paths in a fixed static table that threads change under a mutex and a signal handler reads
 * without one. add marks a slot as being written, stores the path and then publishes it under a
 * new generation. unlinkAllNow copies a path and deletes the file only if the slot's state is the
 * same afterwards.
 */
#include "platform/TemporaryFileList.h"

#include <atomic>
#include <mutex>

#include <unistd.h>

namespace cocos2d {

namespace {

// A slot's state: a generation count above two bits of status. A signal handler reads a
// path only between two equal readings of a listed state, so it never takes half of one.
constexpr unsigned kFree = 0, kWriting = 1, kListed = 2, kStatus = 3;

// The characters are atomic because the handler may read them while add is storing others.
struct Slot {
    std::atomic<unsigned> state {kFree};
    std::atomic<char> path[TemporaryFileList::kPathBytes] {};
};

Slot g_slots[TemporaryFileList::kCapacity];
// add and remove among themselves; the signal handler takes no lock.
std::mutex g_mutex;

bool slotHolds(const Slot& slot, const std::string& path)
{
    for (size_t i = 0; i < path.size(); ++i)
        if (slot.path[i].load(std::memory_order_relaxed) != path[i]) return false;
    // Without the terminator check "/tmp/a" would match a slot holding "/tmp/ab". Callers ensure
    // the path is shorter than kPathBytes, so this index is in range.
    return slot.path[path.size()].load(std::memory_order_relaxed) == '\0';
}

} // namespace

void TemporaryFileList::add(const std::string& path)
{
    if (path.empty() || path.size() >= kPathBytes) return;
    std::lock_guard<std::mutex> lock(g_mutex);
    for (Slot& slot : g_slots) {
        unsigned state = slot.state.load(std::memory_order_relaxed);
        if ((state & kStatus) != kFree) continue;
        // Clears the status bits and adds one generation, which is 4: a free slot at 4 goes to 9
        // while writing and 10 once listed.
        unsigned next = (state & ~kStatus) + (kStatus + 1);
        slot.state.store(next | kWriting, std::memory_order_relaxed);
        // Keeps the new characters from becoming visible ahead of the writing state.
        std::atomic_thread_fence(std::memory_order_release);
        for (size_t i = 0; i < path.size(); ++i) slot.path[i].store(path[i], std::memory_order_relaxed);
        slot.path[path.size()].store('\0', std::memory_order_relaxed);
        slot.state.store(next | kListed, std::memory_order_release);
        return;
    }
}

void TemporaryFileList::remove(const std::string& path)
{
    if (path.empty() || path.size() >= kPathBytes) return;
    std::lock_guard<std::mutex> lock(g_mutex);
    for (Slot& slot : g_slots) {
        unsigned state = slot.state.load(std::memory_order_relaxed);
        if ((state & kStatus) != kListed || !slotHolds(slot, path)) continue;
        // The generation stays, so a reused slot never returns to the state just left until the
        // counter wraps.
        slot.state.store(state & ~kStatus, std::memory_order_release);
        return;
    }
}

int TemporaryFileList::size()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    int listed = 0;
    for (const Slot& slot : g_slots) listed += (slot.state.load(std::memory_order_relaxed) & kStatus) == kListed;
    return listed;
}

void TemporaryFileList::unlinkAllNow()
{
    static_assert(std::atomic<unsigned>::is_always_lock_free && std::atomic<char>::is_always_lock_free,
                  "a signal handler reads the list");
    for (Slot& slot : g_slots) {
        unsigned state = slot.state.load(std::memory_order_acquire);
        if ((state & kStatus) != kListed) continue;
        char path[kPathBytes];
        size_t n = 0;
        while (n + 1 < kPathBytes && (path[n] = slot.path[n].load(std::memory_order_relaxed)) != '\0') ++n;
        path[n] = '\0';
        // Pairs with the fence in add: if the copy took any newer character, the reload below sees
        // a changed state and the path is skipped.
        std::atomic_thread_fence(std::memory_order_acquire);
        if (slot.state.load(std::memory_order_relaxed) == state) ::unlink(path);
    }
}

} // namespace cocos2d
