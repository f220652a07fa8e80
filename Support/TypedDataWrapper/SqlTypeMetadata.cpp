#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/PlatformAbstraction/EncodingInfo.h"
#include "Support/TypedDataWrapper/IConversionFlagsSource.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"
#include "Support/TypedDataWrapper/TypeFrameworkErrors.h"

#include <sql.h>
#include <sqlext.h>

namespace Talvo
{
namespace Support
{
    namespace
    {
        const talvo_uint64 MAX_OCTET_LENGTH = 9223372036854775807ULL; // 2^63 - 1
        const talvo_int16 MAX_FRACTIONAL_PRECISION = 9;
        // Octet length that DECIMAL reserves whatever its precision, and the digits shown for it.
        const talvo_uint64 DECIMAL_OCTET_LENGTH = 136;
        const talvo_uint64 DECIMAL_DISPLAY_DIGITS = 134;

        // Bytes of one code unit: the width every stored character of the encoding takes.
        talvo_uint64 CodeUnitWidth(EncodingType in_encoding)
        {
            switch (in_encoding)
            {
                case ENC_UTF16_LE:
                case ENC_UTF16_BE: return 2;
                case ENC_UTF32_LE:
                case ENC_UTF32_BE: return 4;
                default: return 1;
            }
        }

        void CheckFractionalPrecision(talvo_int16 in_precision)
        {
            if (in_precision < 0)
            {
                TypeFrameworkErrors::ThrowPrecisionLessThanZero();
            }
            if (in_precision > MAX_FRACTIONAL_PRECISION)
            {
                TypeFrameworkErrors::ThrowPrecisionExceeded(in_precision, MAX_FRACTIONAL_PRECISION);
            }
        }

        [[noreturn]] void FailNotInterval(talvo_int16 in_sqlType)
        {
            Impl::throw_assertion_exception(
                __func__, __FILE__, __LINE__, "%d is not an interval SQL type", static_cast<int>(in_sqlType));
        }
    }

    SqlTypeMetadata::SqlTypeMetadata(SqlTypeMetadataFactory& in_factory) :
        m_factory(in_factory),
        m_columnSize(0),
        m_displaySize(0),
        m_octetLength(0),
        m_sqlType(0),
        m_userDataType(0),
        m_verboseType(0),
        m_dataTypeVersion(1),
        m_intervalCode(0),
        m_scale(0),
        m_precision(0),
        m_bufferOwnership(TDW_BUFFER_OWNED),
        m_characterLengthUnit(CHARACTER_LENGTH_CODE_UNITS),
        m_binaryLengthUnit(BINARY_LENGTH_BYTES),
        m_isFixedPrecisionScale(false),
        m_isUnsigned(false),
        m_isWideType(false),
        m_hasDefinedLength(true),
        m_dataSourceType(0)
    {
    }

    SqlTypeMetadata::SqlTypeMetadata(const SqlTypeMetadata& in_other) = default;

    SqlTypeMetadata::~SqlTypeMetadata() = default;

    void SqlTypeMetadata::CheckValidity() const
    {
        if (IsExactNumericType())
        {
            if (m_precision < 0)
            {
                TypeFrameworkErrors::ThrowPrecisionLessThanZero();
            }
            if (m_scale < 0)
            {
                TypeFrameworkErrors::ThrowScaleLessThanZero();
            }
        }
        else if (IsIntervalType())
        {
            if (GetIntervalPrecision() < 0)
            {
                TypeFrameworkErrors::ThrowPrecisionLessThanZero();
            }
            if (GetIntervalPrecision() > MAX_FRACTIONAL_PRECISION)
            {
                TypeFrameworkErrors::ThrowPrecisionExceeded(GetIntervalPrecision(), MAX_FRACTIONAL_PRECISION);
            }
        }
    }

