// Value expressions, aggregates, CASE, ORDER BY, row limits and the small generators they share.

#include "SQLizer/SQLizerBase.h"

#include "SQLizer/SQLizerAETreeAnalyzer.h"
#include "SQLizer/SQLizerAETreeVisitor.h"
#include "SQLizer/SQLizerConstants.h"
#include "SQLizer/SQLizerNameManager.h"
#include "SQLizer/SQLizerPropertyManager.h"
#include "SQLizer/SQLizerQueryScopeManager.h"
#include "SQLizer/SQLizerStateManager.h"

#include "Fenro/Utils/FenroUtils.h"
#include "SQLEngine/AETree/Boolean/AENot.h"
#include "SQLEngine/AETree/Boolean/AENullPredicate.h"
#include "SQLEngine/AETree/Relational/AENamedRelationalExpr.h"
#include "SQLEngine/AETree/Relational/AEProject.h"
#include "SQLEngine/AETree/Relational/AESetOperation.h"
#include "SQLEngine/AETree/Relational/AESort.h"
#include "SQLEngine/AETree/Relational/AESubQuery.h"
#include "SQLEngine/AETree/Relational/AETopNSort.h"
#include "SQLEngine/AETree/Statement/AEProcedureCall.h"
#include "SQLEngine/AETree/Relational/AEUnion.h"
#include "SQLEngine/AETree/Value/AEAdd.h"
#include "SQLEngine/AETree/Value/AEAggrFunction.h"
#include "SQLEngine/AETree/Value/AEBooleanValueExpr.h"
#include "SQLEngine/AETree/Value/AEColumn.h"
#include "SQLEngine/AETree/Value/AECountStarAggrFunction.h"
#include "SQLEngine/AETree/Value/AEDefault.h"
#include "SQLEngine/AETree/Value/AEDivide.h"
#include "SQLEngine/AETree/Value/AEIntervalLiteral.h"
#include "SQLEngine/AETree/Value/AELiteral.h"
#include "SQLEngine/AETree/Value/AEMultiply.h"
#include "SQLEngine/AETree/Value/AENegate.h"
#include "SQLEngine/AETree/Value/AENull.h"
#include "SQLEngine/AETree/Value/AEParameter.h"
#include "SQLEngine/AETree/Value/AEProxyColumn.h"
#include "SQLEngine/AETree/Value/AERename.h"
#include "SQLEngine/AETree/Value/AESearchedCase.h"
#include "SQLEngine/AETree/Value/AESearchedWhenClause.h"
#include "SQLEngine/AETree/Value/AESimpleCase.h"
#include "SQLEngine/AETree/Value/AESimpleWhenClause.h"
#include "SQLEngine/AETree/Value/AESubtract.h"
#include "SQLEngine/AETree/Value/AEValueList.h"
#include "SQLEngine/AETree/Value/AELiteralList.h"
#include "SQLEngine/AETree/Value/AEValueSubQuery.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/Parser/PSSqlSyntax.h"
#include "Support/PlatformAbstraction/StringUtilities.h"

#include <vector>

namespace Talvo
{
namespace SQLizer
{
using namespace SQLEngine;
using Support::talvo_wstring;

namespace
{
    std::string ValueKeywordAndSpace(const talvo_wstring& in_keyword)
    {
        return SQLizerText(in_keyword) + SQLizerSyntax<PS_SPACE_STR>();
    }

    /// The value node behind a relation's output column; a column that is no tree node is a
    /// tree the generator cannot write.
    AEValueExpr* ValueOfColumn(DSI::IColumn* in_column, const char* in_operation)
    {
        AEValueExpr* value = dynamic_cast<AEValueExpr*>(in_column);
        if (nullptr == value)
        {
            SE_THROW_INVALID_OPR(in_operation);
        }
        return value;
    }

    bool IsSetOperationNode(const AENode* in_node)
    {
        const AENodeType type = in_node->GetNodeType();
        return (AE_NT_RX_UNION == type) || (AE_NT_RX_EXCEPT == type) || (AE_NT_RX_INTERSECT == type);
    }

    /// The value behind output column in_column of in_operation; a set operation's columns are
    /// those of its left-most branch, whose select list names them.
    AEValueExpr* OutputColumnValue(AERelationalExpr* in_operation, talvo_uint16 in_column, const char* in_operationName)
    {
        while (IsSetOperationNode(in_operation))
        {
            in_operation = in_operation->GetAsBinaryRelationalExpr()->GetLeftOperand();
        }
        return ValueOfColumn(in_operation->GetColumn(in_column), in_operationName);
    }

    /// For a column of a derived table, the select-list expression behind it; null for any other
    /// relation.
    AEValueExpr* DerivedTableExpression(AENamedRelationalExpr* in_relation, talvo_uint16 in_columnNum)
    {
        if ((nullptr == in_relation) || (AE_NT_RX_SUBQUERY != in_relation->GetNodeType()))
        {
            return nullptr;
        }
        return OutputColumnValue(in_relation->GetAsSubQuery()->GetOperand(), in_columnNum, "SQLizerBase::HandleColumn");
    }

