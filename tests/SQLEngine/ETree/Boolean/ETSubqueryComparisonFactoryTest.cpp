/*
 * Tests that ETComparisonFactory builds the right node for subquery comparisons and refuses bad
 * input without leaking. The tests hand the factory type metadata, a column, a scripted value and
 * scripted subquery rows, then evaluate the node and compare its three-valued answer. Subqueries
 * pass to the factory by owning pointer, while values are shared, so the refusal test counts
 * destructions of both to show who let go. The functor factory passed to IN either offers an
 * equality or offers none, which decides whether the node compares by itself. The last test sends
 * a visitor through one node of each form.
 */
#include "../ScriptedOperands.h"

#include "DSI/Client/DSIColumnMetadata.h"
#include "SQLEngine/DSIExt/DSIExtFunctors.h"
#include "SQLEngine/ETree/Boolean/ETBooleanExpr.h"
#include "SQLEngine/ETree/Boolean/ETComparisonFactory.h"
#include "Support/TypedDataWrapper/TDWSingleFieldInterval.h"

#include <gtest/gtest.h>

using namespace ScriptedOperands;

namespace
{
    // A column whose destruction is counted.
    template <typename T>
    class CountedColumn : public ScriptedColumn<T>
    {
    public:
        // Borrows io_destroyed, so the counter must outlive the column, including one destroyed
        // while an exception unwinds out of the factory.
        CountedColumn(std::vector<std::optional<T>> in_rows, int* io_destroyed)
            : ScriptedColumn<T>(std::move(in_rows)), m_destroyed(io_destroyed)
        {
        }
        ~CountedColumn() override { ++*m_destroyed; }

        int* m_destroyed;
    };

    // A functor factory whose equality answers UNKNOWN, when it offers one.
    class OfferingFunctors : public DSIExtFunctorFactory
    {
    public:
        // UNKNOWN is not what equality gives for two present values, so seeing it as a node's
        // answer shows that this functor was used.
        class Unknown : public DSIExtBinaryBooleanFunctor
        {
        public:
            ETBoolean Evaluate() override { return ET_UNKNOWN; }
        };

        explicit OfferingFunctors(bool in_offers) : m_offers(in_offers) {}

        // Counts the request before deciding, so a refusal to offer is counted too. An empty
        // pointer means no functor is on offer. Only equality may be asked for, since the tests
        // pass this factory to equality comparisons and IN alone.
        Support::AutoPtr<DSIExtBinaryBooleanFunctor> CreateComparisonFunctor(SEComparisonType in_type,
                                                                             const Support::SqlTypeMetadata&,
                                                                             const DSI::DSIColumnMetadata&) override
        {
            ++m_calls;
            EXPECT_EQ(SE_COMP_EQ, in_type);
            return m_offers ? Support::AutoPtr<DSIExtBinaryBooleanFunctor>(new Unknown())
                            : Support::AutoPtr<DSIExtBinaryBooleanFunctor>();
        }

        bool m_offers;
        int m_calls = 0;
    };

    // T has to be named at each call, because it cannot be deduced from a braced list, least of
    // all from an empty one.
    template <typename T>
    Support::AutoPtr<ETRelationalExpr> Rows(std::vector<std::optional<T>> in_rows)
    {
        return Support::AutoPtr<ETRelationalExpr>(new ScriptedColumn<T>(std::move(in_rows)));
    }

