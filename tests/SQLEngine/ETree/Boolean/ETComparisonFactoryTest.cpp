/*
 * Checks which comparison node ETComparisonFactory makes for an operator, SQL type, collation and
 * NULL setting, and which inputs it refuses and in what order. Built calls the factory and keeps
 * the node together with the metadata and column it was made from, while StoreFunctors plays the
 * data store, counting requests and optionally offering a comparison of its own. CheckOrdered runs
 * a type through all operators with two values of known order. The refusal test combines several
 * bad inputs in one call, so that the exception thrown shows which check came first.
 */
#include "../ScriptedOperands.h"

#include "DSI/Client/DSIColumnMetadata.h"
#include "SQLEngine/DSIExt/DSIExtFunctors.h"
#include "SQLEngine/ETree/Boolean/ETComparison.h"
#include "SQLEngine/Core/SEUtils.h"
#include "SQLEngine/ETree/Boolean/ETComparisonFactory.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"
#include "Support/TypedDataWrapper/TDWDate.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"
#include "Support/TypedDataWrapper/TDWSecondInterval.h"
#include "Support/TypedDataWrapper/TDWSingleFieldInterval.h"
#include "Support/TypedDataWrapper/TDWTime.h"
#include "Support/TypedDataWrapper/TDWTimestamp.h"

#include <gtest/gtest.h>

using namespace ScriptedOperands;

namespace
{
    // A functor factory that counts its calls and offers a comparison that answers UNKNOWN.
    class StoreFunctors : public DSIExtFunctorFactory
    {
    public:
        class Comparison : public DSIExtBinaryBooleanFunctor
        {
        public:
            // The factory's own comparison of two equal, present values answers TRUE, so an
            // UNKNOWN there shows that this functor was the one asked.
            ETBoolean Evaluate() override { return ET_UNKNOWN; }
        };

        // By default nothing is offered, which leaves the factory to its own rules.
        explicit StoreFunctors(bool in_offers = false) : m_offers(in_offers) {}

        Support::AutoPtr<DSIExtBinaryBooleanFunctor> CreateComparisonFunctor(SEComparisonType,
                                                                             const Support::SqlTypeMetadata&,
                                                                             const DSI::DSIColumnMetadata&) override
        {
            // Counted before the offer is decided, so m_calls tells whether the factory asked the
            // store at all, even when it got nothing.
            ++m_calls;
            // An empty pointer means that the store has no comparison for this case.
            return m_offers ? Support::AutoPtr<DSIExtBinaryBooleanFunctor>(new Comparison())
                            : Support::AutoPtr<DSIExtBinaryBooleanFunctor>();
        }

        bool m_offers;
        int m_calls = 0;
    };

    struct Built
    {
        // The factory is called in the body, after the initializer list, because it needs both the
        // metadata and the default column to exist already.
        Built(SEComparisonType in_op, talvo_int16 in_sqlType, bool in_isUnsigned, SharedPtr<ETValueExpr> in_left,
              SharedPtr<ETValueExpr> in_right, StoreFunctors& io_functors, bool in_isEmptyStringNull = false)
            : m_metadata(MetadataOf(in_sqlType, in_isUnsigned))
        {
            m_node = ETComparisonFactory::MakeNewComparison(in_op, *m_metadata, m_column, in_left, in_right, io_functors,
                                                            in_isEmptyStringNull);
        }

        // Members are destroyed in reverse order, so the node goes before the column and the
        // metadata it was built from. Keep m_node last.
        Support::AutoPtr<Support::SqlTypeMetadata> m_metadata;
        DSI::DSIColumnMetadata m_column;
        Support::AutoPtr<ETBooleanExpr> m_node;
    };

