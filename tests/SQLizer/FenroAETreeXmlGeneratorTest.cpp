// The algebra tree's XML dump for the log: elements, attributes by node kind, escaping, the walk
// at the parser's depth on a small stack, and the trace-level log record.

#include "SQLizerTestSupport.h"

#include "common/RecordingLogger.h"
#include "common/SmallStack.h"

#include "SQLEngine/AETree/Value/AEParameter.h"
#include "SQLEngine/AETree/Value/AEProxyColumn.h"
#include "SQLizer/FenroAETreeXmlGenerator.h"
#include "common/CountOf.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

using namespace SQLizerTest;
using Talvo::Fenro::FenroAETreeXmlGenerator;

namespace FenroAETreeXmlGeneratorTestScope
{
namespace
{
    using TalvoTest::CountOf;

    /// Every id="<address>" as id="#": addresses differ from run to run.
    std::string WithoutIds(const std::string& in_xml)
    {
        // The pattern is built once for all calls. The leading space and the quotes limit it to
        // the id attribute: id="123" becomes id="#", while names and values in other attributes
        // are left alone.
        static const std::regex id(" id=\"[0-9]+\"");
        return std::regex_replace(in_xml, id, " id=\"#\"");
    }

    // The world owns the built tree and the tests hold plain pointers into it. Such a pointer is
    // good only as long as m_built keeps that tree, so a test that builds again must not use nodes
    // of the earlier one.
    class FenroAETreeXmlGeneratorTest : public ::testing::Test
    {
    protected:
        /// Builds in_sql; the test fails when it is not built.
        AENode* Built(const std::string& in_sql)
        {
            // Prepare answers with the reason for a refusal, or an empty text on success.
            // Comparing it with "" puts that reason into the failure message.
            const std::string refusal = m_world.Prepare(in_sql);
            EXPECT_EQ("", refusal) << in_sql;
            // A null result follows a recorded failure. The callers check it before they use the
            // tree, because EXPECT does not stop a test.
            return refusal.empty() ? m_world.m_built.Get() : nullptr;
        }

        /// The dump of the first node of in_type in in_sql's tree, ids blanked.
        std::string DumpOf(const std::string& in_sql, AENodeType in_type)
        {
            AENode* root = Built(in_sql);
            AENode* node = (nullptr == root) ? nullptr : FirstOf(root, in_type);
            // Covers both a statement that was refused and a tree without such a node. The
            // returned words match no expected dump, so the comparison in the caller fails and
            // shows them.
            if (nullptr == node)
            {
                return "no node";
            }
            std::string xml;
            m_generator.Generate(node, &xml);
            return WithoutIds(xml);
        }

        SQLizerWorld m_world;
        // One generator is shared by all dumps of a test, so the cases also show that nothing is
        // carried over from one tree to the next.
        FenroAETreeXmlGenerator m_generator;
    };

    TEST_F(FenroAETreeXmlGeneratorTest, AStatementIsOneLineOfNestedElementsInChildOrder)
    {
        AENode* root = Built("SELECT a FROM t WHERE a = 1");
        ASSERT_NE(nullptr, root);
        // Filled beforehand to show that Generate replaces the content of the string and does not
        // append to it.
        std::string xml = "left over";
        m_generator.Generate(root, &xml);
        // The column occurs twice, in the condition and in the select list, and both elements look
        // the same once the ids are blanked.
        const std::string column =
            "<COLUMN id=\"#\" catalogName=\"main\" schemaName=\"s\" tableName=\"t\" columnName=\"a\"/>";
        // The nesting shows the child order: the projection holds its source before its value
        // list, and the selection holds the table before the condition. Both sides of the
        // comparison are value lists, even with a single value in each.
        EXPECT_EQ("<QUERY id=\"#\"><PROJECT id=\"#\"><SELECT id=\"#\"><TABLE id=\"#\" catalogName=\"main\" "
                  "schemaName=\"s\" tableName=\"t\" hasCorrelationName=\"FALSE\"/><COMPARISON id=\"#\" "
                  "comparisonOperator=\"EQ\"><VALUELIST id=\"#\">" +
                      column +
                      "</VALUELIST><VALUELIST id=\"#\"><LITERAL id=\"#\" literalType=\"UNSIGNED INTEGER\" "
                      "value=\"1\"/></VALUELIST></COMPARISON></SELECT><VALUELIST id=\"#\">" +
                      column + "</VALUELIST></PROJECT></QUERY>",
                  WithoutIds(xml));
        // The id is the node's address in decimal.
        EXPECT_EQ(0u, xml.find("<QUERY id=\"" + std::to_string(reinterpret_cast<uintptr_t>(root)) + "\">"));
        // One generator serves any number of trees; an empty tree gives an empty text.
        m_generator.Generate(nullptr, &xml);
        // A null tree is allowed. The string still held the previous dump, so this also shows that
        // it is cleared.
        EXPECT_EQ("", xml);
    }

