#include "ValueTestSupport.h"

#include "SQLEngine/DSIExt/DSIExtFunctors.h"
#include "SQLEngine/ETree/Boolean/ETBooleanExpr.h"
#include "SQLEngine/ETree/ETNodeVisitor.h"
#include "SQLEngine/ETree/ETParameterData.h"
#include "SQLEngine/ETree/ETSatisfyWith.h"
#include "SQLEngine/ETree/Value/ETBinaryArithmeticExpr.h"
#include "SQLEngine/ETree/Value/ETBinaryValueExpr.h"
#include "SQLEngine/ETree/Value/ETBooleanValueExpr.h"
#include "SQLEngine/ETree/Value/ETCachedValueExpr.h"
#include "SQLEngine/ETree/Value/ETParameter.h"
#include "SQLEngine/ETree/Value/ETUnaryValueExpr.h"
#include "SQLEngine/ETree/Value/ETValueList.h"

#include <gtest/gtest.h>

#include <optional>
#include <sqlext.h>

using namespace ValueTest;

namespace
{
    // A character value, or NULL, handed out in the pieces asked for; it counts its reads and
    // resets.
    class CountingText : public ETreeTest::CountingValue
    {
    public:
        explicit CountingText(std::optional<std::string> in_text) : m_text(std::move(in_text)) {}

        bool RetrieveData(Support::DataRequest& io_request) override
        {
            ++m_reads;
            if (!m_text)
            {
                io_request.GetSqlData()->SetNull(true);
                return false;
            }
            return SatisfyWith(io_request, m_text->data(), static_cast<unsigned>(m_text->size()));
        }

        void Reset() override { ++m_resets; }

        std::optional<std::string> m_text;
        int m_reads = 0;
        int m_resets = 0;
    };

    std::string Digits(size_t in_length)
    {
        std::string text;
        for (size_t i = 0; i < in_length; ++i)
        {
            text += static_cast<char>('0' + i % 10);
        }
        return text;
    }

    struct CachedRead
    {
        talvo_int64 m_offset;
        talvo_int64 m_maxSize;
        int m_reads;     // the operand's reads after this one
        bool m_hasMore;  // the wrapper's answer
    };

    struct CacheCase
    {
        const char* m_name;
        std::optional<std::string> m_value;
        std::vector<CachedRead> m_reads;
    };
}

TEST(ETValueBasesTest, TheCacheServesEveryWindowInsideItsPieceAndRefillsOtherwise)
{
    const std::string value = Digits(250);
    const CacheCase cases[] = {
        {"a whole value serves every piece",
         value,
         {{0, -1, 1, false}, {0, 10, 1, true}, {120, 100, 1, true}, {200, 50, 1, false}, {240, -1, 1, false},
          {250, 5, 1, false}}},
        {"a first piece of 100 bytes",
         value,
         {{0, 100, 1, true}, {0, 100, 1, true}, {40, 60, 1, true}, {40, 61, 2, true}, {100, 100, 3, true},
          {150, 50, 3, true}, {200, 100, 4, false}, {230, 10, 4, true}}},
        {"an offset before the cached piece",
         value,
         {{100, -1, 1, false}, {150, -1, 1, false}, {99, 1, 2, true}}},
        {"a piece asked for the rest",
         value,
         {{0, 100, 1, true}, {0, -1, 2, false}, {100, -1, 2, false}}},
        {"NULL", std::nullopt, {{0, -1, 1, false}, {0, 10, 1, false}, {10, 10, 1, false}}},
    };
    AutoPtr<Support::SqlTypeMetadata> type = MakeType(SQL_VARCHAR);
    type->SetLength(300);
    for (const CacheCase& test : cases)
    {
        SCOPED_TRACE(test.m_name);
        CountingText* operand = new CountingText(test.m_value);
        ETCachedValueExpr cached{SharedPtr<ETValueExpr>(operand)};
        Support::DataRequest request = MakeRequest(*type);
        for (const CachedRead& read : test.m_reads)
        {
            SCOPED_TRACE(std::to_string(read.m_offset) + "+" + std::to_string(read.m_maxSize));
            request.SetOffset(read.m_offset);
            request.SetMaxSize(read.m_maxSize);
            request.GetSqlData()->SetNull(false);
            EXPECT_EQ(read.m_hasMore, cached.RetrieveData(request));
            EXPECT_EQ(read.m_reads, operand->m_reads);
            if (!test.m_value)
            {
                EXPECT_TRUE(request.GetSqlData()->IsNull());
                continue;
            }
            const size_t rest = value.size() - static_cast<size_t>(read.m_offset);
            const size_t size = (read.m_maxSize < 0) ? rest : std::min(rest, static_cast<size_t>(read.m_maxSize));
            EXPECT_EQ(value.substr(static_cast<size_t>(read.m_offset), size), Held(request));
        }
    }
}

