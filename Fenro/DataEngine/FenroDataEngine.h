#pragma once
// The data engine of one statement: prepares each statement text for the server, cleaned of the
// driver's synthetic catalog and temporary-schema qualifiers, through the SQL engine and the
// driver's SQL generator unless native-query mode is on, and owns the statement's metadata cache.

#include "Fenro/DataEngine/FenroCaseInsensitiveMetadataResult.h"
#include "SQLEngine/DSIExt/DSIExtSqlDataEngine.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/Variant.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"

#include <exception>
#include <string>
#include <vector>

namespace Talvo
{
namespace Support
{
    class ErrorException;
    class ILogger;
}

namespace SQLEngine
{
    class AEStatement;
}

namespace Fenro
{
    class FenroAETreeXmlGenerator;
    class FenroCurrentDatabaseManager;
    class FenroMetadataCache;
    class FenroSettings;
    class FenroStatement;
    class FenroTemporaryTableManager;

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

        /// As new: the current catalog and database read again, a new metadata cache (a
        /// listing or columns read for the last statement are not taken as current), no
        /// context, and nothing left of the last statement's text or catalog arguments.
        bool Renew() override;

        /// In native-query mode a pass-through executor over the cleaned text; otherwise the
        /// SQL engine's executor of the statement, or when the engine road fails, a pass-through
        /// executor over the cleaned (or rebuilt) text, unless the error is one the application
        /// must see or the text holds parameter markers. in_autoPopulateIPD is not used.
        Support::AutoPtr<DSI::IQueryExecutor> Prepare(const Support::talvo_wstring& in_sqlQuery,
                                                      bool in_autoPopulateIPD) override;

        /// The statement text cleaned of the synthetic qualifiers (UTF-8), as native-query mode
        /// sends it; the text the engine parses is kept for Prepare, and its UTF-8 goes to
        /// out_statement when given, unless the cleaning cannot change it (left empty then).
        std::string PrepareText(const Support::talvo_wstring& in_sqlQuery, std::string* out_statement = nullptr);

        /// The executor of the engine's tree: the server's text written by the driver's SQL
        /// generator; CREATE TABLE and DROP TABLE pass through as written.
        Support::AutoPtr<DSI::IQueryExecutor> CreateQueryExecutor(
            Support::AutoPtr<SQLEngine::AEStatements> in_statements) override;

        /// As for a statement sent to the server: QueryTimeoutOverride replaces the statement's
        /// own time-out once the connection is made.
        talvo_uint32 GetCallTimeOut(talvo_uint32 in_statementTimeOut) override;

        /// At TRACE level, logs the statement's tree as XML.
        void LogAETreeXML(SQLEngine::AEStatement* in_statement);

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

        /// CREATE TABLE and DROP TABLE on the server, for the engine's own statements. Names are
        /// lower-cased; an empty schema is the current database.
        void CreateTable(Support::SharedPtr<SQLEngine::TableSpecification> in_specification) override;
        void DropTable(const Support::talvo_wstring& in_catalog, const Support::talvo_wstring& in_schema,
                       const Support::talvo_wstring& in_table, SQLEngine::DSIExtTableDropOption in_option) override;

        /// While a statement is prepared the check reads the statement's metadata cache; at any
        /// other time (an execution's check) the cache first forgets the table, so the server
        /// is asked what it has now.
        bool DoesTableExist(const Support::talvo_wstring& in_catalog, const Support::talvo_wstring& in_schema,
                            const Support::talvo_wstring& in_table) override;

        FenroMetadataCache& GetMetadataCache() { return *m_metadataCache; }

        /// Before the engine builds in_statement: a query's execution shows a changed table (or
        /// reads its tables by name), so it may be built over kept columns of any age; anything
        /// else takes them only a second after they were read.
        void ChooseKeptColumnsAge(const std::string& in_statement);

        /// The statement text the SQL engine parses, the head of an INSERT ... SELECT whose query
        /// alone went through it, and the cleaned text that is sent when it does not.
        const Support::talvo_wstring& GetSqlStatement() const { return m_sqlStatement; }
        const std::string& GetInsertClause() const { return m_insertClause; }
        const std::string& GetPassThroughText() const { return m_passThroughText; }

    private:
        /// Sets a flag for the life of a call, and puts back what it held as the call leaves.
        struct FlagWhile
        {
            explicit FlagWhile(bool& io_flag, bool in_value = true) : m_flag(io_flag), m_before(io_flag)
            {
                io_flag = in_value;
            }
            ~FlagWhile() { m_flag = m_before; }
            FlagWhile(const FlagWhile&) = delete;
            FlagWhile& operator=(const FlagWhile&) = delete;

