// Data at execution through the query executor: SQLParamData and SQLPutData in both pushed
// modes, values split inside characters, values this layer converts before the data store
// executes, chunking, DEFAULT, and abandoning a need-data sequence.

#include "ODBC/QueryManager/ExecuteTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace Talvo;
using namespace Talvo::DSI;
using namespace Talvo::ODBC;
using namespace TalvoTest;

namespace
{
    // The test parameter is the tail of the query text: Echo(1) gives "ECHO 1" for the empty
    // suffix and "ECHO 1 STREAMING" for the other. Echo only concatenates, so the suffix has to
    // bring its own leading space. Each TEST_P body below runs once per suffix, and its
    // expectations have to hold for both.
    class DataAtExecutionTest : public ExecuteTest, public ::testing::WithParamInterface<const char*>
    {
    protected:
        /// "ECHO n" in the mode under test.
        std::string Echo(int in_count) const { return "ECHO " + std::to_string(in_count) + GetParam(); }

        /// Asks for the next value; expects SQL_NEED_DATA with in_token.
        void ExpectNeedData(void* in_token)
        {
            // The token is compared by address alone and its content is not read. An ASSERT inside
            // this helper leaves only the helper, so after a failure the calling test carries on
            // with its next PutData.
            void* pointer = nullptr;
            ASSERT_EQ(SQL_NEED_DATA, ParamData(&pointer)) << ::testing::PrintToString(Diagnostics());
            EXPECT_EQ(in_token, pointer);
        }
    };

    INSTANTIATE_TEST_SUITE_P(Modes, DataAtExecutionTest, ::testing::Values("", " STREAMING"),
                             [](const ::testing::TestParamInfo<const char*>& in_info) {
                                 // GoogleTest needs non-empty test names without spaces, so the
                                 // suffixes can't serve as names themselves.
                                 return (0 == std::strlen(in_info.param)) ? std::string("Classic") : std::string("Streaming");
                             });
}

TEST_P(DataAtExecutionTest, TextSplitInsideCharactersArrivesWhole)
{
    // "ü€x" in UTF-8, cut inside both multi-byte characters, into a wide-character parameter.
    const unsigned char text[] = {0xC3, 0xBC, 0xE2, 0x82, 0xAC, 'x'};
    // Each pair gives the end offsets of the first and second piece. {1, 3} sends C3, then BC E2,
    // then 82 AC 78, so both characters straddle a boundary; {2, 4} splits only the three-byte
    // one, as offset 2 lies between the characters.
    const size_t cuts[][2] = {{1, 3}, {2, 4}, {3, 5}, {1, 5}};
    int tokens[2] = {};
    // Row 1 announces no length, row 2 announces six bytes, which is what its three pieces add up
    // to. Both forms must ask for data and give the same result.
    SQLLEN lengths[2] = {SQL_DATA_AT_EXEC, SQL_LEN_DATA_AT_EXEC(6)};
    for (const auto& cut : cuts)
    {
        SCOPED_TRACE(std::to_string(cut[0]) + "/" + std::to_string(cut[1]));
        Prepare(Echo(1));
        // The buffer length is the stride from row to row here, so sizeof(int) makes row 1 ask
        // with &tokens[0] and row 2 with &tokens[1].
        Bind(1, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_WVARCHAR, 10, 0, tokens, sizeof(int), lengths);
        SetArray(2, nullptr, nullptr, nullptr);
        ASSERT_EQ(SQL_NEED_DATA, Execute()) << ::testing::PrintToString(Diagnostics());
        for (int row = 0; row < 2; ++row)
        {
            ExpectNeedData(&tokens[row]);
            ASSERT_EQ(SQL_SUCCESS, PutData(text, static_cast<SQLLEN>(cut[0])));
            ASSERT_EQ(SQL_SUCCESS, PutData(text + cut[0], static_cast<SQLLEN>(cut[1] - cut[0])));
            ASSERT_EQ(SQL_SUCCESS, PutData(text + cut[1], static_cast<SQLLEN>(sizeof(text) - cut[1])));
        }
        // This last call finds no further value to ask for and completes the execution, so it
        // gives SQL_SUCCESS instead of SQL_NEED_DATA.
        ASSERT_EQ(SQL_SUCCESS, ParamData()) << ::testing::PrintToString(Diagnostics());
        const std::string expected(reinterpret_cast<const char*>(text), sizeof(text));
        EXPECT_EQ((std::vector<std::vector<std::string>>{{expected}, {expected}}), Rows());
    }
}