    // For each SQL type, a smaller and a greater value of the type the node must read, so a
    // node over any other value type answers otherwise.
    template <typename T>
    void CheckOrdered(talvo_int16 in_sqlType, bool in_isUnsigned, T in_smaller, T in_greater)
    {
        SCOPED_TRACE(::testing::Message() << "SQL type " << in_sqlType << " unsigned " << in_isUnsigned);
        StoreFunctors functors;
        // Each row names an operator, which value goes on the left, and the answer. With 100 and
        // 200, LT with the smaller first is 100 < 200, TRUE, and GT with the greater first is 200
        // > 100, TRUE. Both answers occur, so a node that always gives the same one fails.
        const struct
        {
            SEComparisonType m_op;
            bool m_smallerFirst;
            ETBoolean m_expected;
        } rows[] = {
            {SE_COMP_LT, true, ET_TRUE},  {SE_COMP_LT, false, ET_FALSE}, {SE_COMP_GT, false, ET_TRUE},
            {SE_COMP_GE, true, ET_FALSE}, {SE_COMP_LE, true, ET_TRUE},   {SE_COMP_EQ, true, ET_FALSE},
            {SE_COMP_NE, false, ET_TRUE},
        };
        for (const auto& row : rows)
        {
            SCOPED_TRACE(static_cast<int>(row.m_op));
            Built built(row.m_op, in_sqlType, in_isUnsigned,
                        SharedPtr<ETValueExpr>(new ScriptedValue<T>(row.m_smallerFirst ? in_smaller : in_greater)),
                        SharedPtr<ETValueExpr>(new ScriptedValue<T>(row.m_smallerFirst ? in_greater : in_smaller)),
                        functors);
            EXPECT_EQ(row.m_expected, built.m_node->Evaluate());
            // On two different values LT and LE give the same answer, as do GT and GE, so the log
            // string is needed to show which operator the node was given.
            EXPECT_EQ(Support::talvo_wstring(L"ETComparison: ") + SEGetStringForComparisonType(row.m_op),
                      built.m_node->GetLogString());
        }
        // The table holds only unequal pairs. Here two separate operands carry the same value, so
        // = must hold by value and not by identity.
        Built equal(SE_COMP_EQ, in_sqlType, in_isUnsigned, SharedPtr<ETValueExpr>(new ScriptedValue<T>(in_greater)),
                    SharedPtr<ETValueExpr>(new ScriptedValue<T>(in_greater)), functors);
        EXPECT_EQ(ET_TRUE, equal.m_node->Evaluate());
        // Seven table rows and the equal pair make eight nodes, and the store is asked exactly
        // once for each, though it offers nothing.
        EXPECT_EQ(8, functors.m_calls);
    }

    TEST(ETComparisonFactoryTest, EachTypeComparesAsItsValueType)
    {
        // Signedness decides the order of the same bits.
        CheckOrdered<unsigned char>(SQL_TINYINT, true, 100, 200);
        // These pairs share bits with the unsigned ones: 200 - 256 = -56, 40000 - 65536 = -25536
        // and 3000000000 - 4294967296 = -1294967296. Read with the wrong signedness, the order
        // turns round and the table's answers fail.
        CheckOrdered<signed char>(SQL_TINYINT, false, -56, 100);
        // A bit is read as unsigned char although its metadata is not marked unsigned.
        CheckOrdered<unsigned char>(SQL_BIT, false, 0, 1);
        CheckOrdered<unsigned short>(SQL_SMALLINT, true, 1, 40000);
        CheckOrdered<short>(SQL_SMALLINT, false, -25536, 1);
        CheckOrdered<unsigned int>(SQL_INTEGER, true, 1u, 3000000000u);
        CheckOrdered<int>(SQL_INTEGER, false, -1294967296, 1);
        CheckOrdered<unsigned long long>(SQL_BIGINT, true, 1ull, 1ull << 63);
        // The smallest long long has the same bits as 1ull << 63 above, there the greater value
        // and here the smaller.
        CheckOrdered<long long>(SQL_BIGINT, false, std::numeric_limits<long long>::min(), 1ll);
        CheckOrdered<float>(SQL_REAL, false, -1.5f, 2.25f);
        // SQL_FLOAT holds a double, as SQL_DOUBLE does; only SQL_REAL holds a float.
        CheckOrdered<double>(SQL_FLOAT, false, -1.5, 2.25);
        CheckOrdered<double>(SQL_DOUBLE, false, 1e-300, 1e300);
        CheckOrdered<Support::TDWExactNumericType>(SQL_NUMERIC, false, Support::TDWExactNumericType(L"0.5", true),
                                                   Support::TDWExactNumericType(L"1", true));
        // The values differ in scale and are negative: -3 is below -2.99, while a comparison as
        // text would put "-2.99" first.
        CheckOrdered<Support::TDWExactNumericType>(SQL_DECIMAL, false, Support::TDWExactNumericType(L"-3", true),
                                                   Support::TDWExactNumericType(L"-2.99", true));
        // ODBC has two codes each for date, time and timestamp, an older and a newer one, and both
        // must lead to the same value type.
        for (talvo_int16 type : {SQL_DATE, SQL_TYPE_DATE})
        {
            CheckOrdered<Support::TDWDate>(type, false, Support::TDWDate(1999, 12, 31), Support::TDWDate(2000, 1, 1));
        }
        for (talvo_int16 type : {SQL_TIME, SQL_TYPE_TIME})
        {
            CheckOrdered<Support::TDWTime>(type, false, Support::TDWTime(L"10:00:00", true),
                                           Support::TDWTime(L"10:00:01", true));
        }
        // The two timestamps differ only by half a second, so a node that ignored the fraction
        // would call them equal.
        for (talvo_int16 type : {SQL_TIMESTAMP, SQL_TYPE_TIMESTAMP})
        {
            CheckOrdered<Support::TDWTimestamp>(type, false, Support::TDWTimestamp(L"2000-01-01 00:00:00", true),
                                                Support::TDWTimestamp(L"2000-01-01 00:00:00.5", true));
        }
        for (talvo_int16 type : {SQL_INTERVAL_YEAR, SQL_INTERVAL_MONTH, SQL_INTERVAL_DAY, SQL_INTERVAL_HOUR,
                                 SQL_INTERVAL_MINUTE})
        {
            // The flag makes the first value negative, so this is -5 against 3; by magnitude alone
            // the order would be the opposite.
            CheckOrdered<Support::TDWSingleFieldInterval>(type, false, Support::TDWSingleFieldInterval(5, true),
                                                          Support::TDWSingleFieldInterval(3, false));
        }
        // The first fields are equal, so the order rests on the second one alone.
        CheckOrdered<Support::TDWSecondInterval>(SQL_INTERVAL_SECOND, false, Support::TDWSecondInterval(1, 0, false),
                                                 Support::TDWSecondInterval(1, 5, false));
    }

