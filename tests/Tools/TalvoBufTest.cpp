// Scratch blocks from the stack or the heap, adopted by Buf and released or grown through the
// byte buffer's routines.

#include "Tools/TalvoBuf.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace
{
    char MarkerOf(const void* in_payload)
    {
        return static_cast<const char*>(in_payload)[-static_cast<long>(Talvo::MALLOCA_HEADER_SIZE)];
    }

    bool IsZero(const BUF& in_buf)
    {
        return (nullptr == in_buf.m_data) && (0 == in_buf.m_capacity) && (0 == in_buf.flag) && (0 == in_buf.m_start) && (0 == in_buf.m_length);
    }
}

TEST(TalvoBufTest, SmallBlocksComeFromTheStackLargeOnesFromTheHeap)
{
    void* small = TALVO_MALLOCA(1008);
    EXPECT_EQ(Talvo::_malloca_stack_marker, MarkerOf(small));
    Buf smallBuf(small, 1008, Buf::WasMallocaD());
    EXPECT_EQ(Talvo::_BUF_STACK, smallBuf.Get()->flag);
    EXPECT_EQ(1008u, smallBuf.Get()->m_capacity);
    EXPECT_EQ(0u, smallBuf.Get()->m_length);
    std::memset(smallBuf.Get()->m_data, 'x', 1008);
    buf_exit(smallBuf.Get());
    EXPECT_EQ('Z', MarkerOf(small));
    EXPECT_TRUE(IsZero(*smallBuf.Get()));

    // The sanitizer reports the block if buf_exit does not free it.
    void* large = TALVO_MALLOCA(1009);
    EXPECT_EQ(Talvo::_malloca_heap_marker, MarkerOf(large));
    Buf largeBuf(large, 1009, Buf::WasMallocaD());
    std::memset(largeBuf.Get()->m_data, 'x', 1009);
    errno = ERANGE;
    buf_exit(largeBuf.Get());
    EXPECT_EQ(ERANGE, errno);
    EXPECT_TRUE(IsZero(*largeBuf.Get()));
    buf_exit(largeBuf.Get());
    EXPECT_TRUE(IsZero(*largeBuf.Get()));
}

TEST(TalvoBufTest, GrowingAStackBlockMovesItToTheHeap)
{
    void* block = TALVO_MALLOCA(16);
    Buf buf(block, 16, Buf::WasMallocaD());
    BUF* b = buf.Get();
    std::memcpy(b->m_data, "consumed|kept", 13);
    b->m_start = 9;
    b->m_length = 13;

    // Dropping the consumed front is enough for 10 more bytes.
    Talvo::_buf_fit(b, 10);
    EXPECT_EQ(block, static_cast<void*>(b->m_data));
    EXPECT_EQ(0u, b->m_start);
    EXPECT_EQ(4u, b->m_length);
    EXPECT_EQ(0, std::memcmp(b->m_data, "kept", 4));

    Talvo::_buf_fit(b, 100);
    EXPECT_NE(block, static_cast<void*>(b->m_data));
    EXPECT_EQ('Z', MarkerOf(block));
    EXPECT_EQ(0u, b->flag & Talvo::_BUF_STACK);
    EXPECT_EQ(128u, b->m_capacity);
    EXPECT_EQ(0, std::memcmp(b->m_data, "kept", 4));
    buf_exit(b);
    EXPECT_TRUE(IsZero(*b));
}

TEST(TalvoBufTest, FixedSizeBufferDoesNotGrow)
{
    unsigned char storage[8];
    BUF b = BUF_INIT;
    b.m_data = storage;
    b.m_capacity = sizeof(storage);
    b.flag = Talvo::_BUF_FIXED_SIZE;
    b.m_length = 8;
    EXPECT_THROW(Talvo::_buf_fit(&b, 1), std::runtime_error);
    buf_exit(&b);
    EXPECT_TRUE(IsZero(b));
}

TEST(TalvoBufDeathTest, ReleasedOrUnmarkedBlockEndsTheProcess)
{
    void* block = TALVO_MALLOCA(32);
    Buf first(block, 32, Buf::WasMallocaD());
    buf_exit(first.Get());
    EXPECT_DEATH(Buf(block, 32, Buf::WasMallocaD()), "_malloca_heap_marker == type");
    EXPECT_DEATH(Buf(nullptr, 32, Buf::WasMallocaD()), "in_allocatedBuffer");
}
