#pragma once
// The driver's SQL generator: the statement's tree written in the server's dialect, and the
// statement texts the backend client sends without a tree.

#include "Fenro/Utils/FenroUtils.h"
#include "SQLizer/IFenroBackendTableNames.h"
#include "SQLizer/SQLizerBase.h"
#include "SQLEngine/Parser/PSTypes.h"

#include <string>
#include <vector>

namespace Talvo
{
namespace DSI
{
    class IParameterSource;
}

namespace Support
{
    class ErrorException;
}

namespace SQLEngine
{
    class PSParseNode;
    class PSRootParseNode;
}

namespace Fenro
{
    class FenroSQLizer : public SQLizer::SQLizerBase
    {
    public:
        /// Takes over in_parseTree (the application's statement parsed again); the rest is not
        /// owned. in_statementPrefix is written before the generated statement.
        FenroSQLizer(SQLEngine::DSIExtSqlDataEngine* in_engine, SQLEngine::AENode* in_statement,
                     Support::AutoPtr<SQLEngine::PSRootParseNode> in_parseTree, Support::ILogger* in_logger,
                     IFenroBackendTableNames& in_tableNames, const FenroSettings& in_settings,
                     const std::string& in_statementPrefix, const std::string& in_currentCatalog);

        ~FenroSQLizer() override;

        /// The statement's text, after the prefix when there is one; logged at INFO.
        void Generate(std::string& out_text) override;

        bool IsInsertValues() const { return m_isInsertValues; }

        /// An INSERT whose source is a list of rows.
        static bool IsInsertValues(const SQLEngine::AENode* in_statement);

        /// Whether the statement reads the driver's system-environment table; known after Generate.
        bool IsSysEnvTableQuery() const { return m_isSysEnvTableQuery; }

        /// The values of the next parameter set; in_sources must outlive the next Generate. From
        /// now on parameters are written as their values.
        void SetParamSources(std::vector<DSI::IParameterSource*>* in_sources);

        /// DESC [schema.]table, each part quoted with in_quote.
        static std::string GenerateDescStatement(const std::string& in_schema, const std::string& in_table,
                                                 const std::string& in_quote, const FenroSettings& in_settings);

        /// DROP TABLE IF EXISTS over the qualified, back-quoted name.
        static std::string GenerateDropTableStatement(const std::string& in_catalog, const std::string& in_schema,
                                                      const std::string& in_table, const FenroSettings& in_settings);

        /// The query wrapped so that the server describes its columns without rows:
        /// SELECT * FROM (query) LIMIT_ZERO LIMIT 0.
        static std::string GenerateLimitZeroQuery(const std::string& in_query);

        /// Whether the text, after blanks, begins with SELECT in any letter case.
        static bool IsQueryBeginsWithSelect(const std::string& in_text);

        /// Whether a failure to prepare through the generator reaches the application instead of
        /// sending the application's own text: connection loss, existing or missing tables,
        /// cancellation, and the keys that a pass-through could only hide.
        static bool IsNoFallbackError(const Support::ErrorException& in_error);

        // Dialect overrides.
        void QuoteIdentifier(std::string& io_name) override;
        void QuoteCorrIdentifier(std::string& io_name) override;
        void RectifyBaseTableName(const std::string& in_schema, std::string& io_table) override;
        void HandleTable(SQLEngine::AETable* in_node, std::string& out_text) override;
        void HandleCrossJoin(SQLEngine::AECrossJoin* in_node, std::string& out_text) override;
        void GenerateJoinOperator(SQLEngine::AEJoinType in_type, std::string& out_text) override;
        void HandleTop(SQLEngine::AETop* in_node, std::string& out_text) override;
        void HandleTopNSort(SQLEngine::AETopNSort* in_node, std::string& out_text) override;
        void GenerateTopInternal2(SQLEngine::AEValueExpr* in_limit, SQLEngine::AEQueryOperation* in_operation,
                                  bool in_isPercent, std::string& out_text) override;
        void GenerateTopLevelSelectList(SQLEngine::AEProject* in_node, std::string& out_text) override;
        bool IsExpandSyntheticQueryScopeSelectList(SQLEngine::AENode* in_node) override;
        void GenerateSetQuantifier(SQLEngine::SESetQuantifier in_quantifier, std::string& out_text) override;
        void HandleCountStarAggrFunction(SQLEngine::AECountStarAggrFunction* in_node, std::string& out_text) override;
        void HandleAdd(SQLEngine::AEAdd* in_node, std::string& out_text) override;
        void HandleLiteral(SQLEngine::AELiteral* in_node, std::string& out_text) override;
        void HandleParameter(SQLEngine::AEParameter* in_node, std::string& out_text) override;

        /// A timestamp's value (unquoted) as the server's timestamp literal.
        virtual void GenerateTimestampLiteral(std::string& io_value, std::string& out_text);

        /// CONCAT(left, right).
        void HandleAddCharOrBinary(SQLEngine::AEAdd* in_node, std::string& out_text);

        /// TRUE or FALSE in out_text when in_node is written into a BIT column and reads as a
        /// boolean; false leaves out_text alone.
        bool GenerateBooleanLiteral(SQLEngine::AELiteral* in_node, std::string& out_text);

        /// A date's value (unquoted) as the server's date literal.
        void GenerateDateLiteral(std::string& io_value, std::string& out_text);

        /// Whether the application wrote SELECT * over one plain table.
        bool CanTurnTopLevelSelectListToStar();

        /// Whether exactly one child of in_node has the data type and non-terminal type; the first
        /// such child in out_found.
        static bool HasExactlyOneChildOfType(SQLEngine::PSParseNode* in_node, SQLEngine::PSDataType in_dataType,
                                             SQLEngine::PSNonTerminalType in_type,
                                             SQLEngine::PSParseNode*& out_found);

    protected:
        /// The types of an INSERT ... VALUES statement's value columns and the position being
        /// written in the current row.
        std::vector<talvo_int16> m_columnTypes;
        talvo_uint64 m_currentValueIndex = 0;

    private:
        /// The binary value's hexadecimal digits as the server's binary literal.
        void GenerateBinaryLiteral(const std::string& in_hexDigits, std::string& out_text);

        /// Whether dates and timestamps are written as inside an INSERT ... VALUES row.
        bool IsInInsertValuesRow() const { return m_isInsertValues; }

        Support::AutoPtr<SQLEngine::PSRootParseNode> m_parseTree;
        std::string m_statementPrefix;
        std::vector<DSI::IParameterSource*>* m_paramSources = nullptr;
        IFenroBackendTableNames& m_tableNames;

        /// The text written with markers, which the log shows for every parameter set.
        std::string m_preparedText;

        /// The parameter sets given so far; the log names the current one.
        talvo_uint64 m_paramSetNumber = 0;
        bool m_isParamsPresent = false;
        bool m_isSysEnvTableQuery = false;
        bool m_isInsertValues = false;
    };
}
}
