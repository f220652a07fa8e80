// One value into one application buffer, in pieces: every strategy over a small result of the
// test store, each buffer with guard bytes on both sides; empty values, NULLs, character
// boundaries and the lengths reported for the rest of the value.

#include "ODBC/DataProcessing/OutputDataMultipartConverter.h"

#include "ODBC/ODBCDiagnostics/DiagManager.h"

#include "DSI/Client/IColumn.h"
#include "DSI/Client/IColumns.h"
#include "ODBC/ODBCConnectionTestSupport.h"
#include "Support/TypedDataWrapper/SqlCData.h"
#include "Support/TypedDataWrapper/SqlCTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlDataFactory.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"
#include "TestStore/TestStoreQueries.h"

#include <sqlext.h>

#include <cstring>
#include <string>
#include <vector>

using namespace Talvo::DSI;
using namespace Talvo::ODBC;
using namespace Talvo::Support;
using namespace TalvoTest;

namespace
{
    const char* const HELLO = "h\xC3\xA9llo w\xC3\xB6rld"; // 11 characters, 13 bytes in UTF-8
    constexpr talvo_uint8 GUARD = 0xA5;
    constexpr size_t GUARD_SIZE = 8;

    struct Piece
    {
        int m_code;
        /// The bytes written before the terminator.
        std::string m_data;
        SQLLEN m_length;
    };

    /// A column of the fixture's result into a C type, one target of each strategy, with the
    /// size of the C type's code unit.
    struct StrategyTarget
    {
        unsigned short m_column;
        talvo_int16 m_cType;
        size_t m_unit;
    };
    const StrategyTarget STRATEGY_TARGETS[] = {{1, SQL_C_CHAR, 1}, {1, SQL_C_WCHAR, 2}, {2, SQL_C_WCHAR, 2},
                                               {2, SQL_C_CHAR, 1}, {3, SQL_C_CHAR, 1}, {3, SQL_C_BINARY, 1}};

    class OutputDataConverterTest : public ODBCConnectionTest
    {
    protected:
        void SetUp() override
        {
            ODBCConnectionTest::SetUp();
            m_connection = AllocateConnection();
            MarkConnected(*m_connection);
            MakeResult();
        }

        /// The three rows, before the first.
        void MakeResult()
        {
            m_result.Attach(new TestStoreResult(
                *m_connection->GetDSIConnection(), *m_connection->GetDiagManager(),
                {{"text", SQL_VARCHAR, 100, 0, 0},
                 {"wide", SQL_WVARCHAR, 100, 0, 0},
                 {"bytes", SQL_VARBINARY, 100, 0, 0},
                 {"number", SQL_INTEGER, 0, 0, 0}},
                {{"", "", "", "0"}, {HELLO, HELLO, "DEADBEEF01", "42"}, {nullptr, nullptr, nullptr, nullptr}}));
        }

        void TearDown() override
        {
            m_result.Attach(nullptr);
            ODBCConnectionTest::TearDown();
        }

        /// Moves to the 1-based row.
        void MoveTo(int in_row)
        {
            for (int i = 0; i < in_row; ++i)
            {
                ASSERT_TRUE(m_result->Move(DSI_DIR_NEXT, 0));
            }
        }