TEST_P(DataAtExecutionTest, WideTextSplitInsideSurrogatePairsArrivesWhole)
{
    // "a😀b" in UTF-16LE into a UTF-8 parameter, cut inside a code unit and between the two
    // halves of the surrogate pair.
    const unsigned char text[] = {'a', 0, 0x3D, 0xD8, 0x00, 0xDE, 'b', 0};
    int token = 0;
    SQLLEN length = SQL_DATA_AT_EXEC;
    // The bytes are 61 00, 3D D8, 00 DE, 62 00. Offset 1 cuts inside the first letter, 3 inside
    // the high surrogate, 4 between the two surrogates and 5 inside the low one.
    for (const size_t cut : {1, 3, 4, 5})
    {
        SCOPED_TRACE(cut);
        Prepare(Echo(1));
        Bind(1, SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_VARCHAR, 10, 0, &token, 0, &length);
        ASSERT_EQ(SQL_NEED_DATA, Execute()) << ::testing::PrintToString(Diagnostics());
        ExpectNeedData(&token);
        ASSERT_EQ(SQL_SUCCESS, PutData(text, static_cast<SQLLEN>(cut)));
        ASSERT_EQ(SQL_SUCCESS, PutData(text + cut, static_cast<SQLLEN>(sizeof(text) - cut)));
        ASSERT_EQ(SQL_SUCCESS, ParamData()) << ::testing::PrintToString(Diagnostics());
        // The literal is in two parts because a hexadecimal escape takes in every hex digit that
        // follows: written together, the final "b" would become part of \x80.
        EXPECT_EQ((std::vector<std::vector<std::string>>{{"a\xF0\x9F\x98\x80" "b"}}), Rows());
    }
}

TEST_P(DataAtExecutionTest, ValuesConvertedBeforeExecutionAndPushedValuesTogether)
{
    // Parameter 1 (text into INTEGER) is gathered and converted first; parameter 2 (text into
    // text) is pushed to the data store.
    int token1 = 0;
    int token2 = 0;
    SQLLEN lengths1[3] = {SQL_DATA_AT_EXEC, SQL_DATA_AT_EXEC, SQL_DATA_AT_EXEC};
    SQLLEN lengths2[3] = {SQL_DATA_AT_EXEC, SQL_DATA_AT_EXEC, SQL_DATA_AT_EXEC};
    Prepare(Echo(2));
    // A buffer length of 0 makes the stride 0, so all three rows of a parameter ask with the same
    // token. The token then tells the parameters apart, and the processed count tells the rows
    // apart.
    Bind(1, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_INTEGER, 0, 0, &token1, 0, lengths1);
    Bind(2, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 10, 0, &token2, 0, lengths2);
    SQLULEN processed = 0;
    SetArray(3, nullptr, nullptr, &processed);
    ASSERT_EQ(SQL_NEED_DATA, Execute()) << ::testing::PrintToString(Diagnostics());

    const char* firsts[3] = {"1", nullptr, "3"};
    // All rows of the converted parameter are asked for before the first row of the pushed one:
    // token1 three times, then token2 three times, not alternating by row.
    for (int row = 0; row < 3; ++row)
    {
        ExpectNeedData(&token1);
        EXPECT_EQ(static_cast<SQLULEN>(row + 1), processed);
        // A null pointer goes with SQL_NULL_DATA, which makes row 2 of the first column NULL while
        // its second column still gets "two".
        ASSERT_EQ(SQL_SUCCESS, PutData(firsts[row], (nullptr == firsts[row]) ? SQL_NULL_DATA : SQL_NTS));
    }
    const char* seconds[3] = {"one", "two", "three"};
    for (int row = 0; row < 3; ++row)
    {
        ExpectNeedData(&token2);
        // The processed count names the row being asked for, so it starts again at 1 for the
        // second parameter. Once execution completes it stands at 3, the number of sets.
        EXPECT_EQ(static_cast<SQLULEN>(row + 1), processed);
        ASSERT_EQ(SQL_SUCCESS, PutData(seconds[row], SQL_NTS));
    }
    ASSERT_EQ(SQL_SUCCESS, ParamData()) << ::testing::PrintToString(Diagnostics());
    EXPECT_EQ((std::vector<std::vector<std::string>>{{"1", "one"}, {"NULL", "two"}, {"3", "three"}}), Rows());
    EXPECT_EQ(3u, processed);
}

