// GROUP BY and aggregation: the columns are the aggregation list's entries, the children with and
// without grouping, the refusal of a bare parameter and the column count that does not fit.

#include "SQLEngine/AETree/ParameterTestSupport.h"
#include "SQLEngine/AETree/Relational/RelationalTestNodes.h"

#include "SQLEngine/AETree/AEQueryScope.h"
#include "SQLEngine/AETree/Relational/AEAggregate.h"
#include "SQLEngine/AETree/Value/AERename.h"

#include <gtest/gtest.h>

namespace RelationalTest
{
namespace
{
    typedef AutoPtr<AEValueList> List;

    SharedPtr<AEValueExpr> Entry(const char* in_name)
    {
        return SharedPtr<AEValueExpr>(new Value(SQL_INTEGER, in_name));
    }

    // ListOf({}) gives a list that exists but is empty, whereas List() is a null pointer; the
    // cases below depend on the difference.
    List ListOf(std::vector<SharedPtr<AEValueExpr>> in_entries)
    {
        List list(new AEValueList());
        for (SharedPtr<AEValueExpr>& entry : in_entries)
        {
            list->AddNode(std::move(entry));
        }
        return list;
    }

    SharedPtr<AEQueryScope> Scope()
    {
        return SharedPtr<AEQueryScope>(new AEQueryScope(nullptr));
    }
}

TEST(AEAggregateTest, ColumnsAndChildren)
{
    struct Case
    {
        const char* name;
        // A function and not a list, because the constructor takes the list over and the table of
        // cases is const.
        std::function<List()> grouping;
        // 2 stands for the operand and the aggregation list; a grouping list with entries adds the
        // third.
        size_t childCount;
    } cases[] = {
        {"no grouping list", [] { return List(); }, 2},
        {"an empty grouping list: aggregates only", [] { return ListOf({}); }, 2},
        {"GROUP BY a", [] { return ListOf({Entry("a")}); }, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        List aggregation = ListOf({Entry("a"), Entry("b"), Entry("count")});
        // The raw pointers are read before the lists are moved into the aggregate, since the local
        // owners are empty afterwards.
        AEValueList* aggregationNode = aggregation.Get();
        List grouping = c.grouping();
        AEValueList* groupingNode = grouping.Get();
        SharedPtr<AEQueryScope> scope = Scope();
        AEAggregate aggregate(MakeTable(10), std::move(grouping), {}, std::move(aggregation), scope);
        EXPECT_EQ(3u == c.childCount, aggregate.HasGroupingList());
        // Holds for the empty list too: the aggregate keeps it and returns it, although
        // HasGroupingList is false and it is not counted as a child.
        EXPECT_EQ(groupingNode, aggregate.GetGroupingList());
        ASSERT_EQ(c.childCount, aggregate.GetChildCount());
        EXPECT_EQ(aggregate.GetOperand(), aggregate.GetChild(0));
        EXPECT_EQ(aggregationNode, aggregate.GetChild(1));
        EXPECT_EQ(&aggregate, aggregationNode->GetParent());
        if (nullptr != groupingNode)
        {
            EXPECT_EQ(&aggregate, groupingNode->GetParent());
        }
        if (3u == c.childCount)
        {
            // The const and the non-const GetChild are separate overloads, so position 2 is
            // checked through both.
            EXPECT_EQ(groupingNode, static_cast<const AEAggregate&>(aggregate).GetChild(2));
        }
        else
        {
            EXPECT_THROW(aggregate.GetChild(2), SEInvalidArgumentException);
            EXPECT_THROW(static_cast<const AEAggregate&>(aggregate).GetChild(2), SEInvalidArgumentException);
        }
        EXPECT_THROW(aggregate.GetChild(3), SEInvalidArgumentException);

        // Three columns over ten: the entries, never the operand's columns.
        ASSERT_EQ(3, aggregate.GetColumnCount());
        for (talvo_uint16 i = 0; i < 3; ++i)
        {
            // A column is the entry itself seen through its IColumn base, not a copy. The cast
            // makes the two pointers comparable.
            EXPECT_EQ(static_cast<DSI::IColumn*>(aggregationNode->GetChild(i)->GetAsValueExpr()),
                      aggregate.GetColumn(i));
        }
        EXPECT_THROW(aggregate.GetColumn(3), SEInvalidArgumentException);

        // The columns depend on the operand and the entries, not on the grouping list.
        std::vector<AENode*> dependencies;
        aggregate.GetDirectDependencies(dependencies);
        EXPECT_EQ((std::vector<AENode*>{aggregate.GetOperand(), aggregationNode}), dependencies);
        // Index 7 lies outside the aggregate's own three columns, so it can only mean a column of
        // the ten-column operand, to which the request is passed on.
        aggregate.SetDataNeeded(7, true);
        EXPECT_TRUE(AsTable(aggregate.GetOperand()).m_needed[7]);
        EXPECT_EQ(scope, aggregate.GetQueryScope());
        EXPECT_EQ(&aggregate, aggregate.GetAsAggregate());
    }
}

TEST(AEAggregateTest, TheOrdinalMapIsKept)
{
    // SELECT a, b, COUNT(*) ... GROUP BY 2: grouping position 0 names select-list position 1.
    AEAggregate aggregate(MakeTable(2), ListOf({Entry("b")}), {{0, 1}},
                          ListOf({Entry("a"), Entry("b"), Entry("count")}), Scope());
    // The extra parentheses keep the macro from splitting the braced map at its comma.
    EXPECT_EQ((AEAggregate::GroupingOrdinalMap{{0, 1}}), aggregate.GetGroupingOrdinalMap());
    AutoPtr<AEAggregate> copy(aggregate.Clone());
    EXPECT_EQ(aggregate.GetGroupingOrdinalMap(), copy->GetGroupingOrdinalMap());
}

TEST(AEAggregateTest, RefusalsDestroyWhatTheyWereGiven)
{
    // Compared at the end, after every refusal and the one accepted aggregate, so an operand, list
    // or entry left behind by any constructor that threw would show.
    const int before = LiveNodes::Count();
    // A bare parameter is refused; one inside an entry is not looked at here.
    EXPECT_EQ("DynParamNotAllowed", KeyOf([] {
                  // The parameter is the second entry, so the check has to look past the first
                  // one.
                  AEAggregate(MakeTable(1), ListOf({Entry("a")}), {},
                              ListOf({Entry("a"), SharedPtr<AEValueExpr>(TalvoTest::NewParameter())}), Scope());
              }));
    // The message names GROUP BY even though this aggregate has no grouping list.
    EXPECT_EQ((std::vector<std::string>{"GROUP BY"}), ParamsOf([] {
                  AEAggregate(MakeTable(1), List(), {}, ListOf({SharedPtr<AEValueExpr>(TalvoTest::NewParameter())}),
                              Scope());
              }));
    EXPECT_EQ("", KeyOf([] {
                  // The same kind of parameter passes once a rename wraps it, because then the
                  // entry itself is no longer a parameter.
                  SharedPtr<AEParameter> typed(TalvoTest::NewParameter());
                  typed->SetMetadata(Types().CreateNewSqlTypeMetadata(SQL_INTEGER));
                  SharedPtr<AEValueExpr> named(new AERename(SharedPtr<AEValueExpr>(typed), Support::talvo_wstring("p")));
                  AEAggregate(MakeTable(1), List(), {}, ListOf({named}), Scope());
              }));
    EXPECT_THROW(AEAggregate(Relation(), List(), {}, ListOf({Entry("a")}), Scope()), SEInvalidArgumentException);
    // A null aggregation list is refused, unlike a null grouping list, which simply means no
    // grouping.
    EXPECT_THROW(AEAggregate(MakeTable(1), ListOf({Entry("a")}), {}, List(), Scope()), SEInvalidArgumentException);
    try
    {
        // A missing scope is reported as a runtime_error that carries the failed condition, so the
        // text is searched, not just the type. Reaching the next line means nothing was thrown.
        AEAggregate(MakeTable(1), ListOf({Entry("a")}), {}, ListOf({Entry("a")}), SharedPtr<AEQueryScope>());
        ADD_FAILURE() << "a null scope was taken";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_NE(std::string::npos, std::string(e.what()).find("!m_queryScope.IsNull()"));
    }
    EXPECT_EQ(before, LiveNodes::Count());
}

TEST(AEAggregateTest, AColumnCountPast65535IsANumberCastError)
{
    // One shared entry stands for each of the many.
    SharedPtr<AEValueExpr> entry = Entry("a");
    List entries(new AEValueList());
    // 65535 is the largest value an unsigned 16-bit column count can hold, so this list just fits
    // and its last valid index is 65534.
    for (size_t i = 0; i < 65535; ++i)
    {
        entries->AddNode(entry);
    }
    // Kept so that the list can still grow after the aggregate has taken it over.
    AEValueList* list = entries.Get();
    AEAggregate aggregate(MakeTable(1), List(), {}, std::move(entries), Scope());
    EXPECT_EQ(65535, aggregate.GetColumnCount());
    EXPECT_EQ(entry.Get(), aggregate.GetColumn(65534));
    // The 65536th entry. The count was 65535 a moment ago and now fails, so it is worked out from
    // the list on each call and not fixed at construction.
    list->AddNode(entry);
    EXPECT_EQ("NumberCastError", KeyOf([&] { aggregate.GetColumnCount(); }));
    const std::vector<std::string> params = ParamsOf([&] { aggregate.GetColumnCount(); });
    // Stops the test here if there are too few parameters, because the range below reads four. Any
    // that follow those are not compared.
    ASSERT_LE(4u, params.size());
    EXPECT_EQ((std::vector<std::string>{"65536", "unsigned long", "unsigned short",
                                        "due to being outside the bound of the new type."}),
              std::vector<std::string>(params.begin(), params.begin() + 4));
}
}
