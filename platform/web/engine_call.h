// Calls into the web engine from any thread. The engine may only be used on the thread that
// owns it (the one that created the shared web context: the user-interface thread, which
// iterates the default GLib main context in its message loop). A call from another thread is
// queued to that main context and the caller waits for the answer; the user-interface thread
// goes on pumping its messages meanwhile. On the engine thread itself the call runs at once
// and its answer is awaited by iterating the main context.
#pragma once

#include <glib.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

// Whether the calling thread is the engine's.
bool OnWebEngineThread();

// start runs on the engine thread and begins an asynchronous engine operation; it hands its
// answer to the reply it is given, once, from the engine thread. The answer, or nothing when
// it did not come within timeout (the operation may still finish later; its answer is then
// dropped).
template <class T>
std::optional<T> CallWebEngine(std::function<void(std::function<void(T)>)> start,
                               std::chrono::milliseconds timeout = std::chrono::seconds(60))
{
    struct State {
        std::mutex mutex;
        std::condition_variable answered;
        std::optional<T> answer;
        std::function<void(std::function<void(T)>)> start;
    };
    auto state = std::make_shared<State>();
    state->start = std::move(start);
    auto begin = [](const std::shared_ptr<State>& s) {
        s->start([s](T answer) {
            std::lock_guard<std::mutex> lock(s->mutex);
            if (!s->answer)
                s->answer = std::move(answer);
            s->answered.notify_all();
        });
    };
    if (OnWebEngineThread()) {
        begin(state);
        bool late = false;
        GSource* alarm = g_timeout_source_new(static_cast<guint>(timeout.count()));
        g_source_set_callback(
            alarm, [](gpointer flag) -> gboolean { return *static_cast<bool*>(flag) = true, G_SOURCE_REMOVE; }, &late,
            nullptr);
        g_source_attach(alarm, g_main_context_default());
        for (;;) {
            {
                std::lock_guard<std::mutex> lock(state->mutex);
                if (state->answer || late)
                    break;
            }
            g_main_context_iteration(nullptr, TRUE);
        }
        g_source_destroy(alarm);
        g_source_unref(alarm);
        return state->answer;
    }
    // An idle source, never g_main_context_invoke: that would run the call on this thread
    // whenever the engine thread happens not to hold the context.
    using Job = std::pair<std::shared_ptr<State>, decltype(begin)>;
    GSource* source = g_idle_source_new();
    g_source_set_callback(
        source,
        [](gpointer data) -> gboolean {
            auto* job = static_cast<Job*>(data);
            job->second(job->first);
            return G_SOURCE_REMOVE;
        },
        new Job(state, begin), [](gpointer data) { delete static_cast<Job*>(data); });
    g_source_attach(source, g_main_context_default());
    g_source_unref(source);
    std::unique_lock<std::mutex> lock(state->mutex);
    state->answered.wait_for(lock, timeout, [&] { return state->answer.has_value(); });
    return state->answer;
}
