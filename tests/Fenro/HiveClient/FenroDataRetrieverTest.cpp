// Data retrievers over row sets built here: the choice of a retriever, values and conversion
// errors, pieces of text and bytes, NULL bits, decimals with their warning, interval text
// carried through the SQL-to-C conversions, and the column segments of the bulk fetch.

#include "Fenro/HiveClient/FenroDataRetriever.h"

#include "Fenro/HiveClient/FenroColumnSegmentFill.h"
#include "Fenro/HiveClient/FenroRowSetBuffer.h"
#include "Fenro/HiveClient/FenroTextValueDataRetrievers.h"
#include "Fenro/Utils/FenroSettings.h"
#include "Protocol/FetchReplyReader.h"
#include "Protocol/TCLIService.h"
#include "Support/PlatformAbstraction/CriticalSection.h"
#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/TypedDataWrapper/ConversionTestSupport.h"
#include "Support/TypedDataWrapper/DayCount.h"
#include "Support/TypedDataWrapper/TDWDate.h"
#include "Support/TypedDataWrapper/TDWDaySecondInterval.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"
#include "Support/TypedDataWrapper/TDWTimestamp.h"
#include "Support/TypedDataWrapper/TDWYearMonthInterval.h"
#include "common/ErrorText.h"
#include "common/RecordingLogger.h"

#include <gtest/gtest.h>
#include <sqlext.h>
#include <thrift/protocol/TBinaryProtocol.h>
#include <thrift/transport/TBufferTransports.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace
{
using namespace Talvo::Fenro;
using namespace Talvo::Support;

// One column of a column-based row set.
hs2::TColumn Column(const std::function<void(hs2::TColumn&)>& in_fill)
{
    // in_fill should set its member through the generated __set_ call: the __isset flag it raises
    // is what marks the member as the column's own, and a column with no flag raised counts as a
    // failed fetch.
    hs2::TColumn column;
    in_fill(column);
    return column;
}

// Builds Thrift row sets in memory, puts them in m_buffer and reads them through the retrievers;
// the type helpers, the data factory and the listener come from ConversionFixture. The usual order
// is LoadColumns or LoadRows, then Retriever, then RetrieveData for one cell or FillSegment for a
// range of rows. To read a later cell of a column with NULLs, a test has to move both
// m_context.m_currentRowIdx and the buffer's null cursor, because the value and its NULL bit are
// located separately.
class FenroDataRetrieverTest : public ::testing::Test, public ConvTest::ConversionFixture
{
protected:
    FenroDataRetrieverTest() : m_settings(&m_a, &m_b, &m_c), m_buffer(m_log, m_settings)
    {
        // The context points at the one buffer for the whole test, so a retriever made from it
        // reads whatever row set was loaded last.
        m_context.m_currentBuffer = &m_buffer;
    }

    // Puts one column-based row set of in_rows rows in the buffer and enters its sub-page; with
    // in_inPlace, the columns' values are left where those entries say, as an Arrow batch's are.
    void LoadColumns(std::vector<hs2::TColumn> in_columns, talvo_uint64 in_rows, talvo_uint64 in_startRow = 0,
                     const std::vector<FenroInPlaceValues>& in_inPlace = {})
    {
        // Starting from a fresh row set drops the rows, columns and __isset flags of the previous
        // load, so a test can load several times.
        m_buffer.m_fetchResultsResp.results = hs2::TRowSet();
        m_buffer.m_fetchResultsResp.results.__set_columns(std::move(in_columns));
        m_buffer.m_numRows = in_rows;
        m_buffer.m_rowSetBufferStartRowIdx = in_startRow;
        m_buffer.m_nullBitmapSizes.clear();
        // One entry per column, in column order: the length in bytes of its nulls bitmap. An entry
        // of 0 means the column has no NULLs, and rows beyond a short bitmap are not NULL either.
        for (const hs2::TColumn& column : m_buffer.m_fetchResultsResp.results.columns)
        {
            m_buffer.m_nullBitmapSizes.push_back(NullsOf(column).size());
        }
        // Checks the columns against m_numRows and raises m_isGenericFetchError when one is too
        // short, so the columns and the row count have to be set before this call.
        m_buffer.NewRowSetFetched();
        ASSERT_FALSE(m_buffer.m_isGenericFetchError);
        // Assigned on every load, so the empty default also removes the entries of an earlier
        // load. They have to be there before the sub-page is entered and read.
        m_buffer.m_inPlaceValues = in_inPlace;
        ASSERT_TRUE(m_buffer.MoveToNextNonEmptySubPage());
        // Reading begins where the sub-page does, not at row 0: with in_startRow 3 the first cell
        // read is that of row 3.
        m_context.m_currentRowIdx = m_buffer.m_subPageStartRowIdx;
    }

    // The row-based counterpart of LoadColumns. It records no bitmap lengths, because a row-based
    // cell is NULL when its member for the source form is unset.
    void LoadRows(std::vector<hs2::TRow> in_rows)
    {
        m_buffer.m_fetchResultsResp.results = hs2::TRowSet();
        // Taken before the move on the next line, which leaves in_rows without its rows.
        m_buffer.m_numRows = in_rows.size();
        m_buffer.m_fetchResultsResp.results.rows = std::move(in_rows);
        m_buffer.m_rowSetBufferStartRowIdx = 0;
        m_buffer.NewRowSetFetched();
        ASSERT_FALSE(m_buffer.m_isGenericFetchError);
        ASSERT_TRUE(m_buffer.MoveToNextNonEmptySubPage());
        m_context.m_currentRowIdx = 0;
    }

    // Gives the bitmap of the member whose flag is set. A column with no flag set falls through to
    // binaryVal, which is empty in a default column, so its recorded length is 0.
    static const std::string& NullsOf(const hs2::TColumn& in_column)
    {
        const hs2::_TColumn__isset& set = in_column.__isset;
        return set.boolVal ? in_column.boolVal.nulls : set.byteVal ? in_column.byteVal.nulls
            : set.i16Val ? in_column.i16Val.nulls : set.i32Val ? in_column.i32Val.nulls
            : set.i64Val ? in_column.i64Val.nulls : set.doubleVal ? in_column.doubleVal.nulls
            : set.stringVal ? in_column.stringVal.nulls : in_column.binaryVal.nulls;
    }

    // The retriever is tied to the context and a column index, not to a row, so one retriever can
    // serve many rows and even later row sets. Without a listener a decimal keeps all its digits,
    // since there is nobody to tell about a cut.
    AutoPtr<IFenroDataRetriever> Retriever(FenroHS2TResultType in_layout, FenroCType in_source,
                                           const SqlTypeMetadata& in_metadata, talvo_uint16 in_column = 0,
                                           IWarningListener* in_listener = nullptr)
    {
        return FenroCreateDataRetriever(in_layout, in_source, &in_metadata, in_listener, &m_context, in_column);
    }

    // The cell of column 0 read into a column of in_sqlType, as text: the value, "NULL" or the
    // error.
    std::string Read(FenroHS2TResultType in_layout, FenroCType in_source, talvo_int16 in_sqlType, bool in_isUnsigned = false)
    {
        AutoPtr<SqlTypeMetadata> metadata = SqlType(in_sqlType, in_isUnsigned);
        std::string text;
        // Creation is inside the lambda as well, so a refused type and a failed conversion both
        // come back as the error text.
        const std::string error = TalvoTest::ErrorOf([&] {
            AutoPtr<IFenroDataRetriever> retriever = Retriever(in_layout, in_source, *metadata);
            AutoPtr<SqlData> data = m_dataFactory.CreateNewSqlData(*metadata);
            // The value starts as not NULL, so a "NULL" result can only come from the retriever
            // marking it. The offset 0 and size -1 passed below ask for the whole value.
            data->SetNull(false);
            retriever->RetrieveData(*data, 0, 0, -1);
            text = ValueText(*data);
        });
        return ("no error" == error) ? text : error;
    }

    // Reads the buffer as the C type that belongs to the column's type, so signedness follows the
    // metadata: the byte FF prints as 255 for TDW_SQL_UTINYINT and as -1 for TDW_SQL_STINYINT.
    // Dates, timestamps and intervals are objects in the buffer and would print as raw bytes here,
    // so callers turn those into text themselves.
    static std::string ValueText(SqlData& in_data)
    {
        if (in_data.IsNull())
        {
            return "NULL";
        }
        const void* p = in_data.GetBuffer();
        switch (in_data.GetMetadata()->GetTDWType())
        {
            case TDW_SQL_BIT:
            case TDW_SQL_UTINYINT: return std::to_string(*static_cast<const talvo_uint8*>(p));
            case TDW_SQL_STINYINT: return std::to_string(*static_cast<const talvo_int8*>(p));
            case TDW_SQL_SSMALLINT: return std::to_string(*static_cast<const talvo_int16*>(p));
            case TDW_SQL_USMALLINT: return std::to_string(*static_cast<const talvo_uint16*>(p));
            case TDW_SQL_SINTEGER: return std::to_string(*static_cast<const talvo_int32*>(p));
            case TDW_SQL_UINTEGER: return std::to_string(*static_cast<const talvo_uint32*>(p));
            case TDW_SQL_SBIGINT: return std::to_string(*static_cast<const talvo_int64*>(p));
            case TDW_SQL_UBIGINT: return std::to_string(*static_cast<const talvo_uint64*>(p));
            case TDW_SQL_REAL: return NumberConverter::ConvertDouble64ToString(*static_cast<const float*>(p));
            case TDW_SQL_FLOAT:
            case TDW_SQL_DOUBLE: return NumberConverter::ConvertDouble64ToString(*static_cast<const double*>(p));
            case TDW_SQL_DECIMAL: return static_cast<const TDWExactNumericType*>(p)->ToString(true);
            // Built from the pointer and the length, so zero bytes inside binary values are kept.
            default: return std::string(static_cast<const char*>(p), in_data.GetLength());
        }
    }

    TalvoTest::RecordingLogger m_log;
    CriticalSection m_a, m_b, m_c;
    FenroSettings m_settings;
    // Declared after the log, the critical sections and the settings because it is constructed
    // from them; moving it up would hand it objects that do not exist yet.
    FenroRowSetBuffer m_buffer;
    FenroResultSetCurrentRowContext m_context;
};

// Whether a retriever exists depends on the SQL type, the source form and the layout together.
// SQL_LONGVARCHAR from text, for example, is available for columns and refused for rows. A known
// type with an unsuitable source gives UnsupportedDataConversionError with both names, such as
// int32 and DATE; a combination without any retriever gives FenroUnknownType.
TEST_F(FenroDataRetrieverTest, TheColumnTypeAndSourceChooseTheRetriever)
{
    struct Case
    {
        talvo_int16 sqlType;
        bool isUnsigned;
        FenroCType source;
        FenroHS2TResultType layout;
        const char* expected; // "ok" or the error
    };
    const FenroHS2TResultType C = FENRO_HS2_COLUMN_BASED;
    const FenroHS2TResultType R = FENRO_HS2_ROW_BASED;
    const Case cases[] = {
        {SQL_VARCHAR, false, FENRO_C_INT32, C, "ok"},
        {SQL_VARCHAR, false, FENRO_C_INT32, R, "ok"},
        {SQL_LONGVARCHAR, false, FENRO_C_STRING, C, "ok"},
        {SQL_LONGVARCHAR, false, FENRO_C_STRING, R, "HY000|100|FenroUnknownType"},
        {SQL_WLONGVARCHAR, false, FENRO_C_STRING, R, "HY000|100|FenroUnknownType"},
        {SQL_BINARY, false, FENRO_C_BINARY, C, "ok"},
        {SQL_BINARY, false, FENRO_C_BINARY, R, "HY000|100|FenroUnknownType"},
        {SQL_LONGVARBINARY, false, FENRO_C_BINARY, R, "HY000|100|FenroUnknownType"},
        {SQL_VARBINARY, false, FENRO_C_BOOL, R, "ok"},
        {SQL_BIT, false, FENRO_C_DOUBLE64, C, "ok"},
        {SQL_TINYINT, true, FENRO_C_INT8, R, "ok"},
        {SQL_BIGINT, false, FENRO_C_STRING, C, "ok"},
        {SQL_DECIMAL, false, FENRO_C_BINARY, R, "ok"},
        {SQL_TYPE_DATE, false, FENRO_C_STRING, R, "ok"},
        {SQL_TYPE_DATE, false, FENRO_C_INT32, C, "HY000|100|UnsupportedDataConversionError|int32|DATE"},
        {SQL_TYPE_TIMESTAMP, false, FENRO_C_INT64, C, "HY000|100|UnsupportedDataConversionError|int64|TIMESTAMP"},
        {SQL_INTERVAL_DAY_TO_SECOND, false, FENRO_C_STRING, C, "ok"},
        {SQL_INTERVAL_DAY_TO_SECOND, false, FENRO_C_STRING, R, "HY000|100|FenroUnknownType"},
        {SQL_INTERVAL_DAY_TO_SECOND, false, FENRO_C_DOUBLE64, C, "HY000|100|UnsupportedDataConversionError|double64|INTERVAL_DAY_TIME_TYPE"},
        {SQL_INTERVAL_YEAR_TO_MONTH, false, FENRO_C_BOOL, C, "HY000|100|UnsupportedDataConversionError|bool|INTERVAL_YEAR_MONTH_TYPE"},
        {SQL_INTERVAL_YEAR_TO_MONTH, false, FENRO_C_STRING, C, "ok"},
        {SQL_INTERVAL_DAY, false, FENRO_C_STRING, C, "HY000|100|FenroUnknownType"},
        {SQL_TYPE_TIME, false, FENRO_C_STRING, C, "HY000|100|FenroUnknownType"},
        {SQL_NUMERIC, false, FENRO_C_STRING, C, "HY000|100|FenroUnknownType"},
        {SQL_GUID, false, FENRO_C_STRING, C, "HY000|100|FenroUnknownType"},
        {SQL_INTEGER, false, FENRO_C_UINT32, C, "HY000|100|FenroUnknownType"},
        {SQL_INTEGER, false, FENRO_C_STRING_CELL_INFO, C, "HY000|100|FenroUnknownType"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.sqlType) + " from " + C_TYPENAME_MAP[c.source] + (c.layout == C ? " columns" : " rows"));
        AutoPtr<SqlTypeMetadata> metadata = SqlType(c.sqlType, c.isUnsigned);
        // The retriever is created and dropped at once. Nothing is read, so the buffer can stay
        // empty.
        const std::string error = TalvoTest::ErrorOf([&] { Retriever(c.layout, c.source, *metadata); });
        EXPECT_EQ(c.expected, ("no error" == error) ? std::string("ok") : error);
    }
}

