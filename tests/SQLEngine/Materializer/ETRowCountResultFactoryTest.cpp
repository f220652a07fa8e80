/*
 * Runs a CREATE TABLE statement through the row-count factory against an in-memory engine that
 * merely counts creations. The fixture's Run drives the required sequence: Execute opens an
 * execution, each parameter set is run in turn, and GetResults takes the execution together with
 * the set statuses. The creation counter shows how often the statement ran, while the exposed
 * statement pointer shows whether the tree was kept between executions. Both persist across calls
 * to Run within one test, so later runs depend on earlier ones.
 */
#include "../ETree/ETreeTestNodes.h"

#include "DSI/Core/IParameterSetStatusSet.h"
#include "SQLEngine/AETree/Statement/AECreateTable.h"
#include "SQLEngine/DSIExt/DSIExtDataEngineContext.h"
#include "SQLEngine/DSIExt/DSIExtExecutorContext.h"
#include "SQLEngine/DSIExt/DSIExtPassdownInformation.h"
#include "SQLEngine/DSIExt/TableSpecification.h"
#include "SQLEngine/ETree/ETRowCountResult.h"
#include "SQLEngine/ETree/Statement/ETStatement.h"
#include "SQLEngine/AETree/Statement/AEStatements.h"
#include "SQLEngine/Pipeline/DSIExtQueryExecutor.h"
#include "SQLEngine/Materializer/ETRowCountResultFactory.h"

#include <gtest/gtest.h>

using namespace ETreeTest;

namespace
{
using Support::SharedPtr;

// Counts the tables it is asked to create; it opens none, so every table is new.
class CreatingEngine : public TalvoTest::MemoryEngine
{
public:
    using MemoryEngine::MemoryEngine;
    // Keeps nothing of the specification, so the same table can be created again for each
    // parameter set without a conflict.
    void CreateTable(SharedPtr<TableSpecification>) override { ++m_created; }
    int m_created = 0;
};

// Parameter sets are numbered from 1 while the vector starts at 0, hence the subtraction. Set 0
// would wrap to a huge index, which at() rejects with an exception.
class StatusesDouble : public DSI::IParameterSetStatusSet
{
public:
    explicit StatusesDouble(std::vector<DSI::DSIParamSetStatus> in_statuses)
        : m_statuses(std::move(in_statuses))
    {
    }
    DSI::DSIParamSetStatus GetStatus(talvo_uint64 in_set) override
    {
        return m_statuses.at(in_set - 1);
    }
    void SetStatus(talvo_uint64 in_set, DSI::DSIParamSetStatus in_status) override
    {
        m_statuses.at(in_set - 1) = in_status;
    }
    talvo_uint64 GetStatusSetCount() override { return m_statuses.size(); }
    bool IsEmpty() override { return m_statuses.empty(); }

    std::vector<DSI::DSIParamSetStatus> m_statuses;
};

// The using declaration makes GetMaterializedStatement callable from the tests, which compare the
// statement before and after a run.
class ExposedFactory : public ETRowCountResultFactory
{
public:
    using ETRowCountResultFactory::ETRowCountResultFactory;
    using ETRowCountResultFactory::GetMaterializedStatement;
};

class ETRowCountResultFactoryTest : public ::testing::Test
{
protected:
    // The comma operator runs InstallValueTypes before the statement list is created. Members are
    // initialised in the order of their declaration, so the engine, executor and context exist
    // before the factory that refers to them.
    ETRowCountResultFactoryTest()
        : m_executor((InstallValueTypes(), Support::AutoPtr<AEStatements>(new AEStatements())),
                     m_engine.GetContext(), nullptr),
          m_executorContext(m_engine.GetContext(), &m_executor),
          m_create(SharedPtr<TableSpecification>(new TableSpecification(
              Support::talvo_wstring("c"), Support::talvo_wstring("s"), Support::talvo_wstring("t"),
              m_constraints, Support::AutoPtr<DSI::IColumns>()))),
          m_factory(m_create, m_executorContext, false, false)
    {
        // Set in the body because m_passdown is declared after the context and is not yet
        // constructed when the context is.
        m_executorContext.SetPassdownInformation(&m_passdown);
    }