    TEST_F(FenroAETreeXmlGeneratorTest, EachKindWritesItsAttributesAfterTheId)
    {
        // One row per node kind or attribute value. The statement only has to contain the kind, as
        // DumpOf looks up the first node of that type and dumps the tree from there down.
        struct Case
        {
            const char* sql;
            AENodeType type;
            const char* dump;  // the whole element, or its start tag when it ends in ">"
        };
        // Some statements appear twice with different node types, to check two places of one tree.
        // Rows that expect UNKNOWN fix the present output for kinds without a tag of their own, so
        // giving one a tag means changing its row.
        const Case cases[] = {
            // A table alone is one self-closing element; under a correlation name the node
            // reports no catalog or schema.
            {"SELECT a FROM t", AE_NT_RX_TABLE,
             "<TABLE id=\"#\" catalogName=\"main\" schemaName=\"s\" tableName=\"t\" hasCorrelationName=\"FALSE\"/>"},
            {"SELECT x.a FROM t AS x", AE_NT_RX_TABLE,
             "<TABLE id=\"#\" catalogName=\"main\" schemaName=\"s\" tableName=\"t\" hasCorrelationName=\"TRUE\" "
             "correlationName=\"x\"/>"},
            {"SELECT x.a FROM t AS x", AE_NT_VX_COLUMN,
             "<COLUMN id=\"#\" catalogName=\"\" schemaName=\"\" tableName=\"x\" columnName=\"a\"/>"},
            {"SELECT a FROM t WHERE a <> 1", AE_NT_BX_COMPARISON, "<COMPARISON id=\"#\" comparisonOperator=\"NE\">"},
            {"SELECT a FROM t WHERE a >= 1", AE_NT_BX_COMPARISON, "<COMPARISON id=\"#\" comparisonOperator=\"GE\">"},
            {"SELECT a FROM t WHERE a > ALL (SELECT x FROM u)", AE_NT_BX_QUANTIFIED_COMPARISON,
             "<QUANTIFIEDCOMPARISON id=\"#\" comparisonOperator=\"GT\" quantifierType=\"ALL\">"},
            {"SELECT a FROM t WHERE a <= ANY (SELECT x FROM u)", AE_NT_BX_QUANTIFIED_COMPARISON,
             "<QUANTIFIEDCOMPARISON id=\"#\" comparisonOperator=\"LE\" quantifierType=\"ANY\">"},
            {"SELECT a FROM t UNION ALL SELECT x FROM u", AE_NT_RX_UNION, "<UNION id=\"#\" isAllOptPresent=\"TRUE\">"},
            {"SELECT a FROM t EXCEPT SELECT x FROM u", AE_NT_RX_EXCEPT, "<EXCEPT id=\"#\" isAllOptPresent=\"FALSE\">"},
            {"SELECT a FROM t INTERSECT SELECT x FROM u", AE_NT_RX_INTERSECT,
             "<INTERSECT id=\"#\" isAllOptPresent=\"FALSE\">"},
            {"SELECT t.a FROM t LEFT OUTER JOIN u ON t.a = u.a", AE_NT_RX_JOIN,
             "<JOIN id=\"#\" joinType=\"LEFT OUTER\">"},
            {"SELECT t.a FROM t FULL OUTER JOIN u ON t.a = u.a", AE_NT_RX_JOIN,
             "<JOIN id=\"#\" joinType=\"FULL OUTER\">"},
            {"SELECT q.a FROM (SELECT a FROM t) AS q", AE_NT_RX_SUBQUERY,
             "<SUBQUERY id=\"#\" isCorrelated=\"FALSE\" correlationName=\"q\">"},
            // The value subquery shares the tag and writes no name.
            {"SELECT a FROM t WHERE a = (SELECT MAX(x) FROM u WHERE u.x = t.b)", AE_NT_VX_VALUE_SUBQUERY,
             "<SUBQUERY id=\"#\" isCorrelated=\"TRUE\">"},
            {"SELECT COUNT(DISTINCT a) FROM t", AE_NT_VX_AGGR_FN,
             "<AGGR_FN id=\"#\" function=\"COUNT\" setQuantifier=\"DISTINCT\">"},
            {"SELECT SUM(a) FROM t", AE_NT_VX_AGGR_FN, "<AGGR_FN id=\"#\" function=\"SUM\" setQuantifier=\"ALL\">"},
            {"SELECT COUNT(*) FROM t", AE_NT_VX_COUNTSTAR, "<COUNTSTAR id=\"#\"/>"},
            {"SELECT a FROM t WHERE a = ?", AE_NT_VX_PARAMETER,
             "<PARAMETER id=\"#\" index=\"1\" useDefaultValue=\"FALSE\"/>"},
            {"SELECT a AS \"x<y\" FROM t", AE_NT_VX_RENAME, "<RENAME id=\"#\" columnAlias=\"x&lt;y\">"},
            // A string literal's value escaped; the parser has undoubled its quote.
            {"SELECT 'a<''b&' FROM t", AE_NT_VX_LITERAL,
             "<LITERAL id=\"#\" literalType=\"CHARSTR\" value=\"a&lt;&apos;b&amp;\"/>"},
            {"SELECT 1.5 FROM t", AE_NT_VX_LITERAL, "<LITERAL id=\"#\" literalType=\"DECIMAL\" value=\"1.5\"/>"},
            // A list of literals of IN writes how many it holds.
            {"SELECT a FROM t WHERE a IN (1, 2.5, 3)", AE_NT_LITERALLIST, "<LITERALLIST id=\"#\" literalCount=\"3\"/>"},
            {"SELECT {d '2020-01-31'} FROM t", AE_NT_VX_LITERAL,
             "<LITERAL id=\"#\" literalType=\"DATE\" value=\"2020-01-31\"/>"},
            {"SELECT d + INTERVAL '5' DAY FROM t", AE_NT_VX_INTERVAL_LITERAL,
             "<INTERVAL_LITERAL id=\"#\" literalType=\"INTERVAL DAY\" value=\"5\" leadingFieldPrecision=\"2\"/>"},
            // A scalar function keeps the name as written; a cast has no tag of its own.
            {"SELECT {fn ucase(c)} FROM t", AE_NT_VX_SCALAR_FN,
             "<SCALARFN id=\"#\" scalarFnID=\"UCASE\" scalarFnName=\"ucase\">"},
            {"SELECT {fn atan2(a, b)} FROM t", AE_NT_VX_SCALAR_FN,
             "<SCALARFN id=\"#\" scalarFnID=\"ATAN2\" scalarFnName=\"atan2\">"},
            {"SELECT CAST(a AS VARCHAR(5)) FROM t", AE_NT_VX_CAST_FN,
             "<UNKNOWN id=\"#\" scalarFnID=\"UNKNOWN\" scalarFnName=\"CAST\">"},
            // The row count of TOP is no child: its element comes first.
            {"SELECT TOP 5 a FROM t", AE_NT_RX_TOP,
             "<TOP id=\"#\" isPercent=\"FALSE\"><LITERAL id=\"#\" literalType=\"UNSIGNED INTEGER\" "
             "value=\"5\"/><PROJECT id=\"#\">"},
            {"SELECT a, b FROM t ORDER BY a, b DESC", AE_NT_RX_SORT,
             "<SORT id=\"#\"><SortSpecs><SortSpec columnNumber=\"0\" sortDirection=\"Ascending\"/><SortSpec "
             "columnNumber=\"1\" sortDirection=\"Descending\"/></SortSpecs><PROJECT id=\"#\">"},
            {"SELECT TOP 2 a FROM t ORDER BY a", AE_NT_RX_TOPNSORT,
             "<TOPNSORT id=\"#\" isPercent=\"FALSE\" columnCount=\"1\">"},
            // The other kinds write their id alone.
            {"SELECT DISTINCT a FROM t", AE_NT_RX_DISTINCT, "<DISTINCT id=\"#\">"},
            {"SELECT a + 1 AS s FROM t", AE_NT_VX_ADD, "<ADD id=\"#\">"},
            {"SELECT a FROM t WHERE a = 1 AND b = 2", AE_NT_BX_AND, "<AND id=\"#\">"},
            {"UPDATE t SET a = 1 WHERE b = 2", AE_NT_STMT_SEARCHEDUPDATE, "<SEARCHEDUPDATE id=\"#\">"},
            {"UPDATE t SET a = 1 WHERE b = 2", AE_NT_SET_CLAUSE_LIST, "<SETCLAUSELIST id=\"#\"><SETCLAUSE id=\"#\">"},
            {"DELETE FROM t", AE_NT_STMT_SEARCHEDDELETE, "<SEARCHEDDELETE id=\"#\">"},
            {"CREATE TABLE n AS SELECT a FROM t", AE_NT_STMT_CREATE_TABLE_AS_SELECT,
             "<UNKNOWN id=\"#\"><PROJECT id=\"#\">"},
            {"INSERT INTO t (a) VALUES (1)", AE_NT_STMT_INSERT, "<INSERT id=\"#\">"},
            {"INSERT INTO t (a) VALUES (1)", AE_NT_RX_INSERTION_TABLE, "<UNKNOWN id=\"#\">"},
        };
        for (const Case& c : cases)
        {
            // The dump starts at the node found, not at the root, so a row need not repeat the
            // elements around it.
            const std::string dump = DumpOf(c.sql, c.type);
            const std::string expected = c.dump;
            // An expectation that ends in "/>" is a whole element and is compared in full. One
            // that ends in a plain ">" is only the beginning, as with "<AND id="#">", whose
            // children are not spelled out. The text must be at least two characters long for the
            // substr.
            if ('>' == expected.back() && ("/>" != expected.substr(expected.size() - 2)))
            {
                // substr cuts off at the end of the text, so a dump shorter than the expectation,
                // such as "no node", gives a normal mismatch and no exception.
                EXPECT_EQ(expected, dump.substr(0, expected.size())) << c.sql;
            }
            else
            {
                // The statement is added to the message because all rows fail on the same two
                // lines.
                EXPECT_EQ(expected, dump) << c.sql;
            }
        }
    }

