/*
 * Calls the node factories and error reports of PSParseTreeBuilder directly, without the grammar,
 * and checks the nodes, precisions and marked statements that result; a few tests run a whole
 * parse through PSParser instead. Most tests make a TestBuilder over the fixture's connection and
 * limit checker, and the builder's pool keeps the nodes the factories return. TestBuilder
 * overrides Add, through which the factories put their nodes into the pool, so a test can count
 * the nodes or have them refused. Expected errors are mostly compared as text, which FailureOf or
 * DescribeError makes from the exception.
 */
#include "SQLEngine/Parser/PSParseTreeBuilder.h"

#include "SQLEngine/Parser/PSLexer.h"
#include "SQLEngine/Parser/PSParseTreeGrammar.hpp"
#include "SQLEngine/Parser/PSParser.h"
#include "SQLEngine/Parser/PSParserException.h"
#include "SQLEngine/Parser/PSRootParseNode.h"
#include "SQLEngine/Parser/ParseTreePrinter.h"
#include "SQLEngine/Parser/ParserTestConnection.h"
#include "SQLEngine/Parser/ParserTestOutcome.h"
#include "SQLEngine/Parser/ParserTestText.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Talvo::SQLEngine;
using Talvo::Support::talvo_wstring;
using TalvoTest::DescribeError;
using TalvoTest::ParserUtf8;
using TalvoTest::ParserWide;

namespace PSParseTreeBuilderTestScope
{
/// A builder whose pool refuses nodes on request (as a full pool would), with the protected
/// failure report open to the tests.
class TestBuilder : public PSParseTreeBuilder
{
public:
    // The base constructor checks the statement's length against the limit, so making a builder
    // can already throw.
    TestBuilder(Talvo::DSI::IConnection& in_connection, PSLimitChecker& in_checker, const std::string& in_statement)
        : PSParseTreeBuilder(in_connection, in_checker, ParserWide(in_statement))
    {
    }

    // Takes the node over even when it fails. A refused node is deleted before the throw because
    // the caller is left with nothing but the exception. The count goes up only after the base
    // class has accepted the node.
    void Add(PSParseNode* in_node) override
    {
        if (m_refuseNodes)
        {
            delete in_node;
            throw std::bad_alloc();
        }
        PSParseTreeBuilder::Add(in_node);
        ++m_added;
    }

    using PSAbstractParseTreeBuilder::ThrowParsingFailure;

    bool m_refuseNodes = false;
    // Counts successful calls of Add, not the nodes now in the pool: taking a node out with Remove
    // does not lower it.
    int m_added = 0;
};

class PSParseTreeBuilderTest : public ::testing::Test
{
protected:
    PSParseTreeBuilderTest() : m_checker(&m_connection, true, false) {}

    /// The failure a call throws, as DescribeError writes it.
    template <typename Call>
    std::string FailureOf(Call in_call)
    {
        // Turns the outcome into text, so that one table can hold cases that fail and cases that
        // do not. What the call returns is dropped.
        try
        {
            in_call();
        }
        catch (const Talvo::Support::ErrorException& error)
        {
            return DescribeError(error);
        }
        return "no failure";
    }

    // The digits are handed over as text and not converted here, so a test can also pass a number
    // too large for any integer type. The builder's pool keeps the node.
    PSLiteralParseNode* Number(TestBuilder& in_builder, const char* in_digits)
    {
        return in_builder.BuildLiteralNode(in_digits, PS_LITERAL_USINT);
    }

