/*
 * Holds the out-of-line parts of the query scopes: their construction and the search that ties a
 * column reference to a derived column of a scope. The search works by name alone, giving each
 * derived column one name according to its node type and comparing that with the reference.
 */
#include "SQLizer/SQLizerQueryScope.h"

#include "DSI/Client/DSIColumnMetadata.h"
#include "SQLEngine/AETree/AEQTableName.h"
#include "SQLEngine/AETree/Value/AEColumn.h"
#include "SQLEngine/AETree/Value/AEValueExpr.h"

namespace Talvo
{
namespace SQLizer
{
namespace
{
    /// The name by which a derived column is found: an alias, a column's own name, or the name in
    /// the expression's column metadata.
    Support::talvo_wstring DerivedColumnName(const SQLEngine::AEValueExpr* in_expr)
    {
        Support::talvo_wstring name;
        switch (in_expr->GetNodeType())
        {
            // A renamed column is found by its alias only: with A renamed to B, a reference to B
            // matches and one to A does not.
            case SQLEngine::AE_NT_VX_RENAME:
                in_expr->GetName(name);
                return name;
            case SQLEngine::AE_NT_VX_COLUMN:
            {
                SQLEngine::AEQColumnName qualified;
                in_expr->GetQColName(qualified);
                return qualified.m_column.m_name;
            }
            default:
            {
                // Without metadata the name stays empty, so the expression cannot match a
                // reference that has a column name.
                const DSI::DSIColumnMetadata* metadata = in_expr->GetColumnMetadata();
                return (nullptr == metadata) ? name : metadata->m_name;
            }
        }
    }
}

SQLizerQueryScope::SQLizerQueryScope(SQLizerQueryScopeManager* in_manager, SQLizerQueryScope* in_parent)
    : m_manager(in_manager), m_parent(in_parent)
{
}

// Child scopes and tree nodes are held as plain addresses and are not deleted here.
SQLizerQueryScope::~SQLizerQueryScope() = default;

SQLEngine::AEValueExpr* SQLizerQueryScope::FindReferencedColumn(SQLEngine::AEColumn* in_column) const
{
    SQLEngine::AEQColumnName qualified;
    in_column->GetQColName(qualified);
    for (SQLEngine::AEValueExpr* derived : m_derivedColumns)
    {
        // The reference's table part is ignored: T1.A and T2.A both find the first derived column
        // named A.
        if (DerivedColumnName(derived) == qualified.m_column.m_name)
        {
            return derived;
        }
    }
    return nullptr;
}

// Construction does not enter the scope among its parent's children; that takes AddChildQueryScope
// on the parent.
SQLizerSyntheticQueryScope::SQLizerSyntheticQueryScope(SQLizerQueryScopeManager* in_manager,
                                                       SQLizerQueryScope* in_parent, SQLEngine::AENode* in_rootNode,
                                                       const std::string& in_corrName,
                                                       bool in_isGenerateParenAroundQueryScope,
                                                       bool in_isGenerateParenAroundTableReferenceList)
    : SQLizerQueryScope(in_manager, in_parent),
      m_rootNode(in_rootNode),
      m_corrName(in_corrName),
      m_isGenerateParenAroundQueryScope(in_isGenerateParenAroundQueryScope),
      m_isGenerateParenAroundTableReferenceList(in_isGenerateParenAroundTableReferenceList)
{
}
}
}
