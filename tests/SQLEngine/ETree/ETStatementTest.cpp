/*
 * Checks how statements run their parameter sets, which kinds they can be taken as, and what they
 * own. BeginExecution fixes how many sets may run, each ExecuteCurrentParamSet uses one up, and
 * EndExecution closes the run; a recording subclass logs the Do methods this leads to. The driver
 * writes the errors it catches into the same log, so one comparison covers both the calls and
 * their order. The ownership tests use a relation that checks, as it is destroyed, that the memory
 * manager has already let go of it.
 */
#include "ETreeTestNodes.h"

#include "SQLEngine/DSIExt/DSIExtExecutorContext.h"
#include "SQLEngine/DSIExt/EngineTestSupport.h"
#include "SQLEngine/ETree/MemManager/ETMemoryManager.h"
#include "SQLEngine/ETree/Statement/ETProcedureCall.h"
#include "SQLEngine/ETree/Statement/ETQuery.h"
#include "SQLEngine/ETree/Statement/ETRowCountStatement.h"

#include <gtest/gtest.h>

using namespace ETreeTest;

namespace
{
    // Records the calls of the execution protocol; the set numbered m_failingSet (1-based over
    // the whole run) fails.
    class RecordingStatement : public ETRowCountStatement
    {
    public:
        // Sets are counted from 1, so the default 0 matches none and nothing fails.
        explicit RecordingStatement(int in_failingSet = 0) : m_failingSet(in_failingSet) {}

        void AcceptVisitor(ETNodeVisitor* in_visitor) override { in_visitor->DefaultVisit(this); }
        ETNodeType GetNodeType() const override { return ET_NT_INSERT; }
        ETNode* GetChild(size_t) override { return nullptr; }
        Support::talvo_wstring GetLogString() const override { return Support::talvo_wstring("RecordingStatement"); }
        bool GetRowCount(talvo_uint64&) override { return false; }

        std::vector<std::string> m_calls;

    protected:
        void DoBeginExecution(size_t in_paramSetCount) override
        {
            m_calls.push_back("begin " + std::to_string(in_paramSetCount));
        }
        void DoExecuteCurrentParamSet() override
        {
            // Not set back by a new begin, so the numbers run on: after set 1 fails, the next one
            // is logged as "execute 2".
            const int set = ++m_executed;
            // Logged before the throw, so a failing set still leaves its entry.
            m_calls.push_back("execute " + std::to_string(set));
            if (set == m_failingSet)
            {
                throw std::runtime_error("set failed");
            }
        }
        void DoEndExecution() override { m_calls.push_back("end"); }

    private:
        int m_failingSet;
        int m_executed = 0;
    };

    // Runs sets until the statement refuses, then ends the execution.
    std::vector<std::string> RunThree(RecordingStatement& io_statement)
    {
        io_statement.BeginExecution(3);
        // Four attempts at three sets: the last must be refused, whether or not one of the others
        // failed.
        for (int i = 0; i < 4; ++i)
        {
            try
            {
                io_statement.ExecuteCurrentParamSet();
            }
            catch (const SEInvalidOperationException&)
            {
                io_statement.m_calls.push_back("refused");
            }
            catch (const std::runtime_error&)
            {
                // The error of the set itself. It is logged after "end" and the new "begin",
                // because the statement restarts for the remaining sets before the error reaches
                // the caller.
                io_statement.m_calls.push_back("error");
            }
        }
        io_statement.EndExecution();
        // A second end must add nothing to the log.
        io_statement.EndExecution();
        return io_statement.m_calls;
    }
}

TEST(ETRowCountStatementTest, AFailedSetEndsTheExecutionAndBeginsOneForTheRest)
{
    struct Case
    {
        int m_failingSet;
        std::vector<std::string> m_calls;
    };
    // When set 2 of 3 fails, the run ends, a new one begins for the 1 set left, and only then does
    // the error arrive. When set 3 fails nothing is left, so no new begin follows and the later
    // EndExecution calls have nothing to end.
    const Case cases[] = {
        {0, {"begin 3", "execute 1", "execute 2", "execute 3", "refused", "end"}},
        {1, {"begin 3", "execute 1", "end", "begin 2", "error", "execute 2", "execute 3", "refused", "end"}},
        {2, {"begin 3", "execute 1", "execute 2", "end", "begin 1", "error", "execute 3", "refused", "end"}},
        {3, {"begin 3", "execute 1", "execute 2", "execute 3", "end", "error", "refused"}},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.m_failingSet);
        RecordingStatement statement(test.m_failingSet);
        EXPECT_EQ(test.m_calls, RunThree(statement));
    }
}