TEST(ETValueBasesTest, ClearingOrResettingTheCacheReadsTheOperandAgain)
{
    CountingText* operand = new CountingText(std::nullopt);
    ETCachedValueExpr cached{SharedPtr<ETValueExpr>(operand)};
    AutoPtr<Support::SqlTypeMetadata> type = MakeType(SQL_VARCHAR);
    type->SetLength(10);
    Support::DataRequest request = MakeRequest(*type);
    cached.RetrieveData(request);
    cached.RetrieveData(request);
    EXPECT_EQ(1, operand->m_reads);
    cached.ClearCache();
    operand->m_text = "abc";
    request.GetSqlData()->SetNull(false);
    cached.RetrieveData(request);
    EXPECT_EQ(2, operand->m_reads);
    EXPECT_EQ("abc", Held(request));
    EXPECT_EQ(0, operand->m_resets) << "clearing leaves the operand alone";
    cached.Reset();
    EXPECT_EQ(1, operand->m_resets);
    cached.RetrieveData(request);
    EXPECT_EQ(3, operand->m_reads);

    request.SetOffset(4);
    EXPECT_EQ("Assertion", Raised([&] { cached.RetrieveData(request); })) << "past the end of a whole value";
}

TEST(ETValueBasesTest, TheCacheStandsInForItsOperand)
{
    SharedPtr<ETParameterData> data(new ETParameterData(nullptr, 0, false, nullptr));
    ETParameter* parameter = new ETParameter(data);
    ETCachedValueExpr cached{SharedPtr<ETValueExpr>(parameter)};
    EXPECT_EQ(parameter, cached.GetAsParameter());
    EXPECT_EQ("GetAsColumnRef", ETreeTest::RefusedOperation([&] { cached.GetAsColumnRef(); }));
    EXPECT_EQ(ET_NT_CACHED_VALUE_EXPR, cached.GetNodeType());
    EXPECT_EQ("ETCachedValueExpr", cached.GetLogString().GetAsAnsiString(Support::ENC_UTF8));
    EXPECT_EQ(1u, cached.GetChildCount());
    EXPECT_EQ(parameter, cached.GetChild(0));
    EXPECT_EQ("InvalidArgument", Raised([&] { cached.GetChild(1); }));
    EXPECT_FALSE(cached.MarkCell());

    // Visitors meet the operand.
    struct Visitor : public ETNodeVisitor
    {
        void VisitParameter(ETParameter* in_node) override { m_parameter = in_node; }
        void DefaultVisit(ETNode*) override {}
        ETParameter* m_parameter = nullptr;
    } visitor;
    cached.AcceptVisitor(&visitor);
    EXPECT_EQ(parameter, visitor.m_parameter);
    EXPECT_EQ("InvalidArgument", Raised([] { ETCachedValueExpr(SharedPtr<ETValueExpr>()); }));
}

namespace
{
    class FixedPredicate : public ETBooleanExpr
    {
    public:
        void AcceptVisitor(ETNodeVisitor* in_visitor) override { in_visitor->DefaultVisit(this); }
        ETNodeType GetNodeType() const override { return ET_NT_BOOLEAN_TRUE; }
        size_t GetChildCount() const override { return 0; }
        ETNode* GetChild(size_t) override { return nullptr; }
        Support::talvo_wstring GetLogString() const override { return Support::talvo_wstring("FixedPredicate"); }
        void Open() override { m_isOpen = true; }
        void Close() override { m_isOpen = false; }
        bool IsOpen() override { return m_isOpen; }
        ETBoolean Evaluate() override { return m_value; }

        ETBoolean m_value = ET_TRUE;
        bool m_isOpen = false;
    };
}

