#pragma once

// Where the player's sound and music switches are kept. The data manager keeps them in
// the "PublicSetup" record ("soundState", "musicState"); until it is installed here, an
// in-memory store answers with both switches on.
//
// The data manager registers itself (or an adapter) with setShared when it is created and
// unregisters (setShared(nullptr)) when it is purged. PKGameSound reads both switches once
// when it is created and writes a switch each time the player changes it.
class PKSoundStateStore {
public:
    virtual ~PKSoundStateStore() = default;

    virtual bool getSoundState() = 0;
    virtual bool getMusicState() = 0;
    // Each write persists the record (and pushes it to its cloud copy where the store does).
    virtual void setSoundState(bool on) = 0;
    virtual void setMusicState(bool on) = 0;

    // Never null.
    static PKSoundStateStore* shared();
    // Not owned; null returns to the in-memory store.
    static void setShared(PKSoundStateStore* store);
};
