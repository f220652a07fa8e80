// Tables over the function, aggregate and CASE classes: each column query gives the same answer
// through the node and through IColumn, each class answers its own casts only, and copies of
// every class.

#include "FunctionTestSupport.h"

#include "SQLEngine/AETree/AETreeWalker.h"
#include "SQLEngine/AETree/Boolean/AEBooleanTrue.h"
#include "SQLEngine/AETree/Value/AEAggrFunction.h"
#include "SQLEngine/AETree/Value/AECastFn.h"
#include "SQLEngine/AETree/Value/AECountStarAggrFunction.h"
#include "SQLEngine/AETree/Value/AECustomAggregateFn.h"
#include "SQLEngine/AETree/Value/AECustomScalarFn.h"
#include "SQLEngine/AETree/Value/AEScalarFn.h"
#include "SQLEngine/AETree/Value/AESearchedCase.h"
#include "SQLEngine/AETree/Value/AESearchedWhenClause.h"
#include "SQLEngine/AETree/Value/AESimpleCase.h"
#include "SQLEngine/AETree/Value/AESimpleWhenClause.h"

#include <algorithm>
#include <set>

// Inside the helpers' namespace, so the folder's other files, compiled in one unit with this
// one, cannot make a helper's name ambiguous.
namespace FunctionTest
{
namespace
{

// The fixture adds nothing to its base; it gives the suite its name. Both tests build a fresh
// table with OneOfEachClass and walk it: the first reads every node through the node class and
// through IColumn and then tries a list of casts on it, the second clones the node, drops the
// source and examines what is left. A class added to that table is therefore covered by both tests
// at once.
class AEFunctionViewsTest : public FunctionNodeTest
{
};

// A node together with the names of the casts it must answer. The names are matched as text
// against those the cast table builds, so a misspelt one makes the test expect an error from a
// cast that in fact succeeds.
struct FunctionEntry
{
    // A set, because a class may answer more than one cast: the SUM node answers GetAsAggrFunction
    // and GetAsUnaryValueExpr.
    std::set<std::string> casts;
    // The clone test resets this pointer to let go of the source while the copy is still in use.
    SharedPtr<AEValueExpr> node;
};

/// One node of each class, over in_handler where the class takes one.
std::vector<FunctionEntry> OneOfEachClass(CountingHandler& in_handler)
{
    // These local shares of the two functions end on return, while the nodes built over them live
    // on in the returned table.
    SharedPtr<TestScalarFunction> scalar(new TestScalarFunction("f", {}, {SQL_INTEGER}));
    SharedPtr<TestAggregateFunction> aggregate(new TestAggregateFunction("g", SE_SQ_ALL, {SQL_DOUBLE}));
    // Gives a list with a single WHEN clause. The list is returned by AutoPtr, so ownership passes
    // on to the CASE node that receives it.
    auto simpleClauses = [] {
        AutoPtr<AEValueList> list(new AEValueList());
        list->AddNode(SharedPtr<AEValueExpr>(new AESimpleWhenClause(Val({SQL_INTEGER}), Val({SQL_DOUBLE}, "then"))));
        return list;
    };
    // The searched form takes a condition in place of a value to compare with. Its double result
    // meets the integer ELSE given below, so the searched CASE has two result types to bring
    // together.
    auto searchedClauses = [] {
        AutoPtr<AEValueList> list(new AEValueList());
        list->AddNode(SharedPtr<AEValueExpr>(
            new AESearchedWhenClause(AutoPtr<AEBooleanExpr>(new AEBooleanTrue()), Val({SQL_DOUBLE}, "then"))));
        return list;
    };
    std::vector<SqlTypeMetadata*> noTypes;
    // Detach gives up ownership, so the type is not freed with the temporary AutoPtr and the
    // pointer in the list is still good when the CAST node takes it.
    std::vector<SqlTypeMetadata*> castTypes{MakeType({SQL_VARCHAR}).Detach()};
    // SUM and both CASE nodes receive the address of in_handler, so the caller's handler has to
    // outlive the table. The simple CASE gets an empty ELSE, which covers the form without one.
    return {
        {{"GetAsScalarFn"},
         SharedPtr<AEValueExpr>(new AEScalarFn(talvo_wstring("UCASE"), SE_FN_UCASE, MakeType({SQL_VARCHAR}),
                                               AutoPtr<DSIColumnMetadata>(), ListOf({Val({SQL_VARCHAR})}), noTypes))},
        {{"GetAsScalarFn"},
         SharedPtr<AEValueExpr>(new AECastFn(talvo_wstring("CAST"), SE_FN_CAST, MakeType({SQL_VARCHAR}),
                                             AutoPtr<DSIColumnMetadata>(), ListOf({Val({SQL_INTEGER})}), castTypes,
                                             talvo_wstring("9.9")))},
        {{"GetAsCustomScalarFn"}, SharedPtr<AEValueExpr>(new AECustomScalarFn(scalar, ListOf({Val({SQL_INTEGER})})))},
        {{"GetAsAggrFunction", "GetAsUnaryValueExpr"},
         SharedPtr<AEValueExpr>(new AEAggrFunction(SE_FUNCT_SUM, SE_SQ_ALL, Val({SQL_INTEGER}, "x"), &in_handler))},
        {{"GetAsCountStarAggrFunction"}, SharedPtr<AEValueExpr>(new AECountStarAggrFunction())},
        {{"GetAsCustomAggregateFn", "GetAsUnaryValueExpr"},
         SharedPtr<AEValueExpr>(new AECustomAggregateFn(aggregate, Val({SQL_INTEGER}, "y")))},
        {{"GetAsSearchedCase"},
         SharedPtr<AEValueExpr>(new AESearchedCase(searchedClauses(), Val({SQL_INTEGER}), &in_handler))},
        {{"GetAsSimpleCase"},
         SharedPtr<AEValueExpr>(
             new AESimpleCase(Val({SQL_INTEGER}), simpleClauses(), SharedPtr<AEValueExpr>(), &in_handler))},
        {{"GetAsSearchedWhenClause"},
         SharedPtr<AEValueExpr>(new AESearchedWhenClause(AutoPtr<AEBooleanExpr>(new AEBooleanTrue()), Val({SQL_DOUBLE})))},
        {{"GetAsSimpleWhenClause"},
         SharedPtr<AEValueExpr>(new AESimpleWhenClause(Val({SQL_INTEGER}), Val({SQL_DOUBLE})))},
    };
}

// With 10 nodes, 18 casts and two forms of each cast, the inner loop makes 360 calls. The table
// names 12 own casts, so 24 calls must succeed and the other 336 must raise.
TEST_F(AEFunctionViewsTest, EveryClassAnswersAlikeThroughBothViewsAndOnlyItsOwnCasts)
{
    // Declared ahead of the entries so that it is destroyed after the nodes that were given its
    // address.
    CountingHandler handler;
    const std::vector<FunctionEntry> entries = OneOfEachClass(handler);
    typedef std::function<void(AEValueExpr&)> Cast;
    // The macro makes the name and both calls from one token, so they cannot drift apart. The
    // first lambda calls the cast on a plain reference and the second on a const one, which
    // reaches the const overload. The results are dropped, as the test looks at whether the call
    // raises.
    const std::vector<std::pair<const char*, std::pair<Cast, Cast>>> casts = {
#define FUNCTION_CAST_PAIR(Class)                                                                               \
    {"GetAs" #Class, {[](AEValueExpr& in_node) { in_node.GetAs##Class(); },                                     \
                      [](AEValueExpr& in_node) { static_cast<const AEValueExpr&>(in_node).GetAs##Class(); }}}
        FUNCTION_CAST_PAIR(BinaryValueExpr),    FUNCTION_CAST_PAIR(UnaryValueExpr),
        FUNCTION_CAST_PAIR(AggrFunction),       FUNCTION_CAST_PAIR(BooleanValueExpr),
        FUNCTION_CAST_PAIR(Column),             FUNCTION_CAST_PAIR(CountStarAggrFunction),
        FUNCTION_CAST_PAIR(Default),            FUNCTION_CAST_PAIR(Literal),
        FUNCTION_CAST_PAIR(IntervalLiteral),    FUNCTION_CAST_PAIR(Parameter),
        FUNCTION_CAST_PAIR(ProxyColumn),        FUNCTION_CAST_PAIR(SearchedCase),
        FUNCTION_CAST_PAIR(SearchedWhenClause), FUNCTION_CAST_PAIR(SimpleCase),
        FUNCTION_CAST_PAIR(SimpleWhenClause),   FUNCTION_CAST_PAIR(CustomAggregateFn),
        FUNCTION_CAST_PAIR(CustomScalarFn),     FUNCTION_CAST_PAIR(ScalarFn),
#undef FUNCTION_CAST_PAIR
    };
    for (const FunctionEntry& entry : entries)
    {
        AEValueExpr& node = *entry.node;
        // The same object seen through its interface, so a difference below comes from the view
        // and not from the data.
        const DSI::IColumn& column = node;
        SCOPED_TRACE(TextOf(node.GetLogString()));
        talvo_wstring viaNode;
        talvo_wstring viaColumn;
        node.GetLabel(viaNode);
        column.GetLabel(viaColumn);
        EXPECT_EQ(TextOf(viaNode), TextOf(viaColumn));
        // The two strings are used again for the name, so the labels have to be compared before
        // this point.
        node.GetName(viaNode);
        column.GetName(viaColumn);
        EXPECT_EQ(TextOf(viaNode), TextOf(viaColumn));
        EXPECT_EQ(TextOf(node.GetBaseName()), TextOf(column.GetBaseName()));
        // This compares addresses: both views must hand out the same metadata object, not two
        // equal ones.
        EXPECT_EQ(node.GetMetadata(), column.GetMetadata());
        EXPECT_EQ(node.GetColumnMetadata(), column.GetColumnMetadata());
        EXPECT_EQ(node.IsNullable(), column.IsNullable());
        EXPECT_EQ(node.IsUnnamed(), column.IsUnnamed());
        EXPECT_EQ(node.GetCollatingCoercibility(), column.GetCollatingCoercibility());
        for (const auto& cast : casts)
        {
            SCOPED_TRACE(cast.first);
            const bool own = 0 != entry.casts.count(cast.first);
            for (const Cast& form : {cast.second.first, cast.second.second})
            {
                // For the UCASE node, GetAsScalarFn expects an empty text and GetAsLiteral expects
                // "InvalidOperation GetAsLiteral". The const and plain forms must report the same
                // name.
                EXPECT_EQ(own ? "" : std::string("InvalidOperation ") + cast.first, Raised([&] { form(node); }));
            }
        }
    }
}

// A copy is equivalent, has no parent, its children point to their copies, nothing is worked out
// again, and it stays whole once its source is gone.
TEST_F(AEFunctionViewsTest, ClonesOfEveryClass)
{
    CountingHandler handler;
    std::vector<FunctionEntry> entries = OneOfEachClass(handler);
    // Taken after the table is built, so calls made while constructing the nodes belong to the
    // baseline. It is not refreshed in the loop, so a call caused by an earlier round would show
    // up too.
    const int calls = handler.Calls();
    for (FunctionEntry& entry : entries)
    {
        SCOPED_TRACE(TextOf(entry.node->GetLogString()));
        // Type and log are saved as text now, because the source they come from is gone when the
        // copy is compared with them.
        const std::string type = std::to_string(entry.node->GetMetadata()->GetSqlType());
        const std::string log = TextOf(entry.node->GetLogString());
        AutoPtr<AEValueExpr> copy(entry.node->Clone());
        EXPECT_EQ(calls, handler.Calls());
        EXPECT_TRUE(copy->IsEquivalent(entry.node.Get()));
        EXPECT_EQ(nullptr, copy->GetParent());
        EXPECT_NE(entry.node->GetMetadata(), copy->GetMetadata());
        // After the reset these addresses are compared but not followed. The copy was made while
        // the source was alive, so its nodes cannot have reused a freed source address.
        std::vector<const AENode*> sourceNodes;
        for (AETreeWalker walker(entry.node.Get()); walker.HasMore();)
        {
            sourceNodes.push_back(walker.GetNext());
        }
        // From here on the copy has to stand on what it owns itself.
        entry.node.Reset();
        // Every node of the copy is its own, and each child points to its parent in the copy.
        for (AETreeWalker walker(copy.Get()); walker.HasMore();)
        {
            AENode* node = walker.GetNext();
            EXPECT_EQ(sourceNodes.end(), std::find(sourceNodes.begin(), sourceNodes.end(), node));
            for (size_t i = 0; i < node->GetChildCount(); ++i)
            {
                // An empty child slot is passed over; it has no parent to check.
                if (nullptr != node->GetChild(i))
                {
                    EXPECT_EQ(node, node->GetChild(i)->GetParent());
                }
            }
        }
        EXPECT_EQ(type, std::to_string(copy->GetMetadata()->GetSqlType()));
        EXPECT_EQ(log, TextOf(copy->GetLogString()));
        // Nothing is compared here: an exception from Validate is what would fail the test.
        copy->Validate();
    }
}
}
}
