// The arithmetic factory: which node an operator and its types get, and what it refuses. The
// value type follows the left operand, and the result's sign picks the unsigned integer form.

#include "ArithmeticTestNodes.h"

#include "SQLEngine/DSIExt/DSIExtFunctors.h"
#include "SQLEngine/ETree/Value/ETArithmeticExprFactory.h"
#include "common/ErrorText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

using namespace ScriptedOperands;

namespace
{
    // A data store that offers its own arithmetic: the integer sum plus 1000.
    class OfferingFunctors : public DSIExtFunctorFactory
    {
    public:
        // The extra 1000 marks the result as the store's: 2 and 3 give 1005, which the engine's
        // own addition could not return.
        class StoreSum : public DSIExtBinaryValueFunctor
        {
        public:
            // Reads both operands and writes the result as int, with no check for NULL, so it
            // suits only operands that have a value.
            bool Evaluate(Support::DataRequest& io_request) override
            {
                *static_cast<int*>(io_request.GetSqlData()->GetBuffer()) =
                    *static_cast<int*>(m_leftData->GetSqlData()->GetBuffer()) +
                    *static_cast<int*>(m_rightData->GetSqlData()->GetBuffer()) + 1000;
                return false;
            }
        };

        // Ignores the operator and the type, so this store offers its functor for every binary
        // operation it is asked about. Each call returns a new functor owned by the caller.
        Support::AutoPtr<DSIExtBinaryValueFunctor> CreateBinaryArithmeticFunctor(SEArithmeticExprType,
                                                                                  const Support::SqlTypeMetadata&) override
        {
            return Support::AutoPtr<DSIExtBinaryValueFunctor>(new StoreSum());
        }
    };

    // An INTEGER operand; std::nullopt makes it a SQL NULL, which is different from the empty
    // SharedPtr that the factory refuses.
    SharedPtr<ETValueExpr> Int(std::optional<int> in_value)
    {
        return SharedPtr<ETValueExpr>(new ScriptedValue<int>(in_value));
    }

    // Opens the node and reads one value into a fresh request. T must be the C++ type that
    // in_resultType stores, because the buffer is cast without a check. NULL is tested before the
    // buffer is read and comes back as std::nullopt. Errors raised by the read pass through to the
    // caller.
    template <typename T>
    std::optional<T> Result(ETValueExpr& in_node, const Support::SqlTypeMetadata& in_resultType)
    {
        Support::DataRequest result(in_resultType, true);
        in_node.Open();
        in_node.RetrieveData(result);
        if (result.GetSqlData()->IsNull())
        {
            return std::nullopt;
        }
        return *static_cast<T*>(result.GetSqlData()->GetBuffer());
    }
}

