// The reference count of a COM object made here: its creator holds the first reference, the last
// Release deletes it. An object derives from it privately and answers IUnknown with
//   ULONG AddRef() override { return AddRefImpl(); }
//   ULONG Release() override { return ReleaseImpl(); }
#pragma once

#include "platform/core/wintypes.h"

#include <atomic>

class RefCounted {
protected:
    RefCounted() = default;
    RefCounted(const RefCounted&) = delete;
    RefCounted& operator=(const RefCounted&) = delete;
    virtual ~RefCounted() = default;

    ULONG AddRefImpl() { return ++m_refs; }
    ULONG ReleaseImpl()
    {
        const ULONG left = --m_refs;
        if (left == 0)
            delete this;
        return left;
    }

private:
    std::atomic<ULONG> m_refs{1};
};