        /// Reads the column's value into buffers of in_bufferLength until it is complete; each
        /// call's code, data and length, with the guards checked after every call.
        /// With in_converter, that converter continues; with in_firstAsNewValue the first piece
        /// comes from ConvertNewValue (as a bound cell's does) instead of Reset and Convert.
        std::vector<Piece> ReadPieces(unsigned short in_column, talvo_int16 in_cType, talvo_int64 in_bufferLength,
                                      size_t in_unit, bool in_firstAsNewValue = false,
                                      OutputDataMultipartConverter* in_converter = nullptr)
        {
            AutoPtr<OutputDataMultipartConverter> owned;
            if (nullptr == in_converter)
            {
                owned = OutputDataMultipartConverter::MakeNewResultSetMultipartConverter(
                    *m_connection->GetDSIConnection(), m_connection->GetDiagManager(), in_column, m_result.Get(), true);
                owned->InitializeStrategy(in_cType);
                in_converter = owned.Get();
            }
            OutputDataMultipartConverter* converter = in_converter;
            if (!in_firstAsNewValue)
            {
                converter->Reset();
            }
            SqlCData target(m_connection->GetDSIConnection()->GetSqlCTypeMetadataFactory(), in_cType);
            target.GetMetadata()->SetBufferLength(in_bufferLength);
            std::vector<talvo_uint8> memory(GUARD_SIZE * 2 + static_cast<size_t>(in_bufferLength), GUARD);
            target.SetDataPointer(memory.data() + GUARD_SIZE);
            std::vector<Piece> pieces;
            for (int call = 0; call < 40; ++call)
            {
                std::fill(memory.begin() + GUARD_SIZE, memory.end() - GUARD_SIZE, GUARD);
                SQLLEN length = 12345;
                converter->GetStrategy()->SetTarget(&target);
                const int code = (in_firstAsNewValue && (0 == call))
                                     ? converter->GetStrategy()->ConvertNewValue(&length, &length)
                                     : converter->GetStrategy()->Convert(&length, &length);
                for (size_t i = 0; i < GUARD_SIZE; ++i)
                {
                    EXPECT_EQ(GUARD, memory[i]) << "guard before, call " << call;
                    EXPECT_EQ(GUARD, memory[memory.size() - 1 - i]) << "guard after, call " << call;
                }
                std::string data;
                if ((SQL_C_BINARY == in_cType) || (SQL_NULL_DATA == length))
                {
                    data.assign(reinterpret_cast<char*>(memory.data() + GUARD_SIZE),
                                static_cast<size_t>(target.GetResultLength()));
                }
                else if (in_bufferLength >= static_cast<talvo_int64>(in_unit))
                {
                    // Text ends at its terminator, which lies inside the buffer.
                    const talvo_uint8* start = memory.data() + GUARD_SIZE;
                    size_t end = 0;
                    while ((end + in_unit <= static_cast<size_t>(in_bufferLength)) &&
                           (0 != std::memcmp(start + end, "\0\0\0\0", in_unit)))
                    {
                        end += in_unit;
                    }
                    EXPECT_LE(end + in_unit, static_cast<size_t>(in_bufferLength)) << "no terminator, call " << call;
                    data.assign(reinterpret_cast<const char*>(start), end);
                }
                pieces.push_back({code, data, length});
                if (OUTPUT_TRUNCATED != code)
                {
                    break;
                }
            }
            return pieces;
        }

        /// The first piece of the column's value into no buffer at all (SQLGetData's null pointer
        /// of length 0, which asks only for the length).
        Piece ReadWithoutBuffer(unsigned short in_column, talvo_int16 in_cType)
        {
            AutoPtr<OutputDataMultipartConverter> converter = OutputDataMultipartConverter::MakeNewResultSetMultipartConverter(
                *m_connection->GetDSIConnection(), m_connection->GetDiagManager(), in_column, m_result.Get(), true);
            converter->InitializeStrategy(in_cType);
            converter->Reset();
            SqlCData none(m_connection->GetDSIConnection()->GetSqlCTypeMetadataFactory(), in_cType);
            none.GetMetadata()->SetBufferLength(0);
            none.SetDataPointer(nullptr);
            converter->GetStrategy()->SetTarget(&none);
            SQLLEN length = 12345;
            const int code = converter->GetStrategy()->Convert(&length, &length);
            return {code, std::string(), length};
        }

        static std::string Utf16(const std::string& in_ascii)
        {
            std::string wide;
            for (char c : in_ascii)
            {
                wide.push_back(c);
                wide.push_back('\0');
            }
            return wide;
        }

        Connection* m_connection = nullptr;
        AutoPtr<TestStoreResult> m_result;
    };

    void ExpectPieces(const std::vector<Piece>& in_actual, const std::vector<Piece>& in_expected)
    {
        ASSERT_EQ(in_expected.size(), in_actual.size());
        for (size_t i = 0; i < in_expected.size(); ++i)
        {
            SCOPED_TRACE(i);
            EXPECT_EQ(in_expected[i].m_code, in_actual[i].m_code);
            EXPECT_EQ(in_expected[i].m_data, in_actual[i].m_data);
            EXPECT_EQ(in_expected[i].m_length, in_actual[i].m_length);
        }
    }
}

