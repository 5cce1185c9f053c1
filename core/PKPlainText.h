#pragma once

#include <string>

// Text that leaves the game (a shared message, a request, a notification, an analytics event)
// goes as plain text: without the soft hyphens (U+00AD) that mark where the game's labels may
// break a long compound, which another program could draw as hyphens inside the word.
class PKPlainText {
public:
    static std::string of(const std::string& shown);
    // Null stays null for callers that pass an optional text on.
    static std::string of(const char* shown) { return of(std::string(shown ? shown : "")); }
};
