/*
 * Turns literal text into a typed node: the constructor strips quotes and picks a SQL type from
 * the literal kind and the value, and MakeType builds the matching metadata. For types other than
 * character and binary only the recipe (SQL type, scale, precision, sign) is kept, and GetMetadata
 * builds the type when asked. UpdateSqlType with one argument retypes a literal later, after
 * checking its text against the new type. MakeType also derives the literal kind from the SQL
 * type, so the stored kind, which equality uses, can differ from the one passed in.
 */
#include "SQLEngine/AETree/Value/AELiteral.h"

#include "SQLEngine/AETree/AEMetadataUtils.h"
#include "SQLEngine/AETree/AENodeVisitor.h"
#include "SQLEngine/AETree/AEUtils.h"
#include "Support/Exceptions/SupportException.h"
#include "Support/PlatformAbstraction/IWStringConverter.h"
#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/PlatformAbstraction/Platform.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"
#include "Support/TypedDataWrapper/TDWDate.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"
#include "Support/TypedDataWrapper/TDWGuid.h"
#include "Support/TypedDataWrapper/TDWTime.h"
#include "Support/TypedDataWrapper/TDWTimestamp.h"

#include <sqlext.h>

#include <algorithm>
#include <limits>
#include <string>

namespace Talvo
{
namespace SQLEngine
{
using Support::talvo_wstring;

namespace
{
    const talvo_int16 MAX_LITERAL_PRECISION = AEMetadataUtils::MAX_PRECISION;

    talvo_wstring KindText(PSLiteralType in_type, bool in_isUnsigned)
    {
        switch (in_type)
        {
            case PS_LITERAL_APPROXNUM:
                return talvo_wstring(L"Approximate Numeric Literal");
            case PS_LITERAL_BINARY:
                return talvo_wstring(L"Binary Literal");
            case PS_LITERAL_CHARSTR:
                return talvo_wstring(L"Character String Literal");
            case PS_LITERAL_DATATYPE:
                return talvo_wstring(L"SQL Data Type Keyword Literal");
            case PS_LITERAL_DATE:
                return talvo_wstring(L"Date Literal");
            case PS_LITERAL_DECIMAL:
                return talvo_wstring(L"Decimal Numeric Literal");
            case PS_LITERAL_GUID:
                return talvo_wstring(L"Guid Literal");
            case PS_LITERAL_TIME:
                return talvo_wstring(L"Time Literal");
            case PS_LITERAL_TIMESTAMP:
                return talvo_wstring(L"Date Time Literal");
            case PS_LITERAL_USINT:
                return talvo_wstring(in_isUnsigned ? L"Unsigned Integer Literal" : L"Signed Integer Literal");
            default:
                return talvo_wstring(L"");
        }
    }

    // A number as an error shows it: a long one by its start and its length, since a hostile
    // literal of any size would otherwise fill the message.
    talvo_wstring NumberInMessage(const talvo_wstring& in_text)
    {
        constexpr talvo_int32 SHOWN = 256;
        if (in_text.GetLength() <= SHOWN)
        {
            return in_text;
        }
        return talvo_wstring(in_text.Substr(0, SHOWN).GetAsAnsiString(Support::ENC_UTF8) + "... (" +
                             std::to_string(in_text.GetLength()) + " characters)");
    }

    [[noreturn]] void ThrowMaxPrecisionExceeded(const talvo_wstring& in_text)
    {
        TALVO_THROW(SESqlErrorException(SESqlError(SE_ERR_MAX_PRECISION_EXCEEDED),
                                        {NumberInMessage(in_text), talvo_wstring("134")}));
    }

