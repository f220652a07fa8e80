/*
 * Supplies the neutral defaults of a catalog row source: no custom columns, no overridden
 * metadata, no filters taken and an unknown row count, so a derived source overrides only what it
 * supports.
 */
#include "DSI/Client/DSIMetadataSource.h"

#include "DSI/Core/IResult.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/DSIException.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/LocalizableDiagnostic.h"

using namespace Talvo::Support;

namespace Talvo
{
namespace DSI
{
DSIMetadataSource::DSIMetadataSource(const std::map<DSIOutputMetadataColumnTag, talvo_wstring>& in_restrictions) :
    m_restrictions(in_restrictions)
{
}

DSIMetadataSource::~DSIMetadataSource()
{
}

void DSIMetadataSource::GetCustomColumns(std::vector<DSICustomMetadataColumn*>& /* out_customColumns */)
{
}

// Throws because the base declares no custom columns. A source that adds some in GetCustomColumns
// has to override this too, or reading them ends in this exception.
bool DSIMetadataSource::GetCustomMetadata(
    talvo_uint16 /* in_columnID */,
    SqlData* /* io_data */,
    talvo_int64 /* in_offset */,
    talvo_int64 /* in_maxSize */)
{
    TALVO_THROW(DSIException(LocalizableDiagnostic(DSI_ERROR, L"FuncNotSupported")));
}

talvo_uint64 DSIMetadataSource::GetRowCount()
{
    return IResult::ROW_COUNT_UNKNOWN;
}

void DSIMetadataSource::GetOverriddenColumnMetadata(
    DSIOverriddenTypeMap& /* io_types */,
    DSIOverriddenColumnMap& /* io_columns */) const
{
}

void DSIMetadataSource::PassdownFilters(std::vector<DSIMetadataFilter*>& /* io_filters */)
{
}
}
}
