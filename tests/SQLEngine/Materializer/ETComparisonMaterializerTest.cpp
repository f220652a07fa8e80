/*
 * Materializes comparisons, IN predicates and quantified comparisons and runs the resulting
 * operators against expected three-valued answers. The first fixture uses the default engine,
 * where an IN list becomes a chain of equalities or a packed list of literals; the second uses an
 * engine whose provider supplies its own equality functor, which turns the list into one predicate
 * calling that functor. Subqueries are checked both when they are read through a cache and when
 * they are run directly. Operators are opened before they are evaluated and closed afterwards, and
 * the materializer's context must be the same before and after a predicate is built.
 */
#include "../ETree/TextRowsResultSet.h"
#include "RealExecutorFixture.h"

#include "SQLEngine/AETree/AEQSClauseType.h"
#include "SQLEngine/AETree/Boolean/AEBooleanTrue.h"
#include "SQLEngine/AETree/Boolean/AEComparison.h"
#include "SQLEngine/AETree/Boolean/AEInPredicate.h"
#include "SQLEngine/AETree/Boolean/AENot.h"
#include "SQLEngine/AETree/Boolean/AEQuantifiedComparison.h"
#include "SQLEngine/AETree/Relational/AESelect.h"
#include "SQLEngine/AETree/Relational/AESubQuery.h"
#include "SQLEngine/AETree/Relational/AETable.h"
#include "SQLEngine/AETree/Relational/AETableConstructor.h"
#include "SQLEngine/AETree/Value/AELiteralList.h"
#include "SQLEngine/DSIExt/DSIExtCustomBehaviorProvider.h"
#include "SQLEngine/DSIExt/DSIExtFunctors.h"
#include "SQLEngine/Materializer/ETComparisonMaterializer.h"
#include "SQLEngine/Parser/PSLiteralValues.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
    using namespace MaterializerTest;

    class ETComparisonMaterializerTest : public RealExecutorTestT<ETTalvoMaterializer>
    {
    protected:
        // The predicate built and evaluated once, with the context still this materializer's.
        ETBoolean Evaluate(AEBooleanExpr* in_node)
        {
            // Taken before building, because materializing a subquery may switch to another
            // context; the comparison after the build shows that the original one was put back.
            ETMaterializerContext* context = m_materializer.GetMaterializerContext();
            AutoPtr<ETBooleanExpr> built(m_materializer.MaterializeBooleanExpr(in_node));
            EXPECT_EQ(context, m_materializer.GetMaterializerContext());
            // The algebra node must point at the very operator returned. The operator belongs to
            // built and is freed on return, so only the answer leaves this method.
            EXPECT_EQ(built.Get(), in_node->GetMaterializedExpr());
            built->Open();
            const ETBoolean answer = built->Evaluate();
            built->Close();
            return answer;
        }
    };
}

TEST_F(ETComparisonMaterializerTest, ComparisonsConvertBothSidesToTheCoercedType)
{
    // A null pointer stands for SQL NULL, which makes the comparison UNKNOWN on either side. The
    // mixed cases show that the wider type wins: 2 < 2.5 is TRUE, but cut down to integers it
    // would be 2 < 2 and FALSE, just as 2.5 = 2 would become TRUE.
    const struct
    {
        SEComparisonType m_op;
        const char* m_left;
        const char* m_right;
        ETBoolean m_expected;
    } cases[] = {
        {SE_COMP_EQ, "2", "2", ET_TRUE},
        {SE_COMP_NE, "2", "2", ET_FALSE},
        // Read as integers, 2.5 would be 2.
        {SE_COMP_LT, "2", "d:2.5", ET_TRUE},
        {SE_COMP_EQ, "d:2.5", "2", ET_FALSE},
        {SE_COMP_GE, "d:3.25", "3", ET_TRUE},
        {SE_COMP_EQ, nullptr, "2", ET_UNKNOWN},
        {SE_COMP_LE, "2", nullptr, ET_UNKNOWN},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << (c.m_left ? c.m_left : "NULL") << " op " << c.m_op << " "
                                        << (c.m_right ? c.m_right : "NULL"));
        // Each side is a list of exactly one value; two or more would make it a row constructor,
        // which is refused.
        AEComparison comparison(Context(), c.m_op, ValuesOf({c.m_left}), ValuesOf({c.m_right}));
        EXPECT_EQ(c.m_expected, Evaluate(&comparison));
    }
}

