/*
 * Builds, copies, negates and matches comparisons of two value lists. The constructor passes the
 * operands to the base first, because the metadata is worked out by reading them back from there.
 * A clone copies the finished metadata and does not ask the coercion handler again. Negate changes
 * the operator alone; it and IsEquivalent look operators up in two tables indexed by the operator.
 */
#include "SQLEngine/AETree/Boolean/AEComparison.h"

#include "DSI/Client/DSIColumnMetadata.h"
#include "SQLEngine/AETree/AEMetadataUtils.h"
#include "SQLEngine/AETree/AENodeVisitor.h"
#include "SQLEngine/AETree/Boolean/AEPredicateMetadata.h"
#include "SQLEngine/Core/SEUtils.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

namespace Talvo
{
namespace SQLEngine
{
// Named inside the anonymous namespace: the helpers must not meet another file's in a unity batch.
namespace
{
namespace ComparisonOperators
{
    // Indexed by the operator.
    constexpr SEComparisonType NEGATION[] = {SE_COMP_NE, SE_COMP_EQ, SE_COMP_LE, SE_COMP_LT, SE_COMP_GE, SE_COMP_GT};
    // Swapping the operands turns a > b into b < a, while equality and inequality stay as they
    // are. Both tables rely on the operators running EQ, NE, GT, GE, LT, LE from zero; another
    // order would give wrong operators without any error.
    constexpr SEComparisonType MIRROR[] = {SE_COMP_EQ, SE_COMP_NE, SE_COMP_LT, SE_COMP_LE, SE_COMP_GT, SE_COMP_GE};

    bool IsValid(SEComparisonType in_op)
    {
        return (SE_COMP_EQ <= in_op) && (in_op <= SE_COMP_LE);
    }
}
}

AEComparison::AEComparison(DSIExtDataEngineContext* in_context, SEComparisonType in_op,
                           Support::AutoPtr<AEValueList> in_left, Support::AutoPtr<AEValueList> in_right)
    : AEBinaryExprT(std::move(in_left), std::move(in_right)), m_context(in_context), m_op(in_op)
{
    TALVO_ASSERT(in_context);
    InitializeMetadata();
}

AEComparison::AEComparison(const AEComparison& in_other)
    : AEBinaryExprT(in_other), m_context(in_other.m_context), m_op(in_other.m_op)
{
}

void AEComparison::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitComparison(this);
}

AEComparison* AEComparison::Clone() const
{
    return new AEComparison(*this);
}

Support::talvo_wstring AEComparison::GetLogString() const
{
    return Support::talvo_wstring(L"AEComparison: ") + SEGetStringForComparisonType(m_op);
}

void AEComparison::Negate()
{
    if (!ComparisonOperators::IsValid(m_op))
    {
        SE_THROW_INVALID_ARG();
    }
    // NOT (a > b) becomes a <= b: the entry for GT holds LE. Negating twice gives the first
    // operator back.
    m_op = ComparisonOperators::NEGATION[m_op];
}

bool AEComparison::IsEqual(const AENode* in_another) const
{
    return AENode::IsEqual(in_another) && (m_op == static_cast<const AEComparison*>(in_another)->m_op);
}

bool AEComparison::IsEquivalent(const AENode* in_another) const
{
    TALVO_ASSERT(in_another);
    // The base's test is named explicitly: this class's own IsEqual also compares operators and
    // would reject a < b against b > a before the mirrored check. It has to pass before the cast.
    if (!AENode::IsEqual(in_another))
    {
        return false;
    }
    const AEComparison* other = static_cast<const AEComparison*>(in_another);
    if ((m_op == other->m_op) && GetLeftOperand()->IsEquivalent(other->GetLeftOperand()) &&
        GetRightOperand()->IsEquivalent(other->GetRightOperand()))
    {
        return true;
    }
    // For a < b against b > a, the mirror of the other's GT is LT, so each list is matched with
    // the opposite one. The validity check keeps the table index in range.
    return ComparisonOperators::IsValid(other->m_op) && (m_op == ComparisonOperators::MIRROR[other->m_op]) &&
           GetLeftOperand()->IsEquivalent(other->GetRightOperand()) &&
           GetRightOperand()->IsEquivalent(other->GetLeftOperand());
}

void AEComparison::InitializeMetadata()
{
    // A row-value comparison takes its type from the first pair.
    AEValueExpr* left = GetLeftOperand()->GetChild(0)->GetAsValueExpr();
    AEValueExpr* right = GetRightOperand()->GetChild(0)->GetAsValueExpr();
    ICoercionHandler& handler = AEPredicateMetadata::GetCoercionHandler(*m_context);
    Support::AutoPtr<Support::SqlTypeMetadata> type =
        handler.CoerceComparisonType(&AEPredicateMetadata::TypeOf(*left), &AEPredicateMetadata::TypeOf(*right));
    // The handler is asked first; a null answer leaves the type to the engine's own rules.
    if (type.IsNull())
    {
        type = AEMetadataUtils::CoerceComparisonType(*left, *right);
    }
    // The merge writes into a copy, so the left operand's column metadata stays unchanged.
    Support::AutoPtr<DSI::DSIColumnMetadata> column = left->GetColumnMetadata()->Clone();
    AEPredicateMetadata::CoerceComparisonColumn(handler, *type, *left->GetColumnMetadata(),
                                                *right->GetColumnMetadata(), *column);
    // The type is given away here, so the column, which is coerced from it, has to be finished
    // first.
    SetMetadata(std::move(type));
    SetColumnMetadata(std::move(column));
}
}
}
