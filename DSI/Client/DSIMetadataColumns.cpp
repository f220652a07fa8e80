/*
 * Presents two separate column vectors as one list numbered from zero. Lookup, count and logging
 * all put the output columns before the custom ones, and that order must stay the same in all
 * three.
 */
#include "DSI/Client/DSIMetadataColumns.h"

#include "DSI/Client/DSIColumnErrors.h"
#include "DSI/Client/DSICustomMetadataColumn.h"
#include "DSI/Client/DSIOutputMetadataColumn.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Logging/LogHelpers.h"

using namespace Talvo::Support;

namespace Talvo
{
namespace DSI
{
DSIMetadataColumns::DSIMetadataColumns(
    const std::vector<DSIOutputMetadataColumn*>& in_outputColumns,
    const std::vector<DSICustomMetadataColumn*>& in_customColumns) :
    m_outputColumns(in_outputColumns),
    m_customColumns(in_customColumns)
{
}

DSIMetadataColumns::~DSIMetadataColumns()
{
}

IColumn* DSIMetadataColumns::GetColumn(talvo_uint16 in_columnNum) const
{
    const talvo_size_t outputCount = m_outputColumns.size();
    if (in_columnNum < outputCount)
    {
        return m_outputColumns[in_columnNum];
    }
    // The number is at least outputCount here, so the subtraction cannot wrap below zero. With 18
    // output and 2 custom columns, 19 gives custom index 1, while 20 gives 2 and is refused.
    if (in_columnNum - outputCount < m_customColumns.size())
    {
        return m_customColumns[in_columnNum - outputCount];
    }
    DSIColumnErrors::ThrowInvalidColumnNum(in_columnNum);
}

talvo_uint16 DSIMetadataColumns::GetColumnCount() const
{
    // Both sizes together must fit in 16 bits, as column numbers do.
    return static_cast<talvo_uint16>(m_outputColumns.size() + m_customColumns.size());
}

void DSIMetadataColumns::LogColumns(ILogger* in_log) const
{
    TALVO_ASSERT(in_log);
    TALVO_LOG_FUNCTION_ENTRANCE(in_log, "Talvo::DSI", "DSIMetadataColumns", "LogColumns");
    for (const DSIOutputMetadataColumn* column : m_outputColumns)
    {
        column->LogColumn(in_log);
    }
    for (const DSICustomMetadataColumn* column : m_customColumns)
    {
        column->LogColumn(in_log);
    }
}
}
}
