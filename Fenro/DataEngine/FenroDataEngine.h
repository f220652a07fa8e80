#pragma once
// The data engine of one statement: prepares each statement text for the server, cleaned of the
// driver's synthetic catalog and temporary-schema qualifiers, and owns the statement's metadata
// cache.

#include "Fenro/DataEngine/FenroCaseInsensitiveMetadataResult.h"
#include "SQLEngine/DSIExt/DSIExtSqlDataEngine.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/Variant.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"

#include <string>
#include <vector>

namespace Talvo
{
namespace Support
{
    class ILogger;
}

namespace Fenro
{
    class FenroCurrentDatabaseManager;
    class FenroMetadataCache;
    class FenroSettings;
    class FenroStatement;

    /// Sizes the columns of catalog results: REMARKS by MaxCommentLen.
    class FenroCatalogFunctionHelper : public DSI::CatalogFunctionHelper
    {
    public:
        FenroCatalogFunctionHelper(FenroSettings& in_settings, DSI::IConnection* in_connection);

        talvo_uint16 GetColumnSize(DSI::DSIOutputMetadataColumnTag in_tag,
                                   DSI::DSIMetadataTableID in_kind) const override;

    private:
        FenroSettings& m_settings;
    };

    class FenroDataEngine : public SQLEngine::DSIExtSqlDataEngine, public IFenroCaseInsensitiveResultMaker
    {
    public:
        /// The three belong to the statement and its connection and outlive the engine.
        FenroDataEngine(FenroStatement& in_statement, FenroSettings& in_settings,
                        FenroCurrentDatabaseManager& in_manager);

        ~FenroDataEngine() override;

        /// A pass-through executor over the cleaned text. in_autoPopulateIPD is not used.
        Support::AutoPtr<DSI::IQueryExecutor> Prepare(const Support::talvo_wstring& in_sqlQuery,
                                                      bool in_autoPopulateIPD) override;

        /// The text Prepare would send (UTF-8), without making an executor.
        std::string PrepareText(const Support::talvo_wstring& in_sqlQuery);

        /// A catalog function: its arguments recorded, the synthetic catalog resolved, keys
        /// answered by the server's key requests, everything else matched without regard to
        /// letter case unless MixedCaseIdentifier is on.
        Support::AutoPtr<DSI::IResult> MakeNewMetadataResult(DSI::DSIMetadataTableID in_metadataTableID,
                                                             const std::vector<Support::Variant>& in_restrictions,
                                                             const Support::talvo_wstring& in_escapeChar,
                                                             const Support::talvo_wstring& in_identifierQuoteChar,
                                                             bool in_isMetadataID) override;

        /// The plain catalog result for arguments whose letter case was adjusted.
        Support::AutoPtr<DSI::IResult> MakeNewCaseInsensitiveMetadataResult(
            DSI::DSIMetadataTableID in_id, const std::vector<Support::Variant>& in_restrictions,
            const Support::talvo_wstring& in_escapeChar, const Support::talvo_wstring& in_identifierQuoteChar,
            bool in_isMetadataId) override;

        /// The metadata cache's rows for tables, columns, catalogs, schemas and type information;
        /// null for the requests the engine answers itself.
        Support::AutoPtr<DSI::DSIMetadataSource> MakeNewMetadataTable(
            DSI::DSIMetadataTableID in_metadataTableID,
            std::map<DSI::DSIOutputMetadataColumnTag, Support::talvo_wstring>& in_restrictions,
            const std::vector<DSI::DSIMetadataFilter*>& in_filters, const Support::talvo_wstring& in_escapeChar,
            const Support::talvo_wstring& in_identifierQuoteChar, bool in_isMetadataID) override;

        const DSI::CatalogFunctionHelper& GetCatalogFunctionHelper() const override;

        /// The driver's helper over the metadata cache for the latest catalog request.
        Support::AutoPtr<SQLEngine::DSIExtMetadataHelper> CreateMetadataHelper() override;

        /// The system-environment table, or a server table whose columns the cache knows; null
        /// for a table that is not there (also one dropped since it was listed).
        Support::SharedPtr<SQLEngine::DSIExtResultSet> OpenTable(const Support::talvo_wstring& in_catalog,
                                                                 const Support::talvo_wstring& in_schema,
                                                                 const Support::talvo_wstring& in_table,
                                                                 SQLEngine::DSIExtTableOpenType in_openType) override;

        /// A server function in the current catalog, without a schema.
        Support::SharedPtr<SQLEngine::DSIExtProcedure> OpenProcedure(const Support::talvo_wstring& in_catalog,
                                                                     const Support::talvo_wstring& in_schema,
                                                                     const Support::talvo_wstring& in_procedure) override;

        Support::AutoPtr<SQLEngine::DSIExtCustomBehaviorProvider> CreateCustomBehaviorProvider() override;

        FenroMetadataCache& GetMetadataCache() { return *m_metadataCache; }

        /// The statement text the SQL engine would parse, and the cleaned text that is sent.
        const Support::talvo_wstring& GetSqlStatement() const { return m_sqlStatement; }
        const std::string& GetPassThroughText() const { return m_passThroughText; }

    private:
        Support::AutoPtr<DSI::IResult> MakeNewMetadataResultForPrimaryandForeignKeys(
            DSI::DSIMetadataTableID in_id, const std::vector<Support::Variant>& in_restrictions,
            const Support::talvo_wstring& in_escapeChar, const Support::talvo_wstring& in_identifierQuoteChar,
            bool in_isMetadataId);

        /// "FenroRestrictionsOnPkFkNotSupported" for foreign keys asked of a primary-key table alone.
        void CheckUnsupportedRestrictionsForPrimaryandForeignKeys(DSI::DSIMetadataTableID in_id);

        std::vector<Support::Variant> m_restrictions;
        Support::AutoPtr<FenroMetadataCache> m_metadataCache;
        // First non-null arguments of the catalog requests on this engine.
        Support::talvo_wstring m_catalogName;
        Support::talvo_wstring m_schemaName;
        Support::talvo_wstring m_tableName;
        Support::talvo_wstring m_columnName;
        Support::AutoPtr<std::string> m_escapeCharacter;
        FenroStatement& m_statement;
        FenroSettings& m_settings;
        FenroCurrentDatabaseManager& m_currentDatabaseManager;
        FenroCatalogFunctionHelper m_catalogFunctionHelper;
        std::string m_currentCatalog;
        std::string m_currentDatabase;
        Support::talvo_wstring m_sqlStatement;
        std::string m_insertClause;
        std::string m_passThroughText;
        Support::ILogger* m_log;
        bool m_isMetadataId;
        bool m_argsAreIdentifiers;
        bool m_prepareCalled;
        bool m_metadataRequested;
    };
}
}
