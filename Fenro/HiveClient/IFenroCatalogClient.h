#pragma once
// The bulk tables request a metadata cache sends through a backend client, which fills the cache's
// tree itself. A client that answers it implements this next to IFenroHiveClient.

#include "Fenro/Core/FenroTableDescription.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"

namespace Talvo
{
namespace Fenro
{
    class FenroCatalogMetadataCache;
    class IFenroHiveClient;

    class IFenroCatalogClient
    {
    public:
        virtual ~IFenroCatalogClient() {}

        /// One tables request with the three filters, every table added to io_cache; false, with
        /// nothing sent, when tables are listed by queries.
        virtual bool GetTables(const Support::talvo_wstring& in_catalog, const Support::talvo_wstring& in_schema,
                               const Support::talvo_wstring& in_table, FenroCatalogMetadataCache& io_cache) = 0;
    };

    /// The client's catalog side; raises "FenroCatalogUnavailable" for a client without one.
    IFenroCatalogClient& GetCatalogClient(IFenroHiveClient& in_client);
}
}
