// Laying out label texts that come from outside (players' and friends' names, server messages,
// translations) as they grow: every row must grow in proportion to the text (the fitted
// complexity O(N)), and 2,000 characters of any of them must take well under a millisecond or
// two, a small part of a frame. A text the fuzzer made, 1,936 bytes wrapped 80 points wide,
// once took over a second here: a paragraph's lines were rebalanced (no last word alone) by
// trying every line count with every start for every word, cubic in its length.
//
//   LoneLastWord/N     words wrapped narrow, a short word last: the lines are rebalanced
//   ChineseLastChar/N  Chinese wrapped wide, one character last: the same
//   OneLongWord/N      a name of one word, cut into lines
//   MarkStack/N        one letter under N combining marks
//   ZeroWidthRun/N     words with runs of zero-width spaces between them (places to break
//                      that take no room), a short word last: rebalanced
//   KeepWordsWhole/N   PKLabelFit::keepWordsWhole on a one-word name too long for any box
//   BMFontWrapped/N    a bitmap-font label of words wrapped to a width, its text set anew
//   BMFontOneWord/N    the same with one word, cut into lines
//
// Fonts: the system chain (DejaVu, WenQuanYi, Noto Thai, as scripts/setup installs them). The
// bitmap font is a small one the benchmark writes; it needs a GL context (headless EGL).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

#include "base/CCAutoreleasePool.h"
#include "core/PKLabelFit.h"
#include "director/CCDirector.h"
#include "label/CCFontCache.h"
#include "label/CCFontRegistry.h"
#include "label/CCLabelBMFont.h"
#include "label/CCLabelTTF.h"
#include "label/CCTextLayout.h"
#include "platform/CCEGLView.h"
#include "platform/CCImage.h"

using namespace cocos2d;

