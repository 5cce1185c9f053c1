// kitchen: the game's entry point. Parses the command line, points the file utilities at
// the resources and documents, and runs the application in a window or headless.

#include <SDL.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/AppController.h"
#include "app/AppDelegate.h"
#include "app/PKMallocSettings.h"
#include "app/RootViewController.h"
#include "director/CCDirector.h"
#include "events/CCTouchInput.h"
#include "loop/HeadlessRunner.h"
#include "loop/MainLoop.h"
#include "loop/QuitSignals.h"
#include "loop/SdlInputSource.h"
#include "loop/SystemClock.h"
#include "platform/CCApplication.h"
#include "platform/CCEGLView.h"
#include "platform/CCFileUtils.h"
#include "platform/settings/SettingKeys.h"
#include "platform/settings/Settings.h"
#include "platform/shell/CacheFolder.h"
#if KITCHEN_HAVE_FFMPEG
#include <memory>
#include <utility>

#include "base/ccMacros.h"
#include "platform/video/ffmpeg/DecoderProcess.h"
#include "platform/video/ffmpeg/FfmpegVideoClient.h"
#endif

using namespace cocos2d;

namespace {

// Ten seconds of virtual time at 1/60 s a frame. The screenshot check, a headless run and the
// fallback without a display all use it when --frames is absent.
const unsigned long kDefaultHeadlessFrames = 600;

// The sizes, the frame count and the language codes in this text are typed by hand: a change to
// Options, kDefaultHeadlessFrames or kLanguageCodes has to be repeated here.
const char* const kUsage
    = "usage: kitchen [options]\n"
      "\n"
      "  --screen WxH             window size in pixels (default 1280x720; also 960x640, 1024x768);\n"
      "                           portrait sizes are turned to landscape\n"
      "  --fullscreen             start the window fullscreen (F11 or Alt+Enter switches)\n"
      "  --resources DIR          the game's content (default: the installed ../share/kitchen, or\n"
      "                           Resources or ../Resources in a build tree)\n"
      "  --documents DIR          player records (default $XDG_DATA_HOME/kitchen/Documents) and, with\n"
      "                           this flag, caches in its Caches/ (default $XDG_CACHE_HOME/kitchen)\n"
      "  --language CODE          the game's language: en cn tw fr it de es jp pt th (default from\n"
      "                           $KITCHEN_LANGUAGES, a comma list like zh-Hant,en, else the locale)\n"
      "  --headless               no window, no audio device; a virtual clock steps 1/60 s per frame\n"
      "  --frames N               stop after N frames (headless default 600)\n"
      "  --script FILE            timed input for a headless run (see README.md)\n"
      "  --screenshot PATH@FRAME  save a PNG after FRAME is drawn; repeatable (headless)\n"
      "  --verbose                also log what the game does (like KITCHEN_LOG=info; KITCHEN_LOG=debug\n"
      "                           adds every texture and sheet)\n"
      "  --quiet                  log errors only\n"
      "  --version                print the version and exit\n"
      "  --help                   this text\n";

// What the program reads from its environment besides the settings' variables.
const char* const kEnvironmentUsage
    = "\n"
      "environment:\n"
      "  KITCHEN_LOG=info|debug   like --verbose; debug also logs every texture and sprite sheet\n"
      "                           loaded or dropped\n"
      "  KITCHEN_TRACE_INPUT=1    log every event the window delivers as an input-script line\n"
      "  KITCHEN_GL_BACKEND=egl   headless: make the GL context through EGL directly\n"
      "  SDL_VIDEO_X11_FORCE_EGL=0  make the X11 window's GL context through GLX, not EGL\n"
      "  LANGUAGE, LC_ALL, LC_MESSAGES, LANG  the player's languages when the setting\n"
      "                           languages (KITCHEN_LANGUAGES) is empty\n"
      "  XDG_CONFIG_HOME, XDG_DATA_HOME, XDG_CACHE_HOME, HOME  where settings, records and\n"
      "                           caches go (~/.config, ~/.local/share, ~/.cache)\n"
      "\n"
      "settings (key = value in $XDG_CONFIG_HOME/kitchen/kitchen.ini, or its variable):\n";

// The usage, the environment and every setting with its variable and default.
void printUsage(std::FILE* out)
{
    std::fputs(kUsage, out);
    std::fputs(kEnvironmentUsage, out);
    // The list is read from the settings table, so a setting added there shows up in the help
    // without a change here.
    for (const kitchen::SettingKey& k : kitchen::knownSettings()) {
        std::string variable = kitchen::Settings::environmentName(k.key);
        std::fprintf(out, "  %-30s %s: %s", variable.c_str(), k.key, k.description);
        // An empty default is left out rather than printed as empty brackets.
        if (*k.defaultValue) std::fprintf(out, " (default %s)", k.defaultValue);
        std::fputc('\n', out);
    }
}

// One --screenshot request. Frames count from 1, and parseArguments refuses a frame beyond the end
// of the run.
struct Screenshot {
    std::string path;
    unsigned long frame;
};

enum class Verbosity { Default, Verbose, Quiet };

// The parsed command line. The initial values are those of a plain windowed start; an empty string
// means the option was not given and the default is worked out later.
struct Options {
    bool help = false;
    bool version = false;
    Verbosity verbosity = Verbosity::Default;
    bool headless = false;
    bool fullscreen = false;
    // Empty when --frames is absent, which the two modes treat differently: a headless run stops
    // after the default count, a windowed run gets no limit.
    std::optional<unsigned long> frames;
    std::string script;
    std::vector<Screenshot> screenshots;
    int width = 1280;
    int height = 720;
    std::string resources;
    std::string documents;
    std::string language; // a device language tag
};

// The game's language codes (as its texts and the screen gallery name them) and the device
// language that selects each.
const std::pair<const char*, const char*> kLanguageCodes[] = {
    {"en", "en"}, {"cn", "zh-Hans"}, {"tw", "zh-Hant"}, {"fr", "fr"}, {"it", "it"},
    {"de", "de"}, {"es", "es"},      {"jp", "ja"},      {"pt", "pt"}, {"th", "th"},
};

// Reads a whole number from 1 to 100000000; on failure `out` keeps its value. "007" gives 7, while
// "0", "" and "+5" are refused.
bool parseCount(const std::string& text, unsigned long& out)
{
    // The digit check comes first because strtoull would accept leading spaces and signs, and
    // would turn "-1" into a huge number.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
    // strtoull sets errno on overflow but does not clear it on success, so an older ERANGE would
    // otherwise refuse a good number.
    errno = 0;
    unsigned long long v = std::strtoull(text.c_str(), nullptr, 10);
    if (errno == ERANGE || v == 0 || v > 100000000ULL) return false;
    out = (unsigned long)v;
    return true;
}

bool parseScreen(const std::string& text, int& w, int& h)
{
    // Splits at the first x: "1280x720" gives 1280 and 720. In "1x2x3" the second part is "2x3",
    // which parseCount refuses.
    size_t x = text.find_first_of("xX");
    unsigned long a = 0, b = 0;
    if (x == std::string::npos || !parseCount(text.substr(0, x), a) || !parseCount(text.substr(x + 1), b)) {
        return false;
    }
    // Both sides must lie in 100 to 8192, ends included. The outputs are written only after this,
    // so a refused size leaves the caller's defaults in place.
    if (a < 100 || b < 100 || a > 8192 || b > 8192) return false;
    w = (int)a;
    h = (int)b;
    return true;
}

// Returns an error message, or "" when the command line is fine.
std::string parseArguments(int argc, char** argv, Options& o)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    for (size_t i = 0; i < args.size(); ++i) {
        std::string flag = args[i];
        std::optional<std::string> inlineValue;
        // Splits "--flag=value" at the first '=', so "--documents=/a=b" keeps "/a=b" as its value.
        // Arguments without the leading "--" are not split.
        if (size_t eq = flag.find('='); flag.rfind("--", 0) == 0 && eq != std::string::npos) {
            inlineValue = flag.substr(eq + 1);
            flag.resize(eq);
        }
        // Fetches the option's value: the inline one if present, else the next argument, which it
        // consumes by advancing the loop's index. The next argument is taken whatever it looks
        // like, so "--frames --headless" fails as a bad number. Call it once per option.
        auto value = [&](std::string& out) -> bool {
            if (inlineValue) {
                out = *inlineValue;
                return true;
            }
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        // Switches refuse an inline value, so "--headless=0" is an error instead of turning
        // headless mode on.
        auto noValue = [&]() { return !inlineValue; };
        std::string v;

        if (flag == "--help" || flag == "-h") {
            if (!noValue()) return flag + " takes no value";
            o.help = true;
        } else if (flag == "--version") {
            if (!noValue()) return flag + " takes no value";
            o.version = true;
        } else if (flag == "--verbose" || flag == "--quiet") {
            if (!noValue()) return flag + " takes no value";
            Verbosity wanted = flag == "--verbose" ? Verbosity::Verbose : Verbosity::Quiet;
            // Repeating the same flag is accepted; the two different ones are refused in either
            // order.
            if (o.verbosity != Verbosity::Default && o.verbosity != wanted)
                return "--verbose and --quiet exclude each other";
            o.verbosity = wanted;
        } else if (flag == "--headless") {
            if (!noValue()) return flag + " takes no value";
            o.headless = true;
        } else if (flag == "--fullscreen") {
            if (!noValue()) return flag + " takes no value";
            o.fullscreen = true;
        } else if (flag == "--frames") {
            unsigned long n = 0;
            if (!value(v) || !parseCount(v, n)) return "--frames needs a whole number of frames, 1 or more";
            o.frames = n;
        } else if (flag == "--script") {
            if (!value(v) || v.empty()) return "--script needs a file";
            o.script = v;
        } else if (flag == "--screenshot") {
            size_t at;
            unsigned long frame = 0;
            if (!value(v) || (at = v.rfind('@')) == std::string::npos || at == 0
                || !parseCount(v.substr(at + 1), frame)) {
                return "--screenshot needs PATH@FRAME with a frame of 1 or more (got '" + v + "')";
            }
            o.screenshots.push_back({v.substr(0, at), frame});
        } else if (flag == "--screen") {
            if (!value(v) || !parseScreen(v, o.width, o.height)) {
                return "--screen needs WIDTHxHEIGHT, e.g. 1280x720 (got '" + v + "')";
            }
        } else if (flag == "--resources") {
            if (!value(v) || v.empty()) return "--resources needs a folder";
            std::error_code ec;
            // Checked while parsing, so a mistyped folder ends the program before anything starts.
            // The error_code form reports a failed lookup as false instead of throwing.
            if (!std::filesystem::is_directory(v, ec)) return "--resources: no such folder '" + v + "'";
            o.resources = v;
        } else if (flag == "--documents") {
            if (!value(v) || v.empty()) return "--documents needs a folder";
            o.documents = v;
        } else if (flag == "--language") {
            // The result can be ignored: a missing value leaves `v` empty, which matches no code
            // and ends in the error below.
            value(v);
            o.language.clear();
            for (const auto& [code, tag] : kLanguageCodes)
                if (v == code) o.language = tag;
            if (o.language.empty()) return "--language needs one of en cn tw fr it de es jp pt th (got '" + v + "')";
        } else {
            // Quotes the argument as typed, since `flag` has already lost any "=value" part.
            return "unknown argument '" + args[i] + "'";
        }
    }
    // Checks that involve several options wait until the loop is done, so the order on the command
    // line does not matter. A --screen of 720x1280 has become 1280x720 from here on.
    RootViewController::landscapeSize(o.width, o.height);
    if (!o.headless && !o.script.empty()) return "--script needs --headless";
    if (o.headless && o.fullscreen) return "--fullscreen needs a window (not --headless)";
    if (!o.headless && !o.screenshots.empty()) return "--screenshot needs --headless";
    // With the default of 600, a screenshot at frame 600 is accepted and one at 601 is refused,
    // because that frame would never be drawn.
    unsigned long frames = o.frames.value_or(kDefaultHeadlessFrames);
    for (const Screenshot& s : o.screenshots) {
        if (o.headless && s.frame > frames) {
            return "--screenshot " + s.path + "@" + std::to_string(s.frame) + " is after the last frame ("
                + std::to_string(frames) + ")";
        }
    }
    return "";
}

// The executable's folder, from /proc/self/exe.
std::filesystem::path executableDir()
{
    std::error_code ec;
    // The link names the running executable itself, however it was started: through PATH, by a
    // relative path or through a symbolic link. If it cannot be read, the current folder stands
    // in.
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::current_path(ec) : exe.parent_path();
}

// Errors and warnings always; info with --verbose or KITCHEN_LOG=info, every texture and
// sheet with KITCHEN_LOG=debug; errors only with --quiet (the flags win over the variable).
void setUpLog(const Options& o)
{
    SDL_LogPriority priority = SDL_LOG_PRIORITY_WARN;
    const char* env = std::getenv("KITCHEN_LOG");
    std::string level = env ? env : "";
    if (level == "debug") {
        priority = SDL_LOG_PRIORITY_DEBUG;
    } else if (level == "info") {
        priority = SDL_LOG_PRIORITY_INFO;
    } else if (!level.empty()) {
        std::fprintf(stderr, "kitchen: KITCHEN_LOG='%s' is not info or debug; ignored\n", level.c_str());
    }
    // SDL's priorities grow with severity, so this only ever lowers the threshold: WARN becomes
    // INFO, but a DEBUG from the variable stays. --quiet below overrides whatever the variable
    // chose.
    if (o.verbosity == Verbosity::Verbose && priority > SDL_LOG_PRIORITY_INFO) priority = SDL_LOG_PRIORITY_INFO;
    if (o.verbosity == Verbosity::Quiet) priority = SDL_LOG_PRIORITY_ERROR;
    SDL_LogSetPriority(SDL_LOG_CATEGORY_APPLICATION, priority);
}

// The content when no --resources names it: an installed tree's share/kitchen beside bin/,
// else a build tree's Resources/ beside the executable or one folder up (build/Resources
// beside build/app/).
std::string defaultResources()
{
    std::filesystem::path dir = executableDir();
    std::error_code ec;
    // The first existing folder wins, and the build tree's places are tried before the installed
    // one. For an executable in /x/bin these are /x/bin/Resources, /x/Resources and
    // /x/share/kitchen.
    for (const std::filesystem::path& candidate :
         {dir / "Resources", dir.parent_path() / "Resources", dir.parent_path() / "share" / "kitchen"}) {
        if (std::filesystem::is_directory(candidate, ec)) return candidate.string();
    }
    // With an empty result setUpFiles leaves the file utilities' own default root in place.
    return "";
}

// Settles where content, sounds, records and caches live. main calls it before either run mode, so
// the application starts with its paths already set.
void setUpFiles(const Options& o)
{
    CCFileUtils* files = CCFileUtils::sharedFileUtils();
    std::string resources = o.resources.empty() ? defaultResources() : o.resources;
    if (!resources.empty()) files->setDefaultResourceRootPath(resources);
    // Read back rather than taken from `resources`, which may be empty. Trailing slashes are cut
    // before the sound path is derived, but a lone "/" is kept.
    std::string root = files->getDefaultResourceRootPath();
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    setSoundBasePathFromResources(root);
    // Records stay in the documents; what can be fetched again goes to the XDG cache, or
    // beside the records of a --documents folder so that run leaves nothing elsewhere.
    if (!o.documents.empty()) {
        files->setWritablePath(o.documents);
    } else {
        kitchen::CacheFolder::set(kitchen::CacheFolder::desktopDefault());
    }
}

// Returns 2 for a faulty script, 1 when the runner cannot start, else the runner's own code. The
// fallback in runWindowed also ends here.
int runHeadless(const Options& o)
{
    HeadlessRunner::Options ro;
    ro.width = o.width;
    ro.height = o.height;
    // Declared before the application and its controller and therefore destroyed after them: both
    // work with its loop, and the purge needs its engine session.
    HeadlessRunner runner(ro);
    // The script is loaded before init(), so a faulty one is reported without starting the
    // session.
    if (!o.script.empty() && !runner.loadScript(o.script)) {
        std::fprintf(stderr, "kitchen: the input script has errors:\n%s\n", runner.error().c_str());
        return 2;
    }
    for (const Screenshot& s : o.screenshots) runner.addScreenshot(s.path, s.frame);
    if (!runner.init()) {
        std::fprintf(stderr, "kitchen: %s\n", runner.error().c_str());
        return 1;
    }
    AppController::installSoundKit(true);
    AppDelegate app;
    AppController controller(app);
    controller.attach(runner.loop());
    controller.installOnlineClients(runner.loop());
    controller.willRunApplication();
    int code = runner.run(app, o.frames.value_or(kDefaultHeadlessFrames));
    // The shutdown purge runs while the engine session is still up.
    app.shutdown();
    // Follows the purge in both modes; keep that order when changing either.
    controller.shutdownOnlineClients();
    return code;
}

// Takes a copy of the options because the fallback below changes them.
int runWindowed(Options o)
{
    if (!CCEGLView::createShared(o.width, o.height, false, "Kitchen")) {
        std::fprintf(stderr, "kitchen: no OpenGL ES 2.0 context could be created\n");
        return 1;
    }
    CCEGLView* view = CCEGLView::sharedEGLView();
    // With no display SDL quietly picks its offscreen driver for a "window".
    const char* driver = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetCurrentVideoDriver() : nullptr;
    // The driver is null while SDL's video part is not running; that alone does not count as a
    // missing display, the view's own isHeadless() decides then.
    bool noDisplay = driver && (std::string(driver) == "offscreen" || std::string(driver) == "dummy");
    if (view->isHeadless() || noDisplay) {
        // The view is dropped first so that the headless runner starts without it. No script or
        // screenshot can be lost here, as the parser refuses both without --headless; a
        // --fullscreen request has no effect.
        CCEGLView::purgeShared();
        o.headless = true;
        SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION,
                    "kitchen: no display available; running headless for %lu frames instead "
                    "(use --headless to ask for this)",
                    o.frames.value_or(kDefaultHeadlessFrames));
        return runHeadless(o);
    }

