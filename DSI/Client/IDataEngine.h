#pragma once
// The data store's engine of one statement: prepares SQL and answers catalog functions.

#include "DSI/Client/DSIMetadataSource.h"
#include "DSI/Client/DSIMetadataTableID.h"
#include "DSI/Client/DSIOutputMetadataColumnTag.h"
#include "DSI/Core/IQueryExecutor.h"
#include "DSI/Core/IResult.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"

#include <map>
#include <vector>

namespace Talvo
{
namespace Support
{
    class Variant;
}

namespace DSI
{
    class CatalogFunctionHelper;
    class DSIMetadataFilter;
    class DSIOutputMetadataColumn;

    /// Owned by its statement. The ODBC layer calls Prepare, SetDirectExecute and
    /// MakeNewMetadataResult; the other operations are the steps of the catalog pipeline, which
    /// derived engines may replace.
    class IDataEngine
    {
    public:
        virtual ~IDataEngine();

        /// The result of a catalog function, owned by the caller. in_restrictions are the
        /// function's arguments in order; the escape and quote strings are the connection's;
        /// in_isMetadataID is the statement's SQL_ATTR_METADATA_ID.
        virtual Support::AutoPtr<IResult> MakeNewMetadataResult(
            DSIMetadataTableID in_metadataTableID,
            const std::vector<Support::Variant>& in_restrictions,
            const Support::talvo_wstring& in_escapeChar,
            const Support::talvo_wstring& in_identifierQuoteChar,
            bool in_isMetadataID) = 0;

        /// The executor of in_sqlQuery, owned by the caller; in_autoPopulateIPD asks for the
        /// parameters to be described.
        virtual Support::AutoPtr<IQueryExecutor> Prepare(
            const Support::talvo_wstring& in_sqlQuery,
            bool in_autoPopulateIPD) = 0;

        /// Announces that the next Prepare serves a direct execution.
        virtual void SetDirectExecute() = 0;

        /// The data store's rows of one catalog kind, owned by the caller; empty when it has
        /// none of that kind. The filters stay the caller's.
        virtual Support::AutoPtr<DSIMetadataSource> MakeNewMetadataTable(
            DSIMetadataTableID in_metadataTableID,
            std::map<DSIOutputMetadataColumnTag, Support::talvo_wstring>& in_restrictions,
            const std::vector<DSIMetadataFilter*>& in_filters,
            const Support::talvo_wstring& in_escapeChar,
            const Support::talvo_wstring& in_identifierQuoteChar,
            bool in_isMetadataID) = 0;

        /// Sizes and collations of the catalog result's character columns.
        virtual const CatalogFunctionHelper& GetCatalogFunctionHelper() const = 0;

        /// Joins source, columns and filters into the catalog result. Takes the source, and the
        /// result takes the contents of both vectors.
        virtual Support::AutoPtr<IResult> GetMetadataResultImplementation(
            DSIMetadataTableID in_metadataTableID,
            std::map<DSIOutputMetadataColumnTag, Support::talvo_wstring>& in_restrictions,
            Support::AutoPtr<DSIMetadataSource> in_source,
            std::vector<DSIOutputMetadataColumn*>& io_outputColumns,
            std::vector<DSIMetadataFilter*>& io_filters) = 0;

        /// Whether the application works with ODBC 3 (rather than 2).
        virtual bool IsODBCVersion3() const = 0;

        /// Called before the engine serves the statement's next prepare, direct execution or
        /// catalog function, once nothing made for the last one is left: makes the engine what a
        /// new one would be, and says so; false (the default) when it cannot, and the statement
        /// makes a new engine.
        virtual bool Renew() { return false; }

    protected:
        IDataEngine();

    private:
        IDataEngine(const IDataEngine&) = delete;
        IDataEngine& operator=(const IDataEngine&) = delete;
    };
}
}