    // The node each factory builds compares as the type's value type: signedness decides.
    TEST(ETSubqueryComparisonFactoryTest, NodesCompareAsTheTypesValueType)
    {
        DSI::DSIColumnMetadata column;
        OfferingFunctors none(false);
        // With a single row ANY and ALL give the same answer, so these cases tell signedness apart
        // and leave the quantifiers to the log text and the empty subquery below. The quantifier
        // cast from 2 is expected to behave as ALL and to carry its text.
        const struct
        {
            bool m_isUnsigned;
            SEQuantifierType m_quantifier;
            ETBoolean m_expected;
        } cases[] = {
            // 200 > ANY (100): as unsigned bytes TRUE; as signed, -56 > 100 is FALSE.
            {true, SE_QUANT_ANY, ET_TRUE},
            {false, SE_QUANT_ANY, ET_FALSE},
            {true, SE_QUANT_ALL, ET_TRUE},
            {false, SE_QUANT_ALL, ET_FALSE},
            {false, static_cast<SEQuantifierType>(2), ET_FALSE},
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE(::testing::Message() << c.m_isUnsigned << " " << c.m_quantifier);
            Support::AutoPtr<Support::SqlTypeMetadata> tinyint = MetadataOf(SQL_TINYINT, c.m_isUnsigned);
            // The operands hold the same unsigned bytes in each case and only the metadata
            // differs, so a changed answer must come from the factory's choice of value type.
            Support::AutoPtr<ETBooleanExpr> node = ETComparisonFactory::MakeNewQuantifiedComparison(
                c.m_quantifier, SE_COMP_GT, *tinyint, column, SharedPtr<ETValueExpr>(new ScriptedValue<unsigned char>(200)),
                Rows<unsigned char>({std::optional<unsigned char>(100)}), false);
            EXPECT_EQ(c.m_expected, node->Evaluate());
            EXPECT_EQ(Support::talvo_wstring(L"ETQuantifiedComparison ") + ((SE_QUANT_ANY == c.m_quantifier) ? L"ANY" : L"ALL"),
                      node->GetLogString());
        }
        // An empty subquery tells ANY from ALL.
        Support::AutoPtr<Support::SqlTypeMetadata> day = MetadataOf(SQL_INTERVAL_DAY, false);
        // With no row to compare, ANY has no match and is FALSE, while ALL has no counterexample
        // and is TRUE, whatever the value is.
        for (SEQuantifierType q : {SE_QUANT_ANY, SE_QUANT_ALL})
        {
            Support::AutoPtr<ETBooleanExpr> node = ETComparisonFactory::MakeNewQuantifiedComparison(
                q, SE_COMP_EQ, *day, column,
                SharedPtr<ETValueExpr>(new ScriptedValue<Support::TDWSingleFieldInterval>(
                    Support::TDWSingleFieldInterval(1, false))),
                Rows<Support::TDWSingleFieldInterval>({}), false);
            EXPECT_EQ((SE_QUANT_ANY == q) ? ET_FALSE : ET_TRUE, node->Evaluate());
        }
        Support::AutoPtr<Support::SqlTypeMetadata> bigint = MetadataOf(SQL_BIGINT, true);
        // 2^63 is one above the largest signed 64-bit value. The NULL row comes first and alone
        // would leave the answer UNKNOWN, but the equal second row makes it TRUE.
        Support::AutoPtr<ETBooleanExpr> in = ETComparisonFactory::MakeNewInPredicate(
            *bigint, column, SharedPtr<ETValueExpr>(new ScriptedValue<unsigned long long>(1ull << 63)),
            Rows<unsigned long long>({std::nullopt, 1ull << 63}), none, false);
        EXPECT_EQ(ET_TRUE, in->Evaluate());
        // The quantified calls above take no functor factory, so the one request comes from IN. It
        // found nothing on offer and the node still compared by itself.
        EXPECT_EQ(1, none.m_calls);
    }

    // Character forms: a NULL value is compared with every row by ANY and ALL, and IN follows the
    // engine's NULL treatment.
    TEST(ETSubqueryComparisonFactoryTest, CharacterFormsFollowTheNullTreatment)
    {
        DSI::DSIColumnMetadata column;
        OfferingFunctors none(false);
        Support::AutoPtr<Support::SqlTypeMetadata> varchar = MetadataOf(SQL_VARCHAR, false);
        for (bool isEmptyStringNull : {false, true})
        {
            SCOPED_TRACE(isEmptyStringNull);
            // The node owns the column once the call takes it. The raw pointer is kept only to
            // look at m_reads and is good while the node lives.
            ScriptedColumn<std::string>* rows = new ScriptedColumn<std::string>({std::string("a"), std::string("")});
            Support::AutoPtr<ETBooleanExpr> any = ETComparisonFactory::MakeNewQuantifiedComparison(
                SE_QUANT_ANY, SE_COMP_EQ, *varchar, column, SharedPtr<ETValueExpr>(new ScriptedText(std::nullopt)),
                Support::AutoPtr<ETRelationalExpr>(rows), isEmptyStringNull);
            // With the flag set, the NULL value equals the empty string in the second row, so ANY
            // is TRUE. Without it both comparisons are UNKNOWN, and so is ANY. Both rows are read
            // either way.
            EXPECT_EQ(isEmptyStringNull ? ET_TRUE : ET_UNKNOWN, any->Evaluate());
            EXPECT_EQ(2, rows->m_reads);
            EXPECT_EQ(ET_NT_CHAR_QUANTIFIED_COMPARISON, any->GetNodeType());

            ScriptedColumn<std::string>* inRows = new ScriptedColumn<std::string>({std::string("a"), std::string("")});
            Support::AutoPtr<ETBooleanExpr> in = ETComparisonFactory::MakeNewInPredicate(
                *varchar, column, SharedPtr<ETValueExpr>(new ScriptedText(std::nullopt)),
                Support::AutoPtr<ETRelationalExpr>(inRows), none, isEmptyStringNull);
            EXPECT_EQ(isEmptyStringNull ? ET_TRUE : ET_UNKNOWN, in->Evaluate());
            // When NULL stays distinct from the empty string, a NULL value settles IN as UNKNOWN
            // with no row value read. When they are the same, the value has to be compared, and
            // the match is in the second row.
            EXPECT_EQ(isEmptyStringNull ? 2 : 0, inRows->m_reads);
        }
    }

