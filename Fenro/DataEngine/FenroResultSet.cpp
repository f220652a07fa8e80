/*
 * Adds to the base class the choice between a row count and a result set, plus public entries to
 * its cell and segment readers. The choice is made once, at construction, and base code such as
 * GetSelectColumns and AreColumnsBulkReadable picks it up through GetResultType. A caller has to
 * move to a row before it reads cells.
 */
#include "Fenro/DataEngine/FenroResultSet.h"

#include "Fenro/SQLizer/FenroHiveResultSetUtilities.h"
#include "Fenro/HiveClient/FenroQueryExecutionContext.h"
#include "Support/Logging/LogHelpers.h"
#include "Support/TypedDataWrapper/SqlData.h"

#include <limits>

namespace Talvo
{
namespace Fenro
{
namespace
{
    constexpr const char* LOG_NAMESPACE = "Talvo::Gravlin";
    constexpr const char* LOG_CLASS = "GVResultSet";
}

// The statement is taken from in_context here, so in_context must not be null, although the base
// constructor accepts null.
FenroResultSet::FenroResultSet(FenroQueryExecutionContext* in_context, FenroStatement& in_statement,
                               FenroSettings& in_settings) :
    FenroResultSetBase(in_statement, in_settings, in_context),
    m_hasRowCountResult(FenroHiveResultSetUtilities::HasRowCountResult(in_context->GetStatement(), in_settings))
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "GVResultSet");
}

FenroResultSet::~FenroResultSet()
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "~GVResultSet");
}

DSI::DSIResultType FenroResultSet::GetResultType()
{
    return m_hasRowCountResult ? DSI::DSI_ROW_COUNT : DSI::DSI_RESULT_SET;
}

bool FenroResultSet::HasRowCount()
{
    return m_hasRowCountResult || FenroResultSetBase::HasRowCount();
}

bool FenroResultSet::IsBulkFetchSupported(std::set<talvo_uint16>& io_columns)
{
    return AreColumnsBulkReadable(io_columns);
}

talvo_uint64 FenroResultSet::BulkFetch(talvo_uint64 in_rowCount, const std::vector<DSI::IBulkProcessor*>& in_processors)
{
    return FetchSegments(in_rowCount, in_processors);
}

talvo_int64 FenroResultSet::RetrieveData(talvo_uint16 in_column, Support::SqlData& io_data, talvo_uint64 in_offset,
                                         talvo_int64 in_maxSize)
{
    if (in_offset > static_cast<talvo_uint64>(std::numeric_limits<talvo_int64>::max()))
    {
        // The base form raises its number-cast error before anything is read.
        return FenroResultSetBase::RetrieveData(in_column, io_data, in_offset, in_maxSize);
    }
    // True means part of the value is still unread, so no length is given. A null cell reports 0
    // just as an empty value does; only io_data.IsNull() tells them apart.
    if (RetrieveCell(in_column, io_data, static_cast<talvo_int64>(in_offset), in_maxSize))
    {
        return NO_TOTAL;
    }
    return io_data.IsNull() ? 0 : static_cast<talvo_int64>(io_data.GetLength());
}
}
}