TEST_F(OutputDataConverterTest, TextInPiecesFillsEachBuffer)
{
    MoveTo(2);
    ExpectPieces(ReadPieces(1, SQL_C_CHAR, 20, 1), {{OUTPUT_CONVERTED, HELLO, 13}});
    // Three bytes of room per call, each filled: a two-byte character is split between pieces.
    ExpectPieces(ReadPieces(1, SQL_C_CHAR, 4, 1), {{OUTPUT_TRUNCATED, "h\xC3\xA9", 13},
                                                  {OUTPUT_TRUNCATED, "llo", 10},
                                                  {OUTPUT_TRUNCATED, " w\xC3", 7},
                                                  {OUTPUT_TRUNCATED, "\xB6rl", 4},
                                                  {OUTPUT_CONVERTED, "d", 1}});
    // A buffer that holds only the terminator.
    const std::vector<Piece> none = ReadPieces(1, SQL_C_CHAR, 1, 1);
    ASSERT_FALSE(none.empty());
    EXPECT_EQ(OUTPUT_TRUNCATED, none[0].m_code);
    EXPECT_EQ(13, none[0].m_length);
}

TEST_F(OutputDataConverterTest, EmptyValueFitsABufferOfOnlyItsTerminator)
{
    MoveTo(1);
    for (talvo_int64 size : {1, 2, 10})
    {
        SCOPED_TRACE(size);
        ExpectPieces(ReadPieces(1, SQL_C_CHAR, size, 1), {{OUTPUT_CONVERTED, "", 0}});
    }
    ExpectPieces(ReadPieces(2, SQL_C_WCHAR, 2, 2), {{OUTPUT_CONVERTED, "", 0}});
}

TEST_F(OutputDataConverterTest, EmptyValuesIntoPiecesWithoutABuffer)
{
    // Columns of no declared length: the pieces read from them have no buffer until a byte
    // arrives, so an empty value comes as a null pointer of length 0. The values themselves
    // hold a buffer of their own.
    const struct
    {
        const char* m_name;
        talvo_int16 m_sqlType;
    } columns[] = {{"text", SQL_VARCHAR}, {"wide", SQL_WVARCHAR}, {"bytes", SQL_VARBINARY}};
    std::vector<std::pair<std::string, AutoPtr<SqlTypeMetadata>>> metadata;
    std::vector<std::vector<AutoPtr<SqlData>>> rows(1);
    // The values' own metadata, which they refer to: kept until the result goes.
    std::vector<AutoPtr<SqlTypeMetadata>> valueMetadata;
    for (const auto& column : columns)
    {
        AutoPtr<SqlTypeMetadata> declared =
            m_connection->GetDSIConnection()->GetSqlTypeMetadataFactory().CreateNewSqlTypeMetadata(column.m_sqlType);
        declared->SetLength(0);
        metadata.emplace_back(column.m_name, std::move(declared));
        AutoPtr<SqlTypeMetadata> sized =
            m_connection->GetDSIConnection()->GetSqlTypeMetadataFactory().CreateNewSqlTypeMetadata(column.m_sqlType);
        sized->SetLength(8);
        AutoPtr<SqlData> value = m_connection->GetDSIConnection()->GetSqlDataFactory().CreateNewSqlData(*sized);
        value->SetNull(false);
        value->SetLength(0);
        rows[0].push_back(std::move(value));
        valueMetadata.push_back(std::move(sized));
    }
    m_result.Attach(new TestStoreResult(*m_connection->GetDSIConnection(), std::move(metadata), std::move(rows)));
    MoveTo(1);
    for (const StrategyTarget& target : STRATEGY_TARGETS)
    {
        for (talvo_int64 size : {0, 1, 2, 4, 16})
        {
            SCOPED_TRACE(::testing::Message() << "column " << target.m_column << ", C type " << target.m_cType
                                              << ", buffer " << size);
            // SQLGetData's road, then a bound cell's.
            ExpectPieces(ReadPieces(target.m_column, target.m_cType, size, target.m_unit), {{OUTPUT_CONVERTED, "", 0}});
            ExpectPieces(ReadPieces(target.m_column, target.m_cType, size, target.m_unit, true),
                         {{OUTPUT_CONVERTED, "", 0}});
        }
        // SQLGetData with no buffer at all, only to learn the length.
        SCOPED_TRACE(::testing::Message() << "column " << target.m_column << ", C type " << target.m_cType
                                          << ", no buffer");
        const Piece probe = ReadWithoutBuffer(target.m_column, target.m_cType);
        EXPECT_EQ(OUTPUT_CONVERTED, probe.m_code);
        EXPECT_EQ(0, probe.m_length);
    }
    m_result.Attach(nullptr);

    // The length of a value that is not empty, without a buffer, through every strategy.
    MakeResult();
    MoveTo(2);
    const struct
    {
        unsigned short m_column;
        talvo_int16 m_cType;
        SQLLEN m_length;
    } lengths[] = {{1, SQL_C_CHAR, 13}, {1, SQL_C_BINARY, 13}, {2, SQL_C_WCHAR, 22}, {3, SQL_C_CHAR, 10},
                   {3, SQL_C_WCHAR, 20}, {3, SQL_C_BINARY, 5}};
    for (const auto& target : lengths)
    {
        SCOPED_TRACE(::testing::Message() << "column " << target.m_column << ", C type " << target.m_cType);
        const Piece probe = ReadWithoutBuffer(target.m_column, target.m_cType);
        EXPECT_EQ(OUTPUT_TRUNCATED, probe.m_code);
        EXPECT_EQ(target.m_length, probe.m_length);
    }
}

