// The system function nodes: DATABASE and USER from the connection, NULL, IFNULL with each
// argument type and in pieces, and the call of a function the data engine supplies.

#include "ScalarFnValues.h"

#include "SQLEngine/DSIExt/DSIExtDataEngineContext.h"
#include "SQLEngine/DSIExt/EngineTestSupport.h"
#include "SQLEngine/ETree/ETSatisfyWith.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETCustomFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETDatabaseFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETIfNullFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETNullFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETUserFn.h"
#include "Support/PlatformAbstraction/Platform.h"
#include "Support/TypedDataWrapper/AttributeData.h"
#include "Support/TypedDataWrapper/TDWDate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <sqlext.h>

using namespace ScalarFnTest;
using Support::AttributeData;
using Support::talvo_wstring;

namespace
{
    class ETSystemFunctionsTest : public ::testing::Test
    {
    protected:
        void SetUp() override { Support::Platform::InitializePlatform(false, Support::Platform::ODBC_DRIVER); }
        void TearDown() override { Support::Platform::UninitializePlatform(); }

        void SetConnectionText(DSI::DSIConnPropertyKey in_key, const talvo_wstring& in_value)
        {
            m_statement.m_engineConnection.Set(in_key, AttributeData::MakeNewWStringAttributeData(in_value));
        }

        /// The node's text in a narrow and in a wide result, "NULL" for NULL.
        static std::pair<std::string, std::string> Texts(ETValueExpr& in_node)
        {
            auto text = [&](talvo_int16 in_type) {
                Evaluation result = EvaluateOnce(in_node, *MakeType(in_type));
                return result.IsNull() ? std::string("NULL") : result.Text();
            };
            return {text(SQL_VARCHAR), text(SQL_WVARCHAR)};
        }

        TalvoTest::EngineTestStatement m_statement;
    };

    TEST_F(ETSystemFunctionsTest, DatabaseAndUserAreTheConnectionsTexts)
    {
        SetConnectionText(DSI::DSI_CONN_USER_NAME, talvo_wstring(L"J\u00fcrgen"));
        TalvoTest::MemoryEngine engine(&m_statement);
        SharedPtr<DSIExtDataEngineContext> context = engine.GetContext();
        SharedPtr<ETValueExpr> database(new ETDatabaseFn(*context));
        SharedPtr<ETValueExpr> user(new ETUserFn(*context));
        const std::pair<std::string, std::string> main("main", "main");
        const std::pair<std::string, std::string> name("J\xc3\xbcrgen", "J\xc3\xbcrgen");
        EXPECT_EQ(main, Texts(*database));
        EXPECT_EQ(name, Texts(*user));
        // Fixed when the node was built: a later change of the connection is not seen.
        SetConnectionText(DSI::DSI_CONN_USER_NAME, talvo_wstring(L"other"));
        EXPECT_EQ(name, Texts(*user));
        EXPECT_EQ(main, Texts(*database));
        EXPECT_EQ("ETDatabaseFn", database->GetLogString().GetAsAnsiString(Support::ENC_UTF8));
        EXPECT_EQ("ETUserFn", user->GetLogString().GetAsAnsiString(Support::ENC_UTF8));
    }

    TEST_F(ETSystemFunctionsTest, NoCatalogOrUserGivesNull)
    {
        SetConnectionText(DSI::DSI_CONN_CURRENT_CATALOG, talvo_wstring());
        SetConnectionText(DSI::DSI_CONN_USER_NAME, talvo_wstring());
        TalvoTest::MemoryEngine engine(&m_statement);
        SharedPtr<DSIExtDataEngineContext> context = engine.GetContext();
        const std::pair<std::string, std::string> null("NULL", "NULL");
        EXPECT_EQ(null, Texts(*SharedPtr<ETValueExpr>(new ETDatabaseFn(*context))));
        EXPECT_EQ(null, Texts(*SharedPtr<ETValueExpr>(new ETUserFn(*context))));
    }

    TEST_F(ETSystemFunctionsTest, DatabaseComesInPieces)
    {
        SetConnectionText(DSI::DSI_CONN_CURRENT_CATALOG, talvo_wstring(L"warehouse"));
        TalvoTest::MemoryEngine engine(&m_statement);
        SharedPtr<ETValueExpr> database(new ETDatabaseFn(*engine.GetContext()));
        database->Open();
        const TwoPieces pieces = ReadInTwoPieces(*database, *MakeType(SQL_VARCHAR), 4);
        EXPECT_EQ("ware", pieces.first);
        EXPECT_TRUE(pieces.firstMore);
        EXPECT_EQ("house", pieces.rest);
        EXPECT_FALSE(pieces.restMore);
    }

    TEST(ETSystemFunctionsNullTest, NullOnEveryRow)
    {
        SharedPtr<ETValueExpr> node(new ETNullFn());
        node->Open();
        for (talvo_int16 type : {SQL_INTEGER, SQL_VARCHAR, SQL_TYPE_DATE})
        {
            EXPECT_TRUE(Evaluation(*node, *MakeType(type)).IsNull());
        }
        node->Close();
    }

