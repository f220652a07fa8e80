/*
 * Represents both the sum and the "||" concatenation in one node class, told apart by a flag set
 * at construction. Equality and operand order depend on that flag, so code comparing or swapping
 * operands must respect it.
 */
#include "SQLEngine/AETree/Value/AEAdd.h"

#include "SQLEngine/AETree/AENodeVisitor.h"

namespace Talvo
{
namespace SQLEngine
{
AEAdd::AEAdd(ICoercionHandler* in_handler, Support::SharedPtr<AEValueExpr> in_left, Support::SharedPtr<AEValueExpr> in_right)
    : AEArithmeticExprT(in_handler, std::move(in_left), std::move(in_right))
{
}

// The empty tag type only selects this overload; the trailing true marks the node as a
// concatenation.
AEAdd::AEAdd(ICoercionHandler* in_handler, Support::SharedPtr<AEValueExpr> in_left,
             Support::SharedPtr<AEValueExpr> in_right, Concatenation)
    : AEArithmeticExprT(in_handler, std::move(in_left), std::move(in_right), true)
{
}

AEAdd::AEAdd(const AEAdd& in_other) : AEArithmeticExprT(in_other) {}

void AEAdd::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitAdd(this);
}

AEAdd* AEAdd::Clone() const
{
    return new AEAdd(*this);
}

Support::talvo_wstring AEAdd::GetLogString() const
{
    return Support::talvo_wstring(L"AEAdd");
}

bool AEAdd::IsEqual(const AENode* in_another) const
{
    // The base comparison goes first, so the casts on in_another are reached only once it has
    // matched.
    return AENode::IsEqual(in_another) &&
           (IsConcatenation() == in_another->GetAsValueExpr()->GetAsBinaryValueExpr()->IsConcatenation());
}

bool AEAdd::IsCommutative() const
{
    // A plain + with a character result joins text too: 'a' + 'b' gives 'ab', but swapped it gives
    // 'ba'.
    return !IsConcatenation() && !m_typeMetadata->IsAnyCharacterType();
}
}
}
