// Column preparers: the choice for a source form and column type, the nulls bitmap length each
// block records, and the one scratch element of columns read as converted text or bytes.

#include "Fenro/HiveClient/FenroHS2ColumnarResultColPreparer.h"

#include "Fenro/Utils/FenroSettings.h"
#include "Support/PlatformAbstraction/CriticalSection.h"
#include "common/ErrorText.h"
#include "common/RecordingLogger.h"

#include <gtest/gtest.h>

namespace
{
using namespace Talvo::Fenro;
using namespace Talvo::Support;

// Creates column preparers directly on a row set buffer that the tests fill by hand, with no
// server or fetch involved. A preparer is bound to the buffer and a column index when it is
// created, and looks at the buffer's current row set when Prepare is called, so the tests put new
// columns in place between calls. What a preparer does is checked by its traces in the buffer: the
// entries of m_nullBitmapSizes and the sizes of the value vectors.
class FenroColumnPreparerTest : public ::testing::Test
{
protected:
    FenroColumnPreparerTest() : m_settings(&m_a, &m_b, &m_c), m_buffer(m_log, m_settings) {}

    CriticalSection m_a;
    CriticalSection m_b;
    CriticalSection m_c;
    TalvoTest::RecordingLogger m_log;
    FenroSettings m_settings;
    // Has to stay the last member: it is built from m_log and m_settings, and m_settings from the
    // addresses of the three critical sections, and members are constructed in the order they are
    // declared.
    FenroRowSetBuffer m_buffer;
};

TEST_F(FenroColumnPreparerTest, ChoiceByFormAndType)
{
    struct Case
    {
        FenroCType m_source;
        TDWType m_type;
        const char* m_error;  // "no error" or the error
    };
    const Case cases[] = {
        { FENRO_C_INT32, TDW_SQL_SINTEGER, "no error" },
        { FENRO_C_INT32, TDW_SQL_VARCHAR, "no error" },
        { FENRO_C_DOUBLE64, TDW_SQL_REAL, "no error" },
        { FENRO_C_BINARY, TDW_SQL_LONGVARBINARY, "no error" },
        { FENRO_C_STRING, TDW_SQL_INTERVAL_HOUR_TO_SECOND, "no error" },
        { FENRO_C_STRING, TDW_SQL_TYPE_TIMESTAMP, "no error" },
        { FENRO_C_INT64, TDW_SQL_TYPE_DATE, "HY000|100|UnsupportedDataConversionError|int64|DATE" },
        { FENRO_C_INT32, TDW_SQL_INTERVAL_MONTH,
          "HY000|100|UnsupportedDataConversionError|int32|INTERVAL_YEAR_MONTH_TYPE" },
        { FENRO_C_BINARY, TDW_SQL_INTERVAL_DAY, "HY000|100|UnsupportedDataConversionError|binary|INTERVAL_DAY_TIME_TYPE" },
        { FENRO_C_STRING, TDW_SQL_TYPE_TIME, "HY000|100|FenroUnknownType" },
        { FENRO_C_STRING, TDW_SQL_GUID, "HY000|100|FenroUnknownType" },
        { FENRO_C_UINT8, TDW_SQL_SINTEGER, "HY000|100|FenroUnknownType" },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.m_source) + " " + std::to_string(c.m_type));
        // A refusal is expected at creation, so no row set is loaded and Prepare is not run.
        EXPECT_EQ(c.m_error, TalvoTest::ErrorOf([&] { FenroCreateColumnarResultColPreparer(c.m_source, c.m_type, m_buffer, 0); }));
    }
}

TEST_F(FenroColumnPreparerTest, EachBlockRecordsNullsAndKeepsOneScratchElement)
{
    AutoPtr<IFenroTResultColPreparer> asText = FenroCreateColumnarResultColPreparer(FENRO_C_INT32, TDW_SQL_VARCHAR, m_buffer, 0);
    AutoPtr<IFenroTResultColPreparer> asBytes = FenroCreateColumnarResultColPreparer(FENRO_C_STRING, TDW_SQL_VARBINARY, m_buffer, 1);
    AutoPtr<IFenroTResultColPreparer> asItself = FenroCreateColumnarResultColPreparer(FENRO_C_STRING, TDW_SQL_VARCHAR, m_buffer, 1);
    // A preparer for a column the block lacks.
    AutoPtr<IFenroTResultColPreparer> missing = FenroCreateColumnarResultColPreparer(FENRO_C_STRING, TDW_SQL_VARCHAR, m_buffer, 5);
    // The scratch vector starts below and above the wanted size: from 0 it has to grow to one
    // element, from 3 it has to shrink to one.
    for (size_t scratch : { 0u, 3u })
    {
        SCOPED_TRACE(scratch);
        hs2::TRowSet& rowSet = m_buffer.m_fetchResultsResp.results;
        rowSet.columns.assign(2, hs2::TColumn());
        rowSet.columns[0].__set_i32Val(hs2::TI32Column());
        rowSet.columns[0].i32Val.values = { 1, 2, 3 };
        rowSet.columns[0].i32Val.nulls = "\x02";
        // The member is resized without its __set_ call, so the column still counts as an integer
        // column and stringVal is only working space.
        rowSet.columns[0].stringVal.values.resize(scratch, "stale");
        rowSet.columns[1].__set_stringVal(hs2::TStringColumn());
        rowSet.columns[1].stringVal.values = { "a", "b", "c" };
        rowSet.columns[1].stringVal.nulls = std::string("\x00\x00", 2);
        rowSet.columns[1].binaryVal.values.resize(scratch);
        // Cleared in each round, so the sizes checked below come from this round's Prepare calls.
        m_buffer.m_nullBitmapSizes.clear();

        asText->Prepare();
        asBytes->Prepare();
        missing->Prepare();
        EXPECT_EQ(1u, rowSet.columns[0].stringVal.values.size());
        EXPECT_EQ(1u, rowSet.columns[1].binaryVal.values.size());
        EXPECT_EQ(3u, rowSet.columns[1].stringVal.values.size());
        // Preparing column 5 stretches the list to six entries although the row set has two
        // columns. The assertion stops the test here because the indexes below would otherwise
        // read past the end.
        ASSERT_EQ(6u, m_buffer.m_nullBitmapSizes.size());
        EXPECT_EQ(1u, m_buffer.m_nullBitmapSizes[0]);
        EXPECT_EQ(2u, m_buffer.m_nullBitmapSizes[1]);
        EXPECT_EQ(0u, m_buffer.m_nullBitmapSizes[5]);

        asItself->Prepare();
        // Text read as text uses stringVal for its real values, so this preparer must not cut the
        // vector to one element.
        EXPECT_EQ(3u, rowSet.columns[1].stringVal.values.size());
    }
}
}
