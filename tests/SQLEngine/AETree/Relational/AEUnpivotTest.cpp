// UNPIVOT: the passed-through, measure and unpivot columns with their names, types, kinds and
// mapping, the log string, replacing the operand, and copies.

#include "RelationalTestSupport.h"

#include "SQLEngine/AETree/Relational/AEUnpivot.h"
#include "SQLEngine/AETree/TypedLiteral.h"
#include "SQLEngine/AETree/Value/AELiteral.h"
#include "SQLEngine/AETree/Value/AENull.h"
#include "SQLEngine/DSIExt/DSIExtCoercionHandler.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace AEUnpivotTestScope
{
using namespace RelationalTest;

namespace
{
    /// The engine's answers, counted.
    class CountingHandler : public DSIExtCoercionHandler
    {
    public:
        // Returns an empty TypePtr whatever the two types are, so this handler supplies none of
        // the types that the tests expect.
        TypePtr CoerceUnionType(Type, Type) override
        {
            ++m_calls;
            return TypePtr();
        }

        // Read before and after a Clone to show that copying asks for no coercion.
        int m_calls = 0;
    };

    struct GroupSpec
    {
        // Zero-based positions in the operand. The first goes to the first measure, the second to
        // the second.
        std::vector<talvo_uint16> columns;
        // Kept apart from aliases, because a group with no alias list differs from one whose list
        // is empty: false leaves the list pointer null.
        bool hasAliases;
        std::vector<const char*> aliases; // nullptr: a NULL literal; else a character literal
    };

    SharedPtr<AEValueExpr> Alias(const char* in_text)
    {
        if (nullptr == in_text)
        {
            // No length is set on this type, unlike that of the character literal below.
            return SharedPtr<AEValueExpr>(new AENull(Types().CreateNewSqlTypeMetadata(SQL_CHAR)));
        }
        AutoPtr<Support::SqlTypeMetadata> type = Types().CreateNewSqlTypeMetadata(SQL_CHAR);
        // The length matters to the result: the unpivot column is sized from its aliases, so
        // "January" (7) and "February" (8) give a column of length 8.
        type->SetLength(std::strlen(in_text));
        return SharedPtr<AEValueExpr>(new TypedLiteral(PS_LITERAL_CHARSTR, WideText(in_text), std::move(type)));
    }

    /// name:type:length:kind:mapping of each result column.
    std::vector<std::string> Describe(AEUnpivot& in_unpivot)
    {
        // The kind prints as 0 for a passed-through column, 1 for a measure and 2 for an unpivot
        // column. The mapping is the operand's column index for a passed-through column and the
        // position among the measures for a measure, so "hi", the second measure, ends in ":1:1".
        std::vector<std::string> columns;
        for (talvo_uint16 i = 0; i < in_unpivot.GetColumnCount(); ++i)
        {
            DSI::IColumn* column = in_unpivot.GetColumn(i);
            columns.push_back(NameOf(column) + ":" + std::to_string(column->GetMetadata()->GetSqlType()) + ":" +
                              std::to_string(column->GetMetadata()->GetLength()) + ":" +
                              std::to_string(in_unpivot.GetColumnTypes()[i]) + ":" +
                              std::to_string(in_unpivot.GetUnpivotGroupDefMapping()[i]));
        }
        return columns;
    }

    std::vector<talvo_wstring> Names(const std::vector<const char*>& in_names)
    {
        std::vector<talvo_wstring> names;
        for (const char* name : in_names)
        {
            names.push_back(WideText(name));
        }
        return names;
    }

    // Most tests put columns 1 and 2 into groups, which leaves column 0, "id", to be passed
    // through.
    const std::vector<ColumnSpec> MONTHS = {{"id", SQL_INTEGER}, {"jan", SQL_INTEGER}, {"feb", SQL_INTEGER}};
}

class AEUnpivotTest : public RelationalNodeTest
{
protected:
    // Builds the operand, then the groups that refer to its columns, and last the unpivot that
    // owns both. The correlation name is "u" in every case, and rows with nulls are left out
    // unless the caller says otherwise.
    AutoPtr<AEUnpivot> Make(const std::vector<ColumnSpec>& in_operand, const std::vector<const char*>& in_measures,
                            const std::vector<const char*>& in_unpivots, const std::vector<GroupSpec>& in_groups,
                            bool in_includeNulls = false)
    {
        AutoPtr<AENamedRelationalExpr> operand(new ColumnTable("t", in_operand));
        AutoPtr<AEUnpivotGroupDefinitionList> groups(new AEUnpivotGroupDefinitionList());
        for (const GroupSpec& spec : in_groups)
        {
            SharedPtr<AEValueList> columns(new AEValueList());
            for (talvo_uint16 column : spec.columns)
            {
                // The column reference is made from the operand itself, so the operand has to
                // exist before its groups and must be the same object that is handed to the
                // unpivot below.
                columns->AddNode(ColumnOf(*operand, column));
            }
            // Stays null for a group without aliases, and the group definition then has one child
            // instead of two.
            SharedPtr<AEValueList> aliases;
            if (spec.hasAliases)
            {
                aliases = SharedPtr<AEValueList>(new AEValueList());
                for (const char* alias : spec.aliases)
                {
                    aliases->AddNode(Alias(alias));
                }
            }
            groups->AddNode(SharedPtr<AEUnpivotGroupDefinition>(new AEUnpivotGroupDefinition(columns, aliases)));
        }
        // Detach gives up ownership, so operand must not be used after this. The columns in the
        // groups still refer to the object, which now belongs to the unpivot.
        return AutoPtr<AEUnpivot>(new AEUnpivot(AutoPtr<AERelationalExpr>(operand.Detach()), Names(in_measures),
                                                Names(in_unpivots), std::move(groups), m_handler, in_includeNulls,
                                                WideText("u")));
    }

    // Lives in the fixture, so it outlasts the unpivots that the test bodies hold as locals.
    CountingHandler m_handler;
};

TEST_F(AEUnpivotTest, ColumnsKindsAndMappingFollowTheGroups)
{
    const std::string W = std::to_string(SQL_WVARCHAR);
    const std::string I = std::to_string(SQL_INTEGER);
    const std::string C = std::to_string(SQL_CHAR);
    const std::string V = std::to_string(SQL_VARCHAR);
    // The VARCHAR columns have lengths 5 and 9, so a measure over both shows which length is kept:
    // the larger, 9.
    const std::vector<ColumnSpec> pairs = {
        {"a", SQL_INTEGER}, {"bb", SQL_VARCHAR, 5}, {"c", SQL_INTEGER}, {"d", SQL_VARCHAR, 9}};
    struct Case
    {
        const char* name;
        std::vector<ColumnSpec> operand;
        std::vector<const char*> measures;
        std::vector<const char*> unpivots;
        std::vector<GroupSpec> groups;
        // Empty when the construction must succeed, else the start of the expected error text.
        std::string raised;
        // In the format of Describe. Passed-through columns come first in operand order, then the
        // measures, then the unpivot column.
        std::vector<std::string> columns;
        // Operand columns that no group uses, in ascending order; these are the ones passed
        // through.
        std::vector<talvo_uint16> unreferenced;
    };
    // A group without aliases is labelled by its column names, as SQL_WVARCHAR: "jan" and "feb"
    // give length 3, "only" gives 4. For the pair a and bb the length is also 4, one more than
    // their 3 characters together, and it beats the alias "cd". Two character aliases combine to
    // SQL_VARCHAR, while a NULL with "x", or NULLs alone, give SQL_CHAR of length 1. In the case
    // with "mid", column 1 sits in two groups but counts once, and "mid" keeps its operand index 2
    // as mapping though it is result column 1.
    const Case cases[] = {
        {"groups without aliases", MONTHS, {"v"}, {"n"}, {{{1}, false, {}}, {{2}, false, {}}}, "",
         {"id:" + I + ":0:0:0", "v:" + I + ":0:1:0", "n:" + W + ":3:2:0"}, {0}},
        {"character aliases", MONTHS, {"v"}, {"n"}, {{{1}, true, {"January"}}, {{2}, true, {"February"}}}, "",
         {"id:" + I + ":0:0:0", "v:" + I + ":0:1:0", "n:" + V + ":8:2:0"}, {0}},
        {"a NULL alias", MONTHS, {"v"}, {"n"}, {{{1}, true, {nullptr}}, {{2}, true, {"x"}}}, "",
         {"id:" + I + ":0:0:0", "v:" + I + ":0:1:0", "n:" + C + ":1:2:0"}, {0}},
        {"only NULL aliases", MONTHS, {"v"}, {"n"}, {{{1}, true, {nullptr}}, {{2}, true, {nullptr}}}, "",
         {"id:" + I + ":0:0:0", "v:" + I + ":0:1:0", "n:" + C + ":1:2:0"}, {0}},
        {"two measures", pairs, {"lo", "hi"}, {"n"}, {{{0, 1}, true, {"ab"}}, {{2, 3}, true, {"cd"}}}, "",
         {"lo:" + I + ":0:1:0", "hi:" + V + ":9:1:1", "n:" + V + ":2:2:0"}, {}},
        {"a pair without alias", pairs, {"lo", "hi"}, {"n"}, {{{0, 1}, false, {}}, {{2, 3}, true, {"cd"}}}, "",
         {"lo:" + I + ":0:1:0", "hi:" + V + ":9:1:1", "n:" + W + ":4:2:0"}, {}},
        {"a column in two groups, one between",
         {{"id", SQL_INTEGER}, {"jan", SQL_INTEGER}, {"mid", SQL_BIGINT}, {"feb", SQL_INTEGER}}, {"v"}, {"n"},
         {{{1}, false, {}}, {{3}, false, {}}, {{1}, false, {}}}, "",
         {"id:" + I + ":0:0:0", "mid:" + std::to_string(SQL_BIGINT) + ":0:0:2", "v:" + I + ":0:1:0",
          "n:" + W + ":3:2:0"},
         {0, 2}},
        {"one group over one column", {{"only", SQL_INTEGER}}, {"v"}, {"n"}, {{{0}, false, {}}}, "",
         {"v:" + I + ":0:1:0", "n:" + W + ":4:2:0"}, {}},
        {"types that do not combine", {{"a", SQL_INTEGER}, {"b", SQL_BINARY}}, {"v"}, {"n"},
         {{{0}, false, {}}, {{1}, false, {}}}, "IncompatibleBinaryOperandTypes", {}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        AutoPtr<AEUnpivot> unpivot;
        const std::string raised = Raised([&] { unpivot = Make(c.operand, c.measures, c.unpivots, c.groups); });
        // When success is expected, substr takes the whole text, so an unexpected error fails the
        // check and is shown in full. Otherwise only the prefix is compared, and whatever follows
        // the error's key is ignored.
        EXPECT_EQ(c.raised, raised.substr(0, c.raised.empty() ? std::string::npos : c.raised.size()));
        // The construction threw, so unpivot is still null and must not be read.
        if (!c.raised.empty())
        {
            continue;
        }
        EXPECT_EQ(c.columns, Describe(*unpivot));
        EXPECT_EQ(c.unreferenced, unpivot->GetUnreferencedColumns());
        EXPECT_EQ(unpivot->GetColumnCount(), unpivot->GetUnpivotGroupDefMapping().size());
        for (talvo_uint16 i = 0; i < unpivot->GetColumnCount(); ++i)
        {
            // Passed-through columns keep the names they had in the operand, which the next test
            // checks, so "u" isn't expected of them.
            if (AEUnpivot::PASSED_THROUGH == unpivot->GetColumnTypes()[i])
            {
                continue;
            }
            // Derived columns belong to the correlation name and are named.
            talvo_wstring table;
            unpivot->GetColumn(i)->GetTableName(table);
            EXPECT_EQ("u", TextOf(table));
            EXPECT_FALSE(unpivot->GetColumn(i)->IsUnnamed());
        }
    }
}

TEST_F(AEUnpivotTest, APassedThroughColumnKeepsItsNamesAndAMeasureItsFirstSourcesLabel)
{
    AutoPtr<AEUnpivot> unpivot = Make(MONTHS, {"v"}, {"n"}, {{{1}, false, {}}, {{2}, false, {}}}, true);
    talvo_wstring text;
    unpivot->GetColumn(0)->GetTableName(text);
    // The passed-through column doesn't take on the correlation name "u".
    EXPECT_EQ("", TextOf(text));
    unpivot->GetColumn(0)->GetLabel(text);
    EXPECT_EQ("id", TextOf(text));
    unpivot->GetColumn(1)->GetLabel(text);
    // The measure is named "v", but its label comes from column 1, the source in the first group;
    // the second group's "feb" plays no part.
    EXPECT_EQ("jan", TextOf(text));
    EXPECT_TRUE(unpivot->IncludeNulls());
    EXPECT_EQ("AEUnpivot: Alias=\"u\" MeasureCols={\"v\"} UnpivotCols={\"n\"}", TextOf(unpivot->GetLogString()));
    // One group with two columns and two aliases fills two measures and two unpivot columns: each
    // alias belongs to one unpivot column, just as each group column belongs to one measure. The
    // last argument is left out, so IncludeNulls is false below.
    AutoPtr<AEUnpivot> two = Make({{"a", SQL_INTEGER}, {"b", SQL_INTEGER}}, {"v", "w"}, {"n", "m"},
                                  {{{0, 1}, true, {"p", "q"}}});
    EXPECT_EQ("AEUnpivot: Alias=\"u\" MeasureCols={\"v\",\"w\"} UnpivotCols={\"n\",\"m\"}",
              TextOf(two->GetLogString()));
    EXPECT_FALSE(two->IncludeNulls());
}

TEST_F(AEUnpivotTest, ChildrenAndTheFailedAssertions)
{
    // The first group has no aliases and the second has one, so both shapes of a group are
    // covered.
    AutoPtr<AEUnpivot> unpivot = Make(MONTHS, {"v"}, {"n"}, {{{1}, false, {}}, {{2}, true, {"x"}}});
    ASSERT_EQ(2u, unpivot->GetChildCount());
    EXPECT_EQ(unpivot->GetOperand(), unpivot->GetChild(0));
    EXPECT_EQ(unpivot->GetUnpivotGroupDefinitionList(), unpivot->GetChild(1));
    EXPECT_EQ(unpivot.Get(), unpivot->GetChild(1)->GetParent());
    // An index past the last child raises an invalid argument, while one past the last column,
    // further down, fails an assertion.
    EXPECT_EQ("InvalidArgument", Raised([&] { unpivot->GetChild(2); }));
    AEUnpivotGroupDefinitionList& groups = *unpivot->GetUnpivotGroupDefinitionList();
    // The columns alone, as this group has no alias list; asking it for child 1 must raise an
    // error and not return null.
    EXPECT_EQ(1u, groups.GetGroup(0)->GetChildCount());
    EXPECT_EQ(2u, groups.GetGroup(1)->GetChildCount());
    EXPECT_EQ("InvalidArgument", Raised([&] { groups.GetGroup(0)->GetChild(1); }));
    EXPECT_EQ(groups.GetGroup(1), groups.GetGroup(1)->GetAliases()->GetParent());
    EXPECT_EQ(groups.GetGroup(1), groups.GetChild(1)->GetAsUnpivotGroupDefinition());
    std::vector<AENode*> dependencies;
    unpivot->GetDirectDependencies(dependencies);
    // Operand first, then the group list, the same order as the children.
    EXPECT_EQ((std::vector<AENode*>{unpivot->GetChild(0), unpivot->GetChild(1)}), dependencies);
    EXPECT_EQ("Assertion", Raised([&] { unpivot->GetColumn(unpivot->GetColumnCount()); }));
    // The log string needs a correlation name: with an empty one GetLogString asserts.
    unpivot->SetCorName(talvo_wstring());
    EXPECT_EQ("Assertion", Raised([&] { unpivot->GetLogString(); }));
}

TEST_F(AEUnpivotTest, AnOperandSetOrReplacedMustKeepTheRecordedColumnsAndTypes)
{
    struct Case
    {
        const char* name;
        std::vector<ColumnSpec> columns;
        // Expected from ReplaceOperand and from SetOperand alike.
        std::string raised;
    };
    // Names are free to change, since p, q and r are accepted for id, jan and feb. The number and
    // types of the columns are not: the group columns and the passed-through ones were recorded
    // with their types at construction, and a shorter operand would leave column 2 without a
    // source.
    const Case cases[] = {
        {"the same types", {{"p", SQL_INTEGER}, {"q", SQL_INTEGER}, {"r", SQL_INTEGER}}, ""},
        {"a shorter operand", {{"id", SQL_INTEGER}, {"jan", SQL_INTEGER}}, "LogicError"},
        {"a passed-through type", {{"id", SQL_CHAR}, {"jan", SQL_INTEGER}, {"feb", SQL_INTEGER}}, "LogicError"},
        {"a group column's type", {{"id", SQL_INTEGER}, {"jan", SQL_INTEGER}, {"feb", SQL_DOUBLE}}, "LogicError"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        AutoPtr<AEUnpivot> unpivot = Make(MONTHS, {"v"}, {"n"}, {{{1}, false, {}}, {{2}, false, {}}});
        // Compared by address only. The replacement is allocated while the unpivot still owns this
        // operand, so the two addresses can't coincide.
        AERelationalExpr* old = unpivot->GetOperand();
        EXPECT_EQ(c.raised, Raised([&] {
                      unpivot->ReplaceOperand(AutoPtr<AERelationalExpr>(new ColumnTable("r", c.columns)));
                  }));
        // A refused replacement leaves the old operand in place.
        EXPECT_EQ(c.raised.empty(), old != unpivot->GetOperand());
        // Empties the slot, so SetOperand has no operand to compare the new one with and must rely
        // on what the unpivot recorded itself.
        AutoPtr<AERelationalExpr> taken = unpivot->TakeOperand();
        EXPECT_EQ(c.raised, Raised([&] {
                      unpivot->SetOperand(AutoPtr<AERelationalExpr>(new ColumnTable("s", c.columns)));
                  }));
        // After a refusal the slot stays empty, so a rejected operand is not left half installed.
        EXPECT_EQ(c.raised.empty(), nullptr != unpivot->GetOperand());
    }
}

TEST_F(AEUnpivotTest, ACopyHasTheSameColumnsWithoutAskingTheHandlerAndOutlivesItsSource)
{
    AutoPtr<AEUnpivot> unpivot = Make(MONTHS, {"v"}, {"n"}, {{{1}, true, {"a"}}, {{2}, true, {"bc"}}}, true);
    unpivot->OverrideColumnNames({WideText("i"), WideText("val"), WideText("nm")});
    // Taken after construction, which may ask the handler, so that the comparison below covers
    // Clone alone.
    const int calls = m_handler.m_calls;
    // Gives the copy an owner and a parent, so it lives on in a tree after the source is
    // destroyed.
    Owned parent(new Unary(Owned(unpivot->Clone())));
    // The cast holds because the only operand given to Unary is the clone.
    AEUnpivot* copy = static_cast<AEUnpivot*>(parent->GetChild(0));
    EXPECT_EQ(calls, m_handler.m_calls);
    EXPECT_TRUE(copy->IsEquivalent(unpivot.Get()));
    EXPECT_EQ(copy, copy->GetChild(0)->GetParent());
    EXPECT_EQ(copy, copy->GetChild(1)->GetParent());
    // The group list is copied, not shared.
    EXPECT_NE(unpivot->GetChild(1), copy->GetChild(1));
    // Recorded now, because the source is destroyed before the copy is described.
    const std::vector<std::string> columns = Describe(*unpivot);
    const std::vector<talvo_uint16> unreferenced = unpivot->GetUnreferencedColumns();
    // Assigning an empty pointer destroys the source. What the copy answers from here on must come
    // from its own operand, groups and names.
    unpivot = AutoPtr<AEUnpivot>();
    EXPECT_EQ(columns, Describe(*copy));
    EXPECT_EQ(unreferenced, copy->GetUnreferencedColumns());
    EXPECT_TRUE(copy->IncludeNulls());
    EXPECT_EQ("AEUnpivot: Alias=\"u\" MeasureCols={\"v\"} UnpivotCols={\"n\"}", TextOf(copy->GetLogString()));
    std::vector<talvo_wstring> renamed;
    copy->GetColumnNames(renamed);
    ASSERT_EQ(3u, renamed.size());
    // The overridden names came along: column 1 is "val", not the measure name "v".
    EXPECT_EQ("val", TextOf(renamed[1]));
    // Two children show that the second group's alias list was copied with its columns.
    EXPECT_EQ(2u, copy->GetUnpivotGroupDefinitionList()->GetGroup(1)->GetChildCount());
}

TEST_F(AEUnpivotTest, TheUnpivotAndItsGroupsReachTheirOwnVisitorSlots)
{
    // Appends to one string, so the order of the visits and any extra visit show in the result.
    struct Visitor : AENodeVisitor
    {
        void VisitUnpivot(AEUnpivot*) override { m_visited += "unpivot "; }
        void VisitUnpivotGroupDefinition(AEUnpivotGroupDefinition*) override { m_visited += "group "; }
        void VisitUnpivotGroupDefinitionList(AEUnpivotGroupDefinitionList*) override { m_visited += "list "; }
        std::string m_visited;
    };
    AutoPtr<AEUnpivot> unpivot = Make(MONTHS, {"v"}, {"n"}, {{{1}, false, {}}});
    Visitor visitor;
    // AcceptVisitor doesn't descend into the children: three calls leave exactly three words, so
    // the list and the group have to be visited explicitly.
    unpivot->AcceptVisitor(visitor);
    unpivot->GetChild(1)->AcceptVisitor(visitor);
    unpivot->GetChild(1)->GetChild(0)->AcceptVisitor(visitor);
    EXPECT_EQ("unpivot list group ", visitor.m_visited);
    // A visitor that overrides no slot is refused with an error rather than passed over in
    // silence.
    AENodeVisitor plain;
    EXPECT_EQ("InvalidOperation", Raised([&] { unpivot->AcceptVisitor(plain); }));
}
}
