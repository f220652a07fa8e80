#pragma once
// Hooks through which a data store adjusts how the ODBC layer behaves.

#include "DSI/Client/DSIMetadataTableID.h"
#include "Support/PlatformAbstraction/Variant.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"

#include <map>

namespace Talvo
{
namespace DSI
{
    class IConnection;
    class IQueryExecutor;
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

        /// How the application connects: 0 SQLBrowseConnect, 1 SQLConnect, 2 SQLDriverConnect.
        enum ConnectionMethod : talvo_int32
        {
            CONNECTION_METHOD_BROWSE_CONNECT = 0,
            CONNECTION_METHOD_CONNECT = 1,
            CONNECTION_METHOD_DRIVER_CONNECT = 2
        };

        /// Told before a connect function works on the connection; the default does nothing.
        virtual void NotifyConnectionMethod(IConnection&, ConnectionMethod) {}

        /// Whether an empty SQLConnect user name or password counts as absent; the default keeps
        /// both as given.
        virtual void SQLConnectEmptyStringAsNull(bool& out_userNameEmptyIsNull, bool& out_passwordEmptyIsNull)
        {
            out_userNameEmptyIsNull = false;
            out_passwordEmptyIsNull = false;
        }

        /// May replace the value of a sensitive data-source setting as it is read (a secret kept
        /// elsewhere, for example); the default leaves it unchanged.
        virtual void GetSensitiveKeyValue(IConnection&, const Support::talvo_wstring&, Support::Variant&,
                                          const std::map<Support::talvo_wstring, Support::Variant,
                                                         Support::talvo_wstring::CaseInsensitiveComparator>&)
        {
        }

        /// Whether autocommit may be switched off on a data store without transactions (the
        /// transactions are then not real). The default answers no.
        virtual bool AllowFakeTransactions(IConnection&) { return false; }

        /// True when the data store keeps the parameter-set statuses itself, so the ODBC layer
        /// records them in an array of its own instead of the application's; the default
        /// answers no.
        virtual bool HandleParameterSetStatuses(IQueryExecutor&, talvo_uint16* /*in_ipdStatusArray*/,
                                                talvo_uint16* /*in_apdOperationArray*/, talvo_uint64 /*in_count*/)
        {
            return false;
        }

    private:
        ODBCSemantics(const ODBCSemantics&) = delete;
        ODBCSemantics& operator=(const ODBCSemantics&) = delete;
    };
}
}