TEST_F(ETComparisonMaterializerTest, RowConstructorsAreRefusedOnEitherSide)
{
    AEComparison pair(Context(), SE_COMP_EQ, ValuesOf({"1", "2"}), ValuesOf({"1", "2"}));
    AEInPredicate in(*Context(), ValuesOf({"1", "2"}), AutoPtr<AENode>(ValuesOf({"1", "2"}).Detach()));
    // Only the left side has two values here, and the subquery gives one column, so the left side
    // alone must be enough for the refusal.
    AEQuantifiedComparison any(Context(), SE_COMP_GT, SE_QUANT_ANY, ValuesOf({"1", "2"}),
                               AutoPtr<AERelationalExpr>(new AESubQuery(
                                   AutoPtr<AERelationalExpr>(new AETableConstructor(ValuesOf({"1"}))))));
    // The nodes are constructed outside the try block, so the refusal has to come from
    // materializing them and not from their constructors.
    for (AEBooleanExpr* node : std::vector<AEBooleanExpr*>{&pair, &in, &any})
    {
        SCOPED_TRACE(node->GetLogString().GetAsAnsiString(Support::ENC_UTF8));
        try
        {
            // The temporary owner frees the operator if one is returned against expectation.
            Support::AutoPtr<ETBooleanExpr>(m_materializer.MaterializeBooleanExpr(node));
            ADD_FAILURE() << "a row constructor was materialized";
        }
        catch (const SESqlErrorException& e)
        {
            // The message key is compared so that some other SQL error does not pass for the
            // refusal.
            EXPECT_EQ("RowConstructorNotSupported", e.GetMessageKeyOrText().GetAsAnsiString(Support::ENC_UTF8));
        }
    }
}

TEST_F(ETComparisonMaterializerTest, AnInListWithoutTheStoresEqualityIsAnOrChain)
{
    // The answers follow the OR of the equalities. For 2 IN (1, NULL), FALSE OR UNKNOWN is
    // UNKNOWN, while 2 IN (1, 3) is plainly FALSE. For 2 IN (2.5, 1.5) the value must be widened,
    // since 2.5 cut to 2 would match.
    const struct
    {
        const char* m_left;
        std::vector<const char*> m_list;
        ETBoolean m_expected;
    } cases[] = {
        {"2", {"1", "2", "3"}, ET_TRUE},
        {"2", {"1", "3"}, ET_FALSE},
        {"2", {"1", nullptr}, ET_UNKNOWN},
        {"2", {"d:2.5", "d:1.5"}, ET_FALSE},
        {"d:1.5", {"d:2.5", "d:1.5"}, ET_TRUE},
        {nullptr, {"1"}, ET_UNKNOWN},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << (c.m_left ? c.m_left : "NULL") << " IN " << c.m_list.size() << " values");
        AEInPredicate in(*Context(), ValuesOf({c.m_left}), AutoPtr<AENode>(ValuesOf(c.m_list).Detach()));
        EXPECT_EQ(c.m_expected, Evaluate(&in));
    }
    AEInPredicate three(*Context(), ValuesOf({"2"}), AutoPtr<AENode>(ValuesOf({"1", "2", "3"}).Detach()));
    AutoPtr<ETBooleanExpr> built(m_materializer.MaterializeBooleanExpr(&three));
    // Fatal on mismatch, because the lines below walk into the children of this node.
    ASSERT_EQ(ET_NT_IN_VL_PREDICATE, built->GetNodeType());
    // Three equalities need two ORs, and the chain leans left: child 0 of the top OR is the other
    // OR and child 1 is the one comparison left over.
    ETNode* chain = built->GetChild(0);
    EXPECT_EQ(ET_NT_OR, chain->GetNodeType());
    EXPECT_EQ(ET_NT_OR, chain->GetChild(0)->GetNodeType());
    EXPECT_EQ(ET_NT_COMPARISON, chain->GetChild(1)->GetNodeType());
}

