#include "SQLEngine/Metadata/DSIExtTablesMetadataSource.h"

#include "DSI/Client/DSIColumnErrors.h"
#include "DSI/Core/DSITypeUtilities.h"
#include "SQLEngine/DSIExt/DSIExtSqlDataEngine.h"
#include "SQLEngine/Metadata/DSIExtMetadataSupport.h"

using namespace Talvo::Support;

namespace Talvo
{
namespace SQLEngine
{
DSIExtTablesMetadataSource::DSIExtTablesMetadataSource(
    const std::map<DSI::DSIOutputMetadataColumnTag, talvo_wstring>& in_restrictions,
    AutoPtr<DSIExtMetadataHelper> in_metadataHelper,
    DSIExtSqlDataEngine* in_dataEngine) :
    DSIExtPartiallyFilteredMetadataSource(
        in_restrictions, std::move(in_metadataHelper), DSI::DSI_TABLE_NAME_COLUMN_TAG, !in_dataEngine->IsODBCVersion3()),
    m_dataEngine(in_dataEngine)
{
}

DSIExtTablesMetadataSource::~DSIExtTablesMetadataSource()
{
}

void DSIExtTablesMetadataSource::CloseCursor()
{
}

bool DSIExtTablesMetadataSource::GetMetadata(
    DSI::DSIOutputMetadataColumnTag in_columnTag,
    SqlData* io_data,
    talvo_int64 in_offset,
    talvo_int64 in_maxSize)
{
    if (const talvo_wstring* part = GetIdentifierPart(in_columnTag))
    {
        return DSI::DSITypeUtilities::OutputWVarCharStringData(*part, io_data, in_offset, in_maxSize);
    }
    switch (in_columnTag)
    {
        case DSI::DSI_TABLE_TYPE_COLUMN_TAG:
        {
            const talvo_wstring table(L"TABLE");
            return DSI::DSITypeUtilities::OutputWVarCharStringData(table, io_data, in_offset, in_maxSize);
        }
        case DSI::DSI_REMARKS_COLUMN_TAG:
        case DSI::DSI_DATE_CREATED_COLUMN_TAG:
        case DSI::DSI_DATE_MODIFIED_COLUMN_TAG:
        case DSI::DSI_TABLE_GUID_COLUMN_TAG:
        case DSI::DSI_PROPID_COLUMN_TAG:
            return DSIExtOutputNull(io_data);
        default:
            DSI::DSIColumnErrors::ThrowInvalidColumnNum(static_cast<talvo_uint16>(in_columnTag));
    }
}

bool DSIExtTablesMetadataSource::Move(DSI::DSIDirection in_direction, talvo_int64 /* in_offset */)
{
    DSIExtCheckForwardOnly(in_direction);
    return GetNextProcedureOrTable();
}
}
}
