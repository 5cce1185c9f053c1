/*
 * Plays sound events from banks: callers post event numbers, and the matching action lists from
 * the loaded banks become mixer calls. Start-up goes memory, stream manager, low-level IO, engine;
 * each step is refused until the one before it is done, and the destructor undoes them in reverse.
 * postEvent only queues, and the next renderAudio runs the queue and, when no output pulls from
 * the mixer, also moves the voices on. Samples are kept in m_samples under their full path, so
 * banks in one folder share them.
 */
#include "platform/sound/BankSoundKit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "base/ccMacros.h"
#include "platform/settings/SettingKeys.h"
#include "platform/settings/Settings.h"
#include "platform/sound/NullAudioOutput.h"
#include "platform/sound/SdlAudioOutput.h"

namespace kitchen::sound {

namespace {

// %g drops trailing zeros and keeps six significant digits, so 0.50 gives "0.5" and 2.0 gives "2".
std::string numberText(double v)
{
    char buf[32];
    std::snprintf(buf, sizeof(buf), "%g", v);
    return buf;
}

// Builds the log text of one action, writing only what differs from the defaults: a play with gain
// 0.5, delay 2 and bus "sfx" ends in " gain=0.5 delay=2". Play returns from inside the switch, so
// the fade at the end is written for the other types only.
std::string describe(const SoundAction& a, GameObjectId object)
{
    using T = SoundAction::Type;
    std::string s = SoundAction::typeName(a.type);
    switch (a.type) {
    case T::Play:
        s += " " + a.sound + " " + SoundLog::objectName(object);
        if (a.loop) s += " loop";
        if (a.gain != 1.0) s += " gain=" + numberText(a.gain);
        if (a.delay > 0) s += " delay=" + numberText(a.delay);
        if (a.bus != "sfx") s += " bus=" + a.bus;
        return s;
    case T::Stop:
    case T::Pause:
    case T::Resume:
        s += a.allObjects ? std::string(" all") : " " + SoundLog::objectName(object);
        if (!a.sound.empty()) s += " sound=" + a.sound;
        break;
    case T::StopAll: break;
    case T::Mute:
    case T::Unmute: s += " " + a.bus; break;
    }
    if (a.fade > 0) s += " fade=" + numberText(a.fade);
    return s;
}

} // namespace

BankSoundKit::BankSoundKit() : BankSoundKit(Options()) {}

BankSoundKit::BankSoundKit(Options options) : m_options(std::move(options)), m_logging(m_options.logging) {}

// Each terminate call returns at once if its step was never done, so this also works on a kit that
// was only partly started.
BankSoundKit::~BankSoundKit()
{
    bool logging = m_logging;
    m_logging = false; // tear-down at exit is nobody's business
    terminateSoundEngine();
    terminateLowLevelIO();
    destroyStreamManager();
    terminateMemory();
    m_logging = logging;
}

// Logs a call with its outcome, such as "setBasePath sounds/ ok", and hands ok back so that
// callers can log and return in one statement.
bool BankSoundKit::step(const std::string& name, bool ok, const std::string& args)
{
    if (m_logging) m_log.call(name + (args.empty() ? "" : " " + args) + (ok ? " ok" : " failed"));
    return ok;
}

// ---- start-up and tear-down ----

bool BankSoundKit::initMemory(const MemorySettings& settings)
{
    // A second call without terminateMemory in between fails and leaves the state as it was.
    bool ok = stepAllowed("initMemory") && !m_memory && settings.poolCount > 0;
    if (ok) m_memory = true;
    return step("initMemory", ok, std::to_string(settings.poolCount));
}

bool BankSoundKit::createStreamManager()
{
    bool ok = stepAllowed("createStreamManager") && m_memory && !m_streams;
    if (ok) m_streams = true;
    return step("createStreamManager", ok);
}

bool BankSoundKit::initLowLevelIO()
{
    bool ok = stepAllowed("initLowLevelIO") && m_streams && !m_io;
    if (ok) m_io = true;
    return step("initLowLevelIO", ok);
}

bool BankSoundKit::initSoundEngine(const EngineSettings& settings)
{
    bool ok = stepAllowed("initSoundEngine") && m_io && !m_engine && settings.defaultPoolSize > 0
        && settings.lowerEnginePoolSize > 0;
    if (ok) {
        m_engine = true;
        m_suspended = false;
        // An output given in the options wins over the setting. It is moved out here, and
        // terminateSoundEngine moves it back, so a restart uses the same one.
        m_output = std::move(m_options.output);
        if (!m_output) {
            if (Settings::shared().get(setting::kSoundOutput) == "none")
                m_output = std::make_unique<NullAudioOutput>();
            else
                m_output = std::make_unique<SdlAudioOutput>();
        }
        // No device is no failure: the kit runs silently.
        m_outputPulls = m_output->open(m_mixer);
    }
    return step("initSoundEngine", ok);
}

bool BankSoundKit::setBasePath(const std::string& path)
{
    bool ok = stepAllowed("setBasePath") && m_io && !path.empty();
    // Ends the path in exactly one added slash at most ("sounds" becomes "sounds/"), because
    // findBankFile joins names to it directly.
    if (ok) m_basePath = path.back() == '/' ? path : path + "/";
    return step("setBasePath", ok, path);
}

bool BankSoundKit::setCurrentLanguage(const std::string& language)
{
    bool ok = stepAllowed("setCurrentLanguage") && m_streams && !language.empty();
    if (ok) m_language = language;
    return step("setCurrentLanguage", ok, language);
}

void BankSoundKit::terminateSoundEngine()
{
    if (!m_engine) return;
    step("terminateSoundEngine", true);
    // The output is closed before the voices, banks and samples go, because an audio device pulls
    // from the mixer on its own thread.
    if (m_output) {
        m_output->close();
        // Keep the output for a later restart.
        m_options.output = std::move(m_output);
    }
    m_outputPulls = false;
    m_mixer.stopAll(0);
    m_banks.clear();
    m_samples.clear();
    m_objects.clear();
    // Events posted but not yet run are dropped with the engine.
    m_queue.clear();
    m_engine = false;
    m_suspended = false;
}

void BankSoundKit::terminateLowLevelIO()
{
    if (!m_io) return;
    step("terminateLowLevelIO", true);
    m_io = false;
    m_basePath.clear();
}

void BankSoundKit::destroyStreamManager()
{
    if (!m_streams) return;
    step("destroyStreamManager", true);
    m_streams = false;
}

void BankSoundKit::terminateMemory()
{
    if (!m_memory) return;
    step("terminateMemory", true);
    m_memory = false;
}

// ---- banks ----

std::string BankSoundKit::findBankFile(const std::string& name, std::string& folder) const
{
    std::error_code ec;
    // With base path "sounds/" and language "en", "a.bnk" is looked for as "sounds/en/a.bnk" first
    // and otherwise taken as "sounds/a.bnk". The fallback is not checked here; a missing file
    // shows up when loadBank loads it. The folder is passed back because the bank's sound files
    // are read from the same place.
    if (!m_language.empty()) {
        std::string localized = m_basePath + m_language + "/";
        if (std::filesystem::is_regular_file(localized + name, ec)) {
            folder = localized;
            return localized + name;
        }
    }
    folder = m_basePath;
    return m_basePath + name;
}

bool BankSoundKit::loadBank(const std::string& name)
{
    if (!stepAllowed("loadBank") || !m_engine || name.empty() || name.find('/') != std::string::npos) {
        if (!m_engine) CCLOG("sound: cannot load bank %s: the sound engine is not running", name.c_str());
        return step("loadBank", false, name);
    }
    // Loading a loaded bank again only counts a reference, and each repeat needs one more
    // unloadBank before the bank goes.
    for (LoadedBank& b : m_banks) {
        if (b.name == name) {
            ++b.refs;
            return step("loadBank", true, name);
        }
    }
    LoadedBank bank;
    bank.name = name;
    std::string path = findBankFile(name, bank.folder);
    std::string error;
    if (!bank.file.load(path, error)) {
        CCLOG("sound: cannot load bank %s: %s", name.c_str(), error.c_str());
        return step("loadBank", false, name);
    }
    for (const std::string& sound : bank.file.soundFiles()) {
        std::string full = bank.folder + sound;
        // Another bank in the same folder has already loaded this file.
        if (m_samples.count(full)) continue;
        std::string why;
        auto sample = SoundSample::load(full, SoundMixer::kRate, why);
        if (!sample) {
            // The bank still loads: events using this sound play nothing.
            CCLOG("sound: bank %s: %s", name.c_str(), why.c_str());
            continue;
        }
        m_samples[full] = std::move(sample);
    }
    // Added only after its samples were tried, so a bank whose file fails to load leaves nothing
    // behind.
    m_banks.push_back(std::move(bank));
    return step("loadBank", true, name);
}

bool BankSoundKit::unloadBank(const std::string& name)
{
    auto it = std::find_if(m_banks.begin(), m_banks.end(), [&](const LoadedBank& b) { return b.name == name; });
    if (it == m_banks.end()) return step("unloadBank", false, name);
    // The bank must be out of the list before releaseUnusedSounds runs, since that keeps whatever
    // the listed banks still name.
    if (--it->refs == 0) {
        m_banks.erase(it);
        releaseUnusedSounds();
    }
    return step("unloadBank", true, name);
}

void BankSoundKit::releaseUnusedSounds()
{
    // Two collections are needed because the mixer knows sounds by their bare names, while
    // m_samples is keyed by folder plus name.
    std::vector<std::string> names;
    std::set<std::string> paths;
    for (const LoadedBank& b : m_banks) {
        for (const std::string& s : b.file.soundFiles()) {
            names.push_back(s);
            paths.insert(b.folder + s);
        }
    }
    // Like the sound engine, unloading a bank stops what its sounds still play.
    m_mixer.stopSoundsNotIn(names);
    std::erase_if(m_samples, [&](const auto& entry) { return !paths.count(entry.first); });
}

bool BankSoundKit::isBankLoaded(const std::string& name) const
{
    return std::any_of(m_banks.begin(), m_banks.end(), [&](const LoadedBank& b) { return b.name == name; });
}

std::vector<std::string> BankSoundKit::loadedBanks() const
{
    std::vector<std::string> out;
    for (const LoadedBank& b : m_banks) out.push_back(b.name);
    return out;
}

// ---- game objects ----

bool BankSoundKit::registerGameObject(GameObjectId id, const std::string& name, uint32_t listenerMask)
{
    // The global object needs no registration and is refused here; isGameObjectRegistered counts
    // it as present while the engine runs. Registering a known id again replaces its name.
    bool ok = m_engine && id != kGlobalObject;
    if (ok) m_objects[id] = name;
    return step("registerGameObject", ok, SoundLog::objectName(id) + " " + name);
}

bool BankSoundKit::unregisterGameObject(GameObjectId id)
{
    bool ok = m_objects.erase(id) > 0;
    if (ok) {
        // What still plays on the object is cut off without a fade.
        SoundMixer::Target t;
        t.object = id;
        m_mixer.stop(t, 0);
    }
    return step("unregisterGameObject", ok, SoundLog::objectName(id));
}

bool BankSoundKit::isGameObjectRegistered(GameObjectId id) const
{
    return id == kGlobalObject ? m_engine : m_objects.count(id) > 0;
}

// ---- events ----

const BankSoundKit::LoadedBank* BankSoundKit::bankFor(EventId event, const std::vector<SoundAction>** actions) const
{
    // Searched from the newest bank back, so when two banks define the same event the one loaded
    // last wins. The returned pointers lead into m_banks and hold only until that list changes.
    for (auto it = m_banks.rbegin(); it != m_banks.rend(); ++it) {
        if (const auto* a = it->file.actionsFor(event)) {
            *actions = a;
            return &*it;
        }
    }
    return nullptr;
}

PlayingId BankSoundKit::postEvent(EventId event, GameObjectId object)
{
    if (m_logging) m_log.post(event, object);
    // The post is logged before this test, so the log also shows events that are then turned down.
    if (!m_engine) return kInvalidPlayingId;
    if (!isGameObjectRegistered(object)) {
        // insert reports true only for a new entry, so each object is warned about once and a
        // repeated post does not flood the log.
        if (m_warnedObjects.insert(object).second)
            CCLOG("sound: event %u posted on game object %s, which is not registered", event,
                  SoundLog::objectName(object).c_str());
        return kInvalidPlayingId;
    }
    const std::vector<SoundAction>* actions = nullptr;
    // This lookup only checks that the event exists; run looks it up again, since banks may be
    // loaded or unloaded before the next render.
    if (!bankFor(event, &actions)) {
        if (m_warnedEvents.insert(event).second) CCLOG("sound: event %u is in no loaded bank", event);
        return kInvalidPlayingId;
    }
    PlayingId id = m_nextPlayingId++;
    // When the counter wraps round to the invalid id it restarts at 1, so a caller never gets that
    // id for a queued event.
    if (m_nextPlayingId == kInvalidPlayingId) m_nextPlayingId = 1;
    m_queue.push_back({id, event, object});
    return id;
}

void BankSoundKit::run(const Posted& posted)
{
    const std::vector<SoundAction>* actions = nullptr;
    const LoadedBank* bank = bankFor(posted.event, &actions);
    if (!bank) return; // its bank went away since the post
    for (const SoundAction& a : *actions) {
        if (m_logging) m_log.action(posted.event, posted.object, describe(a, posted.object));
        SoundMixer::Target target;
        target.allObjects = a.allObjects;
        target.object = posted.object;
        target.sound = a.sound;
        switch (a.type) {
        case SoundAction::Type::Play: {
            // The key is built as in loadBank, from the folder of the bank that holds the event. A
            // sound that failed to load is not found, and the event's other actions still run.
            auto it = m_samples.find(bank->folder + a.sound);
            if (it != m_samples.end()) m_mixer.play(posted.object, a.sound, it->second, a.gain, a.loop, a.delay, a.bus);
            break;
        }
        case SoundAction::Type::Stop: m_mixer.stop(target, a.fade); break;
        case SoundAction::Type::Pause: m_mixer.pause(target, a.fade); break;
        case SoundAction::Type::Resume: m_mixer.resume(target, a.fade); break;
        case SoundAction::Type::StopAll: m_mixer.stopAll(a.fade); break;
        case SoundAction::Type::Mute: m_mixer.setBusMuted(a.bus, true, a.fade); break;
        case SoundAction::Type::Unmute: m_mixer.setBusMuted(a.bus, false, a.fade); break;
        }
    }
}

void BankSoundKit::renderAudio()
{
    // While suspended the queue is kept, so events posted meanwhile run at the first render after
    // wakeUp.
    if (!m_engine || m_suspended) return;
    std::vector<Posted> queue;
    // Swapping empties m_queue before any event runs, so the loop works on a list of its own.
    queue.swap(m_queue);
    for (const Posted& p : queue) run(p);
    // With no output pulling, nothing else moves time on, so delays, fades and ends of sounds
    // depend on this. The frame time in seconds times the sample rate, rounded, gives the samples
    // to advance.
    if (!m_outputPulls && m_options.silentFrameTime > 0)
        m_mixer.advance((size_t)std::llround(m_options.silentFrameTime * SoundMixer::kRate));
}

void BankSoundKit::suspend()
{
    step("suspend", m_engine);
    // A repeated suspend is logged but changes nothing, so calls do not nest and one wakeUp is
    // enough.
    if (!m_engine || m_suspended) return;
    m_suspended = true;
    if (m_output) m_output->setPaused(true);
}

void BankSoundKit::wakeUp()
{
    step("wakeUp", m_engine);
    if (!m_engine || !m_suspended) return;
    m_suspended = false;
    if (m_output) m_output->setPaused(false);
}

} // namespace kitchen::sound
