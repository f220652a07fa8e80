// Native value expressions over a native object of the test's own: the passed values, their
// declared types and names, Validate's checks in order, equality, copies that outlive their
// source, a chain as deep as the parser allows, and the data engine's default refusal.

#include "../Relational/RelationalTestSupport.h"

#include "SQLEngine/AETree/Value/AENativeValueExpr.h"
#include "SQLEngine/DSIExt/EngineTestSupport.h"
#include "SQLEngine/Parser/PSParser.h"
#include "common/ErrorText.h"
#include "common/SmallStack.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace AENativeValueExprTestScope
{
using namespace AETreeTest;
using RelationalTest::Raised;
using Support::talvo_wstring;

namespace
{
    /// The data engine's object for one native text; counts the live ones and records the types
    /// it is handed.
    class NativeDouble : public DSIExtNativeValueExpression
    {
    public:
        NativeDouble() { ++Live(); }
        ~NativeDouble() override { --Live(); }

        void SetParameterMetadata(Support::AutoVector<Support::SqlTypeMetadata>& io_types, bool in_isFirst) override
        {
            // One entry for each call: two types handed over the first time are recorded as "2
            // first", a later call with the same two as "2 again".
            m_calls.push_back(std::to_string(io_types.size()) + (in_isFirst ? " first" : " again"));
        }

        // The counter is a function-local static, so all instances share it and it keeps its value
        // from one test to the next. It is back at 0 once the last reference to each object made
        // so far is gone.
        static int& Live()
        {
            static int live = 0;
            return live;
        }

        std::vector<std::string> m_calls;
    };

    // Takes one reference and gives it back at once; Release reports what is left, which is the
    // count from before the call. The object must already be held by someone, or the Release here
    // would be the last one. With the fixture as the single holder the answer is 1, and each node
    // over the object adds 1.
    size_t References(const DSIExtNativeValueExpression* in_object)
    {
        in_object->Retain();
        return in_object->Release();
    }

    /// A passed value that holds a dynamic parameter (a marker, or an expression over one); it
    /// records the order in which Validate reaches it.
    class PassedMarkerBase : public AETerminalExprT<AEValueExpr>
    {
    public:
        // A terminal has no child to inherit the flag from, so the constructor sets
        // m_hasDynamicParameter itself. The type is an INTEGER, and no column metadata is handed
        // over.
        explicit PassedMarkerBase(const char* in_name) : m_name(in_name)
        {
            SetColumnMetadata(Types().CreateNewSqlTypeMetadata(SQL_INTEGER), AutoPtr<DSI::DSIColumnMetadata>());
            m_hasDynamicParameter = true;
        }
        // The name travels with the copy, so a clone that is validated records itself under the
        // same name as its source.
        PassedMarkerBase(const PassedMarkerBase& in_other) : AETerminalExprT(in_other), m_name(in_other.m_name) {}

        // One list for all markers, in the order their ValidateNode ran. It outlives nodes and
        // tests, so whoever compares it has to empty it first.
        static std::vector<std::string>& Validated()
        {
            static std::vector<std::string> names;
            return names;
        }

        std::string m_name;

    protected:
        void ValidateNode() override { Validated().push_back(m_name); }
    };
    // Both types behave alike and carry the dynamic parameter flag; they differ in the node type
    // they report. PassedSum thus shows that the flag counts, where a test for the parameter node
    // type would overlook it.
    typedef Counted<PassedMarkerBase, AE_NT_VX_PARAMETER> PassedMarker;
    typedef Counted<PassedMarkerBase, AE_NT_VX_ADD> PassedSum;

    // One passed value together with what the query text declares about it. The declared type is
    // kept apart from the value's own type, so a case can leave it out with 0 while the value
    // itself stays typed.
    struct Passed
    {
        SharedPtr<AEValueExpr> value;
        talvo_int16 declaredType; // 0: no declared type
        const char* name;
    };

    SharedPtr<AEValueExpr> Plain(const char* in_name)
    {
        return SharedPtr<AEValueExpr>(new Value(SQL_INTEGER, in_name));
    }

    // Builds the three parallel lists the node expects: entry i of the values, the types and the
    // names belongs to the same passed value. The result type is an SQL_DOUBLE unless a test asks
    // for another. An empty in_native is let through, so that Validate can be tested on such a
    // node.
    AutoPtr<AENativeValueExpr> MakeNative(const SharedPtr<DSIExtNativeValueExpression>& in_native,
                                          const std::vector<Passed>& in_passed, talvo_int16 in_resultType = SQL_DOUBLE)
    {
        AutoPtr<AEValueList> list(new AEValueList());
        Support::AutoVector<Support::SqlTypeMetadata> types;
        std::vector<talvo_wstring> names;
        for (const Passed& passed : in_passed)
        {
            list->AddNode(passed.value);
            // A value without a declared type still gets an entry, a null one; skipping it would
            // shift the types of the values after it. Detach gives the type up to the vector,
            // which owns it from then on.
            types.push_back((0 == passed.declaredType) ? nullptr
                                                       : Types().CreateNewSqlTypeMetadata(passed.declaredType).Detach());
            names.push_back(talvo_wstring(passed.name));
        }
        // This object dies when the function returns, which works because the node keeps a copy of
        // the result type and not a pointer to it.
        AutoPtr<Support::SqlTypeMetadata> result = Types().CreateNewSqlTypeMetadata(in_resultType);
        return AutoPtr<AENativeValueExpr>(new AENativeValueExpr(in_native, *result, std::move(list), types, names));
    }

    std::vector<std::string> PassedNames(const AENativeValueExpr& in_node)
    {
        std::vector<std::string> names;
        for (const talvo_wstring& name : in_node.GetParamNames())
        {
            names.push_back(TextOf(name));
        }
        return names;
    }
}

class AENativeValueExprTest : public ::testing::Test
{
protected:
    // The list is static and would otherwise still hold the names an earlier test left in it.
    void SetUp() override { PassedMarkerBase::Validated().clear(); }

    // Google Test makes a new fixture for each test, so each one begins with its own native object
    // and exactly one reference to it, the fixture's. The reference counts expected below start
    // from that 1.
    SharedPtr<DSIExtNativeValueExpression> m_native{new NativeDouble()};
};

TEST_F(AENativeValueExprTest, WithoutPassedValuesTheListIsEmpty)
{
    AutoPtr<AENativeValueExpr> node = MakeNative(m_native, {});
    EXPECT_TRUE(node->HasParamsList());
    // The list is a child even when it has nothing in it: the node has one child, and that child
    // has none. The passed values are therefore grandchildren of the node, and index 1 is refused
    // however many there are.
    ASSERT_EQ(1u, node->GetChildCount());
    EXPECT_EQ(node->GetParamList(), node->GetChild(0));
    EXPECT_EQ(0u, node->GetParamList()->GetChildCount());
    EXPECT_EQ(node.Get(), node->GetParamList()->GetParent());
    EXPECT_FALSE(node->HasDynamicParameter());
    EXPECT_FALSE(node->IsAlwaysNull());
    EXPECT_TRUE(node->IsUnnamed());
    EXPECT_EQ(SQL_DOUBLE, node->GetMetadata()->GetSqlType());
    EXPECT_NO_THROW(node->Validate());
    std::vector<AENode*> dependencies;
    node->GetDirectDependencies(dependencies);
    EXPECT_EQ(std::vector<AENode*>{node->GetParamList()}, dependencies);
    EXPECT_EQ("InvalidArgument", Raised([&] { node->GetChild(1); }));
    EXPECT_EQ(m_native.Get(), node->GetNativeValue().Get());
}

TEST_F(AENativeValueExprTest, TheNodeTakesTheListsOver)
{
    AutoPtr<AEValueList> list(new AEValueList());
    list->AddNode(Plain("a"));
    list->AddNode(Plain("b"));
    Support::AutoVector<Support::SqlTypeMetadata> types;
    types.push_back(Types().CreateNewSqlTypeMetadata(SQL_INTEGER).Detach());
    types.push_back(Types().CreateNewSqlTypeMetadata(SQL_VARCHAR).Detach());
    // The address is noted before the vector is handed over. Finding the same address in the node
    // afterwards shows that the type object itself moved and was not copied. The pointer to the
    // list below serves the same purpose.
    Support::SqlTypeMetadata* second = types[1];
    // The second name is empty on purpose: a passed value without a name must keep its place in
    // the list.
    const std::vector<talvo_wstring> names = {talvo_wstring("x"), talvo_wstring("")};
    AutoPtr<Support::SqlTypeMetadata> result = Types().CreateNewSqlTypeMetadata(SQL_BIGINT);
    AEValueList* given = list.Get();
    AENativeValueExpr node(m_native, *result, std::move(list), types, names);
    EXPECT_TRUE(types.empty());
    EXPECT_EQ(given, node.GetParamList());
    ASSERT_EQ(2u, node.GetParamMetadata().size());
    EXPECT_EQ(second, node.GetParamMetadata()[1]);
    EXPECT_EQ((std::vector<std::string>{"x", ""}), PassedNames(node));
    EXPECT_NE(result.Get(), node.GetMetadata()) << "the result type is copied";
    EXPECT_EQ(SQL_BIGINT, node.GetMetadata()->GetSqlType());

    // Without a list the node is not made, and the caller keeps its types.
    Support::AutoVector<Support::SqlTypeMetadata> kept;
    // A fresh vector is needed because the first construction emptied the other one. The single
    // entry still being there after the error shows that the missing list is noticed before any
    // type is taken over.
    kept.push_back(Types().CreateNewSqlTypeMetadata(SQL_INTEGER).Detach());
    EXPECT_EQ("InvalidArgument",
              Raised([&] { AENativeValueExpr(m_native, *result, AutoPtr<AEValueList>(), kept, names); }));
    EXPECT_EQ(1u, kept.size());
}

TEST_F(AENativeValueExprTest, APassedDynamicParameterMarksTheNode)
{
    struct Case
    {
        const char* name;
        std::function<SharedPtr<AEValueExpr>()> second;
        bool hasDynamicParameter;
    };
    // The first passed value is a plain one in each case, so the node has to look past it to find
    // the marker in second place.
    const Case cases[] = {
        {"plain values", [] { return Plain("b"); }, false},
        {"a marker", [] { return SharedPtr<AEValueExpr>(new PassedMarker("m")); }, true},
        {"an expression over a marker", [] { return SharedPtr<AEValueExpr>(new PassedSum("s")); }, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        AutoPtr<AENativeValueExpr> node =
            MakeNative(m_native, {{Plain("a"), SQL_INTEGER, "a"}, {c.second(), SQL_INTEGER, "b"}});
        EXPECT_EQ(c.hasDynamicParameter, node->HasDynamicParameter());
        AutoPtr<AENativeValueExpr> copy(node->Clone());
        EXPECT_EQ(c.hasDynamicParameter, copy->HasDynamicParameter());
    }
}

TEST_F(AENativeValueExprTest, ValidateChecksTheNodeBeforeThePassedValues)
{
    struct Case
    {
        const char* name;
        bool hasNative;
        talvo_int16 secondType;
        std::string raised;
        std::vector<std::string> validated;
    };
    // The third case has two faults and must report the native object, so that is checked ahead of
    // the types. In the second case m1 is not reached although its own type is present: the node
    // finishes its own checks before it goes down to the passed values.
    const Case cases[] = {
        {"complete", true, SQL_INTEGER, "", {"m1", "m2"}},
        {"a missing second type", true, 0, "InvalidSqlDataTypeSpecified NULL", {}},
        {"no native object and a missing type", false, 0, "InvalidAET", {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        AutoPtr<AENativeValueExpr> node = MakeNative(
            c.hasNative ? m_native : SharedPtr<DSIExtNativeValueExpression>(),
            {{SharedPtr<AEValueExpr>(new PassedMarker("m1")), SQL_INTEGER, "a"},
             {SharedPtr<AEValueExpr>(new PassedMarker("m2")), c.secondType, "b"}});
        // SetUp runs once for the whole test, not once for each case, so the names of the case
        // before have to go here.
        PassedMarkerBase::Validated().clear();
        EXPECT_EQ(c.raised, Raised([&] { node->Validate(); }));
        // Compared before the copy is validated, since the copy's markers write to the same list:
        // the complete case would then hold m1, m2, m1, m2.
        EXPECT_EQ(c.validated, PassedMarkerBase::Validated());
        // A copy keeps the missing type and is refused the same way.
        AutoPtr<AENativeValueExpr> copy(node->Clone());
        EXPECT_EQ(c.raised, Raised([&] { copy->Validate(); }));
        if (!c.hasNative)
        {
            EXPECT_EQ("InvalidOperation", Raised([&] { node->GetNativeValue(); }));
        }
    }
}

TEST_F(AENativeValueExprTest, ACopyHasItsOwnPartsAndSharesTheNativeObject)
{
    // Taken outside the inner block, so the comparison after it covers the nodes, their lists and
    // the parent alike.
    const int before = LiveNodes::Count();
    {
        AutoPtr<AENativeValueExpr> node =
            MakeNative(m_native, {{Plain("a"), SQL_INTEGER, "a"}, {Plain("b"), SQL_VARCHAR, ""}});
        node->SetName(talvo_wstring("n"));
        // The fixture holds one reference and the node the other. The clone adds a third, and
        // clearing the source takes it back to two.
        EXPECT_EQ(2u, References(m_native.Get()));
        AutoPtr<AENode> parent(new Unary(Owned(node->Clone())));
        AENativeValueExpr* copy = static_cast<AENativeValueExpr*>(parent->GetChild(0));
        EXPECT_EQ(3u, References(m_native.Get()));
        EXPECT_TRUE(copy->IsEquivalent(node.Get()));
        EXPECT_EQ(m_native.Get(), copy->GetNativeValue().Get());
        EXPECT_NE(node->GetParamList(), copy->GetParamList());
        EXPECT_EQ(copy, copy->GetParamList()->GetParent());
        for (size_t i = 0; i < 2; ++i)
        {
            EXPECT_NE(node->GetParamList()->GetChild(i), copy->GetParamList()->GetChild(i));
            EXPECT_EQ(copy->GetParamList(), copy->GetParamList()->GetChild(i)->GetParent());
            EXPECT_NE(node->GetParamMetadata()[i], copy->GetParamMetadata()[i]);
        }
        EXPECT_NE(node->GetMetadata(), copy->GetMetadata());
        // From here on the source is gone. What is read next must come from the copy's own parts;
        // a pointer borrowed from the source would now dangle.
        node.Clear();
        EXPECT_EQ(2u, References(m_native.Get()));
        EXPECT_EQ((std::vector<std::string>{"a", ""}), PassedNames(*copy));
        EXPECT_EQ(SQL_VARCHAR, copy->GetParamMetadata()[1]->GetSqlType());
        // The value's own name "b" and the declared name "" are separate things, and the copy
        // keeps both.
        EXPECT_EQ("b", NameOf(copy->GetParamList()->GetColumn(1)));
        EXPECT_EQ("n", NameOf(copy)) << "metadata is copied, a given name with it";
        EXPECT_EQ(SQL_DOUBLE, copy->GetMetadata()->GetSqlType());
        EXPECT_NO_THROW(copy->Validate());
    }
    EXPECT_EQ(before, LiveNodes::Count());
    EXPECT_EQ(1u, References(m_native.Get()));
    m_native.Reset();
    EXPECT_EQ(0, NativeDouble::Live());
}

TEST_F(AENativeValueExprTest, OnlyTheSameNativeObjectIsEqual)
{
    // The passed values of these nodes are distinct objects that compare alike, so the native
    // object is what decides: node and same share one, other has its own.
    AutoPtr<AENativeValueExpr> node = MakeNative(m_native, {{Plain("a"), SQL_INTEGER, "a"}});
    AutoPtr<AENativeValueExpr> same = MakeNative(m_native, {{Plain("a"), SQL_INTEGER, "a"}});
    AutoPtr<AENativeValueExpr> other =
        MakeNative(SharedPtr<DSIExtNativeValueExpression>(new NativeDouble()), {{Plain("a"), SQL_INTEGER, "a"}});
    EXPECT_TRUE(node->IsEquivalent(same.Get()));
    EXPECT_FALSE(node->IsEquivalent(other.Get())) << "another native text may compute another value";
    EXPECT_FALSE(node->IsEqual(node->GetParamList()));
}

TEST_F(AENativeValueExprTest, TheNodeReachesItsOwnVisitorSlot)
{
    struct Visitor : AENodeVisitor
    {
        void VisitNativeValueExpr(AENativeValueExpr* in_node) override { m_visited = in_node; }
        AENativeValueExpr* m_visited = nullptr;
    };
    AutoPtr<AENativeValueExpr> node = MakeNative(m_native, {});
    Visitor visitor;
    node->AcceptVisitor(visitor);
    EXPECT_EQ(node.Get(), visitor.m_visited);
    EXPECT_EQ(AE_NT_VX_NATIVE, node->GetNodeType());
    EXPECT_EQ("AENativeValueExpr", TextOf(node->GetLogString()));
    EXPECT_EQ("InvalidOperation", Raised([&] { node->GetAsParameter(); }));
    // A visitor that overrides nothing ends in the base's DefaultVisit, which raises; a new
    // visitor has to handle this node or fail loudly.
    AENodeVisitor plain;
    EXPECT_EQ("InvalidOperation", Raised([&] { node->AcceptVisitor(plain); })) << "through DefaultVisit";
}

TEST_F(AENativeValueExprTest, AChainAsDeepAsTheParserAllowsOnASmallStack)
{
    const int before = LiveNodes::Count();
    TalvoTest::OnSmallStack([this] {
        // Each native expression passes the one before it.
        AutoPtr<AENativeValueExpr> chain = MakeNative(m_native, {{Plain("leaf"), SQL_INTEGER, "p"}});
        // Starting at 1 counts the leaf expression made above, so the chain has exactly
        // PS_MAX_PARSE_TREE_DEPTH native expressions. The lists between them make the tree deeper
        // still.
        for (size_t i = 1; i < PS_MAX_PARSE_TREE_DEPTH; ++i)
        {
            // Detach gives the old chain to the shared pointer before the new node is assigned, so
            // each level has a single owner and clearing the outermost node tears down the whole
            // chain.
            chain = MakeNative(m_native, {{SharedPtr<AEValueExpr>(chain.Detach()), SQL_DOUBLE, "p"}});
        }
        AutoPtr<AENativeValueExpr> copy(chain->Clone());
        EXPECT_TRUE(copy->IsEquivalent(chain.Get()));
        copy->Validate();
        chain.Clear();
        copy->Validate();
        // Both chains are cleared inside the lambda, so that destroying a deep chain is tried on
        // the small stack as well as cloning, comparing and validating it.
        copy.Clear();
    });
    EXPECT_EQ(before, LiveNodes::Count());
    EXPECT_EQ(1u, References(m_native.Get()));
}

TEST(AENativeValueExprEngineTest, TheDataEngineMakesNoNativeObjectByDefault)
{
    TalvoTest::EngineTestStatement statement;
    TalvoTest::MemoryEngine engine(&statement);
    // The refusal arrives as an error and not as an empty object, and it does so before any node
    // could be built over the result.
    EXPECT_EQ("HY000|2|FuncNotSupported",
              TalvoTest::ErrorOf([&] { engine.CreateNativeValueExpression(talvo_wstring("f(x)"), {talvo_wstring("x")}); }));
}
}
