#pragma once
// The generic SQL generator: writes the algebra tree of one statement back as SQL text. A dialect
// derives from it and replaces the handlers whose text differs.

#include "SQLEngine/AETree/AENodeType.h"
#include "SQLEngine/AETree/Relational/AEJoin.h"
#include "SQLEngine/Core/SEDefinitions.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"

#include <map>
#include <memory>
#include <string>

namespace Talvo
{
namespace Support
{
    class ILogger;
}

namespace Fenro
{
    class FenroSettings;
}

namespace SQLEngine
{
    class AEAdd;
    class AEAggrFunction;
    class AEAggregate;
    class AEAlterTable;
    class AEAnd;
    class AEBooleanTrue;
    class AEBooleanValueExpr;
    class AEColumn;
    class AEComparison;
    class AECommonTableExprScope;
    class AECountStarAggrFunction;
    class AECreateIndex;
    class AECreateTable;
    class AECreateTableAsSelect;
    class AECreateView;
    class AECrossJoin;
    class AECustomScalarFn;
    class AEDefault;
    class AEDistinct;
    class AEDivide;
    class AEDropIndex;
    class AEDropTable;
    class AEDropView;
    class AEDummyTable;
    class AEExcept;
    class AEExistsPredicate;
    class AEGrant;
    class AEInPredicate;
    class AEInsert;
    class AEInsertDefaults;
    class AEIntersect;
    class AEIntervalLiteral;
    class AELikePredicate;
    class AELiteral;
    class AEMultiply;
    class AENegate;
    class AENode;
    class AENot;
    class AENull;
    class AENullPredicate;
    class AEOr;
    class AEParameter;
    class AEProcedure;
    class AEProcedureCall;
    class AEProject;
    class AEProxyColumn;
    class AEQuantifiedComparison;
    class AEQuery;
    class AEQueryOperation;
    class AERename;
    class AERevoke;
    class AEScalarFn;
    class AESearchedCase;
    class AESearchedDelete;
    class AESearchedUpdate;
    class AESearchedWhenClause;
    class AESelect;
    class AESetCatalog;
    class AESetClause;
    class AESetClauseList;
    class AESetOperation;
    class AESetSchema;
    class AESimpleCase;
    class AESimpleWhenClause;
    class AESort;
    class AESubQuery;
    class AESubtract;
    class AETable;
    class AETableConstructor;
    class AETop;
    class AETopNSort;
    class AEUnion;
    class AEValueExpr;
    class AEValueList;
    class AELiteralList;
    class AEValueSubQuery;
    class DSIExtSqlDataEngine;
}

namespace SQLizer
{
    class SQLizerAETreeAnalyzer;
    class SQLizerAETreeVisitor;

    /// A name, literal or keyword of the tree as generated text (UTF-8).
    inline std::string SQLizerText(const Support::talvo_wstring& in_text)
    {
        return in_text.GetAsAnsiString(Support::ENC_UTF8);
    }

    /// The text of one of the shared keyword and punctuation strings, converted once.
    template <const Support::talvo_wstring& (*Syntax)()>
    const std::string& SQLizerSyntax()
    {
        static const std::string s_text = SQLizerText(Syntax());
        return s_text;
    }
    class SQLizerNameManager;
    class SQLizerPropertyManager;
    class SQLizerQueryScopeManager;
    class SQLizerStateManager;

    class SQLizerBase
    {
    public:
        /// in_engine, in_root, in_logger (may be null) and in_settings are not owned; in_analyzer
        /// is taken over. Nothing of the tree is read here.
        SQLizerBase(SQLEngine::DSIExtSqlDataEngine* in_engine, SQLEngine::AENode* in_root,
                    Support::AutoPtr<SQLizerAETreeAnalyzer> in_analyzer, Support::ILogger* in_logger,
                    const Fenro::FenroSettings& in_settings, const std::string& in_currentCatalog);

        virtual ~SQLizerBase();

        /// Replaces out_text with the statement's text.
        virtual void Generate(std::string& out_text);