    talvo_uint64 SqlTypeMetadata::GetColumnSize() const
    {
        if (IsCharacterOrBinaryType())
        {
            return GetLength();
        }
        if (IsExactNumericType())
        {
            return static_cast<talvo_uint64>(m_precision);
        }
        const talvo_int64 p = m_precision;
        if (TDW_SQL_TYPE_TIME == GetTDWType())
        {
            return (0 == p) ? 8 : (9 + p);
        }
        if (TDW_SQL_TYPE_TIMESTAMP == GetTDWType())
        {
            return (0 == p) ? 19 : (20 + p);
        }
        if (!IsIntervalType())
        {
            return m_columnSize;
        }

        const talvo_int64 l = GetIntervalPrecision();
        switch (m_sqlType)
        {
            case SQL_INTERVAL_YEAR:
            case SQL_INTERVAL_MONTH:
            case SQL_INTERVAL_DAY:
            case SQL_INTERVAL_HOUR:
            case SQL_INTERVAL_MINUTE: return l;
            case SQL_INTERVAL_SECOND: return (0 == p) ? l : (l + p + 1);
            case SQL_INTERVAL_YEAR_TO_MONTH:
            case SQL_INTERVAL_DAY_TO_HOUR:
            case SQL_INTERVAL_HOUR_TO_MINUTE: return l + 3;
            case SQL_INTERVAL_DAY_TO_MINUTE: return l + 6;
            case SQL_INTERVAL_DAY_TO_SECOND: return (0 == p) ? (l + 9) : (l + p + 10);
            case SQL_INTERVAL_HOUR_TO_SECOND: return (0 == p) ? (l + 6) : (l + p + 7);
            case SQL_INTERVAL_MINUTE_TO_SECOND: return (0 == p) ? (l + 3) : (l + p + 4);
            default: FailNotInterval(m_sqlType);
        }
    }

    talvo_uint64 SqlTypeMetadata::GetDisplaySize() const
    {
        if (IsAnyCharacterType())
        {
            return GetLength();
        }
        if (IsBinaryType())
        {
            // Two hexadecimal digits per byte; a length beyond the signed range means "no limit".
            const talvo_uint64 length = GetLength();
            return (static_cast<talvo_int64>(length) < 0) ? ~static_cast<talvo_uint64>(0) : (2 * length);
        }
        if (IsExactNumericType())
        {
            const talvo_int64 digits = ((SQL_DECIMAL == m_sqlType) && (0 == m_userDataType))
                ? static_cast<talvo_int64>(DECIMAL_DISPLAY_DIGITS)
                : m_precision;
            // Sign and decimal point, plus the leading "0" when every digit is fractional and the
            // owner keeps it.
            IConversionFlagsSource* flags = GetConversionFlagsSource();
            if ((digits == m_scale) && (nullptr != flags) && flags->ShouldNumericToStringKeepLeadingZero())
            {
                return digits + 3;
            }
            return digits + 2;
        }
        if ((TDW_SQL_TYPE_TIME == GetTDWType()) || (TDW_SQL_TYPE_TIMESTAMP == GetTDWType()))
        {
            return GetColumnSize();
        }
        if (IsIntervalType())
        {
            const talvo_int64 l = GetIntervalPrecision();
            const talvo_int64 p = m_precision;
            switch (m_sqlType)
            {
                case SQL_INTERVAL_YEAR:
                case SQL_INTERVAL_MONTH:
                case SQL_INTERVAL_DAY:
                case SQL_INTERVAL_HOUR:
                case SQL_INTERVAL_MINUTE: return l + 1;
                case SQL_INTERVAL_SECOND: return l + p + 2;
                case SQL_INTERVAL_YEAR_TO_MONTH:
                case SQL_INTERVAL_DAY_TO_HOUR:
                case SQL_INTERVAL_HOUR_TO_MINUTE: return l + 4;
                case SQL_INTERVAL_DAY_TO_MINUTE: return l + 7;
                case SQL_INTERVAL_DAY_TO_SECOND: return l + p + 11;
                case SQL_INTERVAL_HOUR_TO_SECOND: return l + p + 8;
                case SQL_INTERVAL_MINUTE_TO_SECOND: return l + p + 5;
                default: FailNotInterval(m_sqlType);
            }
        }
        return m_displaySize;
    }