    // The precision and scale of a number written as text: digits plus a non-negative exponent,
    // or the larger of the digits and the fraction; a negative scale counts as 0. More than 134
    // significant digits raise SE_ERR_MAX_PRECISION_EXCEEDED.
    void ReadNumber(const talvo_wstring& in_text, talvo_int16& out_precision, talvo_int16& out_scale)
    {
        // 12.5 gives precision 3 and scale 1; 0.001 gives 3 and 3, since the fraction is longer
        // than its one digit; 1E200 gives 201 and 0.
        Support::TDWExactNumericType number;
        try
        {
            number.Set(in_text, true);
        }
        catch (const Support::SupportException& e)
        {
            // Only the out-of-range error is translated, recognised by its message key; any other
            // conversion error goes on to the caller unchanged.
            if (e.GetMessageKeyOrText() !=
                talvo_wstring(Support::SupportError::GetMessageKeyOf(Support::QV_ERR_TDW_NUMERIC_RANGE)))
            {
                throw;
            }
            ThrowMaxPrecisionExceeded(in_text);
        }
        // An exponent can take the precision past any 16-bit count; such a number is a DOUBLE.
        const talvo_uint32 precision = number.GetPrecision();
        // Without the cap, the precision 40001 of 1E40000 would wrap to -25535 in 16 bits and pass
        // for a small decimal; capped at 32767 it stays above the limit, and GetSqlTypeForLiteral
        // picks SQL_DOUBLE.
        out_precision = static_cast<talvo_int16>(
            std::min<talvo_uint32>(precision, static_cast<talvo_uint32>(std::numeric_limits<talvo_int16>::max())));
        out_scale = static_cast<talvo_int16>(std::max<talvo_int32>(0, number.GetScale()));
    }

    // The precision of a time or timestamp text: the characters after the last "." without
    // trailing blanks.
    talvo_int16 FractionDigits(const talvo_wstring& in_text)
    {
        // Works on a copy, as RTrim changes the string in place. 10:20:30.120 has 12 characters
        // with the point at index 8, giving 12 - 8 - 1 = 3; without a point the result is 0.
        talvo_wstring text(in_text);
        text.RTrim();
        const talvo_int32 point = text.FindLast(talvo_wstring("."));
        return (point < 0) ? 0 : static_cast<talvo_int16>(text.GetLength() - point - 1);
    }

    // in_text without trailing blanks and tabs, copied into io_copy only when it has some.
    const talvo_wstring& WithoutTrailingBlanks(const talvo_wstring& in_text, talvo_wstring& io_copy)
    {
        // The result refers to either in_text or io_copy, so both must outlive its use.
        const talvo_int32 length = in_text.GetLength();
        if ((0 == length) || ((' ' != in_text.CharAt(length - 1)) && ('\t' != in_text.CharAt(length - 1))))
        {
            return in_text;
        }
        io_copy = in_text;
        io_copy.RTrim();
        return io_copy;
    }

    bool IsHexDigit(UChar in_char)
    {
        return ((in_char >= '0') && (in_char <= '9')) || ((in_char >= 'a') && (in_char <= 'f')) ||
               ((in_char >= 'A') && (in_char <= 'F'));
    }

    // Hexadecimal digits, two per byte.
    void CheckHexDigits(const talvo_wstring& in_text)
    {
        if (0 != (in_text.GetLength() % 2))
        {
            TALVO_THROW(SESqlErrorException(SESqlError(SE_ERR_ODD_NUM_HEXDIGITS), {in_text}));
        }
        for (talvo_int32 i = 0; i < in_text.GetLength(); ++i)
        {
            if (!IsHexDigit(in_text.CharAt(i)))
            {
                TALVO_THROW(Support::SupportException(Support::SupportError(Support::QV_ERR_INVALID_CHAR_VAL_FOR_CAST)));
            }
        }
    }

