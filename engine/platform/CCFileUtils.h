#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/CCObject.h"

namespace cocos2d {

class CCArray;
class CCDictionary;

// One file of CCFileUtils::writeFilesAtomically: where, what (the bytes must stay valid
// during the call), and afterwards whether it was written.
struct CCFileWrite {
    std::string path;
    const void* data = nullptr;
    size_t size = 0;
    unsigned int mode = 0644; // permission bits of the new file
    // Waits for the disk before the rename, so that a power cut keeps the old or the new
    // content; off for what can be made again (pictures), where the wait costs more than
    // the file is worth.
    bool durable = true;
    bool written = false;
};

// Finds and reads the game's files. A relative name is looked up in every search path
// (outer loop) combined with every resolution directory (inner loop); the first existing
// file wins and the result is cached until the search setup changes. Search paths given
// relative are taken relative to the default resource root, which is always searched
// after the paths passed to setSearchPaths.
//
// The writable path (documents: records, settings, caches) is separate and configurable
// so tests and `--documents` can point it at any folder.
//
// Objects returned by the create* methods carry one reference owned by the caller (they
// are not autoreleased, so worker threads may use them); CCDictionary::createWithContentsOfFile
// and CCArray::createWithContentsOfFile are the autoreleased forms.
class CCFileUtils {
public:
    static CCFileUtils* sharedFileUtils();
    static void purgeFileUtils();

    virtual ~CCFileUtils();

    // Forgets every cached full-path lookup.
    virtual void purgeCachedEntries();

    // Reads a whole file (looked up with fullPathForFilename). Returns a new[] buffer the
    // caller deletes with delete[], or null (with a log line) when the file cannot be read.
    // The mode is accepted for compatibility; files are always opened read-only.
    virtual unsigned char* getFileData(const char* pszFileName, const char* pszMode, unsigned long* pSize);
    // Reads one member of a zip archive into a new[] buffer, or null.
    virtual unsigned char* getFileDataFromZip(const char* pszZipFilePath, const char* pszFileName,
                                              unsigned long* pSize);
    // std forms of getFileData: false / "" when the file cannot be read.
    bool getFileBytes(const std::string& filename, std::vector<unsigned char>& out);
    std::string getStringFromFile(const std::string& filename);

    // Absolute names come back unchanged; a name that is found nowhere also comes back
    // unchanged.
    virtual std::string fullPathForFilename(const char* pszFileName);
    std::string fullPathForFilename(const std::string& filename) { return fullPathForFilename(filename.c_str()); }
    // The directory of pszRelativeFile joined with pszFilename (autoreleased storage).
    virtual const char* fullPathFromRelativeFile(const char* pszFilename, const char* pszRelativeFile);
    // The path up to and with its last '/', or "" for a bare file name.
    static std::string directoryOf(const std::string& path);

    // Plist of the form { metadata: { version: 1 }, filenames: { name: replacement } }.
    virtual void loadFilenameLookupDictionaryFromFile(const char* filename);
    virtual void setFilenameLookupDictionary(CCDictionary* pFilenameLookupDict);

    // Resolution directories such as "1280x720"; "" (the search path itself) is added at the
    // end when missing.
    virtual void setSearchResolutionsOrder(const std::vector<std::string>& searchResolutionsOrder);
    virtual void addSearchResolutionsOrder(const char* order);
    virtual const std::vector<std::string>& getSearchResolutionsOrder();

    // The default resource root is appended unless one of the paths already names it.
    virtual void setSearchPaths(const std::vector<std::string>& searchPaths);
    // Appended after the current paths (so after the default root, as the engine does).
    void addSearchPath(const char* path);
    void removeSearchPath(const char* path);
    void removeAllPaths();
    // Full paths, each ending with '/'.
    virtual const std::vector<std::string>& getSearchPaths();

    // Default: "Resources/" next to the executable. Relative roots are made absolute
    // against the current directory. Search paths follow the new root.
    void setDefaultResourceRootPath(const std::string& path);
    const std::string& getDefaultResourceRootPath() const { return m_strDefaultResRootPath; }

    // Documents folder, ending with '/', created on first request. Default:
    // $XDG_DATA_HOME/kitchen/Documents/ or ~/.local/share/kitchen/Documents/.
    virtual std::string getWritablePath();
    // Overrides the documents folder ("" returns to the default).
    void setWritablePath(const std::string& path);

    // Relative paths are taken relative to the default resource root.
    virtual bool isFileExist(const std::string& strFilePath);
    bool isDirectoryExist(const std::string& dirPath);
    virtual bool isAbsolutePath(const std::string& strPath);

