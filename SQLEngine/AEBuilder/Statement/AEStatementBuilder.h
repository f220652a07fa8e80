#pragma once
// Sends the root of a statement's parse tree to the builder of its kind.

#include "SQLEngine/AEBuilder/Statement/AEStatementBuilderBase.h"

namespace Talvo
{
namespace SQLEngine
{
    class PSNonTerminalParseNode;

    class AEStatementBuilder : public AEStatementBuilderBase
    {
    public:
        explicit AEStatementBuilder(DSIExtSqlDataEngine* in_dataEngine) : AEStatementBuilderBase(in_dataEngine) {}

        /// A root of no statement kind: SEInvalidParseTreeException; ALTER TABLE, CREATE VIEW,
        /// DROP VIEW, GRANT and REVOKE: SEInvalidOperationException.
        void VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node) override;

        void BuildQuery(PSNonTerminalParseNode* in_node);
        void BuildTableValueListQuery(PSNonTerminalParseNode* in_node);
        void BuildProcedure(PSNonTerminalParseNode* in_node);
        void BuildDdl(PSNonTerminalParseNode* in_node);
        void BuildDml(PSNonTerminalParseNode* in_node);

        /// Gives every unnamed result column of every union in the statement, outermost first,
        /// in_scope's next generated name as label and name.
        static void NameUnionColumns(AEStatement& io_statement, AEQueryScope& in_scope);
    };
}
}
