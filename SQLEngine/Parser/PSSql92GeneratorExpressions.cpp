// Predicates and value expressions.

#include "SQLEngine/Parser/PSSql92Generator.h"

#include "SQLEngine/Parser/PSKeywordTable.h"
#include "SQLEngine/Parser/PSSql92GeneratorHelpers.h"
#include "SQLEngine/Parser/PSSqlSyntax.h"

#include <strings.h>

namespace Talvo
{
namespace SQLEngine
{
using Support::talvo_wstring;
using namespace Sql92;

namespace
{

    // A name that reads back without quotes: a letter or underscore, then letters, digits and
    // underscores.
    bool IsRegularName(const talvo_wstring& in_name)
    {
        const talvo_int32 length = in_name.GetLength();
        for (talvo_int32 i = 0; i < length; ++i)
        {
            const UChar c = in_name.CharAt(i);
            const bool letter = ((c >= 'A') && (c <= 'Z')) || ((c >= 'a') && (c <= 'z')) || ('_' == c);
            // A digit passes everywhere but at index 0, so A1 is regular and 1A is not. Letters
            // outside ASCII fail the test, and a name that holds one is quoted.
            if (!letter && ((0 == i) || (c < '0') || (c > '9')))
            {
                return false;
            }
        }
        // An empty name skips the loop and must still fail here, so that it is written in quotes
        // and not as nothing.
        return 0 < length;
    }

    // A reserved word as a function name reads back bare only where the grammar makes the
    // function itself (LEFT, say); any other came from a quoted name.
    bool IsQuotedReservedWord(const talvo_wstring& in_name)
    {
        // A reserved word that the grammar turns into a function must be in this list, else
        // GenerateScalarFn puts its name in quotes. The match ignores case, unlike the name tests
        // in RenderFunction.
        static const char* const GRAMMAR_FUNCTIONS[] = {
            "CAST", "CONVERT", "CURRENT_DATE", "CURRENT_TIME", "CURRENT_TIMESTAMP", "EXTRACT", "INSERT",
            "LEFT", "LOCATE", "NULL", "RIGHT", "TIMESTAMPADD", "TIMESTAMPDIFF", "USER"};
        const std::string text = in_name.GetAsAnsiString(Support::ENC_UTF8);
        for (const char* function : GRAMMAR_FUNCTIONS)
        {
            if (0 == strcasecmp(text.c_str(), function))
            {
                return false;
            }
        }
        const PSKeyword* keyword = PSLookUpKeyword(text.data(), text.size());
        // A word that is no keyword, or a keyword that is not reserved, needs no quotes on this
        // account.
        return (nullptr != keyword) && keyword->m_isReserved;
    }

