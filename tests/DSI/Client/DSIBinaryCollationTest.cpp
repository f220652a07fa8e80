/*
 * Checks the binary collation from its identity down to the comparison of text. The collation acts
 * as a factory for a collator, a LIKE matcher, a hasher and a sort key getter, and the first test
 * pins the concrete class of each. The collator is then run directly over a table of encodings and
 * operands, and with null operands. A last test checks the order and uniqueness of the rows in the
 * collation type table.
 */
#include "DSI/Client/DSIBinaryCollation.h"

#include "DSI/Client/DSIBinaryCollator.h"
#include "DSI/Client/DSIBinaryHasherWithRightTrimmer.h"
#include "DSI/Client/DSIBinaryLikeMatcher.h"
#include "DSI/Client/DSIBinarySortKeyGetter.h"
#include "DSI/Client/DSIExtCollationTypeTable.h"
#include "DSI/Client/IHasher.h"
#include "Support/PlatformAbstraction/SharedPtr.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"
#include "Support/TypedDataWrapper/TDWGuid.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>

using namespace Talvo::DSI;
using namespace Talvo::Support;

namespace
{
    // Another collation: everything from the binary one but its identity.
    class OtherCollation : public DSIBinaryCollation
    {
    public:
        const TDWGuid& GetTypeID() const override
        {
            // GetTypeID returns a reference, so the GUID is a function-local static that outlives
            // the call.
            static const TDWGuid s_id("00000000-0000-0000-0000-000000000001", true);
            return s_id;
        }
    };

    TEST(DSIBinaryCollationTest, IdentityAndProducts)
    {
        SharedPtr<ICollation> collation(new DSIBinaryCollation());
        EXPECT_EQ(talvo_wstring("BINARY"), collation->GetCollationName());
        EXPECT_TRUE(TDWGuid("2AD49772-9E07-4671-8B5E-957A00EA36C7", true) == collation->GetTypeID());

        SharedPtr<ICollation> sameKind(new DSIBinaryCollation());
        SharedPtr<ICollation> other(new OtherCollation());
        EXPECT_TRUE(collation->IsEqual(*collation));
        EXPECT_TRUE(collation->IsEqual(*sameKind));
        // OtherCollation inherits the rest of its behaviour, so equality must not rest on what the
        // two have in common.
        EXPECT_FALSE(collation->IsEqual(*other));

        AutoPtr<ICollator> collator = collation->CreateCollator(ENC_UTF8);
        // dynamic_cast gives null for an object of another class, so the check fails if the
        // factory returns a different collator.
        EXPECT_NE(nullptr, dynamic_cast<DSIBinaryCollator*>(collator.Get()));
        // The pattern has no terminating zero; its length, 2, is passed beside it.
        const unsigned char pattern[] = { 'a', '%' };
        AutoPtr<ILikeMatcher> matcher = collation->CreateLikeMatcher(pattern, 2, nullptr, 0, ENC_UTF8);
        EXPECT_NE(nullptr, dynamic_cast<DSIBinaryLikeMatcher*>(matcher.Get()));
        AutoPtr<IHasher> hasher = collation->CreateHasher(ENC_UTF16_LE);
        EXPECT_NE(nullptr, dynamic_cast<DSIBinaryHasherWithRightTrimmer*>(hasher.Get()));
        AutoPtr<ISortKeyGetter> getter = collation->CreateSortKeyGetter(ENC_UTF32_BE);
        EXPECT_NE(nullptr, dynamic_cast<DSIBinarySortKeyGetter*>(getter.Get()));
    }

    int Sign(talvo_int32 in_value)
    {
        // Each comparison gives 0 or 1: for -7 that is 0 - 1 = -1, for 0 it is 0, and for 7 it is
        // 1 - 0 = 1.
        return (0 < in_value) - (in_value < 0);
    }

