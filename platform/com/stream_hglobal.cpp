// The stream over a global memory block. Clones share the block and its size, each with its
// own position, as the system's streams do.
#include "platform/com/ref_counted.h"
#include "platform/com/stream.h"
#include "platform/core/global_memory.h"

#include <algorithm>
#include <cstring>
#include <memory>

const IID IID_ISequentialStream = {0x0c733a30, 0x2a1c, 0x11ce, {0xad, 0xe5, 0x00, 0xaa, 0x00, 0x44, 0x77, 0x3d}};
const IID IID_IStream = {0x0000000c, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

namespace {

// The block shared by a stream and its clones.
struct SharedBlock {
    HGLOBAL memory;
    bool deleteOnRelease;
    // Runs when the last stream sharing the block lets go of its shared_ptr. Without the flag the
    // handle stays allocated and freeing it remains the caller's job.
    ~SharedBlock()
    {
        if (deleteOnRelease)
            GlobalFree(memory);
    }
};

// The object keeps only its own position. The size is asked of GlobalSize whenever it is needed,
// so a resize made through one clone is seen by the others.
class HGlobalStream final : public IStream, private RefCounted {
public:
    explicit HGlobalStream(std::shared_ptr<SharedBlock> block, ULONGLONG position = 0)
        : m_block(std::move(block)), m_position(position)
    {
    }

    HGLOBAL Memory() const { return m_block->memory; }

    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        if (iid == IID_IUnknown || iid == IID_ISequentialStream || iid == IID_IStream) {
            *object = static_cast<IStream*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return AddRefImpl(); }
    ULONG Release() override { return ReleaseImpl(); }

    HRESULT Read(void* buffer, ULONG count, ULONG* read) override
    {
        if (!buffer && count)
            return STG_E_INVALIDPOINTER;
        SIZE_T size = GlobalSize(Memory());
        ULONG n = 0;
        // At or past the end nothing is copied and the block is not locked. The test also keeps
        // the unsigned subtraction below from wrapping when a seek or a shrink has left the
        // position beyond the size.
        if (m_position < size && count) {
            // With 10 bytes in the block, position 7 and count 5, min(5, 3) copies 3 bytes, the
            // position becomes 10 and the result is S_FALSE.
            n = static_cast<ULONG>(std::min<ULONGLONG>(count, size - m_position));
            auto* data = static_cast<const char*>(GlobalLock(Memory()));
            if (!data)
                return E_FAIL;
            std::memcpy(buffer, data + m_position, n);
            GlobalUnlock(Memory());
            m_position += n;
        }
        if (read)
            *read = n;
        // A count of 0 gives S_OK even at the end, because 0 bytes were asked for and 0 were read.
        return n == count ? S_OK : S_FALSE;
    }

    HRESULT Write(const void* buffer, ULONG count, ULONG* written) override
    {
        // Cleared first, so that each early return below reports 0 bytes written.
        if (written)
            *written = 0;
        if (!buffer && count)
            return STG_E_INVALIDPOINTER;
        if (!count)
            return S_OK;
        // Position 8 and count 4 in a block of 10 bytes give end 12, so the block grows to 12
        // before the copy. If an earlier seek went past the end, the growth also covers the gap,
        // which GMEM_ZEROINIT fills with zeros.
        ULONGLONG end = m_position + count;
        if (end > GlobalSize(Memory())) {
            ULARGE_INTEGER size;
            size.QuadPart = end;
            if (HRESULT hr = SetSize(size); FAILED(hr))
                return hr;
        }
        // Lock only after SetSize: resizing may move the memory, and a pointer taken earlier would
        // then dangle.
        auto* data = static_cast<char*>(GlobalLock(Memory()));
        if (!data)
            return E_FAIL;
        std::memcpy(data + m_position, buffer, count);
        GlobalUnlock(Memory());
        m_position = end;
        if (written)
            *written = count;
        return S_OK;
    }

    HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) override
    {
        LONGLONG base;
        switch (origin) {
        case STREAM_SEEK_SET: base = 0; break;
        case STREAM_SEEK_CUR: base = static_cast<LONGLONG>(m_position); break;
        case STREAM_SEEK_END: base = static_cast<LONGLONG>(GlobalSize(Memory())); break;
        default: return STG_E_INVALIDFUNCTION;
        }
        // With 100 bytes, STREAM_SEEK_END and a move of -10 give 90. A move of -101 gives -1,
        // which is refused and leaves the position as it was.
        LONGLONG target = base + move.QuadPart;
        if (target < 0)
            return STG_E_INVALIDFUNCTION;
        m_position = static_cast<ULONGLONG>(target);  // beyond the end is allowed; reads give 0 bytes
        if (newPosition)
            newPosition->QuadPart = m_position;
        return S_OK;
    }

    // Changes the shared block, so clones see the new size too. No position is adjusted: after a
    // shrink a stream may stand beyond the end, where Read gives 0 bytes and Write grows the block
    // again.
    HRESULT SetSize(ULARGE_INTEGER newSize) override
    {
        if (newSize.QuadPart > 0xFFFFFFFFull)
            return STG_E_MEDIUMFULL;
        SIZE_T size = GlobalSize(Memory());
        // Asking for the present size succeeds without a reallocation, so it works even for a
        // block that cannot grow.
        if (newSize.QuadPart == size)
            return S_OK;
        HGLOBAL resized = GlobalReAlloc(Memory(), static_cast<SIZE_T>(newSize.QuadPart), GMEM_ZEROINIT);
        if (!resized)
            return STG_E_MEDIUMFULL;
        return S_OK;
    }

    // Copies from this stream's position and advances it through Read. The target is reached only
    // through IStream, so it may be another implementation. Running out of source bytes before
    // count is not an error; the totals tell how far the copy got.
    HRESULT CopyTo(IStream* target, ULARGE_INTEGER count, ULARGE_INTEGER* read, ULARGE_INTEGER* written) override
    {
        if (!target)
            return STG_E_INVALIDPOINTER;
        ULONGLONG total = 0, totalWritten = 0;
        char chunk[65536];
        HRESULT hr = S_OK;
        while (total < count.QuadPart) {
            ULONG n = 0;
            // A count of 100000 is copied as 65536 and then 34464 bytes; a huge count simply runs
            // to the end of the stream.
            Read(chunk, static_cast<ULONG>(std::min<ULONGLONG>(sizeof chunk, count.QuadPart - total)), &n);
            if (n == 0)
                break;
            total += n;
            ULONG w = 0;
            hr = target->Write(chunk, n, &w);
            // w starts at 0, so a failing target that leaves it unset adds nothing. The read total
            // already includes that chunk and can then exceed the written one.
            totalWritten += w;
            if (FAILED(hr))
                break;
        }
        if (read)
            read->QuadPart = total;
        if (written)
            written->QuadPart = totalWritten;
        return hr;
    }

    HRESULT Commit(DWORD) override { return S_OK; }  // memory has nothing to commit to
    HRESULT Revert() override { return S_OK; }        // nor a transaction to undo
    HRESULT LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
    HRESULT UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }

    // The flags make no difference: pwcsName is null either way, so the caller has no name to
    // free.
    HRESULT Stat(STATSTG* stat, DWORD) override
    {
        if (!stat)
            return STG_E_INVALIDPOINTER;
        *stat = STATSTG{};
        stat->type = STGTY_STREAM;  // memory streams have no name
        stat->cbSize.QuadPart = GlobalSize(Memory());
        stat->grfMode = STGM_READWRITE;
        return S_OK;
    }

    // The clone becomes a further owner of the block, which therefore outlives the original stream
    // if that is released first.
    HRESULT Clone(IStream** clone) override
    {
        if (!clone)
            return STG_E_INVALIDPOINTER;
        *clone = new HGlobalStream(m_block, m_position);
        return S_OK;
    }

private:
    ~HGlobalStream() override = default;

    std::shared_ptr<SharedBlock> m_block;
    ULONGLONG m_position;
};

}  // namespace

