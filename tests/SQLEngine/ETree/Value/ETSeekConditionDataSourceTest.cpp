// Index seek values: the value's bytes in the index column's type, evaluated again only after an
// invalidation (a parameter's new value); a converted value outside the column type's range has
// no data and says on which side it lies, a rounded one says which way; one trailing NUL unit
// is dropped; NULL seeks as the empty string when the data engine says so.

#include "ValueTestSupport.h"

#include "../ScriptedOperands.h"
#include "DSI/Client/DSIColumnMetadata.h"
#include "DSI/Client/DSIResultSetColumn.h"
#include "SQLEngine/DSIExt/EngineTestSupport.h"
#include "SQLEngine/ETree/ETParameterData.h"
#include "SQLEngine/ETree/Value/ETParameter.h"
#include "SQLEngine/ETree/Value/ETSeekConditionDataSource.h"
#include "common/ErrorText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>

using namespace ValueTest;
using ScriptedOperands::ScriptedText;
using ScriptedOperands::ScriptedValue;

namespace
{
    // Holds what a source is given by reference or pointer, so that it outlives the helper call
    // that builds the source. Each call of Converting replaces m_valueColumn and m_columnType, so
    // the tests finish with one source before they make the next.
    class ETSeekConditionDataSourceTest : public ::testing::Test
    {
    protected:
        // A converting source of in_value (of in_valueType) for a column of in_columnType.
        // Character and binary types take the lengths given.
        AutoPtr<ETConvertingSeekConditionDataSource> Converting(SharedPtr<ETValueExpr> in_value, talvo_int16 in_valueType,
                                                                 talvo_int16 in_columnType, bool in_isEmptyStringNull = false,
                                                                 talvo_uint64 in_valueLength = 0,
                                                                 talvo_uint64 in_columnLength = 0)
        {
            AutoPtr<Support::SqlTypeMetadata> valueType = MakeType(in_valueType);
            // A length of 0 leaves the length that MakeType set.
            if (0 != in_valueLength)
            {
                valueType->SetLength(in_valueLength);
            }
            // The column takes over the value type, so its length has to be set before this move.
            m_valueColumn.reset(new DSI::DSIResultSetColumn(std::move(valueType),
                                                             AutoPtr<DSI::DSIColumnMetadata>(new DSI::DSIColumnMetadata())));
            m_columnType = MakeType(in_columnType);
            if (0 != in_columnLength)
            {
                m_columnType->SetLength(in_columnLength);
            }
            return AutoPtr<ETConvertingSeekConditionDataSource>(new ETConvertingSeekConditionDataSource(
                std::move(in_value), *m_valueColumn, *m_columnType, m_listener, in_isEmptyStringNull,
                &m_statement.m_engineConnection));
        }

        // The status of an update, then the data as the integer of in_size bytes, or "no data".
        static std::string Updated(ETSeekConditionDataSource& io_source, size_t in_size)
        {
            ETSeekConditionDataConversionStatus status = ET_SEEK_DATA_EXACT;
            io_source.UpdateData(status);
            // The number of the status leads the text: 0 for an exact value, 1 below the column's
            // range, 2 above it, 3 for a value moved down by rounding and 4 for one moved up.
            std::string text = std::to_string(status) + " ";
            // For a value out of range GetData raises, so the call is tried here first. "no data"
            // is therefore distinct from "NULL", where GetData succeeds and returns a null
            // pointer.
            if (!Raised([&] { io_source.GetData(); }).empty())
            {
                return text + "no data";
            }
            const DSIExtKeySegment data = io_source.GetData();
            if (nullptr == data.m_data)
            {
                return text + "NULL";
            }
            // Guards the copies below, which would otherwise read past a shorter value.
            if (data.m_length != in_size)
            {
                return text + "length " + std::to_string(data.m_length);
            }
            talvo_int64 value = 0;
            // Copied with memcpy because the bytes carry no promise of alignment. Any size other
            // than 2 or 4 is read as eight bytes.
            if (2 == in_size)
            {
                talvo_int16 small = 0;
                std::memcpy(&small, data.m_data, 2);
                value = small;
            }
            else if (4 == in_size)
            {
                talvo_int32 integer = 0;
                std::memcpy(&integer, data.m_data, 4);
                value = integer;
            }
            else
            {
                std::memcpy(&value, data.m_data, 8);
            }
            return text + std::to_string(value);
        }