    TEST(DSIBinaryCollationTest, CollatorIgnoresTrailingBlanks)
    {
        struct Case
        {
            EncodingType m_encoding;
            std::string m_left;
            std::string m_right;
            // Expected sign once blanks and tabs at the end are ignored. "ab  " is cut to "ab", a
            // proper prefix of "abc", so the result is exactly -1. Leading blanks do count: " abc"
            // sorts before "abc" because 0x20 is less than 0x61. Bytes compare as unsigned, so
            // 0xE9 comes after 'e' (0x65).
            int m_sign;
            bool m_exact; // the result must be exactly +-1 (a proper prefix)
        };
        // The explicit length keeps the zero byte; built from the literal alone, the string would
        // end before it.
        const std::string utf16A("a\0", 2);
        const std::string utf16B("b\0", 2);
        const std::string utf16Space(" \0", 2);
        // In little-endian UTF-32 the bytes 00 00 01 00 are the unit 0x10000 and FF FF 00 00 are
        // 0xFFFF, so the first is greater although its first byte is smaller.
        const Case cases[] = {
            { ENC_UTF8, "abc", "abc", 0, true },
            { ENC_UTF8, "abc", "abc  ", 0, true },
            { ENC_UTF8, "abc", "abc\t", 0, true },
            { ENC_UTF8, "abc \t", "abc\t ", 0, true },
            { ENC_UTF8, "abc", "abd", -1, false },
            { ENC_UTF8, "abd", "abc  ", 1, false },
            { ENC_UTF8, "ab", "abc", -1, true },
            { ENC_UTF8, "abc", "ab", 1, true },
            { ENC_UTF8, "ab  ", "abc", -1, true },
            { ENC_UTF8, "", "   ", 0, true },
            { ENC_UTF8, "", "a", -1, true },
            { ENC_UTF8, " abc", "abc", -1, false },
            { ENC_UTF8, "\xE9", "e", 1, false },
            { ENC_UTF16_LE, utf16A, utf16A + utf16Space, 0, true },
            { ENC_UTF16_LE, utf16A, utf16B, -1, false },
            { ENC_UTF16_LE, utf16A, utf16A + utf16B, -1, true },
            // Little-endian wide text compares by code units: U+0100 after 'a', U+00FF before
            // U+0100; big-endian text's bytes are already in that order.
            { ENC_UTF16_LE, utf16A, std::string("\x00\x01", 2), -1, false },
            { ENC_UTF16_LE, std::string("\xFF\x00", 2), std::string("\x00\x01", 2), -1, false },
            { ENC_UTF16_LE, std::string("a\0\x00\x01", 4), std::string("a\0b\0", 4), 1, false },
            { ENC_UTF16_BE, std::string("\0a", 2), std::string("\x01\x00", 2), -1, false },
            { ENC_UTF32_LE, std::string("a\0\0\0", 4), std::string("\0\x01\0\0", 4), -1, false },
            { ENC_UTF32_LE, std::string("\0\0\x01\0", 4), std::string("\xFF\xFF\0\0", 4), 1, false },
            { ENC_UTF32_LE, std::string("a\0\0\0 \0\0\0", 8), std::string("a\0\0\0", 4), 0, true },
            // A converting encoding: the two trimmed operands must not share one buffer.
            { ENC_CESU8, "abc", "abd", -1, false },
            { ENC_CESU8, "abd  ", "abc", 1, false },
            { ENC_CESU8, "abc", "abc \t", 0, true },
        };
        for (const Case& c : cases)
        {
            // c refers to the array element itself, so subtracting the array's start gives the row
            // index.
            SCOPED_TRACE(testing::Message() << "encoding " << c.m_encoding << " case " << (&c - cases));
            DSIBinaryCollator collator(c.m_encoding);
            // Lengths are in bytes: the one-character UTF-16 text "a" passes 2.
            const talvo_int32 result = collator.Compare(
                reinterpret_cast<const unsigned char*>(c.m_left.data()),
                static_cast<unsigned int>(c.m_left.size()),
                reinterpret_cast<const unsigned char*>(c.m_right.data()),
                static_cast<unsigned int>(c.m_right.size()));
            // For differing texts only the sign is fixed; the exact value is checked just for
            // equal texts and proper prefixes.
            EXPECT_EQ(c.m_sign, Sign(result));
            if (c.m_exact)
            {
                EXPECT_EQ(c.m_sign, result);
            }
        }
    }

    TEST(DSIBinaryCollationTest, CollatorRefusesNullOperands)
    {
        DSIBinaryCollator collator(ENC_UTF8);
        const unsigned char text[] = { 'a' };
        // A null pointer is refused even with length 0, while an empty text with a valid pointer
        // is compared normally.
        EXPECT_THROW(collator.Compare(nullptr, 0, text, 1), std::runtime_error);
        try
        {
            collator.Compare(text, 1, nullptr, 0);
            ADD_FAILURE() << "no assertion";
        }
        catch (const std::runtime_error& e)
        {
            // The first operand is valid here, so the message must name the second one.
            EXPECT_NE(std::string::npos, std::string(e.what()).find("in_string2"));
        }
    }

    TEST(DSIBinaryCollationTest, CollationTypeTableInCodeOrder)
    {
        // Looked up by code: row i must hold code i, and no two rows one keyword.
        std::set<std::string> keywords;
        // The row count comes from the array's own size, so rows added to the table are checked
        // without a change here.
        const talvo_int32 rows = static_cast<talvo_int32>(
            sizeof(DSIExtCollationTypeTable::s_lookupTable) / sizeof(DSIExtCollationTypeTable::s_lookupTable[0]));
        for (talvo_int32 i = 0; i < rows; ++i)
        {
            EXPECT_EQ(i, DSIExtCollationTypeTable::s_lookupTable[i].m_code);
            // ASSERT ends the test on a null keyword, before the insert below would build a
            // std::string from it.
            ASSERT_NE(nullptr, DSIExtCollationTypeTable::s_lookupTable[i].m_keyword);
            // insert reports false in second when the keyword is already there. The set holds
            // strings, not pointers, so equal texts at different addresses are found, but keywords
            // that differ only in case count as distinct.
            EXPECT_TRUE(keywords.insert(DSIExtCollationTypeTable::s_lookupTable[i].m_keyword).second);
        }
    }
}