// Checks the refusals made while the node is being built; no node is opened or read here.
TEST(ETArithmeticExprFactoryRulesTest, TypesWithoutTheOperationAreRefused)
{
    DSIExtFunctorFactory functors;
    const struct Case
    {
        SEArithmeticExprType m_op;
        talvo_int16 m_left;
        talvo_int16 m_right;
        // Only the beginning of the expected error text. Binary refusals name both operand types
        // and the operation, while negation names its one type with the SQL_ prefix. GUID is
        // refused with a different state and key from the others.
        const char* m_refusal;
    } cases[] = {
        {SE_ARITH_SUBTRACTION, SQL_VARCHAR, SQL_VARCHAR,
         "42000|4|InvalidBinaryArithmeticOperandType|VARCHAR|VARCHAR|subtraction"},
        {SE_ARITH_MULTIPLICATION, SQL_WVARCHAR, SQL_INTEGER,
         "42000|4|InvalidBinaryArithmeticOperandType|WVARCHAR|INTEGER|multiplication"},
        {SE_ARITH_NEGATION, SQL_VARCHAR, SQL_VARCHAR, "42000|4|InvalidArithmeticOperandType|SQL_VARCHAR|negation"},
        {SE_ARITH_ADDITION, SQL_BIT, SQL_BIT, "42000|4|InvalidBinaryArithmeticOperandType|BIT|BIT|addition"},
        {SE_ARITH_NEGATION, SQL_VARBINARY, SQL_VARBINARY, "42000|4|InvalidArithmeticOperandType|SQL_VARBINARY|negation"},
        {SE_ARITH_ADDITION, SQL_GUID, SQL_GUID, "HY004|4|InvalidSqlDataType|SQL_GUID"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_refusal);
        Support::AutoPtr<Support::SqlTypeMetadata> left = MetadataOf(c.m_left, false);
        Support::AutoPtr<Support::SqlTypeMetadata> right = MetadataOf(c.m_right, false);
        const std::string refusal = TalvoTest::ErrorOf([&] {
            if (SE_ARITH_NEGATION == c.m_op)
            {
                // The factory returns a raw pointer that the caller owns, so deleting it at once
                // avoids a leak if a case that should be refused builds a node. Negation takes one
                // operand, so m_right is unused.
                delete ETArithmeticExprFactory::MakeNewUnaryExpr(*left, Int(1), functors);
            }
            else
            {
                // The left type also stands in as the result type, since each of these cases is
                // refused for its operands.
                delete ETArithmeticExprFactory::MakeNewBinaryExpr(c.m_op, *left, *left, Int(1), *right, Int(2), functors);
            }
        });
        // Cut to the length of the expected text, so whatever follows it in the error is not
        // compared; the full text is printed on a mismatch.
        EXPECT_EQ(std::string(c.m_refusal), refusal.substr(0, std::strlen(c.m_refusal))) << refusal;
    }

    Support::AutoPtr<Support::SqlTypeMetadata> integer = MetadataOf(SQL_INTEGER, false);
    // An empty operand pointer is refused when the node is built, in the binary form and in the
    // unary one below, even though the types are valid.
    EXPECT_THROW(delete ETArithmeticExprFactory::MakeNewBinaryExpr(SE_ARITH_ADDITION, *integer, *integer,
                                                                  SharedPtr<ETValueExpr>(), *integer, Int(1), functors),
                 SEInvalidArgumentException);
    EXPECT_THROW(delete ETArithmeticExprFactory::MakeNewUnaryExpr(*integer, SharedPtr<ETValueExpr>(), functors),
                 SEInvalidArgumentException);
    // Only the sign differs from the INTEGER that is negated successfully in the next test.
    Support::AutoPtr<Support::SqlTypeMetadata> unsignedInteger = MetadataOf(SQL_INTEGER, true);
    EXPECT_THROW(delete ETArithmeticExprFactory::MakeNewUnaryExpr(*unsignedInteger, Int(1), functors),
                 SEInvalidArgumentException)
        << "an unsigned integer has no negation";
}

