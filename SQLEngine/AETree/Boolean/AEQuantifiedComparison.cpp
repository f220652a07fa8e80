/*
 * Implements a comparison of a value with ALL or ANY rows of a subquery. The constructor stores
 * the operands and then runs InitializeMetadata, which asks the context's coercion handler for a
 * comparison type and, if it gives none, folds one over the query's columns with the
 * AEPredicateMetadata helpers. The precision and scale methods collect the column types and pass
 * them on to those helpers. The resulting type and column metadata are stored on the node
 * together, at the end.
 */
#include "SQLEngine/AETree/Boolean/AEQuantifiedComparison.h"

#include "DSI/Client/DSIColumnMetadata.h"
#include "DSI/Client/IColumn.h"
#include "SQLEngine/AETree/AEInvalidAetException.h"
#include "SQLEngine/AETree/AENodeVisitor.h"
#include "SQLEngine/AETree/AESemantics.h"
#include "SQLEngine/AETree/AESqlTypesLookupTable.h"
#include "SQLEngine/AETree/AEUtils.h"
#include "SQLEngine/AETree/Boolean/AEPredicateMetadata.h"
#include "SQLEngine/Core/SEUtils.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"

#include <vector>

namespace Talvo
{
namespace SQLEngine
{
AEQuantifiedComparison::AEQuantifiedComparison(DSIExtDataEngineContext* in_context, SEComparisonType in_op,
                                               SEQuantifierType in_quantifier, Support::AutoPtr<AEValueList> in_left,
                                               Support::AutoPtr<AERelationalExpr> in_subquery)
    : AEBinaryExprT(std::move(in_left), std::move(in_subquery)),
      m_context(in_context),
      m_op(in_op),
      m_quantifier(in_quantifier)
{
    TALVO_ASSERT(in_context);
    // Runs in the body because it reads the operands held by the base as well as m_context, so
    // both must be set by then.
    InitializeMetadata();
}

// The context pointer is shared with the original, and InitializeMetadata is not run again for a
// copy.
AEQuantifiedComparison::AEQuantifiedComparison(const AEQuantifiedComparison& in_other)
    : AEBinaryExprT(in_other), m_context(in_other.m_context), m_op(in_other.m_op), m_quantifier(in_other.m_quantifier)
{
}

void AEQuantifiedComparison::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitQuantifiedComparison(this);
}

AEQuantifiedComparison* AEQuantifiedComparison::Clone() const
{
    return new AEQuantifiedComparison(*this);
}

Support::talvo_wstring AEQuantifiedComparison::GetLogString() const
{
    return Support::talvo_wstring(L"AEQuantifiedComparison: ") + SEGetStringForComparisonType(m_op);
}

bool AEQuantifiedComparison::IsEqual(const AENode* in_another) const
{
    // The base comparison has to pass first, since the cast below relies on in_another being a
    // quantified comparison too.
    if (!AENode::IsEqual(in_another))
    {
        return false;
    }
    const AEQuantifiedComparison* other = static_cast<const AEQuantifiedComparison*>(in_another);
    return (m_op == other->m_op) && (m_quantifier == other->m_quantifier);
}

AERelationalExpr& AEQuantifiedComparison::GetQuery() const
{
    // The right operand is the subquery node; the query whose columns are compared is its first
    // child. That child must exist and be relational, as neither step is checked.
    return *GetRightOperand()->GetChild(0)->GetAsRelationalExpr();
}

AEValueExpr& AEQuantifiedComparison::GetTestedValue() const
{
    // Only the first value of the left list is tested, and the list must not be empty.
    return *GetLeftOperand()->GetChild(0)->GetAsValueExpr();
}

talvo_int16 AEQuantifiedComparison::ComputeCoercedPrecision(talvo_int16 in_type) const
{
    // Every column and the tested value must already have a type here. InitializeMetadata ensures
    // this by passing each one through TypeOf before it calls this method.
    AERelationalExpr& query = GetQuery();
    std::vector<const Support::SqlTypeMetadata*> operands;
    for (talvo_uint16 i = 0; i < query.GetColumnCount(); ++i)
    {
        operands.push_back(query.GetColumn(i)->GetMetadata());
    }
    operands.push_back(GetTestedValue().GetMetadata());
    return AEPredicateMetadata::FoldPrecision(in_type, operands);
}

talvo_int16 AEQuantifiedComparison::ComputeCoercedScale(talvo_int16 in_type, talvo_int16 in_precision) const
{
    AERelationalExpr& query = GetQuery();
    std::vector<const Support::SqlTypeMetadata*> columns;
    for (talvo_uint16 i = 0; i < query.GetColumnCount(); ++i)
    {
        columns.push_back(query.GetColumn(i)->GetMetadata());
    }
    // The tested value is passed apart from the columns, because FoldScale merges it after them.
    return AEPredicateMetadata::FoldScale(in_type, in_precision, columns, *GetTestedValue().GetMetadata());
}

void AEQuantifiedComparison::InitializeMetadata()
{
    AEValueExpr& tested = GetTestedValue();
    const Support::SqlTypeMetadata& testedType = AEPredicateMetadata::TypeOf(tested);
    AERelationalExpr& query = GetQuery();
    const talvo_uint16 count = query.GetColumnCount();
    // Checked before GetColumn(0), which needs at least one column.
    if (0 == count)
    {
        AE_THROW_INVALID_AET();
    }
    DSI::IColumn* first = query.GetColumn(0);
    ICoercionHandler& handler = AEPredicateMetadata::GetCoercionHandler(*m_context);
    // The handler is asked first, with the first column only. A type it returns is used as it is,
    // and the whole fold below is skipped.
    Support::AutoPtr<Support::SqlTypeMetadata> type =
        handler.CoerceComparisonType(&testedType, &AEPredicateMetadata::TypeOf(*first));
    // Stays the first column's metadata unless the fold below picks another column.
    const DSI::DSIColumnMetadata* rightColumn = first->GetColumnMetadata();
    if (type.IsNull())
    {
        std::vector<const Support::SqlTypeMetadata*> columnTypes;
        std::vector<const DSI::DSIColumnMetadata*> columns;
        for (talvo_uint16 i = 0; i < count; ++i)
        {
            columnTypes.push_back(&AEPredicateMetadata::TypeOf(*query.GetColumn(i)));
            columns.push_back(query.GetColumn(i)->GetColumnMetadata());
        }
        AEPredicateMetadata::RejectBinaryOperands(testedType.GetSqlType(), columnTypes);

        talvo_int16 running = 0;
        bool allUnsigned = false;
        AEPredicateMetadata::FoldCandidateTypes(columnTypes, columns, running, rightColumn, allUnsigned);
        AESemantics::ValidatePredicateOperands(testedType.GetSqlType(), running, PS_NT_NO_PREDICATE);

        // A character literal gives way to the type of the columns: '5' compared with a single
        // INTEGER column is compared as INTEGER. Other tested values go through the lookup table.
        const talvo_int16 resultType =
            AEPredicateMetadata::IsCharacterLiteral(tested)
                ? running
                : AESqlTypesLookupTable::GetEntry(AE_LTC_BOOLEAN, testedType, *columnTypes[count - 1]);
        type = Support::SqlTypeMetadataFactorySingleton::GetInstance()->CreateNewSqlTypeMetadata(
            resultType, AEUtils::IsCoercedTypeUnsigned(resultType, testedType.IsUnsigned(), allUnsigned),
            Support::TDW_BUFFER_OWNED);
        // An approximate numeric type without a user data type keeps the attributes the factory
        // gave it; other types take theirs from the operands.
        if (!(type->IsApproximateNumericType() && (0 == type->GetUserDataType())))
        {
            // Precision is worked out first because the scale computation depends on it.
            const talvo_int16 precision = ComputeCoercedPrecision(resultType);
            type->SetPrecision(precision);
            type->SetScale(ComputeCoercedScale(resultType, precision));
            type->SetLength(AEPredicateMetadata::FoldLength(columnTypes, testedType));
            type->SetIntervalPrecision(AEPredicateMetadata::FoldIntervalPrecision(columnTypes, testedType));
        }
    }
    // The merge writes into a clone, so the tested value's own column metadata stays unchanged
    // while it is read as the left side.
    Support::AutoPtr<DSI::DSIColumnMetadata> column = tested.GetColumnMetadata()->Clone();
    AEPredicateMetadata::CoerceComparisonColumn(handler, *type, *tested.GetColumnMetadata(), *rightColumn, *column);
    // Moved only now, as the column merge above still reads the type.
    SetMetadata(std::move(type));
    SetColumnMetadata(std::move(column));
}
}
}
