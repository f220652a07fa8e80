#include "SQLEngine/AEBuilder/AEBuilderUtils.h"

#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/Parser/PSParseNodes.h"
#include "Support/Exceptions/AssertHelpers.h"

using namespace Talvo;
using namespace Talvo::SQLEngine;

void Talvo::SQLEngine::AERefuseUnbuiltPath(const char* in_builder)
{
    SE_THROW_INVALID_OPR(in_builder);
}

Support::AutoPtr<AERelationalExpr> Talvo::SQLEngine::BuildTopNSortNode(PSNonTerminalParseNode* in_selLimitNode,
                                                                       Support::AutoPtr<AERelationalExpr> in_relExpr,
                                                                       Support::SharedPtr<AEQueryScope> in_queryScope)
{
    TALVO_ASSERT((nullptr != in_selLimitNode) && !in_relExpr.IsNull() && !in_queryScope.IsNull());
    const PSNonTerminalType type = in_selLimitNode->GetNonTerminalType();
    if ((PS_NT_SELECT_LIMIT != type) && (PS_NT_SELECT_LIMIT_SKIP != type))
    {
        SE_THROW_INVALID_PT();
    }
    in_queryScope->SetCurrentClause(AE_QS_NONE);
    // The row counts are values.
    AERefuseUnbuiltPath("AEValueExprBuilder");
}
