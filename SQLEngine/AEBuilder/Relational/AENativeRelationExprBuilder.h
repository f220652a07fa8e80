#pragma once
// Builds a native query: its text goes to the data engine unparsed, its PASSING values are built
// as value expressions and handed over as named, typed parameters.

#include "SQLEngine/AEBuilder/AEBuilderBaseT.h"
#include "SQLEngine/AETree/Relational/AERelationalExpr.h"
#include "Support/PlatformAbstraction/AutoVector.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"

#include <vector>

namespace Talvo
{
namespace Support
{
    class SqlTypeMetadata;
}

namespace SQLEngine
{
    class AEValueList;
    class PSNonTerminalParseNode;

    /// Appends each PASSING definition's value, type and name (empty when unnamed) to the three
    /// sequences. A definition without a type takes a copy of its value's type; an interval type
    /// its type and both precisions; a type name no type carries raises
    /// SE_ERR_INVALID_SQL_TYPE_SPECIFIED.
    void BuildNativePassingClause(PSParseNode& in_passingClause, Support::SharedPtr<AEQueryScope> in_scope,
                                  AEValueList& io_values, Support::AutoVector<Support::SqlTypeMetadata>& io_metadata,
                                  std::vector<Support::talvo_wstring>& io_names);

    class AENativeRelationExprBuilder : public AEBuilderBaseT<AERelationalExpr, Support::AutoPtr<AERelationalExpr>>
    {
    public:
        /// An empty scope throws SEInvalidArgumentException.
        explicit AENativeRelationExprBuilder(Support::SharedPtr<AEQueryScope> in_scope);

        void VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node) override;

    private:
        void BuildNativeQuery(PSNonTerminalParseNode* in_node);
    };
}
}
