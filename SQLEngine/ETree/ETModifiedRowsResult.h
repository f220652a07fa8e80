#pragma once
// The rows a modified-rows statement changed, one result per parameter set, read from the table
// it changed, which the results keep alive.

#include "DSI/Client/DSIResults.h"
#include "Support/PlatformAbstraction/SharedPtr.h"

namespace Talvo
{
namespace SQLEngine
{
    class DSIExtResultSet;

    namespace ETModifiedRowsResultImpl
    {
        // A base before the results, so that the table is released after them.
        struct TableHolder
        {
            explicit TableHolder(Support::SharedPtr<DSIExtResultSet> in_table) : m_table(std::move(in_table)) {}

            Support::SharedPtr<DSIExtResultSet> m_table;
        };
    }

    class ETModifiedRowsResult : private ETModifiedRowsResultImpl::TableHolder, public DSI::DSIResults
    {
    public:
        /// A null table fails an assertion.
        explicit ETModifiedRowsResult(Support::SharedPtr<DSIExtResultSet> in_table);

        ~ETModifiedRowsResult() override;
    };
}
}
