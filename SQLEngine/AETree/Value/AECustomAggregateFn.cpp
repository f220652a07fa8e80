/*
 * Ties one operand to a data store's aggregate function object and caches what that object
 * reports. The constructor reads the name and the result type; after that the name stays fixed,
 * while UpdateMetadata passes the operand's type to the function and renews the cached type when
 * the function reports a change. Copies made through Clone share the function object.
 */
#include "SQLEngine/AETree/Value/AECustomAggregateFn.h"

#include "SQLEngine/AETree/AENodeVisitor.h"
#include "SQLEngine/AETree/Value/AEAggregateMetadata.h"
#include "SQLEngine/DSIExt/DSIExtAggregateFunction.h"

namespace Talvo
{
namespace SQLEngine
{
namespace
{
    // The function is checked before the operand is taken, so a refused node leaves no parent
    // link on the operand.
    Support::SharedPtr<AEValueExpr> OperandOfFunction(const Support::SharedPtr<DSIExtAggregateFunction>& in_function,
                                                      Support::SharedPtr<AEValueExpr> in_operand)
    {
        if (in_function.IsNull())
        {
            SE_THROW_INVALID_ARG();
        }
        return in_operand;
    }
}

// The base is built before m_customAggrFn, so in_function is still filled when OperandOfFunction
// tests it; the move out of it comes afterwards.
AECustomAggregateFn::AECustomAggregateFn(Support::SharedPtr<DSIExtAggregateFunction> in_function,
                                         Support::SharedPtr<AEValueExpr> in_operand)
    : AEUnaryValueExpr(OperandOfFunction(in_function, std::move(in_operand))), m_customAggrFn(std::move(in_function))
{
    // The function object is the data store's: it may throw.
    InitializeOrUnlink({GetOperand()}, [this] {
        m_customAggrFn->GetName(m_aggrFnName);
        // Clone gives the node a type of its own, which it keeps until UpdateMetadata replaces it.
        m_typeMetadata = m_customAggrFn->GetOutputMetadata()->Clone();
    });
    m_colMetadata->m_collatingCoercibility = 0;
}

AECustomAggregateFn::AECustomAggregateFn(const AECustomAggregateFn& in_other)
    : AEUnaryValueExpr(in_other), m_aggrFnName(in_other.m_aggrFnName), m_customAggrFn(in_other.m_customAggrFn)
{
}

AECustomAggregateFn::~AECustomAggregateFn() {}

void AECustomAggregateFn::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitCustomAggregateFn(this);
}

AECustomAggregateFn* AECustomAggregateFn::Clone() const
{
    return new AECustomAggregateFn(*this);
}

Support::talvo_wstring AECustomAggregateFn::GetLogString() const
{
    return Support::talvo_wstring(L"AECustomAggregateFn: ") + m_aggrFnName + Support::talvo_wstring(L" ") +
           AESetQuantifierText(m_customAggrFn->GetSetQuantifier());
}

void AECustomAggregateFn::UpdateMetadata(DSIExtDataEngineContext&)
{
    // The address of this one local pointer serves as an array of one entry, matching the count of
    // 1; it is good only until this method returns.
    const Support::SqlTypeMetadata* operandType = PresentOperand().GetMetadata();
    if (m_customAggrFn->UpdateMetadata(&operandType, 1, false))
    {
        m_typeMetadata = m_customAggrFn->GetOutputMetadata()->Clone();
    }
}

bool AECustomAggregateFn::IsEqual(const AENode* in_another) const
{
    TALVO_ASSERT(in_another);
    if (AE_NT_VX_CUSTOM_AGGR_FN != in_another->GetNodeType())
    {
        return false;
    }
    const AECustomAggregateFn* other = static_cast<const AECustomAggregateFn*>(in_another);
    // The operand is not compared here: the same function name and quantifier over different
    // operands count as equal.
    return (m_aggrFnName == other->m_aggrFnName) &&
           (m_customAggrFn->GetSetQuantifier() == other->m_customAggrFn->GetSetQuantifier());
}

Support::SqlTypeMetadata* AECustomAggregateFn::GetMetadata() const
{
    return AEValueExpr::GetMetadata();
}

Support::SharedPtr<DSIExtAggregateFunction> AECustomAggregateFn::GetDSICustomAggrFunction() const
{
    return m_customAggrFn;
}
}
}
