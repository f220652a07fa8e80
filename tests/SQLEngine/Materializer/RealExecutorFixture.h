#pragma once
// Materializer tests over literals whose executor makes real materializers, so subqueries
// materialize in a borrowed context.

#include "../ETree/ETreeTestNodes.h"

#include "SQLEngine/AETree/Statement/AEStatements.h"
#include "SQLEngine/AETree/Value/AELiteral.h"
#include "SQLEngine/AETree/Value/AENull.h"
#include "SQLEngine/AETree/Value/AEValueList.h"
#include "SQLEngine/ETree/Boolean/ETBooleanExpr.h"
#include "SQLEngine/ETree/ETTreeLog.h"
#include "SQLEngine/Materializer/ETMaterializerContext.h"
#include "SQLEngine/Materializer/ETTalvoMaterializer.h"
#include "SQLEngine/Pipeline/DSIExtQueryExecutor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace MaterializerTest
{
    using namespace ETreeTest;
    using Support::AutoPtr;

    /// A value of the text: an unsigned integer, "d:" and a decimal, or nullptr for NULL.
    inline SharedPtr<AEValueExpr> LiteralOf(const char* in_text)
    {
        if (nullptr == in_text)
        {
            return SharedPtr<AEValueExpr>(new AENull());
        }
        if (0 == std::strncmp(in_text, "d:", 2))
        {
            return SharedPtr<AEValueExpr>(
                new AELiteral(PS_LITERAL_DECIMAL, Support::talvo_wstring(in_text + 2), false, true));
        }
        return SharedPtr<AEValueExpr>(new AELiteral(PS_LITERAL_USINT, Support::talvo_wstring(in_text), false, true));
    }

    inline AutoPtr<AEValueList> ValuesOf(std::vector<const char*> in_values)
    {
        AutoPtr<AEValueList> list(new AEValueList());
        for (const char* value : in_values)
        {
            list->AddNode(LiteralOf(value));
        }
        return list;
    }

    /// The rows of one reading from Open to Close.
    inline size_t CountRows(ETRelationalExpr& io_relation)
    {
        io_relation.Open(ETRelationalExpr::Context());
        size_t rows = 0;
        while (io_relation.Move(ETMoveRequest()))
        {
            ++rows;
        }
        io_relation.Close();
        return rows;
    }

    /// An executor whose materializers work on the test's executor context; it counts them.
    class CountingExecutor : public DSIExtQueryExecutor
    {
    public:
        using DSIExtQueryExecutor::DSIExtQueryExecutor;

        AutoPtr<ETMaterializer> CreateMaterializer() override
        {
            ++m_created;
            return AutoPtr<ETMaterializer>(new ETTalvoMaterializer(m_context));
        }

        DSIExtExecutorContext* m_context = nullptr;
        int m_created = 0;
    };

    /// MaterializerT (an ETTalvoMaterializer) over an executor context of EngineT with a warning
    /// listener and a counting executor.
    template <typename MaterializerT, typename EngineT = TalvoTest::MemoryEngine>
    class RealExecutorTestT : public ::testing::Test
    {
    protected:
        RealExecutorTestT()
            : m_executor((InstallValueTypes(), AutoPtr<AEStatements>(new AEStatements())), m_engine.GetContext(), nullptr),
              m_executorContext(m_engine.GetContext(), &m_executor),
              m_materializer(&m_executorContext)
        {
            m_executor.m_context = &m_executorContext;
            m_executorContext.SetWarningListener(&m_statement.m_listener);
            m_materializer.StartMaterializerContext();
        }

        DSIExtDataEngineContext* Context() { return m_engine.GetContext().Get(); }

        std::string Dump(ETNode* in_node)
        {
            return ETTreeLog(Support::talvo_wstring("/dev/null")).DumpToString(in_node).GetAsAnsiString(Support::ENC_UTF8);
        }

        TalvoTest::EngineTestStatement m_statement;
        EngineT m_engine{&m_statement};
        CountingExecutor m_executor;
        DSIExtExecutorContext m_executorContext;
        MaterializerT m_materializer;
    };
}