TEST(ETArithmeticExprFactoryRulesTest, TheLeftOperandsTypeAndTheResultsSignPickTheForm)
{
    DSIExtFunctorFactory functors;
    Support::AutoPtr<Support::SqlTypeMetadata> integer = MetadataOf(SQL_INTEGER, false);
    Support::AutoPtr<Support::SqlTypeMetadata> bigint = MetadataOf(SQL_BIGINT, false);
    // INTEGER operands compute in INTEGER whatever the result type says.
    Support::AutoPtr<ETValueExpr> sum(ETArithmeticExprFactory::MakeNewBinaryExpr(
        SE_ARITH_ADDITION, *bigint, *integer, Int(std::numeric_limits<int>::max()), *integer, Int(1), functors));
    EXPECT_EQ(ET_NT_ADD, sum->GetNodeType());
    // 2147483647 + 1 is 2147483648, which would fit the BIGINT given as the result type, so the
    // overflow shows that the left operand's type set the width. The 3 keeps the first three
    // fields of the error: state, number and key.
    EXPECT_EQ("22003|4|ArithmeticOverflowError", TalvoTest::ErrorPrefix([&] { Result<int>(*sum, *integer); }, 3));

    // An unsigned result: 0 - 1 wraps out of the unsigned range and is refused; 2 * 3 is 6.
    Support::AutoPtr<Support::SqlTypeMetadata> unsignedInteger = MetadataOf(SQL_INTEGER, true);
    // Both operands are signed INTEGER; only the result type is unsigned, so it alone selects the
    // unsigned form.
    Support::AutoPtr<ETValueExpr> difference(ETArithmeticExprFactory::MakeNewBinaryExpr(
        SE_ARITH_SUBTRACTION, *unsignedInteger, *integer, Int(0), *integer, Int(1), functors));
    EXPECT_EQ("22003|4|ArithmeticOverflowError",
              TalvoTest::ErrorPrefix([&] { Result<unsigned int>(*difference, *unsignedInteger); }, 3));
    Support::AutoPtr<ETValueExpr> product(ETArithmeticExprFactory::MakeNewBinaryExpr(
        SE_ARITH_MULTIPLICATION, *unsignedInteger, *integer, Int(2), *integer, Int(3), functors));
    EXPECT_EQ(6u, Result<unsigned int>(*product, *unsignedInteger));

    Support::AutoPtr<ETValueExpr> negation(ETArithmeticExprFactory::MakeNewUnaryExpr(*integer, Int(5), functors));
    EXPECT_EQ(ET_NT_NEGATE, negation->GetNodeType());
    EXPECT_EQ(-5, Result<int>(*negation, *integer));
    // Negating NULL gives NULL, not an error.
    Support::AutoPtr<ETValueExpr> nullNegation(ETArithmeticExprFactory::MakeNewUnaryExpr(*integer, Int(std::nullopt), functors));
    EXPECT_EQ(std::nullopt, Result<int>(*nullNegation, *integer));

    // Text + anything is the concatenation.
    Support::AutoPtr<Support::SqlTypeMetadata> varchar = MetadataOf(SQL_VARCHAR, false);
    // Leaves room for the four characters of the joined text.
    varchar->SetColumnSize(10);
    Support::AutoPtr<ETValueExpr> joined(ETArithmeticExprFactory::MakeNewBinaryExpr(
        SE_ARITH_ADDITION, *varchar, *varchar, SharedPtr<ETValueExpr>(new ScriptedText(std::string("ab"))), *varchar,
        SharedPtr<ETValueExpr>(new ScriptedText(std::string("cd"))), functors));
    Support::DataRequest text(*varchar, true);
    text.SetMaxSize(-1);
    joined->Open();
    joined->RetrieveData(text);
    // The text is taken by its reported length, so the check does not depend on a terminating zero
    // in the buffer.
    EXPECT_EQ("abcd", std::string(static_cast<const char*>(text.GetSqlData()->GetBuffer()), text.GetSqlData()->GetLength()));
}

// The store's functor factory is asked before the engine's type rules apply, so operands that the
// rules would refuse can still be computed.
TEST(ETArithmeticExprFactoryRulesTest, AStoresOwnArithmeticComesBeforeEveryRule)
{
    OfferingFunctors functors;
    Support::AutoPtr<Support::SqlTypeMetadata> bit = MetadataOf(SQL_BIT, false);
    Support::AutoPtr<Support::SqlTypeMetadata> integer = MetadataOf(SQL_INTEGER, false);
    // BIT has no arithmetic of the engine's own; the store's serves all the same.
    Support::AutoPtr<ETValueExpr> node(
        ETArithmeticExprFactory::MakeNewBinaryExpr(SE_ARITH_ADDITION, *integer, *integer, Int(2), *bit, Int(3), functors));
    // 2 + 3 + 1000: the value proves that the store's functor ran and that it received both
    // operands.
    EXPECT_EQ(1005, Result<int>(*node, *integer));
}