    TEST(ETComparisonFactoryTest, CharacterTypesCompareThroughTheCollatorWithTheEnginesNullTreatment)
    {
        for (talvo_int16 type : {SQL_CHAR, SQL_VARCHAR, SQL_LONGVARCHAR})
        {
            SCOPED_TRACE(type);
            StoreFunctors functors;
            // Equality here needs a comparison that ignores the trailing blank and tab; a byte by
            // byte one would answer FALSE.
            Built trimmed(SE_COMP_EQ, type, false, SharedPtr<ETValueExpr>(new ScriptedText(std::string("abc"))),
                          SharedPtr<ETValueExpr>(new ScriptedText(std::string("abc \t"))), functors);
            EXPECT_EQ(ET_TRUE, trimmed.m_node->Evaluate());
            for (bool isEmptyStringNull : {false, true})
            {
                // NULL <= "" is UNKNOWN by SQL's rule. With the setting on, NULL counts as the
                // empty string, the two are equal and LE holds.
                Built null(SE_COMP_LE, type, false, SharedPtr<ETValueExpr>(new ScriptedText(std::nullopt)),
                           SharedPtr<ETValueExpr>(new ScriptedText(std::string())), functors, isEmptyStringNull);
                EXPECT_EQ(isEmptyStringNull ? ET_TRUE : ET_UNKNOWN, null.m_node->Evaluate());
            }
        }
    }

