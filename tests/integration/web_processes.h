// The web processes of the client as players run them: each in bubblewrap's sandbox wherever
// bubblewrap works on the machine.
#pragma once

#include <sys/types.h>

#include <vector>

namespace clienttest {

struct WebProcess {
    pid_t pid = 0;
    bool sandboxed = false; // under a bwrap process, in a process namespace of its own
};

// The engine's web processes among the descendants of the process (0: this test program).
std::vector<WebProcess> WebProcesses(pid_t ancestor = 0);

// Whether bubblewrap can make a sandbox here, asked the way the client asks it.
bool SandboxWorksHere();

// Fails the running test unless the process's descendants (0: those of the test program) show
// their web content in processes that run in the sandbox (where one can be made: elsewhere it
// only says so).
void ExpectWebContentSandboxed(pid_t ancestor = 0);

} // namespace clienttest