    // The clock, the input source and the loop stay outside the block below: the loop uses the
    // first two and the controller is attached to the loop, so they must outlive their users.
    SystemClock clock;
    SdlInputSource input;
    MainLoop loop(clock);
    loop.setInputSource(&input);
    // Without --frames no limit is set, and the run lasts until the game quits, the window is
    // closed or a signal arrives.
    if (o.frames) loop.setFrameLimit(*o.frames);
    CCDirector::sharedDirector()->setOpenGLView(view);
    AppController::installSoundKit(false);

    int code;
    {
        // The block ends the lives of the controller and then the application before the director
        // and the view are purged. The controller is built on the application, so it is declared
        // second and destroyed first.
        AppDelegate app;
        AppController controller(app);
        controller.attach(loop);
        controller.installOnlineClients(loop, true);
        controller.willRunApplication();
        app.setMainLoop(&loop);
        // After the launch has chosen the screen class from the window's size: fullscreen
        // keeps that class and shows it between bars.
        if (o.fullscreen) loop.post([view] { view->setFullscreen(true); });
        code = app.run();
        // An explicit call rather than leaving the purge to the destructor, so that it precedes
        // the shutdown of the online clients.
        app.shutdown();
        controller.shutdownOnlineClients();
    }
    // Taken down from the top: the director goes while its view still exists, then the touch
    // input, then the view, and SDL last.
    CCDirector::purgeSharedDirector();
    CCTouchInput::purgeTouchInput();
    CCEGLView::purgeShared();
    SDL_Quit();
    return code;
}

