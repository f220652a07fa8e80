/*
 * Turns an interval type and its two precisions into the texts and the SQL type code that the node
 * gives out. One table, indexed by the type's value, holds the field names and the code, and
 * compile-time checks keep its rows in step with the enum. The constructor builds both strings
 * once, and the log line only reads what it stored.
 */
#include "SQLEngine/Parser/PSIntervalDataTypeParseNode.h"

#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/Parser/IParseTreeVisitor.h"

namespace Talvo
{
namespace SQLEngine
{
using Support::talvo_wstring;

namespace
{
    struct IntervalTypeRow
    {
        PSIntervalDataType type;
        const char* leadingField;
        // Null where the type has one field.
        const char* trailingField;
        talvo_int16 sqlType;
    };

    // Indexed by type.
    constexpr IntervalTypeRow INTERVAL_TYPE_TABLE[] = {
        {PS_INTERVAL_YEAR, "YEAR", nullptr, 101},
        {PS_INTERVAL_YEAR_TO_MONTH, "YEAR", "MONTH", 107},
        {PS_INTERVAL_MONTH, "MONTH", nullptr, 102},
        {PS_INTERVAL_DAY, "DAY", nullptr, 103},
        {PS_INTERVAL_DAY_TO_HOUR, "DAY", "HOUR", 108},
        {PS_INTERVAL_DAY_TO_MINUTE, "DAY", "MINUTE", 109},
        {PS_INTERVAL_DAY_TO_SECOND, "DAY", "SECOND", 110},
        {PS_INTERVAL_HOUR, "HOUR", nullptr, 104},
        {PS_INTERVAL_HOUR_TO_MINUTE, "HOUR", "MINUTE", 111},
        {PS_INTERVAL_HOUR_TO_SECOND, "HOUR", "SECOND", 112},
        {PS_INTERVAL_MINUTE, "MINUTE", nullptr, 105},
        {PS_INTERVAL_MINUTE_TO_SECOND, "MINUTE", "SECOND", 113},
        {PS_INTERVAL_SECOND, "SECOND", nullptr, 106},
    };

    // Compares each row's type with its position, as the lookups go straight to the row by index;
    // two swapped rows would otherwise give each type the name and code of the other.
    constexpr bool IntervalTypeTableInOrder()
    {
        for (size_t i = 0; i < sizeof(INTERVAL_TYPE_TABLE) / sizeof(INTERVAL_TYPE_TABLE[0]); ++i)
        {
            if (static_cast<size_t>(INTERVAL_TYPE_TABLE[i].type) != i)
            {
                return false;
            }
        }
        return true;
    }
    static_assert(sizeof(INTERVAL_TYPE_TABLE) / sizeof(INTERVAL_TYPE_TABLE[0]) == PS_INTERVAL_SECOND + 1,
                  "one row per interval data type");
    static_assert(IntervalTypeTableInOrder(), "interval rows in type order");

    bool IsIntervalDataType(PSIntervalDataType in_type)
    {
        return (PS_INTERVAL_YEAR <= in_type) && (in_type <= PS_INTERVAL_SECOND);
    }

    talvo_wstring InParentheses(talvo_uint32 in_value)
    {
        return talvo_wstring("(" + std::to_string(in_value) + ")");
    }
}

PSIntervalDataTypeParseNode::PSIntervalDataTypeParseNode(PSIntervalDataType in_type, talvo_uint32 in_leadingPrecision,
                                                         talvo_uint32 in_fractionalPrecision)
    : m_type(in_type), m_leadingPrecision(in_leadingPrecision), m_fractionalPrecision(in_fractionalPrecision)
{
    BuildStrings();
}

void PSIntervalDataTypeParseNode::BuildStrings()
{
    // The type becomes an array index on the next line, so a value outside the enum's range must
    // not get that far.
    TALVO_ASSERT(IsIntervalDataType(m_type));
    const IntervalTypeRow& row = INTERVAL_TYPE_TABLE[m_type];
    talvo_wstring full = talvo_wstring("INTERVAL ") + row.leadingField;
    talvo_wstring plain = full;
    // SECOND alone shows its fractional precision here, and its leading precision appears in
    // neither string. DAY TO SECOND with 3 and 6 gives the full text INTERVAL DAY(3) TO SECOND(6)
    // and the plain text INTERVAL DAY TO SECOND; HOUR TO MINUTE with 2 gives INTERVAL HOUR(2) TO
    // MINUTE.
    full += InParentheses((PS_INTERVAL_SECOND == m_type) ? m_fractionalPrecision : m_leadingPrecision);
    if (nullptr != row.trailingField)
    {
        const talvo_wstring trailing = talvo_wstring(" TO ") + row.trailingField;
        full += trailing;
        plain += trailing;
        if (PSIntervalHasSeconds(m_type))
        {
            full += InParentheses(m_fractionalPrecision);
        }
    }
    m_string = full;
    m_plainString = plain;
}

void PSIntervalDataTypeParseNode::AcceptVisitor(IParseTreeVisitor& in_visitor)
{
    in_visitor.VisitIntervalDataTypeParseNode(this);
}

talvo_int16 PSIntervalDataTypeParseNode::GetSqlType() const
{
    // Guards the table index with an exception, where BuildStrings uses an assertion.
    if (!IsIntervalDataType(m_type))
    {
        SE_THROW_INVALID_ARG();
    }
    return INTERVAL_TYPE_TABLE[m_type].sqlType;
}

talvo_wstring PSIntervalDataTypeParseNode::GetLogString() const
{
    return talvo_wstring("PS_DT_INTERVAL_DATATYPE: ") + m_string + "; ";
}

PSParseNode* PSIntervalDataTypeParseNode::Clone() const
{
    // The copy goes through the constructor, so both of its strings are built anew from the type
    // and the precisions.
    return new PSIntervalDataTypeParseNode(m_type, m_leadingPrecision, m_fractionalPrecision);
}
}
}