        // Every handler takes its node and the output string; each says whether it appends to it
        // or replaces it.

        // Boolean handlers.
        virtual void HandleAnd(SQLEngine::AEAnd* in_node, std::string& out_text);
        virtual void HandleBooleanTrue(SQLEngine::AEBooleanTrue* in_node, std::string& out_text);
        virtual void HandleComparison(SQLEngine::AEComparison* in_node, std::string& out_text);
        virtual void HandleExistsPredicate(SQLEngine::AEExistsPredicate* in_node, std::string& out_text);
        virtual void HandleInPredicate(SQLEngine::AEInPredicate* in_node, std::string& out_text);
        virtual void HandleLikePredicate(SQLEngine::AELikePredicate* in_node, std::string& out_text);
        virtual void HandleNot(SQLEngine::AENot* in_node, std::string& out_text);
        virtual void HandleNullPredicate(SQLEngine::AENullPredicate* in_node, std::string& out_text);
        virtual void HandleOr(SQLEngine::AEOr* in_node, std::string& out_text);
        virtual void HandleQuantifiedComparison(SQLEngine::AEQuantifiedComparison* in_node, std::string& out_text);

        // Relational handlers.
        virtual void HandleAggregate(SQLEngine::AEAggregate* in_node, std::string& out_text);
        virtual void HandleCrossJoin(SQLEngine::AECrossJoin* in_node, std::string& out_text);
        virtual void HandleDistinct(SQLEngine::AEDistinct* in_node, std::string& out_text);
        virtual void HandleDummyTable(SQLEngine::AEDummyTable* in_node, std::string& out_text);
        virtual void HandleExcept(SQLEngine::AEExcept* in_node, std::string& out_text);
        virtual void HandleIntersect(SQLEngine::AEIntersect* in_node, std::string& out_text);
        virtual void HandleJoin(SQLEngine::AEJoin* in_node, std::string& out_text);
        virtual void HandleProject(SQLEngine::AEProject* in_node, std::string& out_text);
        virtual void HandleSelect(SQLEngine::AESelect* in_node, std::string& out_text);
        virtual void HandleSubQuery(SQLEngine::AESubQuery* in_node, std::string& out_text);
        virtual void HandleSyntheticQueryScopeDefinition(SQLEngine::AENode* in_node, std::string& out_text);
        virtual void HandleTable(SQLEngine::AETable* in_node, std::string& out_text);
        virtual void HandleTableConstructor(SQLEngine::AETableConstructor* in_node, std::string& out_text);
        virtual void HandleTop(SQLEngine::AETop* in_node, std::string& out_text);
        virtual void HandleTopNSort(SQLEngine::AETopNSort* in_node, std::string& out_text);
        virtual void HandleUnion(SQLEngine::AEUnion* in_node, std::string& out_text);

        /// A WITH scope whose references the optimizer has expanded: its query alone. One with a
        /// reference left is refused (SEInvalidOperationException), as a WITH the dialect does not
        /// write.
        void HandleCommonTableExprScope(SQLEngine::AECommonTableExprScope* in_node, std::string& out_text);