    // Refusals and their order: a null operand first, then the collation, then the type, then
    // the operator; after each the operands' shares are back where they were.
    TEST(ETComparisonFactoryTest, RefusalsComeInOrderAndKeepNoShare)
    {
        // Counts deletions of the shared operand. It is declared outside the block so that it can
        // still be read after the last share is gone.
        int destroyed = 0;
        {
            SharedPtr<ETValueExpr> value(new ScriptedValue<int>(1, &destroyed));
            StoreFunctors functors;
            Support::AutoPtr<Support::SqlTypeMetadata> integer = MetadataOf(SQL_INTEGER, false);
            DSI::DSIColumnMetadata column;
            DSI::DSIColumnMetadata noCollation;
            noCollation.m_collation = SharedPtr<DSI::ICollation>();
            // The operators are numbered 0 to 5, so 6 is the first value that names none.
            const SEComparisonType badOperator = static_cast<SEComparisonType>(6);

            // The missing collation is a second error in this call, and the next call adds a bad
            // operator as a third. The null operand must still win, whether it is on the right or
            // on the left.
            EXPECT_THROW(ETComparisonFactory::MakeNewComparison(SE_COMP_EQ, *integer, noCollation, value,
                                                                SharedPtr<ETValueExpr>(), functors, false),
                         SEInvalidArgumentException);
            EXPECT_THROW(ETComparisonFactory::MakeNewComparison(badOperator, *integer, noCollation,
                                                                SharedPtr<ETValueExpr>(), value, functors, false),
                         SEInvalidArgumentException);
            // The operands are checked before the store is asked for a comparison.
            EXPECT_EQ(0, functors.m_calls);

            // Both the collation and the operator are bad here, and the message must name the
            // collation. It is required even for an integer comparison, which does not collate.
            try
            {
                ETComparisonFactory::MakeNewComparison(badOperator, *integer, noCollation, value, value, functors, false);
                // Reached only if the factory accepted the input. ADD_FAILURE records the failure
                // without throwing, so the handler below cannot swallow it.
                ADD_FAILURE() << "no assertion";
            }
            catch (const std::runtime_error& e)
            {
                EXPECT_NE(std::string::npos, std::string(e.what()).find("!dsiCollation.IsNull()")) << e.what();
            }

            for (talvo_int16 type : {SQL_BINARY, SQL_VARBINARY, SQL_LONGVARBINARY})
            {
                Support::AutoPtr<Support::SqlTypeMetadata> binary = MetadataOf(type, false);
                // A good and a bad operator must meet the same refusal, which shows that the type
                // is judged before the operator.
                for (SEComparisonType op : {SE_COMP_EQ, badOperator})
                {
                    try
                    {
                        ETComparisonFactory::MakeNewComparison(op, *binary, column, value, value, functors, false);
                        ADD_FAILURE() << "binary type " << type << " accepted";
                    }
                    catch (const SEInvalidOperationException& e)
                    {
                        // The first message parameter names the function that refused.
                        EXPECT_EQ("MakeNewComparison",
                                  e.GetMessageParams().at(0).GetText().GetAsAnsiString(Support::ENC_UTF8));
                    }
                }
            }

            for (talvo_int16 code : {0, 94})
            {
                // The metadata is made for a type the factory accepts and then given the code
                // under test.
                Support::AutoPtr<Support::SqlTypeMetadata> unknown = MetadataOf(SQL_INTEGER, false);
                unknown->SetSqlType(code);
                try
                {
                    ETComparisonFactory::MakeNewComparison(badOperator, *unknown, column, value, value, functors, false);
                    ADD_FAILURE() << "type " << code << " accepted";
                }
                catch (const SESqlErrorException& e)
                {
                    // The error must carry the type's name just as the utilities spell it for that
                    // code. The operator is bad too, so the type is again judged first.
                    EXPECT_EQ(Support::SqlDataTypeUtilitiesSingleton::GetInstance()->GetStringForSqlType(code),
                              e.GetMessageParams().at(0).GetText());
                }
            }

            Support::AutoPtr<Support::SqlTypeMetadata> varchar = MetadataOf(SQL_VARCHAR, false);
            for (bool isEmptyStringNull : {false, true})
            {
                // The NULL setting changes how text is compared, so the operator has to be refused
                // under either setting.
                EXPECT_THROW(ETComparisonFactory::MakeNewComparison(badOperator, *varchar, column, value, value,
                                                                    functors, isEmptyStringNull),
                             SEInvalidArgumentException);
            }
            // Operands, collation and type are all good now, which leaves the operator as the only
            // reason to refuse.
            EXPECT_THROW(
                ETComparisonFactory::MakeNewComparison(badOperator, *integer, column, value, value, functors, false),
                SEInvalidArgumentException);
            // The local share is still held, so a deletion by now would mean that a failed call
            // had released one share too many.
            EXPECT_EQ(0, destroyed);
        }
        // With the local share gone the value must be deleted. A share kept by any refused call
        // would leave this at 0.
        EXPECT_EQ(1, destroyed);
    }

    // The data store's comparison wins over every rule, for binary types and without a
    // collation too.
    TEST(ETComparisonFactoryTest, StoreComparisonServesAnyType)
    {
        StoreFunctors functors(true);
        Support::AutoPtr<Support::SqlTypeMetadata> binary = MetadataOf(SQL_VARBINARY, false);
        DSI::DSIColumnMetadata noCollation;
        noCollation.m_collation = SharedPtr<DSI::ICollation>();
        // Without an offer from the store this call is refused twice over, for its type and for
        // the missing collation. The texts are equal, so the UNKNOWN below can only come from the
        // store's functor.
        Support::AutoPtr<ETBooleanExpr> node = ETComparisonFactory::MakeNewComparison(
            SE_COMP_EQ, *binary, noCollation, SharedPtr<ETValueExpr>(new ScriptedText(std::string("a"))),
            SharedPtr<ETValueExpr>(new ScriptedText(std::string("a"))), functors, false);
        EXPECT_EQ(ET_UNKNOWN, node->Evaluate());
        EXPECT_EQ(1, functors.m_calls);
        // The store's functor is wrapped in the usual comparison node, so code that looks at the
        // node type sees no difference.
        EXPECT_EQ(ET_NT_COMPARISON, node->GetNodeType());
    }
}
