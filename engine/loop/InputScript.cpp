/*
 * Turns the text of an input script into a list of events ordered by frame. loadFile() reads the
 * whole file and hands it to parse(), which drops comments, splits each line into words, checks
 * them and expands taps and drags into single touch events. Events gather in a local list that
 * replaces m_entries only when no line failed, so a script is taken whole or not at all. After a
 * failure the messages stay in m_errors for errorText().
 */
#include "loop/InputScript.h"

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace cocos2d {

namespace {

bool parseFrame(const std::string& word, unsigned long& out)
{
    // Only digits pass, because strtoull would also take a sign and wrap "-1" to a huge number.
    if (word.empty() || word.find_first_not_of("0123456789") != std::string::npos) return false;
    errno = 0;
    unsigned long long v = std::strtoull(word.c_str(), nullptr, 10);
    // The upper bound fits a 32-bit unsigned long and leaves room for the frames a drag adds after
    // its first.
    if (errno == ERANGE || v == 0 || v > 1000000000ULL) return false;
    out = (unsigned long)v;
    return true;
}

// A script is refused rather than allowed to schedule without bound: a few bytes of text
// must not turn into gigabytes of events.
constexpr unsigned long kMaxDragFrames = 3600; // one minute at 60 frames per second
// Counts events after expansion, not lines: a drag of 3600 frames costs 3602, so 27 of them fit
// and a 28th does not.
constexpr size_t kMaxEvents = 100000;
constexpr size_t kMaxErrors = 100;

// A finite number that fits a float.
bool parseWordNumber(const std::string& word, float& out)
{
    if (word.empty()) return false;
    char* end = nullptr;
    errno = 0;
    double v = std::strtod(word.c_str(), &end);
    // strtod accepts "inf" and "nan", hence the finite test. "1e39" fits a double but not a float,
    // and is refused before the cast.
    if (errno == ERANGE || *end != '\0' || !std::isfinite(v) || std::fabs(v) > FLT_MAX) return false;
    out = (float)v;
    return true;
}

struct Verb {
    const char* word;
    InputEventType type;
    // Whether the verb takes an x and a y; the others take no values.
    bool point;
};

const Verb kSimpleVerbs[] = {
    {"down", InputEventType::TouchBegin, true},
    {"move", InputEventType::TouchMove, true},
    {"up", InputEventType::TouchEnd, true},
    {"back", InputEventType::Back, false},
    {"menu", InputEventType::Menu, false},
    {"resign", InputEventType::ResignActive, false},
    {"active", InputEventType::BecomeActive, false},
    {"background", InputEventType::EnterBackground, false},
    {"foreground", InputEventType::EnterForeground, false},
    {"memory", InputEventType::MemoryWarning, false},
    {"quit", InputEventType::Quit, false},
};

// touchId keeps its default 0, so all touches of a script belong to one finger.
InputEvent touch(InputEventType type, float x, float y)
{
    InputEvent e;
    e.type = type;
    e.x = x;
    e.y = y;
    return e;
}

} // namespace

bool InputScript::parse(const std::string& text, const std::string& name)
{
    m_entries.clear();
    m_errors.clear();
    std::vector<Entry> entries;

    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        // Checked before the line is read, so the closing message appears only when a line follows
        // the hundredth error.
        if (m_errors.size() >= kMaxErrors) {
            m_errors.push_back(name + ":" + std::to_string(lineNo) + ": too many errors; the rest is not read");
            break;
        }
        size_t hash = line.find('#');
        if (hash != std::string::npos) line.resize(hash);
        std::istringstream words(line);
        std::vector<std::string> w;
        // Splitting at white space also drops the carriage return of a CRLF line, which the binary
        // read in loadFile() keeps.
        for (std::string s; words >> s;) w.push_back(s);
        if (w.empty()) continue;

        auto fail
            = [&](const std::string& msg) { m_errors.push_back(name + ":" + std::to_string(lineNo) + ": " + msg); };

        unsigned long frame = 0;
        if (!parseFrame(w[0], frame)) {
            fail("expected a frame number (1 or more) first, got '" + w[0] + "'");
            continue;
        }
        if (w.size() < 2) {
            fail("missing event after the frame number");
            continue;
        }
        const std::string& verb = w[1];
        std::vector<float> nums;
        bool numbersOk = true;
        for (size_t i = 2; i < w.size(); ++i) {
            float v = 0;
            if (!parseWordNumber(w[i], v)) {
                fail("'" + w[i] + "' is not a number a float can hold");
                numbersOk = false;
                break;
            }
            nums.push_back(v);
        }
        // The inner loop can only break out of itself, so the flag carries the refusal to the line
        // loop.
        if (!numbersOk) continue;

        auto expectArgs = [&](size_t n, const char* usage) {
            if (nums.size() == n) return true;
            fail("'" + verb + "' takes " + usage + ", got " + std::to_string(nums.size()) + " value(s)");
            return false;
        };

        // Refuses the line, and stops reading, when it would take the script past its budget.
        auto withinBudget = [&](size_t events) {
            // Callers ask before adding anything and break on refusal. The error recorded here
            // then makes parse() fail as a whole.
            if (entries.size() + events <= kMaxEvents) return true;
            fail("the script schedules more than " + std::to_string(kMaxEvents) + " events; reading stops here");
            return false;
        };

        if (verb == "tap") {
            if (!expectArgs(2, "<x> <y>")) continue;
            if (!withinBudget(2)) break;
            entries.push_back({frame, touch(InputEventType::TouchBegin, nums[0], nums[1]), lineNo});
            // A tap at frame 10 goes down at 10 and up at 11.
            entries.push_back({frame + 1, touch(InputEventType::TouchEnd, nums[0], nums[1]), lineNo});
            continue;
        }
        if (verb == "drag") {
            if (!expectArgs(5, "<x1> <y1> <x2> <y2> <frames>")) continue;
            float n = nums[4];
            if (n < 1 || n != std::floor(n) || n > (float)kMaxDragFrames) {
                fail("drag length must be a whole number of frames from 1 to " + std::to_string(kMaxDragFrames));
                continue;
            }
            unsigned long steps = (unsigned long)n;
            // One down, a move for each step and one up.
            if (!withinBudget(steps + 2)) break;
            float x1 = nums[0], y1 = nums[1], x2 = nums[2], y2 = nums[3];
            entries.push_back({frame, touch(InputEventType::TouchBegin, x1, y1), lineNo});
            // "10 drag 0 0 100 50 4" goes down at frame 10, moves to (25, 12.5), (50, 25), (75,
            // 37.5) and (100, 50) at frames 11 to 14, and goes up at 15.
            for (unsigned long i = 1; i <= steps; ++i) {
                float t = (float)i / (float)steps;
                // The last step takes the end point itself, since the interpolation may round to a
                // slightly different float and the up event uses x2 and y2.
                float x = i == steps ? x2 : x1 + (x2 - x1) * t;
                float y = i == steps ? y2 : y1 + (y2 - y1) * t;
                entries.push_back({frame + i, touch(InputEventType::TouchMove, x, y), lineNo});
            }
            entries.push_back({frame + steps + 1, touch(InputEventType::TouchEnd, x2, y2), lineNo});
            continue;
        }
        const Verb* found = nullptr;
        for (const Verb& v : kSimpleVerbs) {
            if (verb == v.word) found = &v;
        }
        if (!found) {
            fail("unknown event '" + verb + "'");
            continue;
        }
        if (!withinBudget(1)) break;
        if (found->point) {
            if (!expectArgs(2, "<x> <y>")) continue;
            entries.push_back({frame, touch(found->type, nums[0], nums[1]), lineNo});
        } else {
            if (!expectArgs(0, "no values")) continue;
            InputEvent e;
            e.type = found->type;
            entries.push_back({frame, e, lineNo});
        }
    }

    if (!m_errors.empty()) return false;
    // Expanded taps and drags reach past the frames of later lines, so the list needs sorting. A
    // stable sort keeps script order within a frame: the up of a tap at 10 stays ahead of a down
    // at 11 written below it.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.frame < b.frame; });
    m_entries = std::move(entries);
    return true;
}

bool InputScript::loadFile(const std::string& path)
{
    // Cleared here as well, because a file that cannot be opened returns before parse() would do
    // it.
    m_entries.clear();
    m_errors.clear();
    std::error_code ec;
    std::ifstream f;
    // Testing for a regular file first keeps directories out, and passing ec keeps the test from
    // throwing.
    if (std::filesystem::is_regular_file(path, ec)) f.open(path, std::ios::binary);
    if (!f.is_open()) {
        m_errors.push_back(path + ": cannot open the input script");
        return false;
    }
    std::stringstream buf;
    // An empty file inserts nothing and gives an empty string, which parses as a valid script
    // without events.
    buf << f.rdbuf();
    return parse(buf.str(), path);
}

std::string InputScript::errorText() const
{
    std::string out;
    for (const std::string& e : m_errors) {
        if (!out.empty()) out += '\n';
        out += e;
    }
    return out;
}

// Relies on the sort in parse(). 0 cannot be mistaken for a real frame, as parseFrame() refuses
// it.
unsigned long InputScript::lastFrame() const { return m_entries.empty() ? 0 : m_entries.back().frame; }

} // namespace cocos2d
