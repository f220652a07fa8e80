// Index-seek planning over the in-memory data engine with indexes: for each set of conjuncts and
// indexes, the access path the table materializer builds (printed from the execution tree), the
// indexes it opens, and rows equal to those of plain scans.

#include "SQLEngine/LogicTest/IndexedMemoryEngine.h"
#include "SQLEngine/LogicTest/KeepingEngine.h"
#include "SQLEngine/LogicTest/LogicValues.h"
#include "Support/TypedDataWrapper/ConversionTestSupport.h"
#include "common/ParameterStandIns.h"
#include "common/SmallStack.h"

#include "DSI/Client/IColumn.h"
#include "DSI/Client/IColumns.h"
#include "DSI/Client/IResults.h"
#include "DSI/Core/DSIResultTypes.h"
#include "DSI/Core/IQueryExecutor.h"
#include "DSI/Core/IResult.h"

#include "SQLEngine/AETree/AETreeWalker.h"
#include "SQLEngine/AETree/Relational/AESelect.h"
#include "SQLEngine/AETree/Relational/AETable.h"
#include "SQLEngine/AETree/Statement/AEStatements.h"
#include "SQLEngine/DSIExt/DSIExtExecutorContext.h"
#include "SQLEngine/ETree/Boolean/ETSeekConditionGenerator.h"
#include "SQLEngine/ETree/ETTreeLog.h"
#include "SQLEngine/ETree/ETTreeWalker.h"
#include "SQLEngine/ETree/Relational/ETRelationalExpr.h"
#include "SQLEngine/ETree/Statement/ETQuery.h"
#include "SQLEngine/Materializer/ETTalvoMaterializer.h"
#include "SQLEngine/Pipeline/DSIExtQueryExecutor.h"
#include "SQLEngine/Parser/PSParser.h"
#include "SQLEngine/Materializer/ETPushDownContainer.h"
#include "SQLEngine/Materializer/ETTableMaterializer.h"
#include "SQLEngine/DSIExt/DSIExtDataEnginePropertyKey.h"
#include "Support/TypedDataWrapper/AttributeData.h"
#include "Support/TypedDataWrapper/SqlDataFactory.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace IndexPlanTestScope
{
using namespace LogicTest;
using Talvo::Support::AutoPtr;
using Talvo::Support::SharedPtr;
using Talvo::Support::talvo_wstring;
namespace SQLEngine = Talvo::SQLEngine;

using KeepingIndexedEngine = KeepingEngineT<IndexedMemoryDataEngine>;

// An executor whose materializers, for subqueries, work on the test's executor context.
class PlanExecutor : public SQLEngine::DSIExtQueryExecutor
{
public:
    using DSIExtQueryExecutor::DSIExtQueryExecutor;

    // The materializer is made anew for each call and handed over to the caller. It works on
    // m_context, so that pointer has to be set before a statement with a subquery is materialized.
    AutoPtr<SQLEngine::ETMaterializer> CreateMaterializer() override
    {
        return AutoPtr<SQLEngine::ETMaterializer>(new SQLEngine::ETTalvoMaterializer(m_context));
    }

    // Not owned. It starts null because the context's constructor takes the executor: the executor
    // is built first, then the context, and only then can this be filled in.
    SQLEngine::DSIExtExecutorContext* m_context = nullptr;
};

// The access path of a tree: the lines of its dump that are relational operators, bookmark
// sources and seek generators, the generators with their kind.
std::string AccessPath(SQLEngine::ETNode& in_root)
{
    // The log takes a file name, but just the string is wanted here, so the name given is the null
    // device.
    const std::string dump =
        SQLEngine::ETTreeLog(talvo_wstring("/dev/null")).DumpToString(&in_root).GetAsAnsiString(Talvo::Support::ENC_UTF8);
    std::istringstream lines(dump);
    std::string path;
    std::string line;
    // Tree and dump are read in step: one node is taken for one line. This holds as long as the
    // dump prints one line per node in the walker's order; otherwise a generator's kind would be
    // attached to the wrong line.
    for (SQLEngine::ETTreeWalker walker(&in_root); walker.HasMore() && std::getline(lines, line);)
    {
        SQLEngine::ETNode* node = walker.GetNext();
        const std::string name = line.substr(line.find_first_not_of(' '));
        static const std::set<std::string> shown = {"ETSelect", "ETProject", "ETIndex", "ETIndexedTable",
                                                    "ETIndexBookmarkSource", "ETSortedBookmarkSource",
                                                    "ETCachedBookmarkSource", "ETBookmarkSourceIntersection",
                                                    "ETSeekConditionGenerator"};
        // Table lines are matched by their beginning and shortened to "ETTable", so text after the
        // node name does not reach the path. The other names must equal the whole line, without
        // its indent, to be shown.
        const bool isTable = 0 == name.rfind("ETTable", 0);
        if (!isTable && (0 == shown.count(name)))
        {
            continue;
        }
        std::string shownName = isTable ? "ETTable" : name;
        // The kind of a generator is taken from the node's class. A generator that is neither a
        // range nor a set keeps its bare name, as in a seek on equalities or on a prefix.
        if (nullptr != dynamic_cast<SQLEngine::ETRangeSCG*>(node))
        {
            shownName += "(range)";
        }
        else if (nullptr != dynamic_cast<SQLEngine::ETInSCG*>(node))
        {
            shownName += "(in)";
        }
        // One dot stands for four spaces of indent, so a line indented by eight spaces gives
        // "..ETIndex". The depth is that of the full tree: an operator that is not shown leaves a
        // gap in the dots, as in "..ETIndex ....ETProject" for a subquery below a condition.
        path += (path.empty() ? "" : " ") + std::string(line.find_first_not_of(' ') / 4, '.') + shownName;
    }
    return path;
}

// The fixture offers two views of one statement: PlanOf materializes it without running it and
// reports the access path, while Rows runs it through the session and reports values and seeks.
// Both work on the session's store and share its call record, so each clears the record before it
// starts recording.
class IndexPlanTest : public ::testing::Test
{
protected:
    // m_session is built before this body runs, so the engine types and the data factory are in
    // place for the first statement, not for the session's construction. GoogleTest makes a new
    // fixture for each test, hence the check that keeps an already installed factory.
    IndexPlanTest() : m_session(std::chrono::milliseconds(30000))
    {
        TalvoTest::InstallEngineTypes();
        if (!Talvo::Support::SqlDataFactorySingleton::HasInstance())
        {
            Talvo::Support::SqlDataFactorySingleton::SetInstance(new Talvo::Support::SqlDataFactory());
        }
    }

    // A failed ASSERT leaves this function only, not its caller, so MakeTable goes on to its next
    // statement after a failure. The failure itself is still reported with the statement's text
    // and error.
    void Execute(const std::string& in_sql)
    {
        Record record;
        record.sql = in_sql;
        const EngineAnswer answer = m_session.Run(record);
        ASSERT_EQ(EngineAnswer::Kind::SUCCEEDED, answer.kind) << in_sql << ": " << answer.error;
    }

    // The query's values in row order, with property 9 as in_useIndexes says; the seeks the
    // indexes record go to out_seeks.
    std::vector<std::string> Rows(const std::string& in_sql, const std::string& in_types, bool in_useIndexes,
                                  std::vector<std::string>* out_seeks = nullptr)
    {
        // The switch belongs to the session, not to the record, so it is set before the run and
        // put back to true afterwards; later statements then run with indexes on again.
        m_session.m_useIndexes = in_useIndexes;
        Record record;
        record.kind = RecordKind::QUERY;
        record.sql = in_sql;
        record.types = in_types;
        MemoryStore& store = m_session.GetStore();
        // Calls of earlier statements are dropped and recording is on just for this run, so the
        // seeks reported are those of this query.
        store.m_calls.clear();
        store.m_recording = true;
        const EngineAnswer answer = m_session.Run(record);
        store.m_recording = false;
        m_session.m_useIndexes = true;
        for (const std::string& call : store.m_calls)
        {
            // rfind with position 0 tests for a prefix: "Seek i: 2" is taken, while an "OpenIndex"
            // entry is passed over.
            if ((nullptr != out_seeks) && (0 == call.rfind("Seek ", 0)))
            {
                out_seeks->push_back(call);
            }
        }
        EXPECT_EQ(EngineAnswer::Kind::SUCCEEDED, answer.kind) << in_sql << ": " << answer.error;
        std::vector<std::string> rows;
        // The answer is one flat list of values, cut into rows by the number of type letters: with
        // "IIT", six values give two rows. in_types needs at least one letter, since its length is
        // the step of the loop. Values that do not fill a whole row at the end are left out.
        for (size_t i = 0; i + in_types.size() <= answer.values.size(); i += in_types.size())
        {
            std::string row;
            for (size_t j = 0; j < in_types.size(); ++j)
            {
                // A row becomes one string such as "2|20|abd", so rows can be sorted and compared
                // as plain text.
                row += (0 == j ? "" : "|") + answer.values[i + j];
            }
            rows.push_back(row);
        }
        return rows;
    }

    // One execution of a prepared query on the calling thread; its rows in the order read.
    std::vector<std::string> ExecuteOnThisThread(Talvo::DSI::IQueryExecutor& io_executor, MemoryStatement& io_statement,
                                                 const std::string& in_types)
    {
        // The query has no parameters, but it is still executed for one parameter set, which is
        // empty, so both the inputs and the outputs hold one set.
        TalvoTest::ParameterSetsStandIn inputs(std::vector<TalvoTest::ParameterSetsStandIn::Set>(1));
        TalvoTest::ParameterSetsStandIn outputs(std::vector<TalvoTest::ParameterSetsStandIn::Set>(1));
        ConvTest::RecordingWarningListener listener;
        io_executor.Execute(&listener, &inputs, &outputs, &inputs);
        // The message after the check is evaluated only when the check fails, so front() is not
        // called on an empty list.
        EXPECT_TRUE(listener.m_records.empty()) << listener.m_records.front();
        Talvo::DSI::IResult* result = io_executor.GetResults()->GetCurrentResult();
        std::vector<std::string> rows;
        // A warning or error record ends the read just as a missing result does. The rows come
        // back empty and the failure is added without a fatal assertion, which a function that
        // returns a value cannot use.
        if (!listener.m_records.empty() || (nullptr == result))
        {
            ADD_FAILURE() << "no result";
            return rows;
        }
        ValueRenderer renderer(m_session.GetConnection().GetSqlConverterFactory(), io_statement.m_listener);
        std::vector<AutoPtr<Talvo::Support::SqlData>> cells;
        for (talvo_uint16 i = 0; i < in_types.size(); ++i)
        {
            // One cell per column, built from the type the result itself reports and used again
            // for every row.
            cells.push_back(m_session.GetConnection().GetSqlDataFactory().CreateNewSqlData(
                *result->GetSelectColumns()->GetColumn(i)->GetMetadata()));
        }
        result->SetCursorType(Talvo::DSI::DSI_FORWARD_ONLY);
        while (result->Move(Talvo::DSI::DSI_DIR_NEXT, 0))
        {
            std::string row;
            for (talvo_uint16 i = 0; i < in_types.size(); ++i)
            {
                // The cell still holds the state of the row before. Its NULL mark is cleared
                // first, so that a NULL in one row does not carry over to the value of the next.
                cells[i]->SetNull(false);
                result->RetrieveData(i, cells[i].Get(), 0, Talvo::DSI::RETRIEVE_ALL_DATA);
                row += (0 == i ? "" : "|") + renderer.Render(*cells[i], in_types[i]);
            }
            rows.push_back(row);
        }
        // The cursor is closed once the rows are read, because callers execute the same prepared
        // query again on the same executor.
        result->CloseCursor();
        return rows;
    }

    struct Plan
    {
        std::string path;
        // In the order in which the materializer opened them. The tests compare this list
        // unsorted, so the order is part of what they check: for an intersection it shows which
        // index was taken first.
        std::vector<std::string> opened;
    };

    // The access path of in_sql as the materializer builds it, and the indexes it opens; the
    // tables need the data of every column but those in_unneeded (the tree is not optimized, so
    // nothing else marks them).
    Plan PlanOf(const std::string& in_sql, const std::vector<talvo_uint16>& in_unneeded = {})
    {
        MemoryStatement statement(m_session.GetConnection());
        KeepingIndexedEngine engine(&statement, m_session.GetStore(), m_session.GetCatalog());
        // The executor that Prepare returns is dropped. What is needed is the algebra tree, which
        // this engine keeps in m_statements, so engine must live as long as the tree is used.
        engine.Prepare(talvo_wstring(in_sql), false);
        for (SQLEngine::AETreeWalker walker(engine.m_statements->GetStatement(0)); walker.HasMore();)
        {
            SQLEngine::AENode* node = walker.GetNext();
            if (SQLEngine::AE_NT_RX_TABLE != node->GetNodeType())
            {
                continue;
            }
            SQLEngine::AETable* table = static_cast<SQLEngine::AETable*>(node);
            for (talvo_uint16 column = 0; column < table->GetColumnCount(); ++column)
            {
                const bool isUnneeded = in_unneeded.end() != std::find(in_unneeded.begin(), in_unneeded.end(), column);
                // Column numbers start at 0, so for table t the list {3} means that the data of d
                // is not needed. The marks are set on every table node, those in subqueries
                // included, and before materialization, where they decide whether an index covers
                // the table.
                table->SetDataNeeded(column, !isUnneeded);
            }
        }
        // This executor gets an empty statement list because it is not going to run anything; it
        // is there to supply materializers for subqueries. Executor and context refer to each
        // other, which fixes the order of the next three lines.
        PlanExecutor executor(AutoPtr<SQLEngine::AEStatements>(new SQLEngine::AEStatements()), engine.GetContext(), nullptr);
        SQLEngine::DSIExtExecutorContext context(engine.GetContext(), &executor);
        executor.m_context = &context;
        context.SetWarningListener(&statement.m_listener);
        SQLEngine::ETTalvoMaterializer materializer(&context);
        MemoryStore& store = m_session.GetStore();
        store.m_calls.clear();
        // Recording starts after Prepare and ends with the materialization, so just the calls made
        // while the tree is built are seen. The tree is not executed, so an UPDATE or DELETE
        // passed to this method leaves the rows of t as they are.
        store.m_recording = true;
        SharedPtr<SQLEngine::ETStatement> built = materializer.Materialize(engine.m_statements->GetStatement(0));
        store.m_recording = false;
        Plan plan;
        const bool isQuery = Talvo::SQLEngine::ET_NT_QUERY == built->GetNodeType();
        // For a query the path starts at the relational expression, so its first operator has no
        // dots. For other statements the root is the statement node, which is not among the names
        // shown; their paths therefore begin one level down, as in ".ETIndex".
        plan.path = AccessPath(isQuery ? static_cast<SQLEngine::ETNode&>(*built->GetAsQuery()->GetRelationalExpr()) : *built);
        for (const std::string& call : store.m_calls)
        {
            if (0 == call.rfind("OpenIndex", 0))
            {
                // Ten characters are "OpenIndex" and the space after it, so "OpenIndex i ordered
                // bookmarks" gives "i ordered bookmarks".
                plan.opened.push_back(call.substr(10));
            }
        }
        return plan;
    }

    // A fresh table t with the same rows and the given indexes.
    void MakeTable(const std::vector<std::string>& in_indexes)
    {
        // The same session serves all cases of a test, so the table of the case before has to go
        // first, or the CREATE TABLE would find t still there.
        if (m_hasTable)
        {
            Execute("DROP TABLE t");
        }
        Execute("CREATE TABLE t (a INTEGER, b INTEGER, c VARCHAR(10), d DOUBLE)");
        // a = 2 occurs three times, so an equality seek has to return several rows, and each
        // column has one NULL. The value 'a%c' carries a wildcard as data. LIKE 'ab%' matches
        // 'abc', 'abd' and 'ab'; LIKE 'a%c' matches 'abc' and 'a%c', but the prefix 'a' reaches
        // 'abd' and 'ab' as well, so there the LIKE must stay above the seek.
        Execute("INSERT INTO t VALUES (1, 10, 'abc', 1.5), (2, 20, 'abd', 2.5), (2, NULL, 'b', NULL), "
                "(NULL, 30, 'ab', 3.5), (3, 30, NULL, 1.5), (2, 20, 'xyz', 0.5), (5, 5, 'a%c', 5.0)");
        m_hasTable = true;
        // The indexes are created after the rows are in place, so they have to take in the rows
        // already there.
        for (const std::string& index : in_indexes)
        {
            Execute(index);
        }
    }

    IndexedEngineSession m_session;
    // Tells MakeTable whether there is a table to drop.
    bool m_hasTable = false;
};

// Conjuncts × indexes → the access path, the indexes opened, and the rows of plain scans.
// Without a kept conjunct no ETSelect stands above the access path: every conjunct was pushed.
TEST_F(IndexPlanTest, ConjunctsAndIndexesChooseTheAccessPath)
{
    struct Case
    {
        const char* m_label;
        // The words between CREATE and INDEX, joined by underscores, state what the index can do.
        // With "cover", an index on (a) alone serves a query that reads a, b, c and d; without it
        // and without bookmarks, the same index is not used.
        std::vector<std::string> m_indexes;
        const char* m_where;
        // Expected result of AccessPath. An ETSelect in it means that at least one conjunct is
        // still checked above the table or index.
        const char* m_path;
        std::vector<std::string> m_opened;
        /// As the indexes record them, sorted.
        std::vector<std::string> m_seeks;
    };
    // The text starts with a space so that the abilities can be put in front: "CREATE cover" + ab
    // gives "CREATE cover INDEX i ON t (a, b)".
    const std::string ab = " INDEX i ON t (a, b)";
    // More than a small array, which even an unstable sort leaves in order.
    const auto Alike = [](int in_count) {
        std::vector<std::string> indexes;
        for (int i = 1; i <= in_count; ++i)
        {
            // Names are padded to two digits, i01 to i20, so that their order as text is also the
            // order of creation; unpadded, i10 would sort before i2.
            indexes.push_back("CREATE cover INDEX i" + std::string(i < 10 ? "0" : "") + std::to_string(i) + " ON t (a)");
        }
        return indexes;
    };
    // In a seek, equality keys stand before the bar and the condition on the next key column after
    // it: a = 2 AND b > 5 gives "2 | (5,-)", where a round bracket leaves the bound out, a square
    // one takes it in and "-" means no bound. The list (3, 1, 3, NULL) becomes "in 1 3": sorted,
    // without the duplicate and without NULL, which equals nothing. The bound 1.5 on the INTEGER
    // column a is sought as (1,-), which is exact, since the next integer above 1 is 2.
    const Case cases[] = {
        {"no index", {}, "a = 2", "ETProject .ETSelect ..ETTable", {}, {}},
        {"a full-key index that returns its key only and gives no bookmarks cannot serve",
         {"CREATE INDEX i ON t (a)"}, "a = 2", "ETProject .ETSelect ..ETTable", {}, {}},
        {"listed for the catalog only", {"CREATE listed_cover INDEX i ON t (a)"}, "a = 2",
         "ETProject .ETSelect ..ETTable", {}, {}},
        {"a covering index seeks the equality and takes the filter",
         {"CREATE cover INDEX i ON t (a)"}, "a = 2", "ETProject .ETIndex ..ETSeekConditionGenerator", {"i"}, {"Seek i: 2"}},
        {"a full-key index is no use for a leading column alone",
         {"CREATE cover" + ab}, "a = 2", "ETProject .ETSelect ..ETIndex", {"i"}, {"Seek i: all"}},
        {"equality then range on a covering index: one range seek",
         {"CREATE cover_partial_range" + ab}, "a = 2 AND b > 5",
         "ETProject .ETIndex ..ETSeekConditionGenerator(range)", {"i"}, {"Seek i: 2 | (5,-)"}},
        {"equality then range on an index that gives bookmarks: an indexed table, sorted bookmarks",
         {"CREATE bookmarks_partial_range" + ab}, "a = 2 AND b > 5",
         "ETProject .ETIndexedTable ..ETSortedBookmarkSource ...ETIndexBookmarkSource ....ETIndex "
         ".....ETSeekConditionGenerator(range)",
         {"i bookmarks"}, {"Seek i: 2 | (5,-)"}},
        {"bookmarks that come in order need no sort",
         {"CREATE bookmarks_ordered_partial_range" + ab}, "a = 2 AND b > 5",
         "ETProject .ETIndexedTable ..ETIndexBookmarkSource ...ETIndex ....ETSeekConditionGenerator(range)",
         {"i ordered bookmarks"}, {"Seek i: 2 | (5,-)"}},
        {"a range ends the plan; the equality on b is screened on the index's values",
         {"CREATE bookmarks_ordered_partial_range" + ab}, "a > 1 AND b = 20",
         "ETProject .ETIndexedTable ..ETIndexBookmarkSource ...ETIndex ....ETSeekConditionGenerator(range)",
         {"i ordered bookmarks"}, {"Seek i: | (1,-)"}},
        {"two indexes, one conjunct each: an intersection",
         {"CREATE bookmarks INDEX ia ON t (a)", "CREATE bookmarks INDEX ib ON t (b)"}, "a = 2 AND b = 20",
         "ETProject .ETIndexedTable ..ETBookmarkSourceIntersection ...ETSortedBookmarkSource ....ETIndexBookmarkSource "
         ".....ETIndex ......ETSeekConditionGenerator ...ETSortedBookmarkSource ....ETIndexBookmarkSource .....ETIndex "
         "......ETSeekConditionGenerator",
         {"ia bookmarks", "ib bookmarks"}, {"Seek ia: 2", "Seek ib: 20"}},
        {"a DOUBLE bound narrows on an INTEGER column: no seek without the not-NULL condition",
         {"CREATE bookmarks_ordered_partial_range INDEX i ON t (a)"}, "a > CAST(1.5 AS DOUBLE)", "ETProject .ETSelect ..ETTable", {}, {}},
        {"with the not-NULL condition the narrowed bound may seek",
         {"CREATE bookmarks_ordered_partial_range_notnull INDEX i ON t (a)"}, "a > CAST(1.5 AS DOUBLE)",
         "ETProject .ETIndexedTable ..ETIndexBookmarkSource ...ETIndex ....ETSeekConditionGenerator(range)",
         {"i ordered bookmarks"}, {"Seek i: | (1,-)"}},
        {"a DECIMAL literal's type holds 37 integer digits: it narrows too",
         {"CREATE bookmarks_ordered_partial_range INDEX i ON t (a)"}, "a > 1.5 AND a <= 2.5",
         "ETProject .ETSelect ..ETTable", {}, {}},
        {"one bound that does not narrow is enough",
         {"CREATE bookmarks_ordered_partial_range INDEX i ON t (a)"}, "a > CAST(1.5 AS DOUBLE) AND a <= 3",
         "ETProject .ETIndexedTable ..ETIndexBookmarkSource ...ETIndex ....ETSeekConditionGenerator(range)",
         {"i ordered bookmarks"}, {"Seek i: | (1,3]"}},
        {"an IN list on an index that takes sets",
         {"CREATE cover_partial_inset INDEX i ON t (a)"}, "a IN (3, 1, 3, NULL)",
         "ETProject .ETIndex ..ETSeekConditionGenerator(in)", {"i"}, {"Seek i: | in 1 3"}},
        {"IS NULL seeks an index that seeks NULL keys", {"CREATE cover_nulls INDEX i ON t (a)"}, "a IS NULL",
         "ETProject .ETIndex ..ETSeekConditionGenerator", {"i"}, {"Seek i: NULL"}},
        {"IS NULL is no key for an index that does not seek NULLs", {"CREATE cover INDEX i ON t (a)"}, "a IS NULL",
         "ETProject .ETSelect ..ETIndex", {"i"}, {"Seek i: all"}},
        {"an exact prefix is sought and its filter pushed",
         {"CREATE cover_partial_prefix INDEX i ON t (c)"}, "c LIKE 'ab%'", "ETProject .ETIndex ..ETSeekConditionGenerator",
         {"i"}, {"Seek i: | prefix 'ab'"}},
        {"an inexact prefix is sought, and its LIKE kept",
         {"CREATE cover_partial_prefix INDEX i ON t (c)"}, "c LIKE 'a%c'",
         "ETProject .ETSelect ..ETIndex ...ETSeekConditionGenerator", {"i"}, {"Seek i: | prefix 'a'"}},
        {"a condition needs partial-key seeks: without them a covering index is read whole",
         {"CREATE cover_range INDEX i ON t (a)"}, "a > 1", "ETProject .ETSelect ..ETIndex", {"i"},
         {"Seek i: all"}},
        {"so it is for a prefix", {"CREATE cover_prefix INDEX i ON t (c)"}, "c LIKE 'ab%'",
         "ETProject .ETSelect ..ETIndex", {"i"}, {"Seek i: all"}},
        {"and for an equality then a range", {"CREATE cover_conditions" + ab}, "a = 2 AND b > 5",
         "ETProject .ETSelect ..ETIndex", {"i"}, {"Seek i: all"}},
        {"a whole key of equalities still seeks it", {"CREATE cover_conditions" + ab},
         "a = 2 AND b = 20", "ETProject .ETIndex ..ETSeekConditionGenerator", {"i"},
         {"Seek i: 2, 20"}},
        {"one that gives bookmarks serves no IN list without them: the table is scanned",
         {"CREATE bookmarks_conditions INDEX i ON t (a)"}, "a IN (1, 3)",
         "ETProject .ETSelect ..ETTable", {}, {}},
        {"a covering index without a usable conjunct is still read whole",
         {"CREATE cover INDEX i ON t (a)"}, "d = 1.5", "ETProject .ETSelect ..ETIndex", {"i"}, {"Seek i: all"}},
        {"the better-ranked index wins: ordered bookmarks first",
         {"CREATE bookmarks INDEX ia ON t (a)", "CREATE bookmarks_ordered INDEX ib ON t (a)"}, "a = 2",
         "ETProject .ETIndexedTable ..ETIndexBookmarkSource ...ETIndex ....ETSeekConditionGenerator",
         {"ib ordered bookmarks"}, {"Seek ib: 2"}},
        {"the longer plan wins",
         {"CREATE cover_partial INDEX ia ON t (a, d)", "CREATE cover" + ab}, "a = 2 AND b = 20",
         "ETProject .ETIndex ..ETSeekConditionGenerator", {"i"}, {"Seek i: 2, 20"}},
        {"of two equalities on one column the first is sought, the other kept", {"CREATE cover INDEX i ON t (a)"},
         "a = 3 AND a = 2", "ETProject .ETSelect ..ETIndex ...ETSeekConditionGenerator", {"i"}, {"Seek i: 3"}},
        {"and the other way round", {"CREATE cover INDEX i ON t (a)"}, "a = 2 AND a = 3",
         "ETProject .ETSelect ..ETIndex ...ETSeekConditionGenerator", {"i"}, {"Seek i: 2"}},
        {"a conjunct with a subquery that reads only the index's columns of t is screened",
         {"CREATE bookmarks_ordered_partial_range INDEX i ON t (a)"}, "a > 1 AND a IN (SELECT b FROM t AS x WHERE x.d > 2)",
         "ETProject .ETIndexedTable ..ETIndexBookmarkSource ...ETIndex ....ETSeekConditionGenerator(range) "
         ".....ETProject ......ETSelect .......ETTable",
         {"i ordered bookmarks"}, {"Seek i: | (1,-)"}},
        {"indexes that rank alike keep the list's order", Alike(20), "a = 2",
         "ETProject .ETIndex ..ETSeekConditionGenerator", {"i01"}, {"Seek i01: 2"}},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.m_label);
        MakeTable(test.m_indexes);
        const std::string sql = std::string("SELECT a, b, c, d FROM t WHERE ") + test.m_where;
        Plan plan;
        // An exception from planning is turned into a failure of this case, and the loop goes on
        // with the remaining ones.
        try
        {
            plan = PlanOf(sql);
        }
        catch (const std::exception& error)
        {
            ADD_FAILURE() << error.what();
            continue;
        }
        EXPECT_EQ(test.m_path, plan.path);
        EXPECT_EQ(test.m_opened, plan.opened);
        // The run without indexes comes first and gives the rows to expect, so a case needs no
        // list of rows. The letters "IITR" stand for the columns a, b, c and d in this order.
        std::vector<std::string> plain = Rows(sql, "IITR", false);
        std::vector<std::string> seeks;
        std::vector<std::string> indexed = Rows(sql, "IITR", true, &seeks);
        // With an intersection there are two seeks, and their order is not part of the check, so
        // they are sorted like the expected list.
        std::sort(seeks.begin(), seeks.end());
        EXPECT_EQ(test.m_seeks, seeks);
        // An index returns rows in its own order and a scan in that of the table. The query has no
        // ORDER BY, so both sides are sorted and compared as multisets, in which duplicates still
        // count.
        std::sort(plain.begin(), plain.end());
        std::sort(indexed.begin(), indexed.end());
        EXPECT_EQ(plain, indexed);
    }
}

