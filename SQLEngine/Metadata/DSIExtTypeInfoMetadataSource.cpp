#include "SQLEngine/Metadata/DSIExtTypeInfoMetadataSource.h"

#include "DSI/Client/DSIColumnErrors.h"
#include "DSI/Core/DSITypeUtilities.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/Metadata/DSIExtMetadataSupport.h"
#include "Support/Exceptions/InvalidOperationException.h"
#include "Support/Exceptions/LocalizableStringVecBuilder.h"
#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"

#include <sqlext.h>

#include <limits>

using namespace Talvo::Support;

namespace Talvo
{
namespace SQLEngine
{
namespace
{
    void SetQuoted(SqlTypeInfo& io_info)
    {
        io_info.m_literalPrefix = talvo_wstring(L"'");
        io_info.m_literalSuffix = talvo_wstring(L"'");
    }

    void SetCharacter(SqlTypeInfo& io_info, talvo_int32 in_columnSize, const wchar_t* in_createParams)
    {
        io_info.m_columnSize = in_columnSize;
        SetQuoted(io_info);
        io_info.m_createParams = talvo_wstring(in_createParams);
        io_info.m_caseSensitive = true;
    }

    void SetBinary(SqlTypeInfo& io_info, talvo_int32 in_columnSize, const wchar_t* in_createParams)
    {
        io_info.m_columnSize = in_columnSize;
        io_info.m_searchable = SQL_PRED_NONE;
        io_info.m_literalPrefix = talvo_wstring(L"0x");
        io_info.m_createParams = talvo_wstring(in_createParams);
    }

