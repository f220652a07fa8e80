// PIVOT: result columns, their names, types and grouping from the aggregates, FOR columns and IN
// items, the errors of clashing names, replacing the operand, and copies.

#include "RelationalTestSupport.h"

#include "SQLEngine/AETree/Relational/AEPivot.h"
#include "SQLEngine/AETree/Value/AERename.h"
#include "SQLEngine/Parser/PSParser.h"
#include "SQLEngine/Parser/PSRootParseNode.h"
#include "SQLEngine/Parser/ParserTestConnection.h"
#include "SQLEngine/Parser/ParserTestText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace AEPivotTestScope
{
using namespace RelationalTest;

namespace
{
    // The operand's columns: k 0, c 1, x 2, y 3.
    const std::vector<ColumnSpec> OPERAND = {
        {"k", SQL_INTEGER}, {"c", SQL_VARCHAR}, {"x", SQL_DOUBLE}, {"y", SQL_INTEGER}};

    // One aggregate of the PIVOT under test. Brace lists may stop after the SQL type, which leaves
    // a plain column argument: {"s", 2, SQL_DOUBLE} is SUM over x, named s.
    struct AggregateSpec
    {
        const char* alias;     // nullptr: no alias
        talvo_uint16 argument; // the operand column inside it
        talvo_int16 sqlType;
        bool nested = false;      // the column one expression deeper, as in SUM(x + 1)
        bool outerColumn = false; // also a column of an outer query
    };

    /// The parse of a PIVOT with the IN list given, and what the builder would hand the node.
    class PivotInput
    {
    public:
        // The statement text carries a fixed SUM(x), whatever aggregates the test builds, because
        // just the IN items are taken from the parse. CollectPivotColumns fills m_items with nodes
        // of the tree that m_root holds.
        PivotInput(const std::string& in_forList, const std::string& in_inList)
        {
            m_root.Attach(PSParser::Parse(&m_connection,
                                          TalvoTest::ParserWide("SELECT * FROM t PIVOT (SUM(x) FOR " + in_forList +
                                                                " IN (" + in_inList + ")) AS p"),
                                          false));
            CollectPivotColumns(m_root->GetRootNode(), m_items);
        }

        AutoPtr<AEPivotColumnList> PivotColumns() const
        {
            AutoPtr<AEPivotColumnList> list(new AEPivotColumnList());
            for (PSParseNode* item : m_items)
            {
                SharedPtr<AEValueList> values(new AEValueList());
                PSParseNode* written = item->GetChild(0);
                for (size_t v = 0; v < written->GetChildCount(); ++v)
                {
                    values->AddNode(SharedPtr<AEValueExpr>(new LeafValue(SQL_VARCHAR, "v")));
                }
                PSParseNode* alias = item->GetChild(1);
                list->AddNode(SharedPtr<AEPivotColumn>(new AEPivotColumn(
                    values, (PS_DT_NULL == alias->GetDataType()) ? talvo_wstring() : alias->ToString())));
            }
            return list;
        }

        // The order of these members matters: they are destroyed from the last to the first, so
        // the parse tree goes before the connection it was parsed with. The pointers in m_items
        // are borrowed from that tree and are not deleted here.
        TalvoTest::ParserTestConnection m_connection;
        AutoPtr<PSRootParseNode> m_root;
        std::vector<PSParseNode*> m_items;
    };
}

class AEPivotTest : public RelationalNodeTest
{
protected:
    // Builds operand, aggregates and FOR columns as nodes and the IN list through a parse, then
    // hands them all to a new AEPivot. Errors of the constructor pass straight to the caller,
    // which is how the tests observe them through Raised.
    AutoPtr<AEPivot> Make(const std::vector<AggregateSpec>& in_aggregates, const std::vector<talvo_uint16>& in_for,
                          const std::string& in_inList, const char* in_corName = "p",
                          const std::vector<ColumnSpec>& in_operand = OPERAND)
    {
        AutoPtr<AENamedRelationalExpr> operand(new ColumnTable("t", in_operand));
        AutoPtr<AEValueList> aggregates(new AEValueList());
        for (const AggregateSpec& spec : in_aggregates)
        {
            // The references are made while operand still owns the table. Moving the pointer into
            // the node later does not move the table itself, so they go on referring to the same
            // object.
            SharedPtr<AEValueExpr> argument = ColumnOf(*operand, spec.argument);
            if (spec.nested)
            {
                argument = SharedPtr<AEValueExpr>(new Aggregate(SQL_DOUBLE, "plus", argument));
            }
            // This replaces the argument built above, so the operand column in spec.argument is
            // not used at all. That is why the "an outer column" case still finds x among the
            // group-by columns.
            if (spec.outerColumn)
            {
                argument = SharedPtr<AEValueExpr>(new Aggregate(SQL_DOUBLE, "outer", ColumnOf(m_outer, 0)));
            }
            SharedPtr<AEValueExpr> aggregate(new Aggregate(spec.sqlType, "SUM", argument));
            if (nullptr != spec.alias)
            {
                aggregate = SharedPtr<AEValueExpr>(new AERename(aggregate, WideText(spec.alias)));
            }
            aggregates->AddNode(aggregate);
        }
        AutoPtr<AEValueList> forColumns(new AEValueList());
        std::string forList;
        for (talvo_uint16 column : in_for)
        {
            // The node refers to in_operand, while the text of the statement takes its names from
            // OPERAND. A test with its own operand therefore needs FOR indexes that exist in
            // OPERAND too.
            forColumns->AddNode(ColumnOf(*operand, column));
            forList += (forList.empty() ? "" : ", ") + std::string(OPERAND[column].name);
        }
        // Several FOR columns need parentheses: {1, 0} becomes "(c, k)", a single {1} stays "c".
        // The input is kept in the fixture because the node is given raw parse nodes from it; a
        // further Make puts a new parse in its place.
        m_input.Attach(new PivotInput((1 < in_for.size()) ? "(" + forList + ")" : forList, in_inList));
        return AutoPtr<AEPivot>(new AEPivot(Scope(), std::move(operand), std::move(aggregates), std::move(forColumns),
                                            m_input->PivotColumns(), m_input->m_items, WideText(in_corName)));
    }

    // It lives in the fixture rather than in Make, so that a column reference to it stays valid
    // after Make returns.
    ColumnTable m_outer{"o", std::vector<ColumnSpec>{{"z", SQL_INTEGER}}};
    AutoPtr<PivotInput> m_input;
};

// The result starts with the operand columns that neither an aggregate nor FOR uses, in operand
// order, followed by one column for each pair of aggregate and IN item, with the items running
// fastest.
TEST_F(AEPivotTest, ResultColumnsFollowTheAggregatesTheInItemsAndTheUnusedColumns)
{
    struct Case
    {
        const char* name;
        std::vector<AggregateSpec> aggregates;
        std::vector<talvo_uint16> forColumns;
        std::string inList;
        // The expected error text. Empty means that the node must be built, and then the fields
        // below are compared.
        std::string raised;
        std::vector<std::string> columns;
        // Left empty where the types are not the point of the case; they are then not compared.
        std::vector<talvo_int16> types;
        // Operand column numbers. The entry at position i also describes result column i, since
        // the group-by columns come first.
        std::vector<talvo_uint16> groupBy;
    };
    // In "two aggregates" x, y and c are used up, which leaves k, and the names run 1_s, 2_s, 1_m,
    // 2_m. In "two FOR columns" the item (1, 'u') joins its values to 1_u. Against operand columns
    // a generated name is compared without regard to case, even if the column was consumed, as 'X'
    // shows; among themselves 'a' and 'A' may stand together. One aggregate may lack an alias, but
    // two would both yield the bare item names.
    const Case cases[] = {
        {"bare values", {{nullptr, 2, SQL_DOUBLE}}, {1}, "'a', 'b'", "",
         {"k", "y", "a", "b"}, {SQL_INTEGER, SQL_INTEGER, SQL_DOUBLE, SQL_DOUBLE}, {0, 3}},
        {"aggregate alias", {{"s", 2, SQL_DOUBLE}}, {1}, "'a', 'b'", "", {"k", "y", "a_s", "b_s"}, {}, {0, 3}},
        {"item alias", {{"s", 2, SQL_DOUBLE}}, {1}, "'a' AS p, 'b'", "", {"k", "y", "p_s", "b_s"}, {}, {0, 3}},
        {"two aggregates", {{"s", 2, SQL_DOUBLE}, {"m", 3, SQL_BIGINT}}, {1}, "1, 2", "",
         {"k", "1_s", "2_s", "1_m", "2_m"}, {SQL_INTEGER, SQL_DOUBLE, SQL_DOUBLE, SQL_BIGINT, SQL_BIGINT}, {0}},
        {"two without alias", {{nullptr, 2, SQL_DOUBLE}, {nullptr, 3, SQL_BIGINT}}, {1}, "1, 2",
         "AggrFunctionAliasInPivot", {}, {}, {}},
        {"one without alias", {{"s", 2, SQL_DOUBLE}, {nullptr, 3, SQL_BIGINT}}, {1}, "1, 2", "",
         {"k", "1_s", "2_s", "1", "2"}, {}, {0}},
        {"two FOR columns", {{nullptr, 2, SQL_DOUBLE}}, {1, 0}, "(1, 'u'), (2, 'v')", "", {"y", "1_u", "2_v"}, {}, {3}},
        {"a bare name", {{nullptr, 2, SQL_DOUBLE}}, {1}, "z", "", {"k", "y", "z"}, {}, {0, 3}},
        {"a name twice", {{nullptr, 2, SQL_DOUBLE}}, {1}, "'a', 'a'", "DuplicatedColumnName a p", {}, {}, {}},
        {"names apart by case", {{nullptr, 2, SQL_DOUBLE}}, {1}, "'a', 'A'", "", {"k", "y", "a", "A"}, {}, {0, 3}},
        {"an operand's name", {{nullptr, 2, SQL_DOUBLE}}, {1}, "'K'", "DuplicatedColumnName K p", {}, {}, {}},
        {"a consumed column's name", {{nullptr, 2, SQL_DOUBLE}}, {1}, "'X'", "DuplicatedColumnName X p", {}, {}, {}},
        {"a column inside an expression", {{nullptr, 3, SQL_DOUBLE, true}}, {1}, "1", "", {"k", "x", "1"}, {}, {0, 2}},
        {"expression values", {{nullptr, 2, SQL_DOUBLE}}, {1}, "1 + 2, UPPER('a')", "",
         {"k", "y", "(1 + 2)", "UPPER('a')"}, {}, {0, 3}},
        {"a signed number", {{nullptr, 2, SQL_DOUBLE}}, {1}, "-1", "", {"k", "y", "-1"}, {}, {0, 3}},
        {"an expression beside a literal", {{"s", 2, SQL_DOUBLE}}, {1, 0}, "('a', 2 * 3)", "", {"y", "a_(2 * 3)_s"}, {}, {3}},
        {"an outer column", {{nullptr, 2, SQL_DOUBLE, false, true}}, {1}, "1", "", {"k", "x", "y", "1"}, {}, {0, 2, 3}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Counted before Make, so that nodes left behind by a constructor that throws show up as a
        // difference.
        const int live = LiveNodes::Count();
        AutoPtr<AEPivot> pivot;
        EXPECT_EQ(c.raised, Raised([&] { pivot = Make(c.aggregates, c.forColumns, c.inList); }));
        if (!c.raised.empty())
        {
            // The half-built node destroyed everything it was given.
            EXPECT_EQ(live, LiveNodes::Count());
        }
        if (!c.raised.empty())
        {
            continue;
        }
        EXPECT_EQ(c.columns, ColumnNames(*pivot));
        if (!c.types.empty())
        {
            EXPECT_EQ(c.types, ColumnTypes(*pivot));
        }
        EXPECT_EQ(c.groupBy, pivot->GetGroupbyColumnNumbers());
        // An assertion rather than an expectation, because the loop below indexes the columns by
        // this count.
        ASSERT_EQ(c.groupBy.size(), pivot->GetGroupbyColumns().GetColumnCount());
        for (size_t i = 0; i < c.groupBy.size(); ++i)
        {
            // Pointers are compared: the group-by columns and the leading result columns are the
            // operand's own column objects, not copies.
            EXPECT_EQ(pivot->GetOperand()->GetColumn(c.groupBy[i]), pivot->GetGroupbyColumns().GetColumn(i));
            EXPECT_EQ(pivot->GetOperand()->GetColumn(c.groupBy[i]), pivot->GetColumn(static_cast<talvo_uint16>(i)));
        }
    }
}

TEST_F(AEPivotTest, AGeneratedNameThatTwoOperandColumnsHaveIsAmbiguous)
{
    // The names k and K differ by case alone, and FOR and the aggregate keep the positions they
    // have in OPERAND. The generated name k matches both columns, so the lookup is ambiguous,
    // which is a different error from a clash with one column.
    const std::vector<ColumnSpec> twice = {{"k", SQL_INTEGER}, {"c", SQL_VARCHAR}, {"x", SQL_DOUBLE}, {"K", SQL_INTEGER}};
    EXPECT_EQ("NonUniqueColRef K", Raised([&] { Make({{nullptr, 2, SQL_DOUBLE}}, {1}, "'k'", "p", twice); }));
    // Without a correlation name the message has no table to name and says "PIVOT Clause" instead.
    EXPECT_EQ("DuplicatedColumnName c PIVOT Clause",
              Raised([&] { Make({{nullptr, 2, SQL_DOUBLE}}, {1}, "'c'", nullptr); }));
}

TEST_F(AEPivotTest, TheGeneratorIsAskedPerAggregateAndItemWithTheValuesAsWritten)
{
    // The first item has an alias and the second has none but is parenthesised. The recorded calls
    // show the alias or null, and the value text without the parentheses: b, not (b).
    AutoPtr<AEPivot> pivot = Make({{"s", 2, SQL_DOUBLE}, {"m", 3, SQL_INTEGER}}, {1}, "'a' AS p, (b)");
    EXPECT_EQ((std::vector<std::string>{"s|p|'a'", "s|<null>|b", "m|p|'a'", "m|<null>|b"}), Generator().m_calls);
    // A measure column has the aggregate function's metadata under the generated name.
    DSI::IColumn* measure = pivot->GetColumn(1);
    EXPECT_EQ("p_s", NameOf(measure));
    talvo_wstring label;
    measure->GetLabel(label);
    EXPECT_EQ("p_s", TextOf(label));
    EXPECT_FALSE(measure->IsUnnamed());
    EXPECT_EQ(SQL_DOUBLE, measure->GetMetadata()->GetSqlType());
}

TEST_F(AEPivotTest, ChildrenLogStringAndTheRefusedOperations)
{
    AutoPtr<AEPivot> pivot = Make({{nullptr, 2, SQL_DOUBLE}}, {1}, "'a'");
    ASSERT_EQ(4u, pivot->GetChildCount());
    EXPECT_EQ(pivot->GetOperand(), pivot->GetChild(0));
    EXPECT_EQ(pivot->GetAggregationList(), pivot->GetChild(1));
    EXPECT_EQ(pivot->GetColumnReferenceList(), pivot->GetChild(2));
    EXPECT_EQ(pivot->GetPivotColumnList(), pivot->GetChild(3));
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(pivot.Get(), pivot->GetChild(i)->GetParent());
    }
    std::vector<AENode*> dependencies;
    pivot->GetDirectDependencies(dependencies);
    EXPECT_EQ(4u, dependencies.size());
    // The two range checks answer differently: a child index past the end raises InvalidArgument,
    // a column index past the end an assertion.
    EXPECT_EQ("InvalidArgument", Raised([&] { pivot->GetChild(4); }));
    EXPECT_EQ("Assertion", Raised([&] { pivot->GetColumn(pivot->GetColumnCount()); }));
    // SetOperand is refused even for a table with identical columns; an operand is exchanged
    // through ReplaceOperand, which checks the group-by columns.
    EXPECT_EQ("Assertion", Raised([&] { pivot->SetOperand(AutoPtr<AENamedRelationalExpr>(new ColumnTable("u", OPERAND))); }));
    EXPECT_EQ("AEPivot: p", TextOf(pivot->GetLogString()));
    talvo_wstring name;
    pivot->GetTableName(name);
    EXPECT_EQ("p", TextOf(name));
    pivot->GetSchemaName(name);
    EXPECT_EQ("", TextOf(name));
    // Done last, because the log string needs a correlation name and asserts once it is empty.
    pivot->SetCorName(talvo_wstring());
    EXPECT_EQ("Assertion", Raised([&] { pivot->GetLogString(); }));
}

TEST_F(AEPivotTest, AReplacedOperandMustKeepTheGroupByColumnsAndTheirTypes)
{
    struct Case
    {
        const char* name;
        std::vector<ColumnSpec> columns;
        std::string raised;
    };
    // The group-by columns are 0 and 3, and just their presence and types count. The second case
    // changes the types at 1 and 2 and passes; three columns leave no number 3, and SQL_BIGINT at
    // 0 no longer matches SQL_INTEGER.
    const Case cases[] = {
        {"the same columns", OPERAND, ""},
        {"other names, the same types", {{"a", SQL_INTEGER}, {"b", SQL_CHAR}, {"c", SQL_REAL}, {"d", SQL_INTEGER}}, ""},
        {"fewer columns", {{"k", SQL_INTEGER}, {"c", SQL_VARCHAR}, {"x", SQL_DOUBLE}}, "LogicError"},
        {"another type", {{"k", SQL_BIGINT}, {"c", SQL_VARCHAR}, {"x", SQL_DOUBLE}, {"y", SQL_INTEGER}}, "LogicError"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        AutoPtr<AEPivot> pivot = Make({{nullptr, 2, SQL_DOUBLE}}, {1}, "'a'");
        AENamedRelationalExpr* old = pivot->GetOperand();
        // The raw pointer is for comparing after ownership has gone to the node. It must not be
        // followed when the replacement is refused, as the table is then gone.
        ColumnTable* replacement = new ColumnTable("u", c.columns);
        AutoPtr<AENamedRelationalExpr> taken;
        EXPECT_EQ(c.raised, Raised([&] { taken = pivot->ReplaceOperand(AutoPtr<AENamedRelationalExpr>(replacement)); }));
        // A refused replacement changes nothing: the old operand stays, and result column 1 is
        // still its column 3, y.
        if (!c.raised.empty())
        {
            EXPECT_EQ(old, pivot->GetOperand());
            EXPECT_EQ(old->GetColumn(3), pivot->GetColumn(1));
            continue;
        }
        EXPECT_EQ(old, taken.Get());
        EXPECT_EQ(nullptr, taken->GetParent());
        EXPECT_EQ(pivot.Get(), replacement->GetParent());
        EXPECT_EQ(replacement->GetColumn(0), pivot->GetColumn(0));
        EXPECT_EQ(replacement->GetColumn(3), pivot->GetColumn(1));
        // The measure keeps its generated name. In the second case the new operand has a column
        // named a as well, so replacing does not repeat the check for clashing names.
        EXPECT_EQ("a", NameOf(pivot->GetColumn(2)));
    }
    // Taken away, the operand leaves no group-by column behind that points into it.
    AutoPtr<AEPivot> pivot = Make({{nullptr, 2, SQL_DOUBLE}}, {1}, "'a'");
    AutoPtr<AENamedRelationalExpr> taken = pivot->TakeOperand();
    EXPECT_EQ(nullptr, taken->GetParent());
    EXPECT_EQ(0, pivot->GetGroupbyColumns().GetColumnCount());
    EXPECT_EQ(nullptr, pivot->GetChild(0));
    // Replacing needs an operand to be present, so it fails on a pivot whose operand was taken.
    EXPECT_EQ("InvalidOperation", Raised([&] { pivot->ReplaceOperand(std::move(taken)); }));
}

TEST_F(AEPivotTest, ACopyHasTheSameColumnsOverItsOwnOperandAndOutlivesItsSource)
{
    AutoPtr<AEPivot> pivot = Make({{"s", 2, SQL_DOUBLE}, {"m", 3, SQL_BIGINT}}, {1}, "1, 2", "q");
    // Five names for five columns: k and the four measures of two aggregates over two items.
    pivot->OverrideColumnNames({WideText("g"), WideText("h1"), WideText("h2"), WideText("h3"), WideText("h4")});
    // Compared again after Clone: a copy must take over the generated names without asking the
    // generator a second time.
    const size_t calls = Generator().m_calls.size();
    Owned parent(new Unary(Owned(pivot->Clone())));
    AEPivot* copy = static_cast<AEPivot*>(parent->GetChild(0));
    EXPECT_EQ(calls, Generator().m_calls.size());
    EXPECT_TRUE(copy->IsEquivalent(pivot.Get()));
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(copy, copy->GetChild(i)->GetParent());
        EXPECT_NE(pivot->GetChild(i), copy->GetChild(i));
    }
    // Everything to be compared later is read out now, because the source is destroyed before the
    // copy is examined.
    const std::vector<std::string> names = ColumnNames(*pivot);
    const std::vector<talvo_int16> types = ColumnTypes(*pivot);
    std::vector<std::string> renamed;
    {
        std::vector<talvo_wstring> wide;
        pivot->GetColumnNames(wide);
        for (const talvo_wstring& name : wide)
        {
            renamed.push_back(TextOf(name));
        }
    }
    // From here on, anything the copy still shared with its source without owning it would be
    // dangling.
    pivot = AutoPtr<AEPivot>();
    EXPECT_EQ(names, ColumnNames(*copy));
    EXPECT_EQ(types, ColumnTypes(*copy));
    EXPECT_EQ(copy->GetOperand()->GetColumn(0), copy->GetGroupbyColumns().GetColumn(0));
    EXPECT_EQ("AEPivot: q", TextOf(copy->GetLogString()));
    // The overridden names must have been carried into the copy too, not just the generated ones.
    std::vector<talvo_wstring> copiedNames;
    copy->GetColumnNames(copiedNames);
    ASSERT_EQ(renamed.size(), copiedNames.size());
    for (size_t i = 0; i < renamed.size(); ++i)
    {
        EXPECT_EQ(renamed[i], TextOf(copiedNames[i]));
    }
}

TEST_F(AEPivotTest, ThePivotAndItsListsReachTheirOwnVisitorSlots)
{
    struct Visitor : AENodeVisitor
    {
        void VisitPivot(AEPivot*) override { m_visited += "pivot "; }
        void VisitPivotColumn(AEPivotColumn*) override { m_visited += "column "; }
        void VisitPivotColumnList(AEPivotColumnList*) override { m_visited += "list "; }
        std::string m_visited;
    };
    AutoPtr<AEPivot> pivot = Make({{nullptr, 2, SQL_DOUBLE}}, {1}, "'a'");
    Visitor visitor;
    // Each AcceptVisitor call reaches one slot and does not descend. Otherwise the pivot's call
    // alone would already add "list" and "column" to the string.
    pivot->AcceptVisitor(visitor);
    pivot->GetPivotColumnList()->AcceptVisitor(visitor);
    pivot->GetPivotColumnList()->GetChild(0)->AcceptVisitor(visitor);
    EXPECT_EQ("pivot list column ", visitor.m_visited);
    // A visitor that overrides no slot refuses the node instead of passing over it silently.
    AENodeVisitor plain;
    EXPECT_EQ("InvalidOperation", Raised([&] { pivot->AcceptVisitor(plain); }));
}
}