    // A value that counts its reads; it answers its values in turn, the last one from then on
    // (nullopt is NULL).
    class ScriptedInteger : public ETreeTest::CountingValue
    {
    public:
        explicit ScriptedInteger(std::vector<std::optional<talvo_int32>> in_values) : m_values(std::move(in_values)) {}
        bool RetrieveData(Support::DataRequest& io_request) override
        {
            const std::optional<talvo_int32> value = m_values[std::min(m_reads, m_values.size() - 1)];
            ++m_reads;
            if (!value)
            {
                io_request.GetSqlData()->SetNull(true);
                return false;
            }
            *static_cast<talvo_int32*>(io_request.GetSqlData()->GetBuffer()) = *value;
            return false;
        }
        std::vector<std::optional<talvo_int32>> m_values;
        size_t m_reads = 0;
    };

    struct IfNullCase
    {
        talvo_int16 type;
        const char* value;
        const char* replacement;
        const char* expected;
    };

    TEST(ETSystemFunctionsIfNullTest, ValueOrReplacementInTheirType)
    {
        const IfNullCase cases[] = {
            {SQL_VARCHAR, nullptr, "x", "x"},     {SQL_VARCHAR, "a", "x", "a"},
            {SQL_VARCHAR, nullptr, nullptr, "NULL"}, {SQL_VARCHAR, "", "x", ""},
            {SQL_WVARCHAR, nullptr, "\xe2\x82\xac", "\xe2\x82\xac"}, {SQL_WVARCHAR, "\xc3\xa9", "x", "\xc3\xa9"},
            {SQL_INTEGER, nullptr, "5", "5"},     {SQL_INTEGER, "-7", "5", "-7"},
            {SQL_INTEGER, "0", nullptr, "0"},     {SQL_DOUBLE, nullptr, "2.5", "2.5"},
            {SQL_TYPE_DATE, nullptr, "2024-02-29", "2024-02-29"},
        };
        for (const IfNullCase& c : cases)
        {
            SCOPED_TRACE(std::to_string(c.type) + " " + (c.value ? c.value : "NULL"));
            SharedPtr<ETValueExpr> node =
                Make<ETIfNullFn>({LitOrNull(c.type, c.value), LitOrNull(c.type, c.replacement)});
            Evaluation result = EvaluateOnce(*node, *MakeType(c.type));
            std::string shown = "NULL";
            if (!result.IsNull())
            {
                switch (c.type)
                {
                    case SQL_INTEGER: shown = std::to_string(result.As<talvo_int32>()); break;
                    case SQL_DOUBLE: shown = std::to_string(result.As<double>()).substr(0, 3); break;
                    case SQL_TYPE_DATE: shown = result.As<Support::TDWDate>().ToString(); break;
                    default: shown = result.Text();
                }
            }
            EXPECT_EQ(c.expected, shown);
        }
    }

    TEST(ETSystemFunctionsIfNullTest, EachArgumentIsEvaluatedOncePerRequestAtMost)
    {
        // A value read again would answer 2; the first read decides and is the one served.
        ScriptedInteger* value = new ScriptedInteger({1, 2});
        ScriptedInteger* replacement = new ScriptedInteger({9});
        SharedPtr<ETValueExpr> node =
            Make<ETIfNullFn>({Arg{ScalarFnTest::TypeOf(SQL_INTEGER), SharedPtr<ETValueExpr>(value)},
                              Arg{ScalarFnTest::TypeOf(SQL_INTEGER), SharedPtr<ETValueExpr>(replacement)}});
        EXPECT_EQ(1, EvaluateOnce(*node, *MakeType(SQL_INTEGER)).As<talvo_int32>());
        EXPECT_EQ(1u, value->m_reads);
        EXPECT_EQ(0u, replacement->m_reads);

        // NULL first: the replacement fills the result.
        ScriptedInteger* nullValue = new ScriptedInteger({std::nullopt, 3});
        SharedPtr<ETValueExpr> other =
            Make<ETIfNullFn>({Arg{ScalarFnTest::TypeOf(SQL_INTEGER), SharedPtr<ETValueExpr>(nullValue)}, Lit(SQL_INTEGER, "9")});
        EXPECT_EQ(9, EvaluateOnce(*other, *MakeType(SQL_INTEGER)).As<talvo_int32>());
        EXPECT_EQ(1u, nullValue->m_reads);
    }

    TEST(ETSystemFunctionsIfNullTest, LongTextInPiecesFromTheArgumentChosen)
    {
        const std::string longText(300, 'v');
        std::string replacementText;
        for (int i = 0; i < 300; ++i)
        {
            replacementText += static_cast<char>('a' + i % 26);
        }
        for (const char* value : {longText.c_str(), static_cast<const char*>(nullptr)})
        {
            SCOPED_TRACE(value ? "value" : "NULL value");
            SharedPtr<ETValueExpr> node = Make<ETIfNullFn>(
                {LitOrNull(SQL_LONGVARCHAR, value), Lit(SQL_LONGVARCHAR, replacementText.c_str())});
            node->Open();
            Support::DataRequest request = MakeRequest(*MakeType(SQL_LONGVARCHAR));
            std::string whole;
            bool more = true;
            for (talvo_int64 offset = 0; more; offset += 100)
            {
                request.SetOffset(offset);
                request.SetMaxSize(100);
                more = node->RetrieveData(request);
                whole += Held(request);
            }
            node->Close();
            EXPECT_EQ(value ? longText : replacementText, whole);
        }
    }

