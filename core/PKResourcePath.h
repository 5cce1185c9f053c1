#pragma once

#include <string>

// Resolves the application's read-only data files (the content databases, for example)
// through the search paths.
class PKResourcePath {
public:
    static PKResourcePath* getInstance();
    static void purge();

    PKResourcePath(const PKResourcePath&) = delete;
    PKResourcePath& operator=(const PKResourcePath&) = delete;

    // The full path the file utilities find for the name (the name itself when found
    // nowhere).
    std::string fullPath(const std::string& fileName) const;

private:
    PKResourcePath() = default;
};
