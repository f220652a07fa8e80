/*
 * Checks how rows of an application's parameter array are matched to the sets a data store sees,
 * which leave out the ignored rows and are numbered from 1 without gaps. ParameterSets reads the
 * operation array and keeps the proceeding rows as chunks, from which it maps numbers both ways
 * and feeds its iterator. ParameterSetStatusSet uses that mapping to turn a status given by data
 * store number into an entry of the application's status array. The arrays must be in the
 * descriptors before the sets are built, and the sets before the status set. DiagManager uses the
 * same mapping for the row numbers of its records.
 */
#include "ODBC/QueryManager/ParameterSets.h"
#include "ODBC/QueryManager/ParameterSetStatusSet.h"

#include "DSI/Core/ODBCSemantics.h"
#include "ODBC/ODBCDiagnostics/DiagManager.h"
#include "ODBC/ODBCTestSupport.h"
#include "Support/Exceptions/CallbackException.h"
#include "tests/ODBC/QueryManager/ParameterTestSupport.h"

#include <gtest/gtest.h>
#include <sqlext.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <vector>

using namespace Talvo;
using namespace Talvo::ODBC;
using namespace Talvo::DSI;
using TalvoTest::QueryExecutorStandIn;

namespace
{
    constexpr talvo_uint16 GO = SQL_PARAM_PROCEED;
    constexpr talvo_uint16 SKIP = SQL_PARAM_IGNORE;

    // The rows that are not ignored, 1-based, worked out without the chunks.
    std::vector<talvo_uint64> ProceedingRows(const std::vector<talvo_uint16>& in_operations)
    {
        std::vector<talvo_uint64> rows;
        for (size_t i = 0; i < in_operations.size(); ++i)
        {
            // The comparison is against ignore and not against proceed, because an unknown value
            // counts as proceed as well. {SKIP, GO, GO} gives rows 2 and 3.
            if (SQL_PARAM_IGNORE != in_operations[i])
            {
                rows.push_back(i + 1);
            }
        }
        return rows;
    }

    // A chunk is written as start offset, count and data store offset. The start is a 0-based
    // application row, and the last number says how many proceeding rows come before the chunk.
    // Total counts the ignored rows too, so it can exceed the sum of the chunk counts.
    struct ChunkCase
    {
        const char* Name;
        std::vector<talvo_uint16> Operations; // empty: no operation array
        talvo_uint64 ArraySize;
        bool HasParameters;
        std::vector<ParameterSets::ParamSetChunk> Chunks;
        talvo_uint64 Total;
    };

    class ParameterSetsApdTest : public TalvoTest::ParameterDescriptorTest
    {
    };

    TEST_F(ParameterSetsApdTest, ChunksFollowTheIgnoredRows)
    {
        // In {7, SKIP, 0, 9} row 0 forms the chunk {0, 1, 0}. Rows 2 and 3 form {2, 2, 1}, since
        // one set precedes them. Ignored rows at either end make no chunk of their own. Without
        // parameters there is one set, even with a size of 5 and an operation array that ignores.
        const ChunkCase cases[] = {
            {"leading ignored row", {SKIP, GO, GO}, 3, true, {{1, 2, 0}}, 3},
            {"ignored row in the middle", {GO, SKIP, GO}, 3, true, {{0, 1, 0}, {2, 1, 1}}, 3},
            {"every row ignored", {SKIP, SKIP, SKIP}, 3, true, {}, 3},
            {"trailing ignored rows", {GO, GO, SKIP, SKIP}, 4, true, {{0, 2, 0}}, 4},
            {"any value but ignore proceeds", {7, SKIP, 0, 9}, 4, true, {{0, 1, 0}, {2, 2, 1}}, 4},
            {"no operation array", {}, 3, true, {{0, 3, 0}}, 3},
            {"no parameters: one set whatever the size", {SKIP, SKIP}, 5, false, {{0, 1, 0}}, 1},
            {"array size 0", {}, 0, true, {}, 0},
        };
        for (const ChunkCase& c : cases)
        {
            SCOPED_TRACE(c.Name);
            // The descriptor is given this local copy, which therefore has to stay alive while the
            // sets are built from it.
            std::vector<talvo_uint16> operations = c.Operations;
            SetOperations(operations, c.ArraySize);
            const ParameterSets sets(*m_apd, c.HasParameters);
            // This must be an ASSERT: the loop below indexes the chunks by the expected count and
            // would read past the end if there were fewer.
            ASSERT_EQ(c.Chunks.size(), sets.GetChunks().size());
            talvo_uint64 numSets = 0;
            for (size_t i = 0; i < c.Chunks.size(); ++i)
            {
                EXPECT_EQ(c.Chunks[i].StartOffset, sets.GetChunks()[i].StartOffset);
                EXPECT_EQ(c.Chunks[i].Count, sets.GetChunks()[i].Count);
                EXPECT_EQ(c.Chunks[i].DSIIOffset, sets.GetChunks()[i].DSIIOffset);
                numSets += c.Chunks[i].Count;
            }
            EXPECT_EQ(c.Total, sets.GetTotalNumParameterSets());
            EXPECT_EQ(numSets, sets.GetNumParameterSets());
        }
    }

