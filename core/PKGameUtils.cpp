/*
 * Answers small questions about the device and the moment: screen class and scale, time, random
 * numbers, language and file names. Screen class, scale and language share one pattern: the first
 * successful call computes the value and stores it in a global, and later calls return that. The
 * random helpers seed the generator themselves, so callers need no set-up. The image choice builds
 * on the cached language.
 */
#include "core/PKGameUtils.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "app/PKPlatformUtils.h"
#include "base/ccMacros.h"
#include "core/PKDeviceClock.h"
#include "loop/Clock.h"
#include "online/TimeStamp.h"
#include "platform/CCApplication.h"
#include "platform/CCEGLView.h"
#include "platform/CCLanguage.h"

using namespace cocos2d;

namespace {

constexpr float kClass16x9 = 1.7778f;
constexpr float kClass3x2 = 1.5f;
constexpr float kClass4x3 = 1.3333f;

// Zero means "not computed yet" for these three; no real class, scale or language number is 0.
float g_aspectClass = 0.f;
float g_scaleFactor = 0.f;
int g_gameLanguage = 0;
bool g_randomSeeded = false;

} // namespace

float aspectRatioClassForFrame(float width, float height)
{
    // Sorting the sides gives portrait and landscape frames the same class.
    double longSide = std::max(width, height);
    double shortSide = std::min(width, height);
    if (shortSide > 0.0) {
        double r = longSide / shortSide;
        // The ranges overlap; the order decides (1.40 is 3:2).
        if (std::fabs(r - 1.5) <= 0.14) return kClass3x2;
        if (std::fabs(r - 1.3333) <= 0.14) return kClass4x3;
        if (std::fabs(r - 1.7778) <= 0.14) return kClass16x9;
    }
    // Far from every class: the nearest one, comparing the short side with the short side
    // each class would give the long side (x 192).
    double e = std::fabs(192.0 * shortSide - 128.0 * longSide);
    double f = std::fabs(192.0 * shortSide - 144.0 * longSide);
    double g = std::fabs(192.0 * shortSide - 108.0 * longSide);
    // For 2000 x 1000 the ratio 2.0 misses every range; e = 64000, f = 96000 and g = 24000, so
    // 16:9 wins. A square frame gets 4:3, and a zero short side ends at 16:9.
    if (std::min(e, f) < g) return e < f ? kClass3x2 : kClass4x3;
    return kClass16x9;
}

float getAspectRatioClass()
{
    if (g_aspectClass != 0.f) return g_aspectClass;
    const CCSize& frame = CCEGLView::sharedEGLView()->getFrameSize();
    if (frame.width <= 0.f || frame.height <= 0.f) {
        // No view yet: answer for the default screen without keeping it.
        static bool logged = false;
        if (!logged) CCLOG("getAspectRatioClass: the GL view has no frame yet");
        logged = true;
        return kClass16x9;
    }
    g_aspectClass = aspectRatioClassForFrame(frame.width, frame.height);
    return g_aspectClass;
}

float getScreenScaleFactor()
{
    if (g_scaleFactor != 0.f) return g_scaleFactor;
    const CCSize& design = CCEGLView::sharedEGLView()->getDesignResolutionSize();
    float longSide = std::max(design.width, design.height);
    float shortSide = std::min(design.width, design.height);
    if (shortSide <= 0.f) {
        static bool logged = false;
        if (!logged) CCLOG("getScreenScaleFactor: no design resolution yet");
        logged = true;
        return 1.f;
    }
    // The smaller ratio wins, so a 1280 x 720 layout fits both ways: 960 x 640 gives min(0.75,
    // 0.89) = 0.75.
    g_scaleFactor = std::min(longSide / 1280.f, shortSide / 720.f);
    return g_scaleFactor;
}

uint64_t getCurrentTime() { return TimeStamp::getInstance()->now(); }

