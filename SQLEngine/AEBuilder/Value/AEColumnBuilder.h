#pragma once
// Builds a column reference, or a bare column name, by resolving it in the query scope.

#include "SQLEngine/AEBuilder/AEBuilderBaseT.h"
#include "SQLEngine/AETree/Value/AEValueExpr.h"

namespace Talvo
{
namespace SQLEngine
{
    class AEQColumnName;
    class DSIExtDataEngineContext;

    class AEColumnBuilder : public AEBuilderBaseT<AEValueExpr, Support::SharedPtr<AEValueExpr>>
    {
    public:
        explicit AEColumnBuilder(Support::SharedPtr<AEQueryScope> in_queryScope);

        /// Fills io_name from a column-reference node; a catalog or schema the data source lacks
        /// raises SE_ERR_CATALOG_NOT_SUPPORTED or SE_ERR_SCHEMA_NOT_SUPPORTED.
        static void GetQualifiedColumnName(DSIExtDataEngineContext* in_context, PSParseNode* in_node,
                                           AEQColumnName& io_name);

        void VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node) override;
        void VisitIdentifierParseNode(PSIdentifierParseNode* in_node) override;

    private:
        void Resolve(const AEQColumnName& in_name);
    };
}
}
