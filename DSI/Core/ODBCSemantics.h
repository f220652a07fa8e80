#pragma once
// Hooks through which a data store adjusts how the ODBC layer behaves.

#include "DSI/Client/DSIMetadataTableID.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"

namespace Talvo
{
namespace DSI
{
    class IConnection;
    class IStatement;

    /// The default hooks; a data store overrides the ones it needs. Made by the driver.
    class ODBCSemantics
    {
    public:
        ODBCSemantics();

        virtual ~ODBCSemantics();

        /// The catalog filter a catalog function uses when the application passes a null
        /// catalog name: the statement's connection's current catalog.
        virtual Support::talvo_wstring GetFilterForNullCatalog(DSIMetadataTableID in_tableId, IStatement& in_statement);

        /// Whether autocommit may be switched off on a data store without transactions (the
        /// transactions are then not real). The default answers no.
        virtual bool AllowFakeTransactions(IConnection&) { return false; }

    private:
        ODBCSemantics(const ODBCSemantics&) = delete;
        ODBCSemantics& operator=(const ODBCSemantics&) = delete;
    };
}
}