TEST(ETValueBasesTest, APredicateReadsAsABitOrNull)
{
    FixedPredicate* predicate = new FixedPredicate();
    ETBooleanValueExpr value{AutoPtr<ETBooleanExpr>(predicate)};
    Support::DataRequest request = MakeRequest(*MakeType(SQL_BIT));
    struct Case
    {
        ETBoolean m_truth;
        std::optional<talvo_uint8> m_bit;
    };
    for (const Case& test : {Case{ET_TRUE, 1}, Case{ET_FALSE, 0}, Case{ET_UNKNOWN, std::nullopt}, Case{ET_TRUE, 1}})
    {
        SCOPED_TRACE(test.m_truth);
        predicate->m_value = test.m_truth;
        EXPECT_FALSE(value.RetrieveData(request));
        ASSERT_EQ(!test.m_bit, request.GetSqlData()->IsNull());
        if (test.m_bit)
        {
            EXPECT_EQ(*test.m_bit, *static_cast<talvo_uint8*>(request.GetSqlData()->GetBuffer()));
        }
    }
    value.Open();
    EXPECT_TRUE(predicate->IsOpen());
    EXPECT_TRUE(value.IsOpen());
    value.Close();
    EXPECT_FALSE(value.IsOpen());
    EXPECT_EQ(ET_NT_BOOLEAN_VALUE_EXPR, value.GetNodeType());
    EXPECT_EQ("ETBooleanValueExpr: ", value.GetLogString().GetAsAnsiString(Support::ENC_UTF8));
    EXPECT_EQ(predicate, value.GetChild(0));
    EXPECT_EQ("InvalidArgument", Raised([&] { value.GetChild(1); }));
    Support::DataRequest integer = MakeRequest(*MakeType(SQL_INTEGER));
    EXPECT_EQ("Assertion", Raised([&] { value.RetrieveData(integer); })) << "only BIT";
}

TEST(ETValueBasesTest, AFailedOpenOfAListClosesWhatItOpenedLastFirst)
{
    std::vector<std::string> closes;
    struct Item : public ETreeTest::CountingValue
    {
        Item(std::vector<std::string>& io_closes, std::string in_name, bool in_fail)
            : CountingValue(nullptr, in_fail), m_log(io_closes), m_name(std::move(in_name))
        {
        }
        void Close() override
        {
            CountingValue::Close();
            m_log.push_back(m_name);
        }
        std::vector<std::string>& m_log;
        std::string m_name;
    };
    Item* first = new Item(closes, "first", false);
    Item* second = new Item(closes, "second", false);
    Item* third = new Item(closes, "third", true);
    ETValueList list;
    EXPECT_TRUE(list.IsOpen()) << "an empty list";
    list.AppendNode(SharedPtr<ETValueExpr>(first));
    list.AppendNode(SharedPtr<ETValueExpr>(second));
    list.AppendNode(SharedPtr<ETValueExpr>(third));
    EXPECT_THROW(list.Open(), std::runtime_error);
    EXPECT_EQ((std::vector<std::string>{"second", "first"}), closes);
    EXPECT_FALSE(first->IsOpen());
    EXPECT_FALSE(list.IsOpen());

    third->m_failOpen = false;
    list.Open();
    EXPECT_TRUE(list.IsOpen());
    second->Close();
    EXPECT_FALSE(list.IsOpen());
    EXPECT_TRUE(list.IsOpen(0));
    EXPECT_FALSE(list.IsOpen(1));
    EXPECT_EQ("Assertion", Raised([&] { list.IsOpen(3); }));
    EXPECT_EQ("Assertion", Raised([&] { list.IsOpen(-1); }));
}

namespace
{
    // A data store's negation that counts its calls.
    class CountingNegation : public DSIExtUnaryValueFunctor
    {
    public:
        explicit CountingNegation(int& io_calls) : m_calls(io_calls) {}

        bool Evaluate(Support::DataRequest& io_request) override
        {
            ++m_calls;
            const talvo_int32 operand = *static_cast<talvo_int32*>(m_data->GetSqlData()->GetBuffer());
            *static_cast<talvo_int32*>(io_request.GetSqlData()->GetBuffer()) = -operand;
            return false;
        }

        int& m_calls;
    };
}

