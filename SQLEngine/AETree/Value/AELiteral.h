#pragma once
// A literal value: its kind, its text and the SQL type both give. The kind always follows the
// type, so the SQL generator can print the text by its kind.

#include "SQLEngine/AETree/AETerminalExprT.h"
#include "SQLEngine/AETree/Value/AEValueExpr.h"
#include "SQLEngine/Parser/PSTypes.h"

namespace Talvo
{
namespace SQLEngine
{
    class AELiteral : public AETerminalExprT<AEValueExpr>
    {
    public:
        /// Types the literal from its kind and text; in_isWide makes character strings SQL_WCHAR,
        /// in_isUnsigned is false under a unary minus. An empty text or a kind that is no literal
        /// kind throws SEInvalidArgumentException; a binary text of odd length raises
        /// SE_ERR_ODD_NUM_HEXDIGITS, a number of more than 134 significant digits
        /// SE_ERR_MAX_PRECISION_EXCEEDED; any other malformed text throws its parse error.
        AELiteral(PSLiteralType in_literalType, const Support::talvo_wstring& in_text, bool in_isWide,
                  bool in_isUnsigned);

        void AcceptVisitor(AENodeVisitor& in_visitor) override;

        AELiteral* Clone() const override;

        /// A type that its text does not measure (a number, a date or time) is made on the
        /// first request: a long IN list's literals share one while the list is typed.
        Support::SqlTypeMetadata* GetMetadata() const override;

        /// Whether the type is not made yet; TypeKey then tells literals that would be made the
        /// same type apart, and MakeType makes one.
        bool IsTypeDeferred() const { return m_typeMetadata.IsNull() && m_isTypeDeferred; }
        talvo_uint64 TypeKey() const;
        Support::AutoPtr<Support::SqlTypeMetadata> MakeType() const;

        AENodeType GetNodeType() const override { return AE_NT_VX_LITERAL; }

        /// "AELiteral: " with the text and the kind.
        Support::talvo_wstring GetLogString() const override;

        AELiteral* GetAsLiteral() override { return this; }
        const AELiteral* GetAsLiteral() const override { return this; }

        PSLiteralType GetLiteralType() const { return m_literalType; }

        /// The text without its quotes, a binary one without its prefix.
        const Support::talvo_wstring& GetLiteralValue() const { return m_value; }

        /// The same kind and text: exactly for strings, numbers, dates and times, in any case for
        /// approximate numbers, binary strings and GUIDs. A null node fails an assertion.
        bool IsEqual(const AENode* in_another) const override;

        /// Whether IsEqual compares the text exactly, case and all (strings, numbers, dates, times).
        bool IsEqualByExactText() const;

        /// Retypes the literal, the kind following the type. The text is checked for the new
        /// kind first, so a text that does not read as one throws its parse error and the literal
        /// stays as it was; an exact numeric type for a number needing more than 134 digits
        /// raises SE_ERR_MAX_PRECISION_EXCEEDED. Character types take any text.
        void UpdateSqlType(talvo_int16 in_sqlType);

    protected:
        /// A literal of the type given, taken as it stands: the text is neither read nor checked,
        /// so the kind may disagree with the type. For test doubles only.
        AELiteral(PSLiteralType in_literalType, const Support::talvo_wstring& in_value, Support::AutoPtr<Support::SqlTypeMetadata> in_metadata,
                  Support::AutoPtr<DSI::DSIColumnMetadata> in_columnMetadata = Support::AutoPtr<DSI::DSIColumnMetadata>());

    private:
        AELiteral(const AELiteral& in_other);

        /// The type of in_text as a literal of in_type, with its precision and scale.
        talvo_int16 GetSqlTypeForLiteral(PSLiteralType in_type, const Support::talvo_wstring& in_text,
                                         talvo_int16& out_precision, talvo_int16& out_scale, bool in_isWide) const;

        /// Makes in_sqlType the literal's type with the given scale and precision; nothing
        /// changes when that fails.
        void UpdateSqlType(talvo_int16 in_sqlType, talvo_int16 in_scale, talvo_int16 in_precision);

        /// The type in_sqlType with in_scale and in_precision gives the literal, and the kind
        /// that follows it in out_kind.
        Support::AutoPtr<Support::SqlTypeMetadata> MakeType(talvo_int16 in_sqlType, talvo_int16 in_scale,
                                                            talvo_int16 in_precision, PSLiteralType& out_kind) const;

        PSLiteralType m_literalType;
        Support::talvo_wstring m_value;
        talvo_int16 m_sqlType;
        // What a deferred type is made from.
        talvo_int16 m_typeScale;
        talvo_int16 m_typePrecision;
        bool m_isTypeDeferred;
        bool m_isUnsigned;
    };
}
}