        // Statement handlers.
        virtual void HandleAlterTable(SQLEngine::AEAlterTable* in_node, std::string& out_text);
        virtual void HandleCreateIndex(SQLEngine::AECreateIndex* in_node, std::string& out_text);
        virtual void HandleCreateTable(SQLEngine::AECreateTable* in_node, std::string& out_text);
        virtual void HandleCreateTableAs(SQLEngine::AECreateTableAsSelect* in_node, std::string& out_text);
        virtual void HandleCreateView(SQLEngine::AECreateView* in_node, std::string& out_text);
        virtual void HandleDropIndex(SQLEngine::AEDropIndex* in_node, std::string& out_text);
        virtual void HandleDropTable(SQLEngine::AEDropTable* in_node, std::string& out_text);
        virtual void HandleDropView(SQLEngine::AEDropView* in_node, std::string& out_text);
        virtual void HandleGrant(SQLEngine::AEGrant* in_node, std::string& out_text);
        virtual void HandleInsert(SQLEngine::AEInsert* in_node, std::string& out_text);
        virtual void HandleInsertDefaults(SQLEngine::AEInsertDefaults* in_node, std::string& out_text);
        virtual void HandleProcedure(SQLEngine::AEProcedure* in_node, std::string& out_text);
        virtual void HandleQuery(SQLEngine::AEQuery* in_node, std::string& out_text);
        virtual void HandleRevoke(SQLEngine::AERevoke* in_node, std::string& out_text);
        virtual void HandleSearchedDelete(SQLEngine::AESearchedDelete* in_node, std::string& out_text);
        virtual void HandleSearchedUpdate(SQLEngine::AESearchedUpdate* in_node, std::string& out_text);
        virtual void HandleSetClause(SQLEngine::AESetClause* in_node, std::string& out_text);
        virtual void HandleSetClauseList(SQLEngine::AESetClauseList* in_node, std::string& out_text);
        virtual void HandleSetCatalog(SQLEngine::AESetCatalog* in_node, std::string& out_text);
        virtual void HandleSetSchema(SQLEngine::AESetSchema* in_node, std::string& out_text);

        // Value handlers.
        virtual void HandleAdd(SQLEngine::AEAdd* in_node, std::string& out_text);
        virtual void HandleAggrFunction(SQLEngine::AEAggrFunction* in_node, std::string& out_text);
        virtual void HandleBooleanValueExpr(SQLEngine::AEBooleanValueExpr* in_node, std::string& out_text);
        virtual void HandleColumn(SQLEngine::AEColumn* in_node, std::string& out_text);
        virtual void HandleCountStarAggrFunction(SQLEngine::AECountStarAggrFunction* in_node, std::string& out_text);
        virtual void HandleCustomScalarFn(SQLEngine::AECustomScalarFn* in_node, std::string& out_text);
        virtual void HandleDefault(SQLEngine::AEDefault* in_node, std::string& out_text);
        virtual void HandleDivide(SQLEngine::AEDivide* in_node, std::string& out_text);
        virtual void HandleLiteral(SQLEngine::AELiteral* in_node, std::string& out_text);
        virtual void HandleIntervalLiteral(SQLEngine::AEIntervalLiteral* in_node, std::string& out_text);
        virtual void HandleMultiply(SQLEngine::AEMultiply* in_node, std::string& out_text);
        virtual void HandleNegate(SQLEngine::AENegate* in_node, std::string& out_text);
        virtual void HandleNull(SQLEngine::AENull* in_node, std::string& out_text);
        virtual void HandleParameter(SQLEngine::AEParameter* in_node, std::string& out_text);
        virtual void HandleProcedureCall(SQLEngine::AEProcedureCall* in_node, std::string& out_text);
        virtual void HandleProxyColumn(SQLEngine::AEProxyColumn* in_node, std::string& out_text);
        virtual void HandleRename(SQLEngine::AERename* in_node, std::string& out_text);
        virtual void HandleScalarFn(SQLEngine::AEScalarFn* in_node, std::string& out_text);
        virtual void HandleAtan2(SQLEngine::AEScalarFn* in_node, std::string& out_text);
        virtual void HandleExtract(SQLEngine::AEScalarFn* in_node, std::string& out_text);
        virtual void HandleLeft(SQLEngine::AEScalarFn* in_node, std::string& out_text);
        virtual void HandleRight(SQLEngine::AEScalarFn* in_node, std::string& out_text);
        virtual void HandleChar(SQLEngine::AEScalarFn* in_node, std::string& out_text);
        virtual void HandleSearchedCase(SQLEngine::AESearchedCase* in_node, std::string& out_text);
        virtual void HandleSearchedWhenClause(SQLEngine::AESearchedWhenClause* in_node, std::string& out_text);
        virtual void HandleSimpleCase(SQLEngine::AESimpleCase* in_node, std::string& out_text);
        virtual void HandleSimpleWhenClause(SQLEngine::AESimpleWhenClause* in_node, std::string& out_text);
        virtual void HandleSubtract(SQLEngine::AESubtract* in_node, std::string& out_text);
        virtual void HandleValueSubQuery(SQLEngine::AEValueSubQuery* in_node, std::string& out_text);
        virtual void HandleValueList(SQLEngine::AEValueList* in_node, std::string& out_text);
        /// Each candidate as HandleValueList writes its node in a value list.
        virtual void HandleLiteralList(SQLEngine::AELiteralList* in_node, std::string& out_text);
        virtual void HandleSort(SQLEngine::AESort* in_node, std::string& out_text);

