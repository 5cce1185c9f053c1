#pragma once

#include <cstdint>
#include <string>

#include "base/CCObject.h"
#include "data/PKEncryptor.h"
#include "data/PKPlistValue.h"
#include "data/PKUserDBObjectSyncDelegate.h"

namespace cocos2d {
class CCArray;
}
class RemoteObject;

// One named player record: a property-list dictionary with an owner, kept in a
// process-wide registry, saved scrambled (PKEncryptor) as Documents/UserDB/<name>.plist and,
// while the player is logged in, mirrored to one cloud object of the class named after the
// record (RemoteObject).
//
// Writes change memory only; the save operations write the file. Every key given to a
// read, write or remove has its spaces replaced by underscores first ("Frying pan" is kept
// as "Frying_pan"). Files are replaced atomically (written aside, then renamed over the old
// one), so a crash leaves the old or the new record, never a mix. A file that is missing,
// truncated, unscrambles to garbage or is no dictionary plist gives an empty record (with a
// log line for a damaged file); a damaged file is left alone until the record is saved, and
// then kept beside the record as "<name>.plist.damaged".
//
// The owner is "fb" followed by the social user id. A record that changes owner is
// emptied and written at once (the previous player's data leaves the device); a record
// without an owner keeps its content when it gets its first one. An empty owner id never
// changes anything.
//
// Records live from their first getObject until purgeAll; callers never delete them. Main
// thread only.
class PKUserDBObject : public cocos2d::CCObject {
public:
    // While one lives, saves are held back: saveToFile, save and saveAll only note the
    // records, and when the outermost batch ends every noted record is written in one
    // atomic batch (each file written aside and synced, then all renamed, the folder synced
    // once) and each noted for upload is uploaded once. A step that writes many records (a
    // level's settlement) then waits for the disk once instead of once per value. A crash
    // before the end keeps the files as they were before the batch.
    class SaveBatch {
    public:
        SaveBatch();
        ~SaveBatch();
        SaveBatch(const SaveBatch&) = delete;
        SaveBatch& operator=(const SaveBatch&) = delete;
    };

    // The registered record of that name, created and loaded on first use; never null.
    static PKUserDBObject* getObject(const char* name);
    // saveToFile and the upload step for every record whose auto-save flag is on.
    static void saveAll();
    // Shutdown: every record (auto-save or not) is saved and uploaded, then deleted; the
    // default owner is forgotten.
    static void purgeAll();
    // The default owner becomes the id and every registered record gets it (setOwner).
    // Null or empty ids are ignored.
    static void setOwnerForAll(const char* owner);
    // Drops the cloud copy of every record (after a logout).
    static void releaseAllRemoteObjects();
    static const std::string& getDefaultOwner();
    // Whether a record of that name is registered.
    static bool isRegistered(const char* name);
    // Documents/UserDB/<name>.plist
    static std::string filePathForName(const std::string& name);
    // Documents/UserDB/
    static std::string folderPath();
    // The key rule: spaces become underscores.
    static std::string keyFor(const char* key);

    const char* getName() const { return m_name.c_str(); }
    // "" when none.
    const char* getOwner() const { return m_owner.c_str(); }
    void setOwner(const char* owner);
    void setAutoSave(bool autoSave) { m_autoSave = autoSave; }
    bool isAutoSave() const { return m_autoSave; }

    // Reads the file; true when a dictionary was read (it then replaces the content).
    bool loadFromFile();
    // Writes the file; true when it holds the record afterwards. A record whose content
    // is already on disk in scrambled form is not written again. Inside a SaveBatch the
    // write waits for the batch's end (true: it is noted).
    bool saveToFile();
    // saveToFile, then the upload step.
    void save();
    // Looks the record's cloud copy up; the delegate hears the result (status 5 at once
    // when the record has no owner or no name, -1 when the game has no cloud).
    void syncWithRemote(PKUserDBObjectSyncDelegate* delegate);
    // Replaces the content by the cloud copy (without "ACL"), saves and uploads; false,
    // changing nothing, before the cloud copy exists.
    bool applyRemote();
    RemoteObject* getRemoteObject() const { return m_remote; }

    void setInt(int value, const char* key);
    void setUInt(unsigned int value, const char* key);
    void setInt64(int64_t value, const char* key);
    void setDouble(double value, const char* key);
    void setBool(bool value, const char* key);
    void setString(const char* value, const char* key);
    // Converts the engine array (integers, booleans, reals, strings, nested arrays;
    // elements of other kinds are left out). A null or empty array stores nothing.
    void setArray(cocos2d::CCArray* array, const char* key);

    // The value through the platform number conversions, or the default when absent.
    int getInt(const char* key, int defaultValue) const;
    unsigned int getUInt(const char* key, unsigned int defaultValue) const;
    int64_t getInt64(const char* key, int64_t defaultValue) const;
    double getDouble(const char* key, double defaultValue) const;
    bool getBool(const char* key, bool defaultValue) const;
    std::string getString(const char* key, const char* defaultValue = "") const;
    // The stored array converted to engine values (autoreleased); null when absent, empty
    // or no array.
    cocos2d::CCArray* getArray(const char* key) const;
    // The cloud copy's value converted to an engine value (autoreleased); null without a
    // found cloud copy or when the key is absent.
    cocos2d::CCObject* getRemoteValue(const char* key) const;
    // Removes the key here and from the cloud copy; true.
    bool removeKey(const char* key);
    bool hasKey(const char* key) const;

    const PKPlistValue& getDictionary() const { return m_dictionary; }

private:
    explicit PKUserDBObject(const std::string& name);
    ~PKUserDBObject() override;

    // Saves the records' files, the changed ones in one batch; false when one could not be.
    static bool saveRecords(PKUserDBObject* const* records, size_t count);
    // Inside a SaveBatch: notes the record for the batch's end (and for upload); false
    // outside one.
    static bool deferSave(PKUserDBObject* record, bool upload);
    // Writes and uploads what the ended batch noted.
    static void saveDeferred();
    // The scrambled content to write to path (its plain text in text; null when the file is
    // up to date); false when the record cannot be scrambled.
    bool prepareSave(const std::string& path, std::string& text, PKEncryptor::DataBuf*& scrambled);
    void set(const char* key, PKPlistValue value);
    const PKPlistValue* get(const char* key) const;
    void upload();
    void dropRemote();
    void onRemoteFound(int status);

    std::string m_name;
    PKPlistValue m_dictionary = PKPlistValue::dictionary();
    RemoteObject* m_remote = nullptr;
    std::string m_owner;
    bool m_autoSave = true;
    PKUserDBObjectSyncDelegate* m_syncDelegate = nullptr;
    // The plain text last known to be on disk in scrambled form ("" when unknown), so
    // unchanged records are not rewritten.
    std::string m_savedText;
    // The file was there but unreadable: it is moved aside, not overwritten, at the next save.
    bool m_fileDamaged = false;
};