TEST_F(FenroDataRetrieverTest, ServerTypesGiveTheirSourceForms)
{
    EXPECT_EQ(FENRO_C_BOOL, FenroGetSourceCType(hs2::TTypeId::BOOLEAN_TYPE, true, false));
    EXPECT_EQ(FENRO_C_INT16, FenroGetSourceCType(hs2::TTypeId::SMALLINT_TYPE, true, false));
    // A server FLOAT arrives as a double because a Thrift column has no single-precision member.
    EXPECT_EQ(FENRO_C_DOUBLE64, FenroGetSourceCType(hs2::TTypeId::FLOAT_TYPE, true, false));
    EXPECT_EQ(FENRO_C_BINARY, FenroGetSourceCType(hs2::TTypeId::BINARY_TYPE, true, false));
    for (int type : {hs2::TTypeId::STRING_TYPE, hs2::TTypeId::TIMESTAMP_TYPE, hs2::TTypeId::DECIMAL_TYPE,
                     hs2::TTypeId::INTERVAL_DAY_TIME_TYPE, hs2::TTypeId::ARRAY_TYPE, hs2::TTypeId::CHAR_TYPE,
                     hs2::TTypeId::TIMESTAMPLOCALTZ_TYPE})
    {
        EXPECT_EQ(FENRO_C_STRING, FenroGetSourceCType(type, true, false)) << type;
    }
    // Either flag can turn a numeric type into text: here the first one is false, and on the next
    // line the second one is true.
    EXPECT_EQ(FENRO_C_STRING, FenroGetSourceCType(hs2::TTypeId::INT_TYPE, false, false));
    EXPECT_EQ(FENRO_C_STRING, FenroGetSourceCType(hs2::TTypeId::BIGINT_TYPE, true, true));
}

// Each case is a one-row column read into a numeric target. A value that does not fit has to give
// an error naming the value, the source form and the target form, instead of wrapping around.
TEST_F(FenroDataRetrieverTest, NumericTargetsConvertOrRefuse)
{
    const std::string nan = "NaN";
    struct Case
    {
        const char* name;
        FenroCType source;
        std::function<void(hs2::TColumn&)> fill;
        talvo_int16 sqlType;
        bool isUnsigned;
        const char* expected;
    };
    // Each helper returns a function that raises the member's flag and stores one value, so a case
    // can carry its column as data and have it built when the loop reaches it.
    auto i8 = [](talvo_int8 v) { return [v](hs2::TColumn& c) { c.__set_byteVal(hs2::TByteColumn()); c.byteVal.values = {v}; }; };
    auto i16 = [](talvo_int16 v) { return [v](hs2::TColumn& c) { c.__set_i16Val(hs2::TI16Column()); c.i16Val.values = {v}; }; };
    auto i64 = [](talvo_int64 v) { return [v](hs2::TColumn& c) { c.__set_i64Val(hs2::TI64Column()); c.i64Val.values = {v}; }; };
    auto dbl = [](double v) { return [v](hs2::TColumn& c) { c.__set_doubleVal(hs2::TDoubleColumn()); c.doubleVal.values = {v}; }; };
    auto str = [](std::string v) { return [v](hs2::TColumn& c) { c.__set_stringVal(hs2::TStringColumn()); c.stringVal.values = {v}; }; };
    auto bin = [](std::string v) { return [v](hs2::TColumn& c) { c.__set_binaryVal(hs2::TBinaryColumn()); c.binaryVal.values = {v}; }; };
    auto bln = [](bool v) { return [v](hs2::TColumn& c) { c.__set_boolVal(hs2::TBoolColumn()); c.boolVal.values = {v}; }; };
    // A double is checked against the target's range before its fraction is dropped: 127.5 is
    // above 127 and refused, while -127.9 is above -128 and becomes -127. 2^63 is one more than
    // the largest int64, so bigint refuses it and unsigned bigint takes it. Bytes are read with
    // the lowest first, so 02 01 and six zeros give 2 + 1 * 256 = 258, and their number has to
    // match the target: four bytes are refused for a bigint, three for a bit.
    const Case cases[] = {
        {"smallint 300 into tinyint", FENRO_C_INT16, i16(300), SQL_TINYINT, false, "HY000|100|DataConversionError|300|int16|int8"},
        {"smallint 5 into tinyint", FENRO_C_INT16, i16(5), SQL_TINYINT, false, "5"},
        {"tinyint -1 into unsigned tinyint", FENRO_C_INT8, i8(-1), SQL_TINYINT, true, "HY000|100|DataConversionError|-1|int8|uint8"},
        {"tinyint -1 into unsigned bigint", FENRO_C_INT8, i8(-1), SQL_BIGINT, true, "HY000|100|DataConversionError|-1|int8|uint64"},
        {"tinyint 7 into unsigned bigint", FENRO_C_INT8, i8(7), SQL_BIGINT, true, "7"},
        {"tinyint -1 into bigint", FENRO_C_INT8, i8(-1), SQL_BIGINT, false, "-1"},
        {"bigint -1 into unsigned bigint", FENRO_C_INT64, i64(-1), SQL_BIGINT, true, "HY000|100|DataConversionError|-1|int64|uint64"},
        {"bigint 2^40 into integer", FENRO_C_INT64, i64(1LL << 40), SQL_INTEGER, false, "HY000|100|DataConversionError|1099511627776|int64|int32"},
        {"bigint 4294967295 into unsigned integer", FENRO_C_INT64, i64(4294967295LL), SQL_INTEGER, true, "4294967295"},
        {"tinyint 5 into smallint", FENRO_C_INT8, i8(5), SQL_SMALLINT, false, "5"},
        {"double 0.7 into bit", FENRO_C_DOUBLE64, dbl(0.7), SQL_BIT, false, "0"},
        {"double 1.2 into bit", FENRO_C_DOUBLE64, dbl(1.2), SQL_BIT, false, "HY000|100|DataConversionError|1.2|double64|bit"},
        {"double 127.5 into tinyint", FENRO_C_DOUBLE64, dbl(127.5), SQL_TINYINT, false, "HY000|100|DataConversionError|127.5|double64|int8"},
        {"double -127.9 into tinyint", FENRO_C_DOUBLE64, dbl(-127.9), SQL_TINYINT, false, "-127"},
        {"double NaN into integer", FENRO_C_DOUBLE64, dbl(std::nan("")), SQL_INTEGER, false, "HY000|100|DataConversionError|"},
        {"double NaN into unsigned bigint", FENRO_C_DOUBLE64, dbl(std::nan("")), SQL_BIGINT, true, "HY000|100|DataConversionError|"},
        {"double 2^63 into bigint", FENRO_C_DOUBLE64, dbl(9223372036854775808.0), SQL_BIGINT, false, "HY000|100|DataConversionError|9.223372036854776e+018|double64|int64"},
        {"double 2^63 into unsigned bigint", FENRO_C_DOUBLE64, dbl(9223372036854775808.0), SQL_BIGINT, true, "9223372036854775808"},
        {"double -2^63 into bigint", FENRO_C_DOUBLE64, dbl(-9223372036854775808.0), SQL_BIGINT, false, "-9223372036854775808"},
        {"text 2 into bit", FENRO_C_STRING, str("2"), SQL_BIT, false, "HY000|100|DataConversionError|2|string|bit"},
        {"text 1 into bit", FENRO_C_STRING, str("1"), SQL_BIT, false, "1"},
        {"text -42 into integer", FENRO_C_STRING, str("-42"), SQL_INTEGER, false, "-42"},
        {"text 2.5 into double", FENRO_C_STRING, str("2.5"), SQL_DOUBLE, false, "2.5"},
        {"bytes 01 00 into bit", FENRO_C_BINARY, bin(std::string("\x01\x00", 2)), SQL_BIT, false, "1"},
        {"bytes 01 00 00 into bit", FENRO_C_BINARY, bin(std::string("\x01\x00\x00", 3)), SQL_BIT, false, "HY000|100|DataConversionError|0x010000|binary|bit"},
        {"bytes 02 00 into bit", FENRO_C_BINARY, bin(std::string("\x02\x00", 2)), SQL_BIT, false, "HY000|100|DataConversionError|0x0200|binary|bit"},
        {"four bytes into bigint", FENRO_C_BINARY, bin(std::string("\x01\x00\x00\x00", 4)), SQL_BIGINT, false, "HY000|100|DataConversionError|0x01000000|binary|int64"},
        {"eight bytes into bigint", FENRO_C_BINARY, bin(std::string("\x02\x01\x00\x00\x00\x00\x00\x00", 8)), SQL_BIGINT, false, "258"},
        {"boolean true into real", FENRO_C_BOOL, bln(true), SQL_REAL, false, "1"},
        {"boolean false into bit", FENRO_C_BOOL, bln(false), SQL_BIT, false, "0"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LoadColumns({Column(c.fill)}, 1);
        const std::string actual = Read(FENRO_HS2_COLUMN_BASED, c.source, c.sqlType, c.isUnsigned);
        // Compares the beginning of the text only, so the NaN cases can leave out how the value
        // itself is printed.
        EXPECT_EQ(0u, actual.rfind(c.expected, 0)) << actual;
    }
}

// A row-based SMALLINT can arrive in i32Val although its source form is int16. The first read
// checks the range and moves the value to i16Val inside the stored row; later reads have to find
// it there.
TEST_F(FenroDataRetrieverTest, RowBasedSmallintInI32ValIsMovedOnceAndRangeChecked)
{
    auto row = [](std::function<void(hs2::TColumnValue&)> in_fill) {
        hs2::TRow r;
        r.colVals.resize(1);
        in_fill(r.colVals[0]);
        return r;
    };
    // 74565 is 65536 + 9029, so dropping the upper 16 bits without a range check would quietly
    // read 9029.
    LoadRows({row([](hs2::TColumnValue& v) { v.__set_i32Val(hs2::TI32Value()); v.i32Val.__set_value(74565); })});
    EXPECT_EQ("HY000|100|DataConversionError|74565|int32|int16", Read(FENRO_HS2_ROW_BASED, FENRO_C_INT16, SQL_SMALLINT));

    LoadRows({row([](hs2::TColumnValue& v) { v.__set_i32Val(hs2::TI32Value()); v.i32Val.__set_value(-9029); })});
    EXPECT_EQ("-9029", Read(FENRO_HS2_ROW_BASED, FENRO_C_INT16, SQL_SMALLINT));
    // The reference is to the cell in the buffer, not a copy, because the read is expected to have
    // changed the cell itself.
    const hs2::TColumnValue& cell = m_buffer.m_fetchResultsResp.results.rows[0].colVals[0];
    EXPECT_TRUE(cell.__isset.i16Val);
    EXPECT_FALSE(cell.__isset.i32Val);
    // A second read of the same cell, now into INTEGER: it finds the value in i16Val. If only
    // i32Val were looked at, the cell would now seem NULL, as its flag has been cleared.
    EXPECT_EQ("-9029", Read(FENRO_HS2_ROW_BASED, FENRO_C_INT16, SQL_INTEGER));

    // A cell whose member for the source is unset is NULL, even with another member set.
    LoadRows({row([](hs2::TColumnValue& v) { v.__set_i64Val(hs2::TI64Value()); v.i64Val.__set_value(5); })});
    EXPECT_EQ("NULL", Read(FENRO_HS2_ROW_BASED, FENRO_C_INT32, SQL_INTEGER));
    // The same cell read with the source form that matches its set member gives its value, so the
    // NULL above comes from the source form asked for and not from the data.
    EXPECT_EQ("5", Read(FENRO_HS2_ROW_BASED, FENRO_C_INT64, SQL_BIGINT));
}

// RetrieveData takes an offset and a size limit and returns whether more of the value is left. A
// caller reads a long value by raising the offset by what it got until the result is false.
TEST_F(FenroDataRetrieverTest, TextAndBytesComeInPieces)
{
    LoadColumns({Column([](hs2::TColumn& c) { c.__set_stringVal(hs2::TStringColumn()); c.stringVal.values = {"abcdefghij"}; }),
                 Column([](hs2::TColumn& c) { c.__set_i64Val(hs2::TI64Column()); c.i64Val.values = {-42}; }),
                 Column([](hs2::TColumn& c) { c.__set_i32Val(hs2::TI32Column()); c.i32Val.values = {1}; }),
                 Column([](hs2::TColumn& c) { c.__set_boolVal(hs2::TBoolColumn()); c.boolVal.values = {false}; })},
                1);
    AutoPtr<SqlTypeMetadata> varchar = SqlType(SQL_VARCHAR);
    AutoPtr<SqlTypeMetadata> varbinary = SqlType(SQL_VARBINARY);
    struct Case
    {
        talvo_uint16 column;
        FenroCType source;
        bool binary;
        long offset;
        long maxSize;
        std::string piece;
        bool more;
    };
    // Ten letters in pieces of four give 4, 4 and 2, and only the last reports nothing left. An
    // offset at or past the end gives an empty piece and false, a limit of 0 gives an empty piece
    // and true, and -1 takes everything from the offset on. Numbers read as text are cut the same
    // way: -42 comes as "-4" and "2". Read as bytes, an int32 of 1 gives its four stored bytes,
    // lowest first.
    const Case cases[] = {
        {0, FENRO_C_STRING, false, 0, 4, "abcd", true},
        {0, FENRO_C_STRING, false, 4, 4, "efgh", true},
        {0, FENRO_C_STRING, false, 8, 4, "ij", false},
        {0, FENRO_C_STRING, false, 10, 4, "", false},
        {0, FENRO_C_STRING, false, 12, 4, "", false},
        {0, FENRO_C_STRING, false, 0, 0, "", true},
        {0, FENRO_C_STRING, false, 3, -1, "defghij", false},
        {1, FENRO_C_INT64, false, 0, 2, "-4", true},
        {1, FENRO_C_INT64, false, 2, 2, "2", false},
        {1, FENRO_C_INT64, false, 5, 2, "", false},
        {2, FENRO_C_INT32, true, 0, -1, std::string("\x01\x00\x00\x00", 4), false},
        {3, FENRO_C_BOOL, false, 0, -1, "false", false},
        {3, FENRO_C_BOOL, true, 0, -1, std::string(1, '\0'), false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.column) + " offset " + std::to_string(c.offset) + " max " + std::to_string(c.maxSize));
        const SqlTypeMetadata& metadata = c.binary ? *varbinary : *varchar;
        // A new retriever for each case, so the offset alone decides where a piece starts.
        AutoPtr<IFenroDataRetriever> retriever = Retriever(FENRO_HS2_COLUMN_BASED, c.source, metadata, c.column);
        AutoPtr<SqlData> data = m_dataFactory.CreateNewSqlData(metadata);
        data->SetNull(false);
        EXPECT_EQ(c.more, retriever->RetrieveData(*data, 0, c.offset, c.maxSize));
        // The length has to come from the data, since the binary pieces contain zero bytes.
        EXPECT_EQ(c.piece, std::string(static_cast<const char*>(data->GetBuffer()), data->GetLength()));
    }
}

