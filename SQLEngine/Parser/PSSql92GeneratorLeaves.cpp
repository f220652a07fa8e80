// Identifiers, literals, data types and CREATE TABLE.

#include "SQLEngine/Parser/PSSql92Generator.h"

#include "SQLEngine/Parser/PSIntervalLiteralParseNode.h"
#include "SQLEngine/Parser/PSSql92GeneratorHelpers.h"
#include "SQLEngine/Parser/PSSqlSyntax.h"

#include <string>

namespace Talvo
{
namespace SQLEngine
{
using Support::talvo_wstring;
using namespace Sql92;

namespace
{
    // in_text between single quotes, each single quote in it doubled.
    talvo_wstring QuoteCharacters(const talvo_wstring& in_text)
    {
        talvo_wstring inner(in_text);
        inner.Replace(PS_SINGLEQUOTE_STR(), PS_TWO_SINGLEQUOTE_STR());
        return PS_SINGLEQUOTE_STR() + inner + PS_SINGLEQUOTE_STR();
    }

    bool IsEnclosedIn(const talvo_wstring& in_text, const talvo_wstring& in_quote)
    {
        const talvo_int32 length = in_text.GetLength();
        return (2 <= length) && in_text.StartsWith(in_quote) && (in_text.CharAt(length - 1) == in_quote.CharAt(0));
    }

    // A stored character string (enclosing quotes kept, inner quotes reduced) quoted again.
    talvo_wstring RequoteStoredString(const talvo_wstring& in_stored)
    {
        if (!IsEnclosedIn(in_stored, PS_SINGLEQUOTE_STR()))
        {
            SE_THROW_INVALID_ARG();
        }
        return QuoteCharacters(in_stored.Substr(1, in_stored.GetLength() - 2));
    }

    talvo_wstring Number(unsigned in_value)
    {
        return talvo_wstring(std::to_string(in_value));
    }