TEST_F(ETComparisonMaterializerTest, AnInListOfLiteralsIsPackedOnceAndAnswersAsAChainOfEqualities)
{
    // An element: "-" before a number negates it, null is NULL, a text in quotes a string.
    const auto literals = [](std::vector<const char*> in_elements) {
        // All elements go into one shared PSLiteralValues with the list node laid over it, instead
        // of one literal node per element as ValuesOf is used for in the other tests. This is the
        // form that can be packed.
        Support::SharedPtr<PSLiteralValues> values(new PSLiteralValues());
        for (const char* element : in_elements)
        {
            if (nullptr == element)
            {
                values->Append(PS_LITERAL_NULL, Support::talvo_wstring());
            }
            else if ('\'' == element[0])
            {
                // The quotes stay part of the text that is appended.
                values->Append(PS_LITERAL_CHARSTR, Support::talvo_wstring(element));
            }
            else
            {
                // The sign is split off and passed as a flag, so the text holds digits only. For
                // "-1.5" the flag is true, the text is "1.5", and the point makes it a DECIMAL;
                // "2" is an unsigned integer with the flag false.
                const bool isNegated = ('-' == element[0]);
                const char* digits = element + (isNegated ? 1 : 0);
                values->Append(std::strchr(digits, '.') ? PS_LITERAL_DECIMAL : PS_LITERAL_USINT,
                               Support::talvo_wstring(digits), isNegated);
            }
        }
        return AutoPtr<AENode>(new AELiteralList(values, false));
    };
    // m_isPacked tells which of the two operator forms is expected. The answer must be right in
    // both, so the table mixes matches, misses and NULLs on either side. The pair -1.5 and 1.5
    // shows that the sign survives packing: 1.5 IN (-1.5, 1) is FALSE.
    const struct
    {
        const char* m_left;
        std::vector<const char*> m_list;
        ETBoolean m_expected;
        bool m_isPacked;
    } cases[] = {
        {"2", {"1", "-2", "2"}, ET_TRUE, true},
        {"2", {"-2", "3"}, ET_FALSE, true},
        // A NULL candidate leaves an unmatched value UNKNOWN, and a NULL value any list.
        {"2", {"1", nullptr}, ET_UNKNOWN, true},
        {"2", {nullptr, "2"}, ET_TRUE, true},
        {nullptr, {"1", "2"}, ET_UNKNOWN, true},
        {"d:1.5", {"-1.5", "1.5"}, ET_TRUE, true},
        {"d:1.5", {"-1.5", "1"}, ET_FALSE, true},
        // Only NULLs: the candidates' nodes, which read the value.
        {"2", {nullptr, nullptr}, ET_UNKNOWN, false},
        // A text that is no number fails only when a row compares with it: its node stays.
        {"2", {"2", "'x'"}, ET_TRUE, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << (c.m_left ? c.m_left : "NULL") << " IN " << c.m_list.size() << " values, "
                                        << (c.m_list[0] ? c.m_list[0] : "NULL") << " first");
        AEInPredicate in(*Context(), ValuesOf({c.m_left}), literals(c.m_list));
        {
            // The inner block frees this operator before Evaluate materializes the same algebra
            // node a second time.
            AutoPtr<ETBooleanExpr> built(m_materializer.MaterializeBooleanExpr(&in));
            ASSERT_EQ(ET_NT_IN_VL_PREDICATE, built->GetNodeType());
            // Both forms report the same node type, so only the log string tells the packed one
            // from the chain.
            EXPECT_EQ(c.m_isPacked, "ETInValuesPredicate" == built->GetLogString().GetAsAnsiString(Support::ENC_UTF8));
        }
        // In the last case the first candidate already matches, so 'x' is never converted and the
        // answer is TRUE instead of an error.
        EXPECT_EQ(c.m_expected, Evaluate(&in));
    }
}