TEST_P(DataAtExecutionTest, DataPointerIsTheRowsElementOfTheBoundArray)
{
    // Parameter 1 (text into INTEGER) is converted by this layer, parameter 2 (text) pushed to the
    // data store; each asked for in rows 1 to 3. Applications (pyodbc's fast_executemany) read
    // the row's own cell through the pointer, so it is the element's address as the binding
    // places it: bound address + bind offset + row x stride.
    struct Case
    {
        const char* name;
        SQLLEN bindType;     // SQL_BIND_BY_COLUMN or the row size
        SQLLEN bufferLength; // the column-wise stride of the data
        SQLLEN bindOffset;
    };
    const Case cases[] = {
        {"column-wise", SQL_BIND_BY_COLUMN, 8, 0},
        {"column-wise, buffer length 0", SQL_BIND_BY_COLUMN, 0, 0},
        {"column-wise, bind offset", SQL_BIND_BY_COLUMN, 8, 256},
        {"row-wise", 32, 8, 0},
        {"row-wise, bind offset", 32, 8, 512},
    };
    // The area holds data and length cells for every layout. It is aligned for SQLLEN because the
    // length cells are bound through SQLLEN pointers into it. The furthest cell in use ends at 512
    // + 2 x 32 + 24 + 8 = 608 bytes where SQLLEN has 8 bytes.
    alignas(SQLLEN) char area[1024] = {};
    const int rows = 3;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const bool byRow = (SQL_BIND_BY_COLUMN != c.bindType);
        // Where parameter p's data and length of row 0 sit before the bind offset, and the strides.
        const SQLLEN dataStart[2] = {0, byRow ? 8 : 64};
        // Row-wise, a 32-byte row holds data 1 at 0, data 2 at 8, length 1 at 16 and length 2 at
        // 24. Column-wise, the four arrays start at 0, 64, 128 and 192, which leaves room for
        // three 8-byte elements in each.
        const SQLLEN lengthStart[2] = {byRow ? 16 : 128, byRow ? 24 : 192};
        const SQLLEN dataStride = byRow ? c.bindType : c.bufferLength;
        // Column-wise lengths are always spaced by the size of SQLLEN, whatever the buffer length
        // is; row-wise, data and lengths share the row size as stride.
        const SQLLEN lengthStride = byRow ? c.bindType : static_cast<SQLLEN>(sizeof(SQLLEN));
        std::memset(area, 0, sizeof(area));
        for (int p = 0; p < 2; ++p)
        {
            for (int row = 0; row < rows; ++row)
            {
                const SQLLEN atExec = SQL_DATA_AT_EXEC;
                // The marks go only to the cells moved by the bind offset. In the cases with an
                // offset the unmoved cells stay 0, so lengths read without the offset would not
                // ask for data at all.
                std::memcpy(area + c.bindOffset + lengthStart[p] + row * lengthStride, &atExec, sizeof(atExec));
            }
        }
        Prepare(Echo(2));
        Bind(1, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_INTEGER, 0, 0, area + dataStart[0], c.bufferLength,
             reinterpret_cast<SQLLEN*>(area + lengthStart[0]));
        Bind(2, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 10, 0, area + dataStart[1], c.bufferLength,
             reinterpret_cast<SQLLEN*>(area + lengthStart[1]));
        SetArray(rows, nullptr, nullptr, nullptr);
        // The descriptor is given the address of this variable, so it has to stay alive until the
        // iteration has executed.
        SQLLEN bindOffset = c.bindOffset;
        talvo_int64 bindType = c.bindType;
        m_statement->GetAPD()->SetHeaderField(SQL_DESC_BIND_TYPE, &bindType);
        m_statement->GetAPD()->SetHeaderField(SQL_DESC_BIND_OFFSET_PTR, &bindOffset);
        // As the execute step captures it.
        m_statement->GetAPD()->SetBindOffset(c.bindOffset);
        ASSERT_EQ(SQL_NEED_DATA, Execute()) << ::testing::PrintToString(Diagnostics());
        const char* values[2][rows] = {{"1", "2", "3"}, {"one", "two", "three"}};
        for (int p = 0; p < 2; ++p)
        {
            for (int row = 0; row < rows; ++row)
            {
                SCOPED_TRACE("parameter " + std::to_string(p + 1) + ", row " + std::to_string(row + 1));
                // For the row-wise case with an offset, parameter 2 in row 3 is at 512 + 8 + 2 x
                // 32 = 584. With buffer length 0, all rows of a parameter give the same address.
                ExpectNeedData(area + c.bindOffset + dataStart[p] + row * dataStride);
                ASSERT_EQ(SQL_SUCCESS, PutData(values[p][row], SQL_NTS));
            }
        }
        ASSERT_EQ(SQL_SUCCESS, ParamData()) << ::testing::PrintToString(Diagnostics());
        EXPECT_EQ((std::vector<std::vector<std::string>>{{"1", "one"}, {"2", "two"}, {"3", "three"}}), Rows());
    }
}

