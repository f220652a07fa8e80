/*
 * Builds a LIKE over a value, a pattern and an optional escape character, all held through shared
 * pointers. The base keeps the first two and this class the third, so child access, copying and
 * release deal with the escape separately. The constructor sets the escape's parent and then works
 * out the column metadata and the type for the match; if that fails, it undoes the parent links.
 * The escape can later be taken out and another one set, in that order, and the metadata is not
 * worked out again.
 */
#include "SQLEngine/AETree/Boolean/AELikePredicate.h"

#include "DSI/Client/DSIColumnMetadata.h"
#include "DSI/Core/IConnection.h"
#include "DSI/Core/IStatement.h"
#include "SQLEngine/AETree/AEMetadataUtils.h"
#include "SQLEngine/AETree/AENodeVisitor.h"
#include "SQLEngine/AETree/AESemantics.h"
#include "SQLEngine/AETree/Boolean/AEPredicateMetadata.h"
#include "SQLEngine/DSIExt/DSIExtCustomBehaviorProvider.h"
#include "SQLEngine/DSIExt/DSIExtDataEngineContext.h"
#include "SQLEngine/DSIExt/DSIExtSupportedConversions.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"

#include <sql.h>

#include <algorithm>

namespace Talvo
{
namespace SQLEngine
{
// Named inside the anonymous namespace: the helpers must not meet another file's in a unity batch.
namespace
{
namespace LikeMetadata
{
    // The operator the collation merge is told.
    constexpr SEOperatorID LIKE_OP = static_cast<SEOperatorID>(7);

    // The destructor and TakeEscapeCharacter both let go of the escape through this policy.
    typedef AEOperandOwnership<Support::SharedPtr<AEValueExpr>> Ownership;

    // The type code a LIKE operand is matched as: its own for text, else CHAR where the data
    // engine converts it.
    talvo_int16 MatchedType(const Support::SqlTypeMetadata& in_type, const DSIExtSupportedConversions& in_conversions)
    {
        if (in_type.IsAnyCharacterType())
        {
            return in_type.GetSqlType();
        }
        // An integer operand, for example, is matched as SQL_CHAR if the data engine converts it,
        // and otherwise ends the construction with the SQL error.
        if (!in_conversions.IsSupportedConversion(in_type.GetSqlType(), SQL_CHAR))
        {
            TALVO_THROW(SESqlErrorException(SESqlError(SE_ERR_LIKE_PRED_NEEDS_CHAR_TYPE)));
        }
        return SQL_CHAR;
    }

