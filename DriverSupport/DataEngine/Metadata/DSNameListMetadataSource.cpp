/*
 * Serves a fixed list of names as a forward-only row set with a single filled column. Move steps
 * through the list, GetMetadata reads the name at the current position, and CloseCursor makes the
 * next Move begin again. The two derived classes differ only in the column tag they pass to the
 * base.
 */
#include "DriverSupport/DataEngine/Metadata/DSNameListMetadataSource.h"

#include "DSI/Core/DSITypeUtilities.h"

namespace Talvo
{
namespace DriverSupport
{
DSNameListMetadataSource::DSNameListMetadataSource(
    const std::map<DSI::DSIOutputMetadataColumnTag, Support::talvo_wstring>& in_restrictions,
    const std::vector<Support::talvo_wstring>& in_names,
    DSI::DSIOutputMetadataColumnTag in_tag) :
    DSIMetadataSource(in_restrictions),
    m_names(in_names),
    m_currentIndex(0),
    m_hasStarted(false),
    m_tag(in_tag)
{
}

DSNameListMetadataSource::~DSNameListMetadataSource()
{
}

void DSNameListMetadataSource::CloseCursor()
{
    // The index may stay where it is: the next Move resets it, and until then GetMetadata refuses
    // to read.
    m_hasStarted = false;
}

bool DSNameListMetadataSource::GetMetadata(
    DSI::DSIOutputMetadataColumnTag in_columnTag,
    Support::SqlData* io_data,
    talvo_int64 in_offset,
    talvo_int64 in_maxSize)
{
    // Reading before the first row or after the last would read outside the list.
    if ((in_columnTag != m_tag) || !m_hasStarted || (m_currentIndex >= m_names.size()))
    {
        return false;
    }
    return DSI::DSITypeUtilities::OutputWVarCharStringData(m_names[m_currentIndex], io_data, in_offset, in_maxSize);
}

// The first call only lands on index 0, later ones advance. With two names the results are true,
// true, false; an empty list gives false at once.
bool DSNameListMetadataSource::Move(DSI::DSIDirection /*in_direction*/, talvo_int64 /*in_offset*/)
{
    if (m_hasStarted)
    {
        // Stops at the list size, so calls after the end keep returning false and the index never
        // runs on.
        if (m_currentIndex < m_names.size())
        {
            ++m_currentIndex;
        }
    }
    else
    {
        m_hasStarted = true;
        m_currentIndex = 0;
    }
    return m_currentIndex < m_names.size();
}

DSCatalogOnlyMetadataSource::DSCatalogOnlyMetadataSource(
    const std::map<DSI::DSIOutputMetadataColumnTag, Support::talvo_wstring>& in_restrictions,
    const std::vector<Support::talvo_wstring>& in_catalogNames) :
    DSNameListMetadataSource(in_restrictions, in_catalogNames, DSI::DSI_CATALOG_NAME_COLUMN_TAG)
{
}

DSSchemaOnlyMetadataSource::DSSchemaOnlyMetadataSource(
    const std::map<DSI::DSIOutputMetadataColumnTag, Support::talvo_wstring>& in_restrictions,
    const std::vector<Support::talvo_wstring>& in_schemaNames) :
    DSNameListMetadataSource(in_restrictions, in_schemaNames, DSI::DSI_SCHEMA_NAME_COLUMN_TAG)
{
}
}
}