    // Refusals: a null operand, then the collation, then the type, then the operator; each leaves
    // the value's shares where they were and destroys the subquery handed in.
    TEST(ETSubqueryComparisonFactoryTest, RefusalsKeepNoShareAndFreeTheSubquery)
    {
        // The counters sit outside the inner block because destructors still write to them as that
        // block ends.
        int valuesDestroyed = 0;
        int rowsDestroyed = 0;
        int expectedRowsDestroyed = 0;
        {
            // This local keeps one share for the whole block, so the value may be destroyed only
            // when the block ends.
            SharedPtr<ETValueExpr> value(new ScriptedValue<int>(1, &valuesDestroyed));
            DSI::DSIColumnMetadata column;
            DSI::DSIColumnMetadata noCollation;
            noCollation.m_collation = SharedPtr<DSI::ICollation>();
            const SEComparisonType badOperator = static_cast<SEComparisonType>(6);
            // Raises the expected count with each subquery it makes, so the final check follows
            // the calls actually made.
            auto rows = [&rowsDestroyed, &expectedRowsDestroyed]() {
                ++expectedRowsDestroyed;
                return Support::AutoPtr<ETRelationalExpr>(new CountedColumn<int>({1}, &rowsDestroyed));
            };
            // A null type or operand cannot be expressed through this helper, so the null cases
            // call the factory directly. The returned node is dropped at once.
            auto quantified = [&](const Support::SqlTypeMetadata& in_type, const DSI::DSIColumnMetadata& in_column,
                                  SEComparisonType in_op, bool in_flag) {
                ETComparisonFactory::MakeNewQuantifiedComparison(SE_QUANT_ANY, in_op, in_type, in_column, value, rows(),
                                                                 in_flag);
            };
            auto in = [&](const Support::SqlTypeMetadata& in_type, const DSI::DSIColumnMetadata& in_column,
                          OfferingFunctors& io_functors) {
                ETComparisonFactory::MakeNewInPredicate(in_type, in_column, value, rows(), io_functors, false);
            };
            Support::AutoPtr<Support::SqlTypeMetadata> integer = MetadataOf(SQL_INTEGER, false);
            Support::AutoPtr<Support::SqlTypeMetadata> varchar = MetadataOf(SQL_VARCHAR, false);
            Support::AutoPtr<Support::SqlTypeMetadata> varbinary = MetadataOf(SQL_VARBINARY, false);
            // Starts as integer metadata and then has its type code overwritten, giving a type for
            // which the factory has no node.
            Support::AutoPtr<Support::SqlTypeMetadata> unknown = MetadataOf(SQL_INTEGER, false);
            unknown->SetSqlType(94);
            OfferingFunctors none(false);
            OfferingFunctors offering(true);

            // Every argument is bad here except the subquery. The null value must be reported
            // first, ahead of the missing collation and the binary type, which raise other
            // exceptions.
            EXPECT_THROW(ETComparisonFactory::MakeNewQuantifiedComparison(SE_QUANT_ALL, badOperator, *varbinary,
                                                                          noCollation, SharedPtr<ETValueExpr>(), rows(),
                                                                          false),
                         SEInvalidArgumentException);
            // Here the subquery itself is null, so rows() is not called and nothing is added to
            // the expected count.
            EXPECT_THROW(ETComparisonFactory::MakeNewInPredicate(*integer, noCollation, value,
                                                                 Support::AutoPtr<ETRelationalExpr>(), none, false),
                         SEInvalidArgumentException);
            // The null operand was refused before the functor factory was asked.
            EXPECT_EQ(0, none.m_calls);
            EXPECT_THROW(quantified(*varbinary, noCollation, badOperator, false), std::runtime_error);
            EXPECT_THROW(in(*integer, noCollation, offering), std::runtime_error);
            // IN has already asked for a functor by the time it refuses the missing collation,
            // even though one was offered.
            EXPECT_EQ(1, offering.m_calls);
            // The collation is now present and the operator still bad, so this exception shows
            // that the type is checked before the operator.
            EXPECT_THROW(quantified(*varbinary, column, badOperator, false), SEInvalidOperationException);
            EXPECT_THROW(in(*varbinary, column, none), SEInvalidOperationException);
            EXPECT_THROW(quantified(*unknown, column, badOperator, false), SESqlErrorException);
            EXPECT_THROW(in(*unknown, column, none), SESqlErrorException);
            // The flag changes how character values compare, so the bad operator is tried under
            // both settings.
            for (bool flag : {false, true})
            {
                EXPECT_THROW(quantified(*varchar, column, badOperator, flag), SEInvalidArgumentException);
            }
            EXPECT_THROW(quantified(*integer, column, badOperator, false), SEInvalidArgumentException);

            // The data store's equality serves a binary type.
            Support::AutoPtr<ETBooleanExpr> custom = ETComparisonFactory::MakeNewInPredicate(
                *varbinary, column, SharedPtr<ETValueExpr>(new ScriptedText(std::string("a"))),
                Rows<std::string>({std::string("a")}), offering, false);
            // Plain equality would make 'a' IN ('a') TRUE, so UNKNOWN proves that the offered
            // functor decided. The same type was refused above when none was offered.
            EXPECT_EQ(ET_UNKNOWN, custom->Evaluate());
            EXPECT_EQ(0, valuesDestroyed);
        }
        // A share kept by a refused call would leave this at 0, and one released too often would
        // already have shown in the check inside the block.
        EXPECT_EQ(1, valuesDestroyed);
        // The helper made ten subqueries: one in the first refusal, six through the collation and
        // type refusals, two in the flag loop and one for the integer operator.
        EXPECT_EQ(expectedRowsDestroyed, rowsDestroyed);
    }
}

