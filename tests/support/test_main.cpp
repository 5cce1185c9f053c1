// The main of every test program: runs the tests as GoogleTest's own main does, then fails
// the run when a test skipped without an entry on the reviewed list (KITCHEN_SKIP_ALLOW_LIST),
// so that a suite whose tests all skipped never counts as passed.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

#include "support/SkippedTestList.h"

namespace {

// The reason a skipped test gave (its GTEST_SKIP message).
std::string skipMessage(const testing::TestResult& result)
{
    for (int i = 0; i < result.total_part_count(); ++i) {
        const testing::TestPartResult& part = result.GetTestPartResult(i);
        if (part.skipped()) return part.message();
    }
    return "";
}

// The game keeps its documents (records, caches) under $XDG_DATA_HOME. A test program gets a
// folder of its own, empty at its start and removed at its end: a test that does not choose its
// own documents neither reads what an earlier run left in the player's real ones nor writes
// into them.
class PrivateDataHome {
public:
    PrivateDataHome()
    {
        std::error_code ec;
        std::string pattern = (std::filesystem::temp_directory_path(ec) / "kitchen-tests-XXXXXX").string();
        if (ec || !mkdtemp(pattern.data())) {
            std::fprintf(stderr, "tests: no private data folder could be made; XDG_DATA_HOME is left as it is\n");
            return;
        }
        m_path = pattern;
        setenv("XDG_DATA_HOME", m_path.c_str(), 1);
    }
    ~PrivateDataHome()
    {
        std::error_code ec;
        if (!m_path.empty()) std::filesystem::remove_all(m_path, ec);
    }
    PrivateDataHome(const PrivateDataHome&) = delete;
    PrivateDataHome& operator=(const PrivateDataHome&) = delete;

private:
    std::string m_path;
};

int runTests(int argc, char** argv);

} // namespace

int main(int argc, char** argv)
{
    PrivateDataHome dataHome;
    return runTests(argc, argv);
}

namespace {

int runTests(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    const int status = RUN_ALL_TESTS();

    testing::UnitTest* unit = testing::UnitTest::GetInstance();
    if (unit->skipped_test_count() == 0) return status;
    kitchen_test::SkippedTestList list;
    const bool listRead = list.load(KITCHEN_SKIP_ALLOW_LIST);
    if (!listRead) std::fprintf(stderr, "skips: %s\n", list.error().c_str());
    int allowed = 0;
    std::vector<std::string> refused;
    for (int s = 0; s < unit->total_test_suite_count(); ++s) {
        const testing::TestSuite* suite = unit->GetTestSuite(s);
        for (int t = 0; t < suite->total_test_count(); ++t) {
            const testing::TestInfo* info = suite->GetTestInfo(t);
            if (!info->should_run() || !info->result()->Skipped()) continue;
            const std::string name = std::string(suite->name()) + "." + info->name();
            if (listRead && list.allowing(name)) {
                ++allowed;
            } else {
                refused.push_back(name + ": " + skipMessage(*info->result()));
            }
        }
    }
    std::fprintf(stderr, "skips: %d on the reviewed list (%s), %zu not\n", allowed, KITCHEN_SKIP_ALLOW_LIST,
                 refused.size());
    for (const std::string& line : refused)
        std::fprintf(stderr, "skips: FAILED, skipped without a reviewed reason: %s\n", line.c_str());
    return refused.empty() ? status : 1;
}

} // namespace