    TEST_F(ParameterSetsApdTest, FindsTheNextDataAtExecutionRowOfAParameter)
    {
        // An indicator array apart from the lengths is optional. Row is 1-based and is compared
        // only when Found is true.
        struct Case
        {
            const char* Name;
            std::vector<talvo_uint16> Operations;
            std::vector<SQLLEN> Lengths;
            std::vector<SQLLEN> Indicators; // empty: no indicator array
            bool Found;
            talvo_uint64 Row; // where the iterator stands when found
        };
        const SQLLEN DAE = SQL_DATA_AT_EXEC;
        // SQL_LEN_DATA_AT_EXEC(10) is -10 - 100 = -110. Values from the offset of -100 downwards
        // ask for data at execution, as does SQL_DATA_AT_EXEC, while -99 does not. In the case
        // with indicators row 2 is marked in its length but is NULL by its indicator, so the
        // search goes on to row 3.
        const Case cases[] = {
            {"the current row", {GO, GO}, {SQL_LEN_DATA_AT_EXEC(10), 5}, {}, true, 1},
            {"a later row", {GO, GO, GO}, {5, DAE, 5}, {}, true, 2},
            {"length offset itself", {GO, GO}, {5, SQL_LEN_DATA_AT_EXEC_OFFSET}, {}, true, 2},
            {"just above the offset is a length", {GO, GO}, {5, SQL_LEN_DATA_AT_EXEC_OFFSET + 1}, {}, false, 0},
            {"no row", {GO, GO, GO}, {5, 5, SQL_NTS}, {}, false, 0},
            {"a NULL indicator wins", {GO, GO, GO}, {5, DAE, DAE}, {0, SQL_NULL_DATA, 0}, true, 3},
            {"ignored rows are skipped", {GO, SKIP, GO, GO}, {5, DAE, 5, DAE}, {}, true, 4},
            {"only an ignored row", {GO, SKIP, GO}, {5, DAE, 5}, {}, false, 0},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.Name);
            std::vector<talvo_uint16> operations = c.Operations;
            SetOperations(operations, operations.size());
            std::vector<SQLLEN> lengths = c.Lengths;
            std::vector<SQLLEN> indicators = c.Indicators;
            // Eight bytes per row match the octet length given to SetRecord, so the data buffer
            // covers every row the search may step to.
            std::vector<char> data(8 * lengths.size());
            m_apd->SetRecord(1, SQL_C_CHAR, 0, 8, 0, 0, data.data(), lengths.data(),
                             indicators.empty() ? nullptr : indicators.data());
            const ParameterSets sets(*m_apd, true);
            // With true the iterator already stands on the first set. The search includes the row
            // it stands on, which is why the first case finds row 1.
            ParameterSets::Iterator iterator(sets, true);
            ASSERT_EQ(c.Found, m_apd->FindNextDataAtExecParam(iterator, 1));
            if (c.Found)
            {
                EXPECT_EQ(c.Row, iterator.GetCurrentApplicationRow());
            }
            else
            {
                // A search without a match uses up the iterator, so a caller that wants to look
                // again needs a new one.
                talvo_uint64 row = 0;
                EXPECT_FALSE(iterator.GetNextParameterSet(row)) << "the iterator has run out";
            }
            // The record stays on the starting row.
            EXPECT_EQ(0, m_apd->GetRecord(1)->GetLengthOffset());
        }
    }

    TEST(ParameterSetsTest, MapsRowsBothWaysAndIteratesTheProceedingRows)
    {
        // The third array has the proceeding rows 1, 2, 4, 7, 8, 9 and 11, spread over four
        // chunks. Data store set 4 is therefore application row 7.
        const std::vector<std::vector<talvo_uint16>> arrays = {
            {SKIP, GO, GO},
            {GO, SKIP, GO},
            {GO, GO, SKIP, GO, SKIP, SKIP, GO, GO, GO, SKIP, GO},
            {SKIP, SKIP, GO, SKIP, SKIP, SKIP, SKIP, GO},
        };
        for (const auto& operations : arrays)
        {
            SCOPED_TRACE(::testing::PrintToString(operations));
            const std::vector<talvo_uint64> rows = ProceedingRows(operations);
            const ParameterSets sets(operations.data(), operations.size(), true);
            ASSERT_EQ(rows.size(), sets.GetNumParameterSets());

            // Backwards first and then forwards, so lookups miss the cached chunk as well as hit it.
            for (size_t k = rows.size(); k > 0; --k)
            {
                EXPECT_EQ(static_cast<talvo_int64>(rows[k - 1]), sets.MapDSIIParameterSetToApplicationParameterSet(k));
            }
            for (size_t k = 1; k <= rows.size(); ++k)
            {
                EXPECT_EQ(rows[k - 1], sets.MapDSIIParameterSetToApplicationParameterSetStrict(k));
                // This direction takes a 0-based row and returns a 1-based set number, hence the -
                // 1. In the third array, row 7 is passed as 6 and gives 4.
                EXPECT_EQ(k, sets.MapApplicationParameterSetToDSIIParameterSet(rows[k - 1] - 1));
            }

            // The iterator runs over a copy, so the copy must carry the complete chunks as well.
            const ParameterSets copy(sets);
            // With false the iterator starts before the first set, and the first call yields the
            // first proceeding row.
            ParameterSets::Iterator it(copy, false);
            std::vector<talvo_uint64> yielded;
            talvo_uint64 row = 0;
            while (it.GetNextParameterSet(row))
            {
                yielded.push_back(row);
            }
            EXPECT_EQ(rows, yielded);
            // Asking again after the end must go on returning false and not start over.
            EXPECT_FALSE(it.GetNextParameterSet(row));
        }
    }

    TEST(ParameterSetsTest, DiagnosticRowNumbers)
    {
        // Sets 1, 2 and 3 are the application rows 1, 3 and 4.
        const std::vector<talvo_uint16> operations = {GO, SKIP, GO, GO, SKIP};
        const ParameterSets sets(operations.data(), operations.size(), true);
        struct Case
        {
            talvo_int64 DSIRow;
            talvo_int64 ApplicationRow;
        };
        // Numbers beyond the last set give SQL_ROW_NUMBER_UNKNOWN here and do not throw, so a
        // wrong number from a data store does not cost the diagnostic record. The strict variant
        // throws for them.
        const Case cases[] = {
            {0, 0},                        // no row
            {-1, -1},                      // special numbers pass unchanged
            {-2, -2},
            {2, 3},
            {3, 4},
            {4, SQL_ROW_NUMBER_UNKNOWN},   // only 3 sets are not ignored
            {5, SQL_ROW_NUMBER_UNKNOWN},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.DSIRow);
            EXPECT_EQ(c.ApplicationRow, sets.MapDSIIParameterSetToApplicationParameterSet(c.DSIRow));
        }
    }

    // Diagnostics posted while the data store executes carry its set numbers; the application
    // reads its own rows.
    class DiagnosticRowsTest : public TalvoTest::ODBCPlatformTest
    {
    };

    TEST_F(DiagnosticRowsTest, RecordsNameTheApplicationRows)
    {
        TalvoTest::KeyEchoMessageSource source;
        DiagManager diag(source, "", "");
        const std::vector<talvo_uint16> operations = {GO, SKIP, GO, GO, SKIP};
        const ParameterSets sets(operations.data(), operations.size(), true);
        // The mapper has to be registered before the records are posted. The posted rows 1, 2, 3,
        // 4 and 0 then become 1, 3, 4, unknown and 0.
        diag.RegisterParameterSetMapper(sets);
        const talvo_int64 posted[] = {1, 2, 3, 4, 0};
        for (talvo_int64 row : posted)
        {
            diag.PostError(Support::DIAG_GENERAL_ERROR, Support::ODBC_ERROR, "GenErr1", row, 1);
        }
        // At the end of the test sets is destroyed before diag, so the mapper is taken out while
        // it still exists.
        diag.UnregisterParameterSetMapper(sets);

        std::vector<SQLLEN> rows;
        for (SQLSMALLINT record = 1; record <= 5; ++record)
        {
            SQLLEN row = 99;
            EXPECT_EQ(SQL_SUCCESS, diag.SQLGetDiagFieldW(record, SQL_DIAG_ROW_NUMBER, &row, 0, nullptr));
            rows.push_back(row);
        }
        // The manager may rank its records in another order than they were posted, so the rows are
        // compared sorted. SQL_ROW_NUMBER_UNKNOWN is -2 and comes first.
        std::sort(rows.begin(), rows.end());
        EXPECT_EQ((std::vector<SQLLEN>{SQL_ROW_NUMBER_UNKNOWN, 0, 1, 3, 4}), rows);
    }

    TEST(ParameterSetsTest, InvalidRowsAreInternalErrors)
    {
        const std::vector<talvo_uint16> operations = {GO, SKIP, GO};
        const ParameterSets sets(operations.data(), operations.size(), true);
        // The strict mapping accepts 1 and 2 here, as two of the three rows proceed. 0, which the
        // other mapping passes through as "no row", is refused like 3.
        EXPECT_THROW(sets.MapDSIIParameterSetToApplicationParameterSetStrict(0), std::runtime_error);
        EXPECT_THROW(sets.MapDSIIParameterSetToApplicationParameterSetStrict(3), std::runtime_error);
        EXPECT_THROW(sets.MapApplicationParameterSetToDSIIParameterSet(1), std::runtime_error); // ignored
        EXPECT_THROW(sets.MapApplicationParameterSetToDSIIParameterSet(3), std::runtime_error); // beyond

        const std::vector<talvo_uint16> allIgnored = {SKIP, SKIP};
        const ParameterSets none(allIgnored.data(), allIgnored.size(), true);
        // An iterator asked to stand on the first set cannot be built when every row is ignored.
        EXPECT_THROW(ParameterSets::Iterator(none, true), std::runtime_error);
    }

    TEST(ParameterSetsTest, IteratorMovedToTheFirstSetContinuesAfterIt)
    {
        const std::vector<talvo_uint16> operations = {SKIP, GO, SKIP, GO};
        const ParameterSets sets(operations.data(), operations.size(), true);
        // The iterator begins on row 2, the first that proceeds, so the next call yields row 4. A
        // loop that starts from such an iterator has to handle the current row before it asks for
        // the next.
        ParameterSets::Iterator it(sets, true);
        talvo_uint64 row = 0;
        ASSERT_TRUE(it.GetNextParameterSet(row));
        EXPECT_EQ(4u, row);
        EXPECT_FALSE(it.GetNextParameterSet(row));
    }

    // The status set over an application array with guard entries behind it.
    class ParameterSetStatusSetTest : public TalvoTest::ParameterDescriptorTest
    {
    protected:
        static constexpr talvo_uint16 GUARD = 0xBEEF;

        void Make(const std::vector<talvo_uint16>& in_operations)
        {
            // The old status set goes first, because it was built over the sets and arrays that
            // are replaced below.
            m_statusSet.reset();
            m_operations = in_operations;
            // Four guard entries follow the application's entries. The vector must have its final
            // size before its address goes to the descriptor, since growing it could move the
            // storage.
            m_statuses.assign(in_operations.size() + 4, GUARD);
            SetOperations(m_operations, m_operations.size());
            SetStatusArray(m_statuses.data());
            m_sets.reset(new ParameterSets(*m_apd, true));
            m_statusSet.reset(new ParameterSetStatusSet(*m_ipd, *m_apd, m_executor, *m_sets, m_semantics));
        }

        std::vector<talvo_uint16> Entries() const
        {
            // Only the application's part is returned, without the guards, so tests can compare it
            // with a list of one entry per row.
            return std::vector<talvo_uint16>(m_statuses.begin(), m_statuses.begin() + m_operations.size());
        }

        void ExpectGuardsIntact() const
        {
            for (size_t i = m_operations.size(); i < m_statuses.size(); ++i)
            {
                EXPECT_EQ(GUARD, m_statuses[i]) << "entry " << i << " lies outside the application's array";
            }
        }

        std::vector<talvo_uint16> m_operations;
        std::vector<talvo_uint16> m_statuses;
        QueryExecutorStandIn m_executor;
        ODBCSemantics m_semantics;
        std::unique_ptr<ParameterSets> m_sets;
        // Declared after the sets and the executor it was built with, so it is destroyed before
        // them.
        std::unique_ptr<ParameterSetStatusSet> m_statusSet;
    };

    TEST_F(ParameterSetStatusSetTest, EveryEntryStartsUnusedIgnoredRowsToo)
    {
        // Building the status set already writes the entries, ignored rows included, although only
        // one set is counted.
        Make({SKIP, GO, SKIP});
        EXPECT_EQ((std::vector<talvo_uint16>{SQL_PARAM_UNUSED, SQL_PARAM_UNUSED, SQL_PARAM_UNUSED}), Entries());
        EXPECT_EQ(1u, m_statusSet->GetStatusSetCount());
        ExpectGuardsIntact();

        // With nothing to execute the set is empty, yet all three rows count as processed.
        Make({SKIP, SKIP, SKIP});
        EXPECT_TRUE(m_statusSet->IsEmpty());
        EXPECT_EQ(3u, m_statusSet->GetParamsProcessed());
        EXPECT_EQ((std::vector<talvo_uint16>(3, SQL_PARAM_UNUSED)), Entries());
    }

    TEST_F(ParameterSetStatusSetTest, Transitions)
    {
        // First and Second are given to the same set in turn. Entry is what the application must
        // find afterwards, and the flags are what the whole set must report.
        struct Case
        {
            DSIParamSetStatus First;
            DSIParamSetStatus Second;
            talvo_uint16 Entry;
            bool AnySucceeded;
            bool AnyFailed;
        };
        // A plain success does not erase an earlier warning, but unused takes back a success along
        // with its flag. DIAG_UNAVAILABLE counts as succeeded and can still be replaced, whereas
        // an error stays whatever follows it.
        const Case cases[] = {
            {DSI_PARAMSET_SUCCESS, DSI_PARAMSET_SUCCESS, SQL_PARAM_SUCCESS, true, false},
            {DSI_PARAMSET_SUCCESS, DSI_PARAMSET_SUCCESS_WITH_INFO, SQL_PARAM_SUCCESS_WITH_INFO, true, false},
            {DSI_PARAMSET_SUCCESS_WITH_INFO, DSI_PARAMSET_SUCCESS, SQL_PARAM_SUCCESS_WITH_INFO, true, false},
            {DSI_PARAMSET_SUCCESS, DSI_PARAMSET_UNUSED, SQL_PARAM_UNUSED, false, false},
            {DSI_PARAMSET_SUCCESS_WITH_INFO, DSI_PARAMSET_UNUSED, SQL_PARAM_UNUSED, false, false},
            {DSI_PARAMSET_SUCCESS, DSI_PARAMSET_DIAG_UNAVAILABLE, SQL_PARAM_DIAG_UNAVAILABLE, true, false},
            {DSI_PARAMSET_SUCCESS_WITH_INFO, DSI_PARAMSET_DIAG_UNAVAILABLE, SQL_PARAM_DIAG_UNAVAILABLE, true, false},
            {DSI_PARAMSET_DIAG_UNAVAILABLE, DSI_PARAMSET_SUCCESS, SQL_PARAM_SUCCESS, true, false},
            {DSI_PARAMSET_DIAG_UNAVAILABLE, DSI_PARAMSET_UNUSED, SQL_PARAM_UNUSED, false, false},
            {DSI_PARAMSET_SUCCESS, DSI_PARAMSET_ERROR, SQL_PARAM_ERROR, false, true},
            {DSI_PARAMSET_SUCCESS_WITH_INFO, DSI_PARAMSET_ERROR, SQL_PARAM_ERROR, false, true},
            {DSI_PARAMSET_UNUSED, DSI_PARAMSET_ERROR, SQL_PARAM_ERROR, false, true},
            // An error is final.
            {DSI_PARAMSET_ERROR, DSI_PARAMSET_SUCCESS, SQL_PARAM_ERROR, false, true},
            {DSI_PARAMSET_ERROR, DSI_PARAMSET_UNUSED, SQL_PARAM_ERROR, false, true},
            {DSI_PARAMSET_ERROR, DSI_PARAMSET_DIAG_UNAVAILABLE, SQL_PARAM_ERROR, false, true},
            {DSI_PARAMSET_UNUSED, DSI_PARAMSET_UNUSED, SQL_PARAM_UNUSED, false, false},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(::testing::Message() << c.First << " then " << c.Second);
            // The leading ignored row makes set 1 application row 2, so its status belongs in
            // entry 1. A mix-up of the two numberings would change entry 0, which is checked
            // below.
            Make({SKIP, GO, GO});
            m_statusSet->SetStatus(1, c.First);
            m_statusSet->SetStatus(1, c.Second);
            EXPECT_EQ(c.Entry, m_statuses[1]);
            EXPECT_EQ(SQL_PARAM_UNUSED, m_statuses[0]);
            EXPECT_EQ(SQL_PARAM_UNUSED, m_statuses[2]);
            EXPECT_EQ(c.AnySucceeded, m_statusSet->AnySucceeded());
            EXPECT_EQ(c.AnyFailed, m_statusSet->AnyFailed());
        }
    }

    TEST_F(ParameterSetStatusSetTest, StatusIsReadBackByDataStoreNumber)
    {
        Make({GO, SKIP, GO});
        // Set 2 is application row 3, since row 2 is ignored. Its status lands in the last entry
        // and is read back under the number 2.
        m_statusSet->SetStatus(2, DSI_PARAMSET_ERROR);
        EXPECT_EQ(DSI_PARAMSET_ERROR, m_statusSet->GetStatus(2));
        EXPECT_EQ(DSI_PARAMSET_UNUSED, m_statusSet->GetStatus(1));
        EXPECT_EQ((std::vector<talvo_uint16>{SQL_PARAM_UNUSED, SQL_PARAM_UNUSED, SQL_PARAM_ERROR}), Entries());

        // An entry the application overwrote with something that is no status.
        m_statuses[0] = 3;
        // The exception shows that GetStatus reads the application's own array and checks the
        // value found there before it converts it.
        EXPECT_THROW(m_statusSet->GetStatus(1), CallbackException);
    }

    TEST_F(ParameterSetStatusSetTest, IndexesOutsideTheSetsWriteNothing)
    {
        Make({GO, GO, SKIP});
        EXPECT_THROW(m_statusSet->SetStatus(0, DSI_PARAMSET_SUCCESS), std::runtime_error);
        // 3 is a position inside the array, but only two sets proceed, so it is no valid set
        // number. The limit is the number of sets and not the size of the array.
        EXPECT_THROW(m_statusSet->SetStatus(3, DSI_PARAMSET_SUCCESS), std::runtime_error);
        EXPECT_THROW(m_statusSet->SetStatus(1000, DSI_PARAMSET_ERROR), std::runtime_error);
        EXPECT_THROW(m_statusSet->GetStatus(3), std::runtime_error);
        // Here the index is good and the status value is not, which is reported with a different
        // exception type.
        EXPECT_THROW(m_statusSet->SetStatus(1, static_cast<DSIParamSetStatus>(5)), CallbackException);
        EXPECT_EQ((std::vector<talvo_uint16>(3, SQL_PARAM_UNUSED)), Entries());
        EXPECT_FALSE(m_statusSet->AnySucceeded());
        ExpectGuardsIntact();
    }

    TEST_F(ParameterSetStatusSetTest, ParamsProcessed)
    {
        struct Case
        {
            const char* Name;
            std::vector<talvo_uint16> Operations;
            std::vector<DSIParamSetStatus> Statuses; // for sets 1, 2, ...
            talvo_uint64 Processed;
        };
        const DSIParamSetStatus S = DSI_PARAMSET_SUCCESS;
        const DSIParamSetStatus E = DSI_PARAMSET_ERROR;
        // The count normally ends at the highest row with a status, and at row 0 if there is none.
        // Once the last set has been reached without an error, the ignored rows behind it count
        // too, which gives 5 in the first case. When the fourth set failed it stays 4. In the last
        // case row 0 already holds the last set, so the count is 3.
        const Case cases[] = {
            {"all four done, last row ignored", {GO, GO, GO, GO, SKIP}, {S, S, S, S}, 5},
            {"fourth failed", {GO, GO, GO, GO, SKIP}, {S, S, S, E}, 4},
            {"only two have a status", {GO, GO, GO, GO, SKIP}, {S, S}, 2},
            {"nothing set yet", {GO, GO, GO}, {}, 1},
            {"nothing set yet, last set in row 0", {GO, SKIP, SKIP}, {}, 3},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.Name);
            Make(c.Operations);
            for (size_t k = 0; k < c.Statuses.size(); ++k)
            {
                m_statusSet->SetStatus(k + 1, c.Statuses[k]);
            }
            EXPECT_EQ(c.Processed, m_statusSet->GetParamsProcessed());
        }
    }

    TEST_F(ParameterSetStatusSetTest, HighestRowMovesDownWhenItsSetReturnsToUnused)
    {
        // Set 3 is application row 4. When its status is taken back, the highest row falls to 1
        // and not to 2, because set 2 was never given a status.
        Make({GO, GO, SKIP, GO});
        m_statusSet->SetStatus(1, DSI_PARAMSET_SUCCESS);
        m_statusSet->SetStatus(3, DSI_PARAMSET_SUCCESS);
        EXPECT_EQ(4u, m_statusSet->GetParamsProcessed());
        m_statusSet->SetStatus(3, DSI_PARAMSET_UNUSED);
        EXPECT_EQ(1u, m_statusSet->GetParamsProcessed());
    }

    // A data store that keeps the statuses itself.
    class StatusKeepingSemantics : public ODBCSemantics
    {
    public:
        // Returning true tells the status set that the data store writes the application's
        // statuses itself. The arguments are kept so that the test can compare them.
        bool HandleParameterSetStatuses(IQueryExecutor&, talvo_uint16* in_ipd, talvo_uint16* in_apd,
                                        talvo_uint64 in_count) override
        {
            SeenIPD = in_ipd;
            SeenAPD = in_apd;
            SeenCount = in_count;
            return true;
        }

        talvo_uint16* SeenIPD = nullptr;
        talvo_uint16* SeenAPD = nullptr;
        talvo_uint64 SeenCount = 0;
    };

    TEST_F(ParameterSetStatusSetTest, InternalArrayWhenTheApplicationHasNoneOrTheDataStoreKeepsThem)
    {
        // No application array.
        std::vector<talvo_uint16> operations = {GO, SKIP, GO};
        SetOperations(operations, 3);
        SetStatusArray(nullptr);
        const ParameterSets sets(*m_apd, true);
        ParameterSetStatusSet internal(*m_ipd, *m_apd, m_executor, sets, m_semantics);
        // Without an application array the statuses still have to be stored somewhere, so that
        // reading them back and the failure flag go on working.
        internal.SetStatus(2, DSI_PARAMSET_ERROR);
        EXPECT_EQ(DSI_PARAMSET_ERROR, internal.GetStatus(2));
        EXPECT_TRUE(internal.AnyFailed());

        // The data store keeps them: the application's array is left alone.
        std::vector<talvo_uint16> statuses(3, 42);
        SetStatusArray(statuses.data());
        StatusKeepingSemantics keeping;
        // The semantics are asked while the status set is built, so the arrays must be in place
        // before this line. The count passed is 3, the number of application rows and not of the 2
        // proceeding sets.
        ParameterSetStatusSet kept(*m_ipd, *m_apd, m_executor, sets, keeping);
        EXPECT_EQ(statuses.data(), keeping.SeenIPD);
        EXPECT_EQ(operations.data(), keeping.SeenAPD);
        EXPECT_EQ(3u, keeping.SeenCount);
        // The status goes to the internal array, so the 42 in each entry of the application's
        // array must survive.
        kept.SetStatus(1, DSI_PARAMSET_SUCCESS);
        EXPECT_EQ((std::vector<talvo_uint16>(3, 42)), statuses);

        // Moving to the next result takes up the application's array as it stands.
        statuses = {SQL_PARAM_ERROR, SQL_PARAM_UNUSED, SQL_PARAM_UNUSED};
        // From here on the status set works directly on the application's array: it reads the
        // error already there for set 1 and writes set 2 to the entry of row 3.
        kept.UpdateStatusArrayPtr(*m_ipd);
        EXPECT_EQ(DSI_PARAMSET_ERROR, kept.GetStatus(1));
        kept.SetStatus(2, DSI_PARAMSET_SUCCESS_WITH_INFO);
        EXPECT_EQ((std::vector<talvo_uint16>{SQL_PARAM_ERROR, SQL_PARAM_UNUSED, SQL_PARAM_SUCCESS_WITH_INFO}), statuses);
    }
}
