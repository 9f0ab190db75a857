/*
 * Holds the one display backend of the process and names the thread that installs it as event
 * thread, resetting that to 0 on removal.
 */
#include "platform/user/window_backend.h"

#include "platform/user/thread_state.h"
#include "platform/user/window_lifecycle.h"

namespace {
std::unique_ptr<WindowBackend>& Installed()
{
    static auto& backend = *new std::unique_ptr<WindowBackend>;
    return backend;
}
}  // namespace

void SetWindowBackend(std::unique_ptr<WindowBackend> backend)
{
    Installed() = std::move(backend);
    SetEventThread(Installed() ? CurrentThreadId() : 0);
}

WindowBackend* GetWindowBackend() { return Installed().get(); }
