#include "SQLEngine/Metadata/DSIExtProceduresMetadataSource.h"

#include "DSI/Client/DSIColumnErrors.h"
#include "DSI/Core/DSITypeUtilities.h"
#include "SQLEngine/DSIExt/DSIExtProcedure.h"
#include "SQLEngine/DSIExt/DSIExtSqlDataEngine.h"
#include "SQLEngine/Metadata/DSIExtMetadataSupport.h"
#include "Support/Exceptions/AssertHelpers.h"

#include <sqlext.h>

using namespace Talvo::Support;

namespace Talvo
{
namespace SQLEngine
{
namespace
{
    /// The counts of parameters and result sets are not reported.
    const talvo_int32 NOT_REPORTED = -1;
}

DSIExtProceduresMetadataSource::DSIExtProceduresMetadataSource(
    const std::map<DSI::DSIOutputMetadataColumnTag, talvo_wstring>& in_restrictions,
    AutoPtr<DSIExtMetadataHelper> in_metadataHelper,
    DSIExtSqlDataEngine* in_dataEngine) :
    DSIExtPartiallyFilteredMetadataSource(in_restrictions, std::move(in_metadataHelper), DSI::DSI_PROCEDURE_NAME_COLUMN_TAG,
                                          !in_dataEngine->IsODBCVersion3()),
    m_dataEngine(in_dataEngine)
{
}

DSIExtProceduresMetadataSource::~DSIExtProceduresMetadataSource()
{
}

void DSIExtProceduresMetadataSource::CloseCursor()
{
    m_currentProcedure = SharedPtr<DSIExtProcedure>();
}

bool DSIExtProceduresMetadataSource::Move(DSI::DSIDirection in_direction, talvo_int64 /* in_offset */)
{
    DSIExtCheckForwardOnly(in_direction);
    m_currentProcedure = SharedPtr<DSIExtProcedure>();
    m_currentProcedure = OpenNextProcedure(*m_dataEngine);
    return !m_currentProcedure.IsNull();
}

bool DSIExtProceduresMetadataSource::GetMetadata(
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
        case DSI::DSI_NUM_INPUT_PARAMS_COLUMN_TAG:
        case DSI::DSI_NUM_OUTPUT_PARAMS_COLUMN_TAG:
        case DSI::DSI_NUM_RESULT_SETS_COLUMN_TAG:
            return DSIExtOutputInt32(NOT_REPORTED, io_data);
        case DSI::DSI_PROCEDURE_TYPE_COLUMN_TAG:
            TALVO_ASSERT(!m_currentProcedure.IsNull());
            return DSIExtOutputInt16(m_currentProcedure->HasReturnValue() ? SQL_PT_FUNCTION : SQL_PT_PROCEDURE, io_data);
        case DSI::DSI_REMARKS_COLUMN_TAG:
        case DSI::DSI_DATE_CREATED_COLUMN_TAG:
        case DSI::DSI_DATE_MODIFIED_COLUMN_TAG:
        case DSI::DSI_PROCEDURE_DEFINITION_COLUMN_TAG:
            return DSIExtOutputNull(io_data);
        default:
            DSI::DSIColumnErrors::ThrowInvalidColumnNum(static_cast<talvo_uint16>(in_columnTag));
    }
}
}
}
