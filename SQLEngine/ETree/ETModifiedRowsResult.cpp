/*
 * Takes a share of the table and asserts on m_table, because in_table has been moved from by then.
 */
#include "SQLEngine/ETree/ETModifiedRowsResult.h"

#include "SQLEngine/DSIExt/DSIExtResultSet.h"
#include "Support/Exceptions/AssertHelpers.h"

namespace Talvo
{
namespace SQLEngine
{
ETModifiedRowsResult::ETModifiedRowsResult(Support::SharedPtr<DSIExtResultSet> in_table) : TableHolder(std::move(in_table))
{
    TALVO_ASSERT(!m_table.IsNull());
}

ETModifiedRowsResult::~ETModifiedRowsResult() {}
}
}
