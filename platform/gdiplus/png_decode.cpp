// PNG decoding for images, and the one picture decoded ahead on a thread of its own.
#include "platform/gdiplus/png_decode.h"
#include "platform/gdi/png_surface.h"

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

namespace Gdiplus {

namespace {

// The picture decoded ahead. Its bytes are set once, before the thread starts; the rest is
// guarded by the mutex.
class Predecoded {
public:
    ~Predecoded()
    {
        if (m_worker.joinable())
            m_worker.join();
        if (m_surface)
            cairo_surface_destroy(m_surface);
    }

    void Start(const unsigned char* bytes, size_t size)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_bytes)
            return;
        m_bytes = bytes;
        m_size = size;
        m_worker = std::thread([this] {
            Status status = Ok;
            cairo_surface_t* surface = detail::DecodePng(m_bytes, m_size, &status);
            std::lock_guard<std::mutex> lock(m_mutex);
            m_surface = surface;
            m_status = status;
            m_done = true;
            m_doneChanged.notify_all();
        });
    }

    cairo_surface_t* Take(const unsigned char* bytes, size_t size, Status* status)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (!m_bytes || m_taken || size != m_size || std::memcmp(bytes, m_bytes, size) != 0)
            return nullptr;
        m_doneChanged.wait(lock, [this] { return m_done; });
        m_taken = true;
        *status = m_status;
        cairo_surface_t* surface = m_surface;
        m_surface = nullptr;
        return surface;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_doneChanged;
    const unsigned char* m_bytes = nullptr;
    size_t m_size = 0;
    bool m_done = false;
    bool m_taken = false;
    cairo_surface_t* m_surface = nullptr;
    Status m_status = Ok;
    std::thread m_worker;
};

Predecoded& ThePredecoded()
{
    static Predecoded predecoded;
    return predecoded;
}

}  // namespace

void PredecodePng(const void* bytes, size_t size)
{
    if (bytes)
        ThePredecoded().Start(static_cast<const unsigned char*>(bytes), size);
}

namespace detail {

cairo_surface_t* DecodePng(const unsigned char* bytes, size_t size, Status* status)
{
    // Only PNG is decoded here; the skin is PNG throughout. Other bytes give the status GDI+
    // gives for data it cannot decode.
    if (!HasPngSignature(bytes, size)) {
        *status = InvalidParameter;
        return nullptr;
    }
    cairo_status_t decodeStatus = CAIRO_STATUS_SUCCESS;
    cairo_surface_t* surface = DecodePngSurface(bytes, size, &decodeStatus);
    if (!surface)
        *status = decodeStatus == CAIRO_STATUS_NO_MEMORY ? OutOfMemory : InvalidParameter;
    return surface;
}

cairo_surface_t* TakePredecodedPng(const unsigned char* bytes, size_t size, Status* status)
{
    return ThePredecoded().Take(bytes, size, status);
}

}  // namespace detail

}  // namespace Gdiplus
