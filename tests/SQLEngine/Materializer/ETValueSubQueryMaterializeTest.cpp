// A scalar subquery's body is built by a second materializer that borrows the context and gives
// it back; a correlated one opens a memory scope of its own and closes it again, so only the root
// scope is left open; the node answers the body's one value.

#include "RealExecutorFixture.h"

#include "SQLEngine/AETree/Relational/AETableConstructor.h"
#include "SQLEngine/AETree/Value/AEValueSubQuery.h"
#include "SQLEngine/ETree/MemManager/ETMemoryManager.h"
#include "SQLEngine/ETree/Value/ETValueSubQuery.h"
#include "Support/TypedDataWrapper/DataRequest.h"
#include "Support/TypedDataWrapper/SqlData.h"

#include <gtest/gtest.h>

namespace
{
    using namespace MaterializerTest;

    typedef RealExecutorTestT<ETTalvoMaterializer> ETValueSubQueryMaterializeTest;
}

TEST_F(ETValueSubQueryMaterializeTest, TheBodyIsBuiltInABorrowedContextAndACorrelatedOneInItsOwnScope)
{
    for (bool isCorrelated : {false, true})
    {
        SCOPED_TRACE(isCorrelated ? "correlated" : "uncorrelated");
        // A fresh context each time: building the memory manager closes it.
        ETTalvoMaterializer materializer(&m_executorContext);
        materializer.StartMaterializerContext();
        ETMaterializerContext* context = materializer.GetMaterializerContext();
        AEValueSubQuery node(AutoPtr<AERelationalExpr>(new AETableConstructor(ValuesOf({"7"}))), isCorrelated);
        const int created = m_executor.m_created;

        SharedPtr<ETValueExpr> built = materializer.MaterializeValueExpr(&node);
        EXPECT_EQ(created + 1, m_executor.m_created);
        EXPECT_EQ(context, materializer.GetMaterializerContext());
        EXPECT_EQ(built.Get(), node.GetMaterializedValueExpr());
        ASSERT_EQ(ET_NT_VALUE_SUBQUERY, built->GetNodeType());
        EXPECT_EQ(isCorrelated, static_cast<ETValueSubQuery*>(built.Get())->IsCorrelated());
        // Every scope opened for the subquery was closed again; the manager keeps the scopes.
        AutoPtr<ETMemoryManager> memory = context->BuildETreeMemManager();
        EXPECT_FALSE(memory.IsNull());

        built->Open();
        Support::DataRequest request(*node.GetMetadata(), true);
        request.SetMaxSize(-1);
        built->RetrieveData(request);
        ASSERT_FALSE(request.GetSqlData()->IsNull());
        talvo_int64 value = 0;
        std::memcpy(&value, request.GetSqlData()->GetBuffer(),
                    std::min<size_t>(sizeof(value), node.GetMetadata()->GetOctetLength()));
        EXPECT_EQ(7, value);
        built->Close();
    }
}

TEST_F(ETValueSubQueryMaterializeTest, ABodyOfTwoColumnsIsABrokenInvariant)
{
    AEValueSubQuery node(AutoPtr<AERelationalExpr>(new AETableConstructor(ValuesOf({"1", "2"}))), false);
    EXPECT_THROW(m_materializer.MaterializeValueExpr(&node), std::runtime_error);
}
