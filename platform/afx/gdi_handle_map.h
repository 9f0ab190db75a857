// Internal: handle → object maps of CDC and CGdiObject. Permanent entries (Attach) are seen by
// every thread; temporary objects belong to the thread that asked for them.
#pragma once

#include <memory>
#include <mutex>
#include <unordered_map>

namespace afx_detail {

template <class Object>
class GdiHandleMap {
public:
    Object* LookupPermanent(const void* handle)
    {
        std::lock_guard guard(m_lock);
        auto it = m_permanent.find(handle);
        return it == m_permanent.end() ? nullptr : it->second;
    }
    void AddPermanent(const void* handle, Object* object)
    {
        std::lock_guard guard(m_lock);
        m_permanent[handle] = object;
    }
    void RemovePermanent(const void* handle, Object* object)
    {
        std::lock_guard guard(m_lock);
        auto it = m_permanent.find(handle);
        if (it != m_permanent.end() && it->second == object)
            m_permanent.erase(it);
    }
    // The calling thread's temporary object for handle, made by create() the first time.
    template <class Create>
    Object* Temporary(const void* handle, Create create)
    {
        auto& temporaries = Temporaries();
        auto it = temporaries.find(handle);
        if (it != temporaries.end())
            return it->second.get();
        Object* object = create();
        temporaries[handle].reset(object);
        return object;
    }
    // Frees the calling thread's temporary objects without touching their handles.
    template <class Release>
    void DeleteTemporaries(Release release)
    {
        auto& temporaries = Temporaries();
        for (auto& [handle, object] : temporaries)
            release(object.get());
        temporaries.clear();
    }

private:
    static std::unordered_map<const void*, std::unique_ptr<Object>>& Temporaries()
    {
        thread_local std::unordered_map<const void*, std::unique_ptr<Object>> temporaries;
        return temporaries;
    }
    std::mutex m_lock;
    std::unordered_map<const void*, Object*> m_permanent;
};

}  // namespace afx_detail