        TalvoTest::EngineTestStatement m_statement;
        ConvTest::RecordingWarningListener m_listener;
        std::unique_ptr<DSI::DSIResultSetColumn> m_valueColumn;
        AutoPtr<Support::SqlTypeMetadata> m_columnType;
    };

    // An empty optional makes a NULL value. T has to match the C type of the SQL type that the
    // test declares for the value.
    template <typename T>
    SharedPtr<ETValueExpr> Value(std::optional<T> in_value)
    {
        return SharedPtr<ETValueExpr>(new ScriptedValue<T>(in_value));
    }
}

TEST_F(ETSeekConditionDataSourceTest, AConvertedValueAtTheTypesBoundsIsExactOrOutOfRangeOnItsSide)
{
    const talvo_int64 intMax = 2147483647;
    const talvo_int64 intMin = -intMax - 1;
    struct Case
    {
        talvo_int16 valueType;
        talvo_int16 columnType;
        std::optional<talvo_int64> value;  // converted to the value type's C type
        size_t columnSize;
        const char* expected;  // "<status> <data>"
    };
    // Each bound is tried together with its neighbour: 2147483647 still fits an INTEGER, while
    // 2147483648 gives status 2 and no data. NULL has no range to miss, so it is exact with a null
    // pointer.
    const Case cases[] = {
        {SQL_BIGINT, SQL_INTEGER, intMax, 4, "0 2147483647"},
        {SQL_BIGINT, SQL_INTEGER, intMax + 1, 4, "2 no data"},
        {SQL_BIGINT, SQL_INTEGER, intMin, 4, "0 -2147483648"},
        {SQL_BIGINT, SQL_INTEGER, intMin - 1, 4, "1 no data"},
        {SQL_BIGINT, SQL_INTEGER, std::nullopt, 4, "0 NULL"},
        {SQL_INTEGER, SQL_SMALLINT, 32767, 2, "0 32767"},
        {SQL_INTEGER, SQL_SMALLINT, 32768, 2, "2 no data"},
        {SQL_INTEGER, SQL_SMALLINT, -32768, 2, "0 -32768"},
        {SQL_INTEGER, SQL_SMALLINT, -32769, 2, "1 no data"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.valueType) + " to " + std::to_string(c.columnType) + ": " +
                     (c.value ? std::to_string(*c.value) : std::string("NULL")));
        // The scripted node must hand over the C type of the declared value type, eight bytes for
        // BIGINT and four for INTEGER. The narrowing cast loses nothing, as the INTEGER rows go no
        // further than 32768 and -32769.
        SharedPtr<ETValueExpr> value =
            (SQL_BIGINT == c.valueType)
                ? Value<talvo_int64>(c.value)
                : Value<talvo_int32>(c.value ? std::optional<talvo_int32>(static_cast<talvo_int32>(*c.value)) : std::nullopt);
        AutoPtr<ETConvertingSeekConditionDataSource> source = Converting(value, c.valueType, c.columnType);
        EXPECT_EQ(c.expected, Updated(*source, c.columnSize));
        // A value out of range is reported through the status alone; no warning reaches the
        // listener.
        EXPECT_TRUE(m_listener.m_records.empty());
    }
}

TEST_F(ETSeekConditionDataSourceTest, ADroppedFractionSaysWhichWayTheValueMoved)
{
    // 2.0 drops nothing and stays exact. 1e10 exceeds 2147483647, so it reports the range and not
    // a rounding.
    struct Case
    {
        double value;
        const char* expected;
    };
    // Toward zero: a positive value moves down, a negative one up.
    const Case cases[] = {
        {2.0, "0 2"},
        {2.5, "3 2"},
        {-2.5, "4 -2"},
        {1e10, "2 no data"},
        {-1e10, "1 no data"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value);
        AutoPtr<ETConvertingSeekConditionDataSource> source =
            Converting(Value<double>(c.value), SQL_DOUBLE, SQL_INTEGER);
        EXPECT_EQ(c.expected, Updated(*source, 4));
    }
}