    /// Appends the qualifier of a column and ".": the visible correlation name of its relation,
    /// else [schema "."] table.
    void AppendColumnQualifier(SQLizerBase& in_generator, AEColumn* in_column, AENamedRelationalExpr* in_relation,
                               std::string& io_text)
    {
        std::string corrName;
        if ((nullptr != in_relation) && in_generator.GetNameManager()->GetCurrentlyVisibleCorrName(in_relation, corrName))
        {
            in_generator.QuoteCorrIdentifier(corrName);
            io_text += corrName;
        }
        else
        {
            talvo_wstring schema;
            in_column->GetSchemaName(schema);
            std::string schemaText = SQLizerText(schema);
            if (!schemaText.empty() && (in_generator.IsQualifyDefaultSchema() || ("default" != schemaText)))
            {
                in_generator.QuoteIdentifier(schemaText);
                io_text += schemaText + SQLizerSyntax<PS_PERIOD_STR>();
            }
            talvo_wstring table;
            in_column->GetTableName(table);
            std::string tableText = SQLizerText(table);
            in_generator.QuoteIdentifier(tableText);
            io_text += tableText;
        }
        io_text += SQLizerSyntax<PS_PERIOD_STR>();
    }

    bool IsWithin(const SQLizerQueryScope* in_scope, const SQLizerQueryScope* in_ancestor)
    {
        for (; nullptr != in_scope; in_scope = in_scope->GetParent())
        {
            if (in_scope == in_ancestor)
            {
                return true;
            }
        }
        return false;
    }

    /// A column of a derived table read from a subquery below the derived table's own scope (an
    /// outer reference) is written as that table's column, qualified, by its alias inside: the
    /// expression behind it names tables the subquery does not see, and a bare column name in it
    /// would be one of the subquery's own. False where the column is no such reference or the
    /// names are not there.
    bool WriteOuterDerivedTableColumn(SQLizerBase& in_generator, AENamedRelationalExpr* in_relation,
                                      AEValueExpr* in_derived, std::string& out_text)
    {
        SQLizerQueryScopeManager& scopes = *in_generator.GetQueryScopeManager();
        const SQLizerQueryScope* current = scopes.GetCurrentQueryScope();
        SQLizerQueryScope* home = scopes.GetQueryScope(in_relation);
        if ((nullptr == home) || (home == current) || !IsWithin(current, home) ||
            IsWithin(current, scopes.GetDefinedQueryScope(in_relation)))
        {
            return false;
        }
        std::string table;
        std::string column;
        if (!in_generator.GetNameManager()->GetCurrentlyVisibleCorrName(in_relation, table) ||
            !in_generator.GetNameManager()->GetCorrNameInChildQueryScope(in_derived, home, column))
        {
            return false;
        }
        in_generator.QuoteCorrIdentifier(table);
        in_generator.QuoteCorrIdentifier(column);
        out_text = table + SQLizerSyntax<PS_PERIOD_STR>() + column;
        return true;
    }

    std::string QuotedColumnName(SQLizerBase& in_generator, AEColumn* in_column)
    {
        talvo_wstring name;
        in_column->GetName(name);
        std::string text = SQLizerText(name);
        in_generator.QuoteIdentifier(text);
        return text;
    }

    /// "WHEN", the condition or comparison value, "THEN" and the result.
    void WriteWhenClause(const std::string& in_when, const std::string& in_then, std::string& out_text)
    {
        out_text = ValueKeywordAndSpace(PS_WHEN_STR());
        SQLizerAppendText(out_text, in_when);
        SQLizerAppendText(out_text, SQLizerSyntax<PS_SPACE_STR>() + ValueKeywordAndSpace(PS_THEN_STR()));
        SQLizerAppendText(out_text, in_then);
    }

    /// " ELSE " and the text, then " END".
    void AppendCaseEnd(const std::string* in_else, std::string& io_text)
    {
        if (nullptr != in_else)
        {
            SQLizerAppendText(io_text, SQLizerSyntax<PS_SPACE_STR>() + ValueKeywordAndSpace(PS_ELSE_STR()));
            SQLizerAppendText(io_text, *in_else);
        }
        SQLizerAppendText(io_text, SQLizerSyntax<PS_SPACE_STR>() + SQLizerSyntax<PS_END_STR>());
    }

    /// The tested value of a WHEN NOT (e IS NULL) condition: the null predicate's operand list,
    /// when it holds one value equivalent to the result; null when the clause has another shape.
    AENode* CoalesceTestedValue(AESearchedWhenClause* in_clause)
    {
        AEBooleanExpr* condition = in_clause->GetLeftOperand();
        AEValueExpr* result = in_clause->GetRightOperand();
        if ((nullptr == condition) || (nullptr == result) || (AE_NT_BX_NOT != condition->GetNodeType()))
        {
            return nullptr;
        }
        AEBooleanExpr* negated = condition->GetAsNot()->GetOperand();
        if ((nullptr == negated) || (AE_NT_BX_NULL != negated->GetNodeType()))
        {
            return nullptr;
        }
        AEValueList* tested = negated->GetAsNullPredicate()->GetOperand();
        // Texts of nodes that are not equivalent are not compared: visiting them would cost a
        // second visit of the tested value whenever the form fails, doubling at every nesting.
        if ((nullptr == tested) || (1 != tested->GetChildCount()) || !tested->GetChild(0)->IsEquivalent(result))
        {
            return nullptr;
        }
        return tested;
    }

