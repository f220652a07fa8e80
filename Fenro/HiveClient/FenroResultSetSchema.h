#pragma once
// The result columns a statement's context hands to the ODBC layer.

#include "DSI/Client/DSIResultSetColumns.h"
#include "Support/PlatformAbstraction/AutoPtr.h"

namespace Talvo
{
namespace Fenro
{
    struct _FenroResultSetSchema
    {
        /// Columns the data engine already knows from its own preparation (not owned); null
        /// otherwise.
        DSI::IColumns* m_givenColumns = nullptr;
        /// Columns built from the server's schema.
        Support::AutoPtr<DSI::DSIResultSetColumns> m_ownedColumns;
        /// What callers get: one of the two above.
        DSI::IColumns* m_currentColumns = nullptr;
        /// Set once the columns were built after an execution.
        bool m_isRetrieved = false;
        /// The given columns are a table's own, selected by `*`: the server names the reply's
        /// columns as they are named, so a reply of other names or another count comes from a
        /// table changed since they were read.
        bool m_isGivenTableColumns = false;
        /// Set when the reply's columns were not named as the given table columns.
        bool m_isGivenTableChanged = false;
    };
}
}