    bool IsNumericClass(const SqlDataTypeUtilities& in_utilities, talvo_int16 in_type)
    {
        return in_utilities.IsApproximateNumericType(in_type) || in_utilities.IsExactNumericType(in_type) ||
            in_utilities.IsIntegerType(in_type);
    }
}

DSIExtTypeInfoMetadataSource::DSIExtTypeInfoMetadataSource(
    const std::map<DSI::DSIOutputMetadataColumnTag, talvo_wstring>& in_restrictions,
    bool in_useODBC3DatetimeTypes) :
    DSIMetadataSource(in_restrictions),
    m_sqlTypePosition(0),
    m_userDataTypePosition(0),
    m_isStarted(false),
    m_repeatCurrentType(false)
{
    m_sqlTypes = {SQL_CHAR, SQL_BIGINT, SQL_BINARY, SQL_BIT, SQL_DECIMAL, SQL_DOUBLE, SQL_FLOAT, SQL_GUID, SQL_INTEGER,
                  SQL_INTERVAL_DAY, SQL_INTERVAL_DAY_TO_HOUR, SQL_INTERVAL_DAY_TO_MINUTE, SQL_INTERVAL_DAY_TO_SECOND,
                  SQL_INTERVAL_HOUR, SQL_INTERVAL_HOUR_TO_MINUTE, SQL_INTERVAL_HOUR_TO_SECOND, SQL_INTERVAL_MINUTE,
                  SQL_INTERVAL_MINUTE_TO_SECOND, SQL_INTERVAL_MONTH, SQL_INTERVAL_SECOND, SQL_INTERVAL_YEAR,
                  SQL_INTERVAL_YEAR_TO_MONTH, SQL_LONGVARCHAR, SQL_LONGVARBINARY, SQL_NUMERIC, SQL_REAL, SQL_SMALLINT,
                  SQL_TINYINT};
    if (in_useODBC3DatetimeTypes)
    {
        m_sqlTypes.insert(m_sqlTypes.end(), {SQL_TYPE_DATE, SQL_TYPE_TIME, SQL_TYPE_TIMESTAMP});
    }
    else
    {
        m_sqlTypes.insert(m_sqlTypes.end(), {SQL_DATE, SQL_TIME, SQL_TIMESTAMP});
    }
    m_sqlTypes.insert(m_sqlTypes.end(), {SQL_VARBINARY, SQL_VARCHAR, SQL_WCHAR, SQL_WLONGVARCHAR, SQL_WVARCHAR});
}

DSIExtTypeInfoMetadataSource::~DSIExtTypeInfoMetadataSource()
{
}

void DSIExtTypeInfoMetadataSource::CloseCursor()
{
    m_sqlTypePosition = m_sqlTypes.size();
    m_userDataTypePosition = m_userDataTypes.size();
}

void DSIExtTypeInfoMetadataSource::InitializeSqlType(talvo_int16 in_sqlType, SqlTypeInfo& io_info)
{
    io_info = SqlTypeInfo();
    io_info.m_dataType = in_sqlType;

    AutoPtr<SqlTypeMetadata> metadata =
        SqlTypeMetadataFactorySingleton::GetInstance()->CreateNewSqlTypeMetadata(in_sqlType, false, TDW_BUFFER_OWNED);
    io_info.m_fixedPrecScale = metadata->IsFixedPrecisionScale();
    io_info.m_unsignedAttribute = metadata->IsUnsigned();
    io_info.m_localTypeName = metadata->GetLocalTypeName();
    io_info.m_typeName = metadata->GetTypeName();
    io_info.m_userDataType = static_cast<talvo_int16>(metadata->GetUserDataType());
    io_info.m_numPrecRadix = metadata->GetNumPrecRadix();
    io_info.m_bestMatch = true;
    if (metadata->IsApproximateNumericType())
    {
        io_info.m_columnSize = metadata->GetPrecision();
    }
    else
    {
        const talvo_uint64 size = metadata->GetColumnSize();
        io_info.m_columnSize = (size <= static_cast<talvo_uint64>(std::numeric_limits<talvo_int32>::max()))
            ? static_cast<talvo_int32>(size)
            : -4;
    }
    if (metadata->IsIntervalType())
    {
        io_info.m_intervalPrecision = static_cast<talvo_int16>(metadata->GetIntervalPrecision());
    }

    switch (in_sqlType)
    {
        case SQL_GUID:
        case SQL_BIT:
        case SQL_TINYINT:
        case SQL_BIGINT:
        case SQL_INTEGER:
        case SQL_SMALLINT:
        case SQL_FLOAT:
        case SQL_REAL:
        case SQL_DOUBLE:
        case SQL_INTERVAL_YEAR:
        case SQL_INTERVAL_MONTH:
        case SQL_INTERVAL_DAY:
        case SQL_INTERVAL_HOUR:
        case SQL_INTERVAL_MINUTE:
        case SQL_INTERVAL_SECOND:
        case SQL_INTERVAL_YEAR_TO_MONTH:
        case SQL_INTERVAL_DAY_TO_HOUR:
        case SQL_INTERVAL_DAY_TO_MINUTE:
        case SQL_INTERVAL_DAY_TO_SECOND:
        case SQL_INTERVAL_HOUR_TO_MINUTE:
        case SQL_INTERVAL_HOUR_TO_SECOND:
        case SQL_INTERVAL_MINUTE_TO_SECOND:
            io_info.m_searchable = SQL_PRED_BASIC;
            break;
        case SQL_NUMERIC:
        case SQL_DECIMAL:
            io_info.m_createParams = talvo_wstring(L"precision,scale");
            io_info.m_searchable = SQL_PRED_BASIC;
            io_info.m_minimumScale = 0;
            io_info.m_maximumScale = metadata->GetPrecision();
            break;
        case SQL_DATE:
        case SQL_TIME:
        case SQL_TYPE_DATE:
        case SQL_TYPE_TIME:
            SetQuoted(io_info);
            break;
        case SQL_TIMESTAMP:
        case SQL_TYPE_TIMESTAMP:
            io_info.m_columnSize = 29;
            SetQuoted(io_info);
            break;
        case SQL_CHAR:
        case SQL_WCHAR:
            SetCharacter(io_info, 255, L"LENGTH");
            break;
        case SQL_VARCHAR:
        case SQL_WVARCHAR:
            SetCharacter(io_info, 510, L"max length");
            break;
        case SQL_LONGVARCHAR:
        case SQL_WLONGVARCHAR:
            SetCharacter(io_info, 65500, L"LENGTH");
            break;
        case SQL_BINARY:
            SetBinary(io_info, 512, L"LENGTH");
            break;
        case SQL_VARBINARY:
            SetBinary(io_info, 32767, L"max length");
            break;
        case SQL_LONGVARBINARY:
            SetBinary(io_info, 2147483647, L"LENGTH");
            break;
        default:
            SE_THROW_INVALID_ARG();
    }
}

void DSIExtTypeInfoMetadataSource::InitializeUserDataType(talvo_uint16 /* in_userDataType */, SqlTypeInfo& /* io_info */)
{
    LocalizableStringVecBuilder parameters(3);
    parameters.AddParameter("DSIExtTypeInfoMetadataSource::InitializeUserDataType")
        .AddParameter(__FILE__)
        .AddParameter(NumberConverter::ConvertInt32ToWString(__LINE__));
    TALVO_THROW(InvalidOperationException(SupportError(QV_ERR_INVALID_OPR), parameters.GetParameters()));
}

bool DSIExtTypeInfoMetadataSource::Move(DSI::DSIDirection in_direction, talvo_int64 /* in_offset */)
{
    DSIExtCheckForwardOnly(in_direction);
    if (!m_isStarted)
    {
        m_isStarted = true;
        m_sqlTypePosition = 0;
        m_userDataTypePosition = 0;
    }
    while (m_sqlTypePosition < m_sqlTypes.size())
    {
        if (!m_repeatCurrentType)
        {
            InitializeSqlType(m_sqlTypes[m_sqlTypePosition], m_currentTypeInfo);
        }
        const talvo_int32 answer = PrepareType(m_currentTypeInfo);
        if (0 == answer)
        {
            m_repeatCurrentType = false;
            ++m_sqlTypePosition;
            continue;
        }
        if (1 == answer)
        {
            ++m_sqlTypePosition;
            m_repeatCurrentType = false;
        }
        else
        {
            m_repeatCurrentType = true;
        }
        return true;
    }
    if (m_userDataTypePosition < m_userDataTypes.size())
    {
        InitializeUserDataType(m_userDataTypes[m_userDataTypePosition], m_currentTypeInfo);
        ++m_userDataTypePosition;
        return true;
    }
    return false;
}

bool DSIExtTypeInfoMetadataSource::GetMetadata(
    DSI::DSIOutputMetadataColumnTag in_columnTag,
    SqlData* io_data,
    talvo_int64 in_offset,
    talvo_int64 in_maxSize)
{
    const SqlDataTypeUtilities& utilities = *SqlDataTypeUtilitiesSingleton::GetInstance();
    const SqlTypeInfo& info = m_currentTypeInfo;
    const talvo_int16 type = info.m_dataType;
    switch (in_columnTag)
    {
        case DSI::DSI_DATA_TYPE_COLUMN_TAG:
            return DSIExtOutputInt16(type, io_data);
        case DSI::DSI_TYPE_NAME_COLUMN_TAG:
            return DSI::DSITypeUtilities::OutputWVarCharStringData(info.m_typeName, io_data, in_offset, in_maxSize);
        case DSI::DSI_LOCAL_TYPE_NAME_COLUMN_TAG:
            return DSI::DSITypeUtilities::OutputWVarCharStringData(info.m_localTypeName, io_data, in_offset, in_maxSize);
        case DSI::DSI_LITERAL_PREFIX_COLUMN_TAG:
            return DSI::DSITypeUtilities::OutputWVarCharStringData(info.m_literalPrefix, io_data, in_offset, in_maxSize);
        case DSI::DSI_LITERAL_SUFFIX_COLUMN_TAG:
            return DSI::DSITypeUtilities::OutputWVarCharStringData(info.m_literalSuffix, io_data, in_offset, in_maxSize);
        case DSI::DSI_CREATE_PARAMS_COLUMN_TAG:
            return DSI::DSITypeUtilities::OutputWVarCharStringData(info.m_createParams, io_data, in_offset, in_maxSize);
        case DSI::DSI_COLUMN_SIZE_COLUMN_TAG:
            return DSIExtOutputInt32(info.m_columnSize, io_data);
        case DSI::DSI_NUM_PREC_RADIX_COLUMN_TAG:
            return (0 == info.m_numPrecRadix) ? DSIExtOutputNull(io_data) : DSIExtOutputInt32(info.m_numPrecRadix, io_data);
        case DSI::DSI_NULLABLE_COLUMN_TAG:
            return DSIExtOutputInt16(info.m_nullable, io_data);
        case DSI::DSI_SQL_DATA_TYPE_COLUMN_TAG:
            return DSIExtOutputInt16(SqlDataTypeUtilities::GetVerboseTypeFromConciseType(type), io_data);
        case DSI::DSI_SQL_DATETIME_SUB_COLUMN_TAG:
        {
            const talvo_int16 code = SqlDataTypeUtilities::GetIntervalCodeFromConciseType(type);
            return (0 == code) ? DSIExtOutputNull(io_data) : DSIExtOutputInt16(code, io_data);
        }
        case DSI::DSI_CASE_SENSITIVE_COLUMN_TAG:
            return DSIExtOutputInt16((utilities.IsAnyCharacterType(type) && info.m_caseSensitive) ? 1 : 0, io_data);
        case DSI::DSI_SEARCHABLE_COLUMN_TAG:
            return DSIExtOutputInt16(info.m_searchable, io_data);
        case DSI::DSI_UNSIGNED_ATTRIBUTE_COLUMN_TAG:
            return IsNumericClass(utilities, type) ? DSIExtOutputInt16(info.m_unsignedAttribute ? 1 : 0, io_data)
                                                   : DSIExtOutputNull(io_data);
        case DSI::DSI_FIXED_PREC_SCALE_COLUMN_TAG:
            return DSIExtOutputInt16(info.m_fixedPrecScale ? 1 : 0, io_data);
        case DSI::DSI_AUTO_UNIQUE_VALUE_COLUMN_TAG:
            return (IsNumericClass(utilities, type) && (-1 != info.m_autoUniqueValue))
                ? DSIExtOutputInt16(info.m_autoUniqueValue, io_data)
                : DSIExtOutputNull(io_data);
        case DSI::DSI_MINIMUM_SCALE_COLUMN_TAG:
        case DSI::DSI_MAXIMUM_SCALE_COLUMN_TAG:
        {
            const bool hasScale = utilities.IsExactNumericType(type) || utilities.IsIntegerType(type) ||
                (SQL_BIT == type) || (SQL_TIME == type) || (SQL_TIMESTAMP == type) || (SQL_TYPE_TIME == type) ||
                (SQL_TYPE_TIMESTAMP == type);
            if (!hasScale)
            {
                return DSIExtOutputNull(io_data);
            }
            return DSIExtOutputInt16(
                (DSI::DSI_MINIMUM_SCALE_COLUMN_TAG == in_columnTag) ? info.m_minimumScale : info.m_maximumScale, io_data);
        }
        case DSI::DSI_INTERVAL_PRECISION_COLUMN_TAG:
            return utilities.IsIntervalType(type) ? DSIExtOutputInt16(info.m_intervalPrecision, io_data)
                                                  : DSIExtOutputNull(io_data);
        case DSI::DSI_USER_DATA_TYPE_COLUMN_TAG:
            return DSIExtOutputInt16(info.m_userDataType, io_data);
        case DSI::DSI_BEST_MATCH_COLUMN_TAG:
            return DSIExtOutputBit(info.m_bestMatch, io_data);
        case DSI::DSI_IS_LONG_COLUMN_TAG:
        case DSI::DSI_IS_FIXEDLENGTH_COLUMN_TAG:
        case DSI::DSI_TABLE_GUID_COLUMN_TAG:
        case DSI::DSI_TYPELIB_COLUMN_TAG:
        case DSI::DSI_VERSION_COLUMN_TAG:
            return DSIExtOutputNull(io_data);
        default:
            DSI::DSIColumnErrors::ThrowInvalidColumnNum(static_cast<talvo_uint16>(in_columnTag));
    }
}
}
}