TEST_P(DataAtExecutionTest, LargeBinaryValueReachesTheStoreInChunks)
{
    std::vector<unsigned char> value(200000);
    for (size_t i = 0; i < value.size(); ++i)
    {
        value[i] = static_cast<unsigned char>(i * 7);
    }
    int token = 0;
    SQLLEN length = SQL_DATA_AT_EXEC;
    Prepare(Echo(1));
    Bind(1, SQL_PARAM_INPUT, SQL_C_BINARY, SQL_VARBINARY, 200000, 0, &token, 0, &length);
    ASSERT_EQ(SQL_NEED_DATA, Execute());
    ExpectNeedData(&token);
    ASSERT_EQ(SQL_SUCCESS, PutData(value.data(), static_cast<SQLLEN>(value.size()))) << ::testing::PrintToString(Diagnostics());
    ASSERT_EQ(SQL_SUCCESS, ParamData()) << ::testing::PrintToString(Diagnostics());
    // One PutData call of 200000 bytes becomes three pushes of 65532 and a rest of 3404 (3 x 65532
    // = 196596). The key of m_pushes is the parameter set and then the parameter, both counted
    // from 1.
    EXPECT_EQ((std::vector<talvo_uint32>{65532, 65532, 65532, 3404}), (Store().m_pushes[{1, 1}]));
}

TEST_P(DataAtExecutionTest, DefaultAndNullCloseTheValue)
{
    int token = 0;
    SQLLEN lengths[2] = {SQL_DATA_AT_EXEC, SQL_DATA_AT_EXEC};
    Prepare(Echo(1));
    Bind(1, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 10, 0, &token, 0, lengths);
    SetArray(2, nullptr, nullptr, nullptr);
    ASSERT_EQ(SQL_NEED_DATA, Execute());
    ExpectNeedData(&token);
    ASSERT_EQ(SQL_SUCCESS, PutData(nullptr, SQL_DEFAULT_PARAM));
    // More data after DEFAULT is HY020 and abandons the sequence.
    EXPECT_EQ(SQL_ERROR, PutData("x", 1));
    EXPECT_EQ(std::vector<std::string>{"HY020 1 1"}, Diagnostics());
    m_executor->CancelExecute(false);

    // The same executor runs again without a new Prepare. The list is emptied first so that it
    // shows only the defaults of the second execution.
    Store().m_defaults.clear();
    ASSERT_EQ(SQL_NEED_DATA, Execute());
    ExpectNeedData(&token);
    ASSERT_EQ(SQL_SUCCESS, PutData(nullptr, SQL_DEFAULT_PARAM));
    // Asking for the next value closes row 1 with DEFAULT as its whole content and moves on to row
    // 2.
    ExpectNeedData(&token);
    ASSERT_EQ(SQL_SUCCESS, PutData(nullptr, SQL_NULL_DATA));
    ASSERT_EQ(SQL_SUCCESS, ParamData()) << ::testing::PrintToString(Diagnostics());
    // Only set 1 of parameter 1 counts as a default. The explicit NULL of row 2 is not recorded as
    // one, although both rows read back as NULL.
    EXPECT_EQ((std::vector<std::pair<talvo_uint64, talvo_uint16>>{{1, 1}}), Store().m_defaults);
    EXPECT_EQ((std::vector<std::vector<std::string>>{{"NULL"}, {"NULL"}}), Rows());
}

