/*
 * Gives the two larger overrides of a result without rows: both report that nothing was fetched,
 * and neither touches its arguments.
 */
#include "Fenro/DataEngine/FenroRowCountResult.h"

namespace Talvo
{
namespace Fenro
{
talvo_uint64 FenroRowCountResult::BulkFetch(talvo_uint64 /*in_rowCount*/,
                                            const std::vector<DSI::IBulkProcessor*>& /*in_processors*/)
{
    return 0;
}

bool FenroRowCountResult::RetrieveData(talvo_uint16 /*in_column*/, Support::SqlData* /*io_data*/,
                                       talvo_int64 /*in_offset*/, talvo_int64 /*in_maxSize*/)
{
    return false;
}
}
}
