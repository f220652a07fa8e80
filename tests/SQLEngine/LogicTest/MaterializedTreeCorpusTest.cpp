// SQL text and the execution tree the engine builds for it, each prepared over the in-memory data
// engine, optimized as an execution does and materialized, then printed one line per node from
// the tree log's dump. Each choice the materializer makes shows in the tree, so a case fails when
// a choice changes: where a subquery is cached, how sorts, DISTINCT, TOP and UNION are built, where
// a projection's columns read, which join algorithm runs and how a GROUP BY aggregates.

#include "SQLEngine/LogicTest/IndexedMemoryEngine.h"
#include "SQLEngine/LogicTest/KeepingEngine.h"
#include "SQLEngine/Materializer/RealExecutorFixture.h"

#include "DSI/Core/DSICoreTestSupport.h"
#include "DSI/Core/DSIDriverSingleton.h"
#include "SQLEngine/AETree/Statement/AEQuery.h"
#include "SQLEngine/AETree/Statement/AEStatements.h"
#include "SQLEngine/DSIExt/DSIExtExecutorContext.h"
#include "SQLEngine/DSIExt/DSIExtPassdownInformation.h"
#include "SQLEngine/ETree/ETTreeLog.h"
#include "SQLEngine/ETree/ETTreeWalker.h"
#include "SQLEngine/ETree/Relational/JoinAlgorithms/CBJoinAlgorithm.h"
#include "SQLEngine/ETree/Relational/JoinAlgorithms/ETConditionedJoin.h"
#include "SQLEngine/ETree/Relational/JoinAlgorithms/HybridHashJoinAlgorithm.h"
#include "SQLEngine/ETree/Relational/JoinAlgorithms/NBJoinAlgorithm.h"
#include "SQLEngine/ETree/Statement/ETQuery.h"
#include "SQLEngine/ETree/Value/ETColumnRef.h"
#include "SQLEngine/Materializer/ETResultSetFactory.h"
#include "SQLEngine/Materializer/ETTalvoMaterializer.h"
#include "Support/TypedDataWrapper/SqlDataFactory.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

