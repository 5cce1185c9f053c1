#pragma once

#include <cstdint>
#include <string>

// Game language numbers (getGameLanguage). Other modules index their tables by them: the
// text codes, the database name and hint columns, the web-service parameter "l".
enum PKGameLanguage {
    kGameLanguageEnglish = 1,
    kGameLanguageSimplifiedChinese = 2,
    kGameLanguageTraditionalChinese = 3,
    kGameLanguageFrench = 4,
    kGameLanguageItalian = 5,
    kGameLanguageGerman = 6,
    kGameLanguageSpanish = 7,
    kGameLanguageJapanese = 11,
    kGameLanguagePortuguese = 13,
    kGameLanguageThai = 15,
};

// The screen class of the GL view's frame: 1.7778 (16:9), 1.5 (3:2) or 1.3333 (4:3).
// Computed on first use and kept for the run; every frame size gets one of the three.
float getAspectRatioClass();
// The class of a frame of that size (what getAspectRatioClass computes).
float aspectRatioClassForFrame(float width, float height);

// min(long side / 1280, short side / 720) of the design resolution: 1.0, 0.75 or 0.8 for
// the three screen classes. Computed on first use and kept. Dialogs scale by it.
float getScreenScaleFactor();

// The game clock: seconds since 1970 in server time (TimeStamp::now). Record time stamps
// are in this clock.
uint64_t getCurrentTime();
// Whole days since 1970 on the device clock.
int getDayNumber();

// The standard generator (rand) is seeded once from the time of day in milliseconds, on
// the first call of any of these three; other code may reseed it.
void seedRandom();
// a..b, both included; a when b <= a.
int randomInt(int a, int b);
// In [a, b); a when b <= a.
float randomFloat(float a, float b);

// From the device language on first use, then kept for the run (PKGameLanguage).
int getGameLanguage();
// The premium-bonus badge image of the game language.
const char* getPremiumBonusImageName();

// The base name of a file path: cut at the first '.', then the last '/'-separated part.
// "dir/sub/name.ExportJson" gives "name"; "dir.old/name.png" gives "dir".
std::string getFileBaseName(const std::string& path);

// Tests only: forget the cached screen class, scale, game language and random seeding.
void resetGameUtilsCachesForTesting();
