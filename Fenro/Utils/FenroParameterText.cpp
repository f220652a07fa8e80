// Native parameters travel as a type name and a value text in the request's parameter fields,
// never inside the statement text.

#include "Fenro/Utils/FenroUtils.h"

#include "DSI/Core/IParameterSource.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/TypedDataWrapper/TDWDate.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"
#include "Support/TypedDataWrapper/TDWSingleFieldInterval.h"
#include "Support/TypedDataWrapper/TDWTimestamp.h"

#include <sqlext.h>

#include <cmath>
#include <type_traits>

namespace Talvo
{
namespace Fenro
{
namespace
{
    /// The input value, which the source keeps as its typed value class (or plain number); the
    /// length is checked before the bytes are read as one.
    template <typename T>
    const T& ReadValue(DSI::IParameterSource& in_source)
    {
        talvo_uint32 length = 0;
        const talvo_uint8* data = in_source.GetInputData(length);
        TALVO_ASSERT((nullptr != data) && (sizeof(T) <= length));
        return *reinterpret_cast<const T*>(data);
    }

    /// The shortest digits that read back as the value; a negative zero keeps its sign, which
    /// the digits drop.
    template <typename T>
    std::string FloatingText(DSI::IParameterSource& in_source)
    {
        const T value = ReadValue<T>(in_source);
        if ((0 == value) && std::signbit(value))
        {
            return "-0";
        }
        if (std::is_same<T, float>::value)
        {
            return Support::NumberConverter::ConvertDouble32ToString(static_cast<float>(value));
        }
        return Support::NumberConverter::ConvertDouble64ToString(static_cast<double>(value));
    }

