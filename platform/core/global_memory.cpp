#include "platform/core/global_memory.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>

namespace {

struct Block {
    void* data = nullptr;
    SIZE_T size = 0;
    unsigned locks = 0;
    bool movable = false;
};

// Keyed by handle: the block's address for fixed blocks, a number of its own for movable ones.
// Movable handles are never handed out twice and never look like a heap address (those are
// 16-byte aligned), so a freed handle stays invalid even after new blocks are made.
std::mutex g_lock;
uintptr_t g_lastMovable = 0;
std::unordered_map<const void*, Block*>& Blocks()
{
    static auto* blocks = new std::unordered_map<const void*, Block*>;
    return *blocks;
}

Block* Find(HGLOBAL memory)
{
    auto it = Blocks().find(memory);
    return it == Blocks().end() ? nullptr : it->second;
}

void* Allocate(SIZE_T bytes, bool zero)
{
    // One byte at least, so every fixed block has an address of its own.
    return zero ? std::calloc(bytes ? bytes : 1, 1) : std::malloc(bytes ? bytes : 1);
}

}  // namespace

HGLOBAL WINAPI GlobalAlloc(UINT flags, SIZE_T bytes)
{
    if (flags & ~(GMEM_MOVEABLE | GMEM_ZEROINIT | 0x0F00u /* legacy sharing hints */))
        return nullptr;
    auto* block = new Block;
    block->movable = flags & GMEM_MOVEABLE;
    block->size = bytes;
    if (bytes || !block->movable) {
        block->data = Allocate(bytes, flags & GMEM_ZEROINIT);
        if (!block->data) {
            delete block;
            return nullptr;
        }
    }
    std::lock_guard guard(g_lock);
    HGLOBAL handle = block->movable ? reinterpret_cast<HGLOBAL>(++g_lastMovable * 16 + 4) : block->data;
    Blocks()[handle] = block;
    return handle;
}

LPVOID WINAPI GlobalLock(HGLOBAL memory)
{
    std::lock_guard guard(g_lock);
    Block* block = Find(memory);
    if (!block || !block->data)
        return nullptr;
    if (block->movable && block->locks < GMEM_LOCKCOUNT)
        ++block->locks;
    return block->data;
}

BOOL WINAPI GlobalUnlock(HGLOBAL memory)
{
    std::lock_guard guard(g_lock);
    Block* block = Find(memory);
    if (!block || !block->movable || block->locks == 0)
        return FALSE;
    return --block->locks > 0;
}

HGLOBAL WINAPI GlobalFree(HGLOBAL memory)
{
    if (!memory)
        return nullptr;
    Block* block;
    {
        std::lock_guard guard(g_lock);
        block = Find(memory);
        if (!block)
            return memory;
        Blocks().erase(memory);
    }
    std::free(block->data);
    delete block;
    return nullptr;
}

SIZE_T WINAPI GlobalSize(HGLOBAL memory)
{
    std::lock_guard guard(g_lock);
    Block* block = Find(memory);
    return block ? block->size : 0;
}

HGLOBAL WINAPI GlobalReAlloc(HGLOBAL memory, SIZE_T bytes, UINT flags)
{
    std::lock_guard guard(g_lock);
    Block* block = Find(memory);
    if (!block)
        return nullptr;
    if (flags & GMEM_MODIFY)
        return memory;  // attribute changes only; the blocks here have no other attributes
    bool mayMove = block->movable ? block->locks == 0 : (flags & GMEM_MOVEABLE) != 0;
    if (!mayMove) {
        // Addresses handed out must stay valid: shrink in place, never grow.
        if (bytes > block->size || (bytes == 0 && block->movable))
            return nullptr;
        block->size = bytes;
        return memory;
    }
    void* data = block->data;
    if (bytes == 0 && block->movable) {
        std::free(data);
        data = nullptr;  // discarded: the handle stays valid, GlobalLock gives null
    } else if (bytes != block->size || !data) {
        data = std::realloc(data, bytes ? bytes : 1);
        if (!data)
            return nullptr;
        if ((flags & GMEM_ZEROINIT) && bytes > block->size)
            std::memset(static_cast<char*>(data) + block->size, 0, bytes - block->size);
    }
    block->size = bytes;
    if (block->movable || data == block->data) {
        block->data = data;
        return memory;
    }
    // A fixed block that moved gets its new address as handle.
    Blocks().erase(memory);
    block->data = data;
    Blocks()[data] = block;
    return data;
}

UINT WINAPI GlobalFlags(HGLOBAL memory)
{
    std::lock_guard guard(g_lock);
    Block* block = Find(memory);
    if (!block)
        return GMEM_INVALID_HANDLE;
    return block->locks | (block->movable && !block->data ? GMEM_DISCARDED : 0u);
}

HGLOBAL WINAPI GlobalHandle(LPCVOID address)
{
    if (!address)
        return nullptr;
    std::lock_guard guard(g_lock);
    for (const auto& [handle, block] : Blocks())
        if (block->data == address)
            return const_cast<void*>(handle);
    return nullptr;
}
