#include "platform/afx/handle_map.h"

#include "platform/afx/cwnd.h"

#include <memory>
#include <mutex>
#include <unordered_map>

namespace afx_detail {
namespace {

// Never destroyed, so that window objects with static storage can still unbind themselves
// while the program ends.
std::mutex& PermanentMutex()
{
    static auto* mutex = new std::mutex;
    return *mutex;
}
std::unordered_map<HWND, CWnd*>& Permanent()
{
    static auto* map = new std::unordered_map<HWND, CWnd*>;
    return *map;
}

// Temporary objects never own their window: they are unbound before they are freed.
struct TemporaryMap {
    std::unordered_map<HWND, std::unique_ptr<CWnd>> objects;
    void Clear()
    {
        for (auto& entry : objects)
            entry.second->m_hWnd = nullptr;
        objects.clear();
    }
    ~TemporaryMap() { Clear(); }
};
thread_local TemporaryMap t_temporaries;

}  // namespace

CWnd* LookupPermanent(HWND hWnd)
{
    std::lock_guard lock(PermanentMutex());
    auto it = Permanent().find(hWnd);
    return it != Permanent().end() ? it->second : nullptr;
}

bool AddPermanent(HWND hWnd, CWnd* pWnd)
{
    std::lock_guard lock(PermanentMutex());
    return Permanent().emplace(hWnd, pWnd).second;
}

void RemovePermanent(HWND hWnd)
{
    std::lock_guard lock(PermanentMutex());
    Permanent().erase(hWnd);
}

CWnd* TemporaryFor(HWND hWnd)
{
    auto& slot = t_temporaries.objects[hWnd];
    if (!slot) {
        slot = std::make_unique<CWnd>();
        slot->m_hWnd = hWnd;
    }
    return slot.get();
}

void DeleteTemporaries() { t_temporaries.Clear(); }

}  // namespace afx_detail
