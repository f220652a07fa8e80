// The scalar-function bases: children, opening and closing through the argument list, the NULL
// protocol, whole-value argument reads, and the construction checks.

#include "../ValueTestSupport.h"

#include "SQLEngine/ETree/ETNodeVisitor.h"
#include "SQLEngine/ETree/ETSatisfyWith.h"
#include "SQLEngine/ETree/Value/ETValueList.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETBinaryFnT.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETNullaryFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETQuaternaryFnT.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETTernaryFnT.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETUnaryFnT.h"

#include <gtest/gtest.h>

#include <optional>
#include <sqlext.h>
#include <vector>

// Each file of this folder keeps its helpers in a namespace of its own: the folder compiles as one unit.
namespace ScalarFnTemplatesTest
{
using namespace ValueTest;

namespace
{
    // An INTEGER argument, or NULL; counts its reads, IsOpen questions and resets; may fail to
    // open.
    class IntegerArgument : public ETreeTest::CountingValue
    {
    public:
        // The value comes first and may be std::nullopt for NULL. The counter and the failure
        // switch go straight to the base, and their defaults give an argument that opens normally
        // and reports its destruction to nobody.
        IntegerArgument(std::optional<talvo_int32> in_value, int* io_destroyed = nullptr, bool in_failOpen = false)
            : CountingValue(io_destroyed, in_failOpen), m_value(in_value)
        {
        }

        // Answers from the base's flag, which tests also set by hand to simulate an argument
        // closed behind the function's back.
        bool IsOpen() override
        {
            ++m_openQuestions;
            return m_isOpen;
        }
        // Counts only and leaves the open flag alone, so a node that appears open after a reset
        // was not opened from here.
        void Reset() override { ++m_resets; }
        bool RetrieveData(Support::DataRequest& io_request) override
        {
            // Counted before the NULL check, so that reading a NULL counts as a read too.
            ++m_reads;
            // The NULL flag is set here but not cleared in the other branch. A function that
            // reuses its request must therefore clear the flag itself, or a value read after a
            // NULL would still look like NULL.
            if (!m_value)
            {
                io_request.GetSqlData()->SetNull(true);
                return false;
            }
            *static_cast<talvo_int32*>(io_request.GetSqlData()->GetBuffer()) = *m_value;
            return false;
        }

        // Public so that a test can change the value between two reads of the same open node.
        std::optional<talvo_int32> m_value;
        int m_reads = 0;
        int m_openQuestions = 0;
        int m_resets = 0;
    };

    // A text argument that honours the request's window, as columns do.
    class TextArgument : public ETreeTest::CountingValue
    {
    public:
        explicit TextArgument(std::string in_text) : m_text(std::move(in_text)) {}
        bool RetrieveData(Support::DataRequest& io_request) override
        {
            // The length is passed in bytes, which equals the number of characters for the
            // one-byte text used here.
            return SatisfyWith(io_request, m_text.data(), static_cast<unsigned>(m_text.size()));
        }
        std::string m_text;
    };

    // The test's function classes: the sum of the arguments, the length of a text.
    class SumOf1 : public ETUnaryFnT<talvo_int32>
    {
    public:
        using ETUnaryFnT::ETUnaryFnT;
        Support::talvo_wstring GetLogString() const override { return Support::talvo_wstring(L"SumOf1"); }
        bool RetrieveData(Support::DataRequest& io_data) override
        {
            // RetrieveArguments reads the arguments and returns true only if none is NULL. On
            // false the buffer is left unwritten and the result comes out as NULL, so the typed
            // pointer is followed only inside the branch.
            if (RetrieveArguments(io_data))
            {
                *static_cast<talvo_int32*>(io_data.GetSqlData()->GetBuffer()) = *m_typeData;
            }
            return false;
        }
    };

