// The bulk processor of one column over a bulk converter of the tests' own: lengths and
// indicators in each binding layout, raw and ODBC length codes, NULLs without an indicator,
// row numbering across segments, and truncations collected for one report per fetch.

#include "ODBC/DataProcessing/SqlToCBulkConverterWrapper.h"

#include "DSI/Client/DSISqlToCBulkConverterFactory.h"
#include "DSI/Client/ISqlToCBulkConverterFactory.h"
#include "ODBC/ODBCConnectionTestSupport.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Exceptions/SQLState.h"
#include "Support/Exceptions/SupportException.h"
#include "Support/TypedDataWrapper/AbstractColumnSegment.h"
#include "Support/TypedDataWrapper/ConversionResult.h"
#include "Support/TypedDataWrapper/IBulkConversionListener.h"
#include "Support/TypedDataWrapper/ISqlToCBulkConverter.h"
#include "Support/TypedDataWrapper/SqlCTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlCTypeMetadataFactory.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"

#include <gmock/gmock.h>
#include <sqlext.h>

#include <algorithm>
#include <cstring>
#include <vector>

// The file's own names, apart from the other test files of its unity batch.
namespace SqlToCBulkConverterWrapperTestScope
{

using namespace Talvo::DSI;
using namespace Talvo::ODBC;
using namespace Talvo::Support;
using namespace TalvoTest;
using ::testing::ElementsAre;

namespace
{
    // The converter below writes raw lengths as negated sizes, so -1 there means one byte and
    // SQL_NULL_DATA cannot mark a NULL; the smallest 64-bit value can.
    constexpr SQLLEN RAW_NULL = static_cast<SQLLEN>(0x8000000000000000ULL);
    // Fills the length and indicator arrays before a run. An element that still holds it
    // afterwards was not written, which is how the tests tell "left alone" from a written 0.
    constexpr SQLLEN GUARD = 0x5A5A5A5A5A5A5A5A;

    /// A segment of the tests' own kind.
    struct TextSegment : AbstractColumnSegment
    {
        // Keeps the pointers, not the characters, so the strings must outlive the segment; the
        // tests pass literals. A null pointer stands for a NULL value.
        explicit TextSegment(std::vector<const char*> in_values) : m_values(std::move(in_values))
        {
            // Keeps the segment apart from built-in layouts such as KIND_PAIRS, whose fields are
            // not filled here.
            m_kind = KIND_CUSTOM_FIRST;
            m_rowCount = m_values.size();
            m_columnIndex = 1;
        }
        std::vector<const char*> m_values;
    };

    /// Text into character arrays, NUL-terminated, truncation posted for the row.
    class TextBulkConverter : public ISqlToCBulkConverter
    {
    public:
        explicit TextBulkConverter(bool in_odbcLengths) : m_odbcLengths(in_odbcLengths) {}

