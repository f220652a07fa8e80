#pragma once
// Builds an UNPIVOT clause into an AEUnpivot: its operand and groups built in a scope of their
// own, the unpivot named and registered with the enclosing scope. The node works out its columns.

#include "SQLEngine/AEBuilder/AEBuilderBaseT.h"
#include "SQLEngine/AETree/Relational/AERelationalExpr.h"
#include "SQLEngine/AETree/Relational/AEUnpivotGroupDefinition.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"

#include <vector>

namespace Talvo
{
namespace SQLEngine
{
    class PSNonTerminalParseNode;

    class AEUnpivotBuilder : public AEBuilderBaseT<AERelationalExpr, Support::AutoPtr<AERelationalExpr>>
    {
    public:
        /// An empty scope throws SEInvalidArgumentException.
        explicit AEUnpivotBuilder(Support::SharedPtr<AEQueryScope> in_scope);

        void VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node) override;

    private:
        void ProcessNullsOpt(PSParseNode* in_node);

        void ProcessMeasureColumnList(PSParseNode* in_node);

        void ProcessUnpivotColumnList(PSParseNode* in_node);

        void ProcessUnpivotGroupDefinitionList(PSParseNode* in_node, AERelationalExpr& in_operand);

        /// Each column must be one of in_operand's: else SE_ERR_COLUMN_NOT_REFER_TO_UNPIVOT_OPERAND.
        Support::SharedPtr<AEUnpivotGroupDefinition> BuildUnpivotGroupDefinition(PSParseNode* in_node,
                                                                                 AERelationalExpr& in_operand);

        std::vector<Support::talvo_wstring> m_measureColumnNames;
        std::vector<Support::talvo_wstring> m_unpivotColumnNames;
        Support::AutoPtr<AEUnpivotGroupDefinitionList> m_groups;
        Support::SharedPtr<AEQueryScope> m_newQueryScope;
        bool m_includeNulls;
    };
}
}
