/*
 * Checks that sort keys compare byte by byte in the order of the values they come from, and that a
 * value can be read back out of its key. KeyOf asks for the key length first and then writes the
 * key into a buffer of that capacity; the tests compare the results or pass them to RetrieveData,
 * which fills the fixture's m_data. Three set-ups are covered: plain binary, little-endian wide
 * text ordered by code unit, and the getter of the binary collation, which has to agree with its
 * collator. The last tests deal with empty values and refused arguments.
 */
#include "DSI/Client/DSIBinarySortKeyGetter.h"

#include "DSI/Client/DSIBinaryCollation.h"
#include "DSI/Client/ICollator.h"

#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlDataFactory.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Talvo::DSI;
using namespace Talvo::Support;

namespace
{
    // The vector's operator< compares unsigned bytes from the left and puts a proper prefix first.
    // The ordering tests rely on this for both values and keys.
    typedef std::vector<unsigned char> Bytes;

    // The ODBC type code for variable-length binary. It makes m_data a binary value, so retrieved
    // bytes can be compared as they are.
    const talvo_int16 SQL_VARBINARY_CODE = -3;

    Bytes KeyOf(DSIBinarySortKeyGetter& io_getter, const Bytes& in_value)
    {
        const size_t length = io_getter.GetSortKeyLength(in_value.data(), in_value.size());
        // Guard bytes after the key catch writes past its length.
        Bytes key(length + 2, 0xEE);
        // Passes exactly the announced length as capacity, although the buffer is two bytes
        // longer. This checks that GetSortKeyLength and GetSortKey agree.
        const size_t written = io_getter.GetSortKey(in_value.data(), in_value.size(), key.data(), length);
        EXPECT_EQ(length, written);
        EXPECT_EQ(0xEE, key[length]);
        EXPECT_EQ(0xEE, key[length + 1]);
        key.resize(written);
        return key;
    }

    class DSIBinarySortKeyGetterTest : public ::testing::Test
    {
    protected:
        DSIBinarySortKeyGetterTest() :
            m_metadataFactory(&m_utilities, ENC_UTF8, ENC_UTF16_LE),
            m_metadata(m_metadataFactory.CreateNewSqlTypeMetadata(SQL_VARBINARY_CODE)),
            m_data(m_dataFactory.CreateNewSqlData(*m_metadata))
        {
        }

        Bytes DataBytes()
        {
            const unsigned char* buffer = static_cast<const unsigned char*>(m_data->GetBuffer());
            // Copies the bytes out, because the next RetrieveData call reuses the same m_data.
            return Bytes(buffer, buffer + m_data->GetLength());
        }

        // The declaration order matters: members are initialised from top to bottom, and
        // m_metadataFactory takes the address of m_utilities, m_metadata comes from that factory,
        // and m_data is created from m_metadata.
        SqlDataTypeUtilities m_utilities;
        SqlTypeMetadataFactory m_metadataFactory;
        SqlDataFactory m_dataFactory;
        AutoPtr<SqlTypeMetadata> m_metadata;
        AutoPtr<SqlData> m_data;
        DSIBinarySortKeyGetter m_getter;
    };

