#pragma once
// The literals of a statement. Each parses its text once, when it is made, and copies the value
// into every request: fixed-size values whole, character and binary values from the request's
// offset, at most its maximum size.

#include "SQLEngine/ETree/Value/ETLeafValueExpr.h"
#include "Support/PlatformAbstraction/SharedPtr.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"
#include "Tools/TalvoTypes.h"

#include <vector>

namespace Talvo
{
namespace Support
{
    class SqlTypeMetadata;
}

namespace SQLEngine
{
    class ETLiteral : public ETLeafValueExpr
    {
    public:
        void AcceptVisitor(ETNodeVisitor* in_visitor) override;

        ETNodeType GetNodeType() const override { return ET_NT_LITERAL; }
    };

    /// A value of fixed size T. The 24 instances (integers of either sign, REAL, DOUBLE, exact
    /// numerics, date, time, timestamp, GUID and the intervals) are made in ETLiteral.cpp.
    template <typename T>
    class ETFixedLiteral : public ETLiteral
    {
    public:
        /// Parses in_text strictly: a text that is no value of T raises the parser's error. Only
        /// the interval types read the precisions (leading, and fractional for those with seconds);
        /// a negative leading precision raises "NumberCastError".
        explicit ETFixedLiteral(const Support::talvo_wstring& in_text, int in_leadingPrecision = 0,
                                short in_fractionalPrecision = 0);

        Support::talvo_wstring GetLogString() const override;

        /// The request's length must be T's size. Its NULL flag is left alone.
        bool RetrieveData(Support::DataRequest& io_request) override;

        const T& GetValue() const { return m_value; }

    private:
        T m_value;
    };

    /// A character or wide-character literal, written in the encoding of the request's type.
    class ETVariableLiteral : public ETLiteral
    {
    public:
        explicit ETVariableLiteral(Support::talvo_wstring in_text);

        Support::talvo_wstring GetLogString() const override;

        bool RetrieveData(Support::DataRequest& io_request) override;

    private:
        Support::talvo_wstring m_text;
    };

    /// A binary literal, from its hexadecimal digits.
    class ETBinaryLiteral : public ETLiteral
    {
    public:
        /// Two digits a byte, high nibble first, either letter case; a digit count that is odd
        /// fails an assertion, a character that is no digit raises
        /// "DSIHexToBinaryConversionInvalidCharacterError".
        explicit ETBinaryLiteral(const Support::talvo_wstring& in_hexText);

        Support::talvo_wstring GetLogString() const override;

        /// No digits read as an empty value, not NULL.
        bool RetrieveData(Support::DataRequest& io_request) override;

    private:
        std::vector<talvo_uint8> m_value;
    };

    class ETLiteralFactory
    {
    public:
        /// The literal of in_type's class for in_text: character types keep the text, binary
        /// types read hexadecimal digits, every other type is parsed into its value. A text its
        /// type's parser rejects raises that parser's error; a type with no literal class (BIT
        /// among them) fails an assertion.
        static Support::SharedPtr<ETValueExpr> MakeNewLiteral(const Support::talvo_wstring& in_text,
                                                              const Support::SqlTypeMetadata& in_type);
    };
}
}