namespace {

// `piece` repeated to at least `length` bytes.
std::string repeated(const std::string& piece, size_t length)
{
    std::string out;
    out.reserve(length + piece.size());
    while (out.size() < length) out += piece;
    return out;
}

std::vector<CCFontFace*> faces()
{
    return CCFontCache::sharedFontCache()->faces(CCFontRegistry::sharedRegistry()->defaultFiles(), 20.f);
}

// The width `text` takes on one line, 20 px.
float widthOf(const std::string& text)
{
    CCTextLayout layout;
    layout.layout(text, faces(), 0);
    return layout.maxLineWidth();
}

// Lays `text` out wrapped at `wrap` points, 20 px, once an iteration.
void layOut(benchmark::State& state, const std::string& text, float wrap)
{
    const std::vector<CCFontFace*> chain = faces();
    if (chain.empty()) {
        state.SkipWithError("no system fonts");
        return;
    }
    size_t lines = 0;
    for (auto _ : state) {
        CCTextLayout layout;
        layout.layout(text, chain, wrap);
        lines = layout.lines().size();
        benchmark::DoNotOptimize(lines);
    }
    state.counters["lines"] = (double)lines;
    state.SetComplexityN(state.range(0));
}

// The fuzzer's text was of this kind: many narrow lines, and a last word that fits on none.
void LoneLastWord(benchmark::State& state)
{
    layOut(state, repeated("Tap the pan to cook the egg, then serve it ", (size_t)state.range(0)) + "up.", 80);
}

// Lines of 50 characters and one left over.
void ChineseLastChar(benchmark::State& state)
{
    const std::string ten = "\xE4\xB8\x80\xE4\xBA\x8C\xE4\xB8\x89\xE5\x9B\x9B\xE4\xBA\x94\xE5\x85\xAD"
                            "\xE4\xB8\x83\xE5\x85\xAB\xE4\xB9\x9D\xE5\x8D\x81"; // 一二三四五六七八九十
    const std::string line = repeated(ten, ten.size() * 5);
    layOut(state, repeated(line, (size_t)state.range(0) / 50 * line.size()) + "\xE4\xB8\x80", widthOf(line) + 1);
}

void OneLongWord(benchmark::State& state) { layOut(state, repeated("Longname", (size_t)state.range(0)), 80); }

void MarkStack(benchmark::State& state)
{
    // U+0301 combining acute accent, two bytes.
    layOut(state, "a" + repeated("\xCC\x81", (size_t)state.range(0) * 2), 80);
}

// Three words a line, each with nine zero-width spaces (places to break that take no room)
// after it, and a last word that fits on none.
void ZeroWidthRun(benchmark::State& state)
{
    const std::string word = "ab" + repeated("\xE2\x80\x8B", 27) + " ";
    layOut(state, repeated(word + word + word, (size_t)state.range(0) / 36 * (3 * word.size())) + "x",
           widthOf("ab ab ab") + 1);
}

void KeepWordsWhole(benchmark::State& state)
{
    const std::string name = repeated("Longname", (size_t)state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        CCLabelTTF* label = CCLabelTTF::create(name.c_str(), "Arial", 24, CCSize(200, 0), kCCTextAlignmentCenter);
        state.ResumeTiming();
        PKLabelFit::keepWordsWhole(label);
        benchmark::DoNotOptimize(label->getScaleX());
        state.PauseTiming();
        CCPoolManager::sharedPoolManager()->pop();
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
}

// The folder the bitmap font is written to, removed at the end.
std::filesystem::path fontFolder()
{
    std::error_code ec;
    return std::filesystem::temp_directory_path(ec) / ("text_layout_bench-" + std::to_string(getpid()));
}

// A bitmap font of the letters a to z and the space, each 8 px wide, on a white 256x16 page,
// written once.
std::string bitmapFont()
{
    static std::string path;
    if (!path.empty()) return path;
    std::error_code ec;
    const std::filesystem::path dir = fontFolder();
    std::filesystem::create_directories(dir, ec);
    std::vector<unsigned char> white(256 * 16 * 4, 255);
    CCImage page;
    if (!page.initWithRawData(white.data(), (int)white.size(), 256, 16)
        || !page.saveToFile((dir / "page.png").string().c_str(), false))
        return "";
    std::ofstream fnt(dir / "bench.fnt");
    fnt << "info face=\"bench\" size=16\ncommon lineHeight=16 base=13 scaleW=256 scaleH=16 pages=1\n"
           "page id=0 file=\"page.png\"\nchars count=27\n"
           "char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=4 page=0 chnl=15\n";
    for (int c = 'a'; c <= 'z'; ++c)
        fnt << "char id=" << c << " x=" << (c - 'a') * 9 << " y=0 width=8 height=12 xoffset=0 yoffset=2 xadvance=8"
            << " page=0 chnl=15\n";
    fnt << "kerning first=97 second=118 amount=-1\n";
    if (!fnt) return "";
    path = (dir / "bench.fnt").string();
    return path;
}

void bitmapLabel(benchmark::State& state, const std::string& text)
{
    const std::string font = bitmapFont();
    if (font.empty() || !CCEGLView::sharedEGLView()) {
        state.SkipWithError("no GL context or no font page");
        return;
    }
    CCLabelBMFont* label = CCLabelBMFont::create("", font.c_str(), 300);
    if (!label) {
        state.SkipWithError("the bitmap font did not load");
        return;
    }
    label->retain();
    // Two texts in turn: each setString places every character again.
    const std::string other = text.substr(1) + "x";
    bool flip = false;
    for (auto _ : state) {
        label->setString((flip = !flip) ? text.c_str() : other.c_str());
        benchmark::DoNotOptimize(label->getContentSize().height);
    }
    label->release();
    CCPoolManager::sharedPoolManager()->pop();
    state.SetComplexityN(state.range(0));
}

void BMFontWrapped(benchmark::State& state) { bitmapLabel(state, repeated("serve the soup ", (size_t)state.range(0))); }

void BMFontOneWord(benchmark::State& state) { bitmapLabel(state, repeated("longname", (size_t)state.range(0))); }

} // namespace

BENCHMARK(LoneLastWord)
    ->RangeMultiplier(4)
    ->Range(500, 32000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(ChineseLastChar)
    ->RangeMultiplier(4)
    ->Range(500, 32000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(OneLongWord)->RangeMultiplier(4)->Range(500, 32000)->Complexity(benchmark::oN)->Unit(benchmark::kMicrosecond);
BENCHMARK(MarkStack)->RangeMultiplier(4)->Range(500, 32000)->Complexity(benchmark::oN)->Unit(benchmark::kMicrosecond);
BENCHMARK(ZeroWidthRun)
    ->RangeMultiplier(4)
    ->Range(500, 32000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(KeepWordsWhole)
    ->RangeMultiplier(4)
    ->Range(500, 8000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BMFontWrapped)
    ->RangeMultiplier(4)
    ->Range(500, 32000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BMFontOneWord)
    ->RangeMultiplier(4)
    ->Range(500, 32000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    benchmark::Initialize(&argc, argv);
    // Errors only: a text this long is a bitmap cut to its largest size, said every time.
    SDL_LogSetPriority(SDL_LOG_CATEGORY_APPLICATION, SDL_LOG_PRIORITY_ERROR);
    CCFontRegistry::sharedRegistry()->useSystemFonts();
    // The bitmap-font rows need a GL context for the font's page; the others run without.
    if (CCEGLView::createShared(64, 64, true, "text-layout-bench")) {
        CCDirector::sharedDirector()->setOpenGLView(CCEGLView::sharedEGLView());
        CCDirector::sharedDirector()->setGLDefaultValues();
    }
    benchmark::RunSpecifiedBenchmarks();
    if (CCEGLView::sharedEGLView()) {
        CCDirector::sharedDirector()->setOpenGLView(nullptr);
        CCEGLView::purgeShared();
    }
    benchmark::Shutdown();
    std::error_code ec;
    std::filesystem::remove_all(fontFolder(), ec);
    return 0;
}
