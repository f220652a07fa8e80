/*
 * Pairs an interval text with the SQL interval type that its literal kind selects. INTERVAL_KINDS,
 * read through KindOf, supplies both the SQL type for the constructor and the wording for the log
 * string. The text is stored as given and is not parsed here. Kind and text stay fixed after
 * construction, and equality rests on them.
 */
#include "SQLEngine/AETree/Value/AEIntervalLiteral.h"

#include "SQLEngine/AETree/AENodeVisitor.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"

#include <sqlext.h>

namespace Talvo
{
namespace SQLEngine
{
namespace
{
    // One row of the table: the wording for the log and the ODBC type code.
    struct IntervalKind
    {
        const wchar_t* m_text;
        talvo_int16 m_sqlType;
    };

    // Kinds 11 to 23, in order.
    const IntervalKind INTERVAL_KINDS[] = {
        {L"Year Interval", SQL_INTERVAL_YEAR},
        {L"Year-Month Interval", SQL_INTERVAL_YEAR_TO_MONTH},
        {L"Month Interval", SQL_INTERVAL_MONTH},
        {L"Day Interval", SQL_INTERVAL_DAY},
        {L"Day-Hour Interval", SQL_INTERVAL_DAY_TO_HOUR},
        {L"Day-Minute Interval", SQL_INTERVAL_DAY_TO_MINUTE},
        {L"Day-Second Interval", SQL_INTERVAL_DAY_TO_SECOND},
        {L"Hour Interval", SQL_INTERVAL_HOUR},
        {L"Hour-Minute Interval", SQL_INTERVAL_HOUR_TO_MINUTE},
        {L"Hour-Second Interval", SQL_INTERVAL_HOUR_TO_SECOND},
        {L"Minute Interval", SQL_INTERVAL_MINUTE},
        {L"Minute-Second Interval", SQL_INTERVAL_MINUTE_TO_SECOND},
        {L"Second Interval", SQL_INTERVAL_SECOND},
    };
    // KindOf subtracts the first kind to find a row, so a missing or extra row would shift the
    // lookup or run past the end; the count must be 23 - 11 + 1 = 13.
    static_assert(sizeof(INTERVAL_KINDS) / sizeof(INTERVAL_KINDS[0]) ==
                      PS_LITERAL_INTERVAL_SECOND - PS_LITERAL_INTERVAL_YEAR + 1,
                  "one row per interval kind");

    bool IsIntervalKind(PSLiteralType in_type)
    {
        return (PS_LITERAL_INTERVAL_YEAR <= in_type) && (in_type <= PS_LITERAL_INTERVAL_SECOND);
    }

    const IntervalKind& KindOf(PSLiteralType in_type)
    {
        if (!IsIntervalKind(in_type))
        {
            SE_THROW_INVALID_ARG();
        }
        // Kind 14 gives 14 - 11 = 3, the Day Interval row.
        return INTERVAL_KINDS[in_type - PS_LITERAL_INTERVAL_YEAR];
    }
}

AEIntervalLiteral::AEIntervalLiteral(PSLiteralType in_literalType, const Support::talvo_wstring& in_text,
                                     talvo_uint8 in_leadingPrecision, talvo_uint8 in_fractionalPrecision)
    : m_literalType(in_literalType), m_value(in_text)
{
    if (in_text.IsNull() || (0 == in_text.GetLength()))
    {
        SE_THROW_INVALID_ARG();
    }
    // KindOf runs before the factory call and throws for a kind outside the table, so no type is
    // made for one.
    m_typeMetadata = Support::SqlTypeMetadataFactorySingleton::GetInstance()->CreateNewSqlTypeMetadata(
        KindOf(in_literalType).m_sqlType, false, Support::TDW_BUFFER_OWNED);
    // The digits of the leading field and those of the fraction are separate settings of the type;
    // both arrive as talvo_uint8, so a swap would compile.
    m_typeMetadata->SetIntervalPrecision(in_leadingPrecision);
    m_typeMetadata->SetPrecision(in_fractionalPrecision);
    m_colMetadata->m_collatingCoercibility = 0;
}

AEIntervalLiteral::AEIntervalLiteral(const AEIntervalLiteral& in_other)
    : AETerminalExprT(in_other), m_literalType(in_other.m_literalType), m_value(in_other.m_value)
{
}

void AEIntervalLiteral::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitIntervalLiteral(this);
}

AEIntervalLiteral* AEIntervalLiteral::Clone() const
{
    return new AEIntervalLiteral(*this);
}

Support::talvo_wstring AEIntervalLiteral::GetLogString() const
{
    return Support::talvo_wstring(L"AEIntervalLiteral: ") + m_value + Support::talvo_wstring(L"; ") +
           Support::talvo_wstring(KindOf(m_literalType).m_text);
}

bool AEIntervalLiteral::IsEqual(const AENode* in_another) const
{
    TALVO_ASSERT(in_another);
    // The cast further down needs a node of this class, so other node types must be turned away
    // first.
    if (!AENode::IsEqual(in_another))
    {
        return false;
    }
    const AEIntervalLiteral* other = static_cast<const AEIntervalLiteral*>(in_another);
    return (m_literalType == other->m_literalType) && IsIntervalKind(m_literalType) && (m_value == other->m_value);
}
}
}