int getDayNumber()
{
    double seconds = std::floor(deviceClock().wallTime());
    // The day turns at multiples of 86400: second 86399 is still day 0, second 86400 is day 1.
    return (int)(seconds / 86400.0);
}

void seedRandom()
{
    if (g_randomSeeded) return;
    // Set once, so later calls leave the generator's sequence running instead of restarting it.
    g_randomSeeded = true;
    double now = deviceClock().wallTime();
    double seconds = std::floor(now);
    // Milliseconds of the time of day, wrapped to 32 bits (unsigned, so the wrap is defined).
    uint32_t secondsPart = (uint32_t)(uint64_t)(int64_t)seconds;
    // The fraction of the second becomes 0 to 999: a time of 12.5 gives the seed 12 * 1000 + 500 =
    // 12500.
    uint32_t millisPart = (uint32_t)((now - seconds) * 1000.0);
    srand(secondsPart * 1000u + millisPart);
}

int randomInt(int a, int b)
{
    seedRandom();
    if (b <= a) return a;
    // 64-bit so the widest ranges do not overflow.
    int64_t span = (int64_t)b - (int64_t)a + 1;
    // With a = -2 and b = 3 the span is 6, so a rand() of 10 gives -2 + 4 = 2.
    return (int)((int64_t)a + (int64_t)rand() % span);
}

float randomFloat(float a, float b)
{
    seedRandom();
    if (b <= a) return a;
    // Dividing by 2^31, above any 32-bit rand() result, keeps the factor below 1.
    float r = (float)((double)a + ((double)b - (double)a) * (double)rand() * (1.0 / 2147483648.0));
    // Rounding to float must not reach the open end.
    return r < b ? r : std::nextafter(b, a);
}

int getGameLanguage()
{
    if (g_gameLanguage != 0) return g_gameLanguage;
    CCApplication* app = CCApplication::sharedApplication();
    ccLanguageType device = app ? app->getCurrentLanguage() : languageFromPreferredList();
    int language;
    switch (device) {
    case kLanguageChinese:
        // The device language has a single Chinese value, so the script needs a second query.
        language = PKPlatformUtils::getInstance()->isTraditionalChinese() ? kGameLanguageTraditionalChinese
                                                                          : kGameLanguageSimplifiedChinese;
        break;
    case kLanguageFrench: language = kGameLanguageFrench; break;
    case kLanguageItalian: language = kGameLanguageItalian; break;
    case kLanguageGerman: language = kGameLanguageGerman; break;
    case kLanguageSpanish: language = kGameLanguageSpanish; break;
    case kLanguageJapanese: language = kGameLanguageJapanese; break;
    case kLanguagePortuguese: language = kGameLanguagePortuguese; break;
    case kLanguageThai: language = kGameLanguageThai; break;
    // Any device language without a case above plays in English.
    default: language = kGameLanguageEnglish; break;
    }
    g_gameLanguage = language;
    return g_gameLanguage;
}

const char* getPremiumBonusImageName()
{
    switch (getGameLanguage()) {
    case kGameLanguageSimplifiedChinese: return "premiumBonus_cn.png";
    case kGameLanguageTraditionalChinese: return "premiumBonus_tw.png";
    default: return "premiumBonus_en.png";
    }
}

std::string getFileBaseName(const std::string& path)
{
    std::string head = path.substr(0, path.find('.'));
    // The last non-empty part between slashes.
    size_t end = head.find_last_not_of('/');
    if (end == std::string::npos) return "";
    // Searching back from `end` skips trailing slashes: "a/b//" gives "b".
    size_t start = head.find_last_of('/', end);
    start = start == std::string::npos ? 0 : start + 1;
    return head.substr(start, end - start + 1);
}

void resetGameUtilsCachesForTesting()
{
    g_aspectClass = 0.f;
    g_scaleFactor = 0.f;
    g_gameLanguage = 0;
    g_randomSeeded = false;
}