TEST_F(FenroDataRetrieverTest, NullBitsFollowTheSubPage)
{
    // Rows 3 and 11 of a 20-row column are NULL; row 12 is NULL only in the validity reading.
    std::string nulls(3, '\0');
    // Row r has its bit in byte r / 8 at position r % 8, counted from the lowest bit. Row 3 is
    // byte 0, bit 3; row 11 is byte 1, bit 3; the third byte covers rows 16 to 19.
    nulls[0] = 1 << 3;
    nulls[1] = 1 << 3;
    std::vector<talvo_int32> values(20);
    for (int i = 0; i < 20; ++i)
    {
        values[i] = i;
    }
    hs2::TColumn column = Column([&](hs2::TColumn& c) {
        c.__set_i32Val(hs2::TI32Column());
        c.i32Val.values = values;
        c.i32Val.nulls = nulls;
    });
    AutoPtr<SqlTypeMetadata> integer = SqlType(SQL_INTEGER);
    // Created before any row set is loaded and used for all the loads below, so it has to take the
    // column, the bitmap and the meaning of its bits from the buffer when it reads.
    AutoPtr<IFenroDataRetriever> retriever = Retriever(FENRO_HS2_COLUMN_BASED, FENRO_C_INT32, *integer);
    auto readRows = [&](talvo_uint64 in_count) {
        std::string seen;
        for (talvo_uint64 i = 0; i < in_count; ++i)
        {
            AutoPtr<SqlData> data = m_dataFactory.CreateNewSqlData(*integer);
            data->SetNull(false);
            EXPECT_FALSE(retriever->RetrieveData(*data, 0, 0, 4));
            seen += (data->IsNull() ? "N" : ".");
            // Both positions move by one row together. If only one moved, a value would be paired
            // with the NULL bit of another row.
            ++m_context.m_currentRowIdx;
            m_buffer.AdvanceNullCursor();
        }
        return seen;
    };
    // The same rows as one segment, which hands the converters the column's bitmap.
    auto segmentRows = [&](talvo_uint64 in_first, talvo_uint64 in_count) {
        // FillSegment gets its first row as an argument and leaves the current row and the null
        // cursor where they are, which is why it can run before readRows on the same load.
        FenroSegmentStore store;
        retriever->FillSegment(in_first, in_count, 0, store);
        // An int32 column read as INTEGER needs no conversion, so the segment describes the stored
        // values by a fixed width of 4 bytes and leaves NULLs to the column's bitmap.
        EXPECT_EQ(AbstractColumnSegment::KIND_BITMAP_STRIDED, store.m_segment.m_kind);
        EXPECT_EQ(4, store.m_segment.m_valueLength);
        std::string seen;
        for (talvo_uint64 i = 0; i < in_count; ++i)
        {
            seen += store.m_segment.IsNullAt(i) ? "N" : ".";
        }
        return seen;
    };

    // Both starts fall on a NULL row in the middle of a bitmap byte: row 3 has to put the null
    // cursor at byte 0, bit 3, and row 11 at byte 1, bit 3.
    for (talvo_uint64 start : {3u, 11u})
    {
        SCOPED_TRACE(start);
        LoadColumns({column}, 20, start);
        EXPECT_EQ(start / 8, m_buffer.m_nullByteIdx);
        EXPECT_EQ(start % 8, m_buffer.m_nullBitIdx);
        // From row 3 there are 17 rows, with NULLs at positions 0 and 11 - 3 = 8. From row 11
        // there are 9 rows, with a NULL at position 0.
        const std::string expected = (3 == start) ? "N.......N........" : "N........";
        EXPECT_EQ(expected, segmentRows(start, 20 - start));
        EXPECT_EQ(expected, readRows(20 - start));
    }

    // Validity bits: a clear bit is the NULL.
    LoadColumns({column}, 20, 0);
    // The same three bytes now mean the opposite: the set bits of rows 3 and 11 mark the only two
    // rows that hold values.
    m_buffer.m_isNullBitValidityBit = true;
    EXPECT_EQ("NNN.NNNNNNN.NNNNNNNN", segmentRows(0, 20));
    EXPECT_EQ("NNN.NNNNNNN.NNNNNNNN", readRows(20));
    // Whole bytes without a NULL beside a byte with one, in both readings: row 15 is the NULL.
    const struct
    {
        const char* m_bits;
        bool m_isValidity;
    } sparse[] = {{"\x00\x80\x00", false}, {"\xff\x7f\xff", true}};
    for (const auto& bits : sparse)
    {
        SCOPED_TRACE(bits.m_isValidity ? "validity" : "null bits");
        hs2::TColumn column15 = column;
        // The length is given because the first pattern begins with a zero byte, which would
        // otherwise end the string at once.
        column15.i32Val.nulls = std::string(bits.m_bits, 3);
        LoadColumns({column15}, 20, 0);
        // Set after the load, not before it. The loads after this loop count on the null-bit
        // reading again although nothing here clears the flag.
        m_buffer.m_isNullBitValidityBit = bits.m_isValidity;
        EXPECT_EQ("...............N....", segmentRows(0, 20));
        EXPECT_EQ("...............N....", readRows(20));
    }

    // An empty bitmap, and one shorter than the rows: no NULL beyond it.
    hs2::TColumn noNulls = column;
    noNulls.i32Val.nulls.clear();
    LoadColumns({noNulls}, 20, 0);
    EXPECT_EQ("....................", segmentRows(0, 20));
    EXPECT_EQ("....................", readRows(20));
    hs2::TColumn shortNulls = column;
    // Keeps the byte with row 3's bit and drops the one with row 11's. Row 11 therefore reads as a
    // value, and neither way of reading may look past the recorded length of one byte.
    shortNulls.i32Val.nulls.resize(1);
    LoadColumns({shortNulls}, 20, 0);
    EXPECT_EQ("...N................", segmentRows(0, 20));
    EXPECT_EQ("...N................", readRows(20));
}

