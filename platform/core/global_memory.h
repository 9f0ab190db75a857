// Global memory blocks (GlobalAlloc and friends). A fixed block's handle is its address; a
// movable block has a handle of its own and is reached through GlobalLock, which counts locks.
// Blocks live in a table, so a foreign or freed handle is refused instead of dereferenced.
#pragma once

#include "platform/core/wintypes.h"

#ifndef WINAPI
#define WINAPI
#endif

#define GMEM_FIXED 0x0000u
#define GMEM_MOVEABLE 0x0002u
#define GMEM_ZEROINIT 0x0040u
#define GMEM_MODIFY 0x0080u
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)
#define GMEM_DISCARDED 0x4000u
#define GMEM_INVALID_HANDLE 0x8000u
#define GMEM_LOCKCOUNT 0x00FFu

// Null on failure (no memory, unknown flags).
HGLOBAL WINAPI GlobalAlloc(UINT flags, SIZE_T bytes);
// Fixed blocks: the address itself. Movable blocks: the address, counting one more lock; null
// for a zero-size (discarded) block.
LPVOID WINAPI GlobalLock(HGLOBAL memory);
// FALSE once the block is no longer locked (or was never lockable); TRUE while locks remain.
BOOL WINAPI GlobalUnlock(HGLOBAL memory);
// Null on success; the handle itself when it is not a live block.
HGLOBAL WINAPI GlobalFree(HGLOBAL memory);
// The size given at allocation or reallocation; 0 for an unknown handle.
SIZE_T WINAPI GlobalSize(HGLOBAL memory);
// Grows or shrinks a block, keeping its content; new bytes are zeroed with GMEM_ZEROINIT.
// A fixed block moves only when GMEM_MOVEABLE is passed (the result is then its new address);
// a locked movable block does not move. Null on failure, the old block left intact.
HGLOBAL WINAPI GlobalReAlloc(HGLOBAL memory, SIZE_T bytes, UINT flags);
// Lock count in the low byte, GMEM_DISCARDED for a zero-size movable block; GMEM_INVALID_HANDLE
// for an unknown handle.
UINT WINAPI GlobalFlags(HGLOBAL memory);
// The handle of the block at that address (as returned by GlobalLock); null when unknown.
HGLOBAL WINAPI GlobalHandle(LPCVOID address);
