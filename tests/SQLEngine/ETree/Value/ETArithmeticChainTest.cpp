// Arithmetic chains down the left operands, as long as the parser builds them, on a 1 MiB stack:
// opened, read, reset, closed and destroyed with their leaves called in the order one node
// calling the next gives (left to right), and the value of the left-to-right fold.

#include "ArithmeticTestNodes.h"

#include "SQLEngine/Core/SESqlEngineException.h"
#include "common/SmallStack.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ETArithmeticChainTestScope
{
using namespace ScriptedOperands;

// One event of a leaf: 'o' open, 'c' close, 'r' reset, 'd' read, and the leaf's place.
typedef std::vector<std::pair<char, size_t>> Log;

// A BIGINT leaf that logs what it is asked, in the one log of its chain.
class LoggedLeaf : public ScriptedValue<long long>
{
public:
    LoggedLeaf(std::optional<long long> in_value, size_t in_place, Log& io_log, int* io_destroyed)
        : ScriptedValue<long long>(in_value, io_destroyed), m_place(in_place), m_log(io_log)
    {
    }

    void Open() override
    {
        m_log.emplace_back('o', m_place);
        CountingValue::Open();
    }
    void Close() override
    {
        m_log.emplace_back('c', m_place);
        CountingValue::Close();
    }
    void Reset() override { m_log.emplace_back('r', m_place); }
    bool RetrieveData(Support::DataRequest& io_request) override
    {
        m_log.emplace_back('d', m_place);
        return ScriptedValue<long long>::RetrieveData(io_request);
    }

    const size_t m_place;
    Log& m_log;
};

// ((v0 op1 v1) op2 v2) ..., built in a loop; in_leaves keeps each leaf.
SharedPtr<ETValueExpr> BuildChain(const std::vector<SEArithmeticExprType>& in_ops,
                                  const std::vector<std::optional<long long>>& in_values,
                                  const Support::SqlTypeMetadata& in_type, Log& io_log,
                                  int* io_destroyed, std::vector<LoggedLeaf*>& out_leaves)
{
    auto leaf = [&](size_t in_place)
    {
        out_leaves.push_back(new LoggedLeaf(in_values[in_place], in_place, io_log, io_destroyed));
        return SharedPtr<ETValueExpr>(out_leaves.back());
    };
    SharedPtr<ETValueExpr> chain = leaf(0);
    for (size_t i = 1; i < in_values.size(); ++i)
    {
        chain = MakeArithmetic<long long>(in_ops[i], in_type, std::move(chain), leaf(i));
    }
    return chain;
}

// The left-to-right fold of the SQL rules over exact integers: NULL when any value is.
std::optional<long long> Fold(const std::vector<SEArithmeticExprType>& in_ops,
                              const std::vector<std::optional<long long>>& in_values)
{
    std::optional<long long> total = in_values[0];
    for (size_t i = 1; i < in_values.size(); ++i)
    {
        if (!total || !in_values[i])
        {
            total.reset();
            continue;
        }
        const long long v = *in_values[i];
        switch (in_ops[i])
        {
            case SE_ARITH_ADDITION:
                *total += v;
                break;
            case SE_ARITH_SUBTRACTION:
                *total -= v;
                break;
            case SE_ARITH_MULTIPLICATION:
                *total *= v;
                break;
            default:
                *total /= v;
                break;
        }
    }
    return total;
}

// The places of the events of in_kind, in their order.
std::vector<size_t> PlacesOf(const Log& in_log, char in_kind)
{
    std::vector<size_t> places;
    for (const auto& event : in_log)
    {
        if (in_kind == event.first)
        {
            places.push_back(event.second);
        }
    }
    return places;
}

const size_t PARSER_TERMS = 29990;

struct ChainCase
{
    const char* m_name;
    // The operator before term i (i > 0) and term i's value.
    std::function<SEArithmeticExprType(size_t)> m_op;
    std::function<std::optional<long long>(size_t)> m_value;
};

TEST(ETArithmeticChainTest, ChainsOfTheParsersLengthRunAndGoOnASmallStack)
{
    const ChainCase cases[] = {
        {"a + b + ...", [](size_t) { return SE_ARITH_ADDITION; },
         [](size_t i) { return static_cast<long long>(i); }},
        {"a - b - ...", [](size_t) { return SE_ARITH_SUBTRACTION; },
         [](size_t i) { return static_cast<long long>(i % 7); }},
        {"a * b * ...", [](size_t) { return SE_ARITH_MULTIPLICATION; },
         [](size_t i) { return (0 == i) ? 5LL : ((0 == i % 3) ? -1LL : 1LL); }},
        {"a / b / ...", [](size_t) { return SE_ARITH_DIVISION; },
         [](size_t i) { return (0 == i) ? 1000000007LL : ((0 == i % 5) ? -1LL : 1LL); }},
        {"+ - * / in turn",
         [](size_t i)
         {
             const SEArithmeticExprType ops[] = {SE_ARITH_ADDITION, SE_ARITH_MULTIPLICATION,
                                                 SE_ARITH_SUBTRACTION, SE_ARITH_DIVISION};
             return ops[i % 4];
         },
         [](size_t i) { return static_cast<long long>(i % 4 + 1); }},
        {"a NULL in the middle", [](size_t) { return SE_ARITH_ADDITION; },
         [](size_t i) {
             return (PARSER_TERMS / 2 == i) ? std::optional<long long>()
                                            : std::optional<long long>(1);
         }},
    };
    Support::AutoPtr<Support::SqlTypeMetadata> type = MetadataOf(SQL_BIGINT, false);
    for (const ChainCase& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        std::vector<SEArithmeticExprType> ops(PARSER_TERMS, SE_ARITH_ADDITION);
        std::vector<std::optional<long long>> values(PARSER_TERMS);
        for (size_t i = 0; i < PARSER_TERMS; ++i)
        {
            ops[i] = c.m_op(i);
            values[i] = c.m_value(i);
        }
        const std::optional<long long> expected = Fold(ops, values);
        std::vector<size_t> inOrder(PARSER_TERMS);
        for (size_t i = 0; i < PARSER_TERMS; ++i)
        {
            inOrder[i] = i;
        }
        Log log;
        int destroyed = 0;
        TalvoTest::OnSmallStack(
            [&]
            {
                std::vector<LoggedLeaf*> leaves;
                SharedPtr<ETValueExpr> chain =
                    BuildChain(ops, values, *type, log, &destroyed, leaves);
                chain->Open();
                EXPECT_TRUE(chain->IsOpen());
                for (int row = 0; row < 2; ++row)
                {
                    Support::DataRequest result(*type, true);
                    chain->RetrieveData(result);
                    Support::SqlData& data = *result.GetSqlData();
                    EXPECT_EQ(!expected, data.IsNull());
                    if (expected && !data.IsNull())
                    {
                        EXPECT_EQ(*expected, *static_cast<long long*>(data.GetBuffer()));
                    }
                    chain->Reset();
                }
                // A closed leaf makes the chain closed, without asking the leaves after it.
                leaves[PARSER_TERMS - 2]->CountingValue::Close();
                EXPECT_FALSE(chain->IsOpen());
                leaves[0]->CountingValue::Close();
                EXPECT_FALSE(chain->IsOpen());
                leaves[0]->CountingValue::Open();
                leaves[PARSER_TERMS - 2]->CountingValue::Open();
                chain->Close();
                EXPECT_FALSE(chain->IsOpen());
            });
        EXPECT_EQ(static_cast<int>(PARSER_TERMS), destroyed);
        EXPECT_EQ(inOrder, PlacesOf(log, 'o'));
        EXPECT_EQ(inOrder, PlacesOf(log, 'c'));
        std::vector<size_t> twice(inOrder);
        twice.insert(twice.end(), inOrder.begin(), inOrder.end());
        EXPECT_EQ(twice, PlacesOf(log, 'd'));
        EXPECT_EQ(twice, PlacesOf(log, 'r'));
    }
}

// A link that another holder keeps outlives the chain above it and still reads its own part;
// an error below the top leaves through the top, and the next read starts afresh.
TEST(ETArithmeticChainTest, ASharedLinkOutlivesItsChainAndErrorsPassThrough)
{
    Support::AutoPtr<Support::SqlTypeMetadata> type = MetadataOf(SQL_BIGINT, false);
    const size_t terms = 5000;
    std::vector<SEArithmeticExprType> ops(terms, SE_ARITH_ADDITION);
    std::vector<std::optional<long long>> values(terms, std::optional<long long>(2));
    Log log;
    int destroyed = 0;
    TalvoTest::OnSmallStack(
        [&]
        {
            std::vector<LoggedLeaf*> leaves;
            SharedPtr<ETValueExpr> chain = BuildChain(ops, values, *type, log, &destroyed, leaves);
            // The link over the first 100 terms.
            SharedPtr<ETValueExpr> kept(chain.Get());
            for (size_t i = terms; 100 < i; --i)
            {
                kept = SharedPtr<ETValueExpr>(static_cast<ETValueExpr*>(kept->GetChild(0)));
            }

            Support::DataRequest result(*type, true);
            leaves[3000]->m_throw = true;
            EXPECT_THROW(chain->RetrieveData(result), std::runtime_error);
            leaves[3000]->m_throw = false;
            // A zero divisor below the top is the engine's error.
            values[4000] = 0;
            chain = BuildChain(std::vector<SEArithmeticExprType>(terms, SE_ARITH_DIVISION), values,
                               *type, log, &destroyed, leaves);
            try
            {
                chain->RetrieveData(result);
                ADD_FAILURE() << "no error";
            }
            catch (const SESqlEngineException& e)
            {
                EXPECT_EQ("DivisionByZero",
                          e.GetMessageKeyOrText().GetAsAnsiString(Support::ENC_UTF8));
            }
            chain = SharedPtr<ETValueExpr>();
            // The first chain went but for the kept link and the 100 leaves under it.
            EXPECT_EQ(static_cast<int>(2 * terms - 100), destroyed);
            kept->RetrieveData(result);
            EXPECT_EQ(200, *static_cast<long long*>(result.GetSqlData()->GetBuffer()));
            kept = SharedPtr<ETValueExpr>();
            EXPECT_EQ(static_cast<int>(2 * terms), destroyed);
        });
}
}  // namespace ETArithmeticChainTestScope