    // "NOT " for a NOT flag, else nothing.
    talvo_wstring NotPrefix(PSParseNode* in_flag)
    {
        // The blank is part of the prefix, so callers add it with AddWord. Without the flag
        // nothing is added, and no second blank appears before the keyword. A null node is fine as
        // the flag, but a null pointer is not, as IsFlag reads the node at once.
        return IsFlag(in_flag, PS_FLAG_NOT) ? PS_NOT_STR() + PS_SPACE_STR() : talvo_wstring();
    }
}

// The six comparisons add no parentheses of their own, unlike AND, OR, NOT and the arithmetic
// operators. They differ from each other in the node type they accept and the operator they pass
// on.
talvo_wstring PSSql92Generator::GenerateEqualsOp(PSParseNode* in_node)
{
    RequireNodeType(in_node, PS_NT_EQUALS_OP);
    return ProcessBinary(in_node, PS_EQUALS_STR());
}

talvo_wstring PSSql92Generator::GenerateNotEqualsOp(PSParseNode* in_node)
{
    RequireNodeType(in_node, PS_NT_NOT_EQUALS_OP);
    return ProcessBinary(in_node, PS_NOTEQUALS_STR());
}

talvo_wstring PSSql92Generator::GenerateGreaterThanOp(PSParseNode* in_node)
{
    RequireNodeType(in_node, PS_NT_GREATER_THAN_OP);
    return ProcessBinary(in_node, PS_GREATERTHAN_STR());
}

talvo_wstring PSSql92Generator::GenerateGreaterThanOrEqualsOp(PSParseNode* in_node)
{
    RequireNodeType(in_node, PS_NT_GREATER_THAN_OR_EQUALS_OP);
    return ProcessBinary(in_node, PS_GREATERTHANOREQUALS_STR());
}

talvo_wstring PSSql92Generator::GenerateLessThanOp(PSParseNode* in_node)
{
    RequireNodeType(in_node, PS_NT_LESS_THAN_OP);
    return ProcessBinary(in_node, PS_LESSTHAN_STR());
}

talvo_wstring PSSql92Generator::GenerateLessThanOrEqualsOp(PSParseNode* in_node)
{
    RequireNodeType(in_node, PS_NT_LESS_THAN_OR_EQUALS_OP);
    return ProcessBinary(in_node, PS_LESSTHANOREQUALS_STR());
}

// The parentheses carry the grouping of the tree into the text. An AND over a and an OR of b and c
// must come out as (a AND (b OR c)); without the inner pair it would be read as (a AND b) OR c.
talvo_wstring PSSql92Generator::GenerateAnd(PSParseNode* in_node)
{
    RequireNodeType(in_node, PS_NT_AND);
    return Parenthesised(ProcessBinary(in_node, PS_AND_STR()));
}

talvo_wstring PSSql92Generator::GenerateOr(PSParseNode* in_node)
{
    RequireNodeType(in_node, PS_NT_OR);
    return Parenthesised(ProcessBinary(in_node, PS_OR_STR()));
}

// The pair goes round the NOT as well as its operand, so the whole negation stays one operand of
// whatever encloses it.
talvo_wstring PSSql92Generator::GenerateNot(PSParseNode* in_node)
{
    RequireNodeType(in_node, PS_NT_NOT);
    return Parenthesised(ProcessUnary(in_node, PS_NOT_STR()));
}

// The children are the tested value, the NOT flag and an AND node that merely holds the two
// bounds. The bounds are rendered one by one, because rendering the AND node itself would go
// through GenerateAnd and put parentheses round them. With x, a NOT flag, 1 and 5 the text is x
// NOT BETWEEN 1 AND 5.
talvo_wstring PSSql92Generator::GenerateBetweenPredicate(PSParseNode* in_node)
{
    RequireNodeType(in_node, PS_NT_BETWEEN);
    PSParseNode* bounds = in_node->GetChild(2);
    // A wrong node type for the predicate is an invalid argument, but malformed bounds are an
    // invalid parse tree. IsNonTerminal tests for a null pointer first, so missing bounds are
    // refused here too.
    RequireTreeShape(IsNonTerminal(bounds, PS_NT_AND) && (2 == bounds->GetChildCount()));
    talvo_wstring text;
    AddWordWithSpace(text, Render(in_node->GetChild(0)));
    AddWord(text, NotPrefix(in_node->GetChild(1)));
    AddWordWithSpace(text, PS_BETWEEN_STR());
    AddWordWithSpace(text, Render(bounds->GetChild(0)));
    AddWordWithSpace(text, PS_AND_STR());
    AddWord(text, Render(bounds->GetChild(1)));
    return text;
}

talvo_wstring PSSql92Generator::GenerateInPredicate(PSParseNode* in_node)
{
    RequireNodeType(in_node, PS_NT_IN);
    talvo_wstring text;
    AddWordWithSpace(text, Render(in_node->GetChild(0)));
    AddWord(text, NotPrefix(in_node->GetChild(1)));
    AddWordWithSpace(text, PS_IN_STR());
    // No parentheses are added here; the right side has to bring its own, as a value list does in
    // GenerateValueList.
    AddWord(text, Render(in_node->GetChild(2)));
    return text;
}

talvo_wstring PSSql92Generator::GenerateLikePredicate(PSParseNode* in_node)
{
    RequireNodeType(in_node, PS_NT_LIKE);
    talvo_wstring text;
    AddWordWithSpace(text, Render(in_node->GetChild(0)));
    AddWord(text, NotPrefix(in_node->GetChild(1)));
    AddWordWithSpace(text, PS_LIKE_STR());
    AddWord(text, Render(in_node->GetChild(2)));
    // The fourth child has to exist even when no escape was written; a null node then stands in
    // its place.
    PSParseNode* escape = in_node->GetChild(3);
    if (!IsNullNode(escape))
    {
        // The pattern was added without a blank after it, so the separator is written here, and a
        // LIKE without an escape ends without a trailing blank.
        AddWord(text, PS_SPACE_STR());
        AddWordWithSpace(text, PS_ESCAPE_STR());
        AddWord(text, Render(escape));
    }
    return text;
}

talvo_wstring PSSql92Generator::GenerateNullPredicate(PSParseNode* in_node)
{
    RequireNodeType(in_node, PS_NT_NULL);
    talvo_wstring text;
    AddWordWithSpace(text, Render(in_node->GetChild(0)));
    AddWordWithSpace(text, PS_IS_STR());
    PSParseNode* flag = in_node->GetChild(1);
    // An IS flag selects the NULL form. Everything else, be it another flag or a node that is no
    // flag, selects the NOT NULL form. The data type is tested before the flag value is read.
    AddWord(text, ((PS_DT_FLAG == flag->GetDataType()) && (PS_FLAG_IS == flag->GetFlagValue())) ? PS_NULL_STR()
                                                                                               : PS_NOTNULL_STR());
    return text;
}

// The comparison node is taken apart, not rendered whole, because the quantifier belongs between
// its operator and its right operand. A greater-than node over x and a subquery, with ALL as the
// second child, gives x > ALL and then the subquery. The operator comes from the node's own text.
talvo_wstring PSSql92Generator::GenerateQuantifiedComparisonPredicate(PSParseNode* in_node)
{
    RequireNodeType(in_node, PS_NT_QUANTIFIED_COMPARISON_PREDICATE);
    PSParseNode* comparison = in_node->GetChild(0);
    talvo_wstring text;
    AddWordWithSpace(text, Render(comparison->GetChild(0)));
    AddWordWithSpace(text, comparison->ToString());
    AddWordWithSpace(text, Render(in_node->GetChild(1)));
    AddWord(text, Render(comparison->GetChild(1)));
    return text;
}

talvo_wstring PSSql92Generator::GenerateExistsPredicate(PSParseNode* in_node)
{
    RequireNodeType(in_node, PS_NT_EXISTS);
    // The operand's text must carry its own parentheses, as none are added here.
    return PS_EXISTS_STR() + PS_SPACE_STR() + Render(in_node->GetChild(0));
}

// Parentheses are written even round a single value, since IN needs them;
// GenerateRowValueConstructor drops them in that case.
talvo_wstring PSSql92Generator::GenerateValueList(PSParseNode* in_node)
{
    RequireNodeType(in_node, PS_NT_VALUE_LIST);
    return Parenthesised(ProcessList(in_node));
}

talvo_wstring PSSql92Generator::GenerateRowValueConstructor(PSParseNode* in_node)
{
    RequireArgument(nullptr != in_node);
    const talvo_wstring items = ProcessList(in_node);
    // A row of one item is written as the plain item, so 5 stays 5, while two items become a
    // parenthesised row such as (5, 6).
    return (in_node->GetChildCount() < 2) ? items : Parenthesised(items);
}

// The caller supplies the parentheses: GenerateScalarFn may have to place a quantifier between the
// opening one and the first argument.
talvo_wstring PSSql92Generator::GenerateParameterList(PSParseNode* in_node)
{
    RequireArgument(nullptr != in_node);
    return ProcessList(in_node);
}

talvo_wstring PSSql92Generator::GenerateBinaryPlus(PSParseNode* in_node)
{
    RequireNodeType(in_node, PS_NT_BINARY_PLUS_SIGN);
    return Parenthesised(ProcessBinary(in_node, PS_PLUS_STR()));
}

// Subtraction depends on its grouping. A tree for 8 - (3 - 2) is worth 7; written without the
// inner parentheses it would be read from the left and give 3.
talvo_wstring PSSql92Generator::GenerateBinaryMinus(PSParseNode* in_node)
{
    RequireNodeType(in_node, PS_NT_BINARY_MINUS_SIGN);
    return Parenthesised(ProcessBinary(in_node, PS_MINUS_STR()));
}

// The parentheses of an operand matter here as well: (1 + 2) * 3 is 9, but 1 + 2 * 3 is 7.
talvo_wstring PSSql92Generator::GenerateMultiplication(PSParseNode* in_node)
{
    RequireNodeType(in_node, PS_NT_MULTIPLICATION_SIGN);
    return Parenthesised(ProcessBinary(in_node, PS_MULTIPLY_STR()));
}

talvo_wstring PSSql92Generator::GenerateDivision(PSParseNode* in_node)
{
    RequireNodeType(in_node, PS_NT_DIVISION_SIGN);
    return Parenthesised(ProcessBinary(in_node, PS_DIVIDE_STR()));
}

// Concatenation gives the same string however it is grouped, so a nested concatenation needs no
// parentheses to keep its meaning.
talvo_wstring PSSql92Generator::GenerateConcat(PSParseNode* in_node)
{
    RequireNodeType(in_node, PS_NT_CONCAT_SIGN);
    return ProcessBinary(in_node, PS_CONCAT_STR());
}

talvo_wstring PSSql92Generator::GenerateUnaryMinus(PSParseNode* in_node)
{
    RequireNodeType(in_node, PS_NT_UNARY_MINUS_SIGN);
    RequireArgument(1 == in_node->GetChildCount());
    // The test below looks at the rendered text and not at the node type, so it catches whatever
    // starts with a minus sign. For a minus over a minus over 5, the inner call returns -5 and the
    // outer one returns - -5.
    const talvo_wstring operand = Render(in_node->GetChild(0));
    // "--" would start a comment when the text is read again.
    if (operand.StartsWith(PS_MINUS_STR()))
    {
        return PS_MINUS_STR() + PS_SPACE_STR() + operand;
    }
    return PS_MINUS_STR() + operand;
}

talvo_wstring PSSql92Generator::GenerateUnaryPlus(PSParseNode* in_node)
{
    RequireNodeType(in_node, PS_NT_UNARY_PLUS_SIGN);
    RequireArgument(1 == in_node->GetChildCount());
    // Two plus signs in a row start no comment in SQL, so the blank that GenerateUnaryMinus may
    // insert has no counterpart here.
    return PS_PLUS_STR() + Render(in_node->GetChild(0));
}

// The function's name is the node's own text. The first child is the quantifier or a null node and
// must exist; the second is the argument and may be absent. A SUM node with DISTINCT and x gives
// SUM(DISTINCT x).
talvo_wstring PSSql92Generator::ProcessSetFunction(PSParseNode* in_node)
{
    RequireArgument(nullptr != in_node);
    talvo_wstring text = in_node->ToString() + PS_LPAREN_STR();
    PSParseNode* quantifier = in_node->GetChild(0);
    if (!IsNullNode(quantifier))
    {
        AddWordWithSpace(text, quantifier->ToString());
    }
    if (1 < in_node->GetChildCount())
    {
        AddWord(text, Render(in_node->GetChild(1)));
    }
    AddWord(text, PS_RPAREN_STR());
    return text;
}

// The nine set function methods differ in the node type they accept; ProcessSetFunction does the
// rest, so a change there reaches all of them.
talvo_wstring PSSql92Generator::GenerateAvg(PSParseNode* in_node)
{
    RequireNodeType(in_node, PS_NT_AVG);
    return ProcessSetFunction(in_node);
}

talvo_wstring PSSql92Generator::GenerateCount(PSParseNode* in_node)
{
    RequireNodeType(in_node, PS_NT_COUNT);
    return ProcessSetFunction(in_node);
}

talvo_wstring PSSql92Generator::GenerateMax(PSParseNode* in_node)
{
    RequireNodeType(in_node, PS_NT_MAX);
    return ProcessSetFunction(in_node);
}

talvo_wstring PSSql92Generator::GenerateMin(PSParseNode* in_node)
{
    RequireNodeType(in_node, PS_NT_MIN);
    return ProcessSetFunction(in_node);
}

talvo_wstring PSSql92Generator::GenerateStdDev(PSParseNode* in_node)
{
    RequireNodeType(in_node, PS_NT_STDDEV);
    return ProcessSetFunction(in_node);
}

talvo_wstring PSSql92Generator::GenerateStdDevPop(PSParseNode* in_node)
{
    RequireNodeType(in_node, PS_NT_STDDEV_POP);
    return ProcessSetFunction(in_node);
}

talvo_wstring PSSql92Generator::GenerateSum(PSParseNode* in_node)
{
    RequireNodeType(in_node, PS_NT_SUM);
    return ProcessSetFunction(in_node);
}

talvo_wstring PSSql92Generator::GenerateVariance(PSParseNode* in_node)
{
    RequireNodeType(in_node, PS_NT_VAR);
    return ProcessSetFunction(in_node);
}

talvo_wstring PSSql92Generator::GenerateVariancePop(PSParseNode* in_node)
{
    RequireNodeType(in_node, PS_NT_VAR_POP);
    return ProcessSetFunction(in_node);
}

// The name sits two levels down, as the first child of the function node under this one. Neither
// node's type is checked here: GenerateScalarFn checks the outer type itself, and the three
// special methods check the name again in GetSpecialFunctionOperands.
talvo_wstring PSSql92Generator::RenderFunction(PSParseNode* in_node)
{
    // Case-sensitive: a "cast" in lower case is an ordinary function.
    const talvo_wstring& name = in_node->GetChild(0)->GetChild(0)->ToString();
    if (name == PS_SF_CONVERT_STR())
    {
        return GenerateConvertScalarFn(in_node);
    }
    if (name == PS_SF_CAST_STR())
    {
        return GenerateCastScalarFn(in_node);
    }
    if (name == PS_SF_EXTRACT_STR())
    {
        return GenerateExtractScalarFn(in_node);
    }
    return GenerateScalarFn(in_node);
}

talvo_wstring PSSql92Generator::GenerateScalarFn(PSParseNode* in_node)
{
    RequireNodeType(in_node, PS_NT_SCALAR_OR_AGGR_FN);
    PSParseNode* function = in_node->GetChild(0);
    PSParseNode* name = function->GetChild(0);
    // A name that was quoted in the statement (a blank in it, or a reserved word) is quoted again.
    const talvo_wstring& written = name->ToString();
    const bool isBare = IsRegularName(written) && !IsQuotedReservedWord(written);
    // GenerateIdentifier is given the node, not its text, when the name has to be quoted.
    talvo_wstring text = (isBare ? written : GenerateIdentifier(name)) + PS_LPAREN_STR();
    PSParseNode* arguments = nullptr;
    // A custom aggregate has a quantifier between its name and its arguments, so the arguments are
    // child 2 there and child 1 for other functions. Reading the wrong index would take the
    // quantifier for the argument list.
    if (IsNonTerminal(function, PS_NT_CUSTOM_AGGR))
    {
        PSParseNode* quantifier = function->GetChild(1);
        if (!IsNullNode(quantifier))
        {
            AddWordWithSpace(text, quantifier->ToString());
        }
        arguments = function->GetChild(2);
    }
    else
    {
        arguments = function->GetChild(1);
    }
    // A call without arguments has a null node here and comes out as the name with an empty pair
    // of parentheses.
    if (!IsNullNode(arguments))
    {
        AddWord(text, GenerateParameterList(arguments));
    }
    AddWord(text, PS_RPAREN_STR());
    return text;
}

// Shared entry check of CAST, CONVERT and EXTRACT. A name other than the expected one is an
// invalid argument; operands that are no parameter list are an invalid parse tree. The result is a
// node within the tree, not a separate list.
PSParseNode* PSSql92Generator::GetSpecialFunctionOperands(PSParseNode* in_node, const talvo_wstring& in_name)
{
    RequireArgument(nullptr != in_node);
    PSParseNode* function = in_node->GetChild(0);
    RequireArgument(function->GetChild(0)->ToString() == in_name);
    PSParseNode* operands = function->GetChild(1);
    RequireTreeShape(IsNonTerminal(operands, PS_NT_PARAMETER_LIST));
    return operands;
}

// Writes the operands from in_first up to but not including in_end as the type's attributes. For
// the operands x, DECIMAL, 10 and 2, the range 2 to 4 gives (10, 2).
talvo_wstring PSSql92Generator::ProcessTypeAttributes(PSParseNode* in_operands, size_t in_first, size_t in_end)
{
    talvo_wstring text;
    bool any = false;
    for (size_t i = in_first; i < in_end; ++i)
    {
        PSParseNode* attribute = in_operands->GetChild(i);
        if (IsNullNode(attribute))
        {
            continue;
        }
        // The opening parenthesis waits for the first attribute that is present. If all are null
        // nodes, or the range is empty, nothing is written and the type stands without an empty
        // pair.
        AddWord(text, any ? PS_COMMA_STR() + PS_SPACE_STR() : PS_LPAREN_STR());
        // A signed number is a sign node over the number: its own text is the sign alone.
        AddWord(text, (PS_DT_PARENT == attribute->GetDataType()) ? Render(attribute) : attribute->ToString());
        any = true;
    }
    if (any)
    {
        AddWord(text, PS_RPAREN_STR());
    }
    return text;
}

// The operands are the value, the type, then any attributes, with an optional format literal at
// the end.
talvo_wstring PSSql92Generator::GenerateCastScalarFn(PSParseNode* in_node)
{
    PSParseNode* operands = GetSpecialFunctionOperands(in_node, PS_SF_CAST_STR());
    size_t count = operands->GetChildCount();
    // This must precede the read of the last operand: the count is unsigned, and on an empty list
    // count - 1 would wrap to a huge index.
    RequireTreeShape(2 <= count);
    PSParseNode* last = operands->GetChild(count - 1);
    PSParseNode* format = nullptr;
    // The format is known by its literal type, not by its position among the attributes. Lowering
    // the count keeps ProcessTypeAttributes from writing it as one: with a value, a type and a
    // format, the count drops from 3 to 2 and the range 2 to 2 is empty.
    if ((PS_DT_LITERAL == last->GetDataType()) && (PS_LITERAL_CAST_TEMPLATE == last->GetLiteralType()))
    {
        format = last;
        --count;
    }
    talvo_wstring text = PS_SF_CAST_STR() + PS_LPAREN_STR();
    AddWordWithSpace(text, Render(operands->GetChild(0)));
    AddWordWithSpace(text, PS_AS_STR());
    AddWord(text, GetDataTypeForCast(*operands->GetChild(1)));
    AddWord(text, ProcessTypeAttributes(operands, 2, count));
    if (nullptr != format)
    {
        AddWord(text, PS_SPACE_STR());
        AddWordWithSpace(text, PS_SF_CAST_FORMAT_STR());
        AddWord(text, Render(format));
    }
    AddWord(text, PS_RPAREN_STR());
    return text;
}

// Takes the same operands as CAST but for the format literal. A comma, not AS, divides value and
// type, and the type's name comes from a lookup of its own.
talvo_wstring PSSql92Generator::GenerateConvertScalarFn(PSParseNode* in_node)
{
    PSParseNode* operands = GetSpecialFunctionOperands(in_node, PS_SF_CONVERT_STR());
    const size_t count = operands->GetChildCount();
    RequireTreeShape(2 <= count);
    talvo_wstring text = PS_SF_CONVERT_STR() + PS_LPAREN_STR();
    AddWordWithComma(text, Render(operands->GetChild(0)));
    AddWord(text, GetDataTypeForConvert(*operands->GetChild(1)));
    AddWord(text, ProcessTypeAttributes(operands, 2, count));
    AddWord(text, PS_RPAREN_STR());
    return text;
}

talvo_wstring PSSql92Generator::GenerateExtractScalarFn(PSParseNode* in_node)
{
    PSParseNode* operands = GetSpecialFunctionOperands(in_node, PS_SF_EXTRACT_STR());
    // Exactly two operands are accepted, the field first and the source after FROM, as in EXTRACT
    // (YEAR FROM d).
    RequireTreeShape(2 == operands->GetChildCount());
    talvo_wstring text;
    AddWordWithSpace(text, PS_SF_EXTRACT_STR());
    AddWord(text, PS_LPAREN_STR());
    AddWordWithSpace(text, Render(operands->GetChild(0)));
    AddWordWithSpace(text, PS_FROM_STR());
    AddWord(text, Render(operands->GetChild(1)));
    AddWord(text, PS_RPAREN_STR());
    return text;
}

talvo_wstring PSSql92Generator::GenerateSearchedCase(PSParseNode* in_node)
{
    RequireNodeType(in_node, PS_NT_SEARCHED_CASE);
    RequireArgument(2 <= in_node->GetChildCount());
    PSParseNode* clauses = in_node->GetChild(0);
    // Splits two kinds of error. A non-terminal of the wrong type or an empty clause list is an
    // invalid argument, since a CASE needs at least one WHEN. A node that is no non-terminal
    // passes this test and is left to the next call.
    RequireArgument((PS_DT_PARENT != clauses->GetDataType()) ||
                 (IsNonTerminal(clauses, PS_NT_SEARCHED_WHEN_CLAUSE_LIST) && (0 < clauses->GetChildCount())));
    // A list that is no non-terminal refuses when it is read.
    clauses->GetAsNonTerminalParseNode();
    PSParseNode* elseClause = in_node->GetChild(1);
    RequireArgument(IsNullNode(elseClause) || IsNonTerminal(elseClause, PS_NT_ELSE_CLAUSE));
    talvo_wstring text;
    AddWordWithSpace(text, PS_CASE_STR());
    for (size_t i = 0; i < clauses->GetChildCount(); ++i)
    {
        PSParseNode* clause = clauses->GetChild(i);
        RequireArgument(IsNonTerminal(clause, PS_NT_SEARCHED_WHEN_CLAUSE));
        AddWordWithSpace(text, PS_WHEN_STR());
        AddWordWithSpace(text, Render(clause->GetChild(0)));
        AddWordWithSpace(text, PS_THEN_STR());
        AddWordWithSpace(text, Render(clause->GetChild(1)));
    }
    // A CASE without ELSE yields NULL in SQL when no condition holds, so leaving the branch out
    // keeps the meaning.
    if (!IsNullNode(elseClause))
    {
        AddWordWithSpace(text, PS_ELSE_STR());
        AddWordWithSpace(text, Render(elseClause->GetChild(0)));
    }
    AddWord(text, PS_END_STR());
    return text;
}

// The compared value is child 0, which moves the clause list to child 1 and the ELSE to child 2.
// With x, one clause of 1 and a, and an ELSE of b, the text is CASE x WHEN 1 THEN a ELSE b END.
talvo_wstring PSSql92Generator::GenerateSimpleCase(PSParseNode* in_node)
{
    RequireNodeType(in_node, PS_NT_SIMPLE_CASE);
    RequireArgument(3 <= in_node->GetChildCount());
    PSParseNode* clauses = in_node->GetChild(1);
    RequireArgument((PS_DT_PARENT != clauses->GetDataType()) ||
                 (IsNonTerminal(clauses, PS_NT_SIMPLE_WHEN_CLAUSE_LIST) && (0 < clauses->GetChildCount())));
    // As in GenerateSearchedCase, this refuses a list that is no non-terminal, which the test
    // above lets through.
    clauses->GetAsNonTerminalParseNode();
    PSParseNode* elseClause = in_node->GetChild(2);
    RequireArgument(IsNullNode(elseClause) || IsNonTerminal(elseClause, PS_NT_ELSE_CLAUSE));
    talvo_wstring text;
    AddWordWithSpace(text, PS_CASE_STR());
    AddWordWithSpace(text, Render(in_node->GetChild(0)));
    for (size_t i = 0; i < clauses->GetChildCount(); ++i)
    {
        PSParseNode* clause = clauses->GetChild(i);
        RequireArgument(IsNonTerminal(clause, PS_NT_SIMPLE_WHEN_CLAUSE));
        AddWordWithSpace(text, PS_WHEN_STR());
        AddWordWithSpace(text, Render(clause->GetChild(0)));
        AddWordWithSpace(text, PS_THEN_STR());
        AddWordWithSpace(text, Render(clause->GetChild(1)));
    }
    if (!IsNullNode(elseClause))
    {
        AddWordWithSpace(text, PS_ELSE_STR());
        AddWordWithSpace(text, Render(elseClause->GetChild(0)));
    }
    AddWord(text, PS_END_STR());
    return text;
}

// SQL-92 has no IF expression, so the node is written as a searched CASE with one branch:
// condition a with results b and c becomes CASE WHEN a THEN b ELSE c END.
talvo_wstring PSSql92Generator::GenerateIf(PSParseNode* in_node)
{
    RequireNodeType(in_node, PS_NT_IF);
    talvo_wstring text;
    AddWordWithSpace(text, PS_CASE_STR());
    AddWordWithSpace(text, PS_WHEN_STR());
    AddWordWithSpace(text, Render(in_node->GetChild(0)));
    AddWordWithSpace(text, PS_THEN_STR());
    AddWordWithSpace(text, Render(in_node->GetChild(1)));
    AddWordWithSpace(text, PS_ELSE_STR());
    AddWordWithSpace(text, Render(in_node->GetChild(2)));
    AddWord(text, PS_END_STR());
    return text;
}

talvo_wstring PSSql92Generator::GenerateCoalesce(PSParseNode* in_node)
{
    RequireNodeType(in_node, PS_NT_COALESCE);
    PSParseNode* list = in_node->GetChild(0);
    // The arguments hang under a list node of their own, and its type is checked before
    // ProcessList walks it.
    RequireNodeType(list, PS_NT_COALESCE_LIST);
    return PS_COALESCE_STR() + Parenthesised(ProcessList(list));
}

talvo_wstring PSSql92Generator::GenerateNullIf(PSParseNode* in_node)
{
    RequireNodeType(in_node, PS_NT_NULLIF);
    talvo_wstring text = PS_NULLIF_STR() + PS_LPAREN_STR();
    AddWordWithComma(text, Render(in_node->GetChild(0)));
    AddWord(text, Render(in_node->GetChild(1)));
    AddWord(text, PS_RPAREN_STR());
    return text;
}

// The node has four fixed places: three qualifiers from the outermost inwards, then the column.
// Places left out hold null nodes.
talvo_wstring PSSql92Generator::GenerateColumnReference(PSParseNode* in_node)
{
    RequireNodeType(in_node, PS_NT_COLUMN_REFERENCE);
    talvo_wstring text;
    for (size_t i = 0; i < 3; ++i)
    {
        PSParseNode* qualifier = in_node->GetChild(i);
        if (!IsNullNode(qualifier))
        {
            RequireArgument(IsIdentifier(qualifier));
            AddWordWithPeriod(text, GenerateIdentifier(qualifier));
        }
        else if ((0 < i) && !text.IsNull() && (0 < text.GetLength()))
        {
            // A gap after a written qualifier keeps its period, so the later names stay in their
            // places: c, nothing, t and x give c..t.x. Gaps before the first written qualifier
            // leave no trace, so t and x alone give t.x.
            AddWord(text, PS_PERIOD_STR());
        }
    }
    PSParseNode* column = in_node->GetChild(3);
    // The star arrives as a flag and not as an identifier, so it is written bare, as in t.*;
    // GenerateIdentifier handles real names. A flag other than the star is refused.
    if (PS_DT_FLAG == column->GetDataType())
    {
        RequireArgument(PS_FLAG_STAR == column->GetFlagValue());
        AddWord(text, PS_STAR_STR());
    }
    else
    {
        RequireArgument(IsIdentifier(column));
        AddWord(text, GenerateIdentifier(column));
    }
    return text;
}

talvo_wstring PSSql92Generator::GenerateDerivedColumn(PSParseNode* in_node)
{
    RequireNodeType(in_node, PS_NT_DERIVED_COLUMN);
    talvo_wstring text = Render(in_node->GetChild(0));
    PSParseNode* alias = in_node->GetChild(1);
    // The alias is optional. When there is one, AS is written out whether or not the statement had
    // it, as the tree holds just the name.
    if (!IsNullNode(alias))
    {
        RequireArgument(IsIdentifier(alias));
        AddWord(text, PS_SPACE_STR());
        AddWordWithSpace(text, PS_AS_STR());
        AddWord(text, GenerateIdentifier(alias));
    }
    return text;
}

talvo_wstring PSSql92Generator::GenerateSetQuantifier(PSParseNode* in_node)
{
    RequireNodeType(in_node, PS_NT_SET_QUANTIFIER_OPT);
    return in_node->ToString();
}
}
}