// A reply that holds less than it promises has to be noticed when the row set arrives, or at the
// latest when a cell is read, so that no retriever reads outside a vector.
TEST_F(FenroDataRetrieverTest, ShortColumnsAndRowsAreFetchErrors)
{
    hs2::TColumn full = Column([](hs2::TColumn& c) { c.__set_i32Val(hs2::TI32Column()); c.i32Val.values = {1, 2, 3}; });
    hs2::TColumn shortColumn = Column([](hs2::TColumn& c) { c.__set_stringVal(hs2::TStringColumn()); c.stringVal.values = {"a"}; });
    hs2::TColumn unset;

    // The second column has either one value where three rows are promised or no member set at
    // all; the first column is complete, so the failure comes from the second.
    for (const hs2::TColumn& second : {shortColumn, unset})
    {
        // Cleared by hand, so the flag checked below was raised by this round.
        m_buffer.m_isGenericFetchError = false;
        m_buffer.m_fetchResultsResp.results = hs2::TRowSet();
        m_buffer.m_fetchResultsResp.results.__set_columns({full, second});
        m_buffer.m_numRows = 3;
        m_buffer.NewRowSetFetched();
        EXPECT_TRUE(m_buffer.m_isGenericFetchError);
        // After a failed check no sub-page may be entered, as its rows could not be read.
        EXPECT_FALSE(m_buffer.MoveToNextNonEmptySubPage());
    }

    // A row with fewer colVals than the first.
    hs2::TRow two;
    two.colVals.resize(2);
    hs2::TRow one;
    one.colVals.resize(1);
    m_buffer.m_isGenericFetchError = false;
    m_buffer.m_fetchResultsResp.results = hs2::TRowSet();
    // The number of rows is right here; what is wrong is that the second row has one cell where
    // the first has two.
    m_buffer.m_fetchResultsResp.results.rows = {two, one};
    m_buffer.m_numRows = 2;
    m_buffer.NewRowSetFetched();
    EXPECT_TRUE(m_buffer.m_isGenericFetchError);

    // A retriever asked for a member the server did not send fails instead of reading.
    m_buffer.m_isGenericFetchError = false;
    LoadColumns({full}, 3);
    AutoPtr<SqlTypeMetadata> varchar = SqlType(SQL_VARCHAR);
    AutoPtr<SqlData> data = m_dataFactory.CreateNewSqlData(*varchar);
    // Creating the retriever succeeds, because the choice depends on the types only. That column 0
    // holds i32Val and no stringVal shows only when a cell is read.
    AutoPtr<IFenroDataRetriever> wrongMember = Retriever(FENRO_HS2_COLUMN_BASED, FENRO_C_STRING, *varchar);
    EXPECT_EQ("HY000|100|FenroGenericRSFetchError", TalvoTest::ErrorOf([&] { wrongMember->RetrieveData(*data, 0, 0, -1); }));
    // Column 4 of a row set with a single column: the index has to be checked before the column is
    // used.
    AutoPtr<IFenroDataRetriever> missingColumn = Retriever(FENRO_HS2_COLUMN_BASED, FENRO_C_INT32, *varchar, 4);
    EXPECT_EQ("HY000|100|FenroGenericRSFetchError", TalvoTest::ErrorOf([&] { missingColumn->RetrieveData(*data, 0, 0, -1); }));
}

// The reply's bytes, read by the driver's reply reader into the buffer's reply store, as the
// prefetch thread reads them.
void ReadIntoStore(FenroRowSetBuffer& io_buffer, const std::vector<hs2::TColumn>& in_columns)
{
    hs2::TCLIService_FetchResults_result result;
    // Thrift writes an optional member only when its __isset flag is set, so without the flags set
    // here the message would carry no row set.
    result.success.__isset.results = true;
    result.success.results.__set_columns(in_columns);
    result.__isset.success = true;
    auto bytes = std::make_shared<apache::thrift::transport::TMemoryBuffer>();
    apache::thrift::protocol::TBinaryProtocol protocol(bytes);
    protocol.writeMessageBegin("FetchResults", apache::thrift::protocol::T_REPLY, 0);
    result.write(&protocol);
    protocol.writeMessageEnd();
    // This copy of the message ends with the function, so everything the retrievers read
    // afterwards has to lie in the buffer or its reply store.
    const std::string message = bytes->getBufferAsString();
    // Hands the store the response of the last read before the same response is filled again. The
    // test below goes through this twice with one buffer.
    io_buffer.m_replyStore.TakeForReuse(io_buffer.m_fetchResultsResp);
    Talvo::Protocol::FetchReplyReader reader;
    reader.ReadReplyFromMemory(reinterpret_cast<const uint8_t*>(message.data()), message.size(), 0,
                               io_buffer.m_fetchResultsResp, &io_buffer.m_replyStore);
}

// Text and bytes of a decoded reply stay in the reply store, and the value vectors of those
// columns stay empty, while numbers go to their vectors as usual. The retrievers and segments have
// to give the same results as if the strings were in the vectors.
TEST_F(FenroDataRetrieverTest, TextDecodedIntoTheReplyStoreIsReadInPlace)
{
    const std::vector<hs2::TColumn> columns = {
        Column([](hs2::TColumn& c) {
            c.__set_stringVal(hs2::TStringColumn());
            c.stringVal.values = {"abcdefghij", "", "\xc3\xa9t\xc3\xa9"};
            c.stringVal.nulls = std::string(1, '\x02');
        }),
        Column([](hs2::TColumn& c) { c.__set_i32Val(hs2::TI32Column()); c.i32Val.values = {7, 8, 9}; }),
        Column([](hs2::TColumn& c) {
            c.__set_binaryVal(hs2::TBinaryColumn());
            c.binaryVal.values = {std::string("\x00\x01", 2), "xyz", ""};
        }),
    };
    ReadIntoStore(m_buffer, columns);
    // The vector is empty although the column has three rows, so the row check in NewRowSetFetched
    // has to count what the store holds.
    ASSERT_TRUE(m_buffer.m_fetchResultsResp.results.columns[0].stringVal.values.empty());
    m_buffer.m_numRows = 3;
    m_buffer.m_rowSetBufferStartRowIdx = 0;
    // Set by hand because ReadIntoStore does not record the lengths: one bitmap byte for the text
    // column, none for the other two.
    m_buffer.m_nullBitmapSizes = {1, 0, 0};
    m_buffer.NewRowSetFetched();
    ASSERT_FALSE(m_buffer.m_isGenericFetchError);
    ASSERT_TRUE(m_buffer.MoveToNextNonEmptySubPage());
    ASSERT_NE(nullptr, m_buffer.m_columnViews[0].m_inPlace);
    ASSERT_NE(nullptr, m_buffer.m_columnViews[2].m_inPlace);
    EXPECT_EQ(nullptr, m_buffer.m_columnViews[1].m_inPlace);

    AutoPtr<SqlTypeMetadata> varchar = SqlType(SQL_VARCHAR);
    AutoPtr<SqlTypeMetadata> varbinary = SqlType(SQL_VARBINARY);
    AutoPtr<IFenroDataRetriever> text = Retriever(FENRO_HS2_COLUMN_BASED, FENRO_C_STRING, *varchar, 0);
    AutoPtr<IFenroDataRetriever> bytes = Retriever(FENRO_HS2_COLUMN_BASED, FENRO_C_BINARY, *varbinary, 2);
    // Reads the integer column as text, so values from a vector and values from the store are read
    // side by side from one row set.
    AutoPtr<IFenroDataRetriever> number = Retriever(FENRO_HS2_COLUMN_BASED, FENRO_C_INT32, *varchar, 1);
    const auto read = [&](IFenroDataRetriever& in_retriever, const SqlTypeMetadata& in_metadata, long in_offset,
                          long in_maxSize) {
        AutoPtr<SqlData> data = m_dataFactory.CreateNewSqlData(in_metadata);
        data->SetNull(false);
        in_retriever.RetrieveData(*data, 0, in_offset, in_maxSize);
        return data->IsNull() ? std::string("NULL") : std::string(static_cast<const char*>(data->GetBuffer()), data->GetLength());
    };
    EXPECT_EQ("abcd", read(*text, *varchar, 0, 4));
    EXPECT_EQ("efghij", read(*text, *varchar, 4, -1));
    EXPECT_EQ(std::string("\x00\x01", 2), read(*bytes, *varbinary, 0, -1));
    EXPECT_EQ("7", read(*number, *varchar, 0, -1));
    // The value's row and the null cursor are moved together, here to row 1 and below to row 2.
    ++m_context.m_currentRowIdx;
    m_buffer.AdvanceNullCursor();
    // Row 1 holds an empty text whose bit is set in 0x02, so it has to come back as NULL and not
    // as an empty string.
    EXPECT_EQ("NULL", read(*text, *varchar, 0, -1));
    EXPECT_EQ("xyz", read(*bytes, *varbinary, 0, -1));
    ++m_context.m_currentRowIdx;
    m_buffer.AdvanceNullCursor();
    EXPECT_EQ("\xc3\xa9t\xc3\xa9", read(*text, *varchar, 0, -1));
    // An empty value without a NULL bit stays an empty value; the column has no bitmap at all.
    EXPECT_EQ("", read(*bytes, *varbinary, 0, -1));
    EXPECT_EQ("9", read(*number, *varchar, 0, -1));

    // In segments the converters read the same text and bytes where the store holds them, NULLs
    // from the column's bitmap; rows 1 and 2 start past the first offset.
    const auto segmentRows = [&](IFenroDataRetriever& in_retriever, talvo_uint64 in_first) {
        // The store ends with the lambda and the segment can point into it, so the rows are copied
        // into strings before it returns.
        FenroSegmentStore store;
        in_retriever.FillSegment(in_first, 3 - in_first, 0, store);
        const AbstractColumnSegment& segment = store.m_segment;
        EXPECT_EQ(AbstractColumnSegment::KIND_OFFSETS, segment.m_kind);
        std::vector<std::string> rows;
        for (talvo_uint64 i = 0; i < segment.m_rowCount; ++i)
        {
            if (segment.IsNullAt(i))
            {
                rows.push_back("NULL");
                continue;
            }
            // The value first: it writes the length, and argument order is unspecified.
            talvo_int64 length = 0;
            const char* value = static_cast<const char*>(segment.OffsetValueAt(i, length));
            rows.push_back(std::string(value, static_cast<size_t>(length)));
        }
        return rows;
    };
    EXPECT_EQ((std::vector<std::string>{"abcdefghij", "NULL", "\xc3\xa9t\xc3\xa9"}), segmentRows(*text, 0));
    // From row 1 on, the segment's position 0 has to look at bit 1 of the bitmap. Looking at bit 0
    // would show the empty text instead of the NULL.
    EXPECT_EQ((std::vector<std::string>{"NULL", "\xc3\xa9t\xc3\xa9"}), segmentRows(*text, 1));
    EXPECT_EQ((std::vector<std::string>{"xyz", ""}), segmentRows(*bytes, 1));

    // Text the store holds counts for the rows a block promises: one short is a failed fetch.
    std::vector<hs2::TColumn> shortText = columns;
    // The number and byte columns grow to four values and the text column stays at three, so with
    // four rows promised only the text in the store is short.
    shortText[1].i32Val.values.push_back(10);
    shortText[2].binaryVal.values.push_back("w");
    ReadIntoStore(m_buffer, shortText);
    m_buffer.m_numRows = 4;
    m_buffer.NewRowSetFetched();
    EXPECT_TRUE(m_buffer.m_isGenericFetchError);
}

TEST_F(FenroDataRetrieverTest, SubPagesOfThriftRowSets)
{
    // No rows: no sub-page and no preparer run.
    m_buffer.m_fetchResultsResp.results = hs2::TRowSet();
    // With no rows even a row set without columns is no error; there is simply nothing to enter.
    m_buffer.m_numRows = 0;
    m_buffer.NewRowSetFetched();
    EXPECT_FALSE(m_buffer.MoveToNextNonEmptySubPage());

    hs2::TColumn full = Column([](hs2::TColumn& c) { c.__set_i32Val(hs2::TI32Column()); c.i32Val.values = {1, 2, 3}; });
    // Three rows starting at row 1 give the sub-page from 1 up to, but not including, 3.
    LoadColumns({full}, 3, 1);
    EXPECT_EQ(1u, m_buffer.m_subPageStartRowIdx);
    EXPECT_EQ(3u, m_buffer.m_subPageEndRowIdx);
    // A Thrift row set has a single sub-page. The second call returns false and leaves the bounds
    // of the current one as they were, which the next line checks.
    EXPECT_FALSE(m_buffer.MoveToNextNonEmptySubPage());
    EXPECT_EQ(1u, m_buffer.m_subPageStartRowIdx);

    // A start row past the end leaves nothing to read.
    m_buffer.m_rowSetBufferStartRowIdx = 5;
    m_buffer.NewRowSetFetched();
    EXPECT_FALSE(m_buffer.MoveToNextNonEmptySubPage());
}