namespace
{
    // Stores plain pointers in visiting order and owns nothing, so the nodes must outlive any use
    // of the list.
    class RecordingVisitor : public ETNodeVisitor
    {
    public:
        void DefaultVisit(ETNode* in_node) override { m_visited.push_back(in_node); }

        std::vector<ETNode*> m_visited;
    };

    // Every comparison node reaches a visitor's default visit.
    TEST(ETSubqueryComparisonFactoryTest, VisitorsSeeEveryComparisonNode)
    {
        DSI::DSIColumnMetadata column;
        OfferingFunctors none(false);
        Support::AutoPtr<Support::SqlTypeMetadata> integer = MetadataOf(SQL_INTEGER, false);
        Support::AutoPtr<Support::SqlTypeMetadata> varchar = MetadataOf(SQL_VARCHAR, false);
        Support::AutoPtr<ETBooleanExpr> nodes[] = {
            ETComparisonFactory::MakeNewComparison(SE_COMP_EQ, *integer, column,
                                                   SharedPtr<ETValueExpr>(new ScriptedValue<int>(1)),
                                                   SharedPtr<ETValueExpr>(new ScriptedValue<int>(1)), none, false),
            ETComparisonFactory::MakeNewQuantifiedComparison(SE_QUANT_ANY, SE_COMP_EQ, *integer, column,
                                                             SharedPtr<ETValueExpr>(new ScriptedValue<int>(1)),
                                                             Rows<int>({}), false),
            ETComparisonFactory::MakeNewQuantifiedComparison(SE_QUANT_ALL, SE_COMP_EQ, *varchar, column,
                                                             SharedPtr<ETValueExpr>(new ScriptedText(std::nullopt)),
                                                             Rows<std::string>({}), false),
            ETComparisonFactory::MakeNewInPredicate(*integer, column, SharedPtr<ETValueExpr>(new ScriptedValue<int>(1)),
                                                    Rows<int>({}), none, false),
        };
        RecordingVisitor visitor;
        for (Support::AutoPtr<ETBooleanExpr>& node : nodes)
        {
            node->AcceptVisitor(&visitor);
            // This must stop the test, since back() on an empty vector is undefined.
            ASSERT_FALSE(visitor.m_visited.empty());
            EXPECT_EQ(node.Get(), visitor.m_visited.back());
            EXPECT_THROW(node->AcceptVisitor(nullptr), std::runtime_error);
        }
        // Four entries for four nodes also show that operands are not visited and that the null
        // visitor calls recorded nothing.
        EXPECT_EQ(4u, visitor.m_visited.size());
    }
}
