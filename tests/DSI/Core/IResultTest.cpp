// The default bodies of the result interface: the reference form of RetrieveData over the
// pointer form, the two GetRowCount forms, and the unknown statement kind.

#include "DSI/Core/IResult.h"
#include "ResultTestDoubles.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/TypedDataWrapper/SqlDataFactory.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <string>

using namespace Talvo::DSI;
using namespace Talvo::Support;

namespace
{
/// Serves the pointer form of RetrieveData from a script: the value's length or NULL, and
/// whether more data remains.
class RetrievingResult : public TalvoTest::ScriptedResult
{
public:
    // Records the arguments so that a test can see what the reference form passed on. The
    // using-declaration below is needed because this override would otherwise hide the base
    // class's reference form by name.
    bool RetrieveData(talvo_uint16 in_column, SqlData* io_data, talvo_int64 in_offset, talvo_int64 in_maxSize) override
    {
        // Counted before anything else, so a test can tell a request that was refused earlier from
        // one that got this far.
        ++m_calls;
        m_column = in_column;
        m_offset = in_offset;
        m_maxSize = in_maxSize;
        io_data->SetNull(m_isNull);
        // A NULL value gets no length; the length field is left as it was.
        if (!m_isNull)
        {
            io_data->SetLength(m_length);
        }
        return m_moreData;
    }
    using IResult::RetrieveData;

    bool m_isNull = false;
    bool m_moreData = false;
    talvo_uint32 m_length = 0;
    int m_calls = 0;
    talvo_uint16 m_column = 0;
    talvo_int64 m_offset = 0;
    talvo_int64 m_maxSize = 0;
};

/// Implements only the older GetRowCount().
class OldRowCountResult : public TalvoTest::ScriptedResult
{
public:
    // Hides the base class's one-argument form by name, which the using-declaration below brings
    // back. That form is the one under test and gets its count from here.
    talvo_uint64 GetRowCount() override { return m_count; }
    using IResult::GetRowCount;

    talvo_uint64 m_count = 0;
};

// Builds one SqlData that the tests pass to RetrieveData, either by reference or as a pointer.
class IResultTest : public ::testing::Test
{
protected:
    IResultTest()
        : m_metadataFactory(&m_utilities, ENC_UTF8, ENC_UTF16_LE),
          m_metadata(m_metadataFactory.CreateNewSqlTypeMetadata(12)),
          m_data(m_dataFactory.CreateNewSqlData(*m_metadata))
    {
    }