    TEST_F(FenroAETreeXmlGeneratorTest, AProxyColumnPointsAtTheValueItStandsFor)
    {
        // Grouping puts a proxy in the tree: an item of the select list refers to a value computed
        // below it and does not repeat that value.
        AENode* root = Built("SELECT a, COUNT(*) FROM t GROUP BY a");
        ASSERT_NE(nullptr, root);
        // The cast relies on the type asked for in the search. A null result stays null through
        // static_cast, so it can be checked afterwards.
        auto* proxy = static_cast<Talvo::SQLEngine::AEProxyColumn*>(FirstOf(root, AE_NT_VX_PROXY_COLUMN));
        ASSERT_NE(nullptr, proxy);
        // A proxy refers either to a value expression or to a column; when the first is null, the
        // column is the target. Both are turned into const void* to give the conditional one type.
        const void* target = (nullptr != proxy->GetRefVal()) ? static_cast<const void*>(proxy->GetRefVal())
                                                              : static_cast<const void*>(proxy->GetColumn());
        std::string xml;
        m_generator.Generate(proxy, &xml);
        // The ids are not blanked here, because the test is about ref being the address of the
        // real target. GenerateIDAttributeValue brings its own quotes, so none are written around
        // it.
        EXPECT_EQ("<PROXY_COLUMN id=" + FenroAETreeXmlGenerator::GenerateIDAttributeValue(proxy) +
                      " ref=" + FenroAETreeXmlGenerator::GenerateIDAttributeValue(target) + "/>",
                  xml);
    }