TEST(ETRowCountStatementTest, CallsOutOfOrder)
{
    RecordingStatement statement;
    EXPECT_EQ("ExecuteCurrentParamSet", RefusedOperation([&] { statement.ExecuteCurrentParamSet(); }));
    // Ending without a begin is allowed and leaves no entry.
    statement.EndExecution();
    // Zero sets are refused before DoBeginExecution is called, so the log has no "begin 0".
    EXPECT_THROW(statement.BeginExecution(0), SEInvalidArgumentException);
    statement.BeginExecution(2);
    // Beginning during an open run ends that run first, which puts "end" between the two begins.
    statement.BeginExecution(1);
    statement.ExecuteCurrentParamSet();
    const std::vector<std::string> expected = {"begin 2", "end", "begin 1", "execute 1"};
    EXPECT_EQ(expected, statement.m_calls);

    RecordingStatement single(1);
    single.BeginExecution(1);
    EXPECT_THROW(single.ExecuteCurrentParamSet(), std::runtime_error);
    // The only set was used up by its failure, so another attempt is refused and does not run it
    // again.
    EXPECT_EQ("ExecuteCurrentParamSet", RefusedOperation([&] { single.ExecuteCurrentParamSet(); }));
    EXPECT_EQ(std::vector<std::string>({"begin 1", "execute 1", "end"}), single.m_calls);
}

TEST(ETStatementTest, KindsOfStatements)
{
    SharedPtr<RecordingStatement> rowCount(new RecordingStatement());
    EXPECT_EQ(rowCount.Get(), rowCount->GetAsRowCountStatement());
    EXPECT_EQ("GetAsQuery", RefusedOperation([&] { rowCount->GetAsQuery(); }));
    EXPECT_EQ("GetAsProcedureCall", RefusedOperation([&] { rowCount->GetAsProcedureCall(); }));
    EXPECT_EQ("GetAsModifiedRowsStatement", RefusedOperation([&] { rowCount->GetAsModifiedRowsStatement(); }));
    EXPECT_EQ(1u, rowCount->GetChildCount());

    // The operand must be of the procedure type, which a plain ScriptedRelation is not; a null
    // operand is refused as well.
    EXPECT_THROW(ETProcedureCall(Support::AutoPtr<ETRelationalExpr>(new ScriptedRelation())), SEInvalidArgumentException);
    EXPECT_THROW(ETProcedureCall(Support::AutoPtr<ETRelationalExpr>()), SEInvalidArgumentException);
}

namespace
{
    // A relation of the procedure operator's type.
    class ProcedureRelation : public ScriptedRelation
    {
    public:
        // This type is what lets ETProcedureCall accept the relation.
        ETNodeType GetNodeType() const override { return ET_NT_PROCEDURE; }
    };

    // A consumer living in the query's tree: the memory manager must go before it.
    class ConsumingRelation : public ScriptedRelation, public IMemoryConsumer
    {
    public:
        explicit ConsumingRelation(bool* io_agentHeld) : m_agentHeld(io_agentHeld) {}
        // Fails the test if an agent is still registered when the query's tree is destroyed.
        ~ConsumingRelation() override { EXPECT_FALSE(*m_agentHeld) << "the scope outlived its consumer"; }
        // A null agent means the manager has let go, so the flag follows the latest registration.
        void RegisterManagerAgent(IMemManagerAgent* in_agent) override { *m_agentHeld = (nullptr != in_agent); }
        talvo_uint64 Assign(talvo_uint64 in_bytes) override { return in_bytes; }
        talvo_uint64 GetRequiredMemory() const override { return 0; }

        bool* m_agentHeld;
    };
}

TEST(ETStatementTest, QueryAndProcedureCallOwnTheirOperators)
{
    ExecutorContextFixture fixture;
    DSIExtExecutorContext& context = fixture.m_executorContext;

    // Declared before the query because the relation's destructor still reads it.
    bool agentHeld = false;
    // The scope and the query both receive this pointer, but only the query owns it.
    ConsumingRelation* tree = new ConsumingRelation(&agentHeld);
    Support::AutoPtr<ETMemoryManager> memory(new ETMemoryManager(
        context, Support::AutoPtr<MemScopeManager>(new MemScopeManager({tree}, Support::AutoVector<MemScopeManager>()))));
    // Taken before the AutoPtr is moved into the query.
    ETMemoryManager* memoryManager = memory.Get();
    {
        // The query is destroyed at the end of this block, which runs the relation's check on the
        // order of destruction.
        SharedPtr<ETQuery> query(new ETQuery(Support::AutoPtr<ETRelationalExpr>(tree), std::move(memory)));
        EXPECT_TRUE(agentHeld);
        EXPECT_EQ(tree, query->GetRelationalExpr());
        EXPECT_EQ(tree, query->GetChild(0));
        EXPECT_THROW(query->GetChild(1), SEInvalidArgumentException);
        EXPECT_EQ(memoryManager, query->GetMemoryManager());
        EXPECT_EQ(query.Get(), query->GetAsQuery());
        EXPECT_EQ(ET_NT_QUERY, query->GetNodeType());
    }
    // A query without a memory manager is refused.
    EXPECT_THROW(ETQuery(Support::AutoPtr<ETRelationalExpr>(new ScriptedRelation()), Support::AutoPtr<ETMemoryManager>()),
                 SEInvalidArgumentException);

    ProcedureRelation* procedure = new ProcedureRelation();
    SharedPtr<ETProcedureCall> call(new ETProcedureCall(Support::AutoPtr<ETRelationalExpr>(procedure)));
    EXPECT_EQ(procedure, call->GetChild(0));
    EXPECT_THROW(call->GetChild(1), SEInvalidArgumentException);
    EXPECT_EQ(call.Get(), call->GetAsProcedureCall());
    EXPECT_EQ(ET_NT_PROCEDURE_CALL, call->GetNodeType());
}
