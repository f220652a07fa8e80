/*
 * Declares a renderer with two ways in: a whole statement, taken from the tree given to
 * SetRootNode or from a node, and a fragment. The operations get the text of child nodes from
 * Render, which goes through the visitor and back into the generator, so an override also takes
 * effect for nested constructs. The visitor holds a single result for all levels; one generator
 * therefore serves one rendering at a time and must not be used by two threads at once. The tree
 * stays with the caller.
 */
#pragma once
// Prints parse trees, or parts of them, back as SQL text in one fixed form: upper-case
// keywords, every identifier in double quotes, parentheses around most binary operators and
// every subquery. Each construct has a virtual operation, so a subclass can change one form.

#include "SQLEngine/Parser/ISqlGenerator.h"
#include "SQLEngine/Parser/PSTypes.h"
#include "Support/PlatformAbstraction/AutoPtr.h"

#include <cstddef>

namespace Talvo
{
namespace SQLEngine
{
    // A forward declaration is enough here, because the class holds the visitor only through a
    // pointer; the source file includes the full type.
    class PSParseTreeSqlVisitor;

    /// Stack that a rendering leaves unused. The generator recurses once per nested construct,
    /// and the parser admits trees far deeper than a small thread stack holds: a rendering that
    /// would reach into this reserve is refused (SEInvalidOperationException) instead.
    constexpr size_t PS_SQL_GENERATION_STACK_RESERVE = 128 * 1024;

    // Subclasses change the output by overriding the virtual operations below. The helpers that
    // are not virtual keep their behaviour for calls made from this class.
    class PSSql92Generator : public ISqlGenerator
    {
    public:
        /// in_trailingLimit: every row limit after the query, as LIMIT; otherwise a one-value
        /// limit as TOP after SELECT. The first flag is kept for the callers that pass it.
        PSSql92Generator(bool in_first, bool in_trailingLimit);

        // Releases the visitor but not the tree given to SetRootNode.
        ~PSSql92Generator() override;

        // Prints the tree set last with SetRootNode; without one it throws an invalid-argument
        // error. The tree is kept, so it can be called again.
        Support::talvo_wstring GenerateSqlStatement() override;

        // Keeps the pointer without taking ownership: the tree must outlive each later call of the
        // GenerateSqlStatement without a node. A second call replaces the first tree. The calls
        // that take a node do not use it.
        void SetRootNode(PSRootParseNode* in_root) override;

        // Statement kinds are handed to GenerateSqlStatement, a sorted select is printed directly,
        // and the rest goes through the visitor. A null node is refused with an invalid-argument
        // error.
        Support::talvo_wstring GenerateSqlFragment(PSParseNode* in_node) override;

        // Accepts statement nodes and the six set operations; a list, an expression or a sorted
        // select is refused, though GenerateSqlFragment may print it. A subclass that overrides
        // just one of the two overloads hides the other for calls by its own type, unless a using
        // declaration brings it back.
        Support::talvo_wstring GenerateSqlStatement(PSParseNode* in_node) override;