    TEST_F(FenroAETreeXmlGeneratorTest, NamesAndValuesAreInTheApplicationsEncoding)
    {
        using Talvo::Support::talvo_wstring;
        // The tree is built before the encoding is switched, so the statement is read under the
        // usual setting and only the dump is affected.
        AENode* root = Built("SELECT a AS \"\xc3\xa9\" FROM t WHERE c = '\xc3\xa9<'");
        ASSERT_NE(nullptr, root);
        // The setting is static and shared with every other test in the process, so the old value
        // is kept and put back before the checks.
        const Talvo::Support::EncodingType saved = talvo_wstring::s_appCharEncoding;
        std::string latin1;
        std::string utf8;
        // The same tree is dumped twice with different settings, so a difference between the texts
        // can only come from the conversion done while dumping.
        talvo_wstring::s_appCharEncoding = Talvo::Support::ENC_LATIN1;
        m_generator.Generate(root, &latin1);
        talvo_wstring::s_appCharEncoding = Talvo::Support::ENC_UTF8;
        m_generator.Generate(root, &utf8);
        talvo_wstring::s_appCharEncoding = saved;
        // U+00E9 is the single byte E9 in Latin-1 and the two bytes C3 A9 in UTF-8. Both an alias
        // and a literal are checked, and the "<" next to the letter is escaped in either encoding.
        EXPECT_NE(std::string::npos, latin1.find(" columnAlias=\"\xe9\""));
        EXPECT_NE(std::string::npos, latin1.find(" value=\"\xe9&lt;\""));
        EXPECT_NE(std::string::npos, utf8.find(" columnAlias=\"\xc3\xa9\""));
        EXPECT_NE(std::string::npos, utf8.find(" value=\"\xc3\xa9&lt;\""));
    }

