#include "DSI/Client/DSITableTypeOnlyMetadataSource.h"

#include "DSI/Core/DSITypeUtilities.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/DSIException.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/LocalizableDiagnostic.h"
#include "Support/Exceptions/LocalizableStringVecBuilder.h"

#include <string>

using namespace Talvo::Support;

namespace Talvo
{
namespace DSI
{
DSITableTypeOnlyMetadataSource::DSITableTypeOnlyMetadataSource(
    const std::map<DSIOutputMetadataColumnTag, talvo_wstring>& in_restrictions) :
    DSIMetadataSource(in_restrictions),
    m_hasStarted(false),
    m_currentType(0)
{
    m_tableTypes.push_back(talvo_wstring(L"TABLE"));
    m_tableTypes.push_back(talvo_wstring(L"SYSTEM TABLE"));
    m_tableTypes.push_back(talvo_wstring(L"VIEW"));
}

DSITableTypeOnlyMetadataSource::~DSITableTypeOnlyMetadataSource()
{
}

void DSITableTypeOnlyMetadataSource::CloseCursor()
{
    m_hasStarted = false;
}

bool DSITableTypeOnlyMetadataSource::GetMetadata(
    DSIOutputMetadataColumnTag in_columnTag,
    SqlData* io_data,
    talvo_int64 in_offset,
    talvo_int64 in_maxSize)
{
    if (DSI_TABLE_TYPE_COLUMN_TAG != in_columnTag)
    {
        TALVO_THROW(BadColumnException(LocalizableDiagnostic(
            DSI_ERROR,
            L"InvalidColumnNum",
            LocalizableStringVecBuilder(1).AddParameter(std::to_string(in_columnTag)).GetParameters())));
    }
    // Only valid on a row: reading before the first or past the last is a caller's fault.
    TALVO_ASSERT(m_hasStarted && (m_currentType < m_tableTypes.size()));
    return DSITypeUtilities::OutputWVarCharStringData(m_tableTypes[m_currentType], io_data, in_offset, in_maxSize);
}

bool DSITableTypeOnlyMetadataSource::Move(DSIDirection in_direction, talvo_int64 /* in_offset */)
{
    if (DSI_DIR_NEXT != in_direction)
    {
        TALVO_THROW(DSIException(LocalizableDiagnostic(
            DSI_ERROR,
            L"ResultSetTraverseDirNotSupported",
            LocalizableStringVecBuilder(1).AddParameter(std::to_string(in_direction)).GetParameters())));
    }
    if (!m_hasStarted)
    {
        m_hasStarted = true;
        m_currentType = 0;
    }
    else if (m_currentType < m_tableTypes.size())
    {
        // Stops one past the end, so moving on after the last row keeps answering false.
        ++m_currentType;
    }
    return m_currentType < m_tableTypes.size();
}
}
}