    // Besides the arity test, this class serves the failed-open, IsOpen and construction tests,
    // because two arguments are the fewest that have an order.
    class SumOf2 : public ETBinaryFnT<talvo_int32, talvo_int32>
    {
    public:
        using ETBinaryFnT::ETBinaryFnT;
        Support::talvo_wstring GetLogString() const override { return Support::talvo_wstring(L"SumOf2"); }
        bool RetrieveData(Support::DataRequest& io_data) override
        {
            if (RetrieveArguments(io_data))
            {
                *static_cast<talvo_int32*>(io_data.GetSqlData()->GetBuffer()) = *m_firstTypeData + *m_secondTypeData;
            }
            return false;
        }
    };

    class SumOf3 : public ETTernaryFnT<talvo_int32, talvo_int32, talvo_int32>
    {
    public:
        using ETTernaryFnT::ETTernaryFnT;
        Support::talvo_wstring GetLogString() const override { return Support::talvo_wstring(L"SumOf3"); }
        bool RetrieveData(Support::DataRequest& io_data) override
        {
            if (RetrieveArguments(io_data))
            {
                *static_cast<talvo_int32*>(io_data.GetSqlData()->GetBuffer()) =
                    *m_firstTypeData + *m_secondTypeData + *m_thirdTypeData;
            }
            return false;
        }
    };

    // The largest arity, with one typed pointer for each argument; MakeSum falls back to it for
    // every count other than 1, 2 and 3.
    class SumOf4 : public ETQuaternaryFnT<talvo_int32, talvo_int32, talvo_int32, talvo_int32>
    {
    public:
        using ETQuaternaryFnT::ETQuaternaryFnT;
        Support::talvo_wstring GetLogString() const override { return Support::talvo_wstring(L"SumOf4"); }
        bool RetrieveData(Support::DataRequest& io_data) override
        {
            if (RetrieveArguments(io_data))
            {
                *static_cast<talvo_int32*>(io_data.GetSqlData()->GetBuffer()) =
                    *m_firstTypeData + *m_secondTypeData + *m_thirdTypeData + *m_fourthTypeData;
            }
            return false;
        }
    };

    // Takes text in and gives an INTEGER out: the template argument is the element type of the
    // argument, not of the result. The answer is the length found in the argument's own data after
    // the read, so a text cut short would show up as a smaller number.
    class LengthOf : public ETUnaryFnT<unsigned char>
    {
    public:
        using ETUnaryFnT::ETUnaryFnT;
        Support::talvo_wstring GetLogString() const override { return Support::talvo_wstring(L"LengthOf"); }
        bool RetrieveData(Support::DataRequest& io_data) override
        {
            if (RetrieveArguments(io_data))
            {
                *static_cast<talvo_int32*>(io_data.GetSqlData()->GetBuffer()) =
                    static_cast<talvo_int32>(m_argData.GetSqlData()->GetLength());
            }
            return false;
        }
    };

    // Has no arguments to read, so there is no NULL path and the buffer is written
    // unconditionally.
    class Zero : public ETNullaryFn
    {
    public:
        Support::talvo_wstring GetLogString() const override { return Support::talvo_wstring(L"Zero"); }
        bool RetrieveData(Support::DataRequest& io_data) override
        {
            *static_cast<talvo_int32*>(io_data.GetSqlData()->GetBuffer()) = 0;
            return false;
        }
    };

    class ScalarFnSeen : public ETNodeVisitor
    {
    public:
        // Does nothing, so a node dispatched to any other visit method leaves m_seen null and the
        // test fails.
        void DefaultVisit(ETNode*) override {}
        void VisitScalarFn(ETScalarFn* in_node) override { m_seen = in_node; }
        ETScalarFn* m_seen = nullptr;
    };

