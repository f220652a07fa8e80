#include "ETreeTestNodes.h"

#include "DSI/Core/ExecutedSQLInfo.h"
#include "SQLEngine/AETree/Relational/AEDummyTable.h"
#include "SQLEngine/AETree/Relational/AETableConstructor.h"
#include "SQLEngine/AETree/Value/AELiteral.h"
#include "SQLEngine/AETree/Value/AEValueList.h"
#include "SQLEngine/AETree/Statement/AEQuery.h"
#include "SQLEngine/ETree/ETQueryResult.h"
#include "SQLEngine/ETree/ETResultSet.h"
#include "SQLEngine/ETree/ETResults.h"
#include "SQLEngine/ETree/ETSatisfyWith.h"
#include "SQLEngine/ETree/MemManager/ETMemoryManager.h"
#include "SQLEngine/ETree/MemManager/MemScopeManager.h"
#include "SQLEngine/ETree/Statement/ETQuery.h"
#include "SQLEngine/Materializer/ETResultSetFactory.h"
#include "Support/Exceptions/DSIException.h"
#include "Support/TypedDataWrapper/SqlData.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace ETreeTest;

namespace
{
    // A relation of scripted rows that logs its opens and closes under its name and may know its
    // row count.
    class LoggedRelation : public ScriptedRelation
    {
    public:
        LoggedRelation(std::string in_name, size_t in_rows, std::vector<std::string>& io_log, bool in_knowsCount)
            : ScriptedRelation(in_rows), m_name(std::move(in_name)), m_log(io_log), m_knowsCount(in_knowsCount)
        {
        }

        void Open(const ETRelationalExpr::Context&) override
        {
            m_log.push_back("open " + m_name);
            m_moves = 0;
        }
        void Close() override { m_log.push_back("close " + m_name); }
        bool GetRowCount(talvo_uint64& out_count) override
        {
            out_count = m_rows;
            return m_knowsCount;
        }

    private:
        std::string m_name;
        std::vector<std::string>& m_log;
        bool m_knowsCount;
    };

    // Result sets over logged relations, each with a query of its own and a memory manager of
    // no consumers.
    struct ResultsFixture : ExecutorContextFixture
    {
        /// in_operation gives the columns; none: no columns.
        Support::AutoPtr<ETResultSet> Make(const std::string& in_name, size_t in_rows, bool in_knowsCount = false,
                                           AEQueryOperation* in_operation = nullptr)
        {
            Support::AutoPtr<ETMemoryManager> memory(new ETMemoryManager(
                m_executorContext,
                Support::AutoPtr<MemScopeManager>(new MemScopeManager({}, Support::AutoVector<MemScopeManager>()))));
            SharedPtr<ETQuery> query(new ETQuery(
                Support::AutoPtr<ETRelationalExpr>(new LoggedRelation(in_name, in_rows, m_log, in_knowsCount)),
                std::move(memory)));
            AEQuery* aeQuery = new AEQuery(
                Support::AutoPtr<AEQueryOperation>((nullptr == in_operation) ? new AEDummyTable() : in_operation));
            return ETResultSetFactory::MakeResultSet(aeQuery, true, query);
        }

        std::vector<std::string> m_log;
    };

    // A one-row VALUES of literals of the given kinds (PS_LITERAL_USINT, PS_LITERAL_CHARSTR).
    AEQueryOperation* Values(std::vector<PSLiteralType> in_kinds)
    {
        Support::AutoPtr<AEValueList> row(new AEValueList());
        for (PSLiteralType kind : in_kinds)
        {
            row->AddNode(SharedPtr<AEValueExpr>(new AELiteral(kind, Support::talvo_wstring("1"), false, true)));
        }
        return new AETableConstructor(std::move(row));
    }

    // Reads a coalesced result to its end: the number of rows.
    int CountRows(DSI::IResult& io_result)
    {
        int rows = 0;
        while (io_result.Move(DSI::DSI_DIR_NEXT, 1))
        {
            ++rows;
        }
        return rows;
    }
}

