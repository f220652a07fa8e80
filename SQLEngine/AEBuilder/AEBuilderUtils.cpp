/*
 * Free helpers that the builders call while they turn parse nodes into algebra nodes: reading
 * names and data types, raising user errors, swapping rewritten list elements, reaching the
 * engine's context, and making the limit node and declared columns. They keep no state between
 * calls. What they change is what the caller hands in, above all the scope, whose current clause
 * the limit step resets and whose sort specifications it takes, so that step belongs after the
 * ORDER BY list has been built. Optional parts that were not written arrive as null nodes, not
 * null pointers, and are tested with IsNull before they are read.
 */
#include "SQLEngine/AEBuilder/AEBuilderUtils.h"

#include "SQLEngine/AEBuilder/AEParseTreeVisitor.h"
#include "SQLEngine/AEBuilder/Value/AEValueExprBuilder.h"
#include "SQLEngine/AETree/Relational/AETopNSort.h"
#include "SQLEngine/AETree/Value/AEValueList.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/Core/SEStackHeadroom.h"
#include "SQLEngine/DSIExt/DSIExtCoercionHandler.h"
#include "SQLEngine/DSIExt/DSIExtColumnFactory.h"
#include "SQLEngine/DSIExt/DSIExtCustomBehaviorProvider.h"
#include "SQLEngine/DSIExt/DSIExtDataEngineContext.h"
#include "SQLEngine/DSIExt/DSIExtSqlDataEngine.h"
#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"

#include <sqlext.h>

#include "DSI/Client/IColumn.h"
#include "SQLEngine/Parser/PSParseNodes.h"
#include "Support/Exceptions/AssertHelpers.h"

using namespace Talvo;
using namespace Talvo::SQLEngine;

namespace
{
    // The flag of TOP n PERCENT.
    const PSFlagValue PERCENT_FLAG = static_cast<PSFlagValue>(20);
}

void Talvo::SQLEngine::AERaiseSqlError(SESqlErrorType in_error, const std::vector<Support::talvo_wstring>& in_params)
{
    TALVO_THROW(SESqlErrorException(SESqlError(in_error), in_params));
}

const Support::talvo_wstring& Talvo::SQLEngine::AEReadName(PSParseNode* in_name, SESqlErrorType in_error,
                                                           const std::vector<Support::talvo_wstring>& in_params)
{
    // A null node is the caller's mistake here; optional parts go through AEReadNamePart, which
    // filters it out first.
    TALVO_ASSERT((nullptr != in_name) && (PS_DT_NULL != in_name->GetDataType()));
    const Support::talvo_wstring& name = in_name->ToString();
    if (name.IsNull() || (0 == name.GetLength()))
    {
        AERaiseSqlError(in_error, in_params);
    }
    return name;
}

Support::talvo_wstring Talvo::SQLEngine::AEReadNamePart(PSParseNode* in_part, SESqlErrorType in_error)
{
    TALVO_ASSERT(nullptr != in_part);
    // No in_params are passed on, so an empty part is reported with the default parameter, the
    // name shown as a pair of double quotes.
    return IsNull(in_part) ? Support::talvo_wstring::Empty() : AEReadName(in_part, in_error);
}

Support::SharedPtr<AEValueExpr> Talvo::SQLEngine::AEReplaceRewrittenElement(AEValueList& io_list, size_t in_index,
                                                                           Support::SharedPtr<AEValueExpr> in_value)
{
    AENode* element = io_list.GetChild(in_index);
    // The test is by address, not by equivalence: a rewrite that hands back the same object leaves
    // the list untouched.
    if (in_value.Get() == element)
    {
        return Support::SharedPtr<AEValueExpr>();
    }
    // Keeps the old element alive through ReplaceNode, which ends the list's hold on it; element
    // is still used after the swap.
    Support::SharedPtr<AEValueExpr> held(static_cast<AEValueExpr*>(element));
    // Read before the swap, because afterwards the element's parent may no longer be the one it
    // had.
    AENode* parent = element->GetParent();
    io_list.ReplaceNode(in_index, std::move(in_value));
    // A parent other than io_list means another list has adopted the element, and that link must
    // survive the swap. If io_list was the parent, nothing is restored.
    if (parent != &io_list)
    {
        element->SetParent(parent);
    }
    return held;
}

void Talvo::SQLEngine::AEReleaseNewestFirst(std::vector<Support::SharedPtr<AEValueExpr>>& io_values)
{
    // Clearing or destroying the vector would not promise an order, hence the loop: for a, b, c
    // the releases run c, b, a.
    while (!io_values.empty())
    {
        io_values.pop_back();
    }
}

DSIExtDataEngineContext* Talvo::SQLEngine::AEGetContext(const AEQueryScope& in_scope)
{
    TALVO_ASSERT(nullptr != in_scope.GetDataEngine());
    DSIExtDataEngineContext* context = in_scope.GetDataEngine()->GetContext().Get();
    TALVO_ASSERT(nullptr != context);
    // The raw pointer holds no reference, so it is good only as long as the data engine keeps its
    // context.
    return context;
}

ICoercionHandler* Talvo::SQLEngine::AEGetCoercionHandler(const AEQueryScope& in_scope)
{
    return AEGetContext(in_scope)->GetCustomBehaviorProvider()->GetCoercionHandler();
}

void Talvo::SQLEngine::AERaiseNestedTooDeeply(size_t in_levels)
{
    SERaiseNestedTooDeeply(in_levels);
}

