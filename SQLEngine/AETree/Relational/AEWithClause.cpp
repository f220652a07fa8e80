/*
 * Keeps the entries of a WITH clause unique by exact name and turns a name into a CTERef, which is
 * the clause plus an index. Adding an entry goes through the same lookup that later resolves
 * references. A copied clause remembers the clause it was copied from, so that references can be
 * moved from one to the other.
 */
#include "SQLEngine/AETree/Relational/AEWithClause.h"

#include "SQLEngine/AETree/AENodeVisitor.h"
#include "SQLEngine/AETree/Relational/AECommonTableExprScope.h"
#include "SQLEngine/Core/SESqlEngineException.h"

namespace Talvo
{
namespace SQLEngine
{
using Support::talvo_wstring;

talvo_uint32 AEWithClause::CTERef::GetScopeIdentifier() const
{
    const AENode* parent = m_withClause->GetParent();
    if (nullptr == parent)
    {
        SE_THROW_LOGIC_ERROR();
    }
    // The static_cast below checks nothing at run time, so the node type has to be tested first.
    if (AE_NT_RX_COMMON_TABLE_EXPR_SCOPE != parent->GetNodeType())
    {
        SE_THROW_LOGIC_ERROR();
    }
    return static_cast<const AECommonTableExprScope*>(parent)->GetScopeIdentifier();
}

AENamedRelationalExpr* AEWithClause::CTERef::GetDefinition() const
{
    return static_cast<AENamedRelationalExpr*>(m_withClause->GetChild(m_index));
}

AEWithClause::AEWithClause() : m_origin(nullptr) {}

// The origin is the clause copied from directly, not that clause's own origin: a copy of a copy
// points to the first copy.
AEWithClause::AEWithClause(const AEWithClause& in_other)
    : AENodeListT(in_other), m_origin(const_cast<AEWithClause*>(&in_other))
{
}

void AEWithClause::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitWithClause(this);
}

AEWithClause* AEWithClause::Clone() const
{
    return new AEWithClause(*this);
}

talvo_wstring AEWithClause::GetLogString() const
{
    return talvo_wstring(L"AEWithClause");
}

void AEWithClause::AddCommonTableExpression(std::unique_ptr<AENamedRelationalExpr> in_expression)
{
    if (nullptr == in_expression)
    {
        SE_THROW_INVALID_ARG();
    }
    talvo_wstring name;
    in_expression->GetTableName(name);
    CTERef found;
    // Compared case-sensitively, so "T" and "t" can both be added; a case-insensitive lookup of
    // either then finds two matches and throws. The check runs before AddNode, which leaves the
    // clause unchanged on a throw.
    if (ResolveCommonTableExpression(name, true, found))
    {
        TALVO_THROW(SESqlErrorException(SESqlError(SE_ERR_CTE_NOT_UNIQUE_IN_WITH_CLAUSE), {name}));
    }
    AddNode(std::move(in_expression));
}

bool AEWithClause::ResolveCommonTableExpression(const talvo_wstring& in_tableName, bool in_caseSensitive,
                                                CTERef& out_ref)
{
    const size_t count = GetChildCount();
    for (size_t i = 0; i < count; ++i)
    {
        talvo_wstring name;
        static_cast<AENamedRelationalExpr*>(GetChild(i))->GetTableName(name);
        if (!name.IsEqual(in_tableName, in_caseSensitive))
        {
            continue;
        }
        // With entries "a", "B", "b", a case-insensitive lookup of "b" stops at index 1, finds
        // index 2 here and throws before out_ref is written. A case-sensitive lookup skips "B" and
        // returns index 2.
        if (!in_caseSensitive)
        {
            for (size_t j = i + 1; j < count; ++j)
            {
                talvo_wstring other;
                static_cast<AENamedRelationalExpr*>(GetChild(j))->GetTableName(other);
                if (other.IsEqual(in_tableName, false))
                {
                    TALVO_THROW(
                        SESqlErrorException(SESqlError(SE_ERR_TABLE_REF_MATCHES_MULT_CTES), {in_tableName}));
                }
            }
        }
        out_ref = CTERef(this, i);
        return true;
    }
    out_ref = CTERef();
    return false;
}
}
}
