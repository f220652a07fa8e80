#include "Support/PlatformAbstraction/TypeConverter.h"

#include "Support/PlatformAbstraction/VoidPtrConverter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Talvo::Support::TypeConverter;
using Talvo::Support::VoidPtrConverter;

TEST(TypeConverterTest, ConvertToHexStringWritesTwoDigitsPerByte)
{
    const unsigned char bytes[] = {0x00, 0x0F, 0xA5, 0xFF};
    struct Case
    {
        size_t count;
        bool reverse;
        std::string expected;
    };
    const Case cases[] = {
        {4, false, "000FA5FF"},
        {4, true, "FFA50F00"},
        {1, true, "00"},
        {0, false, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.expected);
        std::string out(12, '#');
        TypeConverter::ConvertToHexString(bytes, c.count, &out[0], c.reverse);
        EXPECT_EQ(c.expected, out.substr(0, 2 * c.count));
        EXPECT_EQ(std::string(12 - 2 * c.count, '#'), out.substr(2 * c.count)) << "nothing written beyond the digits";
    }
}

TEST(TypeConverterTest, VoidPtrConverterKeepsTheLowBits)
{
    void* const big = reinterpret_cast<void*>(static_cast<talvo_uintnative>((1ULL << 32) + 5));
    void* const allOnes = reinterpret_cast<void*>(~static_cast<talvo_uintnative>(0));
    void* const bit15 = reinterpret_cast<void*>(static_cast<talvo_uintnative>(0x18000));

    EXPECT_EQ(5, VoidPtrConverter::GetInt32FromVoidPtr(big));
    EXPECT_EQ(5u, VoidPtrConverter::GetUInt32FromVoidPtr(big));
    EXPECT_EQ(-1, VoidPtrConverter::GetInt32FromVoidPtr(allOnes));
    EXPECT_EQ(0xFFFFFFFFu, VoidPtrConverter::GetUInt32FromVoidPtr(allOnes));
    EXPECT_EQ(-32768, VoidPtrConverter::GetInt16FromVoidPtr(bit15));
    EXPECT_EQ(0x8000, VoidPtrConverter::GetUInt16FromVoidPtr(bit15));
    EXPECT_EQ(big, VoidPtrConverter::GetHandleFromVoidPtr(big));
}
