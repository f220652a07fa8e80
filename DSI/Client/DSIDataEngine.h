#pragma once
// The data engine base: the catalog pipeline shared by every data store.

#include "DSI/Client/CatalogFunctionHelper.h"
#include "DSI/Client/IDataEngine.h"
#include "Tools/TalvoTypes.h"

namespace Talvo
{
namespace Support
{
    class ILogger;
}

namespace DSI
{
    class IStatement;

    /// Builds catalog results from the restrictions: filters, the restriction map, the data
    /// store's rows (MakeNewMetadataTable), the standard columns and the filtered result,
    /// adapted for OLE DB clients. A data store supplies Prepare and MakeNewMetadataTable.
    class DSIDataEngine : public IDataEngine
    {
    public:
        /// The helper type derived engines extend; declared first so the name means it
        /// throughout the class.
        typedef DSI::CatalogFunctionHelper CatalogFunctionHelper;

        /// Reads the environment's data-access API and ODBC version once; the helper is bound
        /// to the statement's connection. in_statement owns the engine.
        explicit DSIDataEngine(IStatement* in_statement);

        ~DSIDataEngine() override;

        /// Filters, restriction map, source, columns, filtered result, API adapter, in that
        /// order; on failure everything built so far is destroyed and the error passes on.
        Support::AutoPtr<IResult> MakeNewMetadataResult(
            DSIMetadataTableID in_metadataTableID,
            const std::vector<Support::Variant>& in_restrictions,
            const Support::talvo_wstring& in_escapeChar,
            const Support::talvo_wstring& in_identifierQuoteChar,
            bool in_isMetadataID) override;

        void SetDirectExecute() override;

        const CatalogFunctionHelper& GetCatalogFunctionHelper() const override;

        /// A FilteredMetadataResult over the source, or over an empty source when there is
        /// none (and then without filtering).
        Support::AutoPtr<IResult> GetMetadataResultImplementation(
            DSIMetadataTableID in_metadataTableID,
            std::map<DSIOutputMetadataColumnTag, Support::talvo_wstring>& in_restrictions,
            Support::AutoPtr<DSIMetadataSource> in_source,
            std::vector<DSIOutputMetadataColumn*>& io_outputColumns,
            std::vector<DSIMetadataFilter*>& io_filters) override;

        bool IsODBCVersion3() const override;

        /// The statement's log.
        Support::ILogger* GetLog();

    protected:
        /// For a derived engine's Renew: the next Prepare serves no direct execution until
        /// SetDirectExecute says so, as on a new engine.
        void ForgetDirectExecute() { m_isDirectExecute = false; }

        /// The restrictions of a type-information request with the date, time and timestamp
        /// codes of the other ODBC version mapped to this application's; for OLE DB one Int16 0.
        /// Every restriction must be an Int16 (an assertion otherwise).
        std::vector<Support::Variant> MapTypeValuesIfNecessary(
            const std::vector<Support::Variant>& in_restrictions,
            talvo_int32 in_api);

        /// Whether this layer filters catalog rows (driver property
        /// DSI_DRIVER_PASSDOWN_METADATA_FILTERS is 1).
        bool ShouldPerformFiltering() const;

        bool IsOLEDB() const;

        /// The OLE DB schema adapter of the kind around in_result when in_api is OLE DB and the
        /// kind has one; otherwise in_result itself.
        Support::AutoPtr<IResult> AdaptResultForAPI(
            talvo_uint32 in_api,
            DSIMetadataTableID in_metadataTableID,
            const std::vector<Support::Variant>& in_restrictions,
            Support::AutoPtr<IResult> in_result);

        /// The owning statement.
        IStatement* m_statement;

        /// Set by SetDirectExecute for derived engines; never read here.
        bool m_isDirectExecute;

        /// The environment's data-access API (3: OLE DB).
        talvo_int32 m_apiType;

        bool m_isODBCVersion3;

        CatalogFunctionHelper m_catalogFunctionHelper;
    };
}
}