    // The length of the text in the units of in_encoding: UTF-16 and UTF-32 code units, bytes
    // of any other encoding.
    talvo_uint64 LengthIn(const talvo_wstring& in_text, Support::EncodingType in_encoding)
    {
        // The unit matters for a character outside the basic plane: it counts 2 in UTF-16, 1 in
        // UTF-32 (4 bytes / 4) and 4 in UTF-8.
        if ((Support::ENC_UTF16_LE == in_encoding) || (Support::ENC_UTF16_BE == in_encoding))
        {
            return static_cast<talvo_uint64>(in_text.GetLength());
        }
        const talvo_uint64 bytes =
            Support::Platform::GetPlatform()->GetWStringConverter()->GetLengthAsEncoding(in_text, in_encoding);
        return ((Support::ENC_UTF32_LE == in_encoding) || (Support::ENC_UTF32_BE == in_encoding)) ? (bytes / 4) : bytes;
    }
}

// m_value and m_isUnsigned are set before the body runs, because GetSqlTypeForLiteral and MakeType
// read them. Quotes are removed before the type is chosen, so that parsing and lengths see the
// bare content.
AELiteral::AELiteral(PSLiteralType in_literalType, const talvo_wstring& in_text, bool in_isWide, bool in_isUnsigned)
    : AETerminalExprT(DeferredColumn()),
      m_literalType(in_literalType),
      m_value(in_text),
      m_sqlType(0),
      m_typeScale(0),
      m_typePrecision(0),
      m_isTypeDeferred(false),
      m_isUnsigned(in_isUnsigned)
{
    if (in_text.IsNull() || (0 == in_text.GetLength()))
    {
        SE_THROW_INVALID_ARG();
    }
    if ('\'' == in_text.CharAt(0))
    {
        m_value = AEUtils::StripCharFromEnds(in_text, talvo_wstring("'"));
    }
    talvo_int16 precision = 0;
    talvo_int16 scale = 0;
    const talvo_int16 type = GetSqlTypeForLiteral(in_literalType, m_value, precision, scale, in_isWide);
    m_sqlType = type;
    if (SQL_BINARY == type)
    {
        if (0 != (m_value.GetLength() % 2))
        {
            TALVO_THROW(SESqlErrorException(SESqlError(SE_ERR_ODD_NUM_HEXDIGITS), {m_value}));
        }
        // The first two characters must go before the type is made, since MakeType derives the
        // byte length from what remains: six characters become four, a length of 2.
        m_value = m_value.Substr(2);
    }
    // Scale comes before precision here, whereas GetSqlTypeForLiteral returns precision first;
    // both are talvo_int16, so a swap would compile.
    UpdateSqlType(type, scale, precision);
}

// Takes text and metadata as they are, without stripping quotes or checking one against the other.
// SQL type and sign are read in the initialisers, before SetColumnMetadata is given in_metadata by
// move; null metadata counts as SQL type 0, signed.
AELiteral::AELiteral(PSLiteralType in_literalType, const talvo_wstring& in_value, Support::AutoPtr<Support::SqlTypeMetadata> in_metadata,
                     Support::AutoPtr<DSI::DSIColumnMetadata> in_columnMetadata)
    : m_literalType(in_literalType),
      m_value(in_value),
      m_sqlType(in_metadata.IsNull() ? 0 : in_metadata->GetSqlType()),
      m_typeScale(0),
      m_typePrecision(0),
      m_isTypeDeferred(false),
      m_isUnsigned(!in_metadata.IsNull() && in_metadata->IsUnsigned())
{
    SetColumnMetadata(std::move(in_metadata), std::move(in_columnMetadata));
}

AELiteral::AELiteral(const AELiteral& in_other)
    : AETerminalExprT(in_other),
      m_literalType(in_other.m_literalType),
      m_value(in_other.m_value),
      m_sqlType(in_other.m_sqlType),
      m_typeScale(in_other.m_typeScale),
      m_typePrecision(in_other.m_typePrecision),
      m_isTypeDeferred(in_other.m_isTypeDeferred),
      m_isUnsigned(in_other.m_isUnsigned)
{
}

Support::SqlTypeMetadata* AELiteral::GetMetadata() const
{
    // The type is made from the stored recipe on demand, so even this const call may write
    // m_typeMetadata.
    if (IsTypeDeferred())
    {
        m_typeMetadata = MakeType();
    }
    return AEValueExpr::GetMetadata();
}

talvo_uint64 AELiteral::TypeKey() const
{
    // Packs the recipe into 16-bit fields from the top: SQL type, scale, precision, then the sign
    // flag. The casts through talvo_uint16 keep a negative code such as SQL_WCHAR (-8, 0xFFF8)
    // inside its field. A signed SQL_DECIMAL (3) with scale 2 and precision 5 gives
    // 0x0003000200050000. The length of a character or binary literal is not part of the key.
    return (static_cast<talvo_uint64>(static_cast<talvo_uint16>(m_sqlType)) << 48) |
           (static_cast<talvo_uint64>(static_cast<talvo_uint16>(m_typeScale)) << 32) |
           (static_cast<talvo_uint64>(static_cast<talvo_uint16>(m_typePrecision)) << 16) |
           static_cast<talvo_uint64>(m_isUnsigned);
}

Support::AutoPtr<Support::SqlTypeMetadata> AELiteral::MakeType() const
{
    // The local takes the kind that the other overload writes back, so this const method leaves
    // m_literalType alone.
    PSLiteralType kind = m_literalType;
    return MakeType(m_sqlType, m_typeScale, m_typePrecision, kind);
}

void AELiteral::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitLiteral(this);
}

AELiteral* AELiteral::Clone() const
{
    return new AELiteral(*this);
}

talvo_wstring AELiteral::GetLogString() const
{
    return talvo_wstring(L"AELiteral: ") + m_value + talvo_wstring(L"; ") + KindText(m_literalType, m_isUnsigned);
}

bool AELiteral::IsEqual(const AENode* in_another) const
{
    TALVO_ASSERT(in_another);
    if (!AENode::IsEqual(in_another))
    {
        return false;
    }
    const AELiteral* other = static_cast<const AELiteral*>(in_another);
    // The stored kind counts, not the one first passed in: a short approximate number such as 1E2
    // became a decimal literal in MakeType and is compared by exact text.
    if (m_literalType != other->m_literalType)
    {
        return false;
    }
    if (IsEqualByExactText())
    {
        // Text decides, not value: 1.5 and 1.50 are unequal.
        return m_value == other->m_value;
    }
    switch (m_literalType)
    {
        case PS_LITERAL_APPROXNUM:
        case PS_LITERAL_BINARY:
        case PS_LITERAL_GUID:
            // Hexadecimal digits and an exponent mark mean the same in either case, so these kinds
            // do not go through the exact comparison.
            return m_value.IsEqual(other->m_value, false);
        default:
            // A kind in neither list, such as PS_LITERAL_DATATYPE, equals nothing, not even an
            // identical node.
            return false;
    }
}

bool AELiteral::IsEqualByExactText() const
{
    switch (m_literalType)
    {
        case PS_LITERAL_CHARSTR:
        case PS_LITERAL_DATE:
        case PS_LITERAL_DECIMAL:
        case PS_LITERAL_TIME:
        case PS_LITERAL_TIMESTAMP:
        case PS_LITERAL_USINT:
            return true;
        default:
            return false;
    }
}

talvo_int16 AELiteral::GetSqlTypeForLiteral(PSLiteralType in_type, const talvo_wstring& in_text,
                                            talvo_int16& out_precision, talvo_int16& out_scale, bool in_isWide) const
{
    switch (in_type)
    {
        case PS_LITERAL_APPROXNUM:
        case PS_LITERAL_DECIMAL:
            ReadNumber(in_text, out_precision, out_scale);
            // A number whose exponent makes it too wide for a decimal becomes a double, as 1E200
            // with its 201 digits does. Too many written digits have already thrown in ReadNumber.
            return (out_precision <= MAX_LITERAL_PRECISION) ? SQL_DECIMAL : SQL_DOUBLE;
        case PS_LITERAL_BINARY:
            return SQL_BINARY;
        case PS_LITERAL_CHARSTR:
            return in_isWide ? SQL_WCHAR : SQL_CHAR;
        case PS_LITERAL_DATATYPE:
            return SQL_CHAR;
        case PS_LITERAL_DATE:
            // The date is built for its parsing alone and then dropped, as is the GUID below.
            Support::TDWDate(in_text, true);
            return SQL_TYPE_DATE;
        case PS_LITERAL_GUID:
            Support::TDWGuid(in_text, true);
            return SQL_GUID;
        case PS_LITERAL_TIME:
            // A fraction of zeros has no digits worth a precision.
            if (0 != Support::TDWTime(in_text, true).GetFraction())
            {
                out_precision = FractionDigits(in_text);
            }
            return SQL_TYPE_TIME;
        case PS_LITERAL_TIMESTAMP:
            if (0 != Support::TDWTimestamp(in_text, true).GetFraction())
            {
                out_precision = FractionDigits(in_text);
            }
            return SQL_TYPE_TIMESTAMP;
        case PS_LITERAL_USINT:
        {
            // Signed, 100 gives SQL_SMALLINT, 200 SQL_INTEGER and 40000 SQL_BIGINT; unsigned, 200
            // still gives SQL_SMALLINT and 40000 SQL_INTEGER.
            const talvo_uint64 value = Support::NumberConverter::ConvertWStringToUInt64(in_text, true);
            // Each range takes the next wider type than the value needs.
            if (value <= (m_isUnsigned ? 255u : 127u))
            {
                return SQL_SMALLINT;
            }
            return (value <= (m_isUnsigned ? 65535u : 32767u)) ? SQL_INTEGER : SQL_BIGINT;
        }
        default:
            SE_THROW_INVALID_ARG();
    }
}

void AELiteral::UpdateSqlType(talvo_int16 in_sqlType, talvo_int16 in_scale, talvo_int16 in_precision)
{
    // MakeType writes to a local kind, and the members are set only after it returns, so a throw
    // there leaves the old recipe in place.
    PSLiteralType kind = m_literalType;
    Support::AutoPtr<Support::SqlTypeMetadata> metadata = MakeType(in_sqlType, in_scale, in_precision, kind);
    m_sqlType = in_sqlType;
    m_literalType = kind;
    m_typeScale = in_scale;
    m_typePrecision = in_precision;
    // A text's type holds its length; any other is the same for every literal of its recipe.
    m_isTypeDeferred = !metadata->IsCharacterOrBinaryType();
    // When deferred, the type just made served only to settle the kind and is dropped. Either way
    // the former type is replaced, so a pointer obtained earlier from GetMetadata must not be used
    // after this.
    m_typeMetadata = m_isTypeDeferred ? Support::AutoPtr<Support::SqlTypeMetadata>() : std::move(metadata);
}

// Reads m_value and m_isUnsigned besides its parameters, and sets out_kind from the SQL type: the
// SQL_CHAR chosen for a data type keyword makes it a character string literal. A type that no
// branch matches leaves out_kind as it was, so the caller must fill it beforehand.
Support::AutoPtr<Support::SqlTypeMetadata> AELiteral::MakeType(talvo_int16 in_sqlType, talvo_int16 in_scale,
                                                               talvo_int16 in_precision, PSLiteralType& out_kind) const
{
    Support::AutoPtr<Support::SqlTypeMetadata> metadata =
        Support::SqlTypeMetadataFactorySingleton::GetInstance()->CreateNewSqlTypeMetadata(in_sqlType, m_isUnsigned,
                                                                                         Support::TDW_BUFFER_OWNED);
    PSLiteralType& kind = out_kind;
    if (metadata->IsAnyCharacterType())
    {
        metadata->SetLength(LengthIn(m_value, metadata->GetEncoding()));
        kind = PS_LITERAL_CHARSTR;
    }
    else if (metadata->IsExactNumericType())
    {
        TALVO_ASSERT(in_scale <= in_precision);
        // Raises small precisions to 38 and keeps larger ones: 5 becomes 38, 50 stays 50.
        metadata->SetPrecision(std::max<talvo_int16>(38, in_precision));
        metadata->SetScale(in_scale);
        kind = PS_LITERAL_DECIMAL;
    }
    else if (metadata->IsApproximateNumericType())
    {
        kind = PS_LITERAL_APPROXNUM;
    }
    else if ((SQL_DATE == in_sqlType) || (SQL_TYPE_DATE == in_sqlType))
    {
        kind = PS_LITERAL_DATE;
    }
    else if ((SQL_TIME == in_sqlType) || (SQL_TYPE_TIME == in_sqlType))
    {
        metadata->SetPrecision(in_precision);
        kind = PS_LITERAL_TIME;
    }
    else if ((SQL_TIMESTAMP == in_sqlType) || (SQL_TYPE_TIMESTAMP == in_sqlType))
    {
        metadata->SetPrecision(in_precision);
        kind = PS_LITERAL_TIMESTAMP;
    }
    else if (metadata->IsIntegerType())
    {
        kind = PS_LITERAL_USINT;
    }
    else if (metadata->IsBinaryType())
    {
        // Two hexadecimal digits make one byte, so m_value must hold digits alone by now, without
        // a prefix.
        metadata->SetLength(static_cast<talvo_uint64>(m_value.GetLength() / 2));
        kind = PS_LITERAL_BINARY;
    }
    return metadata;
}

void AELiteral::UpdateSqlType(talvo_int16 in_sqlType)
{
    if (in_sqlType == m_sqlType)
    {
        return;
    }
    const Support::SqlDataTypeUtilities& types = *Support::SqlDataTypeUtilitiesSingleton::GetInstance();
    talvo_int16 precision = 0;
    talvo_int16 scale = 0;
    talvo_wstring trimmed;
    const talvo_wstring& text = WithoutTrailingBlanks(m_value, trimmed);
    // The text must read as the new kind, so the generated statement carries what it says.
    if (types.IsExactNumericType(in_sqlType))
    {
        ReadNumber(text, precision, scale);
        // A request for a decimal does not fall back to a double as the constructor does; 1E200 is
        // refused here.
        if (precision > MAX_LITERAL_PRECISION)
        {
            ThrowMaxPrecisionExceeded(m_value);
        }
    }
    else if (types.IsApproximateNumericType(in_sqlType))
    {
        ReadNumber(text, precision, scale);
        // The number is read as a check only; MakeType uses neither precision nor scale for an
        // approximate type.
        precision = 0;
        scale = 0;
    }
    else if (types.IsIntegerType(in_sqlType))
    {
        Support::NumberConverter::ConvertWStringToUInt64(text, true);
    }
    else if ((SQL_DATE == in_sqlType) || (SQL_TYPE_DATE == in_sqlType))
    {
        Support::TDWDate(m_value, true);
    }
    else if ((SQL_TIME == in_sqlType) || (SQL_TYPE_TIME == in_sqlType))
    {
        Support::TDWTime(m_value, true);
    }
    else if ((SQL_TIMESTAMP == in_sqlType) || (SQL_TYPE_TIMESTAMP == in_sqlType))
    {
        Support::TDWTimestamp(m_value, true);
        const talvo_int32 point = m_value.FindLast(talvo_wstring("."));
        precision = (point < 0) ? 0 : static_cast<talvo_int16>(m_value.GetLength() - point - 1);
    }
    else if (SQL_GUID == in_sqlType)
    {
        Support::TDWGuid(m_value, true);
    }
    else if (types.IsBinaryType(in_sqlType) && (PS_LITERAL_BINARY != m_literalType))
    {
        // A literal that is already binary skips this; text of another kind must consist of digit
        // pairs: 1F2B passes, 1F2 does not.
        CheckHexDigits(m_value);
    }
    // A character type matches none of the branches and arrives here unchecked with zeros, as any
    // text can be a character string. A text refused above never gets this far, so the node keeps
    // its old type.
    UpdateSqlType(in_sqlType, scale, precision);
}
}
}
