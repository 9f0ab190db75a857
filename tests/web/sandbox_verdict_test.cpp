// The sandbox test is run once per boot while it succeeds, and every time while it fails.
#include "platform/web/sandbox_verdict.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>

TEST(SandboxVerdict, ASuccessIsRememberedForTheBootOnly)
{
    TempDir dir;
    const std::string marker = dir.file("verdict");
    int probes = 0;
    auto works = [&probes] { ++probes; return true; };
    auto fails = [&probes] { ++probes; return false; };

    struct Step {
        const char* bootId;
        bool probeWorks;
        bool expected;
        int probesAfter;
    };
    const Step steps[] = {
        {"boot-a", false, false, 1}, // a failure is not remembered ...
        {"boot-a", true, true, 2},   // ... so the next start asks again
        {"boot-a", false, true, 2},  // the success holds for the rest of the boot
        {"boot-b", false, false, 3}, // another boot asks again
        {"", true, true, 4},         // without a boot identity nothing is remembered
        {"", true, true, 5},
    };
    for (const Step& step : steps) {
        EXPECT_EQ(SandboxWorksThisBoot(marker, step.bootId, step.probeWorks ? std::function<bool()>(works) : fails),
                  step.expected)
            << step.bootId;
        EXPECT_EQ(probes, step.probesAfter) << step.bootId;
    }

    // A marker that cannot be written costs the probe every time, never the verdict.
    const std::string unwritable = dir.file("missing-folder/verdict");
    EXPECT_TRUE(SandboxWorksThisBoot(unwritable, "boot-c", works));
    EXPECT_TRUE(SandboxWorksThisBoot(unwritable, "boot-c", works));
    EXPECT_EQ(probes, 7);
    EXPECT_FALSE(CurrentBootId().empty());
}
