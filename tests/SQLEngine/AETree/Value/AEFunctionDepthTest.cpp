// Functions, aggregates and CASE nested as deep as the parser accepts, on a 1 MiB stack: built,
// copied, compared, validated and destroyed without running out of stack.

#include "FunctionTestSupport.h"

#include "common/SmallStack.h"

#include "SQLEngine/AETree/Boolean/AEBooleanTrue.h"
#include "SQLEngine/AETree/Value/AEAggrFunction.h"
#include "SQLEngine/AETree/Value/AEScalarFn.h"
#include "SQLEngine/AETree/Value/AESearchedCase.h"
#include "SQLEngine/AETree/Value/AESearchedWhenClause.h"
#include "SQLEngine/AETree/Value/AESimpleCase.h"
#include "SQLEngine/AETree/Value/AESimpleWhenClause.h"
#include "SQLEngine/Parser/PSParser.h"

// Inside the helpers' namespace, so the folder's other files, compiled in one unit with this
// one, cannot make a helper's name ambiguous.
namespace FunctionTest
{
namespace
{

constexpr size_t NESTING = PS_MAX_PARSE_TREE_DEPTH;

/// UCASE(UCASE(... x ...)).
SharedPtr<AEValueExpr> NestedFunctions()
{
    SharedPtr<AEValueExpr> value = Val({SQL_VARCHAR}, "bottom");
    for (size_t i = 0; i < NESTING; ++i)
    {
        std::vector<SqlTypeMetadata*> expected{MakeType({SQL_VARCHAR}).Detach()};
        value = SharedPtr<AEValueExpr>(new AEScalarFn(talvo_wstring("UCASE"), SE_FN_UCASE, MakeType({SQL_VARCHAR}),
                                                      AutoPtr<DSIColumnMetadata>(), ListOf({value}), expected));
    }
    return value;
}

/// CASE WHEN c THEN 1 ELSE CASE WHEN c THEN 1 ELSE ... END END, the level's THEN typed to tell
/// the levels apart at the bottom.
SharedPtr<AEValueExpr> NestedSearchedCases(ICoercionHandler& in_handler)
{
    SharedPtr<AEValueExpr> value = Val({SQL_INTEGER}, "bottom");
    for (size_t i = 0; i < NESTING; ++i)
    {
        AutoPtr<AEValueList> clauses(new AEValueList());
        clauses->AddNode(SharedPtr<AEValueExpr>(
            new AESearchedWhenClause(AutoPtr<AEBooleanExpr>(new AEBooleanTrue()), Val({SQL_INTEGER}, "then"))));
        value = SharedPtr<AEValueExpr>(new AESearchedCase(std::move(clauses), value, &in_handler));
    }
    return value;
}

/// CASE (CASE (... x ...) WHEN 1 THEN 1 END) WHEN 1 THEN 1 END.
SharedPtr<AEValueExpr> NestedSimpleCases(ICoercionHandler& in_handler)
{
    SharedPtr<AEValueExpr> value = Val({SQL_INTEGER}, "bottom");
    for (size_t i = 0; i < NESTING; ++i)
    {
        AutoPtr<AEValueList> clauses(new AEValueList());
        clauses->AddNode(SharedPtr<AEValueExpr>(new AESimpleWhenClause(Val({SQL_INTEGER}), Val({SQL_INTEGER}))));
        value = SharedPtr<AEValueExpr>(new AESimpleCase(value, std::move(clauses), SharedPtr<AEValueExpr>(), &in_handler));
    }
    return value;
}

/// MAX(MAX(... x ...)), which the node model takes though SQL would not.
SharedPtr<AEValueExpr> NestedAggregates()
{
    SharedPtr<AEValueExpr> value = Val({SQL_INTEGER}, "bottom");
    for (size_t i = 0; i < NESTING; ++i)
    {
        value = SharedPtr<AEValueExpr>(new AEAggrFunction(SE_FUNCT_MAX, SE_SQ_ALL, value, nullptr));
    }
    return value;
}

/// The name of the value at the bottom: below functions, simple CASEs and aggregates through their
/// first operand, below anything else through its last child.
std::string Bottom(const AENode* in_node)
{
    while (0 < in_node->GetChildCount())
    {
        const AENodeType type = in_node->GetNodeType();
        if ((AE_NT_VX_SCALAR_FN == type) || (AE_NT_VX_SIMPLE_CASE == type) || (AE_NT_VX_AGGR_FN == type))
        {
            in_node = in_node->GetChild(0);
            if (AE_NT_VALUELIST == in_node->GetNodeType())
            {
                in_node = in_node->GetChild(0);
            }
            continue;
        }
        in_node = in_node->GetChild(in_node->GetChildCount() - 1);
    }
    return NameOf(static_cast<const AEValueExpr*>(in_node));
}

class AEFunctionDepthTest : public FunctionNodeTest
{
};

TEST_F(AEFunctionDepthTest, NestedAtTheParsersDepthOnASmallStack)
{
    const int before = LiveNodes::Count();
    CountingHandler handler;
    TalvoTest::OnSmallStack([&] {
        const std::vector<std::function<SharedPtr<AEValueExpr>()>> builders = {
            NestedFunctions,
            [&] { return NestedSearchedCases(handler); },
            [&] { return NestedSimpleCases(handler); },
            NestedAggregates,
        };
        for (const auto& build : builders)
        {
            SharedPtr<AEValueExpr> tree = build();
            const int calls = handler.Calls();
            AutoPtr<AEValueExpr> copy(tree->Clone());
            EXPECT_EQ(calls, handler.Calls());
            EXPECT_TRUE(copy->IsEquivalent(tree.Get()));
            copy->Validate();
            tree.Reset();
            EXPECT_EQ("bottom", Bottom(copy.Get()));
        }
    });
    EXPECT_EQ(before, LiveNodes::Count());
}
}
}
