#pragma once
// Builds a VALUES list: one table constructor per row, the rows chained left-deep by UNION ALL.

#include "SQLEngine/AEBuilder/AEBuilderBaseT.h"
#include "SQLEngine/AETree/Relational/AERelationalExpr.h"

#include <vector>

namespace Talvo
{
namespace SQLEngine
{
    class AEValueList;
    class PSNonTerminalParseNode;

    class AETableConstructorListBuilder
        : public AEBuilderBaseT<AERelationalExpr, Support::AutoPtr<AERelationalExpr>>
    {
    public:
        /// An empty scope throws SEInvalidArgumentException.
        explicit AETableConstructorListBuilder(Support::SharedPtr<AEQueryScope> in_queryScope);

        /// Rows of different lengths raise SE_ERR_TABLE_VALUE_CONSTRUCTOR_ROWS_INCONSISTENT_CARDINALITY,
        /// more rows than a parse tree may be deep the parser's "StatementNestedTooDeeply", both
        /// before any row is built.
        void VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node) override;

    private:
        static void TypeBareNulls(std::vector<Support::AutoPtr<AEValueList>>& io_rows);
    };
}
}
