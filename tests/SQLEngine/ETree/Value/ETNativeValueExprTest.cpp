#include "ValueTestSupport.h"

#include "SQLEngine/DSIExt/DSIExtNativeValueExpression.h"
#include "SQLEngine/DSIExt/DSIExtParameterValues.h"
#include "SQLEngine/ETree/ETSatisfyWith.h"
#include "SQLEngine/ETree/Value/ETLiteral.h"
#include "SQLEngine/ETree/Value/ETNativeValueExpr.h"

#include <gtest/gtest.h>

#include <sqlext.h>

using namespace ValueTest;

namespace
{
    // Joins the names and the values of its PASSING parameters, read when it is executed, into
    // "name=value" text; it counts its executions and may refuse one.
    class JoiningExpression : public DSIExtNativeValueExpression
    {
    public:
        class Result : public DSIExtNativeValueResult
        {
        public:
            explicit Result(std::string in_text) : m_text(std::move(in_text)) {}

            bool RetrieveData(Support::DataRequest& io_request) override
            {
                return SatisfyWith(io_request, m_text.data(), static_cast<unsigned>(m_text.size()));
            }

            std::string m_text;
        };

        void SetParameterMetadata(Support::AutoVector<Support::SqlTypeMetadata>&, bool) override {}

        AutoPtr<DSIExtNativeValueResult> Execute(std::vector<DSIExtNamedInputParameterValue>& in_parameters) override
        {
            ++m_executions;
            if (m_fail)
            {
                throw std::runtime_error("execution refused");
            }
            std::string text = std::to_string(m_executions) + ":";
            for (DSIExtNamedInputParameterValue& parameter : in_parameters)
            {
                Support::DataRequest& request = parameter.GetDataRequest();
                parameter.GetValueExpr()->RetrieveData(request);
                text += " " + parameter.GetName().GetAsAnsiString(Support::ENC_UTF8) + "=" + Held(request);
            }
            return AutoPtr<DSIExtNativeValueResult>(new Result(text));
        }

        bool UpdateReturningMetadata(const Support::SqlTypeMetadata& in_metadata,
                                     AutoPtr<Support::SqlTypeMetadata>& io_expected) override
        {
            io_expected = MakeType(SQL_WVARCHAR);
            return SQL_WVARCHAR != in_metadata.GetSqlType();
        }

        int m_executions = 0;
        bool m_fail = false;
    };

    // A node over PASSING values a and b, two character literals; c, a third value, has no name.
    struct NativeFixture
    {
        NativeFixture()
            : m_text(MakeType(SQL_VARCHAR)), m_expression(new JoiningExpression()), m_values(new ETValueList())
        {
            m_text->SetLength(50);
            for (const char* text : {"x", "yz", "unused"})
            {
                m_values->AppendNode(ETLiteralFactory::MakeNewLiteral(Support::talvo_wstring(text), *m_text));
            }
            m_types = {m_text.Get(), m_text.Get()};
            m_list = m_values.Get();
            m_node.reset(new ETNativeValueExpr(SharedPtr<DSIExtNativeValueExpression>(m_expression), m_types.data(), 2,
                                               {Support::talvo_wstring("a"), Support::talvo_wstring("b")},
                                               std::move(m_values)));
        }

        std::string Read()
        {
            Support::DataRequest request = MakeRequest(*m_text);
            m_node->RetrieveData(request);
            return Held(request);
        }

        AutoPtr<Support::SqlTypeMetadata> m_text;
        JoiningExpression* m_expression;
        AutoPtr<ETValueList> m_values;
        ETValueList* m_list;
        std::vector<const Support::SqlTypeMetadata*> m_types;
        std::unique_ptr<ETNativeValueExpr> m_node;
    };
}

TEST(ETNativeValueExprTest, EachOpenEvaluatesOnceOverThePassingValues)
{
    NativeFixture native;
    EXPECT_FALSE(native.m_node->IsOpen());
    native.m_node->Open();
    EXPECT_TRUE(native.m_node->IsOpen());
    EXPECT_EQ("1: a=x b=yz", native.Read());
    EXPECT_EQ("1: a=x b=yz", native.Read()) << "every read reads the same result";
    EXPECT_EQ(1, native.m_expression->m_executions);
    EXPECT_EQ("LogicError", Raised([&] { native.m_node->Open(); })) << "open twice";
    EXPECT_TRUE(native.m_node->IsOpen());

    native.m_node->Close();
    EXPECT_FALSE(native.m_node->IsOpen());
    EXPECT_EQ("1: a=x b=yz", native.Read()) << "the result stays until the next Open";
    native.m_node->Open();
    EXPECT_EQ("2: a=x b=yz", native.Read());
}

TEST(ETNativeValueExprTest, ARefusedEvaluationLeavesThePassingValuesClosed)
{
    NativeFixture native;
    ETreeTest::CountingValue* watched = new ETreeTest::CountingValue();
    native.m_list->AppendNode(SharedPtr<ETValueExpr>(watched));
    native.m_expression->m_fail = true;
    EXPECT_THROW(native.m_node->Open(), std::runtime_error);
    EXPECT_FALSE(native.m_node->IsOpen());
    EXPECT_FALSE(watched->IsOpen());
    EXPECT_EQ(1, watched->m_closes);
    native.m_expression->m_fail = false;
    native.m_node->Open();
    EXPECT_TRUE(watched->IsOpen());
}

TEST(ETNativeValueExprTest, ItsChildrenAreThePassingValuesAndItsTypeComesFromTheExpression)
{
    NativeFixture native;
    EXPECT_EQ(3u, native.m_node->GetChildCount());
    EXPECT_EQ(native.m_list->GetChild(1), native.m_node->GetChild(1));
    EXPECT_EQ("Assertion", Raised([&] { native.m_node->GetChild(3); }));
    EXPECT_EQ(native.m_node.get(), native.m_node->GetAsNativeValueExpr());
    EXPECT_EQ(ET_NT_NATIVE_VALUE_EXPR, native.m_node->GetNodeType());
    EXPECT_EQ("ETNativeValueExpr", native.m_node->GetLogString().GetAsAnsiString(Support::ENC_UTF8));

    EXPECT_EQ(nullptr, native.m_node->GetExpectedReturningMetadata());
    EXPECT_TRUE(native.m_node->UpdateReturningMetadata(*native.m_text));
    ASSERT_NE(nullptr, native.m_node->GetExpectedReturningMetadata());
    EXPECT_EQ(SQL_WVARCHAR, native.m_node->GetExpectedReturningMetadata()->GetSqlType());
}

TEST(ETNativeValueExprTest, AMissingPartIsRefusedWhenTheNodeIsMade)
{
    NativeFixture native;
    const std::vector<Support::talvo_wstring> oneName{Support::talvo_wstring("a")};
    SharedPtr<DSIExtNativeValueExpression> expression(new JoiningExpression());
    EXPECT_EQ("InvalidArgument", Raised([&] {
                  ETNativeValueExpr(SharedPtr<DSIExtNativeValueExpression>(), native.m_types.data(), 1, oneName,
                                    AutoPtr<ETValueList>(new ETValueList()));
              }));
    EXPECT_EQ("InvalidArgument",
              Raised([&] { ETNativeValueExpr(expression, native.m_types.data(), 1, oneName, AutoPtr<ETValueList>()); }));
    EXPECT_EQ("InvalidArgument", Raised([&] {
                  ETNativeValueExpr(expression, native.m_types.data(), 2, oneName, AutoPtr<ETValueList>(new ETValueList()));
              }));
}
