// Global memory blocks and the stream over them.
#include "platform/com/stream.h"
#include "platform/core/global_memory.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// A movable handle is only a name for its block, so the bytes are reached through GlobalLock. A
// fixed block's handle is the address itself.
TEST(GlobalMemory, MovableBlocksCountLocksAndFixedBlocksAreTheirAddress)
{
    HGLOBAL movable = GlobalAlloc(GHND, 16);
    ASSERT_NE(movable, nullptr);
    EXPECT_EQ(GlobalSize(movable), 16u);
    auto* bytes = static_cast<unsigned char*>(GlobalLock(movable));
    ASSERT_NE(bytes, nullptr);
    EXPECT_NE(static_cast<void*>(bytes), movable);
    EXPECT_EQ(bytes[15], 0);  // zero-initialised
    EXPECT_EQ(GlobalLock(movable), bytes);
    // Both GlobalLock calls above counted, so the count is 2. Each unlock takes one off and
    // returns nonzero only while locks remain.
    EXPECT_EQ(GlobalFlags(movable) & GMEM_LOCKCOUNT, 2u);
    EXPECT_TRUE(GlobalUnlock(movable));   // one lock left
    EXPECT_FALSE(GlobalUnlock(movable));  // now unlocked
    EXPECT_FALSE(GlobalUnlock(movable));  // was not locked
    EXPECT_EQ(GlobalHandle(bytes), movable);
    EXPECT_EQ(GlobalFree(movable), nullptr);
    // GlobalFree returns null on success and the handle on failure, so this result means nothing
    // was freed.
    EXPECT_EQ(GlobalFree(movable), movable);  // a freed handle is refused
    EXPECT_EQ(GlobalLock(movable), nullptr);

    HGLOBAL fixed = GlobalAlloc(GMEM_FIXED, 8);
    EXPECT_EQ(GlobalLock(fixed), fixed);
    EXPECT_EQ(GlobalFree(fixed), nullptr);
    EXPECT_EQ(GlobalAlloc(0x8000, 4), nullptr);  // unknown flags
}

TEST(GlobalMemory, ReAllocKeepsContentAndNeverMovesWhatIsLockedOrFixed)
{
    HGLOBAL movable = GlobalAlloc(GMEM_MOVEABLE, 4);
    std::memcpy(GlobalLock(movable), "abcd", 4);
    // The lock taken for the memcpy is still held. A refused reallocation leaves the old block and
    // its handle valid.
    EXPECT_EQ(GlobalReAlloc(movable, 4096, GMEM_ZEROINIT), nullptr);  // locked: may not move
    GlobalUnlock(movable);
    ASSERT_EQ(GlobalReAlloc(movable, 4096, GMEM_ZEROINIT), movable);
    // The handle stays the same but the bytes may have moved, so the address is fetched again.
    auto* bytes = static_cast<char*>(GlobalLock(movable));
    EXPECT_EQ(std::memcmp(bytes, "abcd", 4), 0);
    // GMEM_ZEROINIT clears only the added bytes, 4 to 4095; the first four keep their content.
    EXPECT_EQ(bytes[4095], 0);
    GlobalUnlock(movable);
    GlobalFree(movable);

    HGLOBAL fixed = GlobalAlloc(GMEM_FIXED, 4);
    // Without GMEM_MOVEABLE a fixed block may not move, so growing from 4 to 8 is refused while
    // shrinking to 2 happens in place.
    EXPECT_EQ(GlobalReAlloc(fixed, 8, 0), nullptr);
    EXPECT_EQ(GlobalReAlloc(fixed, 2, 0), fixed);
    EXPECT_EQ(GlobalSize(fixed), 2u);
    GlobalFree(fixed);
}

TEST(HGlobalStream, ReadsSeeksWritesAndGrowsItsBlock)
{
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, 5);
    std::memcpy(GlobalLock(memory), "hello", 5);
    GlobalUnlock(memory);
    IStream* stream = nullptr;
    // FALSE leaves the block with the caller, who has to free it after the last stream is
    // released.
    ASSERT_EQ(CreateStreamOnHGlobal(memory, FALSE, &stream), S_OK);
    HGLOBAL behind = nullptr;
    EXPECT_EQ(GetHGlobalFromStream(stream, &behind), S_OK);
    EXPECT_EQ(behind, memory);

    char buffer[8] = {};
    ULONG read = 0;
    EXPECT_EQ(stream->Read(buffer, 8, &read), S_FALSE);  // short read at the end
    EXPECT_EQ(read, 5u);
    EXPECT_EQ(std::string(buffer, 5), "hello");

    LARGE_INTEGER move;
    move.QuadPart = -2;
    ULARGE_INTEGER position;
    // Two back from the end of 5 is position 3. The four bytes written there replace "lo" and run
    // on to 7, giving "hel" followed by "p me".
    ASSERT_EQ(stream->Seek(move, STREAM_SEEK_END, &position), S_OK);
    EXPECT_EQ(position.QuadPart, 3u);
    ULONG written = 0;
    ASSERT_EQ(stream->Write("p me", 4, &written), S_OK);
    EXPECT_EQ(GlobalSize(memory), 7u);
    move.QuadPart = -1;
    EXPECT_NE(stream->Seek(move, STREAM_SEEK_SET, nullptr), S_OK);

    IStream* clone = nullptr;
    // A clone shares the bytes but has its own position, which starts at the original's, here 7.
    // It has to be rewound before it can read the text.
    ASSERT_EQ(stream->Clone(&clone), S_OK);
    move.QuadPart = 0;
    clone->Seek(move, STREAM_SEEK_SET, nullptr);
    clone->Read(buffer, 7, &read);
    EXPECT_EQ(std::string(buffer, 7), "help me");
    STATSTG stat;
    ASSERT_EQ(clone->Stat(&stat, STATFLAG_NONAME), S_OK);
    EXPECT_EQ(stat.cbSize.QuadPart, 7u);
    clone->Release();
    stream->Release();
    // Not deleted on release: the block is still the caller's.
    EXPECT_EQ(GlobalSize(memory), 7u);
    EXPECT_EQ(GlobalFree(memory), nullptr);
}

TEST(HGlobalStream, FreesItsBlockWithTheLastReferenceWhenAskedTo)
{
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, 3);
    IStream* stream = nullptr;
    ASSERT_EQ(CreateStreamOnHGlobal(memory, TRUE, &stream), S_OK);
    IStream* clone = nullptr;
    stream->Clone(&clone);
    stream->Release();
    EXPECT_EQ(GlobalSize(memory), 3u);  // the clone still uses it
    clone->Release();
    EXPECT_EQ(GlobalFlags(memory), GMEM_INVALID_HANDLE);
}

TEST(HGlobalStream, AFixedBlockCannotGrow)
{
    HGLOBAL memory = GlobalAlloc(GMEM_FIXED, 2);
    IStream* stream = nullptr;
    ASSERT_EQ(CreateStreamOnHGlobal(memory, TRUE, &stream), S_OK);
    ULONG written = 0;
    // The write is all or nothing: three bytes do not fit in two, so none are stored and the
    // position stays 0. The two-byte write after it then fits exactly.
    EXPECT_EQ(stream->Write("abc", 3, &written), STG_E_MEDIUMFULL);
    EXPECT_EQ(written, 0u);
    EXPECT_EQ(stream->Write("ab", 2, &written), S_OK);
    stream->Release();
}

}  // namespace
