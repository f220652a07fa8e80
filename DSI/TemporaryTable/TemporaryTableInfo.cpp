#include "DSI/TemporaryTable/TemporaryTableInfo.h"

#include "DSI/Client/DSIResultSetColumn.h"
#include "DSI/TemporaryTable/LongDataCacheTable.h"
#include "Support/TypedDataWrapper/SqlData.h"

namespace Talvo
{
namespace DSI
{
TemporaryTableInfo::TemporaryTableInfo(IColumns* in_columns)
    : m_bookmarkSize(0), m_bookmarkColumnNumber(NO_BOOKMARK_COLUMN), m_columns(in_columns), m_hasSourceBookmark(false)
{
}

// The members go in reverse order: the cache table, the LOB flags, the bookmark column and then
// the bookmark buffer.
TemporaryTableInfo::~TemporaryTableInfo()
{
}
}
}