    // Runs every set of one execution and hands back the counts of the sets that stay.
    Support::AutoPtr<DSI::IResults> Run(size_t in_sets, bool in_bindingsChanged = false,
                                        std::vector<DSI::DSIParamSetStatus> in_statuses = {})
    {
        // Sets without a given status count as successful, so Run(3) with an empty list yields
        // three successes.
        in_statuses.resize(in_sets, DSI::DSI_PARAMSET_SUCCESS);
        Support::AutoPtr<ETResultFactory::Execution> execution =
            m_factory.Execute(in_sets, in_bindingsChanged, ExecutionContext());
        // Set numbers run from 1 to in_sets inclusive.
        for (size_t set = 1; set <= in_sets; ++set)
        {
            execution->ExecuteCurrentParameterSet(set, {}, {}, nullptr);
        }
        StatusesDouble statuses(in_statuses);
        // Ownership of the execution moves to the factory here, so no set can be run through it
        // afterwards.
        return m_factory.GetResults(std::move(execution), statuses);
    }

    // The row-count factory passes the execution context on and reads nothing of it.
    DSIExtExecutionContext& ExecutionContext()
    {
        return *reinterpret_cast<DSIExtExecutionContext*>(&m_standIn);
    }

    // Declared before the engine, which takes its address, and therefore destroyed after it.
    TalvoTest::EngineTestStatement m_statement;
    CreatingEngine m_engine{&m_statement};
    int m_standIn = 0;
    // Its materializer builds the trees.
    DSIExtQueryExecutor m_executor;
    DSIExtExecutorContext m_executorContext;
    DSIExtPassdownInformation m_passdown;
    Support::AutoVector<TableConstraint> m_constraints;
    AECreateTable m_create;
    ExposedFactory m_factory;
};
}  // namespace

TEST_F(ETRowCountResultFactoryTest, RefusesNoSetsAndALogBeforeAnyTree)
{
    EXPECT_THROW(m_factory.Execute(0, false, ExecutionContext()), SEInvalidArgumentException);
    // The log needs a tree, and none exists until an execution has succeeded in building one.
    EXPECT_EQ("GetETreeLog", RefusedOperation([&] { m_factory.GetETreeLog(); }));
    Support::AutoPtr<ETResultFactory::Execution> execution =
        m_factory.Execute(1, false, ExecutionContext());
    // The execution was opened for one set, so set 2 is out of range.
    EXPECT_EQ("ExecuteCurrentParameterSet",
              RefusedOperation([&] { execution->ExecuteCurrentParameterSet(2, {}, {}, nullptr); }));
}

TEST_F(ETRowCountResultFactoryTest, EachSetRunsTheStatementAndReportsItsCount)
{
    Support::AutoPtr<DSI::IResults> results = Run(1);
    EXPECT_EQ(1, m_engine.m_created);
    ASSERT_FALSE(results.IsNull());
    DSI::IResult* result = results->GetCurrentResult();
    ASSERT_NE(nullptr, result);
    EXPECT_EQ(DSI::DSI_ROW_COUNT, result->GetResultType());
    // CREATE TABLE counts no rows.
    talvo_uint64 count = 0;
    // The result is of the row-count type yet has no count to give, which the false return tells
    // apart from a count of zero.
    EXPECT_FALSE(result->GetRowCount(count));
    // After a run the log is available, where the factory refuses it before the first one.
    EXPECT_NE(0u, m_factory.GetETreeLog().GetLength());
}

TEST_F(ETRowCountResultFactoryTest, TheTreeIsKeptOnlyForTheSameSetsAndBindings)
{
    struct Case
    {
        const char* name;
        size_t sets;
        bool bindingsChanged;
        bool kept;
    };
    // The order matters, as each row is judged against the run before it. After the initial single
    // set, 1 keeps the tree, 3 replaces it, 3 again keeps it, and the last row replaces it for the
    // binding alone.
    const Case cases[] = {
        {"the same single set", 1, false, true},
        {"another set count", 3, false, false},
        {"the same three sets", 3, false, true},
        {"a changed binding", 3, true, false},
    };
    // Builds the first tree, the one the first case is expected to find and keep.
    Run(1);
    int created = m_engine.m_created;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ETStatement* before = m_factory.GetMaterializedStatement();
        Run(c.sets, c.bindingsChanged);
        // The same pointer before and after means the tree was reused.
        EXPECT_EQ(c.kept, before == m_factory.GetMaterializedStatement());
        // Every set runs, on a kept tree or a new one.
        EXPECT_EQ(created + static_cast<int>(c.sets), m_engine.m_created);
        created = m_engine.m_created;
    }
}

TEST_F(ETRowCountResultFactoryTest, FailedSetsLoseTheirCounts)
{
    // The second of three sets failed, so its count is dropped and two results remain; the failure
    // does not discard its neighbours.
    Support::AutoPtr<DSI::IResults> results = Run(
        3, false, {DSI::DSI_PARAMSET_SUCCESS, DSI::DSI_PARAMSET_ERROR, DSI::DSI_PARAMSET_SUCCESS});
    ASSERT_FALSE(results.IsNull());
    EXPECT_EQ(2u, results->GetResultsCount());
}