// The statement kind decides which indexes may serve (their usage masks) and whether bookmarks
// are cached before the DML changes an index's key; seeks may take their values from an outer row.
TEST_F(IndexPlanTest, StatementKindsAndUsageMasksChooseTheAccessPath)
{
    // These cases check the plan alone: there is no list of seeks and no comparison of rows,
    // because the statements are not run.
    struct Case
    {
        const char* m_label;
        std::vector<std::string> m_indexes;
        const char* m_sql;
        const char* m_path;
        std::vector<std::string> m_opened;
        /// Columns of t whose data the statement does not need.
        std::vector<talvo_uint16> m_unneeded = {};
    };
    // Index i covers and may serve UPDATE and DELETE; index j gives ordered bookmarks, may serve
    // UPDATE, and asks for caching when its key changes. With both on the table, the column in the
    // WHERE clause decides which one can seek.
    const std::vector<std::string> coverAndBookmarks = {"CREATE cover_update_delete INDEX i ON t (a)",
                                                        "CREATE bookmarks_ordered_update_cache INDEX j ON t (b)"};
    // Caching matters when the statement changes the key it is reading by. UPDATE t SET b = 1
    // WHERE b = 2 moves rows within j during the read, so a row could be met again or passed over;
    // collecting the bookmarks first prevents that. With SET a = 1 WHERE b = 2 the key of j stays
    // put and no cached source appears.
    const Case cases[] = {
        {"an UPDATE reads through the covering index", coverAndBookmarks, "UPDATE t SET d = 1 WHERE a = 2",
         ".ETIndex ..ETSeekConditionGenerator", {"i"}},
        {"its key changes, but it need not cache", coverAndBookmarks, "UPDATE t SET a = 1 WHERE a = 2",
         ".ETIndex ..ETSeekConditionGenerator", {"i"}},
        {"bookmarks of an index whose key stays are not cached", coverAndBookmarks, "UPDATE t SET a = 1 WHERE b = 2",
         ".ETIndexedTable ..ETIndexBookmarkSource ...ETIndex ....ETSeekConditionGenerator", {"j ordered bookmarks"}},
        {"bookmarks of an index whose key changes are cached first", coverAndBookmarks, "UPDATE t SET b = 1 WHERE b = 2",
         ".ETIndexedTable ..ETCachedBookmarkSource ...ETIndexBookmarkSource ....ETIndex .....ETSeekConditionGenerator",
         {"j ordered bookmarks"}},
        {"an index without bookmarks whose key changes, when bookmarks must be cached, gives way to a scan",
         {"CREATE cover_update_cache INDEX i ON t (a)"}, "UPDATE t SET a = 1 WHERE a = 2", ".ETTable", {}},
        {"so does one that only covers the columns", {"CREATE cover_bookmarks_update_cache INDEX i ON t (a)"},
         "UPDATE t SET a = 1 WHERE d = 2", ".ETTable", {}},
        {"a DELETE seeks the index it may use", coverAndBookmarks, "DELETE FROM t WHERE a = 2",
         ".ETIndex ..ETSeekConditionGenerator", {"i"}},
        {"and passes over the one it may not, reading the covering index whole", coverAndBookmarks,
         "DELETE FROM t WHERE b = 2", ".ETIndex", {"i"}},
        {"without usage for the kind no index serves", {"CREATE cover_bookmarks INDEX i ON t (a)"},
         "DELETE FROM t WHERE a = 2", ".ETTable", {}},
        {"an UPSERT may use an index with a usage bit other than bit 0", {"CREATE bookmarks_upsert INDEX i ON t (a)"},
         "UPSERT t SET d = 1 WHERE a = 2",
         ".ETIndexedTable ..ETSortedBookmarkSource ...ETIndexBookmarkSource ....ETIndex .....ETSeekConditionGenerator",
         {"i bookmarks"}},
        {"bit 0 alone is not enough for it", {"CREATE bookmarks_upsert1 INDEX i ON t (a)"},
         "UPSERT t SET d = 1 WHERE a = 2", ".ETTable", {}},
        {"an UPDATE that needs no d reads an index of the other columns", {"CREATE upsert_update_partial INDEX i ON t (a, b, c)"},
         "UPDATE t SET c = 'x' WHERE a = 2", ".ETIndex ..ETSeekConditionGenerator", {"i"}, {3}},
        {"an UPSERT reads every column, so the index covers it not", {"CREATE upsert_update_partial INDEX i ON t (a, b, c)"},
         "UPSERT t SET c = 'x' WHERE a = 2", ".ETTable", {}, {3}},
        {"a query intersects the two indexes",
         {"CREATE bookmarks_update1 INDEX ia ON t (a)", "CREATE bookmarks_ordered_update INDEX ib ON t (b)"},
         "SELECT a FROM t WHERE a = 2 AND b = 20",
         "ETProject .ETIndexedTable ..ETBookmarkSourceIntersection ...ETSortedBookmarkSource ....ETIndexBookmarkSource "
         ".....ETIndex ......ETSeekConditionGenerator ...ETIndexBookmarkSource ....ETIndex .....ETSeekConditionGenerator",
         {"ib ordered bookmarks", "ia bookmarks"}},
        {"an UPDATE may not: usage bit 0 alone keeps an index out of an intersection",
         {"CREATE bookmarks_update1 INDEX ia ON t (a)", "CREATE bookmarks_ordered_update INDEX ib ON t (b)"},
         "UPDATE t SET d = 1 WHERE a = 2 AND b = 20",
         ".ETIndexedTable ..ETIndexBookmarkSource ...ETIndex ....ETSeekConditionGenerator", {"ib ordered bookmarks"}},
        {"a correlated subquery seeks with the outer row's value; the outer table reads its covering index whole",
         coverAndBookmarks, "SELECT a FROM t AS x WHERE EXISTS (SELECT a FROM t WHERE t.b = x.a)",
         "ETProject .ETSelect ..ETIndex ....ETProject .....ETIndexedTable ......ETIndexBookmarkSource .......ETIndex "
         "........ETSeekConditionGenerator",
         {"i", "j ordered bookmarks"}},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.m_label);
        MakeTable(test.m_indexes);
        // The table is made anew for each case because the indexes differ, not because the
        // statement before has changed it.
        const Plan plan = PlanOf(test.m_sql, test.m_unneeded);
        EXPECT_EQ(test.m_path, plan.path);
        EXPECT_EQ(test.m_opened, plan.opened);
    }
}
}

