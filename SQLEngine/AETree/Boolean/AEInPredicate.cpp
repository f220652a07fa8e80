/*
 * Works out, when an IN predicate is made, the type its values are compared in. InitializeMetadata
 * gathers the candidates' types and columns from a value list, a literal list or a subquery and
 * asks the coercion handler for a common type. If it gives none, the candidates are folded
 * together and the result is combined with the tested value's type. The gathered pointers are
 * borrowed from the candidates or from a vector of made types, which has to outlive their use.
 * Clones copy the finished metadata, and ExpandCandidates swaps the right operand without changing
 * it.
 */
#include "SQLEngine/AETree/Boolean/AEInPredicate.h"

#include "DSI/Client/DSIColumnMetadata.h"
#include "DSI/Client/IColumn.h"
#include "SQLEngine/AETree/AEInvalidAetException.h"
#include "SQLEngine/AETree/AENodeVisitor.h"
#include "SQLEngine/AETree/AESemantics.h"
#include "SQLEngine/AETree/AESqlTypesLookupTable.h"
#include "SQLEngine/AETree/AEUtils.h"
#include "SQLEngine/AETree/Boolean/AEPredicateMetadata.h"
#include "SQLEngine/AETree/Relational/AERelationalExpr.h"
#include "SQLEngine/AETree/Value/AELiteral.h"
#include "SQLEngine/AETree/Value/AELiteralList.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"

#include <cstdint>
#include <map>
#include <unordered_map>
#include <utility>


