#include "SQLEngine/AEBuilder/Relational/AETableConstructorListBuilder.h"

#include "SQLEngine/AEBuilder/AEBuilderUtils.h"
#include "SQLEngine/AEBuilder/Value/AERowValueListBuilder.h"
#include "SQLEngine/AETree/Relational/AETableConstructor.h"
#include "SQLEngine/AETree/Relational/AEUnion.h"
#include "SQLEngine/AETree/Value/AENull.h"
#include "SQLEngine/AETree/Value/AEValueList.h"
#include "SQLEngine/DSIExt/DSIExtCoercionHandler.h"
#include "SQLEngine/DSIExt/DSIExtCustomBehaviorProvider.h"
#include "SQLEngine/DSIExt/DSIExtDataEngineContext.h"
#include "SQLEngine/DSIExt/DSIExtSqlDataEngine.h"
#include "SQLEngine/Parser/PSParseNodes.h"
#include "SQLEngine/Parser/PSParser.h"

using namespace Talvo;
using namespace Talvo::SQLEngine;
using Support::AutoPtr;
using Support::SharedPtr;

AETableConstructorListBuilder::AETableConstructorListBuilder(SharedPtr<AEQueryScope> in_queryScope) :
    AEBuilderBaseT(std::move(in_queryScope))
{
    if (m_queryScope.IsNull())
    {
        SE_THROW_INVALID_ARG();
    }
}

namespace
{
    // A cell with a type of its own: not the NULL keyword, a parameter marker or DEFAULT.
    bool IsTyped(const AEValueExpr* in_cell)
    {
        switch (in_cell->GetNodeType())
        {
            case AE_NT_VX_NULL:
            case AE_NT_VX_PARAMETER:
            case AE_NT_VX_DEFAULT:
                return false;
            default:
                return true;
        }
    }
}

void AETableConstructorListBuilder::TypeBareNulls(std::vector<AutoPtr<AEValueList>>& io_rows)
{
    // The NULL keyword's own type is text, which other column types do not unite with: a bare
    // NULL takes the type of the column's first typed cell instead.
    const size_t width = io_rows.front()->GetChildCount();
    for (size_t column = 0; column < width; ++column)
    {
        const AEValueExpr* typed = nullptr;
        for (const AutoPtr<AEValueList>& row : io_rows)
        {
            const AEValueExpr* cell = row->GetChild(column)->GetAsValueExpr();
            if (IsTyped(cell))
            {
                typed = cell;
                break;
            }
        }
        if (nullptr == typed)
        {
            continue;
        }
        for (AutoPtr<AEValueList>& row : io_rows)
        {
            if (AE_NT_VX_NULL == row->GetChild(column)->GetNodeType())
            {
                row->ReplaceNode(column, SharedPtr<AEValueExpr>(new AENull(AutoPtr<Support::SqlTypeMetadata>(typed->GetMetadata()->Clone()))));
            }
        }
    }
}

void AETableConstructorListBuilder::VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node)
{
    TALVO_ASSERT((nullptr != in_node) && (PS_NT_TABLE_VALUE_LIST == in_node->GetNonTerminalType()));
    const size_t rows = in_node->GetChildCount();
    if (0 == rows)
    {
        SE_THROW_INVALID_PT();
    }
    const size_t width = in_node->GetChild(0)->GetChildCount();
    for (size_t i = 1; i < rows; ++i)
    {
        if (in_node->GetChild(i)->GetChildCount() != width)
        {
            AERaiseSqlError(SE_ERR_TABLE_VALUE_CONSTRUCTOR_ROWS_INCONSISTENT_CARDINALITY);
        }
    }
    // Each row after the first adds a level of union.
    if (rows > PS_MAX_PARSE_TREE_DEPTH)
    {
        AERaiseNestedTooDeeply(PS_MAX_PARSE_TREE_DEPTH);
    }
    ICoercionHandler* handler =
        m_queryScope->GetDataEngine()->GetContext()->GetCustomBehaviorProvider()->GetCoercionHandler();
    AERowValueListBuilder rowBuilder(m_queryScope);
    std::vector<AutoPtr<AEValueList>> built;
    built.reserve(rows);
    for (size_t i = 0; i < rows; ++i)
    {
        built.push_back(rowBuilder.Build(in_node->GetChild(i)));
    }
    TypeBareNulls(built);
    for (size_t i = 0; i < rows; ++i)
    {
        AutoPtr<AERelationalExpr> row(new AETableConstructor(std::move(built[i])));
        if (0 == i)
        {
            m_nodePtr = std::move(row);
            continue;
        }
        // UNION ALL keeps duplicate rows.
        m_nodePtr.Attach(new AEUnion(handler, std::move(m_nodePtr), std::move(row), true));
    }
}
