#pragma once

#include <string>

#include "base/CCObject.h"
#include "platform/shell/PlatformValue.h"

namespace cocos2d {
class CCArray;
class CCDictionary;
} // namespace cocos2d

// The game's requests to the device (through the shell, kitchen::Shell): a modal alert
// whose answer comes back to a game object, the store's review and product pages, local
// notifications, the traditional-Chinese check of the device language, quitting, file
// removal, the application's version, the store identifier and the platform name.
//
// A stateless singleton. Main thread only.
class PKPlatformUtils {
public:
    static PKPlatformUtils* getInstance();
    static PKPlatformUtils* sharedUtils() { return getInstance(); }
    static void purge();

    PKPlatformUtils(const PKPlatformUtils&) = delete;
    PKPlatformUtils& operator=(const PKPlatformUtils&) = delete;

    // Alerts in the game's dialog art (board, button faces, font and colours) from now on.
    static void installAlertLook();
    // The shell's alerts cover the game's dialogs under them as a dialog over them does.
    static void installAlertCovering();

    // Shows the alert and pauses the director. When a button is pressed the director
    // resumes and, when target and selector are set, the selector receives a new CCBool
    // (true for the first button, the cancel button; false for the other) in the next
    // update pass, never inside the press itself. A null other title gives one button.
    void showAlert(const char* title, const char* message, const char* cancelTitle, const char* otherTitle,
                   cocos2d::CCObject* target, cocos2d::SEL_CallFuncO selector);

    // The store's review page of this product; which page depends on the system version.
    void openRatePage();
    // That product's store page; nothing for an empty identifier.
    void openAppStorePage(const char* storeId);

    // A notification with the text, fired `seconds` from now, badge 1, identified by key.
    void scheduleLocalNotification(const char* text, const char* key, double seconds);
    // Cancels the first scheduled notification with that key.
    void cancelLocalNotification(const char* key);

    // The first preferred language contains "zh-Hant", "zh-TW" or "zh-HK".
    bool isTraditionalChinese();
    // Ends the director (and with it the main loop).
    void exitGame();
    // True when nothing is at the path or it was removed (folders with their content).
    bool removeFile(const char* path);

    // Owned strings: nothing to keep alive for the caller.
    std::string getAppVersion();
    std::string getAppStoreId();
    std::string getPlatformName();

    // The review page address for a system version (exposed for tests).
    std::string ratePageUrl(float systemVersion);

private:
    PKPlatformUtils() = default;
    static PKPlatformUtils* s_instance;
};

// Engine values to their platform forms (for the platform bridges' metadata). Null
// objects add nothing. Arrays take strings, arrays and dictionaries (other element types
// are skipped); dictionaries also take integers, floats, doubles and booleans as numbers
// of their kind. Containers convert recursively; an integer-keyed dictionary uses the
// decimal keys.
void addCCObjectToNSArray(cocos2d::CCObject* object, kitchen::PlatformValue& array);
void addCCObjectToNSDict(const char* key, cocos2d::CCObject* object, kitchen::PlatformValue& dictionary);