    // N INTEGER arguments, their types, and the list that owns them.
    struct Arguments
    {
        // in_failingOpen is the index of the one argument whose Open fails; -1 matches no index,
        // so by default all of them open.
        explicit Arguments(std::vector<std::optional<talvo_int32>> in_values, int* io_destroyed = nullptr,
                           int in_failingOpen = -1)
            : m_type(MakeType(SQL_INTEGER)), m_list(new ETValueList())
        {
            for (size_t i = 0; i < in_values.size(); ++i)
            {
                IntegerArgument* argument =
                    new IntegerArgument(in_values[i], io_destroyed, static_cast<int>(i) == in_failingOpen);
                // These pointers do not own the nodes. They stay usable after the list has moved
                // into a function node, but only as long as that node lives.
                m_nodes.push_back(argument);
                m_list->AppendNode(SharedPtr<ETValueExpr>(argument));
                // Each argument shares the single INTEGER type held in m_type, so the entries are
                // equal pointers.
                m_types.push_back(m_type.Get());
            }
        }

        // The span refers to pointers kept in this struct, which is why the tests declare
        // Arguments before the node: locals are destroyed in reverse order, so the types outlast
        // it.
        ETArgsMetadata Types() const { return ETArgsMetadata(m_types.data(), m_types.size()); }

        AutoPtr<Support::SqlTypeMetadata> m_type;
        AutoPtr<ETValueList> m_list;
        std::vector<IntegerArgument*> m_nodes;
        std::vector<const Support::SqlTypeMetadata*> m_types;
    };

    // Chooses the class by the number of arguments and moves the list out, so io_arguments.m_list
    // is spent afterwards while m_nodes still serves for inspection. It can be called once for
    // each Arguments.
    AutoPtr<ETFixedArityFn> MakeSum(Arguments& io_arguments)
    {
        switch (io_arguments.m_nodes.size())
        {
            case 1:
                // Types() reads m_types and not the list, so it does not matter in which order the
                // two constructor arguments are evaluated.
                return AutoPtr<ETFixedArityFn>(new SumOf1(io_arguments.Types(), std::move(io_arguments.m_list)));
            case 2:
                return AutoPtr<ETFixedArityFn>(new SumOf2(io_arguments.Types(), std::move(io_arguments.m_list)));
            case 3:
                return AutoPtr<ETFixedArityFn>(new SumOf3(io_arguments.Types(), std::move(io_arguments.m_list)));
            default:
                return AutoPtr<ETFixedArityFn>(new SumOf4(io_arguments.Types(), std::move(io_arguments.m_list)));
        }
    }

    // The INTEGER a node answers, or "NULL".
    std::string ValueOf(ETValueExpr& io_node)
    {
        // A new request for every call, so a NULL flag left by one evaluation cannot leak into the
        // next.
        Support::DataRequest request(SQL_INTEGER, false);
        io_node.RetrieveData(request);
        // Checked before the buffer is looked at, since a NULL result leaves it unwritten.
        if (request.GetSqlData()->IsNull())
        {
            return "NULL";
        }
        return std::to_string(*static_cast<talvo_int32*>(request.GetSqlData()->GetBuffer()));
    }
}

TEST(ETScalarFnTemplatesTest, EachArityHasItsArgumentsAsChildrenAndComputesOnlyWithoutANull)
{
    struct Case
    {
        std::vector<std::optional<talvo_int32>> m_values;
        const char* m_expected;
    };
    const Case cases[] = {
        {{5}, "5"},
        {{std::nullopt}, "NULL"},
        {{2, 3}, "5"},
        {{std::nullopt, 3}, "NULL"},
        {{2, std::nullopt}, "NULL"},
        {{1, 2, 3}, "6"},
        {{1, std::nullopt, 3}, "NULL"},
        {{1, 2, 3, 4}, "10"},
        {{1, 2, 3, std::nullopt}, "NULL"},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.m_values.size());
        Arguments arguments(test.m_values);
        AutoPtr<ETFixedArityFn> node = MakeSum(arguments);
        EXPECT_EQ(ET_NT_SCALAR_FN, node->GetNodeType());
        // An assertion that ends the test, because the loop below indexes children by this count.
        ASSERT_EQ(test.m_values.size(), node->GetChildCount());
        for (size_t i = 0; i < test.m_values.size(); ++i)
        {
            EXPECT_EQ(arguments.m_nodes[i], node->GetChild(i));
        }
        // The index equal to the count is the first invalid one, and a fixed-arity node refuses it
        // with an assertion.
        EXPECT_EQ("Assertion", Raised([&] { node->GetChild(test.m_values.size()); }));

        node->Open();
        EXPECT_TRUE(node->IsOpen());
        EXPECT_EQ(test.m_expected, ValueOf(*node));
        // A NULL argument does not spare the ones after it.
        for (IntegerArgument* argument : arguments.m_nodes)
        {
            EXPECT_EQ(1, argument->m_reads);
        }
        // The NULL flags are cleared before every read.
        for (IntegerArgument* argument : arguments.m_nodes)
        {
            // Every argument becomes 1, so the second sum equals the number of arguments. The row
            // 1, 2, 3, NULL first gives NULL and then 4; a flag left over from the first read
            // would give NULL again.
            argument->m_value = 1;
        }
        EXPECT_EQ(std::to_string(test.m_values.size()), ValueOf(*node));
        node->Close();
        EXPECT_FALSE(node->IsOpen());
    }
}

