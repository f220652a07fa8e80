#pragma once

#include "SQLEngine/Parser/PSParseNode.h"

namespace Talvo
{
namespace SQLEngine
{
    /// An interval data type with its precisions. The node string is the full type text
    /// ("INTERVAL DAY(9) TO SECOND(9)"); the plain text leaves the precisions out.
    class PSIntervalDataTypeParseNode : public PSParseNode
    {
    public:
        /// A type above PS_INTERVAL_SECOND fails an assertion.
        PSIntervalDataTypeParseNode(PSIntervalDataType in_type, talvo_uint32 in_leadingPrecision,
                                    talvo_uint32 in_fractionalPrecision);

        PSDataType GetDataType() const override { return PS_DT_INTERVAL_DATATYPE; }
        void AcceptVisitor(IParseTreeVisitor& in_visitor) override;
        PSIntervalDataType GetIntervalDataType() const override { return m_type; }
        talvo_uint32 GetLeadingFieldPrecision() const { return m_leadingPrecision; }
        talvo_uint32 GetFractionalSecondsPrecision() const { return m_fractionalPrecision; }
        const Support::talvo_wstring& GetPlainTypeString() const { return m_plainString; }
        /// The ODBC interval SQL type (101 to 113).
        talvo_int16 GetSqlType() const;
        Support::talvo_wstring GetLogString() const override;
        PSParseNode* Clone() const override;

    private:
        void BuildStrings();

        PSIntervalDataType m_type;
        talvo_uint32 m_leadingPrecision;
        talvo_uint32 m_fractionalPrecision;
        Support::talvo_wstring m_plainString;
    };
}
}