    TEST(FenroAETreeXmlGeneratorNamesTest, TagsLiteralTypesOperatorsAndEscapes)
    {
        // The codes are plain numbers, so the test also fixes the numbering: a node type inserted
        // in the middle shifts the later ones and fails here.
        struct TagCase
        {
            int code;
            const char* tag;
        };
        // Besides codes with a tag the rows take some that have none, up to 127, to show that the
        // lookup answers with UNKNOWN.
        const TagCase tags[] = {{0, "AND"},          {12, "UNKNOWN"},  {26, "TABLE"},     {35, "UNKNOWN"},
                                {49, "PROXY_COLUMN"}, {56, "SUBQUERY"}, {71, "UNKNOWN"},   {86, "UNKNOWN"},
                                {88, "SETSCHEMA"},    {89, "LITERALLIST"}, {90, "UNKNOWN"}, {127, "UNKNOWN"}};
        for (const TagCase& c : tags)
        {
            // EXPECT_STREQ compares the characters; EXPECT_EQ on two char pointers would compare
            // addresses. The code is printed to show which row failed.
            EXPECT_STREQ(c.tag, FenroAETreeXmlGenerator::GenerateTagName(static_cast<AENodeType>(c.code))) << c.code;
        }
        // The same struct serves for the literal types. 23 still has a name and 24 has none, which
        // marks the end of the named range; 6 and 7 lie inside it and give UNKNOWN too.
        const TagCase literals[] = {{0, "APPROXNUM"}, {6, "UNKNOWN"}, {7, "UNKNOWN"}, {10, "UNSIGNED INTEGER"},
                                    {12, "INTERVAL YEAR MONTH"}, {23, "INTERVAL SECOND"}, {24, "UNKNOWN"}};
        for (const TagCase& c : literals)
        {
            EXPECT_STREQ(c.tag, FenroAETreeXmlGenerator::GenerateLiteralType(static_cast<PSLiteralType>(c.code)))
                << c.code;
        }
        // 5 and 6 are the last operator with a name and the first value without one.
        EXPECT_STREQ("LE", FenroAETreeXmlGenerator::GenerateComparisonOperator(static_cast<SEComparisonType>(5)));
        EXPECT_STREQ("UNKNOWN", FenroAETreeXmlGenerator::GenerateComparisonOperator(static_cast<SEComparisonType>(6)));

        // Each of the five characters that XML reserves is replaced once, so the "&" of an
        // inserted "&quot;" is not escaped again. Bytes outside ASCII pass through unchanged.
        EXPECT_EQ("a&quot;b&amp;c&apos;d&lt;e&gt;f\xc3\xa9",
                  FenroAETreeXmlGenerator::GenerateEscapedString("a\"b&c'd<e>f\xc3\xa9"));
        // The text stops at its first NUL.
        EXPECT_EQ("ab", FenroAETreeXmlGenerator::GenerateEscapedString(std::string("ab\0<cd", 6)));
    }