namespace IndexPlanTestScope
{
// The table materializer on its own, with containers made here: no container gives no index
// access; without filters a covering index is read whole unless property 10 is "N"; a filter
// offered twice is one conjunct, sought once and marked pushed; with property 9 "N" every table
// is scanned.
TEST_F(IndexPlanTest, MaterializeAnswersTheContainersFiltersAsThePropertiesSay)
{
    MakeTable({"CREATE cover INDEX i ON t (a)"});
    struct Case
    {
        // The first two values go to the engine as properties 9 and 10. The last two are the paths
        // expected from a container without filters and from one with the filter a = 2.
        const wchar_t* m_useIndexes;
        const wchar_t* m_useCoveringIndexes;
        const char* m_withoutFilters;
        const char* m_withFilter;
    };
    // The middle case separates the two properties: with property 10 "N" the covering index is no
    // longer read whole, yet it is still sought when there is a filter to seek with.
    const Case cases[] = {
        {L"Y", L"Y", "ETIndex", "ETIndex .ETSeekConditionGenerator"},
        {L"Y", L"N", "ETTable", "ETIndex .ETSeekConditionGenerator"},
        {L"N", L"Y", "ETTable", "ETTable"},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(std::string(test.m_withoutFilters) + " / " + test.m_withFilter);
        MemoryStatement statement(m_session.GetConnection());
        KeepingIndexedEngine engine(&statement, m_session.GetStore(), m_session.GetCatalog());
        // The properties are set before Prepare, so the statement is prepared and materialized
        // under them. Detach gives up the smart pointer's ownership, so the temporary does not
        // delete the value just passed on.
        engine.SetProperty(SQLEngine::DSIEXT_DATAENGINE_USE_DSII_INDEXES,
                           Talvo::Support::AttributeData::MakeNewWStringAttributeData(talvo_wstring(test.m_useIndexes)).Detach());
        engine.SetProperty(
            SQLEngine::DSIEXT_DATAENGINE_FILTER_INDEXES,
            Talvo::Support::AttributeData::MakeNewWStringAttributeData(talvo_wstring(test.m_useCoveringIndexes)).Detach());
        engine.Prepare(talvo_wstring("SELECT a FROM t WHERE a = 2"), false);
        SQLEngine::AETable* table = nullptr;
        SQLEngine::AESelect* select = nullptr;
        // The statement has one table and one selection, so the walk finds a single node of each
        // type. With several of a type the last one would be kept.
        for (SQLEngine::AETreeWalker walker(engine.m_statements->GetStatement(0)); walker.HasMore();)
        {
            SQLEngine::AENode* node = walker.GetNext();
            if (SQLEngine::AE_NT_RX_TABLE == node->GetNodeType())
            {
                table = static_cast<SQLEngine::AETable*>(node);
            }
            if (SQLEngine::AE_NT_RX_SELECT == node->GetNodeType())
            {
                select = static_cast<SQLEngine::AESelect*>(node);
            }
        }
        // Both nodes are dereferenced below, so the test stops here if one was not found.
        ASSERT_TRUE(table && select);
        int standIn = 0;
        // The context gets an address that is not an executor object, so the query must need
        // nothing from its executor. A subquery, whose materializer the executor would create, has
        // no place in this test.
        SQLEngine::DSIExtExecutorContext context(engine.GetContext(), reinterpret_cast<SQLEngine::DSIExtQueryExecutor*>(&standIn));
        context.SetWarningListener(&statement.m_listener);
        SQLEngine::ETTalvoMaterializer materializer(&context);
        // PlanOf materializes a whole statement and makes no such call. Here the table
        // materializer is used directly, so the context is started by hand before it.
        materializer.StartMaterializerContext();
        SQLEngine::ETTableMaterializer tables(&materializer);

        // The result is wrapped in an AutoPtr so that an expression, if one came back, would be
        // released even though the check fails.
        EXPECT_EQ(nullptr, AutoPtr<SQLEngine::ETRelationalExpr>(tables.AttemptPushDown(*table, nullptr)).Get());
        SQLEngine::ETPushDownContainer empty(nullptr);
        AutoPtr<SQLEngine::ETRelationalExpr> whole(tables.Materialize(*table, &empty));
        EXPECT_EQ(test.m_withoutFilters, AccessPath(*whole));

        // Declared before the container that is given its address, so it is destroyed after it.
        SQLEngine::ETPushDownFilter filter(select->GetSelectCond());
        SQLEngine::ETPushDownContainer twice(nullptr);
        // The same filter object is added twice. Were it taken for two conjuncts, the second could
        // not be sought as well, so the single generator in the path together with the pushed mark
        // shows that it counts once.
        twice.AddFilter(&filter);
        twice.AddFilter(&filter);
        AutoPtr<SQLEngine::ETRelationalExpr> sought(tables.Materialize(*table, &twice));
        EXPECT_EQ(test.m_withFilter, AccessPath(*sought));
        // The table node refers to the expression built last, not to the one built for the empty
        // container, which is still alive here.
        EXPECT_EQ(sought.Get(), table->GetMaterializedExpr());
        // Where the table is scanned the filter must stay unmarked, so that the condition is still
        // applied above the table.
        EXPECT_EQ(std::string(test.m_withFilter) != "ETTable", filter.WasPushedDown());
        EXPECT_TRUE(twice.GetSubTreeDependencies().empty());
    }
}

// A prepared query that seeks two indexes, screens a correlated subquery and intersects their
// bookmarks gives the rows of plain scans on each execution.
TEST_F(IndexPlanTest, APreparedQueryWithIndexSeeksGivesTheSameRowsEachExecution)
{
    // Two different indexes on purpose: ia takes ranges and gives ordered bookmarks, while ib
    // seeks equalities and its bookmarks have to be sorted before they can be intersected.
    MakeTable({"CREATE bookmarks_ordered_partial_range INDEX ia ON t (a)", "CREATE bookmarks INDEX ib ON t (b)"});
    const std::string sql =
        "SELECT a, b, c FROM t WHERE a > 1 AND b = 20 AND EXISTS (SELECT x.a FROM t AS x WHERE x.b = t.a * 10)";
    const std::string path = PlanOf(sql).path;
    // Just the start of the path is compared; the operators below it, those of the subquery
    // included, are not fixed by this test. The whole path is printed on failure.
    EXPECT_EQ(0u, path.find("ETProject .ETIndexedTable ..ETBookmarkSourceIntersection ...ETSortedBookmarkSource")) << path;
    std::vector<std::string> plain = Rows(sql, "IIT", false);
    std::sort(plain.begin(), plain.end());
    // The expected rows are spelled out so that two empty results cannot pass as equal. Both rows
    // with b = 20 have a = 2, and a * 10 = 20 is found in column b, so EXISTS holds for both.
    ASSERT_EQ((std::vector<std::string>{"2|20|abd", "2|20|xyz"}), plain);

    MemoryStatement statement(m_session.GetConnection());
    IndexedMemoryDataEngine engine(&statement, m_session.GetStore(), m_session.GetCatalog());
    AutoPtr<Talvo::DSI::IQueryExecutor> executor = engine.Prepare(talvo_wstring(sql), false);
    // Later executions reuse the tree of the first. Positions, bookmarks or subquery results left
    // over from one run would show as missing or extra rows in the next.
    for (int execution = 1; execution <= 3; ++execution)
    {
        SCOPED_TRACE(execution);
        std::vector<std::string> rows = ExecuteOnThisThread(*executor, statement, "IIT");
        std::sort(rows.begin(), rows.end());
        EXPECT_EQ(plain, rows);
    }
}

// A long chain of conjuncts screened on an index's values is evaluated and released in loops,
// on a 1 MiB stack, at the parser's depth.
TEST_F(IndexPlanTest, AChainOfScreenedConjunctsRunsOnASmallStack)
{
    MakeTable({"CREATE bookmarks INDEX i ON t (a)"});
    std::string sql = "SELECT a, b, c FROM t WHERE a = 2";
    // The loop adds PS_MAX_PARSE_TREE_DEPTH - 101 conjuncts to the first one, which stays 100
    // short of the parser's limit and leaves room for the rest of the statement.
    for (size_t i = 1; i < Talvo::SQLEngine::PS_MAX_PARSE_TREE_DEPTH - 100; ++i)
    {
        // The values start at 101 and the largest a in t is 5, so these conjuncts are true for
        // every row that a = 2 finds. They make the chain long without changing the result.
        sql += " AND a <> " + std::to_string(100 + i);
    }
    std::vector<std::string> rows;
    // Statement, engine and executor are local to the lambda, so preparing, executing and
    // destroying the long chain all happen on the small stack. The rows are kept outside, to be
    // checked afterwards.
    TalvoTest::OnSmallStack([&] {
        MemoryStatement statement(m_session.GetConnection());
        IndexedMemoryDataEngine engine(&statement, m_session.GetStore(), m_session.GetCatalog());
        AutoPtr<Talvo::DSI::IQueryExecutor> executor = engine.Prepare(talvo_wstring(sql), false);
        rows = ExecuteOnThisThread(*executor, statement, "IIT");
    });
    std::sort(rows.begin(), rows.end());
    // The rows are in text order, where "2|20" comes before "2|NULL" because digits sort before
    // letters.
    EXPECT_EQ((std::vector<std::string>{"2|20|abd", "2|20|xyz", "2|NULL|b"}), rows);
}

// Parameter 1 as an application's array binds it: one source whose value is that of the set the
// iterator stands on.
class IntegerParameterArray : public TalvoTest::ParameterStandIn
{
public:
    // The base class receives a buffer of four zero bytes of the right size; the values themselves
    // come from m_values through GetInputData. At least one value is needed.
    explicit IntegerParameterArray(std::vector<talvo_int32> in_values)
        : ParameterStandIn(SQL_INTEGER, std::string(sizeof(talvo_int32), '\0')),
          m_values(std::move(in_values)),
          m_metadata(Talvo::Support::SqlTypeMetadataFactorySingleton::GetInstance()->CreateNewSqlTypeMetadata(SQL_INTEGER))
    {
    }
    Talvo::Support::SqlTypeMetadata* GetMetadata() const override { return m_metadata.Get(); }
    const talvo_uint8* GetInputData(talvo_uint32& out_length) override
    {
        // Set numbers start at 1, and 0 means that the iterator stands on no set yet; then the
        // first value is given. With the values 1 and 3, index 0 or 1 yields 1 and index 2 yields
        // 3. An index beyond the values makes at() throw instead of reading past the end.
        const talvo_uint64 set = m_sets->GetParameterSetIndex();
        out_length = sizeof(talvo_int32);
        // The pointer leads into m_values, which is not changed after construction, so it stays
        // valid as long as this object lives.
        return reinterpret_cast<const talvo_uint8*>(&m_values.at((0 == set) ? 0 : set - 1));
    }