        /// Refuses a node that the generator does not write: SEInvalidOperationException.
        virtual void DefaultHandle(SQLEngine::AENode* in_node, std::string& out_text);

        virtual bool IsExpandSyntheticQueryScopeSelectList(SQLEngine::AENode* in_node);
        virtual bool IsGenerateKeywordDISTINCT(SQLEngine::AENode* in_node);
        virtual void GenerateBinaryExpr(SQLEngine::AENode* in_left, SQLEngine::AENode* in_right,
                                        const std::string& in_operator, std::string& out_text);
        virtual void GenerateComparisonOperator(SQLEngine::SEComparisonType in_type, std::string& out_text);
        virtual void GenerateJoinOperator(SQLEngine::AEJoinType in_type, std::string& out_text);
        virtual void GenerateRowLimit(SQLEngine::AEValueExpr* in_limit, std::string& out_text);
        virtual void GenerateScalarFnName(SQLEngine::AEScalarFn* in_node, std::string& out_text);
        virtual void GenerateSetOperation(SQLEngine::AESetOperation* in_node, std::string& out_text);
        virtual void GenerateSetQuantifier(SQLEngine::SESetQuantifier in_quantifier, std::string& out_text);
        virtual void GenerateTopInternal(SQLEngine::AEValueExpr* in_limit, SQLEngine::AEQueryOperation* in_operation,
                                         bool in_isPercent, bool in_isDistinct, std::string& out_text);
        virtual void GenerateTopInternal2(SQLEngine::AEValueExpr* in_limit, SQLEngine::AEQueryOperation* in_operation,
                                          bool in_isPercent, std::string& out_text);
        virtual void GenerateTopLevelSelectList(SQLEngine::AEProject* in_node, std::string& out_text);
        virtual void GenerateUnaryExpr(SQLEngine::AENode* in_operand, const std::string& in_operator, bool in_isPrefix,
                                       std::string& out_text);
        virtual void QuoteCorrIdentifier(std::string& io_name);
        virtual void QuoteIdentifier(std::string& io_name);
        virtual void RectifyBaseTableName(const std::string& in_name, std::string& out_text);

        // The relational handlers' own operations.
        bool IsGenerateKeywordSELECT(SQLEngine::AENode* in_node);
        void GenerateSelectList(SQLEngine::AEProject* in_node, std::string& out_text);
        void GenerateJoinCondInWhereClause(std::string& out_text);
        void GenerateSyntheticSelectList(bool in_isFirst, std::string& out_text);
        void GenerateSyntheticSubQuerySelectListForNonJoin(SQLEngine::AENode* in_node, std::string& in_corrName,
                                                           std::string& out_text);

        // The value handlers' own operations.
        void HandleReferenceToJoinTableColumnInSyntheticSubQuery(SQLEngine::AEColumn* in_node, std::string& out_text);
        void GenerateTopQueryOperation(SQLEngine::AEQueryOperation* in_operation, std::string& out_text);
        static bool HasAncestorOfType(const SQLEngine::AENode* in_node, SQLEngine::AENodeType in_type);
        static void SurroundWithSingleQuotes(std::string& io_text);

        /// Whether in_operand, an operand of the set operation that is its parent, must stand apart
        /// from the set operation: in parentheses, or as a derived table where a dialect makes it
        /// one.
        static bool IsSetOperandInParentheses(const SQLEngine::AENode* in_operand);

