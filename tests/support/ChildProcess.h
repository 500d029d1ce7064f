#pragma once
// Runs a test's body in a child process: a fresh run of the test program that stops at this point
// (GoogleTest's "threadsafe" death-test style), so that what the body sets for its whole process, a
// file-size limit or a private mount, never reaches the other tests, and a crash there fails only
// this test. The body returns an empty text when all its checks held, else what failed (shown with
// the test's failure), or kChildSkip when the machine cannot give it what it needs.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <QString>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace vuk::test {

inline const QString kChildSkip = QStringLiteral("<skip>");

enum class ChildResult { Passed, Failed, Skipped };

// A failure is recorded on the current test; Skipped is for the caller to report.
inline ChildResult runInChild(const std::function<QString()>& body)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    int code = -1;
    EXPECT_EXIT(
        {
            const QString failed = body();
            std::fputs(failed.toLocal8Bit().constData(), stderr);
            std::fflush(stderr);
            std::_Exit(failed.isEmpty() ? 0 : failed == kChildSkip ? 77 : 1);
        },
        [&code](int status) {
            code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            return code == 0 || code == 77;
        },
        "");
    return code == 0 ? ChildResult::Passed : code == 77 ? ChildResult::Skipped : ChildResult::Failed;
}

}  // namespace vuk::test
