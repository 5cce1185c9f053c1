/*
 * Keeps named player records in memory, in scrambled plist files and, once synced, in a cloud
 * object. getObject loads or creates a record; setters change its dictionary only, and every save
 * path ends in saveRecords, which asks prepareSave for the bytes and writes the changed files
 * together. While a SaveBatch lives, ordinary saves go to a shared list that the outermost batch
 * writes at its end. The cloud side starts with syncWithRemote, reports through onRemoteFound, and
 * takes effect here only when applyRemote is called. The registry, the held-back list and the
 * default owner are shared by all records.
 */
#include "data/PKUserDBObject.h"

#include <algorithm>
#include <climits>
#include <map>
#include <sys/stat.h>
#include <vector>

#include "base/CCArray.h"
#include "data/PKDataSync.h"
#include "data/PKEncryptor.h"
#include "online/RemoteObject.h"
#include "platform/CCFileUtils.h"

using namespace cocos2d;

namespace {

// Ordered by name (byte order); owns the records.
// Lives until the process ends (never destroyed), so records still registered at exit
// stay reachable rather than dangling from a destroyed map.
std::map<std::string, PKUserDBObject*>& userObjects()
{
    static auto* records = new std::map<std::string, PKUserDBObject*>();
    return *records;
}

// Saves held back by the SaveBatch objects alive now.
struct DeferredSaves {
    // Number of SaveBatch objects alive; at 0 saves are carried out at once.
    int depth = 0;
    struct Entry {
        // Not retained: the record's destructor takes its entry out of the list.
        PKUserDBObject* record;
        bool upload;
    };
    // Holds one entry per record, in the order of the first request; deferSave merges repeats.
    std::vector<Entry> entries;
};

DeferredSaves& deferred()
{
    static DeferredSaves saves;
    return saves;
}

// Empty until setOwnerForAll names an owner; getObject gives it to records that come without one.
std::string& defaultOwner()
{
    static std::string owner;
    return owner;
}

// True for a regular file only, so a directory of that name counts as missing.
bool fileExists(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Out-of-range values stick to the nearest limit instead of wrapping: 3000000000 becomes
// 2147483647.
int clampInt(int64_t v)
{
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return (int)v;
}

} // namespace

// --- registry -------------------------------------------------------------------------

PKUserDBObject* PKUserDBObject::getObject(const char* name)
{
    // A null name shares the record with the empty name. That record works in memory, but it is
    // neither loaded nor written.
    std::string key = name ? name : "";
    auto& records = userObjects();
    auto it = records.find(key);
    if (it != records.end()) return it->second;

    auto* record = new PKUserDBObject(key);
    if (!record->loadFromFile()) record->m_dictionary = PKPlistValue::dictionary();
    // An owner read from the file wins; the default only fills a gap. Nothing is wiped here, since
    // a record without an owner keeps its content.
    if (record->m_owner.empty() && !defaultOwner().empty()) record->m_owner = defaultOwner();
    records[key] = record;
    return record;
}

void PKUserDBObject::saveAll()
{
    // Saving never adds or removes records, so the registry can be walked directly.
    std::vector<PKUserDBObject*> saved;
    for (auto& [name, record] : userObjects()) {
        // Inside a batch deferSave notes the record and returns true, so saved stays empty and the
        // steps below have no record to handle. Records with auto-save off are neither noted nor
        // saved.
        if (record->m_autoSave && !deferSave(record, true)) saved.push_back(record);
    }
    saveRecords(saved.data(), saved.size());
    // Uploads start after all files have been handled, and they go ahead even for a record whose
    // file could not be written.
    for (PKUserDBObject* record : saved) record->upload();
}

PKUserDBObject::SaveBatch::SaveBatch() { ++deferred().depth; }

PKUserDBObject::SaveBatch::~SaveBatch()
{
    // Nested batches only count down: with two alive, the inner one takes the depth from 2 to 1
    // and writes nothing. The depth is already 0 when saveDeferred runs, so a save made during it
    // is carried out at once.
    if (--deferred().depth == 0) saveDeferred();
}

bool PKUserDBObject::deferSave(PKUserDBObject* record, bool upload)
{
    DeferredSaves& saves = deferred();
    if (saves.depth == 0) return false;
    for (DeferredSaves::Entry& entry : saves.entries) {
        if (entry.record == record) {
            // An upload request sticks: saveToFile and save on one record, in either order, leave
            // a single entry that is written once and uploaded once.
            entry.upload = entry.upload || upload;
            return true;
        }
    }
    saves.entries.push_back({record, upload});
    return true;
}

void PKUserDBObject::saveDeferred()
{
    std::vector<DeferredSaves::Entry> entries;
    // The shared list is emptied before any work starts, so records noted by a new batch meanwhile
    // go into a fresh list and do not disturb these loops.
    entries.swap(deferred().entries);
    std::vector<PKUserDBObject*> records;
    for (const DeferredSaves::Entry& entry : entries) records.push_back(entry.record);
    saveRecords(records.data(), records.size());
    for (const DeferredSaves::Entry& entry : entries) {
        if (entry.upload) entry.record->upload();
    }
}

// Calls saveRecords directly, so the files are written even while a batch is open. Afterwards
// every pointer from getObject is invalid, and a later getObject reads the file again.
void PKUserDBObject::purgeAll()
{
    // Every record is written below, the held-back ones with the rest.
    deferred().entries.clear();
    auto& records = userObjects();
    std::vector<PKUserDBObject*> all;
    for (auto& [name, record] : records) all.push_back(record);
    saveRecords(all.data(), all.size());
    // Has to come before the release loop, because a record's destructor drops its cloud object.
    for (PKUserDBObject* record : all) record->upload();
    // The destructor erases its record from the registry. Swapping the map out first leaves
    // nothing there to find, so the loop's iterator is not invalidated.
    std::map<std::string, PKUserDBObject*> doomed;
    doomed.swap(records);
    for (auto& [name, record] : doomed) record->release();
    defaultOwner().clear();
}

// The default is set before the loop, and records created later pick it up in getObject.
// Registered records that had a different owner are emptied and written one by one.
void PKUserDBObject::setOwnerForAll(const char* owner)
{
    if (!owner || !owner[0]) {
        CCLOG("PKUserDBObject: ignoring an empty owner id");
        return;
    }
    defaultOwner() = owner;
    for (auto& [name, record] : userObjects()) record->setOwner(owner);
}

void PKUserDBObject::releaseAllRemoteObjects()
{
    // The records keep their local content; without a cloud object upload does nothing until
    // syncWithRemote creates a new one.
    for (auto& [name, record] : userObjects()) record->dropRemote();
}

const std::string& PKUserDBObject::getDefaultOwner() { return defaultOwner(); }

// Only looks: unlike getObject it creates no record for an unknown name.
bool PKUserDBObject::isRegistered(const char* name) { return name && userObjects().count(name) > 0; }

std::string PKUserDBObject::folderPath() { return CCFileUtils::sharedFileUtils()->getWritablePath() + "UserDB/"; }

// saveRecords builds the same path from folderPath by itself, so a change of the name pattern has
// to be made in both places or files would be read and written under different names.
std::string PKUserDBObject::filePathForName(const std::string& name) { return folderPath() + name + ".plist"; }

// Reads and writes both pass through here, so "Frying pan" and "Frying_pan" reach the same entry.
// Applying the rule twice changes nothing; null becomes the empty key.
std::string PKUserDBObject::keyFor(const char* key)
{
    std::string k = key ? key : "";
    for (char& c : k) {
        if (c == ' ') c = '_';
    }
    return k;
}

// --- one record ---------------------------------------------------------------------

PKUserDBObject::PKUserDBObject(const std::string& name) : m_name(name) {}

PKUserDBObject::~PKUserDBObject()
{
    // A batch may still hold a note of this record; without the removal saveDeferred would use a
    // deleted object.
    std::vector<DeferredSaves::Entry>& pending = deferred().entries;
    pending.erase(std::remove_if(pending.begin(), pending.end(),
                                 [this](const DeferredSaves::Entry& e) { return e.record == this; }),
                  pending.end());
    dropRemote();
    auto& records = userObjects();
    auto it = records.find(m_name);
    // The comparison makes sure that only this record's own entry goes, not another record
    // registered under the same name.
    if (it != records.end() && it->second == this) records.erase(it);
}

void PKUserDBObject::setOwner(const char* owner)
{
    // An unknown owner is no change of player: wiping on it would lose a player's progress.
    if (!owner || !owner[0]) return;
    // The same owner again, as on a repeated login, must not reach the wipe below.
    if (m_owner == owner) return;
    if (!m_owner.empty()) {
        // Another player's records: they leave the device, at once even inside a batch.
        m_dictionary = PKPlistValue::dictionary();
        // Goes past saveToFile on purpose, because that would only note the record while a batch
        // is open.
        PKUserDBObject* self = this;
        saveRecords(&self, 1);
    }
    if (m_remote) m_remote->setOwner(owner);
    m_owner = owner;
}

bool PKUserDBObject::loadFromFile()
{
    if (m_name.empty()) return false;
    // Cleared first, so the flag describes this attempt: a missing file is not a damaged one and
    // leaves it false.
    m_fileDamaged = false;
    std::string path = filePathForName(m_name);
    if (!fileExists(path)) return false;
    PKEncryptor* file = PKEncryptor::createWithFile(path.c_str());
    if (!file) return false;
    PKEncryptor::DataBuf* plain = file->decrypt();
    PKPlistValue parsed;
    std::string error;
    if (!plain || !PKPlistValue::parseXml(plain->getText(), (size_t)plain->getLength(), parsed, &error)
        || !parsed.isDictionary()) {
        if (!plain)
            error = "it cannot be unscrambled";
        else if (error.empty())
            error = "it holds no dictionary";
        CCLOG("PKUserDBObject: record file '%s' is damaged (%s); the record starts empty and the file is kept "
              "aside at the first save",
              path.c_str(), error.c_str());
        m_fileDamaged = true;
        return false;
    }
    // The content is replaced only after a complete parse; every failure above leaves the
    // dictionary as it was, and getObject then sets an empty one.
    m_dictionary = std::move(parsed);
    const PKPlistValue* owner = m_dictionary.find("owner");
    // A missing, empty or non-text owner entry leaves m_owner unchanged.
    if (owner && owner->isString() && !owner->stringValue().empty()) m_owner = owner->stringValue();
    // A plain file is rewritten scrambled by the next save.
    m_savedText = file->isEncrypted() ? m_dictionary.toXml() : std::string();
    return true;
}

bool PKUserDBObject::saveToFile()
{
    if (deferSave(this, false)) return true;
    PKUserDBObject* self = this;
    return saveRecords(&self, 1);
}

// Has three outcomes: false when scrambling fails, true with scrambled null when the file is up to
// date, and true with scrambled set when there is something to write.
bool PKUserDBObject::prepareSave(const std::string& path, std::string& text, PKEncryptor::DataBuf*& scrambled)
{
    scrambled = nullptr;
    text = m_dictionary.toXml();
    // Compares the dictionary's XML with the text last known on disk. The file must also still
    // exist, so a deleted file is written again although the content did not change.
    if (!m_savedText.empty() && text == m_savedText && fileExists(path)) return true;
    PKEncryptor* plain = PKEncryptor::createWithData(reinterpret_cast<const unsigned char*>(text.data()), text.size());
    scrambled = plain ? plain->encrypt() : nullptr;
    if (!scrambled) {
        CCLOG("PKUserDBObject: record '%s' cannot be scrambled; its file is left as it was", m_name.c_str());
        return false;
    }
    // Done only once the new content is ready: if scrambling fails, the damaged file stays in
    // place and the flag stays set for the next save.
    if (m_fileDamaged) {
        CCFileUtils::sharedFileUtils()->keepDamagedFile(path);
        m_fileDamaged = false;
    }
    return true;
}

// One failing record does not stop the others; it only makes the result false. Callers that must
// respect an open batch ask deferSave first, since this function writes at once.
bool PKUserDBObject::saveRecords(PKUserDBObject* const* records, size_t count)
{
    std::string folder = folderPath();
    CCFileUtils* files = CCFileUtils::sharedFileUtils();
    // Without the folder no record is tried, and their saved texts stay as they were, so the next
    // save starts over.
    if (!files->isDirectoryExist(folder) && !files->createDirectory(folder)) {
        CCLOG("PKUserDBObject: cannot create '%s'", folder.c_str());
        return false;
    }
    // The changed records' files are written as one batch: the disk is waited for once.
    struct Pending {
        PKUserDBObject* record;
        std::string text;
    };
    // pending and writes run in parallel: entry i of both belongs to the same record. If the
    // second of three records is up to date, records 0 and 2 take positions 0 and 1, so records
    // must not be indexed with i after the batch.
    std::vector<Pending> pending;
    std::vector<CCFileWrite> writes;
    bool ok = true;
    for (size_t i = 0; i < count; ++i) {
        PKUserDBObject* record = records[i];
        // An empty name would end up as a file called ".plist", so it counts as a failure.
        if (record->m_name.empty()) {
            ok = false;
            continue;
        }
        std::string path = folder + record->m_name + ".plist";
        std::string text;
        PKEncryptor::DataBuf* scrambled = nullptr;
        if (!record->prepareSave(path, text, scrambled)) {
            ok = false;
            continue;
        }
        if (!scrambled) continue; // up to date
        pending.push_back({record, std::move(text)});
        CCFileWrite write;
        write.path = std::move(path);
        write.data = scrambled->getBytes();
        write.size = (size_t)scrambled->getLength();
        writes.push_back(std::move(write));
    }
    files->writeFilesAtomically(writes);
    for (size_t i = 0; i < pending.size(); ++i) {
        if (writes[i].written) {
            // Updated only after a confirmed write. After a failed one the old text remains, the
            // comparison in prepareSave still differs, and the next save tries again.
            pending[i].record->m_savedText = std::move(pending[i].text);
        } else {
            CCLOG("PKUserDBObject: writing record '%s' failed; its file is left as it was",
                  pending[i].record->m_name.c_str());
            ok = false;
        }
    }
    return ok;
}

void PKUserDBObject::save()
{
    if (deferSave(this, true)) return;
    saveToFile();
    // The result of saveToFile is not looked at, so the cloud gets the content even when the local
    // write failed.
    upload();
}

void PKUserDBObject::upload()
{
    // Without a cloud object, or with uploads switched off, this is a silent no-op, which lets the
    // save paths call it unconditionally.
    if (!m_remote || !PKDataSync::isUploadEnabled()) return;
    m_remote->setValuesForKeysWithDictionary(m_dictionary);
    m_remote->save();
}

void PKUserDBObject::dropRemote()
{
    if (!m_remote) return;
    // The find target, set to this record in syncWithRemote, is cleared first because the object
    // may be gone after the release.
    m_remote->clearFindTarget();
    m_remote->release();
    m_remote = nullptr;
}

void PKUserDBObject::syncWithRemote(PKUserDBObjectSyncDelegate* delegate)
{
    if (m_owner.empty() || m_name.empty()) {
        if (delegate) delegate->onRecordSynced(this, PKUserDBObjectSyncDelegate::kSyncNotAttempted);
        return;
    }
    // Stored before the lookup starts, so onRemoteFound has it whenever the answer comes. The
    // delegate is not owned and is kept after the answer, so it must stay valid until another sync
    // replaces it.
    m_syncDelegate = delegate;
    dropRemote();
    m_remote = RemoteObject::create(m_name.c_str(), m_owner.c_str(), this,
                                    remotefind_selector(PKUserDBObject::onRemoteFound));
    if (!m_remote) {
        if (delegate) delegate->onRecordSynced(this, PKUserDBObjectSyncDelegate::kSyncError);
        return;
    }
    // Balanced by the release in dropRemote.
    m_remote->retain();
}

void PKUserDBObject::onRemoteFound(int status)
{
    // The cloud copy could not be read: this device's record is the one that counts, and it
    // goes to the cloud whole with the next save.
    if (status == RemoteObject::kCreated && m_remote && m_remote->replacesUnreadableCopy())
        m_remote->setValuesForKeysWithDictionary(m_dictionary);
    if (m_syncDelegate) m_syncDelegate->onRecordSynced(this, status);
}

bool PKUserDBObject::applyRemote()
{
    // Also covers a lookup still under way: until the cloud object is ready the local content is
    // not touched.
    if (!m_remote || !m_remote->isReady()) return false;
    const PKPlistValue* remote = m_remote->getObjectDictionary();
    if (!remote) return false;
    // Works on a copy, so removing "ACL" does not alter the cloud object's own dictionary.
    PKPlistValue copy = *remote;
    copy.entries().erase("ACL");
    m_dictionary = std::move(copy);
    saveToFile();
    upload();
    return true;
}

// --- values -------------------------------------------------------------------------

void PKUserDBObject::set(const char* key, PKPlistValue value)
{
    // Overwrites whatever kind of value was there before, in memory only.
    m_dictionary.entries()[keyFor(key)] = std::move(value);
}

const PKPlistValue* PKUserDBObject::get(const char* key) const { return m_dictionary.find(keyFor(key)); }

void PKUserDBObject::setInt(int value, const char* key) { set(key, PKPlistValue::integer(value)); }

void PKUserDBObject::setUInt(unsigned int value, const char* key) { set(key, PKPlistValue::integer(value)); }

void PKUserDBObject::setInt64(int64_t value, const char* key) { set(key, PKPlistValue::integer(value)); }

void PKUserDBObject::setDouble(double value, const char* key) { set(key, PKPlistValue::real(value)); }

void PKUserDBObject::setBool(bool value, const char* key) { set(key, PKPlistValue::boolean(value)); }

void PKUserDBObject::setString(const char* value, const char* key)
{
    // Null leaves the stored value as it was; it does not remove the key.
    if (!value) return;
    set(key, PKPlistValue::string(value));
}

void PKUserDBObject::setArray(CCArray* array, const char* key)
{
    // An earlier array under the key survives an empty one, so emptying a stored list takes
    // removeKey.
    if (!array || array->count() == 0) return;
    PKPlistValue converted;
    if (!PKPlistValue::fromEngineValue(array, converted) || !converted.isArray() || converted.items().empty()) {
        CCLOG("PKUserDBObject: '%s' in '%s' holds nothing storable; left as it was", keyFor(key).c_str(),
              m_name.c_str());
        return;
    }
    set(key, std::move(converted));
}

int PKUserDBObject::getInt(const char* key, int defaultValue) const
{
    const PKPlistValue* v = get(key);
    // The default is for absent keys and for kinds that are neither number nor text. A text is
    // handed to the conversion whatever it says.
    if (!v || !(v->isNumber() || v->isString())) return defaultValue;
    return clampInt(v->toInt64());
}

unsigned int PKUserDBObject::getUInt(const char* key, unsigned int defaultValue) const
{
    const PKPlistValue* v = get(key);
    if (!v || !(v->isNumber() || v->isString())) return defaultValue;
    // Keeps the low 32 bits instead of clamping like getInt: a stored -1 reads as 4294967295 and
    // 4294967296 reads as 0.
    return (unsigned int)(uint64_t)v->toInt64();
}

int64_t PKUserDBObject::getInt64(const char* key, int64_t defaultValue) const
{
    const PKPlistValue* v = get(key);
    if (!v || !(v->isNumber() || v->isString())) return defaultValue;
    return v->toInt64();
}

double PKUserDBObject::getDouble(const char* key, double defaultValue) const
{
    const PKPlistValue* v = get(key);
    if (!v || !(v->isNumber() || v->isString())) return defaultValue;
    return v->toDouble();
}

bool PKUserDBObject::getBool(const char* key, bool defaultValue) const
{
    const PKPlistValue* v = get(key);
    if (!v || !(v->isNumber() || v->isString())) return defaultValue;
    return v->toBool();
}

std::string PKUserDBObject::getString(const char* key, const char* defaultValue) const
{
    const PKPlistValue* v = get(key);
    // A null default becomes an empty string, because a std::string must not be built from a null
    // pointer.
    if (!v || !(v->isNumber() || v->isString())) return defaultValue ? defaultValue : "";
    return v->toString();
}

CCArray* PKUserDBObject::getArray(const char* key) const
{
    const PKPlistValue* v = get(key);
    if (!v || !v->isArray()) return nullptr;
    // The cast gives null if the conversion yields null or something other than an array.
    return dynamic_cast<CCArray*>(v->toEngineValue());
}

CCObject* PKUserDBObject::getRemoteValue(const char* key) const
{
    if (!m_remote) return nullptr;
    const PKPlistValue* v = m_remote->objectForKey(keyFor(key).c_str());
    return v ? v->toEngineValue() : nullptr;
}

bool PKUserDBObject::removeKey(const char* key)
{
    // The local entry and the cloud object's value both go, under the same converted key. The file
    // keeps the key until the next save, and the result is true even when the key was absent.
    std::string k = keyFor(key);
    m_dictionary.entries().erase(k);
    if (m_remote) m_remote->removeObject(k.c_str());
    return true;
}

// True for a value of any kind, so a typed getter can still return its default for a key that
// exists.
bool PKUserDBObject::hasKey(const char* key) const { return get(key) != nullptr; }