    // A data engine's function: the sum of its INTEGER arguments as text, "sum=<n>"; counts its
    // executions.
    class SumAsText : public DSIExtScalarFunction
    {
    public:
        explicit SumAsText(size_t in_arity) : m_type(MakeType(SQL_INTEGER)), m_types(in_arity, m_type.Get()) {}

        void GetName(talvo_wstring& out_name) override { out_name = talvo_wstring(L"SUMTEXT"); }
        talvo_thirdparty_zrk::span<const Support::SqlTypeMetadata* const> GetInputMetadata() override
        {
            return talvo_thirdparty_zrk::span<const Support::SqlTypeMetadata* const>(m_types.data(), m_types.size());
        }
        const Support::SqlTypeMetadata* GetOutputMetadata() override { return nullptr; }
        bool UpdateMetadata(const Support::SqlTypeMetadata* const*, size_t, bool) override { return false; }

        void Execute(std::vector<DSIExtInputParameterValue>& in_inputValues) override
        {
            ++m_executions;
            long long sum = 0;
            for (DSIExtInputParameterValue& input : in_inputValues)
            {
                input.GetValueExpr()->RetrieveData(input.GetDataRequest());
                sum += *static_cast<talvo_int32*>(input.GetDataRequest().GetSqlData()->GetBuffer());
            }
            m_result = "sum=" + std::to_string(sum);
        }

        bool RetrieveData(Support::SqlData& io_data, talvo_int64 in_offset, talvo_int64 in_maxSize) override
        {
            const size_t start = std::min(static_cast<size_t>(in_offset), m_result.size());
            const size_t count = (in_maxSize < 0) ? m_result.size() - start
                                                  : std::min(static_cast<size_t>(in_maxSize), m_result.size() - start);
            io_data.SetLength(static_cast<talvo_uint32>(count));
            std::memcpy(io_data.GetBuffer(), m_result.data() + start, count);
            return start + count < m_result.size();
        }

        AutoPtr<Support::SqlTypeMetadata> m_type;
        std::vector<const Support::SqlTypeMetadata*> m_types;
        std::string m_result;
        int m_executions = 0;
    };

    TEST(ETSystemFunctionsCustomTest, ExecutesOncePerValueAndServesThePieces)
    {
        SumAsText* function = new SumAsText(2);
        SharedPtr<DSIExtScalarFunction> shared(function);
        ArgList arguments({Arg{ScalarFnTest::TypeOf(SQL_INTEGER), SharedPtr<ETValueExpr>(new ScriptedInteger({40}))},
                           Arg{ScalarFnTest::TypeOf(SQL_INTEGER), SharedPtr<ETValueExpr>(new ScriptedInteger({2}))}});
        SharedPtr<ETValueExpr> node(new ETCustomFn(shared, std::move(arguments.m_list)));
        EXPECT_EQ(2u, node->GetChildCount());
        EXPECT_EQ("ETCustomFn: SUMTEXT", node->GetLogString().GetAsAnsiString(Support::ENC_UTF8));
        EXPECT_FALSE(node->IsOpen());
        node->Open();
        EXPECT_TRUE(node->IsOpen());
        Support::DataRequest request = MakeRequest(*MakeType(SQL_VARCHAR));
        request.SetMaxSize(4);
        EXPECT_TRUE(node->RetrieveData(request));
        EXPECT_EQ("sum=", Held(request));
        request.SetOffset(4);
        EXPECT_FALSE(node->RetrieveData(request));
        EXPECT_EQ("42", Held(request));
        EXPECT_EQ(1, function->m_executions);
        node->Close();
        EXPECT_FALSE(node->IsOpen());
        EXPECT_EQ("Assertion", Raised([&] { node->GetChild(2); }));
    }

    TEST(ETSystemFunctionsCustomTest, ArgumentsMustMatchTheInputTypes)
    {
        SharedPtr<DSIExtScalarFunction> function(new SumAsText(3));
        ArgList arguments({Lit(SQL_INTEGER, "1"), Lit(SQL_INTEGER, "2")});
        AutoPtr<ETValueList> list = std::move(arguments.m_list);
        EXPECT_EQ("Assertion", Raised([&] { ETCustomFn node(function, std::move(list)); }));

        // Without arguments it is always open.
        SharedPtr<ETValueExpr> none(new ETCustomFn(SharedPtr<DSIExtScalarFunction>(new SumAsText(0)),
                                                   AutoPtr<ETValueList>(new ETValueList())));
        EXPECT_TRUE(none->IsOpen());
        EXPECT_EQ("sum=0", EvaluateOnce(*none, *MakeType(SQL_VARCHAR)).Text());
    }
}