    protected:
        // GenerateSqlStatement appends TrailingLimit to this text, so an override that also wrote
        // the trailing limit would print it twice.
        virtual Support::talvo_wstring GenerateSelectStmt(PSParseNode* in_node);
        // GenerateSqlStatement returns this text as it is, with no trailing limit added, so an
        // override has to supply everything the statement needs.
        virtual Support::talvo_wstring GenerateQuerySpecificationWithWithClause(PSParseNode* in_node);
        virtual Support::talvo_wstring GenerateCommonTableExpression(PSParseNode* in_node);
        virtual Support::talvo_wstring GenerateSelectLimit(PSParseNode* in_node);
        virtual Support::talvo_wstring GenerateSelectList(PSParseNode* in_node);
        virtual Support::talvo_wstring GenerateTableRefList(PSParseNode* in_node);
        virtual Support::talvo_wstring GenerateWhereClause(PSParseNode* in_node);
        virtual Support::talvo_wstring GenerateGroupByClause(PSParseNode* in_node);
        virtual Support::talvo_wstring GenerateHavingClause(PSParseNode* in_node);
        virtual Support::talvo_wstring GenerateOrderByClause(PSParseNode* in_node);
        virtual Support::talvo_wstring GenerateEqualsOp(PSParseNode* in_node);
        virtual Support::talvo_wstring GenerateNotEqualsOp(PSParseNode* in_node);
        virtual Support::talvo_wstring GenerateGreaterThanOp(PSParseNode* in_node);
        virtual Support::talvo_wstring GenerateGreaterThanOrEqualsOp(PSParseNode* in_node);
        virtual Support::talvo_wstring GenerateLessThanOp(PSParseNode* in_node);
        virtual Support::talvo_wstring GenerateLessThanOrEqualsOp(PSParseNode* in_node);
        virtual Support::talvo_wstring GenerateNot(PSParseNode* in_node);
        virtual Support::talvo_wstring GenerateBetweenPredicate(PSParseNode* in_node);
        virtual Support::talvo_wstring GenerateExistsPredicate(PSParseNode* in_node);
        virtual Support::talvo_wstring GenerateInPredicate(PSParseNode* in_node);
        virtual Support::talvo_wstring GenerateLikePredicate(PSParseNode* in_node);
        virtual Support::talvo_wstring GenerateNullPredicate(PSParseNode* in_node);
        virtual Support::talvo_wstring GenerateQuantifiedComparisonPredicate(PSParseNode* in_node);
        virtual Support::talvo_wstring GenerateValueList(PSParseNode* in_node);
        virtual Support::talvo_wstring GenerateAnd(PSParseNode* in_node);
        virtual Support::talvo_wstring GenerateOr(PSParseNode* in_node);
        virtual Support::talvo_wstring GenerateCrossJoin(PSParseNode* in_node);
        virtual Support::talvo_wstring GenerateFullOuterJoin(PSParseNode* in_node);
        virtual Support::talvo_wstring GenerateInnerJoin(PSParseNode* in_node);
        virtual Support::talvo_wstring GenerateLeftOuterJoin(PSParseNode* in_node);
        virtual Support::talvo_wstring GenerateRightOuterJoin(PSParseNode* in_node);
        virtual Support::talvo_wstring GenerateOuterJoinEscapeSequence(PSParseNode* in_node);
        // GenerateSqlStatement calls the six set operations directly. GenerateSqlFragment does not
        // count them as statements and sends the same node through the visitor, so the two entry
        // points can differ in form for one node.
        virtual Support::talvo_wstring GenerateExcept(PSParseNode* in_node);
        virtual Support::talvo_wstring GenerateExceptAll(PSParseNode* in_node);
        virtual Support::talvo_wstring GenerateIntersect(PSParseNode* in_node);
        virtual Support::talvo_wstring GenerateIntersectAll(PSParseNode* in_node);
        virtual Support::talvo_wstring GenerateUnion(PSParseNode* in_node);
        virtual Support::talvo_wstring GenerateUnionAll(PSParseNode* in_node);
        virtual Support::talvo_wstring GenerateAvg(PSParseNode* in_node);
        virtual Support::talvo_wstring GenerateCount(PSParseNode* in_node);
        virtual Support::talvo_wstring GenerateMax(PSParseNode* in_node);
        virtual Support::talvo_wstring GenerateMin(PSParseNode* in_node);
        virtual Support::talvo_wstring GenerateStdDev(PSParseNode* in_node);
        virtual Support::talvo_wstring GenerateStdDevPop(PSParseNode* in_node);
        virtual Support::talvo_wstring GenerateSum(PSParseNode* in_node);
        virtual Support::talvo_wstring GenerateVariance(PSParseNode* in_node);
        virtual Support::talvo_wstring GenerateVariancePop(PSParseNode* in_node);
        virtual Support::talvo_wstring GenerateColumnReference(PSParseNode* in_node);
        virtual Support::talvo_wstring GenerateDerivedColumn(PSParseNode* in_node);
        virtual Support::talvo_wstring GenerateTableReference(PSParseNode* in_node);
        virtual Support::talvo_wstring GenerateTableName(PSParseNode* in_node);
        virtual Support::talvo_wstring GenerateSortSpecificationList(PSParseNode* in_node);
        virtual Support::talvo_wstring GenerateSortSpecification(PSParseNode* in_node);
        virtual Support::talvo_wstring GenerateGroupingColumnList(PSParseNode* in_node);
        virtual Support::talvo_wstring GenerateScalarFn(PSParseNode* in_node);
        virtual Support::talvo_wstring GenerateCastScalarFn(PSParseNode* in_node);
        virtual Support::talvo_wstring GenerateConvertScalarFn(PSParseNode* in_node);
        virtual Support::talvo_wstring GenerateExtractScalarFn(PSParseNode* in_node);
        virtual Support::talvo_wstring GenerateParameterList(PSParseNode* in_node);
        virtual Support::talvo_wstring GenerateRowValueConstructor(PSParseNode* in_node);
        virtual Support::talvo_wstring GenerateSetQuantifier(PSParseNode* in_node);
        // Called straight from GenerateSqlStatement, and a fragment of this type takes the same
        // path, so both entry points give the same text.
        virtual Support::talvo_wstring GenerateProcedureCall(PSParseNode* in_node);
        virtual Support::talvo_wstring GenerateProcedureName(PSParseNode* in_node);
        virtual Support::talvo_wstring GenerateProcedureParamList(PSParseNode* in_node);
        virtual Support::talvo_wstring GenerateBinaryMinus(PSParseNode* in_node);
        virtual Support::talvo_wstring GenerateBinaryPlus(PSParseNode* in_node);
        virtual Support::talvo_wstring GenerateConcat(PSParseNode* in_node);
        virtual Support::talvo_wstring GenerateDivision(PSParseNode* in_node);
        virtual Support::talvo_wstring GenerateMultiplication(PSParseNode* in_node);
        virtual Support::talvo_wstring GenerateUnaryMinus(PSParseNode* in_node);
        virtual Support::talvo_wstring GenerateUnaryPlus(PSParseNode* in_node);
        virtual Support::talvo_wstring GenerateColumnDefinition(PSParseNode* in_node);
        // The one CREATE kind that is written: CREATE VIEW, CREATE INDEX and CREATE TABLE AS
        // SELECT are refused by name before an operation is called.
        virtual Support::talvo_wstring GenerateCreateTable(PSParseNode* in_node);
        virtual Support::talvo_wstring GenerateDataType(PSParseNode* in_node);
        virtual Support::talvo_wstring GenerateTableConstraintDefinition(PSParseNode* in_node);
        virtual Support::talvo_wstring GenerateColumnConstraintDefinition(PSParseNode* in_node);
        virtual Support::talvo_wstring GenerateIdentifier(PSParseNode* in_node);
        virtual Support::talvo_wstring GenerateArithmeticLiteral(PSParseNode* in_node);
        virtual Support::talvo_wstring GenerateCharacterLiteral(PSParseNode* in_node);
        virtual Support::talvo_wstring GenerateCoalesce(PSParseNode* in_node);
        virtual Support::talvo_wstring GenerateDataTypeLiteral(PSParseNode* in_node);
        virtual Support::talvo_wstring GenerateDateLiteral(PSParseNode* in_node);
        virtual Support::talvo_wstring GenerateIf(PSParseNode* in_node);
        virtual Support::talvo_wstring GenerateIntervalLiteral(PSParseNode* in_node);
        virtual Support::talvo_wstring GenerateNullIf(PSParseNode* in_node);
        virtual Support::talvo_wstring GenerateNullLiteral(PSParseNode* in_node);
        virtual Support::talvo_wstring GenerateTimeLiteral(PSParseNode* in_node);
        virtual Support::talvo_wstring GenerateTimestampLiteral(PSParseNode* in_node);
        virtual Support::talvo_wstring GenerateSearchedCase(PSParseNode* in_node);
        virtual Support::talvo_wstring GenerateSimpleCase(PSParseNode* in_node);