TEST(ETScalarFnTemplatesTest, ScalarFunctionsAreVisitedAsSuchAndNullaryOnesHaveNoChildren)
{
    Arguments arguments({1, 2});
    AutoPtr<ETFixedArityFn> binary = MakeSum(arguments);
    Zero nullary;
    // The casts give both elements the common base type that the braced list needs.
    for (ETScalarFn* node : {static_cast<ETScalarFn*>(binary.Get()), static_cast<ETScalarFn*>(&nullary)})
    {
        ScalarFnSeen visitor;
        node->AcceptVisitor(&visitor);
        EXPECT_EQ(node, visitor.m_seen);
        EXPECT_EQ(ET_NT_SCALAR_FN, node->GetNodeType());
    }
    EXPECT_EQ(0u, nullary.GetChildCount());
    // A nullary function has no valid index at all and raises InvalidOperation, where the
    // fixed-arity nodes raise Assertion.
    EXPECT_EQ("InvalidOperation", Raised([&] { nullary.GetChild(0); }));
    // It counts as open without a call to Open, and Close does not change that, since there is no
    // argument whose state could be asked.
    EXPECT_TRUE(nullary.IsOpen());
    nullary.Close();
    EXPECT_TRUE(nullary.IsOpen());
    EXPECT_EQ("0", ValueOf(nullary));
}

TEST(ETScalarFnTemplatesTest, AFailedOpenClosesTheArgumentsOpenedBeforeIt)
{
    // The second argument fails to open, so the first is already open when the error occurs.
    Arguments arguments({1, 2}, nullptr, 1);
    AutoPtr<ETFixedArityFn> node = MakeSum(arguments);
    // The argument's own error must reach the caller unchanged after the clean-up.
    EXPECT_EQ("open failed", Raised([&] { node->Open(); }));
    EXPECT_FALSE(arguments.m_nodes[0]->m_isOpen);
    EXPECT_EQ(1, arguments.m_nodes[0]->m_closes);
    EXPECT_FALSE(node->IsOpen());
    // Closing now, and again, closes nothing that is not open.
    node->Close();
    node->Close();
    EXPECT_EQ(1, arguments.m_nodes[0]->m_closes);
    // The argument that failed was not open at any time, so it must not receive a Close.
    EXPECT_EQ(0, arguments.m_nodes[1]->m_closes);
}

