/*
 * Builds v IN (2, 3, 4) by hand as a cached operand plus a chain of ORed equality comparisons,
 * then evaluates it for a series of scripted values. The comparisons share one read node over the
 * cache while the predicate holds the cache itself, so the operand's retrieval counter shows how
 * often the real value is fetched.
 */
#include "../ScriptedOperands.h"

#include "DSI/Client/DSIColumnMetadata.h"
#include "SQLEngine/DSIExt/DSIExtFunctors.h"
#include "SQLEngine/ETree/Boolean/ETComparisonFactory.h"
#include "SQLEngine/ETree/Boolean/ETInChainPredicate.h"
#include "SQLEngine/ETree/Boolean/ETOr.h"
#include "SQLEngine/ETree/Value/ETCachedValueExpr.h"

#include <gtest/gtest.h>

using namespace ScriptedOperands;

namespace
{
    // v IN (list) over an operand that counts its reads: the value is read once per evaluation,
    // whatever the list's length, and anew at each evaluation.
    TEST(ETInChainPredicateTest, ReadsTheTestedValueOncePerEvaluation)
    {
        Support::AutoPtr<Support::SqlTypeMetadata> type = MetadataOf(SQL_INTEGER, false);
        DSI::DSIColumnMetadata column;
        DSIExtFunctorFactory functors;
        // The cache takes ownership; the raw pointer is kept to change the value and to read the
        // counter between evaluations.
        ScriptedValue<talvo_int32>* tested = new ScriptedValue<talvo_int32>(1);
        SharedPtr<ETCachedValueExpr> cache(new ETCachedValueExpr(SharedPtr<ETValueExpr>(tested)));
        const SharedPtr<ETValueExpr> read(new ETCachedValueRead(*cache));
        Support::AutoPtr<ETBooleanExpr> chain;
        for (talvo_int32 item : {2, 3, 4})
        {
            Support::AutoPtr<ETBooleanExpr> comparison = ETComparisonFactory::MakeNewComparison(
                SE_COMP_EQ, *type, column, read, SharedPtr<ETValueExpr>(new ScriptedValue<talvo_int32>(item)), functors,
                false);
            // Folds to the left: 2, then (2 OR 3), then ((2 OR 3) OR 4).
            chain = chain.IsNull() ? std::move(comparison)
                                   : Support::AutoPtr<ETBooleanExpr>(new ETOr(std::move(chain), std::move(comparison)));
        }
        ETInChainPredicate in(cache, std::move(chain));
        in.Open();
        // A miss, matches and a NULL follow one another, so a value or answer carried over from
        // the previous evaluation would show: 3 must be TRUE right after the NULL gave UNKNOWN.
        const struct
        {
            std::optional<talvo_int32> m_value;
            ETBoolean m_expected;
        } rows[] = {{1, ET_FALSE}, {4, ET_TRUE}, {2, ET_TRUE}, {std::nullopt, ET_UNKNOWN}, {3, ET_TRUE}};
        int reads = 0;
        for (const auto& row : rows)
        {
            tested->m_value = row.m_value;
            EXPECT_EQ(row.m_expected, in.Evaluate());
            EXPECT_EQ(++reads, tested->m_retrievals);
        }
        EXPECT_TRUE(in.IsOpen());
        in.Close();
        EXPECT_FALSE(tested->IsOpen());
    }
}