        // CAST and CONVERT have separate hooks, so a subclass can change the type names of one and
        // leave the other alone. The node comes by reference and so cannot be null.
        virtual Support::talvo_wstring GetDataTypeForCast(const PSParseNode& in_node);
        virtual Support::talvo_wstring GetDataTypeForConvert(const PSParseNode& in_node);

        // The four AddWord helpers append to io_text and skip a null word together with its
        // separator, so an optional part can be passed without a test. They keep no state and need
        // no generator object.
        static void AddWord(Support::talvo_wstring& io_text, const Support::talvo_wstring& in_word);
        // The blank trails the word, so the last part of a phrase is added with AddWord: "a", "="
        // and then "b" give "a = b".
        static void AddWordWithSpace(Support::talvo_wstring& io_text, const Support::talvo_wstring& in_word);
        // Adds a comma and a blank, for an item that another one follows.
        static void AddWordWithComma(Support::talvo_wstring& io_text, const Support::talvo_wstring& in_word);
        // Meant for the qualifiers before a name: "S" followed by AddWord of "T" gives "S.T", and
        // a null qualifier leaves just "T".
        static void AddWordWithPeriod(Support::talvo_wstring& io_text, const Support::talvo_wstring& in_word);

        /// A list's items through the visitor, joined by ", ".
        Support::talvo_wstring ProcessList(PSParseNode* in_list);