TEST(ETScalarFnTemplatesTest, IsOpenStopsAtTheFirstClosedArgumentAndResetReachesClosedArguments)
{
    Arguments arguments({1, 2});
    AutoPtr<ETFixedArityFn> node = MakeSum(arguments);
    node->Open();
    // Sets the flag directly, without Close, so the node is not told about it.
    arguments.m_nodes[0]->m_isOpen = false;
    // Zeroed because the earlier Open may already have asked; the check below should count only
    // the questions of the one IsOpen call.
    arguments.m_nodes[1]->m_openQuestions = 0;
    EXPECT_FALSE(node->IsOpen());
    EXPECT_EQ(0, arguments.m_nodes[1]->m_openQuestions);
    node->Close();

    // Called after Close on purpose: reset is passed on to arguments whether they are open or not,
    // and it must not open the node again.
    node->Reset();
    EXPECT_EQ(1, arguments.m_nodes[0]->m_resets);
    EXPECT_EQ(1, arguments.m_nodes[1]->m_resets);
    EXPECT_FALSE(node->IsOpen());
}

TEST(ETScalarFnTemplatesTest, ATextArgumentIsDeliveredWholeWhateverItsLength)
{
    // Covers empty text, one byte, both sides of 256, and 70000, which is more than 16 bits can
    // count.
    for (size_t length : {0u, 1u, 256u, 257u, 70000u})
    {
        SCOPED_TRACE(length);
        AutoPtr<Support::SqlTypeMetadata> type = MakeType(SQL_VARCHAR);
        // The declared length is 1 for every text, so a read limited to the declared length would
        // be noticed from 256 on.
        type->SetLength(1);
        const Support::SqlTypeMetadata* types[] = {type.Get()};
        AutoPtr<ETValueList> list(new ETValueList());
        list->AppendNode(SharedPtr<ETValueExpr>(new TextArgument(std::string(length, 'x'))));
        LengthOf node(ETArgsMetadata(types), std::move(list));
        node.Open();
        EXPECT_EQ(std::to_string(length), ValueOf(node));
    }
}

TEST(ETScalarFnTemplatesTest, AMisfitArgumentListOrTypeSpanBuildsNothingAndReleasesTheArguments)
{
    struct Case
    {
        const char* m_name;
        size_t m_nodes;
        size_t m_types;
        bool m_nullType;
        const char* m_condition;
    };
    // Each row breaks one condition and satisfies the others, so the message shows which check
    // fired. Three types come with two correct nodes, for instance, and the null type sits in a
    // span of the right size.
    const Case cases[] = {
        {"three nodes for two arguments", 3, 2, false, "2 == m_arguments->GetChildCount()"},
        {"one node for two arguments", 1, 2, false, "2 == m_arguments->GetChildCount()"},
        {"three types for two arguments", 2, 3, false, "in_argsMetadata.size() == 2"},
        {"a null type", 2, 2, true, "in_argsMetadata[0] && in_argsMetadata[1]"},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.m_name);
        int destroyed = 0;
        {
            Arguments arguments(std::vector<std::optional<talvo_int32>>(test.m_nodes, 1), &destroyed);
            // Built separately from arguments.Types(), so the number of types can differ from the
            // number of nodes.
            std::vector<const Support::SqlTypeMetadata*> types(test.m_types, arguments.m_type.Get());
            if (test.m_nullType)
            {
                // Only the second entry is cleared, which shows that the check looks beyond the
                // first.
                types[1] = nullptr;
            }
            std::string message;
            try
            {
                SumOf2 node(ETArgsMetadata(types.data(), types.size()), std::move(arguments.m_list));
            }
            catch (const std::runtime_error& e)
            {
                message = e.what();
            }
            EXPECT_NE(std::string::npos, message.find(test.m_condition)) << message;
            // Checked while arguments is still in scope: the nodes must have been released by the
            // failed construction, as the list had been moved into it, and not by the end of the
            // block. With three nodes the counter must read 3.
            EXPECT_EQ(static_cast<int>(test.m_nodes), destroyed);
        }
    }
}
}  // namespace ScalarFnTemplatesTest