    TEST_F(DSIBinarySortKeyGetterTest, KeyLengths)
    {
        // The lengths fit the value length, plus one byte for each started group of seven, plus
        // one terminator. For 8 bytes that is 8 + 2 + 1 = 11, for 7 bytes 7 + 1 + 1 = 9. The cases
        // sit on both sides of the group borders.
        const struct
        {
            size_t m_valueLength;
            size_t m_keyLength;
        } cases[] = { { 0, 1 }, { 1, 3 }, { 6, 8 }, { 7, 9 }, { 8, 11 }, { 14, 17 }, { 15, 19 } };
        const Bytes value(20, 'x');
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.m_valueLength);
            EXPECT_EQ(c.m_keyLength, m_getter.GetSortKeyLength(value.data(), c.m_valueLength));
            Bytes key = KeyOf(m_getter, Bytes(value.begin(), value.begin() + c.m_valueLength));
            ASSERT_EQ(c.m_keyLength, key.size());
            // Only the terminator is zero.
            EXPECT_EQ(0, key.back());
            // The first zero found must be the last byte. A zero earlier in the key would look
            // like the end of a shorter value.
            EXPECT_EQ(key.end() - 1, std::find(key.begin(), key.end(), 0));
        }
    }

    // Keys compare byte-wise in the order the values compare byte-wise, a proper prefix first;
    // trailing blanks are kept.
    TEST_F(DSIBinarySortKeyGetterTest, KeysAreOrderedLikeValues)
    {
        // The fixed values aim at zeros that differ only in number, a trailing blank that must
        // count, and an eight-byte value full of 0xFF, which is longer than one group of seven.
        std::vector<Bytes> values = {
            Bytes(), Bytes{ 0 }, Bytes{ 0, 0 }, Bytes{ 'a', 'b', 'c' }, Bytes{ 'a', 'b', 'c', ' ' },
            Bytes{ 0xFF }, Bytes{ 0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF },
        };
        std::mt19937 random(7);
        std::uniform_int_distribution<int> byte(0, 255);
        std::uniform_int_distribution<int> length(0, 20);
        for (int i = 0; i < 300; ++i)
        {
            Bytes value(static_cast<size_t>(length(random)));
            for (unsigned char& b : value)
            {
                // Few distinct bytes, so shared prefixes are common.
                b = static_cast<unsigned char>((byte(random) % 2) ? 0 : byte(random));
            }
            values.push_back(value);
        }
        std::vector<Bytes> keys;
        for (const Bytes& value : values)
        {
            keys.push_back(KeyOf(m_getter, value));
        }
        // Goes through every ordered pair, both (i, j) and (j, i). Two equal values are less in
        // neither direction, so their keys must not be less in either direction, which for byte
        // vectors means equal keys.
        for (size_t i = 0; i < values.size(); ++i)
        {
            for (size_t j = 0; j < values.size(); ++j)
            {
                const bool valueLess = values[i] < values[j];
                const bool keyLess = keys[i] < keys[j];
                if (valueLess != keyLess)
                {
                    ADD_FAILURE() << "order differs for values " << testing::PrintToString(values[i]) << " and "
                                  << testing::PrintToString(values[j]);
                    return;
                }
            }
        }
        EXPECT_NE(KeyOf(m_getter, Bytes{ 'a', 'b', 'c' }), KeyOf(m_getter, Bytes{ 'a', 'b', 'c', ' ' }));
    }

    // Wide text of the binary collation: keys order UTF-16LE and UTF-32LE by code units, as its
    // collator does, and give the exact value back.
    TEST_F(DSIBinarySortKeyGetterTest, LittleEndianTextKeysFollowCodeUnits)
    {
        for (const EncodingType encoding : { ENC_UTF16_LE, ENC_UTF32_LE })
        {
            SCOPED_TRACE(encoding);
            const unsigned int unit = LittleEndianCodeUnit(encoding);
            ASSERT_EQ((ENC_UTF16_LE == encoding) ? 2u : 4u, unit);
            // Code units as numbers, then as little-endian bytes.
            const std::vector<std::vector<unsigned long>> texts = {
                {}, { 0x61 }, { 0x61, 0x62 }, { 0xFF }, { 0x100 }, { 0x100, 0x61 }, { 0x1FF }, { 0xD800, 0xDC00 },
                { 0xFFFF }, { 0x61, 0x100 },
            };
            std::vector<Bytes> values;
            for (const std::vector<unsigned long>& text : texts)
            {
                Bytes value;
                for (const unsigned long codeUnit : text)
                {
                    for (unsigned int i = 0; i < unit; ++i)
                    {
                        value.push_back(static_cast<unsigned char>((codeUnit >> (8 * i)) & 0xFF));
                    }
                }
                values.push_back(value);
            }
            // The unit size passed here makes the getter order by whole code units; the fixture's
            // m_getter, built without it, orders by single bytes.
            DSIBinarySortKeyGetter getter(unit);
            for (size_t i = 0; i < texts.size(); ++i)
            {
                const Bytes key = KeyOf(getter, values[i]);
                EXPECT_FALSE(getter.RetrieveData(key.data(), key.size(), *m_data, 0, -1));
                EXPECT_EQ(values[i], DataBytes());
                for (size_t j = 0; j < texts.size(); ++j)
                {
                    // The left side compares the code units as numbers, the right side compares
                    // key bytes. The expected order thus does not depend on the byte layout of the
                    // values.
                    EXPECT_EQ(texts[i] < texts[j], key < KeyOf(getter, values[j]))
                        << "texts " << i << " and " << j;
                }
            }
        }
        // Zero is the answer for an encoding that is not little-endian with wide units: UTF-8 and
        // big-endian UTF-16 both give it.
        EXPECT_EQ(0u, LittleEndianCodeUnit(ENC_UTF8));
        EXPECT_EQ(0u, LittleEndianCodeUnit(ENC_UTF16_BE));
    }

    // Text keys of the binary collation agree with its collator: equal keys exactly for equal
    // texts (trailing blanks and tabs do not count), and keys in the collator's order; a key
    // gives back the text without its trailing blanks.
    TEST_F(DSIBinarySortKeyGetterTest, TextKeysAgreeWithTheCollator)
    {
        // The control characters show that blanks are dropped and not compared: as raw bytes "a "
        // sorts after "a\x01", since 0x20 is above 0x01, but once trimmed to "a" it sorts before.
        const std::vector<std::string> texts = {"", " ", "  \t", "a", "a ", "a\t", "a \t ", " a", "a b", "ab", "b",
                                                "\xC3\xA4", "\xC3\xA4  ", "a\x01", "a\x1F "};
        for (const EncodingType encoding : {ENC_UTF8, ENC_UTF16_LE})
        {
            SCOPED_TRACE(encoding);
            DSIBinaryCollation collation;
            AutoPtr<ISortKeyGetter> getter = collation.CreateSortKeyGetter(encoding);
            AutoPtr<ICollator> collator = collation.CreateCollator(encoding);
            // Each text in the encoding (ASCII and one two-byte letter, so UTF-16LE is one unit a
            // character), and the same without its trailing blanks and tabs.
            auto encode = [&](const std::string& in_text) {
                std::u16string wide;
                for (size_t i = 0; i < in_text.size(); ++i)
                {
                    const unsigned char c = static_cast<unsigned char>(in_text[i]);
                    // Joins the two UTF-8 bytes into one unit: for C3 A4, A4 & 3F is 24, and C0 |
                    // 24 gives E4. The ++i consumes the second byte, so the loop does not see it
                    // again. This holds for lead byte C3 alone.
                    wide.push_back((0xC3 == c) ? static_cast<char16_t>(0xC0 | (in_text[++i] & 0x3F)) : c);
                }
                if (ENC_UTF8 == encoding)
                {
                    return Bytes(in_text.begin(), in_text.end());
                }
                Bytes bytes;
                for (const char16_t unit : wide)
                {
                    bytes.push_back(static_cast<unsigned char>(unit & 0xFF));
                    bytes.push_back(static_cast<unsigned char>(unit >> 8));
                }
                return bytes;
            };
            auto trimmed = [](std::string in_text) {
                while (!in_text.empty() && ((' ' == in_text.back()) || ('\t' == in_text.back())))
                {
                    in_text.pop_back();
                }
                return in_text;
            };
            for (const std::string& left : texts)
            {
                SCOPED_TRACE(testing::PrintToString(left));
                const Bytes leftValue = encode(left);
                // KeyOf takes the concrete class while the collation returns the interface. The
                // cast is unchecked and relies on CreateSortKeyGetter returning a
                // DSIBinarySortKeyGetter for these encodings.
                const Bytes leftKey = KeyOf(static_cast<DSIBinarySortKeyGetter&>(*getter), leftValue);
                EXPECT_FALSE(getter->RetrieveData(leftKey.data(), leftKey.size(), *m_data, 0, -1));
                // The text comes back without its trailing blanks and tabs, so "a \t " is read
                // back as "a". The dropped blanks cannot be recovered from the key.
                EXPECT_EQ(encode(trimmed(left)), DataBytes());
                for (const std::string& right : texts)
                {
                    const Bytes rightValue = encode(right);
                    // The collator takes a buffer for the empty text too.
                    const unsigned char none = 0;
                    const int order = collator->Compare(
                        leftValue.empty() ? &none : leftValue.data(), static_cast<unsigned int>(leftValue.size()),
                        rightValue.empty() ? &none : rightValue.data(), static_cast<unsigned int>(rightValue.size()));
                    const Bytes rightKey = KeyOf(static_cast<DSIBinarySortKeyGetter&>(*getter), rightValue);
                    // Equality is checked against the trimmed texts and then against the collator,
                    // so the two cannot be wrong together without being noticed.
                    EXPECT_EQ(trimmed(left) == trimmed(right), leftKey == rightKey) << testing::PrintToString(right);
                    EXPECT_EQ(order < 0, leftKey < rightKey) << testing::PrintToString(right);
                    EXPECT_EQ(order == 0, leftKey == rightKey) << testing::PrintToString(right);
                }
            }
        }
    }

    TEST_F(DSIBinarySortKeyGetterTest, KeysGiveBackTheValue)
    {
        // Includes a zero byte, 0xFF and a blank, and at 13 bytes spans more than one group of
        // seven, so reading it back must undo the encoding across a group border.
        const Bytes value = { 'h', 0, 'e', 'l', 0xFF, 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd' };
        const Bytes key = KeyOf(m_getter, value);

        EXPECT_FALSE(m_getter.RetrieveData(key.data(), key.size(), *m_data, 0, 1000));
        EXPECT_FALSE(m_data->IsNull());
        EXPECT_EQ(value, DataBytes());

        // RETRIEVE_ALL_DATA (-1) takes everything.
        EXPECT_FALSE(m_getter.RetrieveData(key.data(), key.size(), *m_data, 0, -1));
        EXPECT_EQ(value, DataBytes());

        // Chunks: a smaller maximum says more remains.
        EXPECT_TRUE(m_getter.RetrieveData(key.data(), key.size(), *m_data, 0, 4));
        EXPECT_EQ(Bytes(value.begin(), value.begin() + 4), DataBytes());
        EXPECT_TRUE(m_getter.RetrieveData(key.data(), key.size(), *m_data, 4, 8));
        EXPECT_EQ(Bytes(value.begin() + 4, value.begin() + 12), DataBytes());
        EXPECT_FALSE(m_getter.RetrieveData(key.data(), key.size(), *m_data, 12, 8));
        EXPECT_EQ(Bytes(value.begin() + 12, value.end()), DataBytes());
        // An offset equal to the length is still allowed and gives an empty chunk with nothing
        // remaining; 14 is the first offset that is refused.
        EXPECT_FALSE(m_getter.RetrieveData(key.data(), key.size(), *m_data, 13, 8));
        EXPECT_TRUE(DataBytes().empty());

        // An offset past the value is refused.
        EXPECT_THROW(m_getter.RetrieveData(key.data(), key.size(), *m_data, 14, 8), std::runtime_error);
    }

    // The empty value's key is the terminator alone; it sorts first and reads back as an empty,
    // non-null value.
    TEST_F(DSIBinarySortKeyGetterTest, EmptyValue)
    {
        const unsigned char nothing = 0;
        unsigned char key[2] = { 0xEE, 0xEE };
        // The capacity is 1 though the array holds two bytes; the second keeps its 0xEE and so
        // shows that a single byte was written.
        EXPECT_EQ(1u, m_getter.GetSortKey(&nothing, 0, key, 1));
        EXPECT_EQ(0, key[0]);
        EXPECT_EQ(0xEE, key[1]);
        EXPECT_LT(Bytes(key, key + 1), KeyOf(m_getter, Bytes{ 0 }));

        // Sets the target to null first, so that the check below proves that RetrieveData clears
        // the flag even when there are no bytes to deliver.
        m_data->SetNull(true);
        EXPECT_FALSE(m_getter.RetrieveData(key, 1, *m_data, 0, -1));
        EXPECT_FALSE(m_data->IsNull());
        EXPECT_EQ(0u, m_data->GetLength());
    }

    TEST_F(DSIBinarySortKeyGetterTest, RefusedArguments)
    {
        // Eight bytes need a key of 11, so the capacity of 10 used below is short by exactly one
        // byte.
        const Bytes value = { 1, 2, 3, 4, 5, 6, 7, 8 };
        Bytes key(11, 0);
        // The capacity must hold the encoding and the terminator.
        EXPECT_THROW(m_getter.GetSortKey(value.data(), value.size(), key.data(), 10), std::runtime_error);
        unsigned char none = 0;
        // Even the empty value needs one byte for its terminator, so a capacity of 0 is refused.
        EXPECT_THROW(m_getter.GetSortKey(&none, 0, &none, 0), std::runtime_error);
        // A key always holds its terminator.
        EXPECT_THROW(m_getter.RetrieveData(key.data(), 0, *m_data, 0, -1), std::runtime_error);

        EXPECT_FALSE(m_getter.GetSortKeyProperty(SORT_KEY_PROPERTY_0));
        EXPECT_TRUE(m_getter.GetSortKeyProperty(SORT_KEY_PROPERTY_1));
        // Catches the exception by hand because the message text is checked too, not just the
        // type. The property value 2 is neither of the two accepted above.
        try
        {
            m_getter.GetSortKeyProperty(static_cast<SortKeyProperties>(2));
            ADD_FAILURE() << "no assertion";
        }
        catch (const std::runtime_error& e)
        {
            EXPECT_NE(std::string::npos, std::string(e.what()).find("Invalid Sort Key Property."));
        }
    }
}