        // Writes row i at i times the stride from each base pointer, with both strides in bytes.
        // The listener's row number on entry is taken as the number of the segment's first row,
        // and every result posted for a value belongs to the row registered just before it.
        talvo_uint64 Convert(const AbstractColumnSegment& in_segment, void* in_data, talvo_int64 in_bufferLength,
                             talvo_int64 in_dataStride, talvo_int64* io_lengths, talvo_int64 in_lengthStride,
                             IBulkConversionListener& io_listener) override
        {
            // Unchecked cast: this converter may only be given a TextSegment.
            const TextSegment& segment = static_cast<const TextSegment&>(in_segment);
            // Read once before the loop, because the loop registers a new number for each row.
            // After a first segment of two rows this is 3, so the second segment's rows become 3
            // and 4.
            const unsigned long first = io_listener.GetRowNumberSource();
            for (size_t i = 0; i < segment.m_values.size(); ++i)
            {
                unsigned long row = first + static_cast<unsigned long>(i);
                io_listener.RegisterRowNumberSource(row);
                // A length is stored for every row, so io_lengths must point to real storage even
                // in layouts where the test binds no length array.
                talvo_int64& length = *reinterpret_cast<talvo_int64*>(reinterpret_cast<char*>(io_lengths) + i * in_lengthStride);
                const char* value = segment.m_values[i];
                if (nullptr == value)
                {
                    // Only the code is written for a NULL. The row's data cell keeps its old
                    // bytes, which the tests check through the 'X' fill.
                    length = m_odbcLengths ? SQL_NULL_DATA : RAW_NULL;
                    continue;
                }
                // '~' posts a fractional truncation first, '!' that and then an error.
                if (('~' == value[0]) || ('!' == value[0]))
                {
                    io_listener.Post(ConversionResult::MAKE_FRACTIONAL_TRUNCATION(CONV_FRAC_TRUNC_ROUNDED_DOWN));
                }
                if ('!' == value[0])
                {
                    io_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(CONV_OVERFLOW_TOO_LARGE));
                }
                char* out = static_cast<char*>(in_data) + i * in_dataStride;
                const size_t size = std::strlen(value);
                // One byte is kept for the terminator, so in_bufferLength must be at least 1. With
                // 4 bytes, "abcdef" copies 3 characters and puts the NUL at index 3.
                const size_t copied = std::min<size_t>(size, static_cast<size_t>(in_bufferLength - 1));
                std::memcpy(out, value, copied);
                out[copied] = '\0';
                if (copied < size)
                {
                    // Comes after any fractional truncation of the same row, so for "~abcdef" the
                    // listener receives two warnings in this order.
                    io_listener.Post(ConversionResult::MAKE_STRING_TRUNCATION());
                }
                // The size of the whole value, not of the copied part: "abcdef" cut to "abc" still
                // gives 6, or -6 as a raw code.
                length = m_odbcLengths ? static_cast<talvo_int64>(size) : -static_cast<talvo_int64>(size);
            }
            return segment.m_values.size();
        }
        // Tells the caller how to read the lengths Convert has written. The application must see
        // the same numbers either way, as the first two layout cases check.
        bool UsesODBCConventionsForOutputLengths() const override { return m_odbcLengths; }
        // Writes nothing and reports no rows, so data found in the buffers can only have come from
        // Convert.
        talvo_uint64 ConvertCustom(const AbstractColumnSegment&, void*, talvo_int64, talvo_int64, talvo_int64*, talvo_int64,
                                   IBulkConversionListener&) override
        {
            return 0;
        }

    private:
        bool m_odbcLengths;
    };

    class TextFactory : public ISqlToCBulkConverterFactory
    {
    public:
        // Ignores the type pair and reads the two flags at the moment of the call, so a test has
        // to set them before it calls Make.
        AutoPtr<ISqlToCBulkConverter> Create(const SqlTypeMetadata&, const SqlCTypeMetadata&, IWarningListener&) const override
        {
            return m_none ? AutoPtr<ISqlToCBulkConverter>() : AutoPtr<ISqlToCBulkConverter>(new TextBulkConverter(m_odbcLengths));
        }
        bool m_odbcLengths = true;
        // When set, Create returns an empty pointer, the answer for a pair of types that has no
        // bulk converter.
        bool m_none = false;
    };

    // Holds the buffers, metadata and factory as members, so they stay in place while a wrapper
    // built in a test works on them. The arrays have six elements: four usable rows and a guard at
    // each end.
    class SqlToCBulkConverterWrapperTest : public ODBCConnectionTest
    {
    protected:
        void SetUp() override
        {
            ODBCConnectionTest::SetUp();
            m_connection = AllocateConnection();
            MarkConnected(*m_connection);
            m_sqlMetadata = m_connection->GetDSIConnection()->GetSqlTypeMetadataFactory().CreateNewSqlTypeMetadata(SQL_VARCHAR);
            m_cMetadata = m_connection->GetDSIConnection()->GetSqlCTypeMetadataFactory().CreateNewSqlCTypeMetadata(SQL_C_CHAR);
            ResetBuffers();
        }