TEST(ETValueBasesTest, AStoresNegationIsNotAskedForANullOperand)
{
    AutoPtr<Support::SqlTypeMetadata> type = MakeType(SQL_INTEGER);
    int calls = 0;
    SharedPtr<ETParameterData> data(new ETParameterData(nullptr, 0, false, nullptr));
    ETUnaryArithmeticExpr negation(*type, SharedPtr<ETValueExpr>(new ETParameter(data)),
                                   AutoPtr<DSIExtUnaryValueFunctor>(new CountingNegation(calls)));
    Support::DataRequest request = MakeRequest(*type);
    EXPECT_FALSE(negation.RetrieveData(request));
    EXPECT_TRUE(request.GetSqlData()->IsNull());
    EXPECT_EQ(0, calls);

    const talvo_int32 five = 5;
    data->SetInputData(&five, sizeof(five));
    request.GetSqlData()->SetNull(false);
    negation.RetrieveData(request);
    EXPECT_EQ(1, calls);
    EXPECT_EQ(-5, *static_cast<talvo_int32*>(request.GetSqlData()->GetBuffer()));
    EXPECT_EQ("ETUnaryArithmeticExpr - (unary)", negation.GetLogString().GetAsAnsiString(Support::ENC_UTF8));
    EXPECT_EQ(ET_NT_NEGATE, negation.GetNodeType());
}

namespace
{
    // An operand that writes each call it gets into a shared log.
    class LoggingValue : public ETreeTest::CountingValue
    {
    public:
        LoggingValue(std::vector<std::string>& io_log, std::string in_name) : m_log(io_log), m_name(std::move(in_name)) {}

        void Open() override
        {
            m_log.push_back("open " + m_name);
            CountingValue::Open();
        }
        void Close() override
        {
            m_log.push_back("close " + m_name);
            CountingValue::Close();
        }
        bool IsOpen() override
        {
            m_log.push_back("ask " + m_name);
            return CountingValue::IsOpen();
        }
        void Reset() override { m_log.push_back("reset " + m_name); }

        std::vector<std::string>& m_log;
        std::string m_name;
    };

    template <typename BaseT>
    class Concrete : public BaseT
    {
    public:
        using BaseT::BaseT;
        void AcceptVisitor(ETNodeVisitor*) override {}
        ETNodeType GetNodeType() const override { return ET_NT_SCALAR_FN; }
        Support::talvo_wstring GetLogString() const override { return Support::talvo_wstring("Concrete"); }
        bool RetrieveData(Support::DataRequest&) override { return false; }
    };

    struct Unary : public Concrete<ETUnaryValueExpr>
    {
        explicit Unary(SharedPtr<ETValueExpr> in_operand) : Concrete(std::move(in_operand)) {}
    };

    struct Binary : public Concrete<ETBinaryValueExpr>
    {
        Binary(SharedPtr<ETValueExpr> in_left, SharedPtr<ETValueExpr> in_right)
            : Concrete(std::move(in_left), std::move(in_right))
        {
        }
    };
}

TEST(ETValueBasesTest, OperandBasesPassTheProtocolToTheirOperandsInOrder)
{
    std::vector<std::string> log;
    LoggingValue* left = new LoggingValue(log, "left");
    Binary binary(SharedPtr<ETValueExpr>(left), SharedPtr<ETValueExpr>(new LoggingValue(log, "right")));
    EXPECT_FALSE(binary.IsOpen());
    binary.Open();
    EXPECT_TRUE(binary.IsOpen());
    binary.Reset();
    binary.Close();
    EXPECT_EQ((std::vector<std::string>{"ask left", "open left", "open right", "ask left", "ask right", "reset left",
                                        "reset right", "close left", "close right"}),
              log)
        << "the right operand is not asked while the left one is closed";
    EXPECT_EQ(2u, binary.GetChildCount());
    EXPECT_EQ(left, binary.GetChild(0));
    EXPECT_EQ("InvalidArgument", Raised([&] { binary.GetChild(2); }));
    EXPECT_EQ("InvalidArgument", Raised([&] { Binary(SharedPtr<ETValueExpr>(), SharedPtr<ETValueExpr>(left)); }));

    log.clear();
    Unary unary{SharedPtr<ETValueExpr>(new LoggingValue(log, "operand"))};
    unary.Open();
    EXPECT_TRUE(unary.IsOpen());
    unary.Reset();
    unary.Close();
    EXPECT_EQ((std::vector<std::string>{"open operand", "ask operand", "reset operand", "close operand"}), log);
    EXPECT_EQ("InvalidArgument", Raised([&] { unary.GetChild(1); }));
    EXPECT_EQ("InvalidArgument", Raised([] { Unary(SharedPtr<ETValueExpr>()); }));
}