    /// A sum, difference, product or quotient.
    bool IsArithmeticNode(const AENode* in_node)
    {
        return in_node->IsValueExpr() && in_node->GetAsValueExpr()->IsBinaryValueExpr();
    }

    /// Stands for a chain link's own operand while the link is written ahead. Generated text
    /// holds no NUL byte (string literals escape it).
    const std::string& ChainLinkPlaceholder()
    {
        static const std::string placeholder("\0chain\0", 7);
        return placeholder;
    }

    /// Writes ahead the text of the chain below in_top (child 0 after child 0 while in_isLink
    /// accepts it), so that in_top's visit of its first operand finds it ready. Every link is
    /// still written by its own visit and handler, deepest first, but with its first operand
    /// standing as a placeholder: its text splits into what comes before and after that operand,
    /// and the chain's text is joined once from the pieces. So a chain as long as the parser
    /// allows leaves the stack flat and costs time linear in its text. A link that writes its
    /// operand other than once is written again over the joined text.
    void PrepareChainBelow(SQLizerAETreeVisitor& in_visitor, AENode* in_top, bool (*in_isLink)(const AENode*))
    {
        std::vector<AENode*> links;
        for (AENode* node = in_top->GetChild(0); (nullptr != node) && in_isLink(node) && !in_visitor.HasPreparedText(node);
             node = node->GetChild(0))
        {
            links.push_back(node);
        }
        if (links.empty())
        {
            return;
        }
        const std::string& placeholder = ChainLinkPlaceholder();
        links.back()->AcceptVisitor(in_visitor);
        std::string base = in_visitor.GetQueryString();
        // The pieces of the links above base, the one right above it first.
        std::vector<std::string> prefixes;
        std::vector<std::string> suffixes;
        const auto join = [&] {
            size_t length = base.size();
            for (size_t i = 0; i < prefixes.size(); ++i)
            {
                length += prefixes[i].size() + suffixes[i].size();
            }
            SQLizerCheckTextLength(length);
            std::string text;
            text.reserve(length);
            for (size_t i = prefixes.size(); i > 0; --i)
            {
                text += prefixes[i - 1];
            }
            text += base;
            for (const std::string& suffix : suffixes)
            {
                text += suffix;
            }
            prefixes.clear();
            suffixes.clear();
            return text;
        };
        for (size_t i = links.size() - 1; i > 0; --i)
        {
            AENode* link = links[i - 1];
            in_visitor.PrepareText(links[i], placeholder);
            link->AcceptVisitor(in_visitor);
            const std::string& text = in_visitor.GetQueryString();
            const size_t at = text.find(placeholder);
            if ((std::string::npos != at) && (std::string::npos == text.find(placeholder, at + placeholder.size())))
            {
                prefixes.push_back(text.substr(0, at));
                suffixes.push_back(text.substr(at + placeholder.size()));
                continue;
            }
            if (in_visitor.HasPreparedText(links[i]))
            {
                // Not written at all: the link's text stands alone; its operand's waiting
                // placeholder is taken back.
                base = text;
                links[i]->AcceptVisitor(in_visitor);
                prefixes.clear();
                suffixes.clear();
                continue;
            }
            in_visitor.PrepareText(links[i], join());
            link->AcceptVisitor(in_visitor);
            base = in_visitor.GetQueryString();
        }
        in_visitor.PrepareText(links.front(), join());
    }

    bool IsNegationNode(const AENode* in_node)
    {
        return AE_NT_VX_NEGATE == in_node->GetNodeType();
    }

    /// EXCEPT, INTERSECT or UNION, and " ALL" when the node has it or the build forces it.
    std::string SetOperationKeyword(const SQLizerQueryScopeManager& in_scopes, AESetOperation* in_node)
    {
        std::string keyword;
        switch (in_node->GetNodeType())
        {
            case AE_NT_RX_EXCEPT:
                keyword = SQLizerSyntax<PS_EXCEPT_STR>();
                break;
            case AE_NT_RX_INTERSECT:
                keyword = "INTERSECT";
                break;
            case AE_NT_RX_UNION:
                keyword = SQLizerSyntax<PS_UNION_STR>();
                break;
            default:
                SE_THROW_INVALID_OPR("SQLizerBase::GenerateSetOperation");
        }
        // The driver's analyzer may have this build write ALL without changing the tree.
        if (in_node->IsAllOptPresent() || in_scopes.IsAllOptionForced(in_node))
        {
            keyword += SQLizerSyntax<PS_SPACE_STR>() + SQLizerSyntax<PS_ALL_STR>();
        }
        return keyword;
    }

    using ValueKeyword = const talvo_wstring& (*)();

    /// The keyword at in_code of in_keywords; a code outside it raises InvalidOperation naming
    /// in_operation.
    template <size_t N>
    std::string ValueKeywordAt(const ValueKeyword (&in_keywords)[N], talvo_int32 in_code, const char* in_operation)
    {
        if ((in_code < 0) || (static_cast<size_t>(in_code) >= N) || (nullptr == in_keywords[in_code]))
        {
            SE_THROW_INVALID_OPR(in_operation);
        }
        return SQLizerText(in_keywords[in_code]());
    }

    // By SEComparisonType.
    const ValueKeyword COMPARISON_OPERATORS[] = {PS_EQUALS_STR,      PS_NOTEQUALS_STR, PS_GREATERTHAN_STR,
                                            PS_GREATERTHANOREQUALS_STR, PS_LESSTHAN_STR,  PS_LESSTHANOREQUALS_STR};