TEST(ETResultSetTest, ACursorOpensTheTreeMovesForwardAndCloses)
{
    ResultsFixture fixture;
    Support::AutoPtr<ETResultSet> resultSet = fixture.Make("a", 2, true);
    EXPECT_EQ("Move", RefusedOperation([&] { resultSet->Move(DSI::DSI_DIR_NEXT, 1); }));

    resultSet->SetCursorType(DSI::DSI_FORWARD_ONLY);
    try
    {
        resultSet->Move(DSI::DSI_DIR_FIRST, 0);
        ADD_FAILURE() << "a first-row move was taken";
    }
    catch (const DSI::DSIException& e)
    {
        EXPECT_EQ(Support::DSI_ERROR, e.GetComponentId());
        EXPECT_EQ("ResultSetTraverseDirNotSupported", e.GetMessageKeyOrText().GetAsAnsiString(Support::ENC_UTF8));
        EXPECT_EQ("0", e.GetMessageParams().at(0).GetText().GetAsAnsiString(Support::ENC_UTF8));
    }
    EXPECT_EQ(2, CountRows(*resultSet));
    resultSet->CloseCursor();
    EXPECT_EQ("Move", RefusedOperation([&] { resultSet->Move(DSI::DSI_DIR_NEXT, 1); }));
    EXPECT_EQ((std::vector<std::string>{"open a", "close a"}), fixture.m_log);

    EXPECT_EQ(DSI::DSI_RESULT_SET, resultSet->GetResultType());
    EXPECT_EQ(&DSI::ExecutedSQLInfo::SELECT_CURSOR, &resultSet->GetExecutedSQLInfo());
    EXPECT_EQ(resultSet.Get(), resultSet->GetAsResultSet());
    EXPECT_TRUE(resultSet->HasRowCount());
    EXPECT_EQ(0u, resultSet->GetSelectColumns()->GetColumnCount());
    EXPECT_TRUE(resultSet->GetDataNeeded(0));
}

TEST(ETQueryResultTest, PerSetResultsWalkTheirParameterSets)
{
    ResultsFixture fixture;
    ETQueryResult results(false);
    EXPECT_EQ(nullptr, results.GetCurrentResult());
    talvo_uintnative set = 0;
    EXPECT_FALSE(results.GetSourceParameterSet(set));
    std::vector<ETResultSet*> added;
    for (size_t i = 1; i <= 3; ++i)
    {
        Support::AutoPtr<ETResultSet> resultSet = fixture.Make(std::to_string(i), i);
        added.push_back(resultSet.Get());
        results.AddResult(std::move(resultSet), i);
    }
    EXPECT_EQ(3u, results.GetResultsCount());
    for (size_t i = 1; i <= 3; ++i)
    {
        EXPECT_EQ(added[i - 1], results.GetCurrentResult());
        ASSERT_TRUE(results.GetSourceParameterSet(set));
        EXPECT_EQ(i, set);
        EXPECT_EQ(i < 3, results.Next());
    }
    EXPECT_FALSE(results.Next());
    EXPECT_EQ(nullptr, results.GetCurrentResult());
    EXPECT_FALSE(results.GetSourceParameterSet(set));
    results.Reset();
    EXPECT_EQ(added[0], results.GetCurrentResult());
    EXPECT_THROW(results.AddResult(Support::AutoPtr<ETResultSet>(), 4), SEInvalidArgumentException);
}

TEST(ETQueryResultTest, CoalescedResultReadsEverySetThroughOneCursor)
{
    ResultsFixture fixture;
    ETQueryResult results(true);
    EXPECT_EQ(0u, results.GetResultsCount());
    // The middle set has no rows: one move passes from the first set's last row to the third's.
    const size_t rows[] = {2, 0, 1};
    for (size_t i = 0; i < 3; ++i)
    {
        results.AddResult(fixture.Make(std::string(1, static_cast<char>('a' + i)), rows[i]), i + 1);
    }
    EXPECT_EQ(1u, results.GetResultsCount());
    talvo_uintnative set = 0;
    EXPECT_FALSE(results.GetSourceParameterSet(set));
    ASSERT_EQ(static_cast<DSI::IResult*>(&results), results.GetCurrentResult());

    results.SetCursorType(DSI::DSI_FORWARD_ONLY);
    EXPECT_EQ(3, CountRows(results));
    EXPECT_FALSE(results.Move(DSI::DSI_DIR_NEXT, 1));
    const std::vector<std::string> expected = {"open a", "close a", "open b", "close b", "open c", "close c"};
    EXPECT_EQ(expected, fixture.m_log);

    EXPECT_FALSE(results.Next());
    EXPECT_EQ(nullptr, results.GetCurrentResult());
}

