// Without a display the program must learn it at once, with a message that says what to do.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/backend/gtk/gtk_backend.h"

TEST(GtkInit, WithoutADisplayFailsWithAClearReason)
{
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    std::string error;
    EXPECT_FALSE(InitGtkBackend(error));
    EXPECT_NE(error.find("DISPLAY is not set"), std::string::npos) << error;
    EXPECT_NE(error.find("xvfb-run"), std::string::npos) << error;
    EXPECT_EQ(GetWindowBackend(), nullptr);
}

// The X backend is forced for GDK alone: the environment the client hands to the programs it
// starts keeps the session's own choice, or none.
TEST(GtkInit, TheSessionsBackendChoiceStaysForTheProgramsStarted)
{
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    std::string error;
    setenv("GDK_BACKEND", "wayland", 1);
    EXPECT_FALSE(InitGtkBackend(error));
    ASSERT_NE(std::getenv("GDK_BACKEND"), nullptr);
    EXPECT_STREQ(std::getenv("GDK_BACKEND"), "wayland");
    unsetenv("GDK_BACKEND");
    EXPECT_FALSE(InitGtkBackend(error));
    EXPECT_EQ(std::getenv("GDK_BACKEND"), nullptr);
}