TEST_F(ETComparisonMaterializerTest, QuantifiedComparisonsReadTheirSubqueryInABorrowedContext)
{
    // With one row, ANY and ALL both come down to a single comparison: 3 > 2 is TRUE and 2 > 2 is
    // FALSE. 2 < 2.5 again needs the wider type. Without a row no comparison takes place, so even
    // a NULL on the left gives TRUE for ALL.
    const struct
    {
        SEComparisonType m_op;
        SEQuantifierType m_quantifier;
        const char* m_left;
        const char* m_row; // the subquery's one row
        bool m_isEmpty;
        ETBoolean m_expected;
    } cases[] = {
        {SE_COMP_GT, SE_QUANT_ANY, "3", "2", false, ET_TRUE},
        {SE_COMP_GT, SE_QUANT_ALL, "2", "2", false, ET_FALSE},
        {SE_COMP_LT, SE_QUANT_ALL, "2", "d:2.5", false, ET_TRUE},
        {SE_COMP_EQ, SE_QUANT_ANY, "2", nullptr, false, ET_UNKNOWN},
        {SE_COMP_EQ, SE_QUANT_ANY, nullptr, "2", false, ET_UNKNOWN},
        // Over no row ANY is FALSE and ALL TRUE, whatever the value.
        {SE_COMP_EQ, SE_QUANT_ANY, "2", "2", true, ET_FALSE},
        {SE_COMP_EQ, SE_QUANT_ALL, "2", "3", true, ET_TRUE},
        {SE_COMP_EQ, SE_QUANT_ALL, nullptr, "3", true, ET_TRUE},
    };
    // A derived table and a correlated subquery are not cached, so both run here.
    for (bool isCorrelated : {false, true})
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE(testing::Message() << c.m_op << (SE_QUANT_ANY == c.m_quantifier ? " ANY" : " ALL")
                                            << (c.m_isEmpty ? " over no row" : "") << (isCorrelated ? ", correlated" : ""));
            AutoPtr<AERelationalExpr> rows(new AETableConstructor(ValuesOf({c.m_row})));
            if (c.m_isEmpty)
            {
                // NOT TRUE rejects the one row, so the subquery is empty but still has a column
                // with a type. The old tree is moved into the new select before Attach runs, so
                // rows gives up its ownership first and then takes the select that wraps it.
                rows.Attach(new AESelect(std::move(rows),
                                         AutoPtr<AEBooleanExpr>(new AENot(AutoPtr<AEBooleanExpr>(new AEBooleanTrue())))));
            }
            AutoPtr<AERelationalExpr> subquery(new AESubQuery(std::move(rows), Support::talvo_wstring("sq"), isCorrelated,
                                                              isCorrelated ? AE_QS_WHERE : AE_QS_FROM));
            AEQuantifiedComparison quantified(Context(), c.m_op, c.m_quantifier, ValuesOf({c.m_left}),
                                              std::move(subquery));
            // Read just before the evaluation so that the check below measures this case alone:
            // the count must rise by exactly one, whether the subquery is empty, correlated or
            // neither. Evaluate checks on its own that the materializer's context is back in
            // place.
            const int created = m_executor.m_created;
            EXPECT_EQ(c.m_expected, Evaluate(&quantified));
            EXPECT_EQ(created + 1, m_executor.m_created);
        }
    }
}