namespace MaterializedTreeCorpusTestScope
{
using namespace LogicTest;
using Talvo::Support::AutoPtr;
using Talvo::Support::SharedPtr;
using Talvo::Support::talvo_wstring;
namespace SQLEngine = Talvo::SQLEngine;

using KeepingIndexedEngine = KeepingEngineT<IndexedMemoryDataEngine>;

// Readies a tree as the result-set factory readies each execution's copy.
class TreePreparer : public SQLEngine::ETResultSetFactory
{
public:
    using ETResultSetFactory::ETResultSetFactory;
    using ETAlgebraResultFactory::OptimizeTree;
};

// The algorithm a conditioned join runs.
std::string AlgorithmOf(SQLEngine::ETConditionedJoin& in_join)
{
    // The pointer form of dynamic_cast gives null on a mismatch and does not throw, so the
    // adapter's run-time type can be tried against one class after another.
    const SQLEngine::IJoinAlgorithmAdapter* algorithm = &in_join.GetAlgorithm();
    if (nullptr != dynamic_cast<const SQLEngine::HybridHashJoinAlgorithm*>(algorithm))
    {
        return "hash";
    }
    if (nullptr != dynamic_cast<const SQLEngine::CBJoinAlgorithm*>(algorithm))
    {
        return "Hilbert block";
    }
    // An adapter of some other class prints as "?". No expected tree contains that, so an
    // algorithm this function does not know fails its case and is not reported under a wrong name.
    return (nullptr != dynamic_cast<const SQLEngine::NBJoinAlgorithm*>(algorithm)) ? "nested block" : "?";
}

// The dump of in_root, a line per node indented by its depth. A conditioned join's line names
// its algorithm; a column reference's line names the line of the operator it reads and the
// column number there.
std::string Print(SQLEngine::ETNode& in_root)
{
    // Only the returned string is used, so the log itself is pointed at /dev/null. The dump has to
    // hold one line per node in the order the walker below visits them, because the loop pairs
    // lines with nodes by position alone.
    const std::string dump =
        SQLEngine::ETTreeLog(talvo_wstring("/dev/null")).DumpToString(&in_root).GetAsAnsiString(Talvo::Support::ENC_UTF8);
    std::istringstream lines(dump);
    // Filled while nodes are visited, so it knows only the lines printed so far. A column
    // reference whose operator has not been met yet, or does not belong to this tree, prints as
    // "outside".
    std::map<const SQLEngine::ETNode*, size_t> lineOf;
    std::string printed;
    std::string line;
    size_t number = 0;
    // HasMore is tested before getline, so no line is consumed once the nodes have run out. The
    // loop ends with whichever of the two ends first, and anything left over in the other is not
    // printed.
    for (SQLEngine::ETTreeWalker walker(&in_root); walker.HasMore() && std::getline(lines, line);)
    {
        SQLEngine::ETNode* node = walker.GetNext();
        lineOf[node] = ++number;
        if (auto* join = dynamic_cast<SQLEngine::ETConditionedJoin*>(node))
        {
            line += " [" + AlgorithmOf(*join) + "]";
        }
        else if (auto* column = dynamic_cast<SQLEngine::ETColumnRef*>(node))
        {
            const auto found = lineOf.find(column->GetRelationalExpr());
            line += " [" + ((lineOf.end() == found) ? std::string("outside") : "line " + std::to_string(found->second)) +
                    " #" + std::to_string(column->GetColumnNumber()) + "]";
        }
        // The newline goes in front of each line but the first, so the result ends without one, as
        // the expected texts do.
        printed += (printed.empty() ? "" : "\n") + line;
    }
    return printed;
}

// Holds the session whose store and catalog carry the tables, and turns a query into its printed
// tree. GoogleTest builds a new fixture for each test, so the tables are created afresh. Within a
// test the cases share them, which works because TreeOf prepares and materializes a query but does
// not run it.
class MaterializedTreeCorpusTest : public ::testing::Test
{
protected:
    // The session member is constructed before this body runs, so the engine types and the SqlData
    // factory are in place ahead of the first statement, not ahead of the session itself.
    MaterializedTreeCorpusTest() : m_session(std::chrono::milliseconds(30000))
    {
        TalvoTest::InstallEngineTypes();
        // The factory is shared by the whole process, so one that an earlier test installed is
        // kept.
        if (!Talvo::Support::SqlDataFactorySingleton::HasInstance())
        {
            Talvo::Support::SqlDataFactorySingleton::SetInstance(new Talvo::Support::SqlDataFactory());
        }
        // The column order shows in the expected trees: a, b and d of t are #0 to #2, and the
        // columns of a table joined to t start at #3. The DOUBLE column d is there for the sorting
        // GROUP BY and for the UNION ALL that converts a side. Only s has an index, which the
        // seeking case needs.
        for (const char* sql : {"CREATE TABLE t (a INTEGER, b VARCHAR(10), d DOUBLE)",
                                "CREATE TABLE u (a INTEGER, c VARCHAR(10))", "CREATE TABLE s (a INTEGER, c VARCHAR(10))",
                                "CREATE cover INDEX i ON s (a)"})
        {
            Record record;
            record.sql = sql;
            const EngineAnswer answer = m_session.Run(record);
            // The ASSERT macros return from the function and cannot be used in a constructor. A
            // failed statement is therefore reported with the engine's message, and the loop goes
            // on.
            EXPECT_EQ(EngineAnswer::Kind::SUCCEEDED, answer.kind) << sql << ": " << answer.error;
        }
    }