    TEST_F(FenroAETreeXmlGeneratorTest, TreesAtTheParsersDepthAreWrittenOnASmallStack)
    {
        // An OR chain of the most terms the builders take, one level of the tree per term.
        const size_t terms = 29990;
        // The first term is written here and the loop starts at 1, so the statement ends up with
        // exactly "terms" comparisons, from a = 0 to a = 29989.
        std::string sql = "SELECT a FROM t WHERE a = 0";
        for (size_t i = 1; i < terms; ++i)
        {
            sql += " OR a = " + std::to_string(i);
        }
        // Parsing and building run on the normal stack; only the dump is put on the small one
        // below, so that is the part whose stack use is tested.
        AENode* root = Built(sql);
        ASSERT_NE(nullptr, root);
        std::string xml;
        // A walk that called itself once per level would need some 30,000 frames here and run out
        // of stack. A change to the generator must therefore keep its pending nodes on the heap.
        TalvoTest::OnSmallStack([&] { m_generator.Generate(root, &xml); });
        // An OR joins two operands, so 29990 terms need 29989 of them. The space in "<OR " ends
        // the tag name, so a longer tag that begins with OR would not be counted.
        EXPECT_EQ(terms - 1, CountOf(xml, "<OR "));
        EXPECT_EQ(terms - 1, CountOf(xml, "</OR>"));
        // The number of comparisons shows that no term was lost. The next check finds a single
        // closing OR after the last comparison, so the chain leans to the left: the outermost OR
        // holds the last term directly.
        EXPECT_EQ(terms, CountOf(xml, "<COMPARISON "));
        // The chain closes inside the selection, which the projection's list follows.
        EXPECT_NE(std::string::npos, xml.find("</COMPARISON></OR></SELECT><VALUELIST "));
        // The closing text is 30 characters long: 12 for the value list, 10 for the projection and
        // 8 for the query. With this the dump is known to be complete to its end.
        EXPECT_EQ("</VALUELIST></PROJECT></QUERY>", xml.substr(xml.size() - 30));
    }

    TEST_F(FenroAETreeXmlGeneratorTest, TheDumpIsLoggedAtTraceLevelAndAFailedDumpIsLoggedAndIgnored)
    {
        AENode* root = Built("SELECT a FROM t WHERE a = ?");
        ASSERT_NE(nullptr, root);
        std::string expected;
        // The ids are left in, because the same tree is logged below and its addresses do not
        // change in between.
        m_generator.Generate(root, &expected);

        // A logger at debug level does not take trace records, so the call must leave it empty.
        TalvoTest::RecordingLogger debug(Talvo::Support::LOG_DEBUG);
        m_generator.LogTree(&debug, root);
        EXPECT_TRUE(debug.GetRecords().empty());
        // A null logger is accepted as well; the test only needs this call to return.
        m_generator.LogTree(nullptr, root);

        TalvoTest::RecordingLogger trace(Talvo::Support::LOG_TRACE);
        m_generator.LogTree(&trace, root);
        ASSERT_EQ(1u, trace.GetRecords().size());
        // The record is compared in full, so the level, the names before the dump and the dump
        // itself are all fixed by this test.
        EXPECT_EQ("TRACE Talvo::Gravlin::GVDataEngine::LogAETreeXML: AE Tree dump: " + expected,
                  trace.GetRecords()[0]);

        // A parameter whose value varies while the statement runs refuses to be read: the
        // dump stops there with the node's error, which the log takes instead of the dump.
        auto* parameter = static_cast<Talvo::SQLEngine::AEParameter*>(FirstOf(root, AE_NT_VX_PARAMETER));
        // The parameter is changed through this pointer, so a missing node has to stop the test
        // here.
        ASSERT_NE(nullptr, parameter);
        parameter->SetValueVariesDuringExecution(true);
        std::string partial;
        // Generate passes the node's exception on to its caller; only LogTree turns it into a log
        // record.
        EXPECT_THROW(m_generator.Generate(root, &partial), Talvo::Support::ErrorException);
        // The string keeps what was written before the error: it starts with the outermost
        // element, but the dump did not get as far as the parameter's useDefaultValue attribute.
        EXPECT_EQ(0u, partial.find("<QUERY id="));
        EXPECT_EQ(std::string::npos, partial.find("useDefaultValue"));

        // The record of the successful dump has to go first, or the count of one below would not
        // hold.
        trace.ClearRecords();
        // A dump is only an aid for the log, so LogTree must not let its failure reach the
        // statement being run.
        EXPECT_NO_THROW(m_generator.LogTree(&trace, root));
        ASSERT_EQ(1u, trace.GetRecords().size());
        // Position 0 means that the record begins with this text. The error's own words follow it
        // and are left open, but they are printed if the check fails.
        EXPECT_EQ(0u,
                  trace.GetRecords()[0].find("WARN Talvo::Gravlin::GVDataEngine::LogAETreeXML: AE Tree dump failed: "))
            << trace.GetRecords()[0];
        // Puts the node back into the state in which it was built, before the fixture takes the
        // tree down.
        parameter->SetValueVariesDuringExecution(false);
    }
}
}
