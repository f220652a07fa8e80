#pragma once
// Builds one query specification into the stacked nodes of its clauses: FROM, WHERE, the
// aggregation and HAVING, the named select list, DISTINCT and TOP or LIMIT.

#include "SQLEngine/AEBuilder/AEBuilderBaseT.h"
#include "SQLEngine/AETree/Boolean/AEBooleanExpr.h"
#include "SQLEngine/AETree/Relational/AEAggregate.h"
#include "SQLEngine/AETree/Value/AEValueList.h"
#include "SQLEngine/Core/SESortSpec.h"


namespace Talvo
{
namespace SQLEngine
{
    class PSNonTerminalParseNode;

    class AEQuerySpecBuilder : public AEBuilderBaseT<AERelationalExpr, Support::AutoPtr<AERelationalExpr>>
    {
    public:
        /// An empty scope throws SEInvalidArgumentException.
        explicit AEQuerySpecBuilder(Support::SharedPtr<AEQueryScope> in_scope);

        void VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node) override;

    private:
        void ProcessWhere(PSParseNode* in_whereNode);
        void ProcessGroupBy(PSParseNode* in_groupNode, PSParseNode* in_selectListNode);
        void ProcessHaving(PSParseNode* in_havingNode);
        void ProcessSelectList(PSParseNode* in_selListNode);
        void ProcessOrderBy(PSParseNode* in_sortSpecList);
        void ResolveSortSpec(SESortSpec& io_spec, Support::SharedPtr<AEValueExpr> in_sortExpr);
        void ConstructNodesInMiddle();
        void NameUnnamedExpressions();
        void ProcessSelectLimit(PSParseNode* in_selLimitNode);

        Support::AutoPtr<AEValueList> m_groupingList;
        AEAggregate::GroupingOrdinalMap m_groupingOrdinalMap;
        Support::AutoPtr<AEBooleanExpr> m_havingCond;
        Support::AutoPtr<AEValueList> m_selectList;
        // The scope's aggregate list holds nodes that keep the scope alive: it is taken when the
        // aggregation is built, and dropped when the build fails.
        bool m_isAggrListTaken;
    };
}
}