    // Must stay declared before m_checker, which is constructed with its address. The test
    // framework makes a new fixture for each test, so a setting changed on the connection does not
    // reach the next one.
    TalvoTest::ParserTestConnection m_connection;
    PSLimitChecker m_checker;
};

TEST_F(PSParseTreeBuilderTest, ParametersAreNumberedInOrderAndTheDefaultOneMovesNothing)
{
    TestBuilder builder(m_connection, m_checker, "");
    EXPECT_EQ(1, builder.BuildParameterNode()->GetIndex());
    PSParameterParseNode* byDefault = builder.BuildDefaultParameterNode();
    EXPECT_EQ(65535, byDefault->GetIndex());
    EXPECT_TRUE(byDefault->IsDefaultValue());
    // The default parameter above has the fixed index 65535 and does not touch the counter, so
    // this one gets 2, not 3.
    PSParameterParseNode* second = builder.BuildParameterNode();
    EXPECT_EQ(2, second->GetIndex());
    EXPECT_FALSE(second->IsDefaultValue());

    // The counter belongs to the builder. A second builder on the same connection and checker
    // begins at 1 again while the first still exists.
    TestBuilder next(m_connection, m_checker, "");
    EXPECT_EQ(1, next.BuildParameterNode()->GetIndex());
}

TEST_F(PSParseTreeBuilderTest, FactoriesPutEveryNodeIntoThePoolAndGiveNullWhenItIsFull)
{
    TestBuilder builder(m_connection, m_checker, "");
    PSNonTerminalParseNode* pair = builder.BuildNonTerminalNodeAndAdd(PS_NT_AND, builder.BuildIdentifierNode("a\xC3\xA9", true),
                                                                      builder.BuildNullNode());
    ASSERT_NE(nullptr, pair);
    EXPECT_EQ(2u, pair->GetChildCount());
    EXPECT_EQ("a\xC3\xA9", ParserUtf8(pair->GetChild(0)->ToString()));
    EXPECT_TRUE(pair->GetChild(0)->IsQuoted());
    // A null child gives a null result. A factory that failed inside a nested call thus passes its
    // null up through the nodes built around it, and the caller needs to check only the outermost
    // one.
    EXPECT_EQ(nullptr, builder.BuildNonTerminalNodeAndAdd(PS_NT_OR, pair, nullptr));
    builder.BuildFlagNode(PS_NT_SET_QUANTIFIER_OPT, PS_FLAG_ALL);
    builder.BuildScalarOrAggrFnNode("f");
    // The pair, its two children, the OR node left in the pool, the flag and the function.
    EXPECT_EQ(6, builder.m_added);

    // Remove hands a node over; a node the pool does not hold gives nothing.
    Talvo::Support::AutoPtr<PSParseNode> taken = builder.Remove(*pair);
    EXPECT_EQ(pair, taken.Get());
    EXPECT_TRUE(builder.Remove(*pair).IsNull());

    builder.m_refuseNodes = true;
    // From here on Add throws std::bad_alloc. Each factory has to turn that into a null pointer;
    // an exception escaping from one of them would end the test.
    EXPECT_EQ(nullptr, builder.BuildNonTerminalNode(PS_NT_AND));
    EXPECT_EQ(nullptr, builder.BuildIdentifierNode("x", false));
    EXPECT_EQ(nullptr, builder.BuildParameterNode());
    EXPECT_EQ(nullptr, builder.BuildDefaultParameterNode());
    EXPECT_EQ(nullptr, builder.BuildLiteralNode("1", PS_LITERAL_USINT));
    EXPECT_EQ(nullptr, builder.BuildScalarOrAggrFnNode("f"));
    EXPECT_EQ(nullptr, builder.BuildFlagNode(PS_NT_SET_QUANTIFIER_OPT, PS_FLAG_ALL));
    EXPECT_EQ(nullptr, builder.BuildNullNode());
    EXPECT_EQ(nullptr, builder.BuildIntervalDataTypeNode(PS_INTERVAL_DAY, nullptr, nullptr));
    // A refused parameter does not use up its number.
    builder.m_refuseNodes = false;
    EXPECT_EQ(1, builder.BuildParameterNode()->GetIndex());
}

TEST_F(PSParseTreeBuilderTest, IntervalDataTypesDefaultToNineAndCheckTheirPrecisions)
{
    TestBuilder builder(m_connection, m_checker, "");
    // A null node and a null pointer both stand for a precision that was not given, and each must
    // lead to the default of 9.
    PSNonTerminalParseNode* plain = builder.BuildIntervalDataTypeNode(PS_INTERVAL_DAY, builder.BuildNullNode(), nullptr);
    ASSERT_NE(nullptr, plain);
    EXPECT_EQ(PS_NT_DATA_TYPE, plain->GetNonTerminalType());
    ASSERT_EQ(1u, plain->GetChildCount());
    PSIntervalDataTypeParseNode* day = static_cast<PSIntervalDataTypeParseNode*>(plain->GetChild(0));
    EXPECT_EQ(9u, day->GetLeadingFieldPrecision());
    EXPECT_EQ(9u, day->GetFractionalSecondsPrecision());

    PSNonTerminalParseNode* given =
        builder.BuildIntervalDataTypeNode(PS_INTERVAL_DAY_TO_SECOND, Number(builder, "3"), Number(builder, "0"));
    // The factory returns a PS_NT_DATA_TYPE node, and the interval type is its only child.
    PSIntervalDataTypeParseNode* daySecond = static_cast<PSIntervalDataTypeParseNode*>(given->GetChild(0));
    EXPECT_EQ(3u, daySecond->GetLeadingFieldPrecision());
    EXPECT_EQ(0u, daySecond->GetFractionalSecondsPrecision());

    struct RangeCase
    {
        const char* m_leading;
        const char* m_fractional;
        const char* m_error;
    };
    // The leading precision may run from 1 to 9: both ends are accepted, 0 and 10 are refused. A
    // fractional precision of 10 is refused too, while 0 was accepted above. The value of twenty
    // digits does not fit into 64 bits and must be reported as out of range, not wrapped round to
    // a small number.
    const RangeCase cases[] = {
        {"10", nullptr, "LeadingPrecisionRangeError HY000"},
        {"0", nullptr, "LeadingPrecisionRangeError HY000"},
        {"99999999999999999999", nullptr, "LeadingPrecisionRangeError HY000"},
        {"9", "10", "FractionalPrecisionRangeError HY000"},
        {"1", "9", "no failure"},
    };
    for (const RangeCase& rangeCase : cases)
    {
        SCOPED_TRACE(rangeCase.m_leading);
        PSParseNode* fractional = (nullptr == rangeCase.m_fractional) ? nullptr : Number(builder, rangeCase.m_fractional);
        PSParseNode* leading = Number(builder, rangeCase.m_leading);
        EXPECT_EQ(rangeCase.m_error, FailureOf([&] {
                      builder.BuildIntervalDataTypeNode(PS_INTERVAL_HOUR_TO_SECOND, leading, fractional);
                  }));
    }
}

TEST_F(PSParseTreeBuilderTest, IntervalLiteralsTakeTheirValueFromTheQuotedTextAndDefaultToTwoAndSix)
{
    TestBuilder builder(m_connection, m_checker, "");
    struct LiteralCase
    {
        PSLiteralType m_type;
        const char* m_sign; // nullptr: a null node
        const char* m_quoted;
        const char* m_leading;
        const char* m_fractional;
        const char* m_value;
        int m_leadingPrecision;
        int m_fractionalPrecision;
    };
    // In the second row the quotes and the blanks inside them are removed from "' 1 '" and the
    // sign is put in front, giving "-1". A plus sign is kept as well. Without a given precision,
    // the leading one is 2 and the fractional one is 6 for a type with seconds and 0 for one
    // without. The last row has a minus sign, but its text is too short to hold two quotes, and
    // the sign is not added.
    const LiteralCase cases[] = {
        {PS_LITERAL_INTERVAL_DAY, nullptr, "'1'", nullptr, nullptr, "1", 2, 0},
        {PS_LITERAL_INTERVAL_DAY, "-", "' 1 '", "5", nullptr, "-1", 5, 0},
        {PS_LITERAL_INTERVAL_SECOND, "+", "'1.5'", nullptr, nullptr, "+1.5", 2, 6},
        {PS_LITERAL_INTERVAL_DAY_TO_SECOND, nullptr, "'1 2:3:4'", "1", "9", "1 2:3:4", 1, 9},
        // A text of one character is taken as it stands.
        {PS_LITERAL_INTERVAL_YEAR, "-", "x", nullptr, nullptr, "x", 2, 0},
    };
    for (const LiteralCase& literalCase : cases)
    {
        SCOPED_TRACE(literalCase.m_quoted);
        // The two factories return different node types. The cast to the common base gives both
        // branches of the conditional one type, without which it would not compile.
        PSParseNode* sign = (nullptr == literalCase.m_sign) ? static_cast<PSParseNode*>(builder.BuildNullNode())
                                                            : builder.BuildLiteralNode(literalCase.m_sign, PS_LITERAL_CHARSTR);
        PSParseNode* leading = (nullptr == literalCase.m_leading) ? static_cast<PSParseNode*>(builder.BuildNullNode())
                                                                  : Number(builder, literalCase.m_leading);
        PSParseNode* fractional = (nullptr == literalCase.m_fractional) ? nullptr : Number(builder, literalCase.m_fractional);
        PSIntervalLiteralParseNode* literal = builder.BuildIntervalLiteralNode(
            literalCase.m_type, sign, builder.BuildLiteralNode(literalCase.m_quoted, PS_LITERAL_CHARSTR), leading, fractional);
        ASSERT_NE(nullptr, literal);
        EXPECT_EQ(literalCase.m_value, ParserUtf8(literal->ToString()));
        EXPECT_EQ(literalCase.m_type, literal->GetLiteralType());
        EXPECT_EQ(literalCase.m_leadingPrecision, literal->GetLeadingFieldPrecision());
        EXPECT_EQ(literalCase.m_fractionalPrecision, literal->GetFractionalSecondsPrecision());
    }

    EXPECT_EQ("FractionalPrecisionRangeError HY000", FailureOf([&] {
                  builder.BuildIntervalLiteralNode(PS_LITERAL_INTERVAL_SECOND, builder.BuildNullNode(),
                                                   builder.BuildLiteralNode("'1'", PS_LITERAL_CHARSTR), Number(builder, "2"),
                                                   Number(builder, "10"));
              }));
    EXPECT_EQ("LeadingPrecisionRangeError HY000", FailureOf([&] {
                  builder.BuildIntervalLiteralNode(PS_LITERAL_INTERVAL_MONTH, builder.BuildNullNode(),
                                                   builder.BuildLiteralNode("'1'", PS_LITERAL_CHARSTR), Number(builder, "0"), nullptr);
              }));
    // A fractional precision on a type without seconds, or a type that is no interval, is the
    // grammar's fault.
    EXPECT_THROW(builder.BuildIntervalLiteralNode(PS_LITERAL_INTERVAL_DAY, builder.BuildNullNode(),
                                                  builder.BuildLiteralNode("'1'", PS_LITERAL_CHARSTR), builder.BuildNullNode(),
                                                  Number(builder, "1")),
                 std::runtime_error);
    EXPECT_THROW(builder.BuildIntervalLiteralNode(PS_LITERAL_DATE, builder.BuildNullNode(),
                                                  builder.BuildLiteralNode("'1'", PS_LITERAL_CHARSTR), builder.BuildNullNode(), nullptr),
                 std::runtime_error);
}

TEST_F(PSParseTreeBuilderTest, CastAndConvertGetATypeAndItsAttributesOrAnIntervalsTextAndPrecisions)
{
    TestBuilder builder(m_connection, m_checker, "");
    // The null node between 10 and 2 stands for an attribute that was left out. It must not become
    // an argument, so the function ends up with three children: DECIMAL, 10 and 2.
    PSNonTerminalParseNode* attributes = builder.BuildNonTerminalNode(PS_NT_DATA_TYPE_ATTRIBUTE_LIST);
    attributes->AddChild(Number(builder, "10"));
    attributes->AddChild(builder.BuildNullNode());
    attributes->AddChild(Number(builder, "2"));
    PSNonTerminalParseNode* decimal = builder.BuildNonTerminalNodeAndAdd(
        PS_NT_DATA_TYPE, builder.BuildLiteralNode("DECIMAL", PS_LITERAL_DATATYPE), attributes);
    PSNonTerminalParseNode* cast = builder.BuildNonTerminalNode(PS_NT_FUNC);
    builder.AdaptDataTypeNodeForCastConvertParams(cast, decimal);
    ASSERT_EQ(3u, cast->GetChildCount());
    EXPECT_EQ("DECIMAL", ParserUtf8(cast->GetChild(0)->ToString()));
    EXPECT_EQ("10", ParserUtf8(cast->GetChild(1)->ToString()));
    EXPECT_EQ("2", ParserUtf8(cast->GetChild(2)->ToString()));

    struct IntervalCase
    {
        PSIntervalDataType m_type;
        std::vector<std::string> m_children;
    };
    // Each case is built with a leading precision of 4 and a fractional one of 3. The
    // year-to-month type has no seconds, so the 3 is left out there and only two children are
    // expected.
    const IntervalCase cases[] = {
        {PS_INTERVAL_DAY_TO_SECOND, {"INTERVAL DAY TO SECOND", "4", "3"}},
        {PS_INTERVAL_YEAR_TO_MONTH, {"INTERVAL YEAR TO MONTH", "4"}},
        {PS_INTERVAL_SECOND, {"INTERVAL SECOND", "4", "3"}},
    };
    for (const IntervalCase& intervalCase : cases)
    {
        SCOPED_TRACE(intervalCase.m_children[0]);
        PSNonTerminalParseNode* target = builder.BuildNonTerminalNode(PS_NT_FUNC);
        builder.AdaptDataTypeNodeForCastConvertParams(
            target, builder.BuildIntervalDataTypeNode(intervalCase.m_type, Number(builder, "4"), Number(builder, "3")));
        // Stops the test if the counts differ, because the loop below uses the target's count to
        // index the expected list.
        ASSERT_EQ(intervalCase.m_children.size(), target->GetChildCount());
        for (size_t i = 0; i < target->GetChildCount(); ++i)
        {
            EXPECT_EQ(intervalCase.m_children[i], ParserUtf8(target->GetChild(i)->ToString()));
            // The type's text comes first as a data type literal; the precisions after it are
            // unsigned integers, like the attributes of an ordinary type.
            EXPECT_EQ((0 == i) ? PS_LITERAL_DATATYPE : PS_LITERAL_USINT, target->GetChild(i)->GetLiteralType());
        }
    }
}

TEST_F(PSParseTreeBuilderTest, TheMarkerGoesAfterTheFailingTokenAndTheMarkedTextIsReadAsUtf8)
{
    struct MarkerCase
    {
        const char* m_statement;
        int m_position;
        const char* m_marked;
    };
    // The position is a column counted from 1 that lies just after the failing token: 12 leaves
    // the eleven characters of "SELECT FROM" before the marker. Positions 0 and 1 both mean the
    // start, and one past the end is held at the end. In the last row it counts UTF-8 bytes:
    // "SELECT caf" is ten and the accented letter two, so 13 puts the marker right after that
    // letter.
    const MarkerCase cases[] = {
        {"SELECT FROM x", 12, "SELECT FROM<<< ??? >>> x"},
        {"SELECT x", 0, "<<< ??? >>>SELECT x"},
        {"SELECT x", 1, "<<< ??? >>>SELECT x"},
        {"SELECT x", 9, "SELECT x<<< ??? >>>"},
        {"SELECT x", 400, "SELECT x<<< ??? >>>"},
        {"SELECT caf\xC3\xA9 \xE6\x97\xA5", 13, "SELECT caf\xC3\xA9<<< ??? >>> \xE6\x97\xA5"},
    };
    for (const MarkerCase& markerCase : cases)
    {
        SCOPED_TRACE(markerCase.m_statement);
        TestBuilder builder(m_connection, m_checker, markerCase.m_statement);
        builder.SetErrorMessageAndPosition(talvo_wstring(L"syntax error"), markerCase.m_position);
        try
        {
            builder.ThrowParsingFailure();
        }
        catch (const PSParserException& error)
        {
            EXPECT_EQ(std::string("ParsingFailure 42000 [syntax error] [") + markerCase.m_marked + "]", DescribeError(error));
            EXPECT_TRUE(error.GetErrorInfo().m_isError);
            EXPECT_TRUE(error.GetErrorInfo().m_isRecorded);
            // The position is recorded as it was given. Even 400, which the marker holds at the
            // end of the text, is reported as 400.
            EXPECT_EQ(static_cast<talvo_uint32>(markerCase.m_position), error.GetErrorInfo().m_position);
        }
    }
}

TEST_F(PSParseTreeBuilderTest, AMessageKeyIsRecordedAsItsTextWithoutTheSourcesPrefix)
{
    TestBuilder builder(m_connection, m_checker, "x");
    // This text is the key of a message, not a message. The checks below do not fix the wording;
    // they require that some text was found, that it does not begin with a bracketed prefix and
    // that the key itself is gone.
    builder.SetErrorMessageAndPosition(talvo_wstring(L"TopAndLimit"), 2);
    const PSErrorInfo& info = builder.GetErrorInfo();
    const std::string text = ParserUtf8(info.m_messageText);
    EXPECT_FALSE(text.empty());
    EXPECT_NE('[', text[0]) << text;
    EXPECT_EQ(std::string::npos, text.find("TopAndLimit")) << text;
    EXPECT_EQ(2u, info.m_position);
}

TEST_F(PSParseTreeBuilderTest, ASyntaxErrorAtAReservedWordSaysHowToUseItAsAName)
{
    struct ReservedCase
    {
        const char* m_statement;
        const char* m_message;
        bool m_isReserved;
    };
    // The hint needs both a reserved word as the failing token and the bare message "syntax
    // error". The last row has the reserved word but a more detailed message, which must stay as
    // it is.
    const ReservedCase cases[] = {
        {"Key", "syntax error", true},
        {"year", "syntax error", false},
        {"k", "syntax error", false},
        {"Key", "syntax error, unexpected KEY", false},
    };
    for (const ReservedCase& reservedCase : cases)
    {
        SCOPED_TRACE(reservedCase.m_statement);
        TestBuilder builder(m_connection, m_checker, reservedCase.m_statement);
        builder.GetLexer()->SetStringToParse(reservedCase.m_statement);
        YYSTYPE value;
        YYLTYPE location = {1, 1, 1, 1};
        // Scans the single word, so that it is the lexer's current token when yyerror is called by
        // hand below. Without this step there would be no failing token to look up.
        yylex(&value, &location, builder.GetLexer()->GetScanner(), &builder);
        yyerror(&location, &builder, reservedCase.m_message);
        const std::string text = ParserUtf8(builder.GetErrorInfo().m_messageText);
        if (reservedCase.m_isReserved)
        {
            // The hint repeats the word as the statement spells it, "Key", not in the capitals of
            // the keyword.
            EXPECT_NE(std::string::npos, text.find("Key is a reserved word")) << text;
            EXPECT_NE(std::string::npos, text.find("double quotes, back quotes or brackets")) << text;
        }
        else
        {
            EXPECT_EQ(reservedCase.m_message, text);
        }
        EXPECT_EQ(location.last_column, static_cast<int>(builder.GetErrorInfo().m_position));
    }
}

TEST_F(PSParseTreeBuilderTest, AStatementHoldingNulIsRefusedBeforeScanningMarkedAtTheNul)
{
    const char text[] = "SELECT '\xC3\xA9\0x' FROM t";
    // The length is given explicitly because a string made from the bare pointer would end at the
    // embedded NUL. The - 1 leaves out only the terminator of the array.
    const std::string statement(text, sizeof(text) - 1);
    try
    {
        delete PSParser::Parse(&m_connection, ParserWide(statement), false);
        ADD_FAILURE() << "parsed";
    }
    catch (const PSParserException& error)
    {
        // Has to stop the test if the count differs, since both parameters are indexed below.
        ASSERT_EQ(2u, error.GetMessageParams().size());
        EXPECT_EQ("ParsingFailure", ParserUtf8(error.GetMessageKeyOrText()));
        EXPECT_EQ(Talvo::Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, error.GetStateKey());
        EXPECT_EQ("the statement holds the character U+0000", ParserUtf8(error.GetMessageParams()[0].GetText()));
        // The marker stands after the accented letter and before the NUL, and the rest of the
        // statement follows it. Comparing with an explicit length also covers the text behind the
        // NUL.
        const char marked[] = "SELECT '\xC3\xA9<<< ??? >>>\0x' FROM t";
        EXPECT_EQ(std::string(marked, sizeof(marked) - 1), ParserUtf8(error.GetMessageParams()[1].GetText()));
    }
}

TEST_F(PSParseTreeBuilderTest, TheStatementLengthIsCheckedInWideCharactersBeforeAnyParse)
{
    m_connection.Set(Talvo::DSI::DSI_CONN_MAX_STATEMENT_LEN, "3");
    // Made after the limit was set, so this test uses its own checker and not the one the fixture
    // built beforehand.
    PSLimitChecker checker(&m_connection, true, false);
    // Three accented letters are six bytes but three wide characters, just within the limit of 3.
    // Four plain letters are refused, although they take fewer bytes.
    EXPECT_NO_THROW(TestBuilder(m_connection, checker, "\xC3\xA9\xC3\xA9\xC3\xA9"));
    EXPECT_EQ("MaxStatementLenExceeded 42000 [3]", FailureOf([&] { TestBuilder(m_connection, checker, "abcd"); }));
}

TEST_F(PSParseTreeBuilderTest, TokenTextsKeepTheirBytesAcrossTheTextBlocks)
{
    // Lengths around the blocks' sizes (512 doubling to 8192, a longer text alone), each literal
    // of its own letter, so a text cut over another or left unterminated shows.
    const size_t lengths[] = {1, 500, 511, 12, 513, 600, 1100, 2100, 4000, 8189, 8190, 9000, 3, 7000, 8200, 2};
    std::string statement = "SELECT ";
    std::vector<std::string> expected;
    char letter = 'a';
    for (const size_t length : lengths)
    {
        // Sixteen lengths use the letters a to p, one each. With its two quotes and a terminator,
        // a literal of 8189 letters needs 8192 bytes and one of 8190 needs 8193, so the two lie on
        // either side of the largest block size.
        const std::string literal = "'" + std::string(length, letter++) + "'";
        statement += ((expected.empty()) ? "" : ", ") + literal;
        expected.push_back("LITERAL PS_LITERAL_CHARSTR \"" + literal + "\"");
    }
    // The second run parses the same statement after the first tree has been deleted, and its
    // texts must come out just as whole.
    for (int run = 0; run < 2; ++run)
    {
        SCOPED_TRACE(run);
        PSRootParseNode* root = PSParser::Parse(&m_connection, ParserWide(statement), true);
        ASSERT_NE(nullptr, root);
        const std::string printed = TalvoTest::PrintParseTree(root->GetRootNode());
        delete root;
        size_t at = 0;
        for (const std::string& line : expected)
        {
            // The search goes on from the end of the previous match, so the literals must appear
            // in the order of the statement. The line break in the pattern makes sure that nothing
            // follows the closing quote.
            const size_t found = printed.find(line + "\n", at);
            // Only the first 40 characters are shown on failure, as a line can hold thousands.
            ASSERT_NE(std::string::npos, found) << line.substr(0, 40);
            at = found + line.size();
        }
    }
}

TEST_F(PSParseTreeBuilderTest, ARootNodeOwnsAPoolThatHoldsItsTopNode)
{
    Talvo::Support::AutoVector<PSParseNode> pool;
    pool.push_back(new PSNullParseNode());
    PSNullParseNode stranger;
    // The node is on the stack and not in the pool, so the constructor must refuse it. It also has
    // to leave the pool as it was, because the next lines read its first node and use it again.
    EXPECT_THROW(PSRootParseNode(&stranger, pool), std::runtime_error);
    PSParseNode* top = pool[0];
    PSRootParseNode root(top, pool);
    EXPECT_EQ(top, root.GetRootNode());
    EXPECT_EQ(1u, root.GetPool().size());
    // The nodes have moved into the root node. If the caller's pool still held them, both would
    // delete the same node.
    EXPECT_TRUE(pool.empty());
}
}