    // The printed tree of the query in_sql, with index seeks switched on as in_useIndexes says.
    std::string TreeOf(const std::string& in_sql, bool in_useIndexes)
    {
        // Prepares the text, optimizes the algebra tree in place, materializes that same tree and
        // prints the result. The statement, executor and context are locals that refer to each
        // other by address, and tree is a reference to a statement the engine holds. They all have
        // to live until Print is done, so only the finished string leaves this method.
        MemoryStatement statement(m_session.GetConnection());
        // Each call gets a new engine, but over the session's store and catalog, which is how the
        // query finds the tables the constructor made.
        KeepingIndexedEngine engine(&statement, m_session.GetStore(), m_session.GetCatalog(), in_useIndexes);
        engine.Prepare(talvo_wstring(in_sql), false);
        // The engine has kept the statements that Prepare parsed. Each case is a single statement,
        // so index 0 is all of it.
        SQLEngine::AEStatement& tree = *engine.m_statements->GetStatement(0);
        // The executor gets an empty statement list: it is here for the context to refer to, and
        // nothing is executed through it.
        MaterializerTest::CountingExecutor executor(AutoPtr<SQLEngine::AEStatements>(new SQLEngine::AEStatements()),
                                                    engine.GetContext(), nullptr);
        // The optimizer reads the data engine's pass-down information, as the executor's own
        // context gives it.
        SQLEngine::DSIExtExecutorContext context(engine.GetContext(), &executor);
        AutoPtr<SQLEngine::DSIExtPassdownInformation> passdown = engine.CreatePassdownInformation();
        context.SetPassdownInformation(passdown.Get());
        // The context takes the executor when it is constructed, so the way back from executor to
        // context can only be set afterwards.
        executor.m_context = &context;
        context.SetWarningListener(&statement.m_listener);
        // Optimizing changes tree itself, so it has to come before Materialize for the expected
        // trees to show the optimized form. The result of GetAsQuery is dereferenced here and
        // again below, so in_sql must be a query and not, say, an INSERT.
        TreePreparer(*tree.GetAsQuery(), context, false, false).OptimizeTree(tree, 1);
        SQLEngine::ETTalvoMaterializer materializer(&context);
        SharedPtr<SQLEngine::ETStatement> built = materializer.Materialize(&tree);
        return Print(*built->GetAsQuery()->GetRelationalExpr());
    }

