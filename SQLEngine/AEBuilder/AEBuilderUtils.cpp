#include "SQLEngine/AEBuilder/AEBuilderUtils.h"

#include "SQLEngine/AEBuilder/AEParseTreeVisitor.h"
#include "SQLEngine/AEBuilder/Value/AEValueExprBuilder.h"
#include "SQLEngine/AETree/Relational/AETopNSort.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/Core/SEStackHeadroom.h"
#include "SQLEngine/DSIExt/DSIExtCoercionHandler.h"
#include "SQLEngine/DSIExt/DSIExtColumnFactory.h"
#include "SQLEngine/DSIExt/DSIExtCustomBehaviorProvider.h"
#include "SQLEngine/DSIExt/DSIExtDataEngineContext.h"
#include "SQLEngine/DSIExt/DSIExtSqlDataEngine.h"
#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"

#include "DSI/Client/IColumn.h"
#include "SQLEngine/Parser/PSParseNodes.h"
#include "Support/Exceptions/AssertHelpers.h"

using namespace Talvo;
using namespace Talvo::SQLEngine;

namespace
{
    // The flag of TOP n PERCENT.
    const PSFlagValue PERCENT_FLAG = static_cast<PSFlagValue>(20);

    // The query expressions being built on this thread, one inside the other.
    thread_local size_t t_queryNesting = 0;
}

void Talvo::SQLEngine::AERefuseUnbuiltPath(const char* in_builder)
{
    SE_THROW_INVALID_OPR(in_builder);
}

DSIExtDataEngineContext* Talvo::SQLEngine::AEGetContext(const AEQueryScope& in_scope)
{
    TALVO_ASSERT(nullptr != in_scope.GetDataEngine());
    DSIExtDataEngineContext* context = in_scope.GetDataEngine()->GetContext().Get();
    TALVO_ASSERT(nullptr != context);
    return context;
}

ICoercionHandler* Talvo::SQLEngine::AEGetCoercionHandler(const AEQueryScope& in_scope)
{
    return AEGetContext(in_scope)->GetCustomBehaviorProvider()->GetCoercionHandler();
}

void Talvo::SQLEngine::AERaiseNestedTooDeeply(size_t in_levels)
{
    TALVO_THROW(SESqlEngineException(Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION,
                                     Support::talvo_wstring(L"StatementNestedTooDeeply"),
                                     {Support::NumberConverter::ConvertUInt64ToWString(in_levels)}));
}

AEQueryNestingLevel::AEQueryNestingLevel()
{
    if (SEStackLeft() < AE_BUILD_STACK_RESERVE)
    {
        AERaiseNestedTooDeeply(t_queryNesting);
    }
    ++t_queryNesting;
}

AEQueryNestingLevel::~AEQueryNestingLevel()
{
    --t_queryNesting;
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
    if (PS_NT_SELECT_LIMIT == type)
    {
        AEValueExprBuilder builder(in_queryScope);
        Support::SharedPtr<AEValueExpr> rowCount = builder.Build(in_selLimitNode->GetChild(0));
        PSParseNode* option = in_selLimitNode->GetChild(1);
        const bool isPercent = !IsNull(option) && (PERCENT_FLAG == option->GetFlagValue());
        const talvo_uint16 count = in_queryScope->GetSelectItemCount();
        return Support::AutoPtr<AERelationalExpr>(
            new AETopNSort(std::move(in_relExpr), rowCount, isPercent, in_queryScope->TakeSortSpec(), count));
    }
    AEValueExprBuilder skipBuilder(in_queryScope);
    Support::SharedPtr<AEValueExpr> skip = skipBuilder.Build(in_selLimitNode->GetChild(0));
    AEValueExprBuilder countBuilder(in_queryScope);
    Support::SharedPtr<AEValueExpr> rowCount = countBuilder.Build(in_selLimitNode->GetChild(1));
    const talvo_uint16 count = in_queryScope->GetSelectItemCount();
    return Support::AutoPtr<AERelationalExpr>(
        new AETopNSort(std::move(in_relExpr), skip, rowCount, in_queryScope->TakeSortSpec(), count));
}

Support::AutoPtr<DSI::IColumn> Talvo::SQLEngine::CreateColumn(PSParseNode* in_node, AEQueryScope& in_scope)
{
    using Support::talvo_wstring;
    TALVO_ASSERT((nullptr != in_node) && (PS_DT_PARENT == in_node->GetDataType()));
    const PSNonTerminalType type = in_node->GetNonTerminalType();
    TALVO_ASSERT((PS_NT_COLUMN_DEFINITION == type) || (PS_NT_RETURNING_CLAUSE == type));
    talvo_wstring name(talvo_wstring::Empty());
    PSParseNode* dataType = in_node->GetChild(0);
    if (PS_NT_COLUMN_DEFINITION == type)
    {
        TALVO_ASSERT(3 == in_node->GetChildCount());
        if (!IsNull(in_node->GetChild(0)))
        {
            name = in_node->GetChild(0)->ToString();
        }
        dataType = in_node->GetChild(1);
    }
    Support::SharedPtr<DSIExtDataEngineContext> context = in_scope.GetDataEngine()->GetContext();
    PSParseNode* typeNode = dataType->GetChild(0);
    talvo_wstring typeName(talvo_wstring::Empty());
    std::vector<talvo_wstring> parameters;
    if (PS_DT_INTERVAL_DATATYPE == typeNode->GetDataType())
    {
        // Both precisions, whatever else the definition writes.
        PSIntervalDataTypeParseNode* interval = static_cast<PSIntervalDataTypeParseNode*>(typeNode);
        typeName = context->GetSqlDataTypeUtilities().GetStringForSqlType(interval->GetSqlType());
        parameters.push_back(Support::NumberConverter::ConvertUInt32ToWString(interval->GetLeadingFieldPrecision()));
        parameters.push_back(
            Support::NumberConverter::ConvertUInt32ToWString(interval->GetFractionalSecondsPrecision()));
    }
    else
    {
        if (!IsNull(typeNode))
        {
            typeName = typeNode->ToString();
        }
        PSParseNode* list = dataType->GetChild(1);
        for (size_t i = 0; !IsNull(list) && (i < list->GetChildCount()); ++i)
        {
            PSParseNode* parameter = list->GetChild(i);
            parameters.push_back(IsNull(parameter) ? talvo_wstring::Empty() : parameter->ToString());
        }
    }
    return context->GetCustomBehaviorProvider()->GetColumnFactory()->CreateColumn(
        talvo_wstring::Empty(), talvo_wstring::Empty(), talvo_wstring::Empty(), name, typeName, parameters,
        DSI::DSI_NULLABLE_UNKNOWN);
}