            bool& m_flag;
            const bool m_before;
        };

        /// The metadata cache a new engine starts with.
        FenroMetadataCache* NewMetadataCache();

        /// A schema name as the server takes it: lower-cased UTF-8, the current database when
        /// empty.
        std::string ServerSchemaName(const Support::talvo_wstring& in_schema) const;

        /// The connection's keeper of "#" tables, through the statement.
        FenroTemporaryTableManager& GetTemporaryTableManager();

        /// Forgets what the statement and its connection keep of the table (its columns above all).
        void ForgetTableOfConnection(const Support::talvo_wstring& in_catalog, const std::string& in_schema,
                                     const std::string& in_table);

        /// Only inside a handler of in_error: rethrows it when it may not fall back to the
        /// application's text.
        void ThrowIfCantFallback(const Support::ErrorException& in_error);

        /// Raises the engine's "TableOrViewNotFound" (42S02) for the first name that in_text
        /// (UTF-8) qualifies by the temporary schema and that is no temporary view of the
        /// session, unless in_cleanedText, the text to send, is DROP VIEW IF EXISTS of that name
        /// alone: then true, for there is nothing to drop. Asks the server for the views only
        /// when the text names that schema.
        bool CheckTempSchemaNames(const std::string& in_text, const std::string& in_cleanedText);

        /// The engine's executor of m_sqlStatement in out_executor, or false with the error in
        /// io_lastError once it is logged (in_isSubQuery: the query of an INSERT ... SELECT). A
        /// build that failed over columns kept more than a second (IsStaleColumnsError) is made
        /// once more over columns read again.
        bool TryEnginePrepare(bool in_flag, bool in_isSubQuery, Support::AutoPtr<DSI::IQueryExecutor>& out_executor,
                              std::exception_ptr& io_lastError);

        /// A column not found, or a table whose columns changed since they were read.
        static bool IsStaleColumnsError(const Support::ErrorException& in_error);

        /// Whether in_text, the UTF-8 of m_sqlStatement, is INSERT INTO|OVERWRITE [TABLE] target
        /// ... SELECT ...: then m_insertClause holds the head and out_query the SELECT to the end.
        bool SplitInsertSelect(const std::string& in_text, std::string& out_query);

        /// Writes m_fallbackText once a statement, when the statement may fall back to it.
        void WriteFallbackText();

        /// A pass-through executor over in_text in the server's quoting (in_isWritten: in_text is
        /// in it already), or the engine's error in_lastError rethrown when the text has no such
        /// form or holds parameter markers, whose values would not reach the server.
        Support::AutoPtr<DSI::IQueryExecutor> MakePassThroughExecutor(std::string in_text, bool in_isWritten,
                                                                      const std::exception_ptr& in_lastError);

        Support::AutoPtr<DSI::IResult> MakeNewMetadataResultForPrimaryandForeignKeys(
            DSI::DSIMetadataTableID in_id, const std::vector<Support::Variant>& in_restrictions,
            const Support::talvo_wstring& in_escapeChar, const Support::talvo_wstring& in_identifierQuoteChar,
            bool in_isMetadataId);

        /// "FenroRestrictionsOnPkFkNotSupported" for foreign keys asked of a primary-key table alone.
        void CheckUnsupportedRestrictionsForPrimaryandForeignKeys(DSI::DSIMetadataTableID in_id);

        std::vector<Support::Variant> m_restrictions;
        Support::AutoPtr<FenroMetadataCache> m_metadataCache;
        Support::AutoPtr<FenroAETreeXmlGenerator> m_aeTreeXmlGenerator;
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
        // m_passThroughText in the server's quoting, sent when the server refuses the generated
        // text; empty and not sent when it has no such form.
        std::string m_fallbackText;
        bool m_isFallbackWritten;
        // Whether WriteFallbackText is still to write m_fallbackText for this statement.
        bool m_mayFallBack;
        Support::ILogger* m_log;
        bool m_isMetadataId;
        bool m_argsAreIdentifiers;
        bool m_prepareCalled;
        bool m_metadataRequested;
        // The engine builds the tree of a statement being prepared.
        bool m_isEnginePreparing = false;
        // OpenTable serves an execution's existence check.
        bool m_isExecutionCheck = false;
    };
}
}
