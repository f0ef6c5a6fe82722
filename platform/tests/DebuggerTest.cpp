/*
 * Checks that debugger detection answers no in the test process and yes in a forked child that has
 * asked its parent to trace it.
 */
#include "platform/Debugger.h"

#include <gtest/gtest.h>

#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

TEST(DebuggerTest, SeesItsTracer)
{
    EXPECT_FALSE(IsDebuggerPresent());

    // A child that asks this process to trace it sees a debugger.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Exit code 2 means tracing was refused, which skips the test; 1 means it went undetected.
        if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0)
            ::_exit(2);
        ::_exit(IsDebuggerPresent() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 2)
        GTEST_SKIP() << "tracing is not allowed here";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}