TEST_F(ETComparisonMaterializerTest, AnUncorrelatedSubqueryIsReadFromACache)
{
    for (const char* tested : {"2", "3"})
    {
        SCOPED_TRACE(tested);
        AutoPtr<AERelationalExpr> body(new AETableConstructor(ValuesOf({"2"})));
        // The subquery is made with neither the correlated flag nor the FROM clause type used in
        // the test above, and that is what lets it be cached.
        AEInPredicate in(*Context(), ValuesOf({tested}), AutoPtr<AENode>(new AESubQuery(std::move(body))));
        AutoPtr<ETBooleanExpr> built(m_materializer.MaterializeBooleanExpr(&in));
        // Fatal on mismatch, because the cache is read as child 1 below.
        ASSERT_EQ(2u, built->GetChildCount());
        EXPECT_EQ(ET_NT_RELATIONAL_CACHE, built->GetChild(1)->GetNodeType());
        built->Open();
        // Each evaluation reads the cached rows again.
        for (int evaluation = 0; evaluation < 2; ++evaluation)
        {
            EXPECT_EQ(0 == std::strcmp(tested, "2") ? ET_TRUE : ET_FALSE, built->Evaluate());
        }
        built->Close();
    }
    // A materializer without a context is refused in its constructor.
    EXPECT_THROW(ETComparisonMaterializer(nullptr), SEInvalidArgumentException);
}

TEST_F(ETComparisonMaterializerTest, APlainTableUnderInIsReadThroughACache)
{
    const TalvoTest::TableDescription description{"c", "s", "t", {{"v", SQL_VARCHAR}}};
    for (const char* tested : {"b", "z"})
    {
        SCOPED_TRACE(tested);
        // The table holds the rows a, b and NULL; the empty TextCell is the NULL.
        SharedPtr<DSIExtResultSet> rows(new TextRowsResultSet(description, {{std::string("a")}, {std::string("b")}, TextRow{TextCell()}}));
        // A plain pointer for reading the move counter. It stays valid because rows keeps a share
        // of the result set until the end of the iteration.
        TextRowsResultSet* table = static_cast<TextRowsResultSet*>(rows.Get());
        AutoPtr<AEValueList> left(new AEValueList());
        left->AddNode(SharedPtr<AEValueExpr>(new AELiteral(PS_LITERAL_CHARSTR, Support::talvo_wstring(tested), false, true)));
        // As a rewrite leaves it: the subquery over the table replaced by the table itself.
        AEInPredicate in(*Context(), std::move(left), AutoPtr<AENode>(new AESubQuery(AutoPtr<AERelationalExpr>(new AETable(rows)))));
        // The operand is taken out before its replacement goes in. Both the old subquery and the
        // new table were made over the same result set, so the counter below covers whichever is
        // read.
        in.TakeRightOperand();
        in.SetRightOperand(AutoPtr<AENode>(new AETable(rows)));
        AutoPtr<ETBooleanExpr> built(m_materializer.MaterializeBooleanExpr(&in));
        ASSERT_EQ(2u, built->GetChildCount());
        EXPECT_EQ(ET_NT_RELATIONAL_CACHE, built->GetChild(1)->GetNodeType());
        built->Open();
        // 'z' meets the NULL row: UNKNOWN. The table is read once, the cache twice.
        const ETBoolean expected = (0 == std::strcmp(tested, "b")) ? ET_TRUE : ET_UNKNOWN;
        EXPECT_EQ(expected, built->Evaluate());
        // Taken after the first evaluation, which has filled the cache; if the second one went
        // back to the table, the number would grow.
        const int moves = table->m_moves;
        EXPECT_EQ(expected, built->Evaluate());
        EXPECT_EQ(moves, table->m_moves);
        built->Close();
    }
}

namespace
{
    // The data store's equality of two values of one fixed-size type: their bytes; it counts the
    // pairs it is given.
    class BytesEquality : public DSIExtBinaryBooleanFunctor
    {
    public:
        // The counter is borrowed, so it must outlive the functor.
        explicit BytesEquality(int* io_calls) : m_calls(io_calls) {}

        // Answers TRUE or FALSE but never UNKNOWN, so it relies on its caller to keep NULLs away
        // from it. Both operands must have been set, and be of one type, before the call.
        ETBoolean Evaluate() override
        {
            ++*m_calls;
            Support::SqlData* left = m_leftData->GetSqlData();
            Support::SqlData* right = m_rightData->GetSqlData();
            // The lengths are compared first, so memcmp runs only when both buffers hold that many
            // bytes.
            return ((left->GetLength() == right->GetLength()) &&
                    (0 == std::memcmp(left->GetBuffer(), right->GetBuffer(), left->GetLength())))
                       ? ET_TRUE
                       : ET_FALSE;
        }

