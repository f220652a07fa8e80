#pragma once
// Builds one table reference: a named table or WITH entry, a derived table, a join, PIVOT or
// UNPIVOT, with its correlation name and column aliases, registered with the scope.

#include "SQLEngine/AEBuilder/AEBuilderBaseT.h"
#include "SQLEngine/AETree/Relational/AERelationalExpr.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"

#include <vector>

namespace Talvo
{
namespace SQLEngine
{
    class PSNonTerminalParseNode;

    /// The names of a column name list, in order (a missing or null node:
    /// SEInvalidArgumentException; another node, or a name that is no identifier:
    /// SEInvalidParseTreeException).
    std::vector<Support::talvo_wstring> GetRenamedColumnNames(PSParseNode* in_node);

    class AETableRefBuilder : public AEBuilderBaseT<AERelationalExpr, Support::AutoPtr<AERelationalExpr>>
    {
    public:
        /// An empty scope throws SEInvalidArgumentException.
        explicit AETableRefBuilder(Support::SharedPtr<AEQueryScope> in_scope);

        void VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node) override;

        /// Names the built relation after the identifier in_node, wrapping an unnamed one in a
        /// subquery, and registers it with the scope.
        void AddCorrName(PSParseNode* in_node);
    };
}
}
