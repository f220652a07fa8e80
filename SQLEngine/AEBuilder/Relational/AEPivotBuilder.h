#pragma once
// Builds a PIVOT clause into an AEPivot: its operand and lists built in a scope of their own,
// the pivot named and registered with the enclosing scope. The node works out its columns.

#include "SQLEngine/AEBuilder/AEBuilderBaseT.h"
#include "SQLEngine/AETree/Relational/AEPivotColumn.h"
#include "SQLEngine/AETree/Relational/AERelationalExpr.h"
#include "SQLEngine/AETree/Value/AEValueList.h"

#include <vector>

namespace Talvo
{
namespace SQLEngine
{
    class PSNonTerminalParseNode;

    class AEPivotBuilder : public AEBuilderBaseT<AERelationalExpr, Support::AutoPtr<AERelationalExpr>>
    {
    public:
        /// An empty scope throws SEInvalidArgumentException.
        explicit AEPivotBuilder(Support::SharedPtr<AEQueryScope> in_scope);

        void VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node) override;

    private:
        void ProcessAggregationList(PSParseNode* in_node);

        void ProcessColumnReferenceList(PSParseNode* in_node);

        /// Collects the parse node of each item in io_valueSetNodes, in order.
        void ProcessPivotColumnList(PSParseNode* in_node, std::vector<PSParseNode*>& io_valueSetNodes);

        Support::SharedPtr<AEValueExpr> BuildAggregation(PSParseNode* in_node);

        Support::SharedPtr<AEPivotColumn> BuildPivotColumn(PSParseNode* in_node);

        /// Only an aggregate call itself, not an expression around one; else SEInvalidParseTreeException.
        static void ValidateAggregateFunction(const AEValueExpr& in_aggregation);

        Support::AutoPtr<AEValueList> m_aggregationList;
        Support::AutoPtr<AEValueList> m_forColumnList;
        Support::AutoPtr<AEPivotColumnList> m_pivotColumnList;
        Support::SharedPtr<AEQueryScope> m_newQueryScope;
    };
}
}
