#pragma once
// Builds the VALUES rows of an INSERT into one flat insertion table over the target columns.

#include "SQLEngine/AEBuilder/AEBuilderBaseT.h"
#include "SQLEngine/AETree/Relational/AERelationalExpr.h"

namespace Talvo
{
namespace DSI
{
    class IColumns;
}

namespace SQLEngine
{
    class PSNonTerminalParseNode;

    class AEInsertionTableBuilder : public AEBuilderBaseT<AERelationalExpr, Support::AutoPtr<AERelationalExpr>>
    {
    public:
        /// in_targetColumns move into the built node. An empty scope or no columns throws
        /// SEInvalidArgumentException.
        AEInsertionTableBuilder(Support::SharedPtr<AEQueryScope> in_scope, Support::AutoPtr<DSI::IColumns> in_targetColumns);

        /// A row whose width is not the target's raises SE_ERR_INVALID_NUM_INSERT_VALUES.
        void VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node) override;

    private:
        Support::AutoPtr<DSI::IColumns> m_targetColumns;
    };
}
}