        // Has to run before each wrapper whose untouched elements are checked, otherwise values
        // left by an earlier case would pass for new ones.
        void ResetBuffers()
        {
            std::fill(std::begin(m_lengths), std::end(m_lengths), GUARD);
            std::fill(std::begin(m_indicators), std::end(m_indicators), GUARD);
            std::memset(m_data, 'X', sizeof(m_data));
        }

        /// Rows start at element 1; elements 0 and 5 are guards.
        AutoPtr<SqlToCBulkConverterWrapper> Make(bool in_lengths, bool in_indicators, bool in_shared)
        {
            // in_shared takes precedence over in_indicators: both pointers are then the same, and
            // both are null if in_lengths is false.
            SQLLEN* lengths = in_lengths ? &m_lengths[1] : nullptr;
            SQLLEN* indicators = in_shared ? lengths : (in_indicators ? &m_indicators[1] : nullptr);
            // The cells are 4 bytes wide and lie 4 bytes apart, room for three characters and the
            // NUL. A write past one cell therefore shows up in the next cell or in a guard.
            return AutoPtr<SqlToCBulkConverterWrapper>(new SqlToCBulkConverterWrapper(
                1, *m_sqlMetadata, *m_cMetadata, &m_data[1][0], 4, 4, lengths, indicators, sizeof(SQLLEN),
                *m_connection->GetDiagManager(), m_connection->GetDSIConnection()->GetTypeConversionInfo(), m_factory));
        }

        // Element 5 follows the fourth row, so a test that fills only three rows does not have its
        // fourth element checked here. The data guards hold no terminator, hence memcmp.
        void ExpectGuards()
        {
            EXPECT_EQ(GUARD, m_lengths[0]);
            EXPECT_EQ(GUARD, m_lengths[5]);
            EXPECT_EQ(GUARD, m_indicators[0]);
            EXPECT_EQ(GUARD, m_indicators[5]);
            EXPECT_EQ(0, std::memcmp(m_data[0], "XXXX", 4));
            EXPECT_EQ(0, std::memcmp(m_data[5], "XXXX", 4));
        }

        Connection* m_connection = nullptr;
        AutoPtr<SqlTypeMetadata> m_sqlMetadata;
        AutoPtr<SqlCTypeMetadata> m_cMetadata;
        TextFactory m_factory;
        SQLLEN m_lengths[6];
        SQLLEN m_indicators[6];
        char m_data[6][4];
    };
}