        /// True when in_node is written as its correlation name, then in out_name, quoted.
        bool GenerateCorrName(SQLEngine::AENode* in_node, std::string& out_name);

        /// In a select list, a derived column of the current scope.
        bool IsGeneratingDerivedColumn(SQLEngine::AENode* in_node);

        /// In the FROM clause, a table reference of the current scope.
        bool IsGeneratingTableReference(SQLEngine::AENode* in_node);

        /// Appends " AS " and the alias, when the column has one.
        void GenerateDerivedColumnAlias(SQLEngine::AENode* in_node, std::string& out_text);

        /// Quotes in_node's name: QuoteIdentifier for the application's names a new table keeps,
        /// QuoteCorrIdentifier for the generated ones.
        void QuoteDerivedColumnName(SQLEngine::AENode* in_node, std::string& io_name);

        /// Appends two blanks, "AS " where the properties ask, and the correlation name.
        void GenerateTableReferenceCorrName(SQLEngine::AENode* in_node, std::string& out_text);

        /// text becomes "(" + text + ")".
        static void SurroundWithParen(std::string& io_text);

        static void AddSpaceAfter(std::string& io_text);

        /// Back-quotes in_name, each back quote inside doubled, unless it is a plain identifier
        /// (an ASCII letter or underscore, then letters, digits and underscores).
        static void BackQuoteUnlessPlain(std::string& io_name);

        SQLizerStateManager* GetStateManager() const { return m_states; }
        SQLizerQueryScopeManager* GetQueryScopeManager() const { return m_scopes; }
        SQLizerPropertyManager* GetPropertyManager() const { return m_properties; }
        SQLizerNameManager* GetNameManager() const { return m_names; }
        SQLizerAETreeVisitor* GetVisitor() const { return m_visitor; }
        SQLizerAETreeAnalyzer* GetAnalyzer() const { return m_analyzer.get(); }
        SQLEngine::AENode* GetRoot() const { return m_root; }
        SQLEngine::DSIExtSqlDataEngine* GetDataEngine() const { return m_engine; }
        Support::ILogger* GetLogger() const { return m_logger; }
        const Fenro::FenroSettings& GetSettings() const { return m_settings; }
        const std::string& GetCurrentCatalog() const { return m_currentCatalog; }
        bool IsQualifyDefaultSchema() const { return m_isQualifyDefaultSchema; }

    protected:
        /// Visits in_node and returns its text.
        const std::string& VisitNode(SQLEngine::AENode* in_node);

        /// HandleLiteral's text of in_node, whose value in_value already is in the generator's
        /// text, for a dialect that read it first.
        void WriteLiteral(SQLEngine::AELiteral* in_node, const std::string& in_value, std::string& out_text);

        /// Writes ahead, from a list, the left-deep chain of + - * / below in_top, so that a
        /// dialect's handler of a link visits its first operand without nesting a visit per link.
        void PrepareArithmeticChainBelow(SQLEngine::AENode* in_top);

    private:
        SQLizerBase(const SQLizerBase&) = delete;
        SQLizerBase& operator=(const SQLizerBase&) = delete;

        // The managers and the visitor, made in one allocation; the pointers below are into it.
        struct Parts;
        struct PartsDeleter
        {
            void operator()(Parts* in_parts) const;
        };

        // Destroyed in the reverse order: the catalog first, then the analyzer, then the parts
        // (the visitor first, the state manager last).
        std::unique_ptr<Parts, PartsDeleter> m_parts;
        SQLizerStateManager* m_states;
        SQLizerQueryScopeManager* m_scopes;
        SQLizerPropertyManager* m_properties;
        SQLizerNameManager* m_names;
        SQLizerAETreeVisitor* m_visitor;
        std::unique_ptr<SQLizerAETreeAnalyzer> m_analyzer;
        std::string m_currentCatalog;
        SQLEngine::AENode* m_root;
        SQLEngine::DSIExtSqlDataEngine* m_engine;
        Support::ILogger* m_logger;
        const Fenro::FenroSettings& m_settings;
        bool m_isQualifyDefaultSchema;
    };
}
}
