#pragma once
// Lengths and collations of the character columns of catalog results.

#include "DSI/Client/DSIMetadataTableID.h"
#include "DSI/Client/DSIOutputMetadataColumnTag.h"
#include "Support/PlatformAbstraction/SharedPtr.h"

namespace Talvo
{
namespace DSI
{
    class ICollation;
    class IConnection;

    /// Bound to one connection, whose name-length limits size the name columns. Each data
    /// engine embeds one (as its nested CatalogFunctionHelper); a driver derives its own to
    /// answer some tags itself and passes the rest here.
    class CatalogFunctionHelper
    {
    public:
        /// in_connection is not owned and must outlive the helper.
        explicit CatalogFunctionHelper(IConnection* in_connection);

        virtual ~CatalogFunctionHelper();

        /// The length in characters of in_tag's column (0 for non-string columns). Name columns
        /// take the connection's limit, where a stored 0 (no limit) gives 1024. A tag without a
        /// column throws DSIException "InvalidColumnTag". The kind is not consulted.
        virtual talvo_uint16 GetColumnSize(DSIOutputMetadataColumnTag in_tag, DSIMetadataTableID in_kind) const;

        /// The default column collation for every tag and kind.
        virtual Support::SharedPtr<ICollation> GetStringCollation(
            DSIOutputMetadataColumnTag in_tag,
            DSIMetadataTableID in_kind) const;

        /// DSIException "InvalidColumnTag" with the tag in decimal.
        [[noreturn]] static void ThrowInvalidColumnTag(talvo_int32 in_tag);

    protected:
        IConnection* m_connection;

    private:
        CatalogFunctionHelper(const CatalogFunctionHelper&) = delete;
        CatalogFunctionHelper& operator=(const CatalogFunctionHelper&) = delete;
    };
}
}
