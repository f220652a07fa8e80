/*
 * Checks how the narrow and wide concatenation functors join two byte values, mostly by running
 * them inside an arithmetic node and turning the outcome into one comparable string. The rule
 * under test is lopsided: one trailing zero code unit of the left value is dropped, while the
 * right value is appended as it stands. A NULL on either side gives NULL. The last test calls the
 * functor directly with a value that merely claims a huge length, which reaches the overflow check
 * without the memory.
 */
#include "../ScriptedOperands.h"

#include "SQLEngine/ETree/Value/ArithmeticAlgorithms/ETAddCharFunctor.h"
#include "SQLEngine/ETree/Value/ETArithmeticExprT.h"

#include <gtest/gtest.h>

using namespace ScriptedOperands;

namespace
{
    typedef std::optional<std::string> Bytes;

    // What a concatenation node delivers for two scripted operands: "NULL", the result bytes,
    // or the text of the assertion or engine error.
    template <typename FunctorT>
    std::string Concatenated(const Support::SqlTypeMetadata& in_type, const Bytes& in_left, const Bytes& in_right)
    {
        ETBinaryArithmeticExprT<FunctorT> node(SE_ARITH_ADDITION, in_type,
                                               SharedPtr<ETValueExpr>(new ScriptedText(in_left)), in_type,
                                               SharedPtr<ETValueExpr>(new ScriptedText(in_right)));
        Support::DataRequest result(in_type, true);
        try
        {
            EXPECT_FALSE(node.RetrieveData(result));
        }
        catch (const SESqlErrorException& e)
        {
            return e.GetMessageKeyOrText().GetAsAnsiString(Support::ENC_UTF8);
        }
        catch (const std::runtime_error& e)
        {
            // An assertion's text contains the condition that failed; the wide text test searches
            // for it.
            return e.what();
        }
        // The null state is tested before the buffer is read. A result made of the letters NULL
        // would look the same, so no case should produce one.
        if (result.GetSqlData()->IsNull())
        {
            return "NULL";
        }
        const Support::SqlData* data = result.GetSqlData();
        return std::string(static_cast<const char*>(const_cast<Support::SqlData*>(data)->GetBuffer()), data->GetLength());
    }

    // Built by count because a string made from a bare literal would end at its first zero byte.
    std::string Zeros(size_t in_count) { return std::string(in_count, '\0'); }

    TEST(ETConcatenationTest, NarrowText)
    {
        Support::AutoPtr<Support::SqlTypeMetadata> varchar = MetadataOf(SQL_VARCHAR, false);
        const struct
        {
            Bytes m_left;
            Bytes m_right;
            // Dereferenced without a check, so every case must set it; a NULL result is written as
            // the text "NULL".
            Bytes m_expected;
        } cases[] = {
            {std::string("ab"), std::nullopt, std::string("NULL")},
            {std::nullopt, std::string("ab"), std::string("NULL")},
            {std::string(), std::string(), std::string()},
            {std::string("ab") + Zeros(1), std::string("cd"), std::string("abcd")},
            {std::string("ab"), std::string("cd") + Zeros(1), std::string("abcd") + Zeros(1)},
            {std::string("ab") + Zeros(2), std::string("c"), std::string("ab") + Zeros(1) + "c"},
            {Zeros(1), std::string("x"), std::string("x")},
        };
        for (const auto& c : cases)
        {
            EXPECT_EQ(*c.m_expected, Concatenated<ETAddCharFunctor>(*varchar, c.m_left, c.m_right));
        }
    }

    // Widens ASCII to little-endian UTF-16 by adding a zero byte after each character: "ab"
    // becomes the bytes 61 00 62 00.
    std::string Utf16(const std::string& in_ascii)
    {
        std::string bytes;
        for (char c : in_ascii)
        {
            bytes += c;
            bytes += '\0';
        }
        return bytes;
    }