    // Not owned, and to be set before the first GetInputData, which reads the current set number
    // from it.
    TalvoTest::ParameterSetsStandIn* m_sets = nullptr;

private:
    std::vector<talvo_int32> m_values;
    AutoPtr<Talvo::Support::SqlTypeMetadata> m_metadata;
};

// A row-count statement keeps one tree for all its parameter sets: each set seeks with its own
// value, through an index read alone and through table bookmarks.
TEST_F(IndexPlanTest, EachParameterSetSeeksWithItsOwnValue)
{
    for (const char* index : {"CREATE cover_update INDEX i ON t (a)", "CREATE bookmarks_ordered_update INDEX i ON t (a)"})
    {
        SCOPED_TRACE(index);
        MakeTable({index});
        MemoryStatement statement(m_session.GetConnection());
        IndexedMemoryDataEngine engine(&statement, m_session.GetStore(), m_session.GetCatalog());
        // The UPDATE changes c, which is not part of the index on a, so the rows keep their places
        // in the index while it is read.
        AutoPtr<Talvo::DSI::IQueryExecutor> executor = engine.Prepare(talvo_wstring("UPDATE t SET c = 'z' WHERE a = ?"), false);
        const std::shared_ptr<IntegerParameterArray> values = std::make_shared<IntegerParameterArray>(std::vector<talvo_int32>{1, 3});
        // Both sets hold the same object, as with a bound array: the value changes with the set
        // number and not with the parameter object. The object needs the address of the sets and
        // the sets need the object, so m_sets is filled in afterwards.
        TalvoTest::ParameterSetsStandIn inputs({{values}, {values}});
        values->m_sets = &inputs;
        TalvoTest::ParameterSetsStandIn outputs(std::vector<TalvoTest::ParameterSetsStandIn::Set>(2));
        ConvTest::RecordingWarningListener listener;
        MemoryStore& store = m_session.GetStore();
        // Cleared and switched on just before Execute, so calls from creating the table and
        // preparing the statement are not counted.
        store.m_calls.clear();
        store.m_recording = true;
        executor->Execute(&listener, &inputs, &outputs, &inputs);
        store.m_recording = false;
        EXPECT_TRUE(listener.m_records.empty()) << listener.m_records.front();
        std::vector<std::string> seeks;
        for (const std::string& call : store.m_calls)
        {
            if (0 == call.rfind("Seek ", 0))
            {
                seeks.push_back(call);
            }
        }
        // The seeks are compared in the order made: one for each set, in the order of the sets. A
        // value kept from the first set would show as "Seek i: 1" twice.
        EXPECT_EQ((std::vector<std::string>{"Seek i: 1", "Seek i: 3"}), seeks);
        // Read back without indexes, so the check of the changed rows does not depend on the index
        // under test. One row has a = 1 and one has a = 3, so two rows must have changed.
        std::vector<std::string> changed = Rows("SELECT a, c FROM t WHERE c = 'z'", "IT", false);
        std::sort(changed.begin(), changed.end());
        EXPECT_EQ((std::vector<std::string>{"1|z", "3|z"}), changed);
    }
}
}