// Runs the same three values, "ab", NULL and "abcdef", through each combination of bound arrays
// and length codes. Only the arrays and the error state may differ between the cases.
TEST_F(SqlToCBulkConverterWrapperTest, LengthsAndIndicatorsInEachLayout)
{
    const struct
    {
        const char* m_name;
        bool m_odbc;
        bool m_lengths;
        bool m_indicators;
        bool m_shared;
        // Rows 1 to 3 in order; GUARD means that the element must stay unwritten. With separate
        // arrays a NULL leaves its length alone and sets only its indicator, while a value that is
        // not NULL gets the indicator 0.
        SQLLEN m_expectedLengths[3];
        SQLLEN m_expectedIndicators[3];
        bool m_nullIsError;
    } cases[] = {
        {"one array, ODBC codes", true, true, true, true, {2, SQL_NULL_DATA, 6}, {2, SQL_NULL_DATA, 6}, false},
        {"one array, raw codes", false, true, true, true, {2, SQL_NULL_DATA, 6}, {2, SQL_NULL_DATA, 6}, false},
        {"separate arrays", false, true, true, false, {2, GUARD, 6}, {0, SQL_NULL_DATA, 0}, false},
        {"lengths only, raw codes", false, true, false, false, {2, GUARD, 6}, {GUARD, GUARD, GUARD}, true},
        {"lengths only, ODBC codes", true, true, false, false, {2, GUARD, 6}, {GUARD, GUARD, GUARD}, true},
        {"indicators only", false, false, true, false, {GUARD, GUARD, GUARD}, {0, SQL_NULL_DATA, 0}, false},
        {"neither", true, false, false, false, {GUARD, GUARD, GUARD}, {GUARD, GUARD, GUARD}, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        ResetBuffers();
        // Records of the previous case would otherwise be the first state read below.
        m_connection->GetDiagManager()->Clear();
        m_factory.m_odbcLengths = c.m_odbc;
        AutoPtr<SqlToCBulkConverterWrapper> wrapper = Make(c.m_lengths, c.m_indicators, c.m_shared);
        // All three rows are counted even where the NULL is an error: that error marks row 2 and
        // does not end the segment, so row 3 is still converted.
        EXPECT_EQ(3u, wrapper->Process(TextSegment({"ab", nullptr, "abcdef"})));
        for (int row = 0; row < 3; ++row)
        {
            EXPECT_EQ(c.m_expectedLengths[row], m_lengths[row + 1]) << row;
            // With a shared array m_indicators is not bound and still holds GUARD; the expected
            // indicators were already compared through m_lengths.
            if (!c.m_shared)
            {
                EXPECT_EQ(c.m_expectedIndicators[row], m_indicators[row + 1]) << row;
            }
        }
        EXPECT_STREQ("ab", m_data[1]);
        // Four bytes are compared so that the terminator after the cut text is checked too.
        EXPECT_EQ(0, std::memcmp(m_data[3], "abc", 4));
        ExpectGuards();
        // Compares two truth values, so an unexpected error on row 2 fails the case just as a
        // missing one does.
        EXPECT_EQ(c.m_nullIsError, 1u == wrapper->GetListener().GetRowsWithErrors().count(2));
        EXPECT_EQ(c.m_nullIsError ? "22002" : "", FirstState(*m_connection->GetDiagManager()));
        if (c.m_nullIsError)
        {
            // The record of the row path: its message looked up by key, not the key as its text.
            char16_t text[256] = {};
            // The buffer length is given in bytes, hence sizeof. The array starts zeroed, so the
            // loop below finds an end even if nothing is written.
            m_connection->GetDiagManager()->SQLGetDiagFieldW(1, SQL_DIAG_MESSAGE_TEXT, text, sizeof(text), nullptr);
            std::string message;
            for (const char16_t* t = text; 0 != *t; ++t)
            {
                message.push_back(static_cast<char>(*t));
            }
            EXPECT_NE("NullIndPtrNotSupplied", message);
        }
        // The truncation of row 3 waits for the cursor's one report.
        EXPECT_THAT(wrapper->GetListener().GetRowsWithWarnings(), ElementsAre(3u));
        std::vector<Cursor::CellCoordinate> cells;
        wrapper->GetListener().DrainCachedWarnings(cells);
        ASSERT_EQ(1u, cells.size());
        EXPECT_EQ(3, cells[0].m_row);
        // The wrapper was built with column 1 and reports column 2: the constructor counts columns
        // from 0, the diagnostics from 1.
        EXPECT_EQ(2, cells[0].m_column);
    }
}

TEST_F(SqlToCBulkConverterWrapperTest, SegmentsContinueTheRowsAndResetStartsAgain)
{
    AutoPtr<SqlToCBulkConverterWrapper> wrapper = Make(true, true, true);
    EXPECT_EQ(2u, wrapper->Process(TextSegment({"a", "b"})));
    // An empty segment must not move the row position, or "toolong" would not land in row 3.
    EXPECT_EQ(0u, wrapper->Process(TextSegment({})));
    EXPECT_EQ(2u, wrapper->Process(TextSegment({"toolong", "c"})));
    EXPECT_EQ(4u, wrapper->GetRowsProcessed());
    EXPECT_STREQ("too", m_data[3]);
    EXPECT_STREQ("c", m_data[4]);
    EXPECT_EQ(7, m_lengths[3]);
    ExpectGuards();
    std::vector<Cursor::CellCoordinate> cells;
    wrapper->GetListener().DrainCachedWarnings(cells);
    ASSERT_EQ(1u, cells.size());
    EXPECT_EQ(3, cells[0].m_row);

    wrapper->Reset(&m_data[1][0], 4, 4, &m_lengths[1], &m_lengths[1], sizeof(SQLLEN));
    EXPECT_EQ(1u, wrapper->Process(TextSegment({"again"})));
    // The list still holds the cell drained earlier, so the last entry is the one examined.
    // "again" is cut to "aga" and must be reported for row 1, not row 5.
    wrapper->GetListener().DrainCachedWarnings(cells);
    EXPECT_EQ(1, cells.back().m_row);
}

// The same separate layout as above, but with the converter of the library's default factory and a
// segment of pointer and length pairs in place of the tests' own kind.
TEST_F(SqlToCBulkConverterWrapperTest, TheDefaultFactorysConverterFillsSeparateLengthsAndIndicators)
{
    DSIDefaultSqlToCBulkConverterFactory factory(*m_connection->GetDSIConnection());
    SqlToCBulkConverterWrapper wrapper(1, *m_sqlMetadata, *m_cMetadata, &m_data[1][0], 4, 4, &m_lengths[1], &m_indicators[1], sizeof(SQLLEN),
                                       *m_connection->GetDiagManager(), m_connection->GetDSIConnection()->GetTypeConversionInfo(), factory);
    const AbstractColumnSegment::Pair pairs[] = {{"ab", 2}, {nullptr, AbstractColumnSegment::NULL_LENGTH}, {"abcdef", 6}};
    AbstractColumnSegment segment;
    segment.m_kind = AbstractColumnSegment::KIND_PAIRS;
    segment.m_rowCount = 3;
    segment.m_pairs = pairs;
    EXPECT_EQ(3u, wrapper.Process(segment));
    // The end pointer is exclusive: elements 1 to 3 are the three rows.
    EXPECT_THAT(std::vector<SQLLEN>(&m_lengths[1], &m_lengths[4]), ElementsAre(2, GUARD, 6));
    EXPECT_THAT(std::vector<SQLLEN>(&m_indicators[1], &m_indicators[4]), ElementsAre(0, SQL_NULL_DATA, 0));
    EXPECT_STREQ("ab", m_data[1]);
    EXPECT_EQ(0, std::memcmp(m_data[2], "XXXX", 4));
    EXPECT_STREQ("abc", m_data[3]);
    ExpectGuards();
    EXPECT_THAT(wrapper.GetListener().GetRowsWithWarnings(), ElementsAre(3u));
    EXPECT_TRUE(wrapper.GetListener().GetRowsWithErrors().empty());
}

TEST_F(SqlToCBulkConverterWrapperTest, AFailingValueIsFoundFirstThenEndsTheSegmentWithItsError)
{
    DSIDefaultSqlToCBulkConverterFactory factory(*m_connection->GetDSIConnection());
    // Text to integer can fail on its content, which text to text here cannot. The 4-byte cells
    // fit one SQLINTEGER each.
    AutoPtr<SqlCTypeMetadata> slong =
        m_connection->GetDSIConnection()->GetSqlCTypeMetadataFactory().CreateNewSqlCTypeMetadata(SQL_C_SLONG);
    SqlToCBulkConverterWrapper wrapper(1, *m_sqlMetadata, *slong, &m_data[1][0], 4, 4, &m_lengths[1], &m_lengths[1],
                                       sizeof(SQLLEN), *m_connection->GetDiagManager(),
                                       m_connection->GetDSIConnection()->GetTypeConversionInfo(), factory);
    ASSERT_TRUE(wrapper.MayFail());
    const AbstractColumnSegment::Pair pairs[] = {{"12", 2}, {"x", 1}, {"7", 1}};
    AbstractColumnSegment segment;
    segment.m_kind = AbstractColumnSegment::KIND_PAIRS;
    segment.m_rowCount = 3;
    segment.m_pairs = pairs;
    // The probe writes and posts nothing.
    EXPECT_EQ(1u, wrapper.FindFailingRow(segment));
    EXPECT_EQ(0, std::memcmp(m_data[1], "XXXX", 4));
    EXPECT_EQ(GUARD, m_lengths[1]);
    EXPECT_EQ("", FirstState(*m_connection->GetDiagManager()));
    // The row before it is converted; the failing one writes no length and raises 22018 for
    // its row and column, as cell by cell.
    segment.m_rowCount = 2;
    try
    {
        wrapper.Process(segment);
        ADD_FAILURE() << "no error";
    }
    catch (const ErrorException& e)
    {
        EXPECT_EQ("22018", std::string(SQLState(e.GetStateKey()).c_str()));
        // Rows in the error count from 1, so the index 1 found by the probe appears here as row 2.
        EXPECT_EQ(2, e.GetRowNumber());
        EXPECT_EQ(2, e.GetColumnNumber());
    }
    SQLINTEGER first = 0;
    // The cell is a char array, so the integer is copied out rather than read through a cast
    // pointer.
    std::memcpy(&first, m_data[1], sizeof(first));
    EXPECT_EQ(12, first);
    // The size of the C integer, not the two characters of "12".
    EXPECT_EQ(4, m_lengths[1]);
    EXPECT_EQ(GUARD, m_lengths[2]);
    // The row that raised the error is not counted as processed.
    EXPECT_EQ(1u, wrapper.GetRowsProcessed());
    ExpectGuards();
    // Text into text of the same encoding cannot fail: no probe.
    SqlToCBulkConverterWrapper text(1, *m_sqlMetadata, *m_cMetadata, &m_data[1][0], 4, 4, &m_lengths[1], &m_lengths[1],
                                    sizeof(SQLLEN), *m_connection->GetDiagManager(),
                                    m_connection->GetDSIConnection()->GetTypeConversionInfo(), factory);
    EXPECT_FALSE(text.MayFail());
    segment.m_rowCount = 3;
    // With no failing row the result is the segment's row count, one past the last index.
    EXPECT_EQ(3u, text.FindFailingRow(segment));
}

TEST_F(SqlToCBulkConverterWrapperTest, EachValueReportsOneResultAsASingleValueConversionDoes)
{
    // Row 1: a fractional truncation, then a string truncation (the newer warning wins); row 2:
    // the fractional truncation alone; row 3: it, then an error, which replaces it.
    AutoPtr<SqlToCBulkConverterWrapper> wrapper = Make(true, true, true);
    DiagManager& diagnostics = *m_connection->GetDiagManager();
    // The record count checked at the end must cover this Process call alone.
    diagnostics.Clear();
    try
    {
        wrapper->Process(TextSegment({"~abcdef", "~a", "!b"}));
        ADD_FAILURE() << "no error";
    }
    catch (const ErrorException& e)
    {
        EXPECT_EQ("22003", std::string(SQLState(e.GetStateKey()).c_str()));
        EXPECT_EQ(3, e.GetRowNumber());
    }
    EXPECT_EQ(2u, wrapper->GetRowsProcessed());
    std::vector<Cursor::CellCoordinate> cells;
    wrapper->GetListener().DrainCachedWarnings(cells);
    ASSERT_EQ(1u, cells.size());
    // Only the string truncation of row 1 is held back for the later report. The fractional
    // truncation of row 2 is already a diagnostic record, the 01S07 read next.
    EXPECT_EQ(1, cells[0].m_row);
    EXPECT_EQ("01S07", FirstState(diagnostics));
    SQLLEN records = 0;
    // Record number 0 addresses the header, whose SQL_DIAG_NUMBER is the count of records. One
    // record shows that the fractional truncations of rows 1 and 3 left none.
    diagnostics.SQLGetDiagFieldW(0, SQL_DIAG_NUMBER, &records, 0, nullptr);
    EXPECT_EQ(1, records);
    SQLLEN row = 0;
    diagnostics.SQLGetDiagFieldW(1, SQL_DIAG_ROW_NUMBER, &row, 0, nullptr);
    EXPECT_EQ(2, row);
}

TEST_F(SqlToCBulkConverterWrapperTest, NoBulkConverterForThePair)
{
    // The fixture object is new for each test, so the flag does not carry over. The refusal comes
    // while the wrapper is being built, before any segment is processed.
    m_factory.m_none = true;
    EXPECT_THROW(Make(true, true, true), InvalidTypeConversionException);
}
}  // namespace SqlToCBulkConverterWrapperTestScope