TEST_F(ETSeekConditionDataSourceTest, AValueThatCannotBeConvertedRaisesAndIsTriedAgain)
{
    // The raw pointer lets the test change the text later; the node itself is owned by the shared
    // pointer handed to the source and lives as long as that does.
    ScriptedText* text = new ScriptedText(std::string("abc"));
    AutoPtr<ETConvertingSeekConditionDataSource> source =
        Converting(SharedPtr<ETValueExpr>(text), SQL_VARCHAR, SQL_INTEGER);
    ETSeekConditionDataConversionStatus status = ET_SEEK_DATA_EXACT;
    // 22018 is the SQLSTATE for an invalid character value in a cast. Unlike a value out of range,
    // text that is no number has no side to report, so it raises.
    EXPECT_EQ("22018", TalvoTest::ErrorPrefix([&] { source->UpdateData(status); }, 1));
    EXPECT_TRUE(source->IsInvalidated());
    text->m_text = "12";
    // No invalidation is requested here: the failed update left the source invalidated, so this
    // one evaluates the new text.
    EXPECT_EQ("0 12", Updated(*source, 4));
    EXPECT_FALSE(source->IsInvalidated());
}

TEST_F(ETSeekConditionDataSourceTest, ConvertedTextKeepsTheValuesLengthAndNullMaySeekAsEmpty)
{
    // A value longer than the column is converted whole, its NUL dropped: the seek compares all
    // of it.
    AutoPtr<ETConvertingSeekConditionDataSource> wide =
        Converting(SharedPtr<ETValueExpr>(new ScriptedText(std::string("abc\0", 4))), SQL_VARCHAR, SQL_WVARCHAR, false, 10, 1);
    // Starts from a status other than the expected one, so the check below passes only if
    // UpdateData writes it.
    ETSeekConditionDataConversionStatus status = ET_SEEK_DATA_ROUNDED_UP;
    // True means the value was evaluated in this call; a later call without an invalidation
    // returns false.
    EXPECT_TRUE(wide->UpdateData(status));
    EXPECT_EQ(ET_SEEK_DATA_EXACT, status);
    const DSIExtKeySegment data = wide->GetData();
    // Three characters at two bytes each make six bytes, although the column holds one character.
    // Had the NUL been kept there would be eight.
    EXPECT_EQ(std::string("a\0b\0c\0", 6), std::string(static_cast<const char*>(data.m_data), data.m_length));
    EXPECT_TRUE(m_listener.m_records.empty());

    // NULL seeks as the empty string only for a character column.
    for (bool isEmptyStringNull : {false, true})
    {
        AutoPtr<ETConvertingSeekConditionDataSource> source =
            Converting(SharedPtr<ETValueExpr>(new ScriptedText(std::nullopt)), SQL_VARCHAR, SQL_WVARCHAR,
                       isEmptyStringNull, 10, 10);
        EXPECT_TRUE(source->UpdateData(status));
        // Both cases have length 0, so only the pointer tells them apart: non-null for the empty
        // string, null for NULL.
        EXPECT_EQ(isEmptyStringNull, nullptr != source->GetData().m_data);
        EXPECT_EQ(0u, source->GetData().m_length);
    }
    // The flag is set here too, but an integer column has no empty string, so the value stays
    // NULL.
    AutoPtr<ETConvertingSeekConditionDataSource> number =
        Converting(Value<talvo_int64>(std::nullopt), SQL_BIGINT, SQL_INTEGER, true);
    EXPECT_EQ("0 NULL", Updated(*number, 4));
}

