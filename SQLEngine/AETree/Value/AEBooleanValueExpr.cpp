/*
 * Lets a predicate stand where a value is expected: the node owns one boolean expression, its only
 * child, and has SQL_BIT as its type. The predicate must have this node as its parent, so
 * construction and replacement both set that link. A copy may receive its predicate only after its
 * own constructor has run.
 */
#include "SQLEngine/AETree/Value/AEBooleanValueExpr.h"

#include "SQLEngine/AETree/AEInvalidAetException.h"
#include "SQLEngine/AETree/AENodeVisitor.h"
#include "SQLEngine/AETree/AEOperandOwnership.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"

#include <sqlext.h>

namespace Talvo
{
namespace SQLEngine
{
typedef AEOperandOwnership<Support::AutoPtr<AEBooleanExpr>> PredicateOwnership;

AEBooleanValueExpr::AEBooleanValueExpr(Support::AutoPtr<AEBooleanExpr> in_expr) : m_booleanExpr(std::move(in_expr))
{
    if (m_booleanExpr.IsNull())
    {
        SE_THROW_INVALID_ARG();
    }
    m_booleanExpr->SetParent(this);
    m_typeMetadata = Support::SqlTypeMetadataFactorySingleton::GetInstance()->CreateNewSqlTypeMetadata(
        SQL_BIT, false, Support::TDW_BUFFER_OWNED);
}

AEBooleanValueExpr::AEBooleanValueExpr(const AEBooleanValueExpr& in_other) : AEValueExpr(in_other)
{
    // The predicate arrives when the outermost copy completes.
    AECloneOperand(in_other.m_booleanExpr, m_booleanExpr, this);
}

AEBooleanValueExpr::~AEBooleanValueExpr()
{
    PredicateOwnership::Dispose(m_booleanExpr);
}

void AEBooleanValueExpr::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitBooleanValue(this);
}

AEBooleanValueExpr* AEBooleanValueExpr::Clone() const
{
    return new AEBooleanValueExpr(*this);
}

Support::talvo_wstring AEBooleanValueExpr::GetLogString() const
{
    return Support::talvo_wstring(L"AEBooleanValueExpr");
}

// Both GetChild overloads end here. The predicate can be missing, in a copy not yet completed for
// instance, and that is reported separately from a wrong index.
AENode* AEBooleanValueExpr::ChildAt(size_t in_index) const
{
    if (0 != in_index)
    {
        SE_THROW_INVALID_ARG();
    }
    if (m_booleanExpr.IsNull())
    {
        SE_THROW_INVALID_OPR("GetChild");
    }
    return m_booleanExpr.Get();
}

AENode* AEBooleanValueExpr::GetChild(size_t in_index)
{
    return ChildAt(in_index);
}

const AENode* AEBooleanValueExpr::GetChild(size_t in_index) const
{
    return ChildAt(in_index);
}

void AEBooleanValueExpr::ReplaceBooleanExpr(Support::AutoPtr<AEBooleanExpr> in_expr)
{
    if (in_expr.IsNull())
    {
        SE_THROW_INVALID_ARG();
    }
    // Without this case, Dispose would be handed the very predicate that is meant to stay.
    // Detaching gives up the second claim, so in_expr does not delete the object on leaving scope.
    if (in_expr.Get() == m_booleanExpr.Get())
    {
        // The node's own predicate: one owner is enough.
        in_expr.Detach();
    }
    else
    {
        PredicateOwnership::Dispose(m_booleanExpr);
        m_booleanExpr = std::move(in_expr);
    }
    m_booleanExpr->SetParent(this);
}

void AEBooleanValueExpr::ValidateNode()
{
    if (m_booleanExpr.IsNull() || m_typeMetadata.IsNull())
    {
        AE_THROW_INVALID_AET();
    }
}
}
}