        /// left, blank, operator, blank, right.
        Support::talvo_wstring ProcessBinary(PSParseNode* in_node, const Support::talvo_wstring& in_operator);

        /// operator, blank, operand.
        Support::talvo_wstring ProcessUnary(PSParseNode* in_node, const Support::talvo_wstring& in_operator);

        // Not virtual, as with the two helpers after it: a subclass can call it from its own
        // operations but cannot replace it for the operations of this class.
        Support::talvo_wstring ProcessSetFunction(PSParseNode* in_node);

        Support::talvo_wstring ProcessQualifiedJoin(PSParseNode* in_node);

        Support::talvo_wstring ProcessQualifiedName(PSParseNode* in_node);

        /// One child through the visitor.
        Support::talvo_wstring Render(PSParseNode* in_child);

    private:
        // The visitor holds pointers to member functions of this class and calls operations that
        // are protected or private, which it could not name without friendship.
        friend class PSParseTreeSqlVisitor;

        // The visitor refers back to the generator that made it, so a copy sharing or taking over
        // that visitor would render through the wrong object.
        PSSql92Generator(const PSSql92Generator&) = delete;
        PSSql92Generator& operator=(const PSSql92Generator&) = delete;

        /// Blank and the limit printed after a SELECT node's query, or nothing.
        Support::talvo_wstring TrailingLimit(PSParseNode* in_select);

        // Called for PS_NT_TOP_LEVEL_SELECT_STATEMENT with no limit added by the caller, unlike
        // GenerateSelectStmt. It is private and not virtual, so a subclass changes the result only
        // through the virtual operations it uses.
        Support::talvo_wstring GenerateTopLevelSelect(PSParseNode* in_node);

        // The visitor's own forms: a function by its name, and queries in parentheses.
        Support::talvo_wstring RenderFunction(PSParseNode* in_node);
        // Position decides the form: a PS_NT_SELECT_STATEMENT given to GenerateSqlFragment prints
        // as a statement, while one reached as a child through Render goes to the visitor.
        Support::talvo_wstring RenderSubquery(PSParseNode* in_node);
        Support::talvo_wstring RenderSortedSubquery(PSParseNode* in_node);
        Support::talvo_wstring RenderWithSubquery(PSParseNode* in_node);

        // Reached directly from GenerateSqlFragment, which skips the visitor for a sorted select
        // at the top; GenerateSqlStatement has no case for that type and throws.
        Support::talvo_wstring GenerateSortedSelect(PSParseNode* in_node);

        /// The attributes of a CAST or CONVERT type: items in_first to in_end - 1.
        Support::talvo_wstring ProcessTypeAttributes(PSParseNode* in_operands, size_t in_first, size_t in_end);

        /// The function node and its operand list of a CAST, CONVERT or EXTRACT call.
        PSParseNode* GetSpecialFunctionOperands(PSParseNode* in_node, const Support::talvo_wstring& in_name);

        // Not virtual: a subclass changes type names through GetDataTypeForCast and
        // GetDataTypeForConvert instead.
        Support::talvo_wstring GetDataTypeText(const PSParseNode& in_node);

        // Not owned, and null until SetRootNode is called.
        PSRootParseNode* m_root;
        // Owned, made in the constructor and reused for each node, so its result is overwritten by
        // each nested rendering.
        Support::AutoPtr<PSParseTreeSqlVisitor> m_visitor;
        [[maybe_unused]] bool m_first;
        // Set once by the constructor, so one generator keeps one form of row limit; printing both
        // forms takes two generators.
        bool m_trailingLimit;
    };
}
}
