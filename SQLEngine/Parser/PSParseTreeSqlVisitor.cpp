/*
 * Renders one parse node as SQL text by choosing the generator operation that fits its kind. A
 * node's AcceptVisitor calls the matching visit operation, which leaves its text in m_result, and
 * GetString reads it from there. There is a single result, so each visit that succeeds replaces
 * the text of the one before, and a caller must fetch it before visiting another node.
 * Non-terminals are chosen by type through a table of member function pointers, while most leaves
 * are rendered directly or by one fixed operation.
 */
#include "SQLEngine/Parser/PSParseTreeSqlVisitor.h"

#include "SQLEngine/Parser/PSParseNodes.h"
#include "SQLEngine/Parser/PSSql92Generator.h"
#include "SQLEngine/Parser/PSSql92GeneratorHelpers.h"
#include "SQLEngine/Parser/PSSqlSyntax.h"

#include <memory>

namespace Talvo
{
namespace SQLEngine
{
using Support::talvo_wstring;

// The rendering of each non-terminal type that has one of its own; null for the others.
PSParseTreeSqlVisitor::Rendering PSParseTreeSqlVisitor::FindRendering(PSNonTerminalType in_type)
{
    switch (in_type)
    {
        // The non-terminal of a function call; the leaf class PSScalarOrAggrFnParseNode does not
        // come through here and is written as its plain text.
        case PS_NT_SCALAR_OR_AGGR_FN: return &PSSql92Generator::RenderFunction;
        case PS_NT_SELECT_STATEMENT: return &PSSql92Generator::RenderSubquery;
        case PS_NT_SORTED_SELECT_STATEMENT: return &PSSql92Generator::RenderSortedSubquery;
        case PS_NT_QUERY_SPEC_WITH_WITH_CLAUSE: return &PSSql92Generator::RenderWithSubquery;
        case PS_NT_COMMON_TABLE_EXPRESSION: return &PSSql92Generator::GenerateCommonTableExpression;
        case PS_NT_EQUALS_OP: return &PSSql92Generator::GenerateEqualsOp;
        case PS_NT_NOT_EQUALS_OP: return &PSSql92Generator::GenerateNotEqualsOp;
        case PS_NT_GREATER_THAN_OP: return &PSSql92Generator::GenerateGreaterThanOp;
        case PS_NT_GREATER_THAN_OR_EQUALS_OP: return &PSSql92Generator::GenerateGreaterThanOrEqualsOp;
        case PS_NT_LESS_THAN_OP: return &PSSql92Generator::GenerateLessThanOp;
        case PS_NT_LESS_THAN_OR_EQUALS_OP: return &PSSql92Generator::GenerateLessThanOrEqualsOp;
        case PS_NT_NOT: return &PSSql92Generator::GenerateNot;
        case PS_NT_BETWEEN: return &PSSql92Generator::GenerateBetweenPredicate;
        case PS_NT_EXISTS: return &PSSql92Generator::GenerateExistsPredicate;
        case PS_NT_IN: return &PSSql92Generator::GenerateInPredicate;
        case PS_NT_LIKE: return &PSSql92Generator::GenerateLikePredicate;
        // The predicate. The literal goes through VisitLiteralParseNode, and a null node, which
        // stands for an absent part, is refused by VisitNullParseNode.
        case PS_NT_NULL: return &PSSql92Generator::GenerateNullPredicate;
        case PS_NT_QUANTIFIED_COMPARISON_PREDICATE: return &PSSql92Generator::GenerateQuantifiedComparisonPredicate;
        case PS_NT_VALUE_LIST: return &PSSql92Generator::GenerateValueList;
        case PS_NT_AND: return &PSSql92Generator::GenerateAnd;
        case PS_NT_OR: return &PSSql92Generator::GenerateOr;
        case PS_NT_CROSS_JOIN: return &PSSql92Generator::GenerateCrossJoin;
        case PS_NT_FULL_OUTER_JOIN: return &PSSql92Generator::GenerateFullOuterJoin;
        case PS_NT_INNER_JOIN: return &PSSql92Generator::GenerateInnerJoin;
        case PS_NT_LEFT_OUTER_JOIN: return &PSSql92Generator::GenerateLeftOuterJoin;
        case PS_NT_RIGHT_OUTER_JOIN: return &PSSql92Generator::GenerateRightOuterJoin;
        case PS_NT_OUTER_JOIN_VT: return &PSSql92Generator::GenerateOuterJoinEscapeSequence;
        // Each set operation has a type of its own for its ALL form, so the choice needs no look
        // at the node's children.
        case PS_NT_EXCEPT: return &PSSql92Generator::GenerateExcept;
        case PS_NT_EXCEPT_ALL: return &PSSql92Generator::GenerateExceptAll;
        case PS_NT_INTERSECT: return &PSSql92Generator::GenerateIntersect;
        case PS_NT_INTERSECT_ALL: return &PSSql92Generator::GenerateIntersectAll;
        case PS_NT_UNION: return &PSSql92Generator::GenerateUnion;
        case PS_NT_UNION_ALL: return &PSSql92Generator::GenerateUnionAll;
        case PS_NT_AVG: return &PSSql92Generator::GenerateAvg;
        case PS_NT_COUNT: return &PSSql92Generator::GenerateCount;
        case PS_NT_MAX: return &PSSql92Generator::GenerateMax;
        case PS_NT_MIN: return &PSSql92Generator::GenerateMin;
        case PS_NT_STDDEV: return &PSSql92Generator::GenerateStdDev;
        case PS_NT_STDDEV_POP: return &PSSql92Generator::GenerateStdDevPop;
        case PS_NT_SUM: return &PSSql92Generator::GenerateSum;
        case PS_NT_VAR: return &PSSql92Generator::GenerateVariance;
        case PS_NT_VAR_POP: return &PSSql92Generator::GenerateVariancePop;
        case PS_NT_COLUMN_REFERENCE: return &PSSql92Generator::GenerateColumnReference;
        case PS_NT_DERIVED_COLUMN: return &PSSql92Generator::GenerateDerivedColumn;
        case PS_NT_TABLE_REFERENCE: return &PSSql92Generator::GenerateTableReference;
        case PS_NT_TABLE_NAME: return &PSSql92Generator::GenerateTableName;
        case PS_NT_SORT_SPECIFICATION_LIST: return &PSSql92Generator::GenerateSortSpecificationList;
        case PS_NT_SORT_SPECIFICATION: return &PSSql92Generator::GenerateSortSpecification;
        case PS_NT_GROUPBY_EXPRESSION_LIST: return &PSSql92Generator::GenerateGroupingColumnList;
        case PS_NT_ROW_VALUE_LIST: return &PSSql92Generator::GenerateRowValueConstructor;
        case PS_NT_SET_QUANTIFIER_OPT: return &PSSql92Generator::GenerateSetQuantifier;
        case PS_NT_PROCEDURE_CALL: return &PSSql92Generator::GenerateProcedureCall;
        // Binary and unary signs are separate types as well, so a minus is told apart by its type
        // and not by its number of operands.
        case PS_NT_BINARY_MINUS_SIGN: return &PSSql92Generator::GenerateBinaryMinus;
        case PS_NT_BINARY_PLUS_SIGN: return &PSSql92Generator::GenerateBinaryPlus;
        case PS_NT_CONCAT_SIGN: return &PSSql92Generator::GenerateConcat;
        case PS_NT_DIVISION_SIGN: return &PSSql92Generator::GenerateDivision;
        case PS_NT_MULTIPLICATION_SIGN: return &PSSql92Generator::GenerateMultiplication;
        case PS_NT_UNARY_MINUS_SIGN: return &PSSql92Generator::GenerateUnaryMinus;
        case PS_NT_UNARY_PLUS_SIGN: return &PSSql92Generator::GenerateUnaryPlus;
        case PS_NT_COLUMN_DEFINITION: return &PSSql92Generator::GenerateColumnDefinition;
        case PS_NT_DATA_TYPE: return &PSSql92Generator::GenerateDataType;
        case PS_NT_TABLE_CONSTRAINT_DEFINITION: return &PSSql92Generator::GenerateTableConstraintDefinition;
        case PS_NT_COLUMN_CONSTRAINT_DEFINITION: return &PSSql92Generator::GenerateColumnConstraintDefinition;
        case PS_NT_COALESCE: return &PSSql92Generator::GenerateCoalesce;
        case PS_NT_DATE_LITERAL: return &PSSql92Generator::GenerateDateLiteral;
        case PS_NT_IF: return &PSSql92Generator::GenerateIf;
        case PS_NT_NULLIF: return &PSSql92Generator::GenerateNullIf;
        case PS_NT_TIME_LITERAL: return &PSSql92Generator::GenerateTimeLiteral;
        case PS_NT_TIMESTAMP_LITERAL: return &PSSql92Generator::GenerateTimestampLiteral;
        case PS_NT_SEARCHED_CASE: return &PSSql92Generator::GenerateSearchedCase;
        case PS_NT_SIMPLE_CASE: return &PSSql92Generator::GenerateSimpleCase;
        // A new non-terminal type without a case ends up here, and the visit then throws an
        // invalid argument error. Types that are only ever written as part of their parent's text
        // need no case.
        default: return nullptr;
    }
}

PSParseTreeSqlVisitor::PSParseTreeSqlVisitor(PSSql92Generator& in_generator) : m_generator(in_generator)
{
}

// Looks the type up and calls the operation found on the generator: a PS_NT_AND node, for
// instance, yields GenerateAnd, whose text becomes the result. If the operation throws, the
// assignment is not reached and m_result keeps its earlier text.
void PSParseTreeSqlVisitor::VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node)
{
    if (nullptr == in_node)
    {
        SE_THROW_INVALID_ARG();
    }
    const Rendering rendering = FindRendering(in_node->GetNonTerminalType());
    if (nullptr == rendering)
    {
        SE_THROW_INVALID_ARG();
    }
    // One call site and one temporary: each level of a deep tree costs one small frame here.
    m_result = (m_generator.*rendering)(in_node);
}

void PSParseTreeSqlVisitor::VisitNullParseNode(PSNullParseNode* in_node)
{
    if (nullptr == in_node)
    {
        SE_THROW_INVALID_ARG();
    }
    // Even a valid null node has no text of its own, so code that renders children must test for
    // one before visiting it. The two errors differ: a null pointer is a bad argument, a null node
    // a bad operation.
    SE_THROW_INVALID_OPR("VisitNullParseNode");
}

void PSParseTreeSqlVisitor::VisitFlagParseNode(PSFlagParseNode* in_node)
{
    if (nullptr == in_node)
    {
        SE_THROW_INVALID_ARG();
    }
    // The flag's text is used as it stands, without the generator.
    m_result = in_node->ToString();
}

void PSParseTreeSqlVisitor::VisitIdentifierParseNode(PSIdentifierParseNode* in_node)
{
    if (nullptr == in_node)
    {
        SE_THROW_INVALID_ARG();
    }
    // The generator is given the node and not just its text, so that it can also ask whether the
    // identifier was quoted.
    m_result = m_generator.GenerateIdentifier(in_node);
}

void PSParseTreeSqlVisitor::VisitParameterParseNode(PSParameterParseNode* in_node)
{
    if (nullptr == in_node)
    {
        SE_THROW_INVALID_ARG();
    }
    // Nothing is taken from the node, so every parameter is written alike and only its place in
    // the text tells it from the others.
    m_result = PS_PARAMETER_STR();
}

void PSParseTreeSqlVisitor::VisitLiteralParseNode(PSLiteralParseNode* in_node)
{
    if (nullptr == in_node)
    {
        SE_THROW_INVALID_ARG();
    }
    // Seven literal types share four operations. The operation depends on the literal's type
    // alone; the text is not examined here.
    switch (in_node->GetLiteralType())
    {
        case PS_LITERAL_APPROXNUM:
        case PS_LITERAL_DECIMAL:
        case PS_LITERAL_USINT:
            m_result = m_generator.GenerateArithmeticLiteral(in_node);
            break;
        case PS_LITERAL_CHARSTR:
        // A cast template is rendered by the same operation as a character string.
        case PS_LITERAL_CAST_TEMPLATE:
            m_result = m_generator.GenerateCharacterLiteral(in_node);
            break;
        case PS_LITERAL_DATATYPE:
            m_result = m_generator.GenerateDataTypeLiteral(in_node);
            break;
        case PS_LITERAL_NULL:
            m_result = m_generator.GenerateNullLiteral(in_node);
            break;
        // Throws before m_result is assigned, so an unknown literal type cannot pass off the
        // previous node's text as its own.
        default:
            SE_THROW_INVALID_ARG();
    }
}

void PSParseTreeSqlVisitor::VisitIntervalLiteralParseNode(PSIntervalLiteralParseNode* in_node)
{
    if (nullptr == in_node)
    {
        SE_THROW_INVALID_ARG();
    }
    // Interval literals have a node class of their own, so they do not appear in the switch over
    // literal types above.
    m_result = m_generator.GenerateIntervalLiteral(in_node);
}

void PSParseTreeSqlVisitor::VisitIntervalDataTypeParseNode(PSIntervalDataTypeParseNode* in_node)
{
    if (nullptr == in_node)
    {
        SE_THROW_INVALID_ARG();
    }
    // Unlike the interval literal, the data type needs no generator operation: the node's string
    // is already the text to write.
    m_result = in_node->ToString();
}

void PSParseTreeSqlVisitor::VisitScalarOrAggrFnParseNode(PSScalarOrAggrFnParseNode* in_node)
{
    if (nullptr == in_node)
    {
        SE_THROW_INVALID_ARG();
    }
    // Only the text held by this leaf. A call with its arguments is a non-terminal and is rendered
    // through FindRendering.
    m_result = in_node->ToString();
}

// Renders the list by way of an equivalent tree built for the purpose, so that the generator needs
// no separate operation for literal lists.
void PSParseTreeSqlVisitor::VisitLiteralListParseNode(PSLiteralListParseNode* in_node)
{
    if (nullptr == in_node)
    {
        SE_THROW_INVALID_ARG();
    }
    // The temporary tree belongs to this method. Nodes do not own their children, so a plain
    // delete would free the top node only; PSDeleteTree frees every node reachable from it, also
    // when the rendering throws. For the same reason the temporary tree must not share nodes with
    // the tree being visited.
    std::unique_ptr<PSParseNode, void (*)(PSParseNode*)> list(in_node->MakeValueList(), &PSDeleteTree);
    // Dispatches a second time, on the temporary tree's own kind; that visit sets m_result, so
    // nothing is assigned here.
    list->AcceptVisitor(*this);
}

// Returns a copy and does not clear the result, so a second call without a visit in between gives
// the same text.
talvo_wstring PSParseTreeSqlVisitor::GetString()
{
    return m_result;
}
}
}