// Digits beyond the column's scale are cut off, not rounded, and the cut is reported to the
// listener with the original text. Without a listener the value keeps its digits.
TEST_F(FenroDataRetrieverTest, DecimalsAreCutToTheColumnScaleWithAWarning)
{
    struct Case
    {
        const char* name;
        FenroCType source;
        std::function<void(hs2::TColumn&)> fill;
        talvo_int16 scale;
        bool withListener;
        const char* value;
        const char* warning; // "" for none
    };
    auto str = [](std::string v) { return [v](hs2::TColumn& c) { c.__set_stringVal(hs2::TStringColumn()); c.stringVal.values = {v}; }; };
    // 2.5 at scale 0 becomes 2, so nothing is rounded up. "1.50" at scale 1 warns although its
    // value stays the same, because a digit was dropped. The smallest int64 is there because it
    // has no positive counterpart in that type, so converting it by negating it first would
    // overflow.
    const Case cases[] = {
        {"3.14159 scale 2", FENRO_C_STRING, str("3.14159"), 2, true, "3.14", "W 01000 FenroDecimalRightTruncationWarning (3.14159) r7 c0"},
        {"3.14159 scale 2 without listener", FENRO_C_STRING, str("3.14159"), 2, false, "3.14159", ""},
        {"2.5 scale 2", FENRO_C_STRING, str("2.5"), 2, true, "2.5", ""},
        {"1.50 scale 1", FENRO_C_STRING, str("1.50"), 1, true, "1.5", "W 01000 FenroDecimalRightTruncationWarning (1.50) r7 c0"},
        {"double 2.5 scale 0", FENRO_C_DOUBLE64, [](hs2::TColumn& c) { c.__set_doubleVal(hs2::TDoubleColumn()); c.doubleVal.values = {2.5}; }, 0, true, "2", "W 01000 FenroDecimalRightTruncationWarning (2.5) r7 c0"},
        {"int 7", FENRO_C_INT32, [](hs2::TColumn& c) { c.__set_i32Val(hs2::TI32Column()); c.i32Val.values = {7}; }, 0, true, "7", ""},
        {"boolean true", FENRO_C_BOOL, [](hs2::TColumn& c) { c.__set_boolVal(hs2::TBoolColumn()); c.boolVal.values = {true}; }, 0, true, "1", ""},
        {"bigint minimum", FENRO_C_INT64, [](hs2::TColumn& c) { c.__set_i64Val(hs2::TI64Column()); c.i64Val.values = {std::numeric_limits<talvo_int64>::min()}; }, 0, true, "-9223372036854775808", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_listener.m_records.clear();
        LoadColumns({Column(c.fill)}, 1);
        AutoPtr<SqlTypeMetadata> decimal = SqlType(SQL_DECIMAL);
        // Precision 38 leaves ample room for the digits before the point, so the scale alone
        // decides the outcome.
        decimal->SetPrecision(38);
        decimal->SetScale(c.scale);
        AutoPtr<IFenroDataRetriever> retriever =
            Retriever(FENRO_HS2_COLUMN_BASED, c.source, *decimal, 0, c.withListener ? &m_listener : nullptr);
        AutoPtr<SqlData> data = m_dataFactory.CreateNewSqlData(*decimal);
        data->SetNull(false);
        // The 7 is the result row that the warning names as "r7"; the cell itself is row 0 of the
        // buffer.
        EXPECT_FALSE(retriever->RetrieveData(*data, 7, 0, -1));
        EXPECT_EQ(c.value, ValueText(*data));
        EXPECT_EQ(std::string(c.warning), m_listener.m_records.empty() ? std::string() : m_listener.m_records.front());
    }
}

// Interval text goes through two steps: the retriever parses it into an interval value, and the
// conversions turn that into the application's ODBC struct and into text. The precisions in the
// metadata have to be carried through both, or large day counts and fine fractions would be lost.
TEST_F(FenroDataRetrieverTest, IntervalTextReachesTheApplicationWithNineDigitPrecisions)
{
    // Described as the server's interval columns are: leading and fractional precision 9.
    AutoPtr<SqlTypeMetadata> daySecond = SqlType(SQL_INTERVAL_DAY_TO_SECOND);
    daySecond->SetIntervalPrecision(9);
    daySecond->SetPrecision(9);
    AutoPtr<SqlTypeMetadata> yearMonth = SqlType(SQL_INTERVAL_YEAR_TO_MONTH);
    yearMonth->SetIntervalPrecision(9);
    struct Case
    {
        const char* text;
        bool isDaySecond;
        talvo_uint32 leading; // day or year
        talvo_uint32 fraction;
        bool isNegative;
        const char* asText;
    };
    // The sign is kept apart from the fields: "-3 04:05:06.123456789" gives day 3 with
    // interval_sign set. The fraction counts billionths of a second, so ".5" is 500000000 and is
    // written back with nine digits.
    const Case cases[] = {
        {"1000 00:00:00.000000000", true, 1000, 0, false, "1000 00:00:00.000000000"},
        {"999999999 23:59:59.999999999", true, 999999999, 999999999, false, "999999999 23:59:59.999999999"},
        {"-3 04:05:06.123456789", true, 3, 123456789, true, "-3 04:05:06.123456789"},
        {"0 00:00:01.5", true, 0, 500000000, false, "0 00:00:01.500000000"},
        {"999999999-11", false, 999999999, 0, false, "999999999-11"},
        {"-1000-01", false, 1000, 0, true, "-1000-01"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        const SqlTypeMetadata& metadata = c.isDaySecond ? *daySecond : *yearMonth;
        LoadColumns({Column([&](hs2::TColumn& col) { col.__set_stringVal(hs2::TStringColumn()); col.stringVal.values = {c.text}; })}, 1);
        AutoPtr<IFenroDataRetriever> retriever = Retriever(FENRO_HS2_COLUMN_BASED, FENRO_C_STRING, metadata);
        AutoPtr<SqlData> data = m_dataFactory.CreateNewSqlData(metadata);
        data->SetNull(false);
        retriever->RetrieveData(*data, 0, 0, -1);

        // The application asks for nine digits of each precision, as the column describes.
        AutoPtr<SqlCTypeMetadata> structType = CType(c.isDaySecond ? SQL_C_INTERVAL_DAY_TO_SECOND : SQL_C_INTERVAL_YEAR_TO_MONTH);
        // ODBC's default leading precision is two digits, in which 1000 days would not fit.
        structType->SetIntervalPrecision(9);
        structType->SetPrecision(9);
        const ConvTest::Outcome asStruct = Convert(*data, *structType, sizeof(SQL_INTERVAL_STRUCT));
        EXPECT_EQ("", asStruct.m_state);
        SQL_INTERVAL_STRUCT value;
        // Copied into a real struct because the conversion wrote into a plain array of bytes.
        std::memcpy(&value, asStruct.m_bytes.data(), sizeof(value));
        EXPECT_EQ(c.isNegative ? SQL_TRUE : SQL_FALSE, value.interval_sign);
        // intval is a union, so only the member that belongs to the interval's type may be read.
        if (c.isDaySecond)
        {
            EXPECT_EQ(c.leading, value.intval.day_second.day);
            EXPECT_EQ(c.fraction, value.intval.day_second.fraction);
        }
        else
        {
            EXPECT_EQ(c.leading, value.intval.year_month.year);
        }

        // The longest text, nine day digits with the time and nine fraction digits, has 28
        // characters, so 64 leaves no room for a truncation to be the cause of a failure.
        AutoPtr<SqlCTypeMetadata> charType = CType(SQL_C_CHAR, 64);
        const ConvTest::Outcome asText = Convert(*data, *charType, 64);
        EXPECT_EQ("", asText.m_state);
        EXPECT_EQ(c.asText, asText.Text());
    }
}
}

// Fills one segment from each column and then reads the same rows one by one with RetrieveData.
// The cells are the reference: values, NULLs and warnings of both have to be equal. The kind of
// segment is checked as well, because it tells whether values were copied or left in place.
TEST_F(FenroDataRetrieverTest, SegmentsHoldWhatTheCellsRead)
{
    // A cell as text; intervals by their fields (their padding bytes carry nothing).
    auto cellText = [](SqlData& in_data) {
        // An interval is taken through ToString and not by its bytes, since unused bytes between
        // its fields may differ between equal values.
        const void* value = in_data.GetBuffer();
        if (in_data.IsNull())
        {
            return std::string("NULL");
        }
        switch (in_data.GetMetadata()->GetTDWType())
        {
            case TDW_SQL_INTERVAL_YEAR_TO_MONTH: return static_cast<const TDWYearMonthInterval*>(value)->ToString();
            case TDW_SQL_INTERVAL_DAY_TO_SECOND: return static_cast<const TDWDaySecondInterval*>(value)->ToString(9, true);
            default: return ValueText(in_data);
        }
    };
    // The segment's row i as cellText gives a cell: kind 1 values copied into a value of the
    // column's type, kind 2 pairs as their bytes.
    auto segmentRowText = [&](const AbstractColumnSegment& in_segment, talvo_uint64 in_row, SqlData& io_scratch) {
        if (AbstractColumnSegment::KIND_DECIMAL_TEXTS == in_segment.m_kind)
        {
            // The text's value, or the parsed value, read as a cell.
            const AbstractColumnSegment::Pair& pair = in_segment.m_pairs[in_row];
            if (AbstractColumnSegment::NULL_LENGTH == pair.m_length)
            {
                return std::string("NULL");
            }
            // PARSED_LENGTH is a marker, not a length: m_value then points at a finished
            // TDWExactNumericType instead of characters. It has to be tested before the length is
            // used as a size.
            const TDWExactNumericType value = (AbstractColumnSegment::PARSED_LENGTH == pair.m_length)
                ? *static_cast<const TDWExactNumericType*>(pair.m_value)
                : TDWExactNumericType(static_cast<const char*>(pair.m_value), static_cast<size_t>(pair.m_length), true);
            *static_cast<TDWExactNumericType*>(io_scratch.GetBuffer()) = value;
            io_scratch.SetNull(false);
            return cellText(io_scratch);
        }
        if (AbstractColumnSegment::KIND_PAIRS == in_segment.m_kind)
        {
            const AbstractColumnSegment::Pair& pair = in_segment.m_pairs[in_row];
            if (AbstractColumnSegment::NULL_LENGTH == pair.m_length)
            {
                return std::string("NULL");
            }
            // NULL_LENGTH was ruled out just before, so the length is a real size, and 0 means an
            // empty value.
            return std::string(static_cast<const char*>(pair.m_value), static_cast<size_t>(pair.m_length));
        }
        if (AbstractColumnSegment::KIND_OFFSETS == in_segment.m_kind)
        {
            talvo_int64 length = 0;
            return in_segment.IsNullAt(in_row)
                ? std::string("NULL")
                : std::string(static_cast<const char*>(in_segment.OffsetValueAt(in_row, length)), static_cast<size_t>(length));
        }
        const bool isBitmap = (AbstractColumnSegment::KIND_BITMAP_STRIDED == in_segment.m_kind);
        // A bitmap segment has one width for all its rows and takes NULLs from the bitmap. The
        // other strided kind has a length for each row, m_lengthStride bytes apart, which is why
        // the pointer is moved in bytes and not in elements.
        const talvo_int64 length = isBitmap
            ? (in_segment.IsNullAt(in_row) ? AbstractColumnSegment::NULL_LENGTH : in_segment.m_valueLength)
            : *reinterpret_cast<const talvo_int64*>(reinterpret_cast<const unsigned char*>(in_segment.m_lengths) +
                                                   in_row * in_segment.m_lengthStride);
        if (AbstractColumnSegment::NULL_LENGTH == length)
        {
            return std::string("NULL");
        }
        // Checked before the copy, because the copy takes as many bytes as the scratch value
        // holds.
        EXPECT_EQ(static_cast<talvo_int64>(io_scratch.GetLength()), length);
        std::memcpy(io_scratch.GetBuffer(),
                    static_cast<const unsigned char*>(in_segment.m_data) + in_row * in_segment.m_dataStride,
                    io_scratch.GetLength());
        io_scratch.SetNull(false);
        return cellText(io_scratch);
    };
    // Rows 0 to 9 of each column, NULL at rows 2 and 9; the segment takes rows 1 to 8 of the
    // sub-page that starts at row 1.
    auto nulls = [] { return std::string(1, static_cast<char>((1 << 2))) + std::string(1, '\x02'); };
    auto ints = [&](hs2::TColumn& c) {
        c.__set_i32Val(hs2::TI32Column());
        // The values under the NULL bits, here 2 and 9, are ordinary numbers and must not show up.
        // The smallest int32 is written as a subtraction because 2147483648 is not an int, and the
        // minus would be applied to it only afterwards.
        c.i32Val.values = {0, -1, 2, 2147483647, -2147483647 - 1, 5, 6, 7, 8, 9};
        c.i32Val.nulls = nulls();
    };
    auto texts = [&](std::vector<std::string> in_values) {
        // Captures copies of the values and of the bitmap function, as the returned function runs
        // after this call is over.
        return [in_values, nulls](hs2::TColumn& c) {
            c.__set_stringVal(hs2::TStringColumn());
            c.stringVal.values = in_values;
            c.stringVal.nulls = nulls();
        };
    };
    struct Case
    {
        const char* name;
        FenroCType source;
        talvo_int16 sqlType;
        std::function<void(hs2::TColumn&)> fill;
        talvo_uint32 kind;
        bool inPlace; // values read where the row set holds them
        bool takesDecimalTexts = false; // the converter takes canonical decimal texts
    };
    // Row 1 is an empty text that is not NULL, row 3 has characters of two, three and four bytes,
    // and row 4 is long enough to be stored outside the string object itself.
    const std::vector<std::string> words = {"zero", "", "two", "Grüße 日本 😀", std::string(300, 'x'), "five", "6", "7", "8", "9"};
    // When source and target have the same form, the segment points at the stored values
    // (KIND_BITMAP_STRIDED, or KIND_PAIRS for text and bytes). When a conversion is needed, the
    // results are written to the store, as KIND_STRIDED or as KIND_PAIRS for a number turned into
    // text. The "x" under the NULL rows of dates, timestamps and intervals would fail to parse, so
    // NULLs have to be recognised before any conversion.
    const Case cases[] = {
        {"INT in place", FENRO_C_INT32, SQL_INTEGER, ints, AbstractColumnSegment::KIND_BITMAP_STRIDED, true},
        {"INT as BIGINT", FENRO_C_INT32, SQL_BIGINT, ints, AbstractColumnSegment::KIND_STRIDED, false},
        {"INT as text", FENRO_C_INT32, SQL_VARCHAR, ints, AbstractColumnSegment::KIND_PAIRS, false},
        {"BIGINT in place", FENRO_C_INT64, SQL_BIGINT,
         [&](hs2::TColumn& c) {
             c.__set_i64Val(hs2::TI64Column());
             c.i64Val.values = {0, 1, 2, std::numeric_limits<talvo_int64>::min(), 4, 5, 6, 7, 8, 9};
             c.i64Val.nulls = nulls();
         },
         AbstractColumnSegment::KIND_BITMAP_STRIDED, true},
        {"BOOLEAN as BIT", FENRO_C_BOOL, SQL_BIT,
         [&](hs2::TColumn& c) {
             c.__set_boolVal(hs2::TBoolColumn());
             c.boolVal.values = {true, false, true, true, false, true, false, true, false, true};
             c.boolVal.nulls = nulls();
         },
         AbstractColumnSegment::KIND_STRIDED, false},
        {"FLOAT from doubles", FENRO_C_DOUBLE64, SQL_REAL,
         [&](hs2::TColumn& c) {
             c.__set_doubleVal(hs2::TDoubleColumn());
             c.doubleVal.values = {0.1, 0.13, 2.0, 1e300, -0.0, 5.5, 6.25, 7.0, 8.0, 9.0};
             c.doubleVal.nulls = nulls();
         },
         AbstractColumnSegment::KIND_STRIDED, false},
        {"DOUBLE in place", FENRO_C_DOUBLE64, SQL_DOUBLE,
         [&](hs2::TColumn& c) {
             c.__set_doubleVal(hs2::TDoubleColumn());
             c.doubleVal.values = {0.1, 0.13, 2.0, 1e300, -0.0, 5.5, 6.25, 7.0, 8.0, 9.0};
             c.doubleVal.nulls = nulls();
         },
         AbstractColumnSegment::KIND_BITMAP_STRIDED, true},
        {"STRING", FENRO_C_STRING, SQL_VARCHAR, texts(words), AbstractColumnSegment::KIND_PAIRS, true},
        {"STRING as INT", FENRO_C_STRING, SQL_INTEGER, texts({"0", "1", "2", "-3", "44", "5", "6", "7", "8", "9"}),
         AbstractColumnSegment::KIND_STRIDED, false},
        {"BINARY", FENRO_C_BINARY, SQL_VARBINARY,
         [&](hs2::TColumn& c) {
             c.__set_binaryVal(hs2::TBinaryColumn());
             c.binaryVal.values = {"a", std::string("\0\1", 2), "", "ccc", "d", "e", "f", "g", "h", "i"};
             c.binaryVal.nulls = nulls();
         },
         AbstractColumnSegment::KIND_PAIRS, true},
        {"DECIMAL", FENRO_C_STRING, SQL_DECIMAL,
         texts({"0", "3.14159", "2", "-12.5", "99999999999999999999999999999999999.99", "5.00", "6.001", "7", "8", "9"}),
         AbstractColumnSegment::KIND_STRIDED, false},
        // Text in the column's form (scale 2) stays where the row set holds it; the rest is parsed.
        {"DECIMAL as its texts", FENRO_C_STRING, SQL_DECIMAL,
         texts({"0", "3.14", "2", "-12.50", "99999999999999999999999999999999999.99", "0.50", "6.001", "-0.00", "8", "9"}),
         AbstractColumnSegment::KIND_DECIMAL_TEXTS, true, true},
        {"DATE", FENRO_C_STRING, SQL_TYPE_DATE,
         texts({"2000-01-01", "2024-02-29", "x", "0001-01-01", "9999-12-31", "2000-01-05", "2000-01-06", "2000-01-07",
                "2000-01-08", "x"}),
         AbstractColumnSegment::KIND_STRIDED, false},
        {"TIMESTAMP", FENRO_C_STRING, SQL_TYPE_TIMESTAMP,
         texts({"2000-01-01 00:00:00", "2024-02-29 23:59:59.123456", "x", "1900-01-01 00:00:00.000000001",
                "2000-01-04 01:02:03", "2000-01-05 01:02:03.5", "2000-01-06 00:00:00", "2000-01-07 00:00:00",
                "2000-01-08 00:00:00", "x"}),
         AbstractColumnSegment::KIND_STRIDED, false},
        {"INTERVAL YEAR TO MONTH", FENRO_C_STRING, SQL_INTERVAL_YEAR_TO_MONTH,
         texts({"0-0", "1-2", "x", "-3-11", "999999999-11", "5-5", "6-6", "7-7", "8-8", "x"}),
         AbstractColumnSegment::KIND_STRIDED, false},
        {"INTERVAL DAY TO SECOND", FENRO_C_STRING, SQL_INTERVAL_DAY_TO_SECOND,
         texts({"0 00:00:00.000000000", "1 02:03:04.500000000", "x", "-3 04:05:06.789000000",
                "123456789 23:59:59.999999999", "5 00:00:00.0", "6 00:00:00.0", "7 00:00:00.0", "8 00:00:00.0", "x"}),
         AbstractColumnSegment::KIND_STRIDED, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        hs2::TColumn column = Column(c.fill);
        // Ten rows starting at row 1, so segment position 0 is row 1 of the vectors and an
        // off-by-one between the two would show.
        LoadColumns({column}, 10, 1);
        AutoPtr<SqlTypeMetadata> metadata = SqlType(c.sqlType);
        if (SQL_DECIMAL == c.sqlType)
        {
            // The scale of 2 decides which decimals are cut: 3.14159 and 6.001 have too many
            // digits and give warnings.
            metadata->SetPrecision(38);
            metadata->SetScale(2);
        }
        AutoPtr<IFenroDataRetriever> retriever = Retriever(FENRO_HS2_COLUMN_BASED, c.source, *metadata, 0, &m_listener);
        ASSERT_TRUE(retriever->IsBulkReadable());
        m_listener.m_records.clear();
        FenroSegmentStore store;
        // Has to be set before the fill, which chooses between keeping decimal texts and parsing
        // them by it.
        store.m_takesDecimalTexts = c.takesDecimalTexts;
        // Takes rows 1 to 8 and numbers them from result row 40. Row 2 is NULL at position 1, and
        // the NULL of row 9 lies just behind the last row taken.
        retriever->FillSegment(1, 8, 40, store);
        // A decimal's cuts are held for the result to post once it knows which cells count.
        EXPECT_TRUE(m_listener.m_records.empty());
        for (const FenroSegmentStore::HeldCut& cut : store.m_heldCuts)
        {
            // Posts the held cuts as the result would, so the records can be compared with those
            // the cell reads produce.
            PostDecimalCutWarning(cut.m_text, cut.m_row, cut.m_column, *store.m_cutListener);
        }
        const std::vector<std::string> segmentWarnings = m_listener.m_records;
        const AbstractColumnSegment& segment = store.m_segment;
        EXPECT_EQ(c.kind, segment.m_kind);
        EXPECT_EQ(8u, segment.m_rowCount);
        EXPECT_EQ(0, segment.m_columnIndex);
        if (c.inPlace)
        {
            // Read where the row set keeps them: nothing copied.
            const void* first = (AbstractColumnSegment::KIND_BITMAP_STRIDED != c.kind) ? segment.m_pairs[0].m_value : segment.m_data;
            const auto& stored = m_buffer.m_fetchResultsResp.results.columns[0];
            // Each address is that of element 1, because the segment starts at row 1. For text and
            // bytes it is the address of the characters, not of the string object.
            const void* expected = stored.__isset.i32Val ? static_cast<const void*>(&stored.i32Val.values[1])
                : stored.__isset.i64Val ? static_cast<const void*>(&stored.i64Val.values[1])
                : stored.__isset.doubleVal ? static_cast<const void*>(&stored.doubleVal.values[1])
                : stored.__isset.stringVal ? static_cast<const void*>(stored.stringVal.values[1].data())
                : static_cast<const void*>(stored.binaryVal.values[1].data());
            EXPECT_EQ(expected, first);
        }
        if (AbstractColumnSegment::KIND_DECIMAL_TEXTS == c.kind)
        {
            // Rows 1 to 8: texts, a NULL, texts, the cut "6.001", the zero, the short "8".
            std::string forms;
            for (talvo_uint64 i = 0; i < 8; ++i)
            {
                const talvo_int64 length = segment.m_pairs[i].m_length;
                forms += (AbstractColumnSegment::NULL_LENGTH == length) ? 'N' : ((AbstractColumnSegment::PARSED_LENGTH == length) ? 'P' : 'T');
            }
            // Only a text already written with the column's two decimals stays as it is. "6.001"
            // has one digit too many, "8" has none after the point, and "-0.00" carries a sign on
            // a zero, so these three are parsed.
            EXPECT_EQ("TNTTTPPP", forms);
        }
        // The same rows cell by cell, with their warnings.
        m_listener.m_records.clear();
        // Gives the copied bytes a value of the column's type to land in, so both sides are turned
        // into text by the same code.
        AutoPtr<SqlData> scratch = m_dataFactory.CreateNewSqlData(*metadata);
        for (talvo_uint64 i = 0; i < 8; ++i)
        {
            const talvo_uint64 row = 1 + i;
            // The position is set directly instead of advanced: row 8, for example, is bit 0 of
            // bitmap byte 1.
            m_context.m_currentRowIdx = row;
            m_buffer.m_nullByteIdx = row / 8;
            m_buffer.m_nullBitIdx = static_cast<talvo_uint8>(row % 8);
            AutoPtr<SqlData> data = m_dataFactory.CreateNewSqlData(*metadata);
            data->SetNull(false);
            const std::string error = TalvoTest::ErrorOf(
                [&] { retriever->RetrieveData(*data, static_cast<unsigned long>(40 + i), 0, -1); });
            // Stops here on an error, since the value would not be filled and comparing it would
            // tell nothing.
            ASSERT_EQ("no error", error) << "row " << row;
            EXPECT_EQ(cellText(*data), segmentRowText(segment, i, *scratch)) << "row " << row;
        }
        // Both lists have to agree in order and in row numbers, which works because the cells are
        // read with the same numbers 40 + i that the segment was given.
        EXPECT_EQ(m_listener.m_records, segmentWarnings);
    }
}

// Values can stay in the batch they came in, booleans as single bits and dates as day counts from
// 1970-01-01. Both ways of reading have to take them from there and ignore the Thrift members of
// the same columns.
TEST_F(FenroDataRetrieverTest, BooleansAndDatesLeftInTheirBatchAreReadThere)
{
    // Rows 0 to 9, NULL at rows 2 and 9 (a validity bitmap, as Arrow's); booleans 1101001101
    // from a bit that is not the first of its byte, dates as their day counts.
    const std::string validity = std::string(1, static_cast<char>(0xFB)) + std::string(1, '\x01');
    const char* const bits = "1101001101";
    // -719162 is 0001-01-01 and 2932896 is 9999-12-31, the ends of the supported years. -719528 is
    // the first day of year 0, a leap year, so 366 + 365 days later is 0002-01-01. The 77777777 of
    // row 2 is far outside that range but lies under a NULL, so it must not be converted.
    const talvo_int32 days[10] = {0, -719162, 77777777, 2932896, 11016, -1, -719528 + 366 + 365, 19000, 1, 0};
    const char* const dates[10] = {"1970-01-01", "0001-01-01", "NULL", "9999-12-31", "2000-02-29",
                                   "1969-12-31", "0002-01-01", "2022-01-08", "1970-01-02", "NULL"};
    // The ten bits start on a byte boundary, inside the first byte, and inside the second byte.
    // From bit 13 they fill bits 13 to 22, so the reading has to step over whole bytes as well.
    for (unsigned firstBit : {0u, 3u, 13u})
    {
        SCOPED_TRACE("first bit " + std::to_string(firstBit));
        // The bits around the ten used ones alternate between 0 and 1, so reading from a wrong
        // first bit picks up wrong values instead of harmless zeros.
        std::vector<talvo_uint8> packed(4, 0xAA);
        for (unsigned r = 0; r < 10; ++r)
        {
            const unsigned bit = firstBit + r;
            packed[bit / 8] = static_cast<talvo_uint8>(('1' == bits[r]) ? (packed[bit / 8] | (1u << (bit % 8)))
                                                                          : (packed[bit / 8] & ~(1u << (bit % 8))));
        }
        // The members hold decoys: only the batch's values may be read.
        hs2::TColumn flags;
        flags.__set_boolVal(hs2::TBoolColumn());
        flags.boolVal.values.assign(10, false);
        flags.boolVal.nulls = validity;
        hs2::TColumn day;
        day.__set_stringVal(hs2::TStringColumn());
        // A date that does not occur in the expected list, repeated for all ten rows: the member
        // has enough rows to pass the row check, but any value read from it is recognised.
        day.stringVal.values.assign(10, "1999-01-01");
        day.stringVal.nulls = validity;
        std::vector<FenroInPlaceValues> inPlace(2);
        // The entry gives the number of values, where they start, their form and the first bit;
        // the last flag, set for the next entry only, marks int32 values as day counts.
        inPlace[0] = {true, nullptr, nullptr, 10, packed.data(), FENRO_C_BOOL, firstBit, false};
        inPlace[1] = {true, nullptr, nullptr, 10, days, FENRO_C_INT32, 0, true};
        LoadColumns({flags, day}, 10, 1, inPlace);
        m_buffer.m_isNullBitValidityBit = true;

        struct Case
        {
            const char* name;
            talvo_uint16 column;
            FenroCType source;
            talvo_int16 sqlType;
            talvo_uint32 kind;
        };
        // A boolean read as BIT keeps its packed form, while a boolean read as INTEGER has to be
        // widened and is therefore copied. A date is handed on as its day count and becomes a
        // calendar date only later.
        const Case cases[] = {
            {"BOOLEAN as BIT", 0, FENRO_C_BOOL, SQL_BIT, AbstractColumnSegment::KIND_BITS},
            {"BOOLEAN as INT", 0, FENRO_C_BOOL, SQL_INTEGER, AbstractColumnSegment::KIND_STRIDED},
            {"DATE", 1, FENRO_C_STRING, SQL_TYPE_DATE, AbstractColumnSegment::KIND_DAY_COUNTS},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            AutoPtr<SqlTypeMetadata> metadata = SqlType(c.sqlType);
            AutoPtr<IFenroDataRetriever> retriever = Retriever(FENRO_HS2_COLUMN_BASED, c.source, *metadata, c.column);
            FenroSegmentStore store;
            // Rows 2 to 9, so both the first and the last row of the segment are NULL, one in each
            // byte of the validity bitmap.
            retriever->FillSegment(2, 8, 0, store);
            const AbstractColumnSegment& segment = store.m_segment;
            ASSERT_EQ(c.kind, segment.m_kind);
            ASSERT_EQ(8u, segment.m_rowCount);
            if (AbstractColumnSegment::KIND_STRIDED != c.kind)
            {
                // Nothing copied: the segment points into the batch.
                EXPECT_EQ((AbstractColumnSegment::KIND_BITS == c.kind) ? static_cast<const void*>(packed.data())
                                                                        : static_cast<const void*>(days + 2),
                          segment.m_data);
            }
            for (talvo_uint64 i = 0; i < 8; ++i)
            {
                const talvo_uint64 row = 2 + i;
                SCOPED_TRACE("row " + std::to_string(row));
                std::string expected = (2 == row || 9 == row) ? "NULL"
                    : (1 == c.column) ? dates[row]
                                       : std::string(1, bits[row]);
                // The cell road.
                m_context.m_currentRowIdx = row;
                m_buffer.m_nullByteIdx = row / 8;
                m_buffer.m_nullBitIdx = static_cast<talvo_uint8>(row % 8);
                AutoPtr<SqlData> data = m_dataFactory.CreateNewSqlData(*metadata);
                data->SetNull(false);
                retriever->RetrieveData(*data, 0, 0, -1);
                const auto text = [&](SqlData& in_data) {
                    return in_data.IsNull() ? std::string("NULL")
                        : (1 == c.column) ? static_cast<const TDWDate*>(in_data.GetBuffer())->ToString()
                                           : ValueText(in_data);
                };
                EXPECT_EQ(expected, text(*data));
                // The segment's row.
                std::string fromSegment = "NULL";
                if (AbstractColumnSegment::KIND_STRIDED == c.kind)
                {
                    // Copied values lie one after the other here, so lengths and values are both
                    // read by plain index.
                    const talvo_int64 length = segment.m_lengths[i];
                    if (AbstractColumnSegment::NULL_LENGTH != length)
                    {
                        fromSegment = std::to_string(static_cast<const talvo_int32*>(segment.m_data)[i]);
                    }
                }
                else if (!segment.IsNullAt(i))
                {
                    if (AbstractColumnSegment::KIND_BITS == c.kind)
                    {
                        // m_valueFirstBit already includes the two skipped rows: with a first bit
                        // of 3, row 2 is bit 5 of the packed bytes.
                        const talvo_uint64 bit = segment.m_valueFirstBit + i;
                        fromSegment = std::to_string((static_cast<const talvo_uint8*>(segment.m_data)[bit / 8] >> (bit % 8)) & 1);
                    }
                    else
                    {
                        const DayCountDate date = DayCountDate::Of(static_cast<const talvo_int32*>(segment.m_data)[i]);
                        fromSegment = TDWDate(date.m_year, date.m_month, date.m_day).ToString();
                    }
                }
                EXPECT_EQ(expected, fromSegment);
            }
            FenroSegmentStore empty;
            retriever->FillSegment(2, 0, 0, empty);
            // A range of no rows is allowed and gives an empty segment instead of an error.
            EXPECT_EQ(0u, empty.m_segment.m_rowCount);
        }
        // Day counts are no text: a text retriever over them fails instead of misreading them.
        AutoPtr<SqlTypeMetadata> text = SqlType(SQL_VARCHAR);
        AutoPtr<IFenroDataRetriever> asText = Retriever(FENRO_HS2_COLUMN_BASED, FENRO_C_STRING, *text, 1);
        // Row 3 is not NULL, so the read cannot end early at the NULL check and has to refuse the
        // day count itself.
        m_context.m_currentRowIdx = 3;
        m_buffer.m_nullByteIdx = 0;
        m_buffer.m_nullBitIdx = 3;
        AutoPtr<SqlData> data = m_dataFactory.CreateNewSqlData(*text);
        EXPECT_EQ("HY000|100|FenroGenericRSFetchError", TalvoTest::ErrorPrefix([&] { asText->RetrieveData(*data, 0, 0, -1); }, 3));
        FenroSegmentStore store;
        EXPECT_EQ("HY000|100|FenroGenericRSFetchError", TalvoTest::ErrorPrefix([&] { asText->FillSegment(2, 8, 0, store); }, 3));
        // Puts the buffer back to the null-bit reading before the next round loads it.
        m_buffer.m_isNullBitValidityBit = false;
    }
}

// A segment covers many cells at once, but a failure has to look as if the cells had been read one
// by one: the same error text, and the row of the first cell that fails.
TEST_F(FenroDataRetrieverTest, SegmentsFailAsTheirFirstFailingCell)
{
    struct Case
    {
        const char* name;
        FenroCType source;
        talvo_int16 sqlType;
        std::function<void(hs2::TColumn&)> fill;
    };
    const Case cases[] = {
        // Row 3 holds a value that does not fit; row 5 text that is no date.
        {"BIGINT into INT", FENRO_C_INT64, SQL_INTEGER,
         [](hs2::TColumn& c) {
             c.__set_i64Val(hs2::TI64Column());
             c.i64Val.values = {0, 1, 2, 1LL << 40, 4, 5};
         }},
        {"text into DATE", FENRO_C_STRING, SQL_TYPE_DATE,
         [](hs2::TColumn& c) {
             c.__set_stringVal(hs2::TStringColumn());
             c.stringVal.values = {"2000-01-01", "2000-01-01", "2000-01-01", "2000-01-01", "2000-01-01", "then"};
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        hs2::TColumn column = Column(c.fill);
        LoadColumns({column}, 6);
        AutoPtr<SqlTypeMetadata> metadata = SqlType(c.sqlType);
        AutoPtr<IFenroDataRetriever> retriever = Retriever(FENRO_HS2_COLUMN_BASED, c.source, *metadata);
        std::string cellError;
        talvo_uint64 failedRow = 0;
        // Stops at the first failing row and leaves its number in failedRow: 3 for the BIGINT
        // column and 5 for the text column.
        for (talvo_uint64 row = 0; row < 6 && cellError.empty(); ++row)
        {
            // The null cursor can stay where it is, because these columns have no bitmap and so no
            // NULLs.
            m_context.m_currentRowIdx = row;
            AutoPtr<SqlData> data = m_dataFactory.CreateNewSqlData(*metadata);
            const std::string error = TalvoTest::ErrorOf([&] { retriever->RetrieveData(*data, 0, 0, -1); });
            cellError = ("no error" == error) ? std::string() : error;
            failedRow = row;
        }
        ASSERT_FALSE(cellError.empty());
        // Declared outside the lambda, so m_failedRow can still be read after the fill has thrown.
        FenroSegmentStore store;
        EXPECT_EQ(cellError, TalvoTest::ErrorOf([&] { retriever->FillSegment(0, 6, 0, store); }));
        EXPECT_EQ(failedRow, store.m_failedRow);
    }
    // A row-based row set is not read in segments.
    AutoPtr<SqlTypeMetadata> integer = SqlType(SQL_INTEGER);
    // Callers have to ask IsBulkReadable before they fill a segment; rows are read cell by cell.
    EXPECT_FALSE(Retriever(FENRO_HS2_ROW_BASED, FENRO_C_INT32, *integer)->IsBulkReadable());
}

// HiveServer1 text cells: one row's cells set as the client's row splitting sets them.
class FenroHS1DataRetrieverTest : public FenroDataRetrieverTest
{
protected:
    // The cell list holds a pointer and a length, not a copy, so the text is kept in m_row.
    // Pointing at in_cell would leave the list dangling when the argument is a temporary, as it is
    // for string literals.
    void SetCell(const std::string& in_cell)
    {
        m_row = in_cell;
        m_context.m_hs1Cells.assign(1, std::make_pair(m_row.data(), m_row.size()));
    }

    // The cell read into a column of in_metadata's type, as text: the value, "NULL" or the error.
    std::string ReadHS1(const std::string& in_cell, const SqlTypeMetadata& in_metadata,
                        IWarningListener* in_listener = nullptr)
    {
        SetCell(in_cell);
        std::string text;
        const std::string error = TalvoTest::ErrorOf([&] {
            AutoPtr<IFenroDataRetriever> retriever =
                FenroCreateHS1DataRetriever(&in_metadata, in_listener, &m_context, 0);
            AutoPtr<SqlData> data = m_dataFactory.CreateNewSqlData(in_metadata);
            data->SetNull(false);
            // The 3 is the result row that appears as "r3" in a decimal warning. Read whole, a
            // cell leaves nothing for a further call, so the result has to be false.
            EXPECT_FALSE(retriever->RetrieveData(*data, 3, 0, -1));
            // Dates and timestamps are objects in the buffer, for which ValueText would print raw
            // bytes; they go through their own ToString. A NULL of any type goes to ValueText,
            // which checks for it before it touches the buffer.
            const TDWType type = in_metadata.GetTDWType();
            if (data->IsNull() || ((TDW_SQL_TYPE_DATE != type) && (TDW_SQL_TYPE_TIMESTAMP != type)))
            {
                text = ValueText(*data);
            }
            else if (TDW_SQL_TYPE_DATE == type)
            {
                text = static_cast<const TDWDate*>(data->GetBuffer())->ToString();
            }
            else
            {
                // Three fraction digits are asked for, so ".5" comes back as ".500".
                text = static_cast<const TDWTimestamp*>(data->GetBuffer())->ToString(3, true);
            }
        });
        return ("no error" == error) ? text : error;
    }

    // Holds the text that m_context.m_hs1Cells points into, so it must not change between SetCell
    // and the reads.
    std::string m_row;
};

// All HiveServer1 cells arrive as text, and the column type alone decides how they are parsed.
// These cases fix which texts count as NULL, which are errors and which are read only in part.
TEST_F(FenroHS1DataRetrieverTest, CellsByColumnType)
{
    struct Case
    {
        const char* cell;
        talvo_int16 sqlType;
        bool isUnsigned;
        const char* expected;
    };
    // Only the exact word "NULL" is a NULL; "null" and "NULLS" are ordinary text. A bit takes just
    // "true" and "false" in lower case, so even "1" is refused. Whole numbers stop at the first
    // character that is no digit, so "12abc" gives 12, but 2147483648 is an error for INTEGER
    // because it is one too large. 1e40 is beyond the range of a float and becomes infinity as
    // REAL, while DOUBLE holds it.
    const Case cases[] = {
        {"NULL", SQL_VARCHAR, false, "NULL"},
        {"NULL", SQL_BIT, false, "NULL"},
        {"NULL", SQL_INTEGER, false, "NULL"},
        {"NULL", SQL_DOUBLE, false, "NULL"},
        {"NULL", SQL_DECIMAL, false, "NULL"},
        {"NULL", SQL_TYPE_DATE, false, "NULL"},
        {"NULL", SQL_TYPE_TIMESTAMP, false, "NULL"},
        {"NULL", SQL_VARBINARY, false, "NULL"},
        {"null", SQL_VARCHAR, false, "null"},
        {"NULLS", SQL_VARCHAR, false, "NULLS"},
        {"", SQL_VARCHAR, false, ""},
        {"x\ty", SQL_WVARCHAR, false, "x\ty"},
        {"true", SQL_BIT, false, "1"},
        {"false", SQL_BIT, false, "0"},
        {"TRUE", SQL_BIT, false, "HY000|100|DataConversionError|TRUE|string cell info|bit"},
        {"null", SQL_BIT, false, "HY000|100|DataConversionError|null|string cell info|bit"},
        {"1", SQL_BIT, false, "HY000|100|DataConversionError|1|string cell info|bit"},
        {"12abc", SQL_INTEGER, false, "12"},
        {"-128", SQL_TINYINT, false, "-128"},
        {"255", SQL_TINYINT, true, "255"},
        {"32767", SQL_SMALLINT, false, "32767"},
        {"4294967295", SQL_INTEGER, true, "4294967295"},
        {"-9223372036854775808", SQL_BIGINT, false, "-9223372036854775808"},
        {"18446744073709551615", SQL_BIGINT, true, "18446744073709551615"},
        {"2147483648", SQL_INTEGER, false, "HY000|3|StrToNumConvFailedOverflow|2147483648"},
        {"128", SQL_TINYINT, false, "HY000|3|StrToNumConvFailedOverflow|128"},
        {"1.5", SQL_DOUBLE, false, "1.5"},
        {"1e40", SQL_REAL, false, "INFINITY"},
        {"1e40", SQL_DOUBLE, false, "1e+040"},
        {"12.50", SQL_DECIMAL, false, "12.50"},
        {"12x", SQL_DECIMAL, false, "22018|3|TDWNumericStringError|12x|ToString"},
        {"2024-01-02", SQL_TYPE_DATE, false, "2024-01-02"},
        {"2024-01-02 03:04:05.5", SQL_TYPE_TIMESTAMP, false, "2024-01-02 03:04:05.500"},
        {"abc", SQL_VARBINARY, false, "abc"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.cell) + " as " + std::to_string(c.sqlType));
        AutoPtr<SqlTypeMetadata> metadata = SqlType(c.sqlType, c.isUnsigned);
        if (SQL_DECIMAL == c.sqlType)
        {
            // Scale 2 fits "12.50" exactly, so the cell keeps its trailing zero and no cut comes
            // into play.
            metadata->SetPrecision(38);
            metadata->SetScale(2);
        }
        EXPECT_EQ(c.expected, ReadHS1(c.cell, *metadata));
    }
}

TEST_F(FenroHS1DataRetrieverTest, NotANumberAndInfinityReadAsTheirValues)
{
    AutoPtr<SqlTypeMetadata> metadata = SqlType(SQL_DOUBLE);
    for (const char* cell : {"NaN", "Infinity", "-Infinity"})
    {
        SCOPED_TRACE(cell);
        SetCell(cell);
        AutoPtr<IFenroDataRetriever> retriever = FenroCreateHS1DataRetriever(metadata.Get(), nullptr, &m_context, 0);
        AutoPtr<SqlData> data = m_dataFactory.CreateNewSqlData(*metadata);
        data->SetNull(false);
        retriever->RetrieveData(*data, 0, 0, -1);
        const double value = *static_cast<const double*>(data->GetBuffer());
        // NaN is not equal to anything, itself included, so it is tested with isnan. For the
        // infinities the sign is checked as well.
        if ('N' == cell[0])
        {
            EXPECT_TRUE(std::isnan(value));
        }
        else
        {
            EXPECT_TRUE(std::isinf(value));
            EXPECT_EQ('-' == cell[0], value < 0);
        }
    }
}

TEST_F(FenroHS1DataRetrieverTest, TypesWithoutARetrieverAreRefused)
{
    // The refusal comes at creation, before any cell is set. Of the interval types only DAY TO
    // SECOND and YEAR TO MONTH have a retriever, which the second loop confirms.
    for (talvo_int16 sqlType : {SQL_NUMERIC, SQL_TYPE_TIME, SQL_GUID, SQL_INTERVAL_DAY, SQL_INTERVAL_YEAR,
                                SQL_INTERVAL_HOUR_TO_SECOND})
    {
        SCOPED_TRACE(sqlType);
        AutoPtr<SqlTypeMetadata> metadata = SqlType(sqlType);
        EXPECT_EQ("HY000|100|FenroUnknownType", TalvoTest::ErrorOf([&] {
                      FenroCreateHS1DataRetriever(metadata.Get(), nullptr, &m_context, 0);
                  }));
    }
    for (talvo_int16 sqlType : {SQL_INTERVAL_DAY_TO_SECOND, SQL_INTERVAL_YEAR_TO_MONTH})
    {
        AutoPtr<SqlTypeMetadata> metadata = SqlType(sqlType);
        EXPECT_EQ("no error", TalvoTest::ErrorOf([&] {
                      FenroCreateHS1DataRetriever(metadata.Get(), nullptr, &m_context, 0);
                  }));
    }
}

TEST_F(FenroHS1DataRetrieverTest, TextIsReadInPieces)
{
    AutoPtr<SqlTypeMetadata> metadata = SqlType(SQL_VARCHAR);
    SetCell("0123456789");
    // One retriever reads all the pieces of the cell set above, so a read must not use up the text
    // or move its start.
    AutoPtr<IFenroDataRetriever> retriever = FenroCreateHS1DataRetriever(metadata.Get(), nullptr, &m_context, 0);
    struct Case
    {
        long offset;
        const char* piece;
        bool hasMore;
    };
    // An offset past the end gives an empty piece rather than reading outside the row.
    const Case cases[] = {{0, "0123", true}, {4, "4567", true}, {8, "89", false}, {12, "", false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.offset);
        AutoPtr<SqlData> data = m_dataFactory.CreateNewSqlData(*metadata);
        data->SetNull(false);
        // The piece at offset 8 ends exactly at the tenth character, so it already reports that
        // nothing is left and the caller needs no extra empty read.
        EXPECT_EQ(c.hasMore, retriever->RetrieveData(*data, 0, c.offset, 4));
        EXPECT_EQ(c.piece, ValueText(*data));
    }
}

// The same rule as for column-based decimals: the value is cut only when there is a listener to be
// told about the lost digits.
TEST_F(FenroHS1DataRetrieverTest, DecimalsAreCutToTheColumnScaleOnlyWithAListener)
{
    AutoPtr<SqlTypeMetadata> decimal = SqlType(SQL_DECIMAL);
    decimal->SetPrecision(38);
    decimal->SetScale(2);
    m_listener.m_records.clear();
    EXPECT_EQ("1.23", ReadHS1("1.2345", *decimal, &m_listener));
    EXPECT_EQ(std::vector<std::string>{"W 01000 FenroDecimalRightTruncationWarning (1.2345) r3 c0"},
              m_listener.m_records);
    // Cleared again, so the empty list checked below belongs to the read without a listener.
    m_listener.m_records.clear();
    EXPECT_EQ("1.2345", ReadHS1("1.2345", *decimal));
    EXPECT_TRUE(m_listener.m_records.empty());
}