TEST_F(OutputDataConverterTest, WideTextFromNarrowAndWideSources)
{
    MoveTo(2);
    const std::string wide = Utf16("h") + std::string("\xE9\0", 2) + Utf16("llo w") + std::string("\xF6\0", 2) + Utf16("rld");
    // Eleven characters of two bytes; an odd buffer length counts as the even one below it.
    for (unsigned short column : {1, 2})
    {
        SCOPED_TRACE(column);
        ExpectPieces(ReadPieces(column, SQL_C_WCHAR, 11, 2), {{OUTPUT_TRUNCATED, wide.substr(0, 8), 22},
                                                              {OUTPUT_TRUNCATED, wide.substr(8, 8), 14},
                                                              {OUTPUT_CONVERTED, wide.substr(16), 6}});
    }
}

TEST_F(OutputDataConverterTest, BinaryAsHexTextAndAsBytes)
{
    MoveTo(2);
    ExpectPieces(ReadPieces(3, SQL_C_CHAR, 5, 1), {{OUTPUT_TRUNCATED, "DEAD", 10},
                                                  {OUTPUT_TRUNCATED, "BEEF", 6},
                                                  {OUTPUT_CONVERTED, "01", 2}});
    ExpectPieces(ReadPieces(3, SQL_C_BINARY, 3, 1), {{OUTPUT_TRUNCATED, "\xDE\xAD\xBE", 5},
                                                    {OUTPUT_CONVERTED, "\xEF\x01", 2}});
}

TEST_F(OutputDataConverterTest, NullValues)
{
    MoveTo(3);
    for (unsigned short column : {1, 2, 3})
    {
        SCOPED_TRACE(column);
        ExpectPieces(ReadPieces(column, SQL_C_CHAR, 10, 1), {{OUTPUT_CONVERTED, "", SQL_NULL_DATA}});
        AutoPtr<OutputDataMultipartConverter> converter = OutputDataMultipartConverter::MakeNewResultSetMultipartConverter(
            *m_connection->GetDSIConnection(), m_connection->GetDiagManager(), column, m_result.Get(), true);
        converter->InitializeStrategy(SQL_C_CHAR);
        converter->Reset();
        char buffer[4];
        SqlCData target(m_connection->GetDSIConnection()->GetSqlCTypeMetadataFactory(), SQL_C_CHAR);
        target.GetMetadata()->SetBufferLength(sizeof(buffer));
        target.SetDataPointer(buffer);
        converter->GetStrategy()->SetTarget(&target);
        EXPECT_EQ(OUTPUT_NULL_NO_INDICATOR, converter->GetStrategy()->Convert(nullptr, nullptr));
    }
}