TEST_F(ETSeekConditionDataSourceTest, ANewParameterValueIsSeenOnlyAfterItsInvalidation)
{
    // Eight bytes wide because the parameter is declared BIGINT, and a fixed type refuses a value
    // of another size.
    talvo_int64 bytes = 7;
    SharedPtr<ETParameterData> data(new ETParameterData(&bytes, sizeof(bytes), false, nullptr));
    AutoPtr<ETConvertingSeekConditionDataSource> source =
        Converting(SharedPtr<ETValueExpr>(new ETParameter(data)), SQL_BIGINT, SQL_INTEGER);
    // The source is itself a cache invalidation listener. Without this registration SetInputData
    // would not reach it and the old value would stand.
    data->RegisterCacheInvalidationListener(source.Get());
    EXPECT_EQ("0 7", Updated(*source, 4));

    // Without an invalidation the kept value and status stand.
    ETSeekConditionDataConversionStatus status = ET_SEEK_DATA_ROUNDED_UP;
    // The call returns false, yet still overwrites the status with the kept one.
    EXPECT_FALSE(source->UpdateData(status));
    EXPECT_EQ(ET_SEEK_DATA_EXACT, status);

    // Fits the parameter's BIGINT but exceeds the column's 2147483647, so the failure comes from
    // the conversion, not from the parameter.
    const talvo_int64 large = 5000000000LL;
    data->SetInputData(&large, sizeof(large));
    EXPECT_TRUE(source->IsInvalidated());
    EXPECT_EQ("2 no data", Updated(*source, 4));
    // An out-of-range result is kept like any other: the status is given again without a new
    // conversion.
    EXPECT_FALSE(source->UpdateData(status));
    EXPECT_EQ(ET_SEEK_DATA_ABOVE_RANGE, status);

    // Back in range after a failure, which shows that the out-of-range state does not outlast the
    // next evaluation.
    const talvo_int64 back = -3;
    data->SetInputData(&back, sizeof(back));
    EXPECT_EQ("0 -3", Updated(*source, 4));
}

TEST_F(ETSeekConditionDataSourceTest, AValueOfTheColumnsTypeIsEvaluatedOncePerInvalidation)
{
    // Kept as a raw pointer to change the value and count the retrievals; the source's shared
    // pointer owns the node.
    ScriptedValue<talvo_int32>* value = new ScriptedValue<talvo_int32>(41);
    AutoPtr<Support::SqlTypeMetadata> type = MakeType(SQL_INTEGER);
    ETConversionlessSeekConditionDataSource source(SharedPtr<ETValueExpr>(value), *type, false);
    // A new source starts invalidated, so that its first update evaluates the value.
    EXPECT_TRUE(source.IsInvalidated());
    EXPECT_EQ("0 41", Updated(source, 4));
    ETSeekConditionDataConversionStatus status = ET_SEEK_DATA_ROUNDED_UP;
    EXPECT_FALSE(source.UpdateData(status));
    EXPECT_EQ(ET_SEEK_DATA_EXACT, status);
    // Two updates but one retrieval: the second was answered from the kept bytes.
    EXPECT_EQ(1, value->m_retrievals);
    value->m_value = 42;
    // Changing the node's value does not tell the source; without this call the next update would
    // still give 41.
    source.SetInvalidated(true);
    EXPECT_EQ("0 42", Updated(source, 4));
    EXPECT_EQ(2, value->m_retrievals);

    // A failed evaluation leaves the source invalidated.
    value->m_throw = true;
    source.SetInvalidated(true);
    EXPECT_THROW(source.UpdateData(status), std::runtime_error);
    EXPECT_TRUE(source.IsInvalidated());
}

