/*
 * Declares the node of an interval literal, which overrides the base's type queries and adds
 * getters for the two precisions.
 */
#pragma once

#include "SQLEngine/Parser/PSParseNode.h"

namespace Talvo
{
namespace SQLEngine
{
    /// An interval literal: its value text (sign included, quotes dropped), its type (11 to 23)
    /// and its precisions.
    class PSIntervalLiteralParseNode : public PSParseNode
    {
    public:
        // Nothing is checked here: the type and the precisions are stored as given, so a caller
        // must have validated them.
        PSIntervalLiteralParseNode(PSLiteralType in_type, const Support::talvo_wstring& in_value,
                                   talvo_uint8 in_leadingPrecision, talvo_uint8 in_fractionalPrecision);

        PSDataType GetDataType() const override { return PS_DT_INTERVAL_LITERAL; }
        void AcceptVisitor(IParseTreeVisitor& in_visitor) override;
        PSLiteralType GetLiteralType() const override { return m_type; }
        talvo_uint8 GetLeadingFieldPrecision() const { return m_leadingPrecision; }
        talvo_uint8 GetFractionalSecondsPrecision() const { return m_fractionalPrecision; }
        Support::talvo_wstring GetLogString() const override;
        PSParseNode* Clone() const override;

    private:
        PSLiteralType m_type;
        // One byte each: a precision above 255 has to be refused before it is narrowed to this
        // type, or it would wrap to a small number.
        talvo_uint8 m_leadingPrecision;
        talvo_uint8 m_fractionalPrecision;
    };
}
}
