/*
 * Stores an interval literal as its value text, type and precisions, and describes it for the log.
 * The constructor takes the values as they come, without checking them against each other; only
 * GetLogString looks at the range of the type, before it uses the type as a table index.
 */
#include "SQLEngine/Parser/PSIntervalLiteralParseNode.h"

#include "SQLEngine/Parser/IParseTreeVisitor.h"

namespace Talvo
{
namespace SQLEngine
{
using Support::talvo_wstring;

namespace
{
    // Indexed by literal type - PS_LITERAL_INTERVAL_YEAR.
    constexpr const char* INTERVAL_LITERAL_DESCRIPTIONS[] = {
        "Year Interval",
        "Year-Month Interval",
        "Month Interval",
        "Day Interval",
        "Day-Hour Interval",
        "Day-Minute Interval",
        "Day-Second Interval",
        "Hour Interval",
        "Hour-Minute Interval",
        "Hour-Second Interval",
        "Minute Interval",
        "Minute-Second Interval",
        "Second Interval",
    };
    // Checks the number of descriptions only: their order must be kept by hand to match the
    // literal types.
    static_assert(sizeof(INTERVAL_LITERAL_DESCRIPTIONS) / sizeof(INTERVAL_LITERAL_DESCRIPTIONS[0]) ==
                      PS_LITERAL_INTERVAL_SECOND - PS_LITERAL_INTERVAL_YEAR + 1,
                  "one description per interval literal type");
}

PSIntervalLiteralParseNode::PSIntervalLiteralParseNode(PSLiteralType in_type, const talvo_wstring& in_value,
                                                       talvo_uint8 in_leadingPrecision,
                                                       talvo_uint8 in_fractionalPrecision)
    : m_type(in_type), m_leadingPrecision(in_leadingPrecision), m_fractionalPrecision(in_fractionalPrecision)
{
    m_string = in_value;
}

void PSIntervalLiteralParseNode::AcceptVisitor(IParseTreeVisitor& in_visitor)
{
    in_visitor.VisitIntervalLiteralParseNode(this);
}

talvo_wstring PSIntervalLiteralParseNode::GetLogString() const
{
    talvo_wstring result = talvo_wstring("PS_DT_INTERVAL_LITERAL: ") + m_string + "; ";
    if ((PS_LITERAL_INTERVAL_YEAR <= m_type) && (m_type <= PS_LITERAL_INTERVAL_SECOND))
    {
        // The first interval type is 11, so type 15 reads entry 4, "Day-Hour Interval". A type
        // outside the range adds nothing, and the line ends after the value and its semicolon.
        result += INTERVAL_LITERAL_DESCRIPTIONS[m_type - PS_LITERAL_INTERVAL_YEAR];
    }
    return result;
}

PSParseNode* PSIntervalLiteralParseNode::Clone() const
{
    return new PSIntervalLiteralParseNode(*this);
}
}
}
