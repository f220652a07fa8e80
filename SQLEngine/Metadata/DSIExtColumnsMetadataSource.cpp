#include "SQLEngine/Metadata/DSIExtColumnsMetadataSource.h"

#include "DSI/Client/DSIColumnErrors.h"
#include "DSI/Client/IColumn.h"
#include "DSI/Client/IColumns.h"
#include "DSI/Core/DSITypeUtilities.h"
#include "DSI/Core/IConnection.h"
#include "DSI/Core/IStatement.h"
#include "SQLEngine/DSIExt/DSIExtDataEngineContext.h"
#include "SQLEngine/DSIExt/DSIExtResultSet.h"
#include "SQLEngine/DSIExt/DSIExtSqlDataEngine.h"
#include "SQLEngine/Metadata/DSIExtMetadataSupport.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

using namespace Talvo::Support;

namespace Talvo
{
namespace SQLEngine
{
DSIExtColumnsMetadataSource::DSIExtColumnsMetadataSource(
    const std::map<DSI::DSIOutputMetadataColumnTag, talvo_wstring>& in_restrictions,
    AutoPtr<DSIExtMetadataHelper> in_metadataHelper,
    DSIExtSqlDataEngine* in_dataEngine) :
    DSIExtPartiallyFilteredMetadataSource(
        in_restrictions, std::move(in_metadataHelper), DSI::DSI_TABLE_NAME_COLUMN_TAG, !in_dataEngine->IsODBCVersion3()),
    m_currentColumns(nullptr),
    m_currentColumn(-1),
    m_dataEngine(in_dataEngine)
{
}

DSIExtColumnsMetadataSource::~DSIExtColumnsMetadataSource()
{
}

void DSIExtColumnsMetadataSource::CloseCursor()
{
    m_currentTable = SharedPtr<DSIExtResultSet>();
    m_currentColumns = nullptr;
    m_currentColumn = -1;
}

bool DSIExtColumnsMetadataSource::Move(DSI::DSIDirection in_direction, talvo_int64 /* in_offset */)
{
    DSIExtCheckForwardOnly(in_direction);
    for (;;)
    {
        if (nullptr != m_currentColumns)
        {
            ++m_currentColumn;
            if (m_currentColumn < static_cast<talvo_int32>(m_currentColumns->GetColumnCount()))
            {
                return true;
            }
        }
        if (!GetNextProcedureOrTable())
        {
            return false;
        }
        m_currentTable = m_dataEngine->OpenTable(
            m_currentIdentifier.m_catalog, m_currentIdentifier.m_schema, m_currentIdentifier.m_name, TABLE_OPEN_READ_ONLY);
        m_currentColumn = -1;
        // A table dropped between the listing and the opening has no columns to report; one
        // missing table must not fail the whole request.
        m_currentColumns = m_currentTable.IsNull() ? nullptr : m_currentTable->GetSelectColumns();
    }
}

bool DSIExtColumnsMetadataSource::GetMetadata(
    DSI::DSIOutputMetadataColumnTag in_columnTag,
    SqlData* io_data,
    talvo_int64 in_offset,
    talvo_int64 in_maxSize)
{
    TALVO_ASSERT_MSG(m_currentColumn >= 0, "m_currentColumn >= 0");
    TALVO_ASSERT(nullptr != m_currentColumns);
    if (const talvo_wstring* part = GetIdentifierPart(in_columnTag))
    {
        return DSI::DSITypeUtilities::OutputWVarCharStringData(*part, io_data, in_offset, in_maxSize);
    }
    DSI::IColumn* column = m_currentColumns->GetColumn(static_cast<talvo_uint16>(m_currentColumn));
    const SqlTypeMetadata& type = *column->GetMetadata();

    switch (in_columnTag)
    {
        case DSI::DSI_COLUMN_NAME_COLUMN_TAG:
        {
            talvo_wstring name;
            column->GetName(name);
            return DSI::DSITypeUtilities::OutputWVarCharStringData(name, io_data, in_offset, in_maxSize);
        }
        case DSI::DSI_DATA_TYPE_COLUMN_TAG:
            return DSIExtOutputInt16(NormalizeDatetimeType(type.GetSqlType()), io_data);
        case DSI::DSI_TYPE_NAME_COLUMN_TAG:
            return DSI::DSITypeUtilities::OutputWVarCharStringData(type.GetTypeName(), io_data, in_offset, in_maxSize);
        case DSI::DSI_COLUMN_SIZE_COLUMN_TAG:
            return DSIExtOutputColumnSize(type, io_data);
        case DSI::DSI_BUFFER_LENGTH_COLUMN_TAG:
            return DSIExtOutputBufferLength(*m_dataEngine->GetContext()->GetStatement()->GetParentConnection(), type, io_data);
        case DSI::DSI_DECIMAL_DIGITS_COLUMN_TAG:
        {
            if (type.IsIntervalType() || type.IsTimeType())
            {
                return DSIExtOutputInt16(type.GetPrecision(), io_data);
            }
            if (type.IsExactNumericType())
            {
                return DSIExtOutputInt16(type.GetScale(), io_data);
            }
            if (type.IsIntegerType())
            {
                return DSIExtOutputInt16(0, io_data);
            }
            return DSIExtOutputNull(io_data);
        }
        case DSI::DSI_NUM_PREC_RADIX_COLUMN_TAG:
        {
            if (type.IsApproximateNumericType() || type.IsIntegerType() || type.IsExactNumericType())
            {
                return DSIExtOutputInt32(type.GetNumPrecRadix(), io_data);
            }
            return DSIExtOutputNull(io_data);
        }
        case DSI::DSI_NULLABLE_COLUMN_TAG:
            return DSIExtOutputInt16(DSIExtNullableCode(column->IsNullable()), io_data);
        case DSI::DSI_SQL_DATA_TYPE_COLUMN_TAG:
            return DSIExtOutputInt16(type.GetVerboseType(), io_data);
        case DSI::DSI_SQL_DATETIME_SUB_COLUMN_TAG:
            return (0 == type.GetIntervalCode()) ? DSIExtOutputNull(io_data) : DSIExtOutputInt16(type.GetIntervalCode(), io_data);
        case DSI::DSI_CHAR_OCTET_LENGTH_COLUMN_TAG:
            return DSIExtOutputCharOctetLength(type, io_data);
        case DSI::DSI_ORDINAL_POSITION_COLUMN_TAG:
            return DSIExtOutputInt32(m_currentColumn + 1, io_data);
        case DSI::DSI_IS_NULLABLE_COLUMN_TAG:
        {
            const DSI::DSINullable nullable = column->IsNullable();
            const talvo_wstring text((DSI::DSI_NO_NULLS == nullable) ? L"NO" : ((DSI::DSI_NULLABLE == nullable) ? L"YES" : L""));
            return DSI::DSITypeUtilities::OutputWVarCharStringData(text, io_data, in_offset, in_maxSize);
        }
        case DSI::DSI_UNSIGNED_ATTRIBUTE_COLUMN_TAG:
        {
            SqlDataTypeUtilities& utilities = m_dataEngine->GetContext()->GetSqlDataTypeUtilities();
            if (utilities.IsNumericType(type.GetSqlType()))
            {
                return DSIExtOutputInt16(type.IsUnsigned() ? 1 : 0, io_data);
            }
            return DSIExtOutputNull(io_data);
        }
        case DSI::DSI_USER_DATA_TYPE_COLUMN_TAG:
            return DSIExtOutputInt16(static_cast<talvo_int16>(type.GetUserDataType()), io_data);
        case DSI::DSI_REMARKS_COLUMN_TAG:
        case DSI::DSI_COLUMN_DEF_COLUMN_TAG:
        case DSI::DSI_TABLE_GUID_COLUMN_TAG:
        case DSI::DSI_TYPE_GUID_COLUMN_TAG:
        case DSI::DSI_PROPID_COLUMN_TAG:
        case DSI::DSI_CHARACTER_MAXIMUM_LENGTH_COLUMN_TAG:
            return DSIExtOutputNull(io_data);
        default:
            if ((in_columnTag >= DSI::DSI_COLUMN_HASDEFAULT_COLUMN_TAG) && (in_columnTag <= DSI::DSI_CHARACTER_SET_NAME_COLUMN_TAG))
            {
                return DSIExtOutputNull(io_data);
            }
            DSI::DSIColumnErrors::ThrowInvalidColumnNum(static_cast<talvo_uint16>(in_columnTag));
    }
}
}
}
