#pragma once
// The data engine of one statement: prepares each statement text for the server, cleaned of the
// driver's synthetic catalog and temporary-schema qualifiers, and owns the statement's metadata
// cache.

#include "SQLEngine/DSIExt/DSIExtSqlDataEngine.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"

#include <string>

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

    class FenroDataEngine : public SQLEngine::DSIExtSqlDataEngine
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

        /// Catalog functions are answered by a later layer: "FenroCatalogUnavailable".
        Support::AutoPtr<DSI::DSIMetadataSource> MakeNewMetadataTable(
            DSI::DSIMetadataTableID in_metadataTableID,
            std::map<DSI::DSIOutputMetadataColumnTag, Support::talvo_wstring>& in_restrictions,
            const std::vector<DSI::DSIMetadataFilter*>& in_filters, const Support::talvo_wstring& in_escapeChar,
            const Support::talvo_wstring& in_identifierQuoteChar, bool in_isMetadataID) override;

        /// Tables are opened by the SQL engine, which this driver does not run yet:
        /// "FenroCatalogUnavailable".
        Support::SharedPtr<SQLEngine::DSIExtResultSet> OpenTable(const Support::talvo_wstring& in_catalog,
                                                                 const Support::talvo_wstring& in_schema,
                                                                 const Support::talvo_wstring& in_table,
                                                                 SQLEngine::DSIExtTableOpenType in_openType) override;

        FenroMetadataCache& GetMetadataCache() { return *m_metadataCache; }

        /// The statement text the SQL engine would parse, and the cleaned text that is sent.
        const Support::talvo_wstring& GetSqlStatement() const { return m_sqlStatement; }
        const std::string& GetPassThroughText() const { return m_passThroughText; }

    private:
        Support::AutoPtr<FenroMetadataCache> m_metadataCache;
        FenroStatement& m_statement;
        FenroSettings& m_settings;
        FenroCurrentDatabaseManager& m_currentDatabaseManager;
        std::string m_currentCatalog;
        std::string m_currentDatabase;
        Support::talvo_wstring m_sqlStatement;
        std::string m_insertClause;
        std::string m_passThroughText;
        Support::ILogger* m_log;
        bool m_prepareCalled;
    };
}
}