HRESULT CreateStreamOnHGlobal(HGLOBAL memory, BOOL deleteOnRelease, LPSTREAM* stream)
{
    if (!stream)
        return E_INVALIDARG;
    *stream = nullptr;
    if (!memory) {
        // If deleteOnRelease is false, the caller must fetch this new handle with
        // GetHGlobalFromStream to be able to free it.
        memory = GlobalAlloc(GMEM_MOVEABLE, 0);
        if (!memory)
            return E_OUTOFMEMORY;
    } else if (GlobalFlags(memory) == GMEM_INVALID_HANDLE) {
        return E_INVALIDARG;
    }
    // From here the SharedBlock decides whether the handle is freed; the failures above leave a
    // caller's block untouched.
    std::shared_ptr<SharedBlock> block(new SharedBlock{memory, deleteOnRelease != FALSE});
    *stream = new HGlobalStream(std::move(block));
    return S_OK;
}

HRESULT GetHGlobalFromStream(LPSTREAM stream, HGLOBAL* memory)
{
    if (!memory)
        return E_INVALIDARG;
    *memory = nullptr;
    // The cast gives null for a null stream as well as for another implementation, so both end in
    // E_INVALIDARG.
    auto* ours = dynamic_cast<HGlobalStream*>(stream);
    if (!ours)
        return E_INVALIDARG;
    *memory = ours->Memory();
    return S_OK;
}