TEST_P(DataAtExecutionTest, ErrorsInPiecesNameTheApplicationRow)
{
    int token = 0;
    // Row 1 has the plain length 0, an empty value known at execute time, so it is not asked for
    // either.
    SQLLEN lengths[3] = {0, SQL_DATA_AT_EXEC, SQL_DATA_AT_EXEC};
    SQLUSMALLINT operations[3] = {SQL_PARAM_PROCEED, SQL_PARAM_IGNORE, SQL_PARAM_PROCEED};
    Prepare(Echo(1));
    Bind(1, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 4, 0, &token, 0, lengths);
    SetArray(3, operations, nullptr, nullptr);
    // Row 2 is ignored: row 3 is the only one asked for.
    ASSERT_EQ(SQL_NEED_DATA, Execute()) << ::testing::PrintToString(Diagnostics());
    ExpectNeedData(&token);
    ASSERT_EQ(SQL_SUCCESS, PutData("abc", 3));
    // "abc" fits the column size of 4, but "de" brings the value to five characters, so the error
    // comes with the second piece. It names row 3, the position in the application's array,
    // although row 3 is only the second set that is processed.
    EXPECT_EQ(SQL_ERROR, PutData("de", 2));
    EXPECT_EQ(std::vector<std::string>{"22001 3 1"}, Diagnostics());
    m_executor->CancelExecute(false);
}

namespace
{
    // These tests write the mode into the query text themselves, so they run once and without a
    // test parameter.
    class StreamingExecutionTest : public ExecuteTest
    {
    };
}

TEST_F(StreamingExecutionTest, SetsTheDataStoreSkipsAreAskedForButNotPushed)
{
    int token = 0;
    SQLLEN lengths[3] = {SQL_DATA_AT_EXEC, SQL_DATA_AT_EXEC, SQL_DATA_AT_EXEC};
    Prepare("ECHO 1 STREAMING");
    Bind(1, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 10, 0, &token, 0, lengths);
    SetArray(3, nullptr, nullptr, nullptr);
    // The data store has begun and asked for set 1; it still wants 2 and 3: make it skip 2.
    ASSERT_EQ(SQL_NEED_DATA, Execute());
    // Sets 2 and 3 are waiting in the queue; removing the front one takes out set 2.
    ASSERT_EQ(2u, Store().m_requests.size());
    Store().m_requests.pop_front();

    for (const char* value : {"one", "two", "three"})
    {
        void* pointer = nullptr;
        ASSERT_EQ(SQL_NEED_DATA, ParamData(&pointer)) << value;
        // The piece for set 2 is accepted with SQL_SUCCESS like the others. The application can't
        // tell that the store skipped the set; only the missing push and the NULL in the result
        // show it.
        ASSERT_EQ(SQL_SUCCESS, PutData(value, SQL_NTS));
    }
    ASSERT_EQ(SQL_SUCCESS, ParamData()) << ::testing::PrintToString(Diagnostics());
    EXPECT_EQ((std::vector<std::vector<std::string>>{{"one"}, {"NULL"}, {"three"}}), Rows());
    EXPECT_EQ(0u, Store().m_pushes.count({2, 1}));
}

TEST_F(StreamingExecutionTest, FailingCancelOfTheDataStoreLeavesTheStatementUsable)
{
    int token = 0;
    SQLLEN length = SQL_DATA_AT_EXEC;
    Prepare("ECHO 1 STREAMING CANCELTHROWS");
    Bind(1, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 10, 0, &token, 0, &length);
    ASSERT_EQ(SQL_NEED_DATA, Execute());
    // The application abandons the sequence; the data store throws while stopping.
    m_executor->CancelExecute(false);
    // CancelExecute is called outside Run, so an exception of the data store that got through it
    // would end the test. The count shows that the store was really asked to stop.
    EXPECT_EQ(1, Store().m_cancels);

    // Execution starts over on the same executor and bindings, and the complete sequence has to
    // work after the failed cancel.
    ASSERT_EQ(SQL_NEED_DATA, Execute());
    ASSERT_EQ(SQL_NEED_DATA, ParamData());
    ASSERT_EQ(SQL_SUCCESS, PutData("again", SQL_NTS));
    ASSERT_EQ(SQL_SUCCESS, ParamData());
    EXPECT_EQ((std::vector<std::vector<std::string>>{{"again"}}), Rows());
}
