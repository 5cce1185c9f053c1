/*
 * Hands out the installed store, or a static in-memory one while none is installed.
 */
#include "core/PKSoundStateStore.h"

namespace {

// Both switches on until the player's records are there.
class MemorySoundStateStore : public PKSoundStateStore {
public:
    bool getSoundState() override { return m_sound; }
    bool getMusicState() override { return m_music; }
    void setSoundState(bool on) override { m_sound = on; }
    void setMusicState(bool on) override { m_music = on; }

private:
    bool m_sound = true;
    bool m_music = true;
};

MemorySoundStateStore g_memoryStore;
PKSoundStateStore* g_store = nullptr;

} // namespace

PKSoundStateStore* PKSoundStateStore::shared() { return g_store ? g_store : &g_memoryStore; }

// Nothing is copied between stores: switches set in the in-memory one stay there and show again
// after a return to null.
void PKSoundStateStore::setShared(PKSoundStateStore* store) { g_store = store; }