        int* m_calls;
    };

    // A global, because the engine creates the functor through its provider and factory, where the
    // test has no hand on it. Each case sets it back to zero before evaluating.
    int g_equalityCalls = 0;

    class OfferingFunctors : public DSIExtFunctorFactory
    {
    public:
        // Offers the same byte equality whatever the types, and checks that an IN list asks for
        // equality and no other comparison.
        AutoPtr<DSIExtBinaryBooleanFunctor> CreateComparisonFunctor(SEComparisonType in_op, const Support::SqlTypeMetadata&,
                                                                    const DSI::DSIColumnMetadata&) override
        {
            EXPECT_EQ(SE_COMP_EQ, in_op);
            return AutoPtr<DSIExtBinaryBooleanFunctor>(new BytesEquality(&g_equalityCalls));
        }
    };

    class OfferingProvider : public DSIExtCustomBehaviorProvider
    {
    public:
        using DSIExtCustomBehaviorProvider::DSIExtCustomBehaviorProvider;

        // Replaces the provider's factory, which is the step that makes the engine's equality
        // visible to the materializer.
        void InitializeFunctorFactory() override { m_functorFactory.Attach(new OfferingFunctors()); }
    };

    // A data store that brings its own equality.
    class OfferingEngine : public TalvoTest::MemoryEngine
    {
    public:
        using MemoryEngine::MemoryEngine;

        // The start of the path: the engine hands out this provider, the provider its factory, and
        // the factory the counting functor.
        AutoPtr<DSIExtCustomBehaviorProvider> CreateCustomBehaviorProvider() override
        {
            return AutoPtr<DSIExtCustomBehaviorProvider>(new OfferingProvider(*m_statement->GetParentConnection()));
        }
    };

    // The same fixture as above except for the engine, so any difference in the operator built
    // comes from the functor it offers.
    class ETStoreEqualityMaterializerTest : public RealExecutorTestT<ETTalvoMaterializer, OfferingEngine>
    {
    };
}

TEST_F(ETStoreEqualityMaterializerTest, AnInListWithTheStoresEqualityIsOneListPredicate)
{
    // m_calls is the number of pairs the functor must see. 2 IN (1, 2, 3) stops at the match after
    // 2 pairs. In 2 IN (1, NULL) the NULL is not passed on, which leaves 1, and a NULL value
    // leaves none. 1.5 IN (1, 1.5) needs 2 pairs and equal bytes, so the candidates are converted
    // to the value's type first.
    const struct
    {
        const char* m_left;
        std::vector<const char*> m_list;
        ETBoolean m_expected;
        int m_calls;
    } cases[] = {
        {"2", {"1", "2", "3"}, ET_TRUE, 2},
        {"2", {"1", nullptr}, ET_UNKNOWN, 1},
        {"2", {"d:2.5"}, ET_FALSE, 1},
        {"d:1.5", {"1", "d:1.5"}, ET_TRUE, 2},
        {nullptr, {"1", "2"}, ET_UNKNOWN, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << (c.m_left ? c.m_left : "NULL") << " IN " << c.m_list.size() << " values");
        AEInPredicate in(*Context(), ValuesOf({c.m_left}), AutoPtr<AENode>(ValuesOf(c.m_list).Detach()));
        AutoPtr<ETBooleanExpr> built(m_materializer.MaterializeBooleanExpr(&in));
        ASSERT_EQ(ET_NT_IN_VL_PREDICATE, built->GetNodeType());
        // Reset after materializing, so that only calls made while the predicate runs are counted.
        g_equalityCalls = 0;
        built->Open();
        EXPECT_EQ(c.m_expected, built->Evaluate());
        built->Close();
        EXPECT_EQ(c.m_calls, g_equalityCalls);
    }
}
