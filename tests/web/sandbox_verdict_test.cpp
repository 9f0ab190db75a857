// The sandbox test is run once per boot while it succeeds, and every time while it fails.
#include "platform/web/sandbox_verdict.h"
#include "platform/web/web_sandbox.h"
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

TEST(WebSandbox, WithoutAWorkingSandboxNoWebContentUnlessTurnedOffOnPurpose)
{
    struct Case {
        const char* setting;
        bool bubblewrap, dbusProxy, works;
        WEB_SANDBOX_STATE expected;
        bool probed;
    };
    const Case cases[] = {
        {nullptr, true, true, true, WEB_SANDBOX_READY, true},
        {"1", true, true, true, WEB_SANDBOX_READY, true},
        {"", true, true, true, WEB_SANDBOX_READY, true},
        {nullptr, false, true, true, WEB_SANDBOX_NO_BUBBLEWRAP, false},
        {nullptr, true, false, true, WEB_SANDBOX_NO_DBUS_PROXY, false},
        {nullptr, true, true, false, WEB_SANDBOX_BUBBLEWRAP_FAILS, true},
        {"no", false, false, false, WEB_SANDBOX_NO_BUBBLEWRAP, false}, // only "0" turns it off
        {"00", true, true, false, WEB_SANDBOX_BUBBLEWRAP_FAILS, true},
        {"0", false, false, false, WEB_SANDBOX_OFF, false},
        {"0", true, true, true, WEB_SANDBOX_OFF, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.setting ? c.setting : "(unset)") << " bwrap " << c.bubblewrap
                                        << " proxy " << c.dbusProxy << " works " << c.works);
        bool probed = false;
        const WEB_SANDBOX_STATE state = DecideWebSandbox(c.setting, c.bubblewrap, c.dbusProxy, [&] {
            probed = true;
            return c.works;
        });
        EXPECT_EQ(state, c.expected);
        EXPECT_EQ(probed, c.probed);
    }
}