    // Clears the link only if it points to in_parent, since a shared operand may be linked to
    // another node and must keep that link. A null operand, such as an absent escape, is skipped.
    void Detach(AEValueExpr* io_operand, const AENode* in_parent)
    {
        if ((nullptr != io_operand) && (in_parent == io_operand->GetParent()))
        {
            io_operand->SetParent(nullptr);
        }
    }
}
}

AELikePredicate::AELikePredicate(DSIExtDataEngineContext* in_context, Support::SharedPtr<AEValueExpr> in_value,
                                 Support::SharedPtr<AEValueExpr> in_pattern, Support::SharedPtr<AEValueExpr> in_escape)
    : AEBinaryExprT(std::move(in_value), std::move(in_pattern)), m_escapeCharacter(std::move(in_escape))
{
    if (!m_escapeCharacter.IsNull())
    {
        m_escapeCharacter->SetParent(this);
    }
    // When a constructor throws, the class's own destructor does not run, so the links have to be
    // cleared here before the exception goes on.
    try
    {
        TALVO_ASSERT(in_context);
        InitializeMetadata(in_context);
    }
    catch (...)
    {
        // The operands are shared: their other holders must not see this node as their parent.
        LikeMetadata::Detach(GetLeftOperand(), this);
        LikeMetadata::Detach(GetRightOperand(), this);
        LikeMetadata::Detach(m_escapeCharacter.Get(), this);
        throw;
    }
}

AELikePredicate::AELikePredicate(const AELikePredicate& in_other) : AEBinaryExprT(in_other)
{
    // The base copies the value and the pattern; the escape belongs to this class, so its copy is
    // made here with the new node as parent.
    AECloneOperand(in_other.m_escapeCharacter, m_escapeCharacter, this);
}

AELikePredicate::~AELikePredicate()
{
    LikeMetadata::Ownership::Dispose(m_escapeCharacter);
}

void AELikePredicate::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitLikePredicate(this);
}

AELikePredicate* AELikePredicate::Clone() const
{
    return new AELikePredicate(*this);
}

Support::talvo_wstring AELikePredicate::GetLogString() const
{
    return Support::talvo_wstring(L"AELikePredicate");
}

size_t AELikePredicate::GetChildCount() const
{
    // ChildAt accepts exactly the indexes below this count, so the two must change together.
    return HasEscapeCharacter() ? 3 : 2;
}

AENode* AELikePredicate::GetChild(size_t in_index)
{
    return ChildAt(in_index);
}

const AENode* AELikePredicate::GetChild(size_t in_index) const
{
    return ChildAt(in_index);
}

AENode* AELikePredicate::ChildAt(size_t in_index) const
{
    if (in_index < 2)
    {
        // The base's GetChild is named explicitly: a plain call would reach the override above,
        // which calls ChildAt again without end. The cast picks the overload that returns a
        // non-const node, so that one function serves both forms of GetChild.
        return const_cast<AELikePredicate*>(this)->AEBinaryExprT::GetChild(in_index);
    }
    if ((2 == in_index) && HasEscapeCharacter())
    {
        return m_escapeCharacter.Get();
    }
    SE_THROW_INVALID_ARG();
}

Support::SharedPtr<AEValueExpr> AELikePredicate::TakeEscapeCharacter()
{
    if (!HasEscapeCharacter())
    {
        SE_THROW_INVALID_OPR("TakeEscapeCharacter");
    }
    // The parent is cleared while the member still points to the escape, so the caller receives an
    // operand without a parent.
    m_escapeCharacter->SetParent(nullptr);
    return LikeMetadata::Ownership::Take(m_escapeCharacter);
}

void AELikePredicate::SetEscapeCharacter(Support::SharedPtr<AEValueExpr> in_escapeCharacter)
{
    if (in_escapeCharacter.IsNull())
    {
        SE_THROW_INVALID_ARG();
    }
    // An escape already held is not replaced, as it would go on naming this node as its parent; it
    // has to be taken out first.
    if (HasEscapeCharacter())
    {
        SE_THROW_INVALID_OPR("SetEscapeCharacter");
    }
    m_escapeCharacter = std::move(in_escapeCharacter);
    m_escapeCharacter->SetParent(this);
}

void AELikePredicate::InitializeMetadata(DSIExtDataEngineContext* in_context)
{
    const AEValueExpr& value = *GetLeftOperand();
    const AEValueExpr& pattern = *GetRightOperand();
    const Support::SqlTypeMetadata& valueType = AEPredicateMetadata::TypeOf(value);
    const Support::SqlTypeMetadata& patternType = AEPredicateMetadata::TypeOf(pattern);
    const DSIExtSupportedConversions& conversions = *in_context->GetCustomBehaviorProvider()->GetSupportedConversions();
    // The operand check and the table lookup use these codes in place of the operands' own types,
    // so a converted number counts as CHAR in both. The length further down still comes from the
    // own types.
    const talvo_int16 valueCode = LikeMetadata::MatchedType(valueType, conversions);
    const talvo_int16 patternCode = LikeMetadata::MatchedType(patternType, conversions);
    AESemantics::ValidatePredicateOperands(valueCode, patternCode, PS_NT_LIKE);

    // Two different explicit collations raise SE_ERR_INCOMP_COLLS here as under any operator.
    const DSI::DSIColumnMetadata& valueColumn = *value.GetColumnMetadata();
    const DSI::DSIColumnMetadata& patternColumn = *pattern.GetColumnMetadata();
    // The merge writes into a copy and leaves the value's column as it was. The handler gets the
    // merged column afterwards and can still adjust it.
    Support::AutoPtr<DSI::DSIColumnMetadata> column = valueColumn.Clone();
    AEMetadataUtils::CoerceColumnMetadata(LikeMetadata::LIKE_OP, 0, false, valueColumn, patternColumn, *column);
    // The handler is given a column for the escape in either case: a copy of the operand's, or a
    // default one when there is no escape.
    Support::AutoPtr<DSI::DSIColumnMetadata> escapeColumn = HasEscapeCharacter()
                                                                ? m_escapeCharacter->GetColumnMetadata()->Clone()
                                                                : Support::AutoPtr<DSI::DSIColumnMetadata>(
                                                                      new DSI::DSIColumnMetadata());
    ICoercionHandler& handler = AEPredicateMetadata::GetCoercionHandler(*in_context);
    handler.CoerceLikeColumnMetadata(&valueColumn, &patternColumn, escapeColumn.Get(), column.Get());
    SetColumnMetadata(std::move(column));

    Support::AutoPtr<Support::SqlTypeMetadata> type = handler.CoerceLikeType(&valueType, &patternType);
    // The type is built here only if the handler gives none. It depends on the value and the
    // pattern; the escape has no part in it.
    if (type.IsNull())
    {
        const talvo_int16 matchedType =
            AESqlTypesLookupTable::GetEntry(AE_LTC_BOOLEAN, valueCode, true, patternCode, true);
        type = in_context->GetStatement()->GetParentConnection()->GetSqlTypeMetadataFactory().CreateNewSqlTypeMetadata(
            matchedType, false, Support::TDW_BUFFER_OWNED);
        // Display sizes make text and converted operands comparable: an integer of display size 11
        // and a pattern of 4 give a length of 11.
        const talvo_uint64 length = std::max(valueType.GetDisplaySize(), patternType.GetDisplaySize());
        type->SetLength(length);
        // Types that store their length in octets need that figure too, derived from the character
        // length and the encoding, so it is set after the length.
        if (Support::CHARACTER_LENGTH_STORED_OCTETS == type->GetCharacterLengthUnit())
        {
            type->SetOctetLength(AEMetadataUtils::CalcCharacterOctetLength(length, type->GetEncoding()));
        }
    }
    SetMetadata(std::move(type));
}
}
}
