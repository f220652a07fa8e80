#pragma once
// Builds a table name into a reference to a WITH entry or a table opened through the data engine.

#include "SQLEngine/AEBuilder/AEBuilderBaseT.h"
#include "SQLEngine/AETree/Relational/AERelationalExpr.h"

namespace Talvo
{
namespace SQLEngine
{
    class DSIExtDataEngineContext;
    class PSNonTerminalParseNode;

    class AETableNameBuilder : public AEBuilderBaseT<AERelationalExpr, Support::AutoPtr<AERelationalExpr>>
    {
    public:
        /// With in_callerRegisters the caller registers the relation with the scope (it names it
        /// first); without, the builder does. An empty scope throws SEInvalidArgumentException.
        AETableNameBuilder(Support::SharedPtr<AEQueryScope> in_scope, bool in_callerRegisters);

        void VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node) override;

    private:
        void OpenDsiiTable(PSNonTerminalParseNode& in_node, bool in_isQualified);

        DSIExtDataEngineContext* m_context;
        bool m_callerRegisters;
    };
}
}