TEST_F(ETSeekConditionDataSourceTest, OneTrailingNulUnitIsDroppedAndNullMaySeekAsEmpty)
{
    struct Case
    {
        talvo_int16 type;
        std::optional<std::string> value;
        bool isEmptyStringNull;
        const char* expected;  // the data's bytes as hexadecimal, "NULL" for a null pointer
        // Length for the type's metadata; a row that leaves it out gets 16.
        talvo_uint64 length = 16;
    };
    // Exactly one unit goes: "ab" with two NULs keeps the first of them as 616200. The unit is one
    // byte for VARCHAR and two for WVARCHAR, so the wide 'a' loses nothing unless a full zero unit
    // follows. Binary data keeps its trailing zero, since there it is part of the value.
    const Case cases[] = {
        {SQL_VARCHAR, std::string("abc\0", 4), false, "616263"},
        {SQL_VARCHAR, std::string("ab\0\0", 4), false, "616200"},
        {SQL_VARCHAR, std::string("abc"), false, "616263"},
        {SQL_VARCHAR, std::string(), false, ""},
        {SQL_VARCHAR, std::string("\0", 1), false, ""},
        // A UTF-16 unit is two bytes: 'a' ends in a zero byte but is no terminator.
        {SQL_WVARCHAR, std::string("a\0", 2), false, "6100"},
        {SQL_WVARCHAR, std::string("a\0\0\0", 4), false, "6100"},
        {SQL_VARCHAR, std::nullopt, false, "NULL"},
        {SQL_VARCHAR, std::nullopt, true, ""},
        {SQL_WVARCHAR, std::nullopt, true, ""},
        // Only character types take NULL as the empty string.
        {SQL_VARBINARY, std::nullopt, true, "NULL"},
        {SQL_VARBINARY, std::string("\x01\0", 2), false, "0100"},
        // The empty literal's type holds no byte, and its value no buffer: still not NULL.
        {SQL_VARCHAR, std::string(), false, "", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.type) + "(" + std::to_string(c.length) + ") " +
                     (c.value ? std::to_string(c.value->size()) : "NULL") +
                     (c.isEmptyStringNull ? " empty-is-NULL" : ""));
        AutoPtr<Support::SqlTypeMetadata> type = MakeType(c.type);
        type->SetLength(c.length);
        ETConversionlessSeekConditionDataSource source(SharedPtr<ETValueExpr>(new ScriptedText(c.value)), *type,
                                                       c.isEmptyStringNull);
        ETSeekConditionDataConversionStatus status = ET_SEEK_DATA_ROUNDED_UP;
        EXPECT_TRUE(source.UpdateData(status));
        EXPECT_EQ(ET_SEEK_DATA_EXACT, status);
        const DSIExtKeySegment data = source.GetData();
        std::string hex;
        // A null pointer becomes "NULL" and a non-null pointer with length 0 leaves the text
        // empty, which keeps the two apart in the expected column.
        if (nullptr == data.m_data)
        {
            EXPECT_EQ(0u, data.m_length);
            hex = "NULL";
        }
        for (talvo_uint32 i = 0; (nullptr != data.m_data) && (i < data.m_length); ++i)
        {
            static const char digits[] = "0123456789abcdef";
            const unsigned char byte = static_cast<const unsigned char*>(data.m_data)[i];
            // High half first, so the byte 0x61 gives '6' and then '1'.
            hex += digits[byte >> 4];
            hex += digits[byte & 15];
        }
        EXPECT_EQ(c.expected, hex);
    }
}

TEST_F(ETSeekConditionDataSourceTest, MisuseIsRefused)
{
    // All the refusals come from the constructors, before any update, so the integer standing in
    // for a timestamp below is never evaluated.
    AutoPtr<Support::SqlTypeMetadata> type = MakeType(SQL_INTEGER);
    EXPECT_EQ("InvalidArgument",
              Raised([&] { ETConversionlessSeekConditionDataSource(SharedPtr<ETValueExpr>(), *type, false); }));
    // Changed only after the null value has been tried, so that each check has a single reason to
    // fail. Metadata with an attached buffer is refused even though the value is valid.
    type->SetBufferOwnership(Support::TDW_BUFFER_ATTACHED);
    EXPECT_EQ("InvalidOperation",
              Raised([&] { ETConversionlessSeekConditionDataSource(Value<talvo_int32>(1), *type, false); }));
    // A timestamp may not seek a date column.
    EXPECT_EQ("InvalidArgument", Raised([&] { Converting(Value<talvo_int32>(1), SQL_TYPE_TIMESTAMP, SQL_TYPE_DATE); }));
}
