/*
 * Checks which operator and column number a materialized column reference reads, for plain columns
 * and for proxy columns. The fixture gives one named relation an execution operator and leaves the
 * other without one, and starts the materializer's context before any node is built. Each check
 * passes an algebra node to Materialized, which reduces the resulting reference, or the exception
 * thrown instead, to a short string that the test compares.
 */
#include "../AETree/ParameterTestSupport.h"
#include "../AETree/Value/ValueTestSupport.h"
#include "../ETree/ETreeTestNodes.h"

#include "SQLEngine/AETree/AEQueryScope.h"
#include "SQLEngine/AETree/Value/AEColumn.h"
#include "SQLEngine/AETree/Value/AEProxyColumn.h"
#include "SQLEngine/ETree/Value/ETColumnRef.h"
#include "SQLEngine/Materializer/ETTalvoMaterializer.h"

#include <gtest/gtest.h>

using namespace AETreeTest;

namespace
{
    // Two relations of the algebra tree, the first with its execution operator, the second not
    // materialized; and an operator standing for a join output.
    struct ColumnFixture : ETreeTest::ExecutorContextFixture
    {
        ColumnFixture() : m_materializer(&m_executorContext)
        {
            // The relation is bound to m_scan by address, which is how Materialized later
            // recognizes it.
            m_materialized->SetMaterializedExpr(&m_scan);
            m_materializer.StartMaterializerContext();
        }

        static SharedPtr<AEQueryScope> NewScope() { return SharedPtr<AEQueryScope>(new AEQueryScope(nullptr)); }

        // The relation and column the materialized reference reads; "LogicError" when refused,
        // "Assertion" for a column without a number.
        std::string Materialized(AEValueExpr* in_node)
        {
            // Handlers are tried in order, so a logic error gets its own label before the wider
            // runtime_error handler is considered.
            try
            {
                SharedPtr<ETValueExpr> built = m_materializer.MaterializeValueExpr(in_node);
                // The node passed in must become a column reference, since the result of this call
                // is used directly.
                const ETColumnRef* column = built->GetAsColumnRef();
                const char* relation = (&m_scan == column->GetRelationalExpr()) ? "scan"
                                       : (&m_joinOutput == column->GetRelationalExpr()) ? "join"
                                                                                         : "other";
                return std::string(relation) + " " + std::to_string(column->GetColumnNumber());
            }
            catch (const SELogicErrorException&)
            {
                return "LogicError";
            }
            catch (const std::runtime_error&)
            {
                return "Assertion";
            }
        }

        // Members are destroyed in reverse order, so both operators outlive the named relation
        // that points to m_scan.
        ETreeTest::ScriptedRelation m_scan;
        ETreeTest::ScriptedRelation m_joinOutput;
        AutoPtr<NamedColumns> m_materialized = MakeNamedColumns("T", {"a", "b"});
        AutoPtr<NamedColumns> m_notMaterialized = MakeNamedColumns("U", {"c"});
        ETTalvoMaterializer m_materializer;
    };
}

TEST(ETColumnMaterializeTest, ColumnsAndProxiesReferToTheOperatorTheirRelationBecame)
{
    ColumnFixture tree;
    AEColumn column(tree.m_materialized.Get(), 1, ColumnFixture::NewScope());
    EXPECT_EQ("scan 1", tree.Materialized(&column));
    AEColumn viaJoin(tree.m_notMaterialized.Get(), 0, ColumnFixture::NewScope());
    // U itself has no operator, so the one set on the column is the only source of a relation
    // here. The column number is still unset, which is why the next check must come before
    // SetColumnNum.
    viaJoin.SetMaterializedRelationalExpr(&tree.m_joinOutput);
    EXPECT_EQ("Assertion", tree.Materialized(&viaJoin)) << "no column number in that operator yet";
    viaJoin.SetColumnNum(3);
    EXPECT_EQ("join 3", tree.Materialized(&viaJoin)) << "an operator set on the column comes first";
    AEColumn unmaterialized(tree.m_notMaterialized.Get(), 0, ColumnFixture::NewScope());
    EXPECT_EQ("LogicError", tree.Materialized(&unmaterialized));

    AEProxyColumn proxy(SharedPtr<AEValueExpr>(new AEColumn(tree.m_materialized.Get(), 1, ColumnFixture::NewScope())),
                        ColumnFixture::NewScope(), tree.m_materialized.Get(), 1);
    EXPECT_EQ("scan 1", tree.Materialized(&proxy));
    // Unlike viaJoin, the proxy needs no SetColumnNum: it keeps the number 1 while its relation
    // changes from the scan to the join.
    proxy.SetMaterializedRelationalExpr(&tree.m_joinOutput);
    EXPECT_EQ("join 1", tree.Materialized(&proxy));
    EXPECT_FALSE(tree.m_materializer.MaterializeValueExpr(&proxy)->GetAsColumnRef()->IsOuterReference());
    // Neither the proxy nor the column under it has an operator, so the proxy is refused just as
    // the plain column was.
    AEProxyColumn proxyOfUnmaterialized(
        SharedPtr<AEValueExpr>(new AEColumn(tree.m_notMaterialized.Get(), 0, ColumnFixture::NewScope())),
        ColumnFixture::NewScope(), tree.m_notMaterialized.Get(), 0);
    EXPECT_EQ("LogicError", tree.Materialized(&proxyOfUnmaterialized));
}