namespace Talvo
{
namespace SQLEngine
{
AEInPredicate::AEInPredicate(DSIExtDataEngineContext& in_context, Support::AutoPtr<AEValueList> in_left,
                             Support::AutoPtr<AENode> in_right)
    : AEBinaryExprT(std::move(in_left), std::move(in_right)), m_context(in_context)
{
    InitializeMetadata();
}

AEInPredicate::AEInPredicate(const AEInPredicate& in_other) : AEBinaryExprT(in_other), m_context(in_other.m_context)
{
}

void AEInPredicate::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitInPredicate(this);
}

AEInPredicate* AEInPredicate::Clone() const
{
    return new AEInPredicate(*this);
}

Support::talvo_wstring AEInPredicate::GetLogString() const
{
    return Support::talvo_wstring(L"AEInPredicate");
}

// Reads the first value of the left list only, so the list must not be empty and further values
// have no part in the typing.
AEValueExpr& AEInPredicate::GetTestedValue() const
{
    return *GetLeftOperand()->GetChild(0)->GetAsValueExpr();
}

// Fills both vectors in step, so that entry i of each describes the same candidate. Neither is
// cleared first: entries already there stay in front.
void AEInPredicate::GetRightOperandMetadata(std::vector<const Support::SqlTypeMetadata*>& out_types,
                                            std::vector<const DSI::DSIColumnMetadata*>& out_columns,
                                            std::vector<Support::AutoPtr<Support::SqlTypeMetadata>>* io_madeTypes) const
{
    AENode* right = GetRightOperand();
    if (AE_NT_LITERALLIST == right->GetNodeType())
    {
        GetLiteralListMetadata(*static_cast<const AELiteralList*>(right), out_types, out_columns, io_madeTypes);
        return;
    }
    if (AE_NT_VALUELIST == right->GetNodeType())
    {
        const AEValueList& candidates = *right->GetAsValueList();
        out_types.reserve(candidates.GetChildCount());
        out_columns.reserve(candidates.GetChildCount());
        // The made type of each literal type key, by its place in io_madeTypes.
        std::unordered_map<talvo_uint64, size_t> made;
        for (size_t i = 0; i < candidates.GetChildCount(); ++i)
        {
            const AEValueExpr* candidate = candidates.GetChild(i)->GetAsValueExpr();
            const AELiteral* literal =
                (AE_NT_VX_LITERAL == candidate->GetNodeType()) ? candidate->GetAsLiteral() : nullptr;
            if ((nullptr != io_madeTypes) && (nullptr != literal) && literal->IsTypeDeferred())
            {
                // The size before the insertion is the index a new type will get. Starting with an
                // empty vector, three literals of one key make entry 0 once, and out_types
                // receives the same pointer three times. When the vector grows, only the owning
                // pointers move, so the types already handed out stay where they are.
                const auto found = made.emplace(literal->TypeKey(), io_madeTypes->size());
                if (found.second)
                {
                    io_madeTypes->push_back(literal->MakeType());
                }
                out_types.push_back((*io_madeTypes)[found.first->second].Get());
            }
            else
            {
                out_types.push_back(&AEPredicateMetadata::TypeOf(*candidate));
            }
            out_columns.push_back(&candidate->ReadColumnMetadata());
        }
        return;
    }
    if (AE_NT_RX_SUBQUERY != right->GetNodeType())
    {
        SE_THROW_INVALID_OPR("InitializeMetadata");
    }
    // The columns of the query stand for its rows: a query of one column gives one type, however
    // many rows it returns.
    AERelationalExpr& query = *right->GetChild(0)->GetAsRelationalExpr();
    const talvo_uint16 count = query.GetColumnCount();
    if (0 == count)
    {
        SE_THROW_INVALID_ARG();
    }
    out_types.reserve(count);
    out_columns.reserve(count);
    for (talvo_uint16 i = 0; i < count; ++i)
    {
        DSI::IColumn* column = query.GetColumn(i);
        out_types.push_back(&AEPredicateMetadata::TypeOf(*column));
        out_columns.push_back(column->GetColumnMetadata());
    }
}

// Makes a short-lived literal for each element and keeps its type only if the key is new. A list
// of 1000 numbers of one type ends with one made type and 1000 pointers to it.
void AEInPredicate::GetLiteralListMetadata(const AELiteralList& in_list,
                                           std::vector<const Support::SqlTypeMetadata*>& out_types,
                                           std::vector<const DSI::DSIColumnMetadata*>& out_columns,
                                           std::vector<Support::AutoPtr<Support::SqlTypeMetadata>>* io_madeTypes)
{
    // No node holds these literals' types: they are made here, one for each type a candidate of
    // the list has, as the candidates would each be typed.
    if (nullptr == io_madeTypes)
    {
        SE_THROW_INVALID_ARG();
    }
    out_types.reserve(in_list.GetCount());
    out_columns.reserve(in_list.GetCount());
    // A text's type holds its length beside its recipe; a negation's is its literal's, made
    // signed (so apart from the unsigned literal's by the key).
    std::map<std::pair<talvo_uint64, talvo_uint64>, size_t> made;
    // NULL's own type, and its column: the defaults, coercibility 0, as a literal's.
    size_t nullType = SIZE_MAX;
    // Static because out_columns still points to it after the function has returned.
    static const DSI::DSIColumnMetadata s_nullColumn = [] {
        DSI::DSIColumnMetadata column;
        column.m_collatingCoercibility = 0;
        return column;
    }();
    for (size_t i = 0; i < in_list.GetCount(); ++i)
    {
        if (in_list.IsNull(i))
        {
            // SIZE_MAX means that no NULL has been met yet. The first one makes the type and later
            // ones share it.
            if (SIZE_MAX == nullType)
            {
                nullType = io_madeTypes->size();
                io_madeTypes->push_back(in_list.MakeValue(i)->GetMetadata()->Clone());
            }
            out_types.push_back((*io_madeTypes)[nullType].Get());
            out_columns.push_back(&s_nullColumn);
            continue;
        }
        // This literal lives for one pass of the loop, so its type must be moved into io_madeTypes
        // before a pointer to it is handed out.
        Support::AutoPtr<AELiteral> literal = in_list.MakeLiteral(i);
        Support::AutoPtr<Support::SqlTypeMetadata> type = literal->MakeType();
        // Character and binary types are told apart by length as well, so 'ab' and 'abc' get
        // separate types even under one type key. Other types use 0 and depend on the type key
        // alone.
        const talvo_uint64 length = type->IsCharacterOrBinaryType() ? type->GetLength() : 0;
        const auto found = made.emplace(std::make_pair(literal->TypeKey(), length), io_madeTypes->size());
        if (found.second)
        {
            // The bare literal's type is replaced by that of the whole value, sign included. Only
            // a new key needs this, since later elements borrow the entry stored for it.
            if (in_list.IsNegated(i))
            {
                type = in_list.MakeValue(i)->GetMetadata()->Clone();
            }
            io_madeTypes->push_back(std::move(type));
        }
        out_types.push_back((*io_madeTypes)[found.first->second].Get());
        // A literal's column is one shared default.
        out_columns.push_back(&literal->ReadColumnMetadata());
    }
}

void AEInPredicate::ExpandCandidates()
{
    if (AE_NT_LITERALLIST == GetRightOperand()->GetNodeType())
    {
        // The value nodes are made while the predicate still holds the literal list, because the
        // list is dropped when it is taken out on the next line. The metadata stays as it was
        // worked out from the list, and a second call finds a value list and does nothing.
        Support::AutoPtr<AEValueList> values = static_cast<AELiteralList*>(GetRightOperand())->MakeValueList();
        TakeRightOperand();
        SetRightOperand(Support::AutoPtr<AENode>(values.Detach()));
    }
}

void AEInPredicate::ComputeRightOprResultType(TypeSpan in_types, ColumnSpan in_columns, talvo_int16& out_type,
                                              Support::AutoPtr<DSI::DSIColumnMetadata>& out_columnMetadata,
                                              bool& out_allUnsigned)
{
    // The fold points this at one of the candidates' columns; the clone gives the caller a column
    // that no longer depends on the candidate.
    const DSI::DSIColumnMetadata* column = nullptr;
    AEPredicateMetadata::FoldCandidateTypes(in_types, in_columns, out_type, column, out_allUnsigned);
    out_columnMetadata = column->Clone();
}

talvo_int16 AEInPredicate::ComputeCoercedPrecision(TypeSpan in_types, talvo_int16 in_type) const
{
    // Checked before the tested value is appended: after that the operands are never empty, and
    // the fold could not notice that there were no candidates.
    if (in_types.empty())
    {
        SE_THROW_INVALID_ARG();
    }
    std::vector<const Support::SqlTypeMetadata*> operands(in_types.begin(), in_types.end());
    operands.push_back(GetTestedValue().GetMetadata());
    return AEPredicateMetadata::FoldPrecision(in_type, operands);
}

talvo_int16 AEInPredicate::ComputeCoercedScale(TypeSpan in_types, talvo_int16 in_type, talvo_int16 in_precision) const
{
    return AEPredicateMetadata::FoldScale(in_type, in_precision, in_types, *GetTestedValue().GetMetadata());
}

talvo_uint64 AEInPredicate::ComputeCoercedLength(TypeSpan in_types) const
{
    return AEPredicateMetadata::FoldLength(in_types, *GetTestedValue().GetMetadata());
}

talvo_int32 AEInPredicate::ComputeCoercedIntervalPrecision(TypeSpan in_types) const
{
    return AEPredicateMetadata::FoldIntervalPrecision(in_types, *GetTestedValue().GetMetadata());
}

void AEInPredicate::InitializeMetadata()
{
    AEValueExpr& tested = GetTestedValue();
    const Support::SqlTypeMetadata& testedType = AEPredicateMetadata::TypeOf(tested);
    const AENodeType rightType = GetRightOperand()->GetNodeType();
    // Checked before the candidates are read, so that a wrong kind of operand raises the invalid
    // tree exception and not the invalid operation one from GetRightOperandMetadata.
    if ((AE_NT_RX_SUBQUERY != rightType) && (AE_NT_VALUELIST != rightType) && (AE_NT_LITERALLIST != rightType))
    {
        AE_THROW_INVALID_AET();
    }
    std::vector<const Support::SqlTypeMetadata*> types;
    std::vector<const DSI::DSIColumnMetadata*> columns;
    // Held while the list is typed: the types its literals share.
    std::vector<Support::AutoPtr<Support::SqlTypeMetadata>> madeTypes;
    GetRightOperandMetadata(types, columns, &madeTypes);

    ICoercionHandler& handler = AEPredicateMetadata::GetCoercionHandler(m_context);
    Support::AutoPtr<Support::SqlTypeMetadata> type = handler.CoerceInType(&testedType, types);
    Support::AutoPtr<DSI::DSIColumnMetadata> rightColumn;
    // A type from the handler is used as it is, with the first candidate's column standing for the
    // right side. The checks and folds of the else branch apply only when the handler answers
    // null.
    if (!type.IsNull())
    {
        rightColumn = columns[0]->Clone();
    }
    else
    {
        // The common type of the candidates can hide a binary one behind a character type.
        AEPredicateMetadata::RejectBinaryOperands(testedType.GetSqlType(), types);
        talvo_int16 candidatesType = 0;
        bool allUnsigned = false;
        ComputeRightOprResultType(types, columns, candidatesType, rightColumn, allUnsigned);
        // One check against the folded type covers the candidates together, and it comes before
        // the table is asked for a result type.
        AESemantics::ValidatePredicateOperands(testedType.GetSqlType(), candidatesType, PS_NT_NO_PREDICATE);

        // A character literal adapts to the candidates: a quoted number tested against integers is
        // compared in the candidates' folded type. Any other tested value goes through the table,
        // which combines its type with the folded one.
        const talvo_int16 resultType = AEPredicateMetadata::IsCharacterLiteral(tested)
                                           ? candidatesType
                                           : AESqlTypesLookupTable::GetEntry(AE_LTC_BOOLEAN, testedType.GetSqlType(),
                                                                             testedType.IsUnsigned(), candidatesType,
                                                                             allUnsigned);
        type = Support::SqlTypeMetadataFactorySingleton::GetInstance()->CreateNewSqlTypeMetadata(
            resultType, AEUtils::IsCoercedTypeUnsigned(resultType, testedType.IsUnsigned(), allUnsigned),
            Support::TDW_BUFFER_OWNED);
        // An approximate numeric type with no user data type keeps the precision and scale it was
        // created with. Every other type gets them from the fold.
        if (!(type->IsApproximateNumericType() && (0 == type->GetUserDataType())))
        {
            // The precision comes first because the scale is computed from it.
            const talvo_int16 precision = ComputeCoercedPrecision(types, resultType);
            type->SetPrecision(precision);
            type->SetScale(ComputeCoercedScale(types, resultType, precision));
            if (type->IsCharacterOrBinaryType())
            {
                type->SetLength(ComputeCoercedLength(types));
            }
            else if (type->IsIntervalType())
            {
                type->SetIntervalPrecision(ComputeCoercedIntervalPrecision(types));
            }
        }
    }
    Support::AutoPtr<DSI::DSIColumnMetadata> column(new DSI::DSIColumnMetadata());
    // This reads the type, so it has to run before the type is moved into the node.
    AEPredicateMetadata::CoerceComparisonColumn(handler, *type, *tested.GetColumnMetadata(), *rightColumn, *column);
    SetMetadata(std::move(type));
    SetColumnMetadata(std::move(column));
}
}
}
