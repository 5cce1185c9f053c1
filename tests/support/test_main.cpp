// The main of every test program: runs the tests as GoogleTest's own main does, then fails
// the run when a test skipped without an entry on the reviewed list (KITCHEN_SKIP_ALLOW_LIST),
// so that a suite whose tests all skipped never counts as passed.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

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

} // namespace

int main(int argc, char** argv)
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
    for (const std::string& line : refused) std::fprintf(stderr, "skips: FAILED, skipped without a reviewed reason: %s\n", line.c_str());
    return refused.empty() ? status : 1;
}