    template <typename Signed, typename Unsigned>
    std::string IntegerText(DSI::IParameterSource& in_source)
    {
        return in_source.IsUnsigned() ? std::to_string(ReadValue<Unsigned>(in_source))
                                      : std::to_string(ReadValue<Signed>(in_source));
    }
}

std::string FenroUtils::GetParameterTypeAsString(DSI::IParameterSource& in_source)
{
    const talvo_int16 type = in_source.GetSqlType();
    switch (type)
    {
    case SQL_CHAR:
    case SQL_WCHAR: return "CHAR";
    case SQL_DECIMAL:
    {
        const talvo_int16 precision = in_source.GetPrecision();
        return (0 < precision)
            ? "DECIMAL(" + std::to_string(precision) + "," + std::to_string(in_source.GetScale()) + ")"
            : "DECIMAL";
    }
    case SQL_INTEGER: return "INTEGER";
    case SQL_SMALLINT: return "SMALLINT";
    case SQL_REAL: return "FLOAT";
    case SQL_DOUBLE: return "DOUBLE";
    case SQL_DATE:
    case SQL_TYPE_DATE: return "DATE";
    case SQL_TIMESTAMP:
    case SQL_TYPE_TIMESTAMP: return "TIMESTAMP";
    case SQL_INTERVAL_MONTH: return "INTERVAL MONTH";
    case SQL_BIT: return "BOOLEAN";
    case SQL_TINYINT: return "TINYINT";
    case SQL_BIGINT: return "BIGINT";
    case SQL_VARBINARY: return "BINARY";
    default: break;
    }
    if (((SQL_INTERVAL_DAY <= type) && (type <= SQL_INTERVAL_SECOND)) ||
        ((SQL_INTERVAL_DAY_TO_HOUR <= type) && (type <= SQL_INTERVAL_MINUTE_TO_SECOND)))
    {
        return "INTERVAL DAY";
    }
    return "STRING";
}

std::string FenroUtils::GetParameterValueAsString(DSI::IParameterSource& in_source)
{
    switch (in_source.GetSqlType())
    {
    case SQL_CHAR:
    case SQL_VARCHAR:
    case SQL_LONGVARCHAR:
    case SQL_WCHAR:
    case SQL_WVARCHAR:
    case SQL_WLONGVARCHAR:
    case SQL_BINARY:
    case SQL_VARBINARY:
    case SQL_LONGVARBINARY:
    {
        talvo_uint32 length = 0;
        const talvo_uint8* data = in_source.GetInputData(length);
        if (nullptr == data)
        {
            return std::string();
        }
        const Support::EncodingType encoding = in_source.GetEncoding();
        if (Support::ENC_UTF8 == encoding)
        {
            // Taken as they are: binary values need not be UTF-8.
            return std::string(reinterpret_cast<const char*>(data), length);
        }
        return Support::talvo_wstring(data, static_cast<talvo_int32>(length), encoding)
            .GetAsAnsiString(Support::ENC_UTF8);
    }
    case SQL_NUMERIC:
    case SQL_DECIMAL: return ReadValue<Support::TDWExactNumericType>(in_source).ToString(true);
    case SQL_INTEGER: return IntegerText<talvo_int32, talvo_uint32>(in_source);
    case SQL_SMALLINT: return IntegerText<talvo_int16, talvo_uint16>(in_source);
    case SQL_TINYINT: return IntegerText<talvo_int8, talvo_uint8>(in_source);
    case SQL_BIGINT: return IntegerText<talvo_int64, talvo_uint64>(in_source);
    case SQL_FLOAT:
    case SQL_DOUBLE: return FloatingText<double>(in_source);
    case SQL_REAL: return FloatingText<float>(in_source);
    case SQL_DATE:
    case SQL_TYPE_DATE: return ReadValue<Support::TDWDate>(in_source).ToString();
    case SQL_TIMESTAMP:
    case SQL_TYPE_TIMESTAMP: return ReadValue<Support::TDWTimestamp>(in_source).ToString(9, false);
    case SQL_INTERVAL_MONTH:
        return "INTERVAL '" + ReadValue<Support::TDWSingleFieldInterval>(in_source).ToString() + "' MONTH";
    case SQL_INTERVAL_DAY:
        return "INTERVAL '" + ReadValue<Support::TDWSingleFieldInterval>(in_source).ToString() + "' DAY";
    case SQL_BIT: return (0 != ReadValue<talvo_uint8>(in_source)) ? "TRUE" : "FALSE";
    default: break;
    }
    TALVO_THROW(Support::ErrorException(Support::DIAG_GENERAL_ERROR, Support::FENRO_ERROR,
                                        Support::talvo_wstring(L"FenroUnknownType")));
}

talvo_uint64 FenroUtils::CountParameterMarkers(const std::string& in_statement)
{
    const size_t size = in_statement.size();
    talvo_uint64 markers = 0;
    size_t i = 0;
    while (i < size)
    {
        const char c = in_statement[i];
        const char next = (i + 1 < size) ? in_statement[i + 1] : '\0';
        if (('\'' == c) || ('"' == c))
        {
            // A literal; an unclosed one runs to the end.
            for (++i; (i < size) && (c != in_statement[i]); ++i)
            {
                if ('\\' == in_statement[i])
                {
                    ++i;
                }
            }
            ++i;
        }
        else if ('`' == c)
        {
            for (++i; i < size; ++i)
            {
                if ('`' == in_statement[i])
                {
                    if ((i + 1 < size) && ('`' == in_statement[i + 1]))
                    {
                        ++i;
                        continue;
                    }
                    break;
                }
            }
            ++i;
        }
        else if (('-' == c) && ('-' == next))
        {
            const size_t end = in_statement.find('\n', i);
            i = (std::string::npos == end) ? size : end + 1;
        }
        else if (('/' == c) && ('*' == next))
        {
            size_t depth = 1;
            for (i += 2; (i < size) && (0 < depth); ++i)
            {
                if (('/' == in_statement[i]) && (i + 1 < size) && ('*' == in_statement[i + 1]))
                {
                    ++depth;
                    ++i;
                }
                else if (('*' == in_statement[i]) && (i + 1 < size) && ('/' == in_statement[i + 1]))
                {
                    --depth;
                    ++i;
                }
            }
        }
        else
        {
            if ('?' == c)
            {
                ++markers;
            }
            ++i;
        }
    }
    return markers;
}
}
}
