/*
 * Turns an ORDER BY list into two parallel results: the key expressions, which Build returns, and
 * the sort specifications, which the caller fetches afterwards with TakeSortSpecs. A column
 * reference is first looked up by name in the select list; any other key, or a name not found
 * there, is built as an expression, and a literal among those is read as a 1-based position. Keys
 * tied to a select-list item carry its 0-based position, the others SE_INVALID_COLUMN_NUMBER.
 */
#include "SQLEngine/AEBuilder/AESortSpecListBuilder.h"

#include "SQLEngine/AEBuilder/AEBuilderUtils.h"
#include "SQLEngine/AEBuilder/Value/AEColumnBuilder.h"
#include "SQLEngine/AEBuilder/Value/AEValueExprBuilder.h"
#include "SQLEngine/AETree/AEQTableName.h"
#include "SQLEngine/AETree/AESemantics.h"
#include "SQLEngine/AETree/AEUtils.h"
#include "SQLEngine/AETree/Value/AEColumnInfo.h"
#include "SQLEngine/AETree/Value/AELiteral.h"
#include "SQLEngine/DSIExt/DSIExtDataEngineContext.h"
#include "SQLEngine/DSIExt/DSIExtSqlDataEngine.h"
#include "SQLEngine/Parser/PSParseNodes.h"
#include "Support/Exceptions/ProductException.h"
#include "Support/PlatformAbstraction/NumberConverter.h"

using namespace Talvo;
using namespace Talvo::SQLEngine;
using Support::AutoPtr;
using Support::SharedPtr;

AESortSpecListBuilder::AESortSpecListBuilder(SharedPtr<AEQueryScope> in_queryScope, AEValueList& in_selectList) :
    AEBuilderBaseT(std::move(in_queryScope)), m_selectList(&in_selectList)
{
}

void AESortSpecListBuilder::VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node)
{
    TALVO_ASSERT((nullptr != in_node) && (0 < in_node->GetChildCount()));
    // Build clears m_nodePtr but not m_sortSpecs, so the builder can be used again only after
    // TakeSortSpecs has emptied it.
    TALVO_ASSERT(m_nodePtr.IsNull() && m_sortSpecs.IsNull() && !m_queryScope.IsNull());
    if (PS_NT_SORT_SPECIFICATION_LIST != in_node->GetNonTerminalType())
    {
        SE_THROW_INVALID_PT();
    }
    AESemantics::RejectDynParamsInList(in_node, L"ORDER BY");
    AutoPtr<std::vector<SESortSpec>> specs(new std::vector<SESortSpec>());
    specs->reserve(in_node->GetChildCount());
    AutoPtr<AEValueList> keys(new AEValueList());
    AEValueExprBuilder builder(m_queryScope);
    for (size_t i = 0; i < in_node->GetChildCount(); ++i)
    {
        PSParseNode* spec = in_node->GetChild(i);
        TALVO_ASSERT((nullptr != spec) && (2 == spec->GetChildCount()));
        PSParseNode* key = spec->GetChild(0);
        talvo_uint16 position = SE_INVALID_COLUMN_NUMBER;
        SharedPtr<AEValueExpr> sortExpr;
        // With the select list a, b the key b is found at position 1 and becomes the literal 2,
        // just as if ORDER BY 2 had been written.
        if ((PS_DT_PARENT == key->GetDataType()) && (PS_NT_COLUMN_REFERENCE == key->GetNonTerminalType()) &&
            FindColumnInSelList(key, position))
        {
            TALVO_ASSERT(SE_INVALID_COLUMN_NUMBER != position);
            // The name stands for its select-list position.
            sortExpr = SharedPtr<AEValueExpr>(new AELiteral(
                PS_LITERAL_USINT, Support::NumberConverter::ConvertUInt32ToWString(position + 1u), false, true));
        }
        else
        {
            sortExpr = builder.Build(key);
            // A literal key is a position, not a constant to sort by: ORDER BY 2 gives position 1,
            // and a string literal is refused.
            if (AE_NT_VX_LITERAL == sortExpr->GetNodeType())
            {
                position = DecodeColumnNumber(sortExpr.Get());
            }
        }
        // Has to come before the GetChild(position) below. DecodeColumnNumber knows nothing of the
        // list's length, so ORDER BY 9 over three items arrives here with position 8.
        AESemantics::CheckSortKey(m_selectList, sortExpr);
        // A position sorts on the item it names, which CheckSortKey has found in the list.
        AESemantics::RejectLongVarBinInValExpr((SE_INVALID_COLUMN_NUMBER == position)
                                                   ? sortExpr.Get()
                                                   : m_selectList->GetChild(position)->GetAsValueExpr());
        // Both lists grow once per key, so the same index in each describes the same key.
        specs->push_back(SESortSpec(position, IsOrderSpecAscending(spec->GetChild(1))));
        keys->AddNode(sortExpr);
    }
    // The members are set only when every key has passed; an exception in the loop leaves no
    // partial list behind.
    m_sortSpecs = std::move(specs);
    m_nodePtr = std::move(keys);
}