    talvo_wstring Precision(unsigned in_value)
    {
        return PS_LPAREN_STR() + Number(in_value) + PS_RPAREN_STR();
    }
}

talvo_wstring PSSql92Generator::GenerateIdentifier(PSParseNode* in_node)
{
    RequireArgument(nullptr != in_node);
    talvo_wstring text(in_node->ToString());
    text.Replace(PS_DOUBLEQUOTE_STR(), PS_TWO_DOUBLEQUOTES_STR());
    return PS_DOUBLEQUOTE_STR() + text + PS_DOUBLEQUOTE_STR();
}

talvo_wstring PSSql92Generator::GetDataTypeText(const PSParseNode& in_node)
{
    PSParseNode& node = const_cast<PSParseNode&>(in_node);
    switch (node.GetDataType())
    {
        case PS_DT_IDENTIFIER:
            return node.IsQuoted() ? GenerateIdentifier(&node) : node.ToString();
        case PS_DT_INTERVAL_DATATYPE:
            return node.ToString();
        default:
            SE_THROW_INVALID_PT();
    }
}

talvo_wstring PSSql92Generator::GetDataTypeForCast(const PSParseNode& in_node)
{
    return GetDataTypeText(in_node);
}

talvo_wstring PSSql92Generator::GetDataTypeForConvert(const PSParseNode& in_node)
{
    return GetDataTypeText(in_node);
}

talvo_wstring PSSql92Generator::GenerateArithmeticLiteral(PSParseNode* in_node)
{
    RequireArgument((nullptr != in_node) && (PS_DT_LITERAL == in_node->GetDataType()));
    const PSLiteralType type = in_node->GetLiteralType();
    RequireArgument((PS_LITERAL_APPROXNUM == type) || (PS_LITERAL_DECIMAL == type) || (PS_LITERAL_USINT == type));
    return in_node->ToString();
}

talvo_wstring PSSql92Generator::GenerateCharacterLiteral(PSParseNode* in_node)
{
    RequireArgument((nullptr != in_node) && (PS_DT_LITERAL == in_node->GetDataType()));
    const PSLiteralType type = in_node->GetLiteralType();
    RequireArgument((PS_LITERAL_CHARSTR == type) || (PS_LITERAL_CAST_TEMPLATE == type));
    return RequoteStoredString(in_node->ToString());
}

talvo_wstring PSSql92Generator::GenerateDataTypeLiteral(PSParseNode* in_node)
{
    RequireArgument((nullptr != in_node) && (PS_DT_LITERAL == in_node->GetDataType()) &&
                 (PS_LITERAL_DATATYPE == in_node->GetLiteralType()));
    return in_node->ToString();
}

talvo_wstring PSSql92Generator::GenerateNullLiteral(PSParseNode* in_node)
{
    RequireArgument((nullptr != in_node) && (PS_DT_LITERAL == in_node->GetDataType()) &&
                 (PS_LITERAL_NULL == in_node->GetLiteralType()));
    return PS_NULL_STR();
}

// The stored value lost its doubled quotes in the lexer: they are doubled again, so that the
// text reads back as the same value.
talvo_wstring PSSql92Generator::GenerateDateLiteral(PSParseNode* in_node)
{
    RequireNodeType(in_node, PS_NT_DATE_LITERAL);
    return talvo_wstring("DATE ") + RequoteStoredString(in_node->GetChild(0)->ToString());
}

talvo_wstring PSSql92Generator::GenerateTimeLiteral(PSParseNode* in_node)
{
    RequireNodeType(in_node, PS_NT_TIME_LITERAL);
    return talvo_wstring("TIME ") + RequoteStoredString(in_node->GetChild(0)->ToString());
}

talvo_wstring PSSql92Generator::GenerateTimestampLiteral(PSParseNode* in_node)
{
    RequireNodeType(in_node, PS_NT_TIMESTAMP_LITERAL);
    return talvo_wstring("TIMESTAMP ") + RequoteStoredString(in_node->GetChild(0)->ToString());
}

talvo_wstring PSSql92Generator::GenerateIntervalLiteral(PSParseNode* in_node)
{
    RequireArgument(nullptr != in_node);
    if (PS_DT_INTERVAL_LITERAL != in_node->GetDataType())
    {
        SE_THROW_INVALID_OPR("GenerateIntervalLiteral");
    }
    const PSIntervalLiteralParseNode& interval = static_cast<const PSIntervalLiteralParseNode&>(*in_node);
    const unsigned p = interval.GetLeadingFieldPrecision();
    const unsigned f = interval.GetFractionalSecondsPrecision();
    const talvo_wstring to = PS_SPACE_STR() + PS_TO_STR() + PS_SPACE_STR();
    talvo_wstring qualifier;
    switch (interval.GetLiteralType())
    {
        case PS_LITERAL_INTERVAL_YEAR: qualifier = PS_YEAR_STR() + Precision(p); break;
        case PS_LITERAL_INTERVAL_YEAR_TO_MONTH: qualifier = PS_YEAR_STR() + Precision(p) + to + PS_MONTH_STR(); break;
        case PS_LITERAL_INTERVAL_MONTH: qualifier = PS_MONTH_STR() + Precision(p); break;
        case PS_LITERAL_INTERVAL_DAY: qualifier = PS_DAY_STR() + Precision(p); break;
        case PS_LITERAL_INTERVAL_DAY_TO_HOUR: qualifier = PS_DAY_STR() + Precision(p) + to + PS_HOUR_STR(); break;
        case PS_LITERAL_INTERVAL_DAY_TO_MINUTE: qualifier = PS_DAY_STR() + Precision(p) + to + PS_MINUTE_STR(); break;
        case PS_LITERAL_INTERVAL_DAY_TO_SECOND:
            qualifier = PS_DAY_STR() + Precision(p) + to + PS_SECOND_STR() + Precision(f);
            break;
        case PS_LITERAL_INTERVAL_HOUR: qualifier = PS_HOUR_STR() + Precision(p); break;
        case PS_LITERAL_INTERVAL_HOUR_TO_MINUTE: qualifier = PS_HOUR_STR() + Precision(p) + to + PS_MINUTE_STR(); break;
        case PS_LITERAL_INTERVAL_HOUR_TO_SECOND:
            qualifier = PS_HOUR_STR() + Precision(p) + to + PS_SECOND_STR() + Precision(f);
            break;
        case PS_LITERAL_INTERVAL_MINUTE: qualifier = PS_MINUTE_STR() + Precision(p); break;
        case PS_LITERAL_INTERVAL_MINUTE_TO_SECOND:
            qualifier = PS_MINUTE_STR() + Precision(p) + to + PS_SECOND_STR() + Precision(f);
            break;
        case PS_LITERAL_INTERVAL_SECOND:
            qualifier = PS_SECOND_STR() + PS_LPAREN_STR() + Number(p) + PS_COMMA_STR() + PS_SPACE_STR() + Number(f) +
                        PS_RPAREN_STR();
            break;
        default:
            SE_THROW_INVALID_OPR("GenerateIntervalLiteral");
    }
    return talvo_wstring("INTERVAL ") + QuoteCharacters(interval.ToString()) + PS_SPACE_STR() + qualifier;
}

talvo_wstring PSSql92Generator::GenerateCreateTable(PSParseNode* in_node)
{
    RequireNodeType(in_node, PS_NT_CREATE_TABLE_STATEMENT);
    talvo_wstring text;
    AddWordWithSpace(text, PS_CREATETABLE_STR());
    AddWordWithSpace(text, Render(in_node->GetChild(0)));
    AddWord(text, PS_LPAREN_STR());
    AddWord(text, ProcessList(in_node->GetChild(1)));
    PSParseNode* constraints = in_node->GetChild(2);
    if (!IsNullNode(constraints))
    {
        AddWord(text, PS_COMMA_STR() + PS_SPACE_STR());
        AddWord(text, ProcessList(constraints));
    }
    AddWord(text, PS_RPAREN_STR());
    return text;
}

talvo_wstring PSSql92Generator::GenerateColumnDefinition(PSParseNode* in_node)
{
    RequireNodeType(in_node, PS_NT_COLUMN_DEFINITION);
    PSParseNode* child0 = in_node->GetChild(0);
    PSParseNode* child1 = in_node->GetChild(1);
    TALVO_ASSERT(PS_IS_NOT_NULL_TYPE(child0));
    TALVO_ASSERT(PS_IS_NOT_NULL_TYPE(child1));
    talvo_wstring text;
    AddWordWithSpace(text, Render(child0));
    AddWordWithSpace(text, Render(child1));
    PSParseNode* constraint = in_node->GetChild(2);
    if (!IsNullNode(constraint))
    {
        AddWordWithSpace(text, Render(constraint));
    }
    return text;
}

talvo_wstring PSSql92Generator::GenerateDataType(PSParseNode* in_node)
{
    RequireNodeType(in_node, PS_NT_DATA_TYPE);
    PSParseNode* child0 = in_node->GetChild(0);
    TALVO_ASSERT(PS_IS_NOT_NULL_TYPE(child0));
    talvo_wstring text = Render(child0);
    // Type names print as written, not as quoted identifiers; one quoted in the statement
    // keeps its quotes, or it would not read back.
    if (!child0->IsQuoted() && (2 < text.GetLength()) && IsEnclosedIn(text, PS_DOUBLEQUOTE_STR()))
    {
        text = text.Substr(1, text.GetLength() - 2);
    }
    PSParseNode* attributes = in_node->GetChild(1);
    if (!IsNullNode(attributes))
    {
        AddWord(text, PS_LPAREN_STR() + ProcessList(attributes) + PS_RPAREN_STR());
    }
    return text;
}

talvo_wstring PSSql92Generator::GenerateTableConstraintDefinition(PSParseNode* in_node)
{
    RequireNodeType(in_node, PS_NT_TABLE_CONSTRAINT_DEFINITION);
    PSParseNode* child0 = in_node->GetChild(0);
    PSParseNode* child1 = in_node->GetChild(1);
    TALVO_ASSERT(PS_IS_NOT_NULL_TYPE(child0));
    TALVO_ASSERT(PS_IS_NOT_NULL_TYPE(child1));
    talvo_wstring text;
    AddWordWithSpace(text, Render(child0));
    AddWordWithSpace(text, PS_LPAREN_STR() + ProcessList(child1) + PS_RPAREN_STR());
    return text;
}

talvo_wstring PSSql92Generator::GenerateColumnConstraintDefinition(PSParseNode* in_node)
{
    RequireNodeType(in_node, PS_NT_COLUMN_CONSTRAINT_DEFINITION);
    PSParseNode* child0 = in_node->GetChild(0);
    TALVO_ASSERT(PS_IS_NOT_NULL_TYPE(child0));
    return Render(child0);
}
}
}
