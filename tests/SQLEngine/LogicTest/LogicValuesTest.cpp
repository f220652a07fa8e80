// The runner's value rendering through the SQL-to-C converters, its sort modes and its hash
// form of large results.

#include "SQLEngine/LogicTest/LogicValues.h"
#include "SQLEngine/LogicTest/MemoryDataEngine.h"

#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlDataFactory.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace LogicValuesTestScope
{
using namespace LogicTest;
using Talvo::Support::AutoPtr;
using Talvo::Support::SqlData;
using Talvo::Support::SqlTypeMetadata;

namespace
{
    // Builds a cell from a type code and raw bytes and renders it with a real ValueRenderer, so
    // each case also exercises the converters behind it.
    class LogicValuesTest : public ::testing::Test
    {
    protected:
        // Runs after the members are constructed but before the test body, and so before Render
        // creates its first type metadata.
        void SetUp() override { TalvoTest::InstallEngineTypes(); }

        // A value of the SQL type holding the given bytes (the value's own bytes for fixed types).
        std::string Render(talvo_int16 in_sqlType, const std::string& in_bytes, char in_letter, bool in_isNull = false)
        {
            AutoPtr<SqlTypeMetadata> type =
                Talvo::Support::SqlTypeMetadataFactorySingleton::GetInstance()->CreateNewSqlTypeMetadata(in_sqlType);
            // The fixture keeps the metadata so that it outlives the SqlData made from it. After
            // the move only m_types.back() may be used, as the local pointer has given up its
            // object.
            m_types.push_back(std::move(type));
            AutoPtr<SqlData> data = m_connection.GetSqlDataFactory().CreateNewSqlData(*m_types.back());
            if (in_isNull)
            {
                // in_bytes is ignored for a NULL, so callers may pass an empty string even for a
                // fixed-length type.
                data->SetNull(true);
            }
            else
            {
                if (m_types.back()->IsCharacterOrBinaryType())
                {
                    // The length is set before the buffer is asked for, because these types vary
                    // in size. A fixed type takes no length, so in_bytes must then be exactly as
                    // long as the value; Bytes gives that when T matches the SQL type.
                    data->SetLength(static_cast<talvo_uint32>(in_bytes.size()));
                }
                std::memcpy(data->GetBuffer(), in_bytes.data(), in_bytes.size());
                data->SetNull(false);
            }
            ValueRenderer renderer(m_connection.GetSqlConverterFactory(), m_listener);
            try
            {
                return renderer.Render(*data, in_letter);
            }
            catch (const RenderError& error)
            {
                // Turning the exception into text lets a table row state an expected failure in
                // the same field as an expected value.
                return std::string("error: ") + error.what();
            }
        }

        template <typename T>
        static std::string Bytes(T in_value)
        {
            // Copies the value as it lies in memory, in the machine's own byte order. T has to be
            // the storage type of the SQL type, such as talvo_int32 for SQL_INTEGER.
            return std::string(reinterpret_cast<const char*>(&in_value), sizeof(T));
        }

        // Declared first and so destroyed last, after the listener and the stored metadata.
        MemoryConnection m_connection;
        ConvTest::RecordingWarningListener m_listener;
        std::vector<AutoPtr<SqlTypeMetadata>> m_types;
    };

    // Goes through the I, R and T letters with values that need truncation, sign handling, masking
    // or a change of encoding.
    TEST_F(LogicValuesTest, RendersEachValueForItsTypeLetter)
    {
        struct Case
        {
            const char* name;
            talvo_int16 sqlType;
            // Held as a std::string because wide text contains zero bytes, which would end a plain
            // C string early.
            std::string bytes;
            char letter;
            // The whole expected text, or for a failing conversion only its beginning.
            std::string text;
        };
        // Wide texts are written as UTF-16 with the low byte first and an explicit length: six
        // bytes make the three characters "42z". The literal is split after "4\0" because "\02"
        // would be read as a single octal escape.
        const Case cases[] = {
            {"integer", SQL_INTEGER, Bytes<talvo_int32>(42), 'I', "42"},
            {"negative integer", SQL_INTEGER, Bytes<talvo_int32>(-7), 'I', "-7"},
            {"2^63 - 1", SQL_BIGINT, Bytes<talvo_int64>(std::numeric_limits<talvo_int64>::max()), 'I',
             "9223372036854775807"},
            {"double in I, truncated", SQL_DOUBLE, Bytes<double>(2.9), 'I', "2"},
            {"negative double in I, toward zero", SQL_DOUBLE, Bytes<double>(-2.9), 'I', "-2"},
            {"-0.0 in I", SQL_DOUBLE, Bytes<double>(-0.0), 'I', "0"},
            {"double too large for I", SQL_DOUBLE, Bytes<double>(1e30), 'I', "error: the value does not convert"},
            {"bit in I", SQL_BIT, Bytes<unsigned char>(1), 'I', "1"},
            // A text in an I column shows the integer it starts with.
            {"digits in I", SQL_VARCHAR, "12", 'I', "12"},
            {"text without digits in I", SQL_VARCHAR, "abc", 'I', "0"},
            {"empty text in I", SQL_VARCHAR, "", 'I', "0"},
            {"a number and more in I", SQL_VARCHAR, "-3x", 'I', "-3"},
            {"spaces and a plus sign in I", SQL_VARCHAR, "  +7 ", 'I', "7"},
            {"a decimal in I", SQL_VARCHAR, "12.9", 'I', "12"},
            {"wide text in I", SQL_WVARCHAR, std::string("4\0" "2\0z\0", 6), 'I', "42"},
            {"double in R", SQL_DOUBLE, Bytes<double>(2.5), 'R', "2.500"},
            {"negative double in R", SQL_DOUBLE, Bytes<double>(-1.25), 'R', "-1.250"},
            {"-0.0 in R", SQL_DOUBLE, Bytes<double>(-0.0), 'R', "0.000"},
            {"a negative rounding to zero in R", SQL_DOUBLE, Bytes<double>(-0.0004), 'R', "0.000"},
            {"integer in R", SQL_INTEGER, Bytes<talvo_int32>(3), 'R', "3.000"},
            {"text", SQL_VARCHAR, "abc", 'T', "abc"},
            {"empty text", SQL_VARCHAR, "", 'T', "(empty)"},
            {"control characters", SQL_VARCHAR, "a\tb\x01~\x7f", 'T', "a@b@~@"},
            {"each byte outside ASCII", SQL_VARCHAR, "\xc3\xa9t\xc3\xa9", 'T', "@@t@@"},
            {"wide text", SQL_WVARCHAR, std::string("h\0i\0", 4), 'T', "hi"},
            {"integer in T", SQL_INTEGER, Bytes<talvo_int32>(-5), 'T', "-5"},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            const std::string text = Render(c.sqlType, c.bytes, c.letter);
            // Compares only as many characters as the row gives, since an error text goes on with
            // the converter's message key.
            EXPECT_EQ(c.text, text.substr(0, c.text.size()));
            // Rows that expect a value need the full comparison as well; the prefix check alone
            // would accept "421" where "42" is expected.
            if (0 != c.text.compare(0, 6, "error:"))
            {
                EXPECT_EQ(c.text, text);
            }
        }
    }

    TEST(LogicValuesLeadingIntegerTest, TakesTheDigitsUpToTheEndsOfTheRange)
    {
        // The long numbers lie on and just past both ends of the 64-bit range: 2^63 is out of
        // range as a positive number but valid with a minus sign. The short ones show where
        // reading stops: "0x1f" ends at the x after its 0, and "\t\n-08" skips the white space and
        // drops the leading zero.
        const std::pair<const char*, const char*> cases[] = {
            {"9223372036854775807", "9223372036854775807"},
            {"9223372036854775808", "9223372036854775807"},
            {"123456789012345678901234567890", "9223372036854775807"},
            {"-9223372036854775808", "-9223372036854775808"},
            {"-9223372036854775809", "-9223372036854775808"},
            {"-", "0"},
            {"- 5", "0"},
            {"0x1f", "0"},
            {"\t\n-08", "-8"},
        };
        for (const auto& c : cases)
        {
            EXPECT_EQ(c.second, LeadingInteger(c.first)) << c.first;
        }
    }

    TEST_F(LogicValuesTest, NullIsNullInEveryLetter)
    {
        for (char letter : {'I', 'R', 'T'})
        {
            SCOPED_TRACE(letter);
            EXPECT_EQ("NULL", Render(SQL_INTEGER, "", letter, true));
            EXPECT_EQ("NULL", Render(SQL_VARCHAR, "", letter, true));
        }
    }

    TEST(LogicValuesSortTest, SortsRowsOrValuesAsBytes)
    {
        struct Case
        {
            SortMode mode;
            size_t columns;
            std::vector<std::string> values;
            std::vector<std::string> sorted;
        };
        // NULL has no special place in the order: it sorts as the text "NULL", ahead of "a"
        // because capitals have lower byte values. The VALUESORT row has two columns, yet its
        // values are mixed across rows.
        const Case cases[] = {
            {SortMode::NOSORT, 2, {"b", "1", "a", "2"}, {"b", "1", "a", "2"}},
            // Rows compare value by value: "10" sorts before "9" as bytes, and the second value
            // breaks a tie.
            {SortMode::ROWSORT, 2, {"9", "x", "10", "y", "10", "a"}, {"10", "a", "10", "y", "9", "x"}},
            {SortMode::ROWSORT, 1, {"b", "NULL", "a"}, {"NULL", "a", "b"}},
            {SortMode::VALUESORT, 2, {"9", "x", "10", "a"}, {"10", "9", "a", "x"}},
        };
        for (const Case& c : cases)
        {
            // SortValues works in place, so the constant case is copied first.
            std::vector<std::string> values = c.values;
            SortValues(c.mode, c.columns, values);
            EXPECT_EQ(c.sorted, values);
        }
    }

    // A shrunk differential case is written with SQLite's rows as the expected ones: under
    // rowsort they must come sorted, or the runner compares them with the engine's sorted rows.
    TEST(LogicValuesSortTest, ScriptRowsOfAnUnorderedQueryComeSorted)
    {
        // Three rows of two values each, laid out flat: (2, b), (1, a) and (10, c).
        const std::vector<std::string> sqliteOrder = {"2", "b", "1", "a", "10", "c"};
        // As text "1" comes before "10" because it is its prefix, and "10" before "2" because the
        // first byte decides.
        EXPECT_EQ("1\ta\n10\tc\n2\tb\n", ScriptRows(sqliteOrder, 2, false));
        EXPECT_EQ("2\tb\n1\ta\n10\tc\n", ScriptRows(sqliteOrder, 2, true));
        // No values give no line at all, not an empty one.
        EXPECT_EQ("", ScriptRows({}, 1, false));
    }

    TEST(LogicValuesHashTest, HashesEachValueWithALineFeed)
    {
        // The digest covers the four bytes "1\n2\n", so the last value has its line feed too.
        EXPECT_EQ("2 values hashing to 6ddb4095eb719e2a9f0a3f95677d24e0", HashForm({"1", "2"}));
        // With no values nothing is fed to the digest, and the result is the MD5 of empty input.
        EXPECT_EQ("0 values hashing to d41d8cd98f00b204e9800998ecf8427e", HashForm({}));
    }

    TEST(LogicValuesHashTest, ComparesByHashPastTheThresholdOrWhenTheRecordHasOne)
    {
        struct Case
        {
            const char* name;
            size_t threshold;
            bool expectsHash;
            std::vector<std::string> expected;
            std::vector<std::string> actual;
            bool matches;
            // The beginning of the first shown entry. It tells which way the comparison went: a
            // plain value, or the hash form with its count.
            std::string shownActual;
        };
        // Two values with threshold 2 are still compared one by one, while threshold 1 switches to
        // the hash. In the last row three values face a hash of two, so the counts in the texts
        // already differ.
        const Case cases[] = {
            {"one by one", 0, false, {"1", "2"}, {"1", "2"}, true, "1"},
            {"one by one, a difference", 0, false, {"1", "2"}, {"1", "3"}, false, "1"},
            {"at the threshold", 2, false, {"1", "2"}, {"1", "3"}, false, "1"},
            {"past the threshold", 1, false, {"1", "2"}, {"1", "2"}, true,
             "2 values hashing to 6ddb4095eb719e2a9f0a3f95677d24e0"},
            {"an expected hash", 0, true, {}, {"1", "2"}, true, "2 values hashing to 6ddb4095eb719e2a9f0a3f95677d24e0"},
            {"an expected hash, other values", 0, true, {}, {"1", "2", "3"}, false, "3 values hashing to"},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            Record record;
            record.kind = RecordKind::QUERY;
            record.types = "I";
            record.hashThreshold = c.threshold;
            record.expected = c.expected;
            record.expectsHash = c.expectsHash;
            // The count and digest belong to {"1", "2"}. ValuesMatch reads them only when
            // expectsHash is set, so the other rows are not affected by them.
            record.hashedCount = 2;
            record.hash = "6ddb4095eb719e2a9f0a3f95677d24e0";
            std::vector<std::string> expected;
            std::vector<std::string> shown;
            EXPECT_EQ(c.matches, ValuesMatch(record, c.actual, expected, shown));
            // An assertion and not an expectation, because the next line would index an empty
            // list.
            ASSERT_FALSE(shown.empty());
            EXPECT_EQ(0u, shown[0].find(c.shownActual));
        }
    }

    TEST(LogicValuesHashTest, FirstDifference)
    {
        // Covers a difference inside both lists, a list that is a prefix of the other, equal lists
        // and an empty one. When one list is a prefix the answer is the shorter size, so {"a"}
        // against {"a", "c"} gives 1, which is no valid index into the first list.
        EXPECT_EQ(1u, FirstDifference({"a", "b"}, {"a", "c"}));
        EXPECT_EQ(1u, FirstDifference({"a"}, {"a", "c"}));
        EXPECT_EQ(2u, FirstDifference({"a", "b"}, {"a", "b"}));
        EXPECT_EQ(0u, FirstDifference({}, {"x"}));
    }
}
}