    IndexedEngineSession m_session;
};

// Compares the whole text of each tree, so a changed node, column number, operand order or join
// algorithm is enough to fail a case. The cases are independent of each other and can be reordered
// or extended freely.
TEST_F(MaterializedTreeCorpusTest, EachQueryBuildsTheTreeItsChoicesGive)
{
    // A case that stops after its tree gets false for both flags. The two inner joins on t.a < u.a
    // have the same SQL and differ only in blockFolder, so they show the folder's effect alone:
    // Hilbert block with it, nested block without. The outer join on the same condition sets the
    // flag too and still expects a nested block join.
    const struct
    {
        const char* label;
        const char* sql;
        // Must equal Print's output character for character, with four blanks per level and no
        // newline at either end, which is why each raw string opens and closes right against the
        // text.
        const char* tree;
        bool blockFolder = false;  // a driver gives block files a folder
        // Reaches TreeOf as in_useIndexes. The join with s sets it so that the second operand
        // becomes an ETIndex. There s.c reads column #4 of the cross join: three columns of t,
        // then s.a at #3 and s.c at #4.
        bool useIndexes = false;
    } cases[] = {
        // Subqueries: one that reads no outer row runs once, from a cache.
        {"EXISTS over a subquery reads it through one cache",
         "SELECT a FROM t WHERE EXISTS (SELECT * FROM u)",
         R"(ETProject
    ETSelect
        ETTable: main.t
        ETExistsPredicate
            ETRelationalCache
                ETProject
                    ETTable: main.u
                    ETValueList
                        ETColumnRef: main.u.a [line 7 #0]
                        ETColumnRef: main.u.c [line 7 #1]
    ETValueList
        ETColumnRef: main.t.a [line 3 #0])"},
        {"IN over an uncorrelated subquery reads it through one cache",
         "SELECT a FROM t WHERE a IN (SELECT a FROM u)",
         R"(ETProject
    ETSelect
        ETTable: main.t
        ETInSQPredicate
            ETColumnRef: main.t.a [line 3 #0]
            ETRelationalCache
                ETProject
                    ETTable: main.u
                    ETValueList
                        ETColumnRef: main.u.a [line 8 #0]
    ETValueList
        ETColumnRef: main.t.a [line 3 #0])"},
        {"a correlated subquery is no cache",
         "SELECT a FROM t WHERE EXISTS (SELECT * FROM u WHERE u.a = t.a)",
         R"(ETProject
    ETSelect
        ETTable: main.t
        ETExistsPredicate
            ETSubQuery
                ETProject
                    ETSelect
                        ETTable: main.u
                        ETComparison: EQ
                            ETColumnRef: main.u.a [line 8 #0]
                            ETColumnRef: main.t.a [line 3 #0]
                    ETValueList
                        ETColumnRef: main.u.a [line 8 #0]
                        ETColumnRef: main.u.c [line 8 #1]
    ETValueList
        ETColumnRef: main.t.a [line 3 #0])"},
        // Sorts, DISTINCT, TOP and UNION.
        {"ORDER BY over DISTINCT sorts once",
         "SELECT DISTINCT a FROM t ORDER BY a",
         R"(ETDistinctMove
    ETSort
        ETProject
            ETTable: main.t
            ETValueList
                ETColumnRef: main.t.a [line 4 #0])"},
        {"ORDER BY over the DISTINCT of its keys sorts once",
         "SELECT DISTINCT a, b FROM t ORDER BY b DESC",
         R"(ETDistinctMove
    ETSort
        ETProject
            ETTable: main.t
            ETValueList
                ETColumnRef: main.t.a [line 4 #0]
                ETColumnRef: main.t.b [line 4 #1])"},
        {"TOP over ORDER BY keeps the first rows of the sort",
         "SELECT TOP 2 a FROM t ORDER BY a DESC",
         R"(ETTop
    ETSort
        ETProject
            ETTable: main.t
            ETValueList
                ETColumnRef: main.t.a [line 4 #0])"},
        {"TOP without ORDER BY takes the first rows",
         "SELECT TOP 2 a FROM t",
         R"(ETTop
    ETProject
        ETTable: main.t
        ETValueList
            ETColumnRef: main.t.a [line 3 #0])"},
        {"UNION ALL reads one side after the other",
         "SELECT a FROM t UNION ALL SELECT a FROM u",
         R"(ETUnionAll
    ETProject
        ETTable: main.t
        ETValueList
            ETColumnRef: main.t.a [line 3 #0]
    ETProject
        ETTable: main.u
        ETValueList
            ETColumnRef: main.u.a [line 7 #0])"},
        {"UNION ALL converts a side to the union's column type",
         "SELECT a FROM t UNION ALL SELECT d FROM t",
         R"(ETUnionAll
    ETRelationalConvert
        ETProject
            ETTable: main.t
            ETValueList
                ETColumnRef: main.t.a [line 4 #0]
    ETProject
        ETTable: main.t
        ETValueList
            ETColumnRef: main.t.d [line 8 #2])"},
        {"UNION sorts the chain of its sides once and drops duplicates",
         "SELECT a FROM t UNION SELECT a FROM u UNION SELECT a FROM t",
         R"(ETDistinctMove
    ETSort
        ETUnionAll
            ETUnionAll
                ETProject
                    ETTable: main.t
                    ETValueList
                        ETColumnRef: main.t.a [line 6 #0]
                ETProject
                    ETTable: main.u
                    ETValueList
                        ETColumnRef: main.u.a [line 10 #0]
            ETProject
                ETTable: main.t
                ETValueList
                    ETColumnRef: main.t.a [line 14 #0])"},
        // Projections over a join read the join's row.
        {"projection over a join reads the join's columns",
         "SELECT u.c, t.b FROM t JOIN u ON t.a = u.a",
         R"(ETProject
    ETConditionedJoin [hash]
        ETTable: main.t
        ETTable: main.u
        ETComparison: EQ
            ETColumnRef: main.t.a [line 2 #0]
            ETColumnRef: main.u.a [line 2 #3]
    ETValueList
        ETColumnRef: main.u.c [line 2 #4]
        ETColumnRef: main.t.b [line 2 #1])"},
        {"projection over a table reads the table",
         "SELECT b, a FROM t",
         R"(ETProject
    ETTable: main.t
    ETValueList
        ETColumnRef: main.t.b [line 2 #1]
        ETColumnRef: main.t.a [line 2 #0])"},
        // The join algorithm.
        {"a hashable equality between the sides gives a hash join",
         "SELECT t.a FROM t LEFT JOIN u ON t.a = u.a",
         R"(ETProject
    ETConditionedJoin [hash]
        ETTable: main.t
        ETTable: main.u
        ETComparison: EQ
            ETColumnRef: main.t.a [line 2 #0]
            ETColumnRef: main.u.a [line 2 #3]
    ETValueList
        ETColumnRef: main.t.a [line 2 #0])"},
        {"an inner join without one runs along the Hilbert curve with a block folder",
         "SELECT t.a FROM t JOIN u ON t.a < u.a",
         R"(ETProject
    ETConditionedJoin [Hilbert block]
        ETTable: main.t
        ETTable: main.u
        ETComparison: LT
            ETColumnRef: main.t.a [line 2 #0]
            ETColumnRef: main.u.a [line 2 #3]
    ETValueList
        ETColumnRef: main.t.a [line 2 #0])", true},
        {"and as a nested block join without one",
         "SELECT t.a FROM t JOIN u ON t.a < u.a",
         R"(ETProject
    ETConditionedJoin [nested block]
        ETTable: main.t
        ETTable: main.u
        ETComparison: LT
            ETColumnRef: main.t.a [line 2 #0]
            ETColumnRef: main.u.a [line 2 #3]
    ETValueList
        ETColumnRef: main.t.a [line 2 #0])"},
        {"an outer join without one is a nested block join",
         "SELECT t.a FROM t LEFT JOIN u ON t.a < u.a",
         R"(ETProject
    ETConditionedJoin [nested block]
        ETTable: main.t
        ETTable: main.u
        ETComparison: LT
            ETColumnRef: main.t.a [line 2 #0]
            ETColumnRef: main.u.a [line 2 #3]
    ETValueList
        ETColumnRef: main.t.a [line 2 #0])", true},
        {"a second operand that seeks on the first's values runs as a nested loop",
         "SELECT t.b, s.c FROM t JOIN s ON s.a = t.a",
         R"(ETProject
    ETCrossJoin
        ETTable: main.t
        ETIndex
            ETSeekConditionGenerator
                ETColumnRef: main.t.a [line 3 #0]
    ETValueList
        ETColumnRef: main.t.b [line 2 #1]
        ETColumnRef: main.s.c [line 2 #4])", false, true},
        // The aggregation.
        {"GROUP BY a text key hashes",
         "SELECT b, COUNT(*) FROM t GROUP BY b",
         R"(ETProject
    ETHashAggregation
        ETProject
            ETTable: main.t
            ETValueList
                ETColumnRef: main.t.b [line 4 #1]
        ETValueList
            ETColumnRef: main.t.b [line 3 #0]
            ETCountHashAggrFn
    ETValueList
        ETColumnRef: main.t.b [line 2 #0]
        ETColumnRef: ETHashAggregation - column #1 [line 2 #1])"},
        {"GROUP BY a DOUBLE key sorts",
         "SELECT d, COUNT(*) FROM t GROUP BY d",
         R"(ETProject
    ETAggregation
        ETDistinctMove
            ETSort
                ETProject
                    ETTable: main.t
                    ETValueList
                        ETColumnRef: main.t.d [line 6 #2]
        ETValueList
            ETColumnRef: main.t.d [line 3 #0]
            ETCountHashAggrFn
    ETValueList
        ETColumnRef: main.t.d [line 2 #0]
        ETColumnRef: ETAggregation - column #1 [line 2 #1])"},
        {"a DISTINCT aggregate sorts",
         "SELECT b, COUNT(DISTINCT a) FROM t GROUP BY b",
         R"(ETProject
    ETAggregation
        ETDistinctMove
            ETSort
                ETProject
                    ETTable: main.t
                    ETValueList
                        ETColumnRef: main.t.b [line 6 #1]
                        ETColumnRef: main.t.a [line 6 #0]
        ETValueList
            ETColumnRef: main.t.b [line 3 #0]
            ETCountDistinctAggrFn
                ETColumnRef: main.t.a [line 3 #1]
    ETValueList
        ETColumnRef: main.t.b [line 2 #0]
        ETColumnRef: ETAggregation - column #1 [line 2 #1])"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        // Built for each case but registered only for those that ask for a block folder.
        TalvoTest::TestDriver driver;
        if (c.blockFolder)
        {
            // The driver has to be registered before TreeOf, because the join algorithm is settled
            // while the tree is built there.
            Talvo::DSI::DSIDriverSingleton::SetInstance(&driver, 1);
        }
        const std::string tree = TreeOf(c.sql, c.useIndexes);
        if (c.blockFolder)
        {
            // Unregistered before driver goes out of scope at the end of this pass. Otherwise the
            // singleton would keep a pointer to a destroyed object, and the next case would not
            // start without a folder.
            Talvo::DSI::DSIDriverSingleton::SetInstance(nullptr, 0);
        }
        // EXPECT lets the remaining cases run after a failure. The actual tree is added to the
        // message as plain lines, so it can be read beside the expected text in the case.
        EXPECT_EQ(c.tree, tree) << c.sql << "\n" << tree;
    }
}
}  // namespace MaterializedTreeCorpusTestScope