TEST_F(OutputDataConverterTest, FixedWidthValuesWholeOrNull)
{
    AutoPtr<OutputDataFixedWidthConverter> converter = OutputDataFixedWidthConverter::MakeNewResultSetFixedWidthConverter(
        *m_connection->GetDSIConnection(), m_connection->GetDiagManager(), 4, *m_result);
    SqlCData target(m_connection->GetDSIConnection()->GetSqlCTypeMetadataFactory(), SQL_C_SLONG);
    talvo_int32 guarded[3] = {0x5A5A5A5A, 0, 0x5A5A5A5A};
    target.SetDataPointer(&guarded[1]);
    converter->UpdateTargetData(&target);

    const struct
    {
        talvo_int32 m_value;
        bool m_withIndicator;
        int m_code;
        SQLLEN m_length;
    } rows[] = {{0, true, OUTPUT_CONVERTED, 4}, {42, false, OUTPUT_CONVERTED, 4}, {0, true, OUTPUT_CONVERTED, SQL_NULL_DATA}};
    for (const auto& row : rows)
    {
        ASSERT_TRUE(m_result->Move(DSI_DIR_NEXT, 0));
        SQLLEN length = 7;
        guarded[1] = -1;
        EXPECT_EQ(row.m_code, converter->ConvertFixedWidthType(&length, row.m_withIndicator ? &length : nullptr, 1));
        EXPECT_EQ(row.m_length, length);
        if (SQL_NULL_DATA != row.m_length)
        {
            EXPECT_EQ(row.m_value, guarded[1]);
        }
        EXPECT_EQ(0x5A5A5A5A, guarded[0]);
        EXPECT_EQ(0x5A5A5A5A, guarded[2]);
    }
    // A NULL without an indicator is the caller's 22002.
    AutoPtr<OutputDataFixedWidthConverter> again = OutputDataFixedWidthConverter::MakeNewResultSetFixedWidthConverter(
        *m_connection->GetDSIConnection(), m_connection->GetDiagManager(), 4, *m_result);
    again->UpdateTargetData(&target);
    EXPECT_EQ(OUTPUT_NULL_NO_INDICATOR, again->ConvertFixedWidthType(nullptr, nullptr, 3));
}

TEST_F(OutputDataConverterTest, NewValueInOneCallMatchesResetAndConvert)
{
    // Every strategy and buffer length, a value at a time through one converter as a bound
    // column reads them (the previous value left cut or whole), against a fresh converter that
    // resets and converts.
    for (const StrategyTarget& target : STRATEGY_TARGETS)
    {
        for (talvo_int64 size : {0, 1, 2, 3, 4, 5, 13, 14, 15, 27, 28, 40})
        {
            SCOPED_TRACE(::testing::Message() << "column " << target.m_column << ", C type " << target.m_cType
                                              << ", buffer " << size);
            MakeResult();
            AutoPtr<OutputDataMultipartConverter> bound = OutputDataMultipartConverter::MakeNewResultSetMultipartConverter(
                *m_connection->GetDSIConnection(), m_connection->GetDiagManager(), target.m_column, m_result.Get(), true);
            bound->InitializeStrategy(target.m_cType);
            for (int row = 1; row <= 3; ++row)
            {
                SCOPED_TRACE(row);
                ASSERT_TRUE(m_result->Move(DSI_DIR_NEXT, 0));
                // The bound cell's first piece, then the rest of the value as SQLGetData reads it.
                const std::vector<Piece> expected = ReadPieces(target.m_column, target.m_cType, size, target.m_unit);
                ExpectPieces(ReadPieces(target.m_column, target.m_cType, size, target.m_unit, true, bound.Get()), expected);
                // The value is read again from its start by a new value's call.
                ExpectPieces(ReadPieces(target.m_column, target.m_cType, size, target.m_unit, true, bound.Get()), expected);
            }
        }
    }
}