    // By AEJoinType.
    const ValueKeyword JOIN_OPERATORS[] = {PS_INNERJOIN_STR, PS_LEFTOUTERJOIN_STR, PS_RIGHTOUTERJOIN_STR,
                                      PS_FULLOUTERJOIN_STR};

    // By SEAggrFunctionID; the generic generator writes no other aggregate.
    const ValueKeyword AGGREGATE_NAMES[] = {PS_AVG_STR, PS_COUNT_STR, nullptr, PS_MAX_STR, PS_MIN_STR,
                                       nullptr,    nullptr,      PS_SUM_STR};

    // By SESetQuantifier.
    const ValueKeyword SET_QUANTIFIERS[] = {PS_ALL_STR, PS_DISTINCT_STR};

    bool IsCaseNode(const AENode* in_node)
    {
        return (nullptr != in_node) &&
               ((AE_NT_VX_SEARCHED_CASE == in_node->GetNodeType()) || (AE_NT_VX_SIMPLE_CASE == in_node->GetNodeType()));
    }

    /// Whether the list is a predicate's operand of several values, a row value: (a, b) = (1, 2),
    /// (a, b) IN (SELECT ...), (a, b) IS NULL. It keeps its parentheses, without which the
    /// server would read a list of separate expressions. The candidates of IN are parenthesised
    /// by the predicate.
    bool IsRowValue(const AEValueList& in_list)
    {
        const AENode* parent = in_list.GetParent();
        if ((nullptr == parent) || (in_list.GetChildCount() < 2))
        {
            return false;
        }
        switch (parent->GetNodeType())
        {
            case AE_NT_BX_COMPARISON:
            case AE_NT_BX_NULL:
                return true;
            case AE_NT_BX_QUANTIFIED_COMPARISON:
            case AE_NT_BX_IN:
                return parent->GetChild(0) == &in_list;
            default:
                return false;
        }
    }
}

void SQLizerBase::HandleColumn(AEColumn* in_node, std::string& out_text)
{
    if (GetAnalyzer()->IsReferencedJoinTableColumnInSytheticSubQuery(in_node))
    {
        HandleReferenceToJoinTableColumnInSyntheticSubQuery(in_node, out_text);
        return;
    }
    AENamedRelationalExpr* relation = in_node->GetNamedRelationalExpr();
    std::string corrName;
    if (GetNameManager()->GetCorrNameInChildQueryScope(in_node, GetQueryScopeManager()->GetCurrentQueryScope(),
                                                       corrName))
    {
        QuoteCorrIdentifier(corrName);
        out_text = corrName;
        return;
    }
    if (AEValueExpr* derived = DerivedTableExpression(relation, in_node->GetColumnNum()))
    {
        if (!WriteOuterDerivedTableColumn(*this, relation, derived, out_text))
        {
            out_text = VisitNode(derived);
        }
        return;
    }
    const SQLizerState state = GetStateManager()->GetCurrentState();
    if ((SQLIZER_STATE_DML_STATEMENT != state) && (SQLIZER_STATE_SET_CLAUSE_LIST != state) &&
        GetQueryScopeManager()->IsInCurrentQueryScope(in_node))
    {
        AppendColumnQualifier(*this, in_node, relation, out_text);
    }
    out_text += QuotedColumnName(*this, in_node);
}

void SQLizerBase::HandleReferenceToJoinTableColumnInSyntheticSubQuery(AEColumn* in_node, std::string& out_text)
{
    AENamedRelationalExpr* relation = in_node->GetNamedRelationalExpr();
    AppendColumnQualifier(*this, in_node, relation, out_text);
    std::string name;
    if (GetNameManager()->GetCorrNameInChildQueryScope(in_node, GetQueryScopeManager()->GetCurrentQueryScope(), name))
    {
        QuoteCorrIdentifier(name);
        out_text += name;
    }
    else if (AEValueExpr* derived = DerivedTableExpression(relation, in_node->GetColumnNum()))
    {
        out_text += VisitNode(derived);
    }
    else if (GetNameManager()->GetCurrentlyVisibleCorrName(in_node, name))
    {
        QuoteCorrIdentifier(name);
        out_text += name;
    }
    else
    {
        out_text += QuotedColumnName(*this, in_node);
    }
}

void SQLizerBase::HandleProxyColumn(AEProxyColumn* in_node, std::string& out_text)
{
    out_text = VisitNode(ValueOfColumn(in_node->GetColumn(), "SQLizerBase::HandleProxyColumn"));
}

void SQLizerBase::HandleRename(AERename* in_node, std::string& out_text)
{
    out_text = VisitNode(in_node->GetOperand());
}

void SQLizerBase::HandleLiteral(AELiteral* in_node, std::string& out_text)
{
    WriteLiteral(in_node, SQLizerText(in_node->GetLiteralValue()), out_text);
}

void SQLizerBase::WriteLiteral(AELiteral* in_node, const std::string& in_value, std::string& out_text)
{
    std::string text;
    switch (in_node->GetLiteralType())
    {
        case PS_LITERAL_CHARSTR:
        case PS_LITERAL_GUID:
            // A GUID is a string to the server; bare, its digits and dashes would be arithmetic.
            text = SQLizerStringConstant(GetSettings(), in_value);
            break;
        case PS_LITERAL_BINARY:
            // The value is the digits without their prefix: bare, 0x12 would reach the server
            // as the number 12. The digits are upper-cased so that one value has one text.
            text = SQLizerStringLiteral(GetSettings(), in_value);
            Support::StrToUpper(text);
            text.insert(0, "X");
            break;
        case PS_LITERAL_APPROXNUM:
            text = in_value;
            SQLizerWriteNonFiniteDouble(text);
            break;
        default:
            text = in_value;
            break;
    }
    out_text.swap(text);
}

void SQLizerBase::HandleIntervalLiteral(AEIntervalLiteral* in_node, std::string& out_text)
{
    const std::string* qualifier = SQLizerIntervalQualifier(in_node->GetLiteralType());
    if (nullptr == qualifier)
    {
        SE_THROW_INVALID_OPR("SQLizerBase::HandleIntervalLiteral");
    }
    // The text is not read when the literal is retyped: escaped, a stray quote stays inside it.
    const std::string value = SQLizerStringLiteral(GetSettings(), SQLizerText(in_node->GetLiteralValue()));
    out_text = "INTERVAL" + SQLizerSyntax<PS_SPACE_STR>() + value + SQLizerSyntax<PS_SPACE_STR>() + *qualifier;
}

void SQLizerBase::HandleParameter(AEParameter*, std::string& out_text)
{
    out_text = SQLizerSyntax<PS_PARAMETER_STR>();
}

void SQLizerBase::HandleNull(AENull*, std::string& out_text)
{
    out_text = SQLizerSyntax<PS_NULL_STR>();
}

void SQLizerBase::PrepareArithmeticChainBelow(AENode* in_top)
{
    PrepareChainBelow(*GetVisitor(), in_top, IsArithmeticNode);
}

void SQLizerBase::HandleAdd(AEAdd* in_node, std::string& out_text)
{
    PrepareChainBelow(*GetVisitor(), in_node, IsArithmeticNode);
    GenerateBinaryExpr(in_node->GetLeftOperand(), in_node->GetRightOperand(), SQLizerSyntax<PS_PLUS_STR>(), out_text);
    SurroundWithParen(out_text);
}

void SQLizerBase::HandleSubtract(AESubtract* in_node, std::string& out_text)
{
    PrepareChainBelow(*GetVisitor(), in_node, IsArithmeticNode);
    GenerateBinaryExpr(in_node->GetLeftOperand(), in_node->GetRightOperand(), SQLizerSyntax<PS_MINUS_STR>(), out_text);
    SurroundWithParen(out_text);
}

void SQLizerBase::HandleMultiply(AEMultiply* in_node, std::string& out_text)
{
    PrepareChainBelow(*GetVisitor(), in_node, IsArithmeticNode);
    GenerateBinaryExpr(in_node->GetLeftOperand(), in_node->GetRightOperand(), SQLizerSyntax<PS_MULTIPLY_STR>(),
                       out_text);
    SurroundWithParen(out_text);
}

void SQLizerBase::HandleDivide(AEDivide* in_node, std::string& out_text)
{
    PrepareChainBelow(*GetVisitor(), in_node, IsArithmeticNode);
    GenerateBinaryExpr(in_node->GetLeftOperand(), in_node->GetRightOperand(), SQLizerSyntax<PS_DIVIDE_STR>(),
                       out_text);
    SurroundWithParen(out_text);
}

void SQLizerBase::HandleNegate(AENegate* in_node, std::string& out_text)
{
    PrepareChainBelow(*GetVisitor(), in_node, IsNegationNode);
    GenerateUnaryExpr(in_node->GetOperand(), SQLizerSyntax<PS_MINUS_STR>(), true, out_text);
    SurroundWithParen(out_text);
}

void SQLizerBase::HandleBooleanValueExpr(AEBooleanValueExpr* in_node, std::string& out_text)
{
    SQLizerAppendText(out_text, VisitNode(in_node->GetBooleanExpr()));
}

void SQLizerBase::HandleAggrFunction(AEAggrFunction* in_node, std::string& out_text)
{
    std::string text = ValueKeywordAt(AGGREGATE_NAMES, in_node->GetFunctionID(), "SQLizerBase::HandleAggrFunction");
    text += SQLizerSyntax<PS_LPAREN_STR>();
    GenerateSetQuantifier(in_node->GetSetQuantifier(), text);
    SQLizerAppendText(text, VisitNode(in_node->GetOperand()));
    text += SQLizerSyntax<PS_RPAREN_STR>();
    out_text.swap(text);
}

void SQLizerBase::HandleCountStarAggrFunction(AECountStarAggrFunction*, std::string& out_text)
{
    out_text = SQLizerSyntax<PS_COUNT_STR>() + SQLizerSyntax<PS_LPAREN_STR>() + SQLizerSyntax<PS_STAR_STR>() +
               SQLizerSyntax<PS_RPAREN_STR>();
}

void SQLizerBase::HandleSearchedCase(AESearchedCase* in_node, std::string& out_text)
{
    AEValueList* clauses = in_node->GetWhenClauseList();
    AENode* elseNode = (2 == in_node->GetChildCount()) ? in_node->GetChild(1) : nullptr;

    // COALESCE(a, b) is built as WHEN NOT (a IS NULL) THEN a WHEN NOT (b IS NULL) THEN b: written
    // back as COALESCE when every tested value reads as its result. The results written here
    // serve the general form too, so no child is written twice.
    std::vector<std::string> results;
    bool isCoalesce = (nullptr == elseNode) && (0 < clauses->GetChildCount());
    for (size_t i = 0; isCoalesce && (i < clauses->GetChildCount()); ++i)
    {
        isCoalesce = (nullptr != CoalesceTestedValue(clauses->GetChild(i)->GetAsValueExpr()->GetAsSearchedWhenClause()));
    }
    for (size_t i = 0; isCoalesce && (i < clauses->GetChildCount()); ++i)
    {
        AESearchedWhenClause* clause = clauses->GetChild(i)->GetAsValueExpr()->GetAsSearchedWhenClause();
        const std::string tested = VisitNode(CoalesceTestedValue(clause));
        results.push_back(VisitNode(clause->GetRightOperand()));
        isCoalesce = (tested == results.back());
    }
    std::string text;
    if (isCoalesce)
    {
        text = "COALESCE" + SQLizerSyntax<PS_LPAREN_STR>();
        for (size_t i = 0; i < results.size(); ++i)
        {
            if (0 < i)
            {
                text += SQLizerSyntax<PS_COMMA_STR>() + SQLizerSyntax<PS_SPACE_STR>();
            }
            SQLizerAppendText(text, results[i]);
        }
        text += SQLizerSyntax<PS_RPAREN_STR>();
        out_text.swap(text);
        return;
    }

    text = ValueKeywordAndSpace(PS_CASE_STR());
    if (results.empty())
    {
        SQLizerAppendText(text, VisitNode(clauses));
    }
    else
    {
        // The form was tried and failed: the clauses are written here, from the results
        // already written, as the WHEN-clause list would write them.
        for (size_t i = 0; i < clauses->GetChildCount(); ++i)
        {
            AESearchedWhenClause* clause = clauses->GetChild(i)->GetAsValueExpr()->GetAsSearchedWhenClause();
            if (0 < i)
            {
                text += SQLizerSyntax<PS_SPACE_STR>();
            }
            const std::string condition = VisitNode(clause->GetLeftOperand());
            std::string clauseText;
            WriteWhenClause(condition, (i < results.size()) ? results[i] : VisitNode(clause->GetRightOperand()),
                            clauseText);
            SQLizerAppendText(text, clauseText);
        }
    }
    const std::string elseText = (nullptr != elseNode) ? VisitNode(elseNode) : std::string();
    AppendCaseEnd((nullptr != elseNode) ? &elseText : nullptr, text);
    out_text.swap(text);
}

void SQLizerBase::HandleSimpleCase(AESimpleCase* in_node, std::string& out_text)
{
    std::string text = ValueKeywordAndSpace(PS_CASE_STR());
    SQLizerAppendText(text, VisitNode(in_node->GetChild(0)) + SQLizerSyntax<PS_SPACE_STR>());
    SQLizerAppendText(text, VisitNode(in_node->GetChild(1)));
    AENode* elseNode = (3 == in_node->GetChildCount()) ? in_node->GetChild(2) : nullptr;
    const std::string elseText = (nullptr != elseNode) ? VisitNode(elseNode) : std::string();
    AppendCaseEnd((nullptr != elseNode) ? &elseText : nullptr, text);
    out_text.swap(text);
}

void SQLizerBase::HandleSearchedWhenClause(AESearchedWhenClause* in_node, std::string& out_text)
{
    const std::string condition = VisitNode(in_node->GetChild(0));
    WriteWhenClause(condition, VisitNode(in_node->GetChild(1)), out_text);
}

void SQLizerBase::HandleSimpleWhenClause(AESimpleWhenClause* in_node, std::string& out_text)
{
    const std::string value = VisitNode(in_node->GetChild(0));
    WriteWhenClause(value, VisitNode(in_node->GetChild(1)), out_text);
}

void SQLizerBase::HandleValueList(AEValueList* in_node, std::string& out_text)
{
    const std::string separator = IsCaseNode(in_node->GetParent())
                                      ? SQLizerSyntax<PS_SPACE_STR>()
                                      : SQLizerSyntax<PS_COMMA_STR>() + SQLizerSyntax<PS_SPACE_STR>();
    for (size_t i = 0; i < in_node->GetChildCount(); ++i)
    {
        if (0 < i)
        {
            out_text += separator;
        }
        SQLizerAppendText(out_text, VisitNode(in_node->GetChild(i)));
    }
    if (IsRowValue(*in_node))
    {
        SurroundWithParen(out_text);
    }
}

void SQLizerBase::HandleLiteralList(AELiteralList* in_node, std::string& out_text)
{
    const std::string separator = SQLizerSyntax<PS_COMMA_STR>() + SQLizerSyntax<PS_SPACE_STR>();
    for (size_t i = 0; i < in_node->GetCount(); ++i)
    {
        if (0 < i)
        {
            out_text += separator;
        }
        // One candidate's node at a time, visited as a value list's own would be.
        Support::AutoPtr<AEValueExpr> value = in_node->MakeValue(i);
        value->SetParent(in_node);
        SQLizerAppendText(out_text, VisitNode(value.Get()));
    }
}

void SQLizerBase::HandleValueSubQuery(AEValueSubQuery* in_node, std::string& out_text)
{
    out_text += SQLizerSyntax<PS_LPAREN_STR>();
    SQLizerAppendText(out_text, VisitNode(in_node->GetOperand()));
    out_text += SQLizerSyntax<PS_RPAREN_STR>() + SQLizerSyntax<PS_SPACE_STR>();
}

void SQLizerBase::HandleSort(AESort* in_node, std::string& out_text)
{
    AERelationalExpr* operand = in_node->GetOperand();
    SQLizerAppendText(out_text, VisitNode(operand));
    GetStateManager()->EnterState(SQLIZER_STATE_ORDER_BY_LIST);
    const std::vector<SESortSpec>& specs = in_node->GetSortSpecs();
    for (size_t i = 0; i < specs.size(); ++i)
    {
        if (0 == i)
        {
            out_text += SQLizerSyntax<PS_SPACE_STR>() + ValueKeywordAndSpace(PS_ORDERBY_STR());
        }
        else
        {
            out_text += SQLizerSyntax<PS_COMMA_STR>() + SQLizerSyntax<PS_SPACE_STR>();
        }
        SQLizerAppendText(out_text, VisitNode(OutputColumnValue(operand, specs[i].m_column, "SQLizerBase::HandleSort")));
        out_text += SQLizerSyntax<PS_SPACE_STR>() + SQLizerText(specs[i].m_isAscending ? PS_ASC_STR() : PS_DESC_STR());
    }
    out_text += SQLizerSyntax<PS_SPACE_STR>();
    GetStateManager()->LeaveCurrentState();
}

void SQLizerBase::HandleDefault(AEDefault* in_node, std::string& out_text)
{
    DefaultHandle(in_node, out_text);
}

void SQLizerBase::HandleProcedureCall(AEProcedureCall* in_node, std::string& out_text)
{
    DefaultHandle(in_node, out_text);
}

void SQLizerBase::GenerateBinaryExpr(AENode* in_left, AENode* in_right, const std::string& in_operator,
                                     std::string& out_text)
{
    SQLizerAppendText(out_text, VisitNode(in_left));
    SQLizerAppendText(out_text, SQLizerSyntax<PS_SPACE_STR>() + in_operator + SQLizerSyntax<PS_SPACE_STR>());
    SQLizerAppendText(out_text, VisitNode(in_right));
}

void SQLizerBase::GenerateUnaryExpr(AENode* in_operand, const std::string& in_operator, bool in_isPrefix,
                                    std::string& out_text)
{
    std::string text;
    if (in_isPrefix)
    {
        text = in_operator + SQLizerSyntax<PS_SPACE_STR>();
        SQLizerAppendText(text, VisitNode(in_operand));
    }
    else
    {
        text = VisitNode(in_operand);
        SQLizerAppendText(text, SQLizerSyntax<PS_SPACE_STR>() + in_operator);
    }
    out_text.swap(text);
}

void SQLizerBase::GenerateSetQuantifier(SESetQuantifier in_quantifier, std::string& out_text)
{
    out_text += ValueKeywordAt(SET_QUANTIFIERS, in_quantifier, "SQLizerBase::GenerateSetQuantifier") +
                SQLizerSyntax<PS_SPACE_STR>();
}

void SQLizerBase::GenerateRowLimit(AEValueExpr* in_limit, std::string& out_text)
{
    GetStateManager()->EnterState(SQLIZER_STATE_ROW_LIMIT);
    SQLizerAppendText(out_text, VisitNode(in_limit));
    out_text += SQLizerSyntax<PS_SPACE_STR>();
    GetStateManager()->LeaveCurrentState();
}

void SQLizerBase::GenerateTopInternal(AEValueExpr* in_limit, AEQueryOperation* in_operation, bool in_isPercent,
                                      bool in_isDistinct, std::string& out_text)
{
    out_text += ValueKeywordAndSpace(PS_SELECT_STR());
    if (in_isDistinct)
    {
        out_text += ValueKeywordAndSpace(PS_DISTINCT_STR());
    }
    GenerateTopInternal2(in_limit, in_operation, in_isPercent, out_text);
}

void SQLizerBase::GenerateTopInternal2(AEValueExpr* in_limit, AEQueryOperation* in_operation, bool in_isPercent,
                                       std::string& out_text)
{
    out_text += ValueKeywordAndSpace(PS_TOP_STR());
    GenerateRowLimit(in_limit, out_text);
    if (in_isPercent)
    {
        out_text += ValueKeywordAndSpace(PS_PERCENT_STR());
    }
    GenerateTopQueryOperation(in_operation, out_text);
}

void SQLizerBase::GenerateTopQueryOperation(AEQueryOperation* in_operation, std::string& out_text)
{
    if (AE_NT_RX_TOPNSORT == in_operation->GetNodeType())
    {
        HandleSort(in_operation->GetAsSort(), out_text);
        return;
    }
    SQLizerAppendText(out_text, VisitNode(in_operation));
}

void SQLizerBase::GenerateTopLevelSelectList(AEProject* in_node, std::string& out_text)
{
    GenerateSelectList(in_node, out_text);
}

bool SQLizerBase::IsGenerateKeywordDISTINCT(AENode* in_node)
{
    if (GetPropertyManager()->IsPropertyApplied(SQLIZER_PROP_SUPPRESS_DISTINCT_KEYWORD))
    {
        return false;
    }
    const SQLizerQueryScopeManager& scopes = *GetQueryScopeManager();
    switch (in_node->GetNodeType())
    {
        case AE_NT_RX_DISTINCT:
        {
            const AENode* parent = in_node->GetParent();
            if ((nullptr == parent) || (scopes.GetQueryScope(parent) != scopes.GetQueryScope(in_node)))
            {
                return true;
            }
            return (AE_NT_RX_TOP != parent->GetNodeType()) && (AE_NT_RX_TOPNSORT != parent->GetNodeType());
        }
        case AE_NT_RX_TOP:
        case AE_NT_RX_TOPNSORT:
        {
            const AENode* operand = in_node->GetAsRelationalExpr()->GetAsUnaryRelationalExpr()->GetOperand();
            return (nullptr != operand) && (AE_NT_RX_DISTINCT == operand->GetNodeType()) &&
                   (scopes.GetQueryScope(operand) == scopes.GetQueryScope(in_node));
        }
        default:
            return false;
    }
}

bool SQLizerBase::IsExpandSyntheticQueryScopeSelectList(AENode*)
{
    return GetPropertyManager()->IsPropertyApplied(SQLIZER_PROP_GENERATE_DERIVED_COLUMN_ALIASES);
}

bool SQLizerBase::HasAncestorOfType(const AENode* in_node, AENodeType in_type)
{
    for (const AENode* ancestor = in_node->GetParent(); nullptr != ancestor; ancestor = ancestor->GetParent())
    {
        if (in_type == ancestor->GetNodeType())
        {
            return true;
        }
    }
    return false;
}

bool SQLizerBase::IsSetOperandInParentheses(const AENode* in_operand)
{
    // The row limit or ORDER BY of an operand, bare, would end the whole set operation (or not
    // parse at all on the left). A set operation on the right came from parentheses, and one on
    // the left of INTERSECT, which binds tighter than UNION and EXCEPT on the server: bare, the
    // server would group the operands otherwise.
    const AENode* operation = in_operand->GetParent();
    const bool isRight = (nullptr != operation) && (operation->GetChild(0) != in_operand);
    switch (in_operand->GetNodeType())
    {
        case AE_NT_RX_TOP:
        case AE_NT_RX_TOPNSORT:
        case AE_NT_RX_SORT:
            return true;
        case AE_NT_RX_UNION:
        case AE_NT_RX_EXCEPT:
            return isRight || ((nullptr != operation) && (AE_NT_RX_INTERSECT == operation->GetNodeType()));
        case AE_NT_RX_INTERSECT:
            return isRight;
        default:
            return false;
    }
}

void SQLizerBase::GenerateSetOperation(AESetOperation* in_node, std::string& out_text)
{
    const std::string keyword = SetOperationKeyword(*GetQueryScopeManager(), in_node);
    PrepareChainBelow(*GetVisitor(), in_node, IsSetOperationNode);
    // An operand that roots a derived table of the dialect's is a whole SELECT already.
    SQLizerQueryScopeManager& scopes = *GetQueryScopeManager();
    const auto isInParentheses = [&scopes](AENode* in_operand) {
        return IsSetOperandInParentheses(in_operand) && (nullptr == scopes.GetDefinedQueryScope(in_operand));
    };
    AENode* left = in_node->GetLeftOperand();
    if (isInParentheses(left))
    {
        std::string text = VisitNode(left);
        SurroundWithParen(text);
        SQLizerAppendText(out_text, text);
    }
    else
    {
        SQLizerAppendText(out_text, VisitNode(left));
    }
    SQLizerAppendText(out_text, SQLizerSyntax<PS_SPACE_STR>() + keyword + SQLizerSyntax<PS_SPACE_STR>());
    AENode* right = in_node->GetRightOperand();
    std::string text = VisitNode(right);
    if (isInParentheses(right))
    {
        SurroundWithParen(text);
    }
    SQLizerAppendText(out_text, text);
    out_text += SQLizerSyntax<PS_SPACE_STR>();
}

void SQLizerBase::GenerateComparisonOperator(SEComparisonType in_type, std::string& out_text)
{
    out_text = ValueKeywordAt(COMPARISON_OPERATORS, in_type, "SQLizerBase::GenerateComparisonOperator");
}

void SQLizerBase::GenerateJoinOperator(AEJoinType in_type, std::string& out_text)
{
    out_text = ValueKeywordAt(JOIN_OPERATORS, in_type, "SQLizerBase::GenerateJoinOperator");
}

void SQLizerBase::QuoteIdentifier(std::string& io_name)
{
    io_name = SQLizerIdentifierQuote() + io_name + SQLizerIdentifierQuote();
}

void SQLizerBase::QuoteCorrIdentifier(std::string& io_name)
{
    io_name = SQLizerIdentifierQuote() + io_name + SQLizerIdentifierQuote();
}

void SQLizerBase::RectifyBaseTableName(const std::string&, std::string&)
{
}

void SQLizerBase::SurroundWithSingleQuotes(std::string& io_text)
{
    const std::string quote = SQLizerSyntax<PS_SINGLEQUOTE_STR>();
    io_text = quote + io_text + quote;
}
}
}
