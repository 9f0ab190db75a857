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