    TEST(ETConcatenationTest, WideTextDropsOneZeroCodeUnitOfTheLeftValue)
    {
        Support::AutoPtr<Support::SqlTypeMetadata> wide = MetadataOf(SQL_WVARCHAR, false);
        // The encoding decides the size of the code unit that may be dropped: two bytes here, four
        // after the switch to UTF-32 below.
        wide->SetEncoding(Support::ENC_UTF16_LE);
        EXPECT_EQ(Utf16("abc"), Concatenated<ETAddWCharFunctor>(*wide, Utf16("ab") + Zeros(2), Utf16("c")));
        // 'a' then U+0100 ends in a zero byte but not a zero code unit.
        EXPECT_EQ(std::string("a\0\0\1c\0", 6),
                  Concatenated<ETAddWCharFunctor>(*wide, std::string("a\0\0\1", 4), Utf16("c")));
        // The left length must be a multiple of the unit size, the right one need not be: a stray
        // byte on the right passes through, while the three-byte left value in the next check
        // trips the assertion.
        EXPECT_EQ(Utf16("a") + "x", Concatenated<ETAddWCharFunctor>(*wide, Utf16("a"), std::string("x")));
        EXPECT_NE(std::string::npos,
                  Concatenated<ETAddWCharFunctor>(*wide, std::string("abc"), Utf16("d")).find("0 == (length % encodingLength)"));
        EXPECT_EQ("NULL", Concatenated<ETAddWCharFunctor>(*wide, std::nullopt, Utf16("d")));

        wide->SetEncoding(Support::ENC_UTF32_LE);
        EXPECT_EQ(std::string("a\0\0\0b\0\0\0", 8),
                  Concatenated<ETAddWCharFunctor>(*wide, std::string("a\0\0\0\0\0\0\0", 8), std::string("b\0\0\0", 4)));
        // The last unit of the left value is 00 00 00 01: three zero bytes but not a zero unit, so
        // all 8 bytes stay and the result has 12.
        EXPECT_EQ(std::string("a\0\0\0\0\0\0\1b\0\0\0", 12),
                  Concatenated<ETAddWCharFunctor>(*wide, std::string("a\0\0\0\0\0\0\1", 8), std::string("b\0\0\0", 4)));
    }

    // A value that claims a length without holding the bytes: the right value's length is
    // checked before anything of it is read.
    class ClaimedLength : public Support::SqlDataTrivalGetBufferBase
    {
    public:
        ClaimedLength(const Support::SqlTypeMetadata& in_metadata, talvo_uint32 in_length)
            : SqlDataTrivalGetBufferBase(in_metadata)
        {
            StoreLength(in_length);
            // The pointer refers to a member of this same object, so the object has to stay alive
            // and in place while a request uses it.
            m_data = m_byte;
        }

    private:
        talvo_uint8 m_byte[1] = {'x'};
    };

    TEST(ETConcatenationTest, AResultPastTheLargestLengthIsRefused)
    {
        Support::AutoPtr<Support::SqlTypeMetadata> varchar = MetadataOf(SQL_VARCHAR, false);
        ClaimedLength left(*varchar, 1);
        // 1 + 0xFFFFFFFF is 0x100000000, which would wrap to 0 in 32 bits. The left byte is 'x'
        // and not zero, so nothing is dropped from it and the sum really exceeds the limit.
        ClaimedLength right(*varchar, 0xFFFFFFFFu);
        Support::DataRequest leftData(left);
        Support::DataRequest rightData(right);
        Support::DataRequest result(*varchar, true);
        ETAddCharFunctor concatenate(leftData, rightData);
        try
        {
            concatenate(result);
            ADD_FAILURE() << "no error";
        }
        catch (const SESqlErrorException& e)
        {
            EXPECT_EQ("RightDataTruncation", e.GetMessageKeyOrText().GetAsAnsiString(Support::ENC_UTF8));
        }
        // Refused before the result was grown.
        EXPECT_LE(result.GetSqlData()->GetLength(), 256u);
    }
}
