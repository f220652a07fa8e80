#pragma once
// The driver's SQL generator: the statement's tree written in the server's dialect, and the
// statement texts the backend client sends without a tree.

#include "Fenro/Utils/FenroUtils.h"
#include "SQLizer/IFenroBackendTableNames.h"
#include "SQLizer/SQLizerBase.h"
#include "SQLEngine/Parser/PSTypes.h"

#include <map>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace Talvo
{
namespace DSI
{
    class IParameterSource;
    class IParameterSetIter;
}

namespace Support
{
    class ErrorException;
}

namespace SQLEngine
{
    class AEInsertionTable;
    class PSParseNode;
    class PSRootParseNode;
}

namespace Fenro
{
    /// One statement of an INSERT ... VALUES over a parameter array: its text and the sets whose
    /// rows it holds, numbered from 1 (both 0 without sets).
    struct FenroInsertBatch
    {
        std::string m_text;
        talvo_uint64 m_firstSet = 0;
        talvo_uint64 m_lastSet = 0;
    };

    class FenroSQLizer : public SQLizer::SQLizerBase
    {
    public:
        /// Reads in_parseTree (the application's statement parsed) and frees it; the rest is
        /// not owned. in_statementPrefix is written before the generated statement.
        FenroSQLizer(SQLEngine::DSIExtSqlDataEngine* in_engine, SQLEngine::AENode* in_statement,
                     Support::AutoPtr<SQLEngine::PSRootParseNode> in_parseTree, Support::ILogger* in_logger,
                     IFenroBackendTableNames& in_tableNames, const FenroSettings& in_settings,
                     const std::string& in_statementPrefix, const std::string& in_currentCatalog);

        ~FenroSQLizer() override;

        /// The statement's text, after the prefix when there is one; logged at INFO.
        void Generate(std::string& out_text) override;

        bool IsInsertValues() const { return m_isInsertValues; }

        /// How an INSERT ... VALUES that names its columns reaches them on the server.
        enum class InsertColumnList
        {
            /// Before Spark 3.1, which takes no column list: each value in its column's place
            /// among the columns the statement was built over, NULL in the others.
            BY_POSITION,
            /// Spark 3.1 to 3.3 take a list of every column: the named ones, then the others
            /// with NULL.
            EVERY_COLUMN,
            /// From Spark 3.4 the server gives the columns not named their defaults: the
            /// named columns alone.
            NAMED_COLUMNS
        };

        /// The column list the server of in_settings takes.
        static InsertColumnList InsertColumnListOf(const FenroSettings& in_settings);

        /// Whether the statement is an INSERT ... VALUES that names its columns and is written by
        /// position in the columns it was built over: each execution must first find those
        /// columns unchanged on the server.
        bool IsInsertWrittenByPosition() const;

        /// Whether the server's version is at least in_major.in_minor.
        static bool IsSparkVersionAtLeast(const FenroSettings& in_settings, talvo_uint16 in_major,
                                          talvo_uint16 in_minor);

        /// An INSERT whose source is a list of rows.
        static bool IsInsertValues(const SQLEngine::AENode* in_statement);

        /// Whether the statement reads the driver's system-environment table; known after Generate.
        bool IsSysEnvTableQuery() const { return m_isSysEnvTableQuery; }

        /// Whether the generated text selects its table's columns with `*`, so the server names
        /// the result's columns as the table's.
        bool IsSelectListWrittenAsStar() const { return m_isSelectListWrittenAsStar; }

        /// Whether the generated text names the columns of a `*` or `t.*` of the statement (all
        /// but a select list written as `*`): the server's reply then cannot show a column added
        /// since they were read. Known after Generate.
        bool IsStarWrittenOut() const { return m_starCount > (m_isSelectListWrittenAsStar ? 1U : 0U); }

        /// The number of `*` and `t.*` items in the select lists of in_parseTree (null: none).
        static size_t CountStars(const SQLEngine::PSRootParseNode* in_parseTree);

        /// The values of the next parameter set; in_sources must outlive the next Generate. From
        /// now on parameters are written as their values. in_setNumber, from 1, numbers the set
        /// within its execution for the log; 0 numbers it after the last one given.
        void SetParamSources(std::vector<DSI::IParameterSource*>* in_sources, talvo_uint64 in_setNumber = 0);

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
        void HandleTableConstructor(SQLEngine::AETableConstructor* in_node, std::string& out_text) override;
        void GenerateTopInternal2(SQLEngine::AEValueExpr* in_limit, SQLEngine::AEQueryOperation* in_operation,
                                  bool in_isPercent, std::string& out_text) override;
        void GenerateTopLevelSelectList(SQLEngine::AEProject* in_node, std::string& out_text) override;
        bool IsExpandSyntheticQueryScopeSelectList(SQLEngine::AENode* in_node) override;
        void GenerateSetQuantifier(SQLEngine::SESetQuantifier in_quantifier, std::string& out_text) override;
        void HandleCountStarAggrFunction(SQLEngine::AECountStarAggrFunction* in_node, std::string& out_text) override;
        void HandleAdd(SQLEngine::AEAdd* in_node, std::string& out_text) override;
        void HandleLiteral(SQLEngine::AELiteral* in_node, std::string& out_text) override;
        void HandleParameter(SQLEngine::AEParameter* in_node, std::string& out_text) override;

        /// Two negations over a marker, a plus before it, write a number bound to it as it is:
        /// they are there for a text value, which Spark makes a number of, and a number negated
        /// twice overflows where it is the smallest of its type, in ANSI mode.
        void HandleNegate(SQLEngine::AENegate* in_node, std::string& out_text) override;

        /// LIKE with the server's backslash escape kept from the pattern unless the statement
        /// names an escape: a literal's or a parameter's backslashes doubled, any other pattern's
        /// doubled by the server; on servers without an ESCAPE clause a backslash escape goes
        /// unwritten, since it is the server's own.
        void HandleLikePredicate(SQLEngine::AELikePredicate* in_node, std::string& out_text) override;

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
        bool CanTurnTopLevelSelectListToStar() const { return m_isSelectStarOverTable; }

        /// Whether in_parseTree (null: none) is SELECT * over one plain table.
        static bool IsSelectStarOverTable(const SQLEngine::PSRootParseNode* in_parseTree);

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

        /// Whether a date or timestamp inside an INSERT ... VALUES row keeps its keyword.
        bool IsTypedInInsertValues() const;

        /// A character value quoted for the text; with in_node the pattern of a LIKE without an
        /// escape, its backslashes doubled first.
        std::string QuotedValue(const SQLEngine::AENode* in_node, std::string in_value) const;

        /// The literal or marker that is the pattern of the LIKE being written without an escape.
        const SQLEngine::AENode* m_likePatternNode = nullptr;

        // Read from the parse tree at construction, which is not kept: a long statement's tree
        // would be held beside its algebra tree and its text while they are written.
        bool m_isSelectStarOverTable;
        size_t m_starCount;
        std::string m_statementPrefix;
        std::vector<DSI::IParameterSource*>* m_paramSources = nullptr;
        IFenroBackendTableNames& m_tableNames;

        /// The text written with markers, which the log shows for every parameter set.
        std::string m_preparedText;

        /// The number of the current parameter set, which the log names.
        talvo_uint64 m_paramSetNumber = 0;
        bool m_isParamsPresent = false;
        bool m_isSysEnvTableQuery = false;
        bool m_isSelectListWrittenAsStar = false;
        bool m_isInsertValues = false;

        // Scalar functions, casts, TIMESTAMPADD and TIMESTAMPDIFF in the server's forms.
    public:
        void HandleScalarFn(SQLEngine::AEScalarFn* in_node, std::string& out_text) override;
        void HandleCustomScalarFn(SQLEngine::AECustomScalarFn* in_node, std::string& out_text) override;
        void HandleAtan2(SQLEngine::AEScalarFn* in_node, std::string& out_text) override;
        void HandleChar(SQLEngine::AEScalarFn* in_node, std::string& out_text) override;
        void HandleLeft(SQLEngine::AEScalarFn* in_node, std::string& out_text) override;
        void HandleRight(SQLEngine::AEScalarFn* in_node, std::string& out_text) override;
        virtual void HandleTimestampAdd(SQLEngine::AEScalarFn* in_node, std::string& out_text);
        virtual void HandleTimestampDiff(SQLEngine::AEScalarFn* in_node, std::string& out_text);
        virtual void HandleWeek(SQLEngine::AEScalarFn* in_node, std::string& out_text);

        /// make_interval(...) adding in_count of the unit (a quoted SQL_TSI_ keyword).
        void GenerateMakeIntervalFunction(const std::string& in_unit, const std::string& in_count,
                                          std::string& out_text);

        /// TIMESTAMPADD for servers without make_interval: the date part moved, the rest kept.
        void GenerateLegacyTimestampAdd(const std::string& in_unit, std::string in_count,
                                        const std::string& in_timestamp, std::string& out_text);

        /// TIMESTAMPDIFF in years, quarters or months through months_between.
        void GenerateMonthsBetween(const std::string& in_unit, const std::string& in_timestamp1,
                                   const std::string& in_timestamp2, std::string& out_text);

        /// TIMESTAMPDIFF from date parts, day differences or unix_timestamp seconds.
        void GenerateLegacyTimestampDiff(const std::string& in_unit, const std::string& in_timestamp1,
                                         const std::string& in_timestamp2, std::string& out_text);

        /// The interval of TIMESTAMPADD: its base unit and multiplier.
        static std::map<std::string, std::pair<std::string, talvo_int32>> InitializeIntervalMap();

        /// The interval of TIMESTAMPADD: make_interval's zero arguments before the count and the
        /// count's factor as an exact number's text, empty for 1.
        static std::map<std::string, std::pair<talvo_int32, std::string>> InitializeMakeIntervalMap();

    private:
        static const std::map<std::string, std::pair<std::string, talvo_int32>> s_intervalMap;
        static const std::map<std::string, std::pair<talvo_int32, std::string>> s_intervalToMakeIntervalMap;

        /// CAST(x AS type) for CAST and CONVERT, the type by the result's SQL type.
        void HandleCast(SQLEngine::AEScalarFn* in_node, std::string& out_text);

        /// The character type written by a cast, with its length.
        void GenerateCastCharacterType(SQLEngine::AEScalarFn* in_node, std::string& out_text);

        /// A cast to CHAR(n) or NCHAR(n): the value as text, padded with blanks to n.
        void GenerateCastFixedCharacterType(SQLEngine::AEScalarFn* in_node, const std::string& in_value,
                                            std::string& out_text);

        /// The length a cast to a character type writes: the one given, else the default string
        /// length on servers that take one; empty for none.
        std::string CastCharacterLength(SQLEngine::AEScalarFn* in_node);

        /// LENGTH(RTRIM(x)): the length without trailing blanks.
        void HandleLength(SQLEngine::AEScalarFn* in_node, std::string& out_text);

        /// TRUNCATE(x, n) as x less its remainder by 10^-n.
        void HandleTruncate(SQLEngine::AEScalarFn* in_node, std::string& out_text);

        /// INSERT(s, start, length, s2) from SUBSTRING and CONCAT.
        void HandleInsertFunction(SQLEngine::AEScalarFn* in_node, std::string& out_text);

        /// DAYNAME(d) and MONTHNAME(d) as date_format(d, in_pattern): the English full name, which
        /// the server's own dayname() and monthname() shorten or lack by version.
        void HandleDateName(SQLEngine::AEScalarFn* in_node, const char* in_pattern, std::string& out_text);

        /// DATABASE() as the current catalog's name, a string literal.
        void HandleDatabase(std::string& out_text);

        /// USER() as CURRENT_USER() on servers that have it; refused on the others.
        void HandleUser(SQLEngine::AEScalarFn* in_node, std::string& out_text);

        /// ((a) % (b)): the sign of the result follows a, as MOD's does.
        void HandleMod(SQLEngine::AEScalarFn* in_node, std::string& out_text);

        /// The texts of the first in_count arguments, each visited once; a shorter list is refused
        /// before any is visited.
        std::vector<std::string> GenerateArgumentTexts(SQLEngine::AEScalarFn* in_node, size_t in_count,
                                                       const char* in_operation);

        // INSERT statements: a query under the named columns, or the VALUES rows of every
        // parameter set of one execution as one statement.
    public:
        /// INSERT INTO TABLE, the target table, its named columns and the query; a VALUES list is
        /// written by GenerateInsertValues without parameter sets.
        void HandleInsert(SQLEngine::AEInsert* in_node, std::string& out_text) override;

        /// Appends the INSERT ... VALUES statement in_statement (the root when null) with the rows
        /// of every set of in_sets (may be null), all in one VALUES list, or with
        /// SupportsInsertValues off, one SELECT per row joined by UNION ALL in a derived table.
        /// Named columns are written as InsertColumnListOf says; by position, rows are written in
        /// the table's column order, NULL for each column not named.
        void GenerateInsertValues(DSI::IParameterSetIter* in_sets, std::string& out_text,
                                  SQLEngine::AENode* in_statement);

        /// The rows GenerateInsertValues writes, as statements of at most in_maxRows rows (a
        /// set's rows stay together, so a set of more rows goes alone) and in_maxBytes bytes.
        /// Every set is written before this returns, so a set refused leaves nothing to send.
        /// A set whose rows alone make a longer statement is refused ("FenroInsertRowTooLarge").
        /// io_setNumber names the set being written when a failure leaves.
        void GenerateInsertBatches(DSI::IParameterSetIter* in_sets, size_t in_maxRows,
                                   size_t in_maxBytes, std::vector<FenroInsertBatch>& out_batches,
                                   talvo_uint64& io_setNumber);

        /// Appends the rows of in_table after the rows already written (io_isFirst false).
        void GenerateInsertionTableRows(SQLEngine::AEInsertionTable* in_table, bool& io_isFirst,
                                        const std::vector<unsigned long>* in_columnOrder,
                                        std::vector<const std::string*>& io_slots,
                                        std::vector<std::string>& io_rowTexts, std::string& out_text);

        /// Appends the texts of io_slots, one per table column, after pointing the slots that
        /// in_columnOrder names (slot i without an order) at the texts of in_row's values. A row
        /// with more or fewer values than there are columns raises SEInvalidOperationException.
        void GenerateInsertionTableRow(SQLEngine::AEValueList* in_row, const std::vector<unsigned long>* in_columnOrder,
                                       std::vector<const std::string*>& io_slots,
                                       std::vector<std::string>& io_rowTexts, std::string& out_text);

    private:
        /// GenerateInsertValues within a generation already under way.
        void WriteInsertValues(DSI::IParameterSetIter* in_sets, std::string& out_text, SQLEngine::AENode* in_statement);

        /// What every statement of an INSERT ... VALUES shares: how it begins and ends, and what
        /// joins the rows of two sets.
        struct InsertFrame
        {
            std::string m_head;
            std::string m_tail;
            const char* m_joint = "";
        };

        /// One set's number (0 without sets), the text of its rows and their count.
        using InsertSetTaker = std::function<void(talvo_uint64, const std::string&, size_t)>;

        /// Writes the rows of each set of in_sets (once without sets), in the target table's
        /// column order, and hands each set's rows to in_take; io_setNumber names the set being
        /// read or written.
        void WriteInsertSets(DSI::IParameterSetIter* in_sets, SQLEngine::AENode* in_statement,
                             InsertFrame& out_frame, talvo_uint64& io_setNumber,
                             const InsertSetTaker& in_take);

        /// Appends " (name, ...)": the names back-quoted.
        void AppendColumnList(const std::vector<Support::talvo_wstring>& in_names, std::string& io_text);

        /// Makes the generator's state fresh for writing the rows of sets on their own.
        void StartInsertValues();

        /// Runs in_write; a refusal of the generator (SEInvalidOperationException) reaches the
        /// application as "FenroUntranslatableConstruct" naming the construct it refused.
        void WriteNamingRefusals(const std::function<void()>& in_write);
    };
}
}