AutoPtr<std::vector<SESortSpec>> AESortSpecListBuilder::TakeSortSpecs()
{
    if (m_sortSpecs.IsNull())
    {
        SE_THROW_INVALID_OPR("AESortSpecListBuilder::TakeSortSpecs");
    }
    // The move empties the member, so a second call without a new build raises the exception
    // above.
    return std::move(m_sortSpecs);
}

// The scan goes on after the first match, since a later item of the same name may be a different
// expression. Equivalent duplicates are accepted and the first one's position counts: for a, b, a
// the name a gives 0. Without a match out_position is not written.
bool AESortSpecListBuilder::FindColumnInSelList(PSParseNode* in_columnRef, talvo_uint16& out_position)
{
    TALVO_ASSERT((nullptr != in_columnRef) && (PS_DT_PARENT == in_columnRef->GetDataType()) &&
                 (PS_NT_COLUMN_REFERENCE == in_columnRef->GetNonTerminalType()));
    AEQColumnName name;
    AEColumnBuilder::GetQualifiedColumnName(m_queryScope->GetDataEngine()->GetContext().Get(), in_columnRef, name);
    const size_t count = m_selectList->GetChildCount();
    // At most 65535 items, so the highest index is 65534 and the cast to talvo_uint16 below loses
    // nothing.
    TALVO_ASSERT(count <= SE_MAX_COLUMN_NUMBER + 1u);
    const AEValueExpr* first = nullptr;
    size_t firstPosition = SE_INVALID_COLUMN_NUMBER;
    for (size_t i = 0; i < count; ++i)
    {
        AEValueExpr* item = m_selectList->GetChild(i)->GetAsValueExpr();
        if (!item->MatchName(name, m_queryScope->IsIdentifierCaseSensitive(),
                             m_queryScope->IsQuotedIdentifierCaseSensitive()))
        {
            continue;
        }
        // Tested for each item that matches, so an unsortable duplicate raises the error even
        // after a sortable first match.
        if (!item->IsSortable())
        {
            AEQColumnName itemName;
            item->GetQColName(itemName);
            AERaiseSqlError(SE_ERR_INVALID_ORDER_BY_COLUMN, {AEUtils::GetQColString(itemName)});
        }
        if (nullptr == first)
        {
            first = item;
            firstPosition = i;
        }
        else if (!first->IsEquivalent(item))
        {
            // Reached for SELECT x AS a, y AS a ORDER BY a, where the name alone cannot decide
            // between x and y.
            AERaiseSqlError(SE_ERR_NON_UNIQUE_COL_REF, {AEUtils::GetQColString(name)});
        }
    }
    if (nullptr == first)
    {
        return false;
    }
    TALVO_ASSERT(SE_INVALID_COLUMN_NUMBER != firstPosition);
    out_position = static_cast<talvo_uint16>(firstPosition);
    return true;
}

talvo_uint16 AESortSpecListBuilder::DecodeColumnNumber(AEValueExpr* in_valueExpr)
{
    TALVO_ASSERT((nullptr != in_valueExpr) && (AE_NT_VX_LITERAL == in_valueExpr->GetNodeType()));
    const AELiteral* literal = in_valueExpr->GetAsLiteral();
    if (PS_LITERAL_USINT != literal->GetLiteralType())
    {
        AERaiseSqlError(SE_ERR_INVALID_ORDER_BY_EXPR);
    }
    talvo_uint16 position = 0;
    try
    {
        position = Support::NumberConverter::ConvertWStringToUInt16(literal->GetLiteralValue(), true);
    }
    catch (const Support::NumberConversionException&)
    {
        // Past any select list.
        AERaiseSqlError(SE_ERR_ORDER_BY_POS_NUM_OUT_OF_RANGE);
    }
    if (0 == position)
    {
        AERaiseSqlError(SE_ERR_ORDER_BY_POS_NUM_OUT_OF_RANGE);
    }
    // The literal 1 becomes 0 and 65535 becomes 65534. Zero is refused above because the
    // subtraction would wrap it round to 65535.
    return static_cast<talvo_uint16>(position - 1);
}

bool AESortSpecListBuilder::IsOrderSpecAscending(PSParseNode* in_orderSpec)
{
    TALVO_ASSERT(nullptr != in_orderSpec);
    if (IsNull(in_orderSpec))
    {
        return true;
    }
    if (PS_DT_FLAG != in_orderSpec->GetDataType())
    {
        SE_THROW_INVALID_PT();
    }
    // A flag other than PS_FLAG_ASC counts as descending; its value is not checked further.
    return PS_FLAG_ASC == in_orderSpec->GetFlagValue();
}