// The two accepted node kinds differ in their children: PS_NT_SELECT_LIMIT has the row count and
// then an option, PS_NT_SELECT_LIMIT_SKIP has the rows to skip and then the row count. Each goes
// to its own AETopNSort constructor, and in_relExpr moves into the new node.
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
    // The limit expressions belong to no clause. Without the reset the scope would still report
    // the clause built last while they are built.
    in_queryScope->SetCurrentClause(AE_QS_NONE);
    if (PS_NT_SELECT_LIMIT == type)
    {
        AEValueExprBuilder builder(in_queryScope);
        Support::SharedPtr<AEValueExpr> rowCount = builder.Build(in_selLimitNode->GetChild(0));
        PSParseNode* option = in_selLimitNode->GetChild(1);
        // TOP 10 leaves a null node here, TOP 10 PERCENT a flag; IsNull runs first so that only a
        // node that is present is asked for its flag.
        const bool isPercent = !IsNull(option) && (PERCENT_FLAG == option->GetFlagValue());
        const talvo_uint16 count = in_queryScope->GetSelectItemCount();
        return Support::AutoPtr<AERelationalExpr>(
            new AETopNSort(std::move(in_relExpr), rowCount, isPercent, in_queryScope->TakeSortSpec(), count));
    }
    // The order of the children matters: 5 and then 10 means skip 5 rows and return 10, not the
    // reverse.
    AEValueExprBuilder skipBuilder(in_queryScope);
    Support::SharedPtr<AEValueExpr> skip = skipBuilder.Build(in_selLimitNode->GetChild(0));
    AEValueExprBuilder countBuilder(in_queryScope);
    Support::SharedPtr<AEValueExpr> rowCount = countBuilder.Build(in_selLimitNode->GetChild(1));
    const talvo_uint16 count = in_queryScope->GetSelectItemCount();
    return Support::AutoPtr<AERelationalExpr>(
        new AETopNSort(std::move(in_relExpr), skip, rowCount, in_queryScope->TakeSortSpec(), count));
}

// Child 0 is the type, either an interval node or a name, and child 1 the list of written
// parameters, which is read only for a name. out_parameters is appended to and never cleared, so
// the caller passes an empty vector.
bool Talvo::SQLEngine::AEReadDataType(PSParseNode* in_dataType, DSIExtDataEngineContext& in_context,
                                      Support::talvo_wstring& out_typeName,
                                      std::vector<Support::talvo_wstring>& out_parameters)
{
    using Support::talvo_wstring;
    TALVO_ASSERT((nullptr != in_dataType) && (0 < in_dataType->GetChildCount()));
    PSParseNode* typeNode = in_dataType->GetChild(0);
    const bool isInterval = (PS_DT_INTERVAL_DATATYPE == typeNode->GetDataType());
    if (isInterval)
    {
        // The leading precision, and the fractional one where the type has seconds: the column
        // factory refuses a fractional precision for the other interval types.
        PSIntervalDataTypeParseNode* interval = static_cast<PSIntervalDataTypeParseNode*>(typeNode);
        const talvo_int16 sqlType = interval->GetSqlType();
        out_typeName = in_context.GetSqlDataTypeUtilities().GetStringForSqlType(sqlType);
        out_parameters.push_back(Support::NumberConverter::ConvertUInt32ToWString(interval->GetLeadingFieldPrecision()));
        // With leading precision 3 and fractional precision 6, DAY TO SECOND yields the two
        // strings 3 and 6, while DAY yields only 3.
        if ((SQL_INTERVAL_SECOND == sqlType) || (SQL_INTERVAL_DAY_TO_SECOND == sqlType) ||
            (SQL_INTERVAL_HOUR_TO_SECOND == sqlType) || (SQL_INTERVAL_MINUTE_TO_SECOND == sqlType))
        {
            out_parameters.push_back(
                Support::NumberConverter::ConvertUInt32ToWString(interval->GetFractionalSecondsPrecision()));
        }
    }
    else
    {
        // For a null type node out_typeName stays as the caller set it; CreateColumn sets it to
        // the empty string.
        if (!IsNull(typeNode))
        {
            out_typeName = AEReadName(typeNode, SE_ERR_INVALID_SQL_TYPE_SPECIFIED);
        }
        PSParseNode* list = in_dataType->GetChild(1);
        for (size_t i = 0; !IsNull(list) && (i < list->GetChildCount()); ++i)
        {
            PSParseNode* parameter = list->GetChild(i);
            // An absent parameter keeps its slot as an empty string, so the ones after it do not
            // move forward.
            out_parameters.push_back(IsNull(parameter) ? talvo_wstring::Empty() : parameter->ToString());
        }
    }
    return isInterval;
}

// A column definition holds its name in child 0 and its type in child 1. A RETURNING clause has
// the type in child 0 and no name, so its column is created with an empty one.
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
            name = AEReadName(in_node->GetChild(0), SE_ERR_EMPTY_NAME);
        }
        dataType = in_node->GetChild(1);
    }
    Support::SharedPtr<DSIExtDataEngineContext> context = in_scope.GetDataEngine()->GetContext();
    talvo_wstring typeName(talvo_wstring::Empty());
    std::vector<talvo_wstring> parameters;
    // The answer is not needed: interval types reach the factory like the others, as a type name
    // and string parameters.
    AEReadDataType(dataType, *context, typeName, parameters);
    return context->GetCustomBehaviorProvider()->GetColumnFactory()->CreateColumn(
        talvo_wstring::Empty(), talvo_wstring::Empty(), talvo_wstring::Empty(), name, typeName, parameters,
        DSI::DSI_NULLABLE_UNKNOWN);
}

bool Talvo::SQLEngine::IsNonTerminalOfType(PSParseNode* in_node, PSNonTerminalType in_type)
{
    TALVO_ASSERT(nullptr != in_node);
    // The data type is tested first, so only parent nodes are asked for their non-terminal type.
    return (PS_DT_PARENT == in_node->GetDataType()) && (in_type == in_node->GetNonTerminalType());
}