    // The declaration order is the construction order: the utilities feed the metadata factory,
    // the factory makes the metadata, and the data is made from that metadata. Reordering these
    // members would use some of them before they exist.
    SqlDataTypeUtilities m_utilities;
    SqlTypeMetadataFactory m_metadataFactory;
    SqlDataFactory m_dataFactory;
    AutoPtr<SqlTypeMetadata> m_metadata;
    AutoPtr<SqlData> m_data;
};

// The reference form turns the pointer form's flag and the data's state into one number. With 5
// bytes of length and more data pending it gives NO_TOTAL and not 5; a NULL gives 0, the same as
// an empty value, so callers must ask the data itself which of the two it is.
TEST_F(IResultTest, RetrieveDataByReferenceReportsWhatThePointerFormLeft)
{
    const struct
    {
        const char* m_name;
        bool m_isNull;
        bool m_moreData;
        talvo_uint32 m_length;
        talvo_int64 m_expected;
    } cases[] = {
        {"more data to come", false, true, 5, IResult::NO_TOTAL},
        {"NULL value", true, false, 0, 0},
        {"whole value", false, false, 5, 5},
        {"empty value", false, false, 0, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        RetrievingResult result;
        result.m_isNull = c.m_isNull;
        result.m_moreData = c.m_moreData;
        result.m_length = c.m_length;
        EXPECT_EQ(c.m_expected, result.RetrieveData(3, *m_data, 7u, RETRIEVE_ALL_DATA));
        // One read for each request, with the column, offset and size limit passed on unchanged.
        EXPECT_EQ(1, result.m_calls);
        EXPECT_EQ(3, result.m_column);
        EXPECT_EQ(7, result.m_offset);
        EXPECT_EQ(RETRIEVE_ALL_DATA, result.m_maxSize);
    }
}

TEST_F(IResultTest, RetrieveDataByReferenceRefusesAnOffsetBeyondTheSignedRangeBeforeReading)
{
    RetrievingResult result;
    // 2^63 - 1, the last offset that still fits the signed parameter of the pointer form.
    const talvo_uint64 largest = static_cast<talvo_uint64>(std::numeric_limits<talvo_int64>::max());

    // The boundary value is accepted and reaches the pointer form. The answer is 0 because the
    // scripted length is 0.
    EXPECT_EQ(0, result.RetrieveData(0, *m_data, largest, 10));
    EXPECT_EQ(1, result.m_calls);

    try
    {
        // The sum is unsigned, so it becomes 2^63 without overflow; a plain cast to the signed
        // type would have turned it into a negative offset.
        result.RetrieveData(0, *m_data, largest + 1, 10);
        FAIL() << "an offset of 2^63 was accepted";
    }
    catch (const ErrorException& e)
    {
        EXPECT_EQ("NumberCastError", e.GetMessageKeyOrText().GetAsAnsiString(ENC_UTF8));
    }
    // Still one call, from the accepted offset: the refusal came before the pointer form was
    // asked.
    EXPECT_EQ(1, result.m_calls);
}

// ScriptedResult does not override RetrieveData, so this call lands in the base class body, which
// throws.
TEST_F(IResultTest, RetrieveDataPointerFormHasNoDefault)
{
    TalvoTest::ScriptedResult result;
    try
    {
        result.RetrieveData(0, m_data.Get(), 0, RETRIEVE_ALL_DATA);
        FAIL() << "the pointer form answered";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_NE(std::string::npos, std::string(e.what()).find("Not implemented!"));
    }
}

TEST(IResultRowCountTest, NewerFormServedByTheOlderOne)
{
    const struct
    {
        const char* m_name;
        bool m_hasRowCount;
        talvo_uint64 m_count;
        bool m_expected;
    } cases[] = {
        {"no row count", false, 42, false},
        {"unknown count", true, IResult::ROW_COUNT_UNKNOWN, false},
        {"known count", true, 42, true},
        {"zero rows", true, 0, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        OldRowCountResult result;
        result.m_hasRowCount = c.m_hasRowCount;
        result.m_count = c.m_count;
        // A marker that must survive each case answering false, since the count is written only
        // together with true.
        talvo_uint64 out = 99;
        EXPECT_EQ(c.m_expected, result.GetRowCount(out));
        // Known counts, zero included, replace the marker: 42 gives 42 and 0 gives 0. The two
        // refused cases keep 99.
        EXPECT_EQ(c.m_expected ? c.m_count : 99u, out);
    }
}

TEST(IResultRowCountTest, OlderFormHasNoDefault)
{
    TalvoTest::ScriptedResult result;
    // Needed to get past the first check: with no row count the newer form answers false and does
    // not throw, as the end of this test shows.
    result.m_hasRowCount = true;
    talvo_uint64 out = 99;
    try
    {
        result.GetRowCount(out);
        FAIL() << "the older form answered";
    }
    catch (const ErrorException& e)
    {
        EXPECT_EQ("InvalidOperation", e.GetMessageKeyOrText().GetAsAnsiString(ENC_UTF8));
        // The size is asserted before the parameters are read by index. The first names the method
        // and the second contains the name of the source file that threw.
        ASSERT_EQ(3u, e.GetMessageParams().size());
        EXPECT_EQ("GetRowCount", e.GetMessageParams()[0].GetText().GetAsAnsiString(ENC_UTF8));
        EXPECT_NE(std::string::npos, e.GetMessageParams()[1].GetText().GetAsAnsiString(ENC_UTF8).find("IResult.cpp"));
    }
    // The exception left the output untouched.
    EXPECT_EQ(99u, out);

    // Without a row count the older form is never asked.
    result.m_hasRowCount = false;
    EXPECT_FALSE(result.GetRowCount(out));
}

TEST(IResultKindTest, ExecutedSQLInfoIsTheUnknownStatement)
{
    TalvoTest::ScriptedResult result;
    // Compares addresses, so the default must return the shared constant itself and not an equal
    // copy.
    EXPECT_EQ(&ExecutedSQLInfo::UNKNOWN_STATEMENT, &result.GetExecutedSQLInfo());
}
}