    // Filesystem helpers for the documents folder; each returns false (with a log line)
    // on failure.
    bool createDirectory(const std::string& path); // with intermediate folders
    bool removeDirectory(const std::string& path); // recursive
    bool removeFile(const std::string& path);
    bool renameFile(const std::string& path, const std::string& oldname, const std::string& name);
    bool renameFile(const std::string& oldFullPath, const std::string& newFullPath);
    // Every file the game writes is first written under a temporary name beside it,
    // "<path>" + kTemporaryMarker + six random letters or digits, and renamed over path once
    // complete, so a kill mid-write leaves the old file whole and a temporary file that
    // removeStaleTemporaryFiles recognises. The marker is the game's own: the documents
    // folder may be one a person keeps other files in, and theirs never match it.
    // openTemporaryFile makes such a file (mode `mode`) and gives its descriptor and name; -1
    // (logged) when it cannot.
    static constexpr const char* kTemporaryMarker = ".kitchen-tmp-";
    static int openTemporaryFile(const std::string& path, std::string& temporaryPath, unsigned int mode = 0644);
    // The end of such a file: renamed over path (false, with errno, when the rename failed and
    // the file is still there) or removed. Every temporary file ends through one of them, so
    // the list of files being written (TemporaryFileList) holds only those.
    static bool commitTemporaryFile(const std::string& temporaryPath, const std::string& path);
    static void discardTemporaryFile(const std::string& temporaryPath);
    // Whether a file name (without its folder) is such a temporary file's: a name, the
    // marker and six letters or digits.
    static bool isTemporaryFileName(const std::string& name);
    // Writes to a temporary file next to path, syncs it and renames it over path, so a
    // crash leaves either the old or the new content. Files are readable by everyone unless
    // a mode is given (0600 for secrets).
    static bool writeFileAtomically(const std::string& path, const std::string& data, unsigned int mode = 0644);
    static bool writeFileAtomically(const std::string& path, const void* data, size_t size, unsigned int mode = 0644);
    // Replaces several files the same way, each on its own (a crash leaves each with its old
    // or its new content), waiting for the disk once for all of them rather than once per
    // file. Sets each file's `written`; true when every one was. Safe on any thread.
    static bool writeFilesAtomically(std::vector<CCFileWrite>& files);
    // Removes the temporary files left in folder by writers killed mid-write (only names of
    // the pattern above, never another name); the number removed. Call it at start-up, before anything writes
    // there.
    static int removeStaleTemporaryFiles(const std::string& folder);
    // Removes path when it is itself a regular file: a folder, a link (and what it points at)
    // or anything else of that name stays. The sweeps and the pruning of what the game made
    // remove through it, as the game makes only files. Whether it removed one.
    static bool removeIfRegularFile(const std::string& path);
    // Moves a file the game could not read out of the way (to path + ".damaged", replacing
    // an older copy) so the next save cannot destroy it; logs where it went.
    bool keepDamagedFile(const std::string& path);

    virtual void setPopupNotify(bool bNotify) { m_bPopupNotify = bNotify; }
    virtual bool isPopupNotify() { return m_bPopupNotify; }

    // Apple XML property lists; scalars are read as CCString. Null (with a log line) for a
    // missing, malformed or non-plist file. The caller owns the returned reference.
    virtual CCDictionary* createCCDictionaryWithContentsOfFile(const std::string& filename);
    virtual CCArray* createCCArrayWithContentsOfFile(const std::string& filename);
    CCDictionary* createCCDictionaryWithData(const char* data, size_t len);
    CCArray* createCCArrayWithData(const char* data, size_t len);
    // Writes dict as an XML plist (atomically).
    virtual bool writeToFile(CCDictionary* dict, const std::string& fullPath);
    // The XML plist text writeToFile would write.
    std::string writeToString(CCDictionary* dict);

protected:
    CCFileUtils();
    virtual bool init();

    // The name after the lookup dictionary's replacement.
    virtual std::string getNewFilename(const char* pszFileName);
    // searchPath + directory of filename + resolutionDirectory + file name, or "" if absent.
    virtual std::string getPathForFilename(const std::string& filename, const std::string& resolutionDirectory,
                                           const std::string& searchPath);
    virtual std::string getFullPathForDirectoryAndFilename(const std::string& strDirectory,
                                                           const std::string& strFilename);

    // Recomputes m_searchPathArray from the paths as given and the current root.
    void rebuildSearchPaths();
    std::string resolveSearchPath(const std::string& path) const;
    static bool isAbsolutePathStatic(const std::string& path);

    std::string m_strDefaultResRootPath;
    std::string m_strWritablePath; // "" = default
    // Paths as the caller gave them; "" stands for the default root.
    std::vector<std::string> m_givenSearchPaths;
    std::vector<std::string> m_searchPathArray;
    std::vector<std::string> m_searchResolutionsOrderArray;
    std::unordered_map<std::string, std::string> m_fullPathCache;
    CCDictionary* m_pFilenameLookupDict = nullptr;
    bool m_bPopupNotify = true;
    // Lookups may come from loader threads.
    std::recursive_mutex m_mutex;

    static CCFileUtils* s_sharedFileUtils;
};

} // namespace cocos2d
