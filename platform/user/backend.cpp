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
    // The event thread's own state is made now, at the start, not with its first window: its
    // first making registers a destructor with the dynamic loader, which waits while another
    // thread maps libraries (the web engine, beside the first picture).
    if (Installed())
        CurrentThread();
}

WindowBackend* GetWindowBackend() { return Installed().get(); }