TEST(ETQueryResultTest, LaterResultSetsMustHaveTheFirstOnesColumnTypes)
{
    struct Case
    {
        const char* name;
        std::vector<PSLiteralType> later;
        bool accepted;
    };
    const Case cases[] = {
        {"same types", {PS_LITERAL_USINT, PS_LITERAL_CHARSTR}, true},
        {"another type", {PS_LITERAL_CHARSTR, PS_LITERAL_CHARSTR}, false},
        {"fewer columns", {PS_LITERAL_USINT}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ResultsFixture fixture;
        ETQueryResult results(false);
        results.AddResult(fixture.Make("a", 0, false, Values({PS_LITERAL_USINT, PS_LITERAL_CHARSTR})), 1);
        Support::AutoPtr<ETResultSet> later = fixture.Make("b", 0, false, Values(c.later));
        if (c.accepted)
        {
            results.AddResult(std::move(later), 2);
        }
        else
        {
            EXPECT_THROW(results.AddResult(std::move(later), 2), SEInvalidArgumentException);
        }
        EXPECT_EQ(c.accepted ? 2u : 1u, results.GetResultsCount());
    }
}

TEST(ETQueryResultTest, CoalescedRowCountIsTheSumWhenEverySetKnowsIt)
{
    struct Case
    {
        std::vector<std::pair<size_t, bool>> sets; // rows, whether the count is known
        bool hasCount;
        talvo_uint64 count;
    };
    const Case cases[] = {
        {{}, true, 0},
        {{{2, true}, {3, true}}, true, 5},
        {{{2, true}, {3, false}}, false, 0},
    };
    for (const Case& c : cases)
    {
        ResultsFixture fixture;
        ETQueryResult results(true);
        size_t set = 0;
        for (const auto& s : c.sets)
        {
            results.AddResult(fixture.Make("r", s.first, s.second), ++set);
        }
        EXPECT_EQ(c.hasCount, results.HasRowCount());
        talvo_uint64 count = 99;
        EXPECT_EQ(c.hasCount, results.GetRowCount(count));
        EXPECT_EQ(c.hasCount ? c.count : 99u, count);
    }
}

TEST(ETResultsTest, ListsOfTwoAndOneResultsAreWalkedAsThree)
{
    ResultsFixture fixture;
    Support::AutoPtr<ETQueryResult> first(new ETQueryResult(false));
    first->AddResult(fixture.Make("a", 0), 1);
    first->AddResult(fixture.Make("b", 0), 2);
    Support::AutoPtr<ETQueryResult> second(new ETQueryResult(false));
    second->AddResult(fixture.Make("c", 0), 1);
    std::vector<DSI::IResult*> expected = {first->GetCurrentResult(), nullptr, second->GetCurrentResult()};
    first->Next();
    expected[1] = first->GetCurrentResult();
    first->Reset();

    ETResults results;
    EXPECT_EQ(nullptr, results.GetCurrentResult());
    results.AddResults(Support::AutoPtr<DSI::IResults>(first.Detach()));
    results.AddResults(Support::AutoPtr<DSI::IResults>(second.Detach()));
    EXPECT_EQ(3u, results.GetResultsCount());
    std::vector<DSI::IResult*> visited = {results.GetCurrentResult()};
    while (results.Next())
    {
        visited.push_back(results.GetCurrentResult());
    }
    EXPECT_EQ(expected, visited);
    EXPECT_EQ(nullptr, results.GetCurrentResult());
    results.Reset();
    EXPECT_EQ(expected[0], results.GetCurrentResult());
    talvo_uintnative set = 0;
    ASSERT_TRUE(results.GetSourceParameterSet(set));
    EXPECT_EQ(1u, set);
}

TEST(SatisfyWithTest, FixedValuesAreCopiedWholeAndTextsInPieces)
{
    InstallValueTypes();
    // A 4-byte integer into an INTEGER cell: copied, nothing remains.
    Support::DataRequest integer(SQL_INTEGER, false);
    const talvo_int32 value = -7;
    EXPECT_FALSE(SatisfyWith(integer, &value, sizeof(value)));
    talvo_int32 stored = 0;
    std::memcpy(&stored, integer.GetSqlData()->GetBuffer(), sizeof(stored));
    EXPECT_EQ(-7, stored);
    EXPECT_FALSE(integer.GetSqlData()->IsNull());

    // A NULL value makes the cell NULL.
    Support::DataRequest nullValue(SQL_INTEGER, false);
    nullValue.GetSqlData()->SetNull(true);
    EXPECT_FALSE(SatisfyWith(integer, *nullValue.GetSqlData()));
    EXPECT_TRUE(integer.GetSqlData()->IsNull());
    EXPECT_FALSE(SatisfyWith(integer, nullptr, 4));
    EXPECT_TRUE(integer.GetSqlData()->IsNull());

    // Bytes into a VARCHAR cell in pieces of 2 from offset 1.
    Support::DataRequest text(SQL_VARCHAR, false);
    text.SetOffset(1);
    text.SetMaxSize(2);
    EXPECT_TRUE(SatisfyWith(text, "abcd", 4));
    EXPECT_EQ("bc", std::string(static_cast<const char*>(text.GetSqlData()->GetBuffer()), text.GetSqlData()->GetLength()));
    text.SetOffset(3);
    EXPECT_FALSE(SatisfyWith(text, "abcd", 4));

    // A wide text into a VARCHAR cell.
    Support::DataRequest wide(SQL_VARCHAR, false);
    wide.SetMaxSize(100);
    EXPECT_FALSE(SatisfyWith(wide, Support::talvo_wstring("xyz")));
    EXPECT_EQ("xyz", std::string(static_cast<const char*>(wide.GetSqlData()->GetBuffer()), wide.GetSqlData()->GetLength()));

    // A request without a buffer.
    Support::DataRequest empty(std::move(wide));
    EXPECT_EQ("SatisfyWith", RefusedOperation([&] { SatisfyWith(wide, "x", 1); }));
}
