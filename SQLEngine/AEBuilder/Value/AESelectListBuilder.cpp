/*
 * Turns the parse node of a select list into an AEValueList, child by child and in list order. A
 * derived column goes to AEValueExprBuilder and is wrapped in an AERename where it has an alias; a
 * column reference standing here is a star, expanded from the columns the query scope knows. Both
 * paths append to m_nodePtr, which the visit creates before its loop, so the helpers cannot run
 * ahead of it. The scope must already hold its relations when the list is visited, because a star
 * is answered from them.
 */
#include "SQLEngine/AEBuilder/Value/AESelectListBuilder.h"

#include "DSI/Client/DSIColumnErrors.h"
#include "SQLEngine/AEBuilder/AEBuilderUtils.h"
#include "SQLEngine/AEBuilder/Value/AEValueExprBuilder.h"
#include "SQLEngine/AETree/AEQTableName.h"
#include "SQLEngine/AETree/AEUtils.h"
#include "SQLEngine/AETree/Value/AEColumn.h"
#include "SQLEngine/AETree/Value/AERename.h"
#include "SQLEngine/DSIExt/DSIExtDataEngineContext.h"
#include "SQLEngine/DSIExt/DSIExtSqlDataEngine.h"
#include "SQLEngine/Parser/PSParseNodes.h"
#include "Support/Exceptions/AssertHelpers.h"

using namespace Talvo;
using namespace Talvo::SQLEngine;
using Support::AutoPtr;
using Support::SharedPtr;

AESelectListBuilder::AESelectListBuilder(SharedPtr<AEQueryScope> in_queryScope)
    : AEBuilderBaseT(std::move(in_queryScope))
{
}

namespace
{
    // More columns than an ODBC result holds would count negative or wrap.
    void CheckColumnCount(size_t in_count)
    {
        // The limit itself is accepted; only a count above it throws.
        if (in_count > DSI::DSI_MAX_RESULT_COLUMNS)
        {
            DSI::DSIColumnErrors::ThrowTooManyColumns(in_count);
        }
    }
}

void AESelectListBuilder::VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node)
{
    TALVO_ASSERT((nullptr != in_node) && !m_queryScope.IsNull());
    // Each item gives a column at least: too many are refused before any is built.
    CheckColumnCount(in_node->GetChildCount());
    m_nodePtr = AutoPtr<AEValueList>(new AEValueList());
    for (size_t i = 0; i < in_node->GetChildCount(); ++i)
    {
        PSParseNode* child = in_node->GetChild(i);
        TALVO_ASSERT(nullptr != child);
        // Only a PS_DT_PARENT node is asked for its non-terminal type; a literal or a flag
        // standing as an item ends in the error branch.
        const bool isParent = (PS_DT_PARENT == child->GetDataType());
        if (isParent && (PS_NT_DERIVED_COLUMN == child->GetNonTerminalType()))
        {
            BuildSelListItem(child);
        }
        else if (isParent && (PS_NT_COLUMN_REFERENCE == child->GetNonTerminalType()))
        {
            BuildStarColumns(child);
        }
        else
        {
            SE_THROW_INVALID_PT();
        }
    }
    // Reached with nothing built when the list has no items, and also when its stars expanded to
    // no columns at all.
    if (0 == m_nodePtr->GetChildCount())
    {
        SE_THROW_INVALID_PT();
    }
}

void AESelectListBuilder::BuildSelListItem(PSParseNode* in_node)
{
    TALVO_ASSERT(PS_NT_DERIVED_COLUMN == in_node->GetNonTerminalType());
    m_nodePtr->AddNode(BuildDerivedColumn(in_node));
}

// The two children are the value and its alias. An item without AS still has a second child, a
// null node, so a null pointer is a malformed tree while IsNull means that the value keeps its own
// name.
SharedPtr<AEValueExpr> AESelectListBuilder::BuildDerivedColumn(PSParseNode* in_node)
{
    if ((2 != in_node->GetChildCount()) || (nullptr == in_node->GetChild(0)) || (nullptr == in_node->GetChild(1)))
    {
        SE_THROW_INVALID_PT();
    }
    AEValueExprBuilder builder(m_queryScope);
    SharedPtr<AEValueExpr> expression = builder.Build(in_node->GetChild(0));
    PSParseNode* alias = in_node->GetChild(1);
    if (IsNull(alias))
    {
        return expression;
    }
    return SharedPtr<AEValueExpr>(new AERename(expression, AEReadName(alias, SE_ERR_EMPTY_NAME)));
}

// The four children are catalog, schema, table and the star flag, with a null node for each
// qualifier left out: s.t.* arrives as null node, s, t, star.
void AESelectListBuilder::BuildStarColumns(PSParseNode* in_node)
{
    TALVO_ASSERT(PS_NT_COLUMN_REFERENCE == in_node->GetNonTerminalType());
    if (4 != in_node->GetChildCount())
    {
        SE_THROW_INVALID_PT();
    }
    for (size_t i = 0; i < 4; ++i)
    {
        TALVO_ASSERT(nullptr != in_node->GetChild(i));
    }
    PSParseNode* star = in_node->GetChild(3);
    TALVO_ASSERT((PS_DT_FLAG == star->GetDataType()) && (PS_FLAG_STAR == star->GetFlagValue()));
    if (IsNull(in_node->GetChild(2)))
    {
        // Without a table the star is unqualified, so a catalog or schema on its own has nothing
        // to qualify.
        if (!IsNull(in_node->GetChild(0)) || !IsNull(in_node->GetChild(1)))
        {
            SE_THROW_INVALID_PT();
        }
        if (!m_queryScope->HasRelations())
        {
            // SELECT * without FROM parses but names no columns.
            SEThrowNotSupported("SELECT * without FROM");
        }
        return ConstructColumns(m_queryScope->GetColumns());
    }
    AEQTableName name;
    for (size_t i = 0; i < 3; ++i)
    {
        PSParseNode* child = in_node->GetChild(i);
        AEQNamePart& part = (0 == i) ? name.m_catalog : ((1 == i) ? name.m_schema : name.m_table);
        if (!IsNull(child))
        {
            part.m_name = AEReadName(child, SE_ERR_INVALID_COL_PREFIX);
        }
        part.m_isQuoted = child->IsQuoted();
        // Pass 0 has filled the catalog and pass 1 the schema, and the adjustment works on both
        // names, so it can run no earlier; the lookup after the loop needs the adjusted names.
        if (1 == i)
        {
            TALVO_ASSERT(nullptr != m_queryScope->GetDataEngine());
            AEUtils::AdjustCatalogAndSchema(m_queryScope->GetDataEngine()->GetContext().Get(), name.m_catalog.m_name,
                                            name.m_schema.m_name, false);
        }
    }
    ConstructColumns(m_queryScope->GetColumns(name));
}

void AESelectListBuilder::ConstructColumns(AEColumnIterator in_iterator)
{
    while (in_iterator.HasNext())
    {
        AEColumnInfo info = in_iterator.Next();
        // Set before the AEColumn is made from the info: the owner search in AEValueChain.cpp
        // asserts that a column has its resolved scope.
        info.SetQueryScopeResolved(m_queryScope);
        m_nodePtr->AddNode(SharedPtr<AEValueExpr>(new AEColumn(info)));
        // One star can give far more columns than the list has items, so the check on the item
        // count does not cover it.
        CheckColumnCount(m_nodePtr->GetChildCount());
    }
}