// The gameplay-video recorder of this program, and the player of the content's clips: FFmpeg's
// where it was built in (and, for recording, can encode).
void setUpRecorder()
{
#if KITCHEN_HAVE_FFMPEG
    // Only registers the factories; their bodies run when a recorder or a clip is asked for. A
    // null result means there is none, and the reason goes to the log.
    AppController::setRecorderFactory(
        [](MainLoop& loop, kitchen::RecorderOptions options) -> std::unique_ptr<kitchen::VideoClient> {
            if (!kitchen::FfmpegVideoClient::isAvailable()) {
                CCLOG("launch: this FFmpeg has no VP8 encoder; gameplay video is off");
                return nullptr;
            }
            return std::make_unique<kitchen::FfmpegVideoClient>(loop, std::move(options));
        });
    AppController::setVideoFileOpener([](const std::string& path) -> std::unique_ptr<kitchen::FrameSource> {
        // A clip is decoded in a process of its own, as every video is.
        auto decoder = std::make_unique<kitchen::DecoderProcess>();
        // The decoder is returned only after open() succeeds; otherwise it is destroyed on
        // leaving, and the caller gets null.
        std::string error;
        if (decoder->open(path, error)) return decoder;
        CCLOG("launch: the video '%s' cannot be played: %s", path.c_str(), error.c_str());
        return nullptr;
    });
#endif
}

} // namespace

int main(int argc, char** argv)
{
    PKMallocSettings::apply();
    // SIGTERM, SIGINT and SIGHUP end every mode as closing the window does.
    QuitSignals::install();

    Options options;
    std::string error = parseArguments(argc, argv, options);
    // Errors come before --help and --version, so "--help --bogus" prints the error with the short
    // usage to stderr and exits with 2.
    if (!error.empty()) {
        std::fprintf(stderr, "kitchen: %s\n\n%s", error.c_str(), kUsage);
        return 2;
    }
    // --help and --version finish before the log, the files or a window are set up, so they work
    // without content or a display. Given both, --help wins.
    if (options.help) {
        printUsage(stdout);
        return 0;
    }
    if (options.version) {
        std::printf("kitchen %s\n", KITCHEN_VERSION);
        return 0;
    }
    setUpLog(options);
    // The flag wins over the variable: the settings and the locale fallback both read it.
    if (!options.language.empty()) setenv("KITCHEN_LANGUAGES", options.language.c_str(), 1);
    // Has to follow parsing, which supplies the folders, and precede the run, which reads through
    // them.
    setUpFiles(options);
    setUpRecorder();
    return options.headless ? runHeadless(options) : runWindowed(options);
}