    talvo_uint64 SqlTypeMetadata::GetOctetLength() const
    {
        if (IsBinaryType())
        {
            switch (m_binaryLengthUnit)
            {
                case BINARY_LENGTH_BYTES: return (GetLength() > MAX_OCTET_LENGTH) ? MAX_OCTET_LENGTH : GetLength();
                case BINARY_LENGTH_STORED_OCTETS: return m_octetLength;
                default:
                    TALVO_ASSERT_MSG(false, "Invalid enum value %lld", static_cast<long long>(m_binaryLengthUnit));
                    return 0;
            }
        }
        if (IsAnyCharacterType())
        {
            talvo_uint64 width = 0;
            switch (m_characterLengthUnit)
            {
                case CHARACTER_LENGTH_STORED_OCTETS: return m_octetLength;
                case CHARACTER_LENGTH_CODE_UNITS: width = CodeUnitWidth(GetEncoding()); break;
                case CHARACTER_LENGTH_CODE_POINTS: width = EncodingInfo::GetMaxBytesInCodePoint(GetEncoding()); break;
                default:
                    TALVO_ASSERT_MSG(
                        false, "Invalid enum value %lld", static_cast<long long>(m_characterLengthUnit));
                    return 0;
            }
            if (GetLength() > (MAX_OCTET_LENGTH / width))
            {
                return MAX_OCTET_LENGTH;
            }
            return GetLength() * width;
        }
        return m_octetLength;
    }

    talvo_uint32 SqlTypeMetadata::GetAlignment() const
    {
        switch (m_sqlType)
        {
            case SQL_SMALLINT:
            case SQL_DATE:
            case SQL_TYPE_DATE: return 2;
            case SQL_GUID:
            case SQL_NUMERIC:
            case SQL_DECIMAL:
            case SQL_INTEGER:
            case SQL_REAL:
            case SQL_TIME:
            case SQL_TIMESTAMP:
            case SQL_TYPE_TIME:
            case SQL_TYPE_TIMESTAMP: return 4;
            case SQL_BIT:
            case SQL_TINYINT:
            case SQL_LONGVARBINARY:
            case SQL_VARBINARY:
            case SQL_BINARY: return 1;
            case SQL_BIGINT:
            case SQL_FLOAT:
            case SQL_DOUBLE: return 8;
            case SQL_WLONGVARCHAR:
            case SQL_WVARCHAR:
            case SQL_WCHAR:
            case SQL_LONGVARCHAR:
            case SQL_CHAR:
            case SQL_VARCHAR:
                TALVO_ASSERT_MSG(ENC_INVALID != GetEncoding(), "%s", "ENC_INVALID != m_encoding");
                return static_cast<talvo_uint32>(CodeUnitWidth(GetEncoding()));
            default:
                if ((SQL_INTERVAL_YEAR <= m_sqlType) && (m_sqlType <= SQL_INTERVAL_MINUTE_TO_SECOND))
                {
                    return 4;
                }
                return 16;
        }
    }

    void SqlTypeMetadata::SetScale(talvo_int16 in_scale)
    {
        m_scale = in_scale;
    }

    void SqlTypeMetadata::SetPrecision(talvo_int16 in_precision)
    {
        if (IsIntervalType())
        {
            CheckFractionalPrecision(in_precision);
        }
        else if (IsExactNumericType())
        {
            if (in_precision < 0)
            {
                TypeFrameworkErrors::ThrowPrecisionLessThanZero();
            }
            m_octetLength = ((SQL_DECIMAL == m_sqlType) && (0 == m_userDataType))
                ? DECIMAL_OCTET_LENGTH
                : static_cast<talvo_uint64>(in_precision) + 2;
        }
        else if ((TDW_SQL_TYPE_TIME == GetTDWType()) || (TDW_SQL_TYPE_TIMESTAMP == GetTDWType()))
        {
            CheckFractionalPrecision(in_precision);
        }
        m_precision = in_precision;
    }

    AutoPtr<SqlTypeMetadata> SqlTypeMetadata::Clone() const
    {
        return AutoPtr<SqlTypeMetadata>(new SqlTypeMetadata(*this));
    }

    void SqlTypeMetadata::SetIsUnsigned(bool in_isUnsigned)
    {
        m_factory.SetTypeSign(*this, in_isUnsigned);
    }

    IConversionFlagsSource* SqlTypeMetadata::GetConversionFlagsSource() const
    {
        return m_factory.GetConversionFlagsSource();
    }
}
}
