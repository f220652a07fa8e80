#include "SQLEngine/AEBuilder/Value/AENativeValueExprBuilder.h"

#include "SQLEngine/AEBuilder/AEBuilderUtils.h"
#include "SQLEngine/AEBuilder/Relational/AENativeRelationExprBuilder.h"
#include "SQLEngine/AETree/AEUtils.h"
#include "SQLEngine/AETree/Value/AENativeValueExpr.h"
#include "SQLEngine/AETree/Value/AEValueList.h"
#include "SQLEngine/DSIExt/DSIExtNativeValueExpression.h"
#include "SQLEngine/DSIExt/DSIExtSqlDataEngine.h"
#include "SQLEngine/Parser/PSParseNodes.h"
#include "Support/PlatformAbstraction/AutoVector.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "DSI/Client/IColumn.h"

#include <vector>

using namespace Talvo;
using namespace Talvo::SQLEngine;
using Support::AutoPtr;
using Support::SharedPtr;

AENativeValueExprBuilder::AENativeValueExprBuilder(SharedPtr<AEQueryScope> in_queryScope)
    : AEBuilderBaseT(std::move(in_queryScope))
{
}

void AENativeValueExprBuilder::VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node)
{
    TALVO_ASSERT((nullptr != in_node) && (PS_NT_NATIVE_VALUE == in_node->GetNonTerminalType()));
    BuildNativeValueExpr(in_node);
    TALVO_ASSERT(!m_nodePtr.IsNull());
}

void AENativeValueExprBuilder::BuildNativeValueExpr(PSNonTerminalParseNode* in_node)
{
    TALVO_ASSERT(!m_queryScope.IsNull());
    if ((3 != in_node->GetChildCount()) || IsNull(in_node->GetChild(0)) || IsNull(in_node->GetChild(2)))
    {
        SE_THROW_INVALID_PT();
    }
    PSParseNode* text = in_node->GetChild(0);
    PSParseNode* returning = in_node->GetChild(2);
    if ((PS_DT_LITERAL != text->GetDataType()) || (PS_DT_PARENT != returning->GetDataType()) ||
        (PS_NT_RETURNING_CLAUSE != returning->GetNonTerminalType()))
    {
        SE_THROW_INVALID_PT();
    }
    AutoPtr<DSI::IColumn> result = CreateColumn(returning, *m_queryScope);
    AutoPtr<AEValueList> passed(new AEValueList());
    Support::AutoVector<Support::SqlTypeMetadata> passedTypes;
    std::vector<Support::talvo_wstring> passedNames;
    if (!IsNull(in_node->GetChild(1)))
    {
        BuildNativePassingClause(*in_node->GetChild(1), m_queryScope, *passed, passedTypes, passedNames);
    }
    SharedPtr<DSIExtNativeValueExpression> native =
        m_queryScope->GetDataEngine()->CreateNativeValueExpression(text->ToString(), passedNames);
    TALVO_ASSERT(!native.IsNull());
    native->SetParameterMetadata(passedTypes, true);
    AEUtils::CheckNativeParameterForNullMetadata(passedTypes);
    m_nodePtr = SharedPtr<AEValueExpr>(
        new AENativeValueExpr(native, *result->GetMetadata(), std::move(passed), passedTypes, passedNames));
}
