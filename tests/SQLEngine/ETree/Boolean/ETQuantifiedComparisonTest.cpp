/*
 * Checks ANY, ALL and IN over a subquery against an independent model of SQL's three-valued logic.
 * Scripted operands supply the left value and the rows and count moves, reads and notifications,
 * so the amount of scanning is compared as well as the answer. Values are named by their position
 * in an ascending array, which lets one table of subqueries serve integers, doubles and dates.
 * Further tests cover operand order and signedness, node identity, refused arguments, a failing
 * open and an equality supplied as a functor.
 */
#include "../ScriptedOperands.h"

#include "SQLEngine/ETree/Boolean/ComparisonAlgorithms/ETGEFunctorT.h"
#include "SQLEngine/ETree/Boolean/ComparisonAlgorithms/ETGTFunctorT.h"
#include "SQLEngine/ETree/Boolean/ComparisonAlgorithms/ETLEFunctorT.h"
#include "SQLEngine/ETree/Boolean/ComparisonAlgorithms/ETLTFunctorT.h"
#include "SQLEngine/ETree/Boolean/ComparisonAlgorithms/ETNEFunctorT.h"
#include "SQLEngine/ETree/Boolean/ETInSQPredicateT.h"
#include "SQLEngine/ETree/Boolean/ETQuantifiedComparisonT.h"
#include "Support/TypedDataWrapper/TDWDate.h"

#include <gtest/gtest.h>

using namespace ScriptedOperands;

namespace
{
    enum class Kind
    {
        ANY,
        ALL,
        IN
    };

    // Positions into three ascending values; -1 is NULL.
    const std::vector<std::vector<int>> SUBQUERIES = {
        {}, {-1}, {-1, 1}, {1, -1}, {0, -1, 2}, {0}, {1}, {2}, {0, 1, 2}, {2, 1, 0}, {0, 2}, {-1, -1},
    };

    // Only the sign of in_cmp matters. Callers pass left position minus row position, which has
    // the sign of the value comparison because the values ascend: position 0 against 2 gives -2,
    // so LT, LE and NE hold.
    bool Holds(SEComparisonType in_op, int in_cmp)
    {
        switch (in_op)
        {
            case SE_COMP_EQ: return 0 == in_cmp;
            case SE_COMP_NE: return 0 != in_cmp;
            case SE_COMP_GT: return in_cmp > 0;
            case SE_COMP_GE: return in_cmp >= 0;
            case SE_COMP_LT: return in_cmp < 0;
            case SE_COMP_LE: return in_cmp <= 0;
        }
        return false;
    }

    // SQL's rule: the comparison with each row in three values, joined by OR for ANY and IN
    // and by AND for ALL; an empty subquery is FALSE and TRUE respectively.
    ETBoolean Expected(Kind in_kind, SEComparisonType in_op, int in_left, const std::vector<int>& in_rows)
    {
        const bool isAll = (Kind::ALL == in_kind);
        // The start value is the neutral element of the fold, and it is also the answer for an
        // empty subquery because the loop then never runs.
        ETBoolean result = isAll ? ET_TRUE : ET_FALSE;
        // Every row is folded in, with no early exit. The answer still agrees with a scan that
        // stops early, since a deciding FALSE (ALL) or TRUE (ANY, IN) cannot be changed by later
        // rows.
        for (int row : in_rows)
        {
            // Stays UNKNOWN when either side is NULL, that is, when either position is negative.
            ETBoolean one = ET_UNKNOWN;
            if ((in_left >= 0) && (row >= 0))
            {
                one = Holds(in_op, in_left - row) ? ET_TRUE : ET_FALSE;
            }
            if (isAll)
            {
                // FALSE wins over UNKNOWN, and UNKNOWN over TRUE. For = ALL with left 0 and rows
                // {0, -1, 2} the result goes TRUE, UNKNOWN, FALSE.
                result = ((ET_FALSE == result) || (ET_FALSE == one))
                             ? ET_FALSE
                             : (((ET_UNKNOWN == result) || (ET_UNKNOWN == one)) ? ET_UNKNOWN : ET_TRUE);
            }
            else
            {
                // TRUE wins over UNKNOWN, and UNKNOWN over FALSE. For = ANY with left 1 and rows
                // {-1, 1} the result goes UNKNOWN, TRUE; with left 0 it ends at UNKNOWN.
                result = ((ET_TRUE == result) || (ET_TRUE == one))
                             ? ET_TRUE
                             : (((ET_UNKNOWN == result) || (ET_UNKNOWN == one)) ? ET_UNKNOWN : ET_FALSE);
            }
        }
        return result;
    }

    // Takes the functor as a template so that Make can name the operator once and have it
    // instantiated for T here. Anything but ANY becomes ALL, so IN has to be dealt with before
    // this is called.
    template <template <typename> class F, typename T>
    Support::AutoPtr<ETBooleanExpr> MakeFor(Kind in_kind, const Support::SqlTypeMetadata& in_metadata,
                                            SharedPtr<ETValueExpr> in_left, Support::AutoPtr<ETRelationalExpr> in_rows)
    {
        if (Kind::ANY == in_kind)
        {
            return Support::AutoPtr<ETBooleanExpr>(
                new ETAnyQuantifiedComparisonT<F<T>>(in_metadata, in_left, std::move(in_rows)));
        }
        return Support::AutoPtr<ETBooleanExpr>(
            new ETAllQuantifiedComparisonT<F<T>>(in_metadata, in_left, std::move(in_rows)));
    }

    // Turns the run-time kind and operator into a node whose comparison is fixed at compile time.
    // The node takes over in_rows and shares in_left.
    template <typename T>
    Support::AutoPtr<ETBooleanExpr> Make(Kind in_kind, SEComparisonType in_op, const Support::SqlTypeMetadata& in_metadata,
                                         SharedPtr<ETValueExpr> in_left, Support::AutoPtr<ETRelationalExpr> in_rows)
    {
        // IN has equality built in, so in_op plays no part on this path.
        if (Kind::IN == in_kind)
        {
            return Support::AutoPtr<ETBooleanExpr>(new ETInSQPredicateT<T>(in_metadata, in_left, std::move(in_rows)));
        }
        switch (in_op)
        {
            case SE_COMP_EQ: return MakeFor<ETEQFunctorT, T>(in_kind, in_metadata, in_left, std::move(in_rows));
            case SE_COMP_NE: return MakeFor<ETNEFunctorT, T>(in_kind, in_metadata, in_left, std::move(in_rows));
            case SE_COMP_GT: return MakeFor<ETGTFunctorT, T>(in_kind, in_metadata, in_left, std::move(in_rows));
            case SE_COMP_GE: return MakeFor<ETGEFunctorT, T>(in_kind, in_metadata, in_left, std::move(in_rows));
            case SE_COMP_LT: return MakeFor<ETLTFunctorT, T>(in_kind, in_metadata, in_left, std::move(in_rows));
            case SE_COMP_LE: return MakeFor<ETLEFunctorT, T>(in_kind, in_metadata, in_left, std::move(in_rows));
        }
        // An operator outside the six cases gives a null pointer, which the caller must not
        // dereference.
        return Support::AutoPtr<ETBooleanExpr>();
    }

    // Every kind, operator, subquery and left value (NULL included) over three ascending values
    // of T: the answer, the moves (each notified once) and the rows read.
    template <typename T>
    void CheckFamily(talvo_int16 in_sqlType, const T (&in_values)[3])
    {
        Support::AutoPtr<Support::SqlTypeMetadata> metadata = MetadataOf(in_sqlType, false);
        for (Kind kind : {Kind::ANY, Kind::ALL, Kind::IN})
        {
            // Counts through the enumerators, so an operator is covered only if its value lies
            // between SE_COMP_EQ and SE_COMP_LE.
            for (int op = SE_COMP_EQ; op <= SE_COMP_LE; ++op)
            {
                // IN takes no operator, so one round with equality is enough; the others would
                // repeat the same node against a wrong expectation.
                if ((Kind::IN == kind) && (SE_COMP_EQ != op))
                {
                    continue;
                }
                for (const std::vector<int>& rows : SUBQUERIES)
                {
                    // The left value runs over NULL (-1) and the three positions 0 to 2.
                    for (int left = -1; left < 3; ++left)
                    {
                        // The last two numbers are the row count and the first row, printed
                        // without a gap: {0, -1, 2} reads "30", {-1, 1} reads "2-1" and the empty
                        // subquery reads "09".
                        SCOPED_TRACE(::testing::Message() << "kind " << static_cast<int>(kind) << " op " << op
                                                          << " left " << left << " rows " << rows.size()
                                                          << (rows.empty() ? 9 : rows[0]));
                        std::vector<std::optional<T>> scripted;
                        for (int row : rows)
                        {
                            scripted.push_back((row < 0) ? std::optional<T>() : std::optional<T>(in_values[row]));
                        }
                        // The node built below takes over both operands; the raw pointers are
                        // borrowed to read their counters and are valid only while the node lives.
                        ScriptedColumn<T>* subquery = new ScriptedColumn<T>(scripted, true);
                        ScriptedValue<T>* value =
                            new ScriptedValue<T>((left < 0) ? std::optional<T>() : std::optional<T>(in_values[left]));
                        Support::AutoPtr<ETBooleanExpr> node =
                            Make<T>(kind, static_cast<SEComparisonType>(op), *metadata, SharedPtr<ETValueExpr>(value),
                                    Support::AutoPtr<ETRelationalExpr>(subquery));
                        node->Open();
                        const ETBoolean expected = Expected(kind, static_cast<SEComparisonType>(op), left, rows);
                        // Twice: each evaluation reads the subquery afresh.
                        for (int pass = 0; pass < 2; ++pass)
                        {
                            // The move and read counts restart in each pass, whereas the
                            // notification count and the value's retrievals run on and are
                            // corrected by a difference below.
                            subquery->m_moves = 0;
                            subquery->m_reads = 0;
                            const int notifiedBefore = subquery->Notifications();
                            EXPECT_EQ(expected, node->Evaluate());
                            // A NULL value moves once and reads nothing; otherwise the scan
                            // stops at the row that decides, or moves past the last one.
                            int moves = static_cast<int>(rows.size()) + 1;
                            if (left < 0)
                            {
                                // One move suffices for a NULL value: it tells an empty subquery
                                // (FALSE for ANY and IN, TRUE for ALL) from one with rows, where
                                // the answer is UNKNOWN whatever they hold.
                                moves = 1;
                            }
                            else
                            {
                                // ANY and IN are decided by the first comparison that holds, ALL
                                // by the first that fails.
                                const bool stopOn = (Kind::ALL != kind);
                                for (size_t i = 0; i < rows.size(); ++i)
                                {
                                    // A NULL row never decides, so the scan goes on past it. For =
                                    // ANY over {0, -1, 2}, left 2 stops after 3 moves, while left
                                    // 1 finds nothing and needs 4, the last one past the end.
                                    if ((rows[i] >= 0) && (Holds(static_cast<SEComparisonType>(op), left - rows[i]) == stopOn))
                                    {
                                        moves = static_cast<int>(i) + 1;
                                        break;
                                    }
                                }
                            }
                            EXPECT_EQ(moves, subquery->m_moves);
                            EXPECT_EQ(moves, subquery->Notifications() - notifiedBefore);
                            // The move past the last row yields nothing to read, hence the cap: a
                            // full scan of {0, 1, 2} makes 4 moves but 3 reads, and a stop at the
                            // first row makes 1 of each.
                            EXPECT_EQ((left < 0) ? 0 : std::min<int>(moves, static_cast<int>(rows.size())),
                                      subquery->m_reads);
                            // The value is fetched once per evaluation, however many rows are
                            // scanned. The counter stands at 1 after the first pass and 2 after
                            // the second.
                            EXPECT_EQ(1, value->m_retrievals - pass);
                        }
                        node->Close();
                        EXPECT_FALSE(subquery->IsOpen());
                    }
                }
            }
        }
    }

    // Each array must be in ascending order, because the expected answers are worked out from
    // positions and not from the values themselves. The dates cross a year's end, so ordering them
    // by day or month alone would go wrong.
    TEST(ETQuantifiedComparisonTest, AnswersMovesAndReadsFollowSqlsRules)
    {
        CheckFamily<int>(SQL_INTEGER, {-5, 0, 7});
        CheckFamily<double>(SQL_DOUBLE, {-1.5, 0.1 + 0.2, 0.30000000000000004 * 2});
        CheckFamily<Support::TDWDate>(SQL_TYPE_DATE,
                                      {Support::TDWDate(1999, 12, 31), Support::TDWDate(2000, 1, 1),
                                       Support::TDWDate(2000, 1, 2)});
    }

    // Uses < with unequal operands, where swapping the sides would flip both answers.
    TEST(ETQuantifiedComparisonTest, TheComparisonRunsFromTheValueToEachRow)
    {
        Support::AutoPtr<Support::SqlTypeMetadata> unsignedBig = MetadataOf(SQL_BIGINT, true);
        Support::AutoPtr<Support::SqlTypeMetadata> signedBig = MetadataOf(SQL_BIGINT, false);
        // The two subquery rows have the same 64 bits, with only the top bit set. Read as unsigned
        // that is 2^63, so 1 < row is TRUE; read as signed it is the smallest value, so 1 < row is
        // FALSE.
        ETAnyQuantifiedComparisonT<ETLTFunctorT<unsigned long long>> asUnsigned(
            *unsignedBig, SharedPtr<ETValueExpr>(new ScriptedValue<unsigned long long>(1ull)),
            Support::AutoPtr<ETRelationalExpr>(new ScriptedColumn<unsigned long long>({1ull << 63})));
        ETAnyQuantifiedComparisonT<ETLTFunctorT<long long>> asSigned(
            *signedBig, SharedPtr<ETValueExpr>(new ScriptedValue<long long>(1ll)),
            Support::AutoPtr<ETRelationalExpr>(new ScriptedColumn<long long>({std::numeric_limits<long long>::min()})));
        EXPECT_EQ(ET_TRUE, asUnsigned.Evaluate());
        EXPECT_EQ(ET_FALSE, asSigned.Evaluate());
    }

    TEST(ETQuantifiedComparisonTest, NodeIdentityAndRefusals)
    {
        Support::AutoPtr<Support::SqlTypeMetadata> metadata = MetadataOf(SQL_INTEGER, false);
        ScriptedColumn<int>* rows = new ScriptedColumn<int>({1});
        ScriptedValue<int>* value = new ScriptedValue<int>(1);
        // The node owns both operands from here on; the raw pointers serve to compare identities
        // with its children, the value first and the subquery second.
        ETAllQuantifiedComparisonT<ETEQFunctorT<int>> all(*metadata, SharedPtr<ETValueExpr>(value),
                                                          Support::AutoPtr<ETRelationalExpr>(rows));
        EXPECT_EQ("ETQuantifiedComparison ALL", all.GetLogString().GetAsAnsiString(Support::ENC_UTF8));
        EXPECT_EQ(ET_NT_QUANTIFIED_COMPARISON, all.GetNodeType());
        EXPECT_EQ(value, all.GetChild(0));
        EXPECT_EQ(rows, all.GetChild(1));
        ETInSQPredicateT<int> in(*metadata, SharedPtr<ETValueExpr>(new ScriptedValue<int>(1)),
                                 Support::AutoPtr<ETRelationalExpr>(new ScriptedColumn<int>({1})));
        EXPECT_EQ("ETInSQPredicate", in.GetLogString().GetAsAnsiString(Support::ENC_UTF8));
        EXPECT_EQ(ET_NT_IN_SQ_PREDICATE, in.GetNodeType());

        // Counts destructions of the shared value. A constructor that throws must drop its
        // reference without deleting the value itself, so the count is exactly 1 once the last
        // owner goes out of scope.
        int destroyed = 0;
        {
            SharedPtr<ETValueExpr> kept(new ScriptedValue<int>(1, &destroyed));
            // Either operand missing is refused: first a null subquery beside a valid value, then
            // a null value beside a valid subquery.
            EXPECT_THROW(ETInSQPredicateT<int>(*metadata, kept, Support::AutoPtr<ETRelationalExpr>()),
                         SEInvalidArgumentException);
            EXPECT_THROW(ETAnyQuantifiedComparisonT<ETEQFunctorT<int>>(*metadata, SharedPtr<ETValueExpr>(),
                                                                       Support::AutoPtr<ETRelationalExpr>(
                                                                           new ScriptedColumn<int>({1}))),
                         SEInvalidArgumentException);
        }
        EXPECT_EQ(1, destroyed);
    }

    // A subquery that cannot open leaves the value closed again.
    class FailingOpen : public ScriptedColumn<int>
    {
    public:
        FailingOpen() : ScriptedColumn<int>({}) {}
        void Open(const ETRelationalExpr::Context&) override { throw std::runtime_error("open failed"); }
    };

    TEST(ETQuantifiedComparisonTest, OpeningFailsWholly)
    {
        Support::AutoPtr<Support::SqlTypeMetadata> metadata = MetadataOf(SQL_INTEGER, false);
        ScriptedValue<int>* value = new ScriptedValue<int>(1);
        ETInSQPredicateT<int> in(*metadata, SharedPtr<ETValueExpr>(value),
                                 Support::AutoPtr<ETRelationalExpr>(new FailingOpen()));
        // The original exception has to reach the caller, and neither the value nor the predicate
        // may be left open behind it.
        EXPECT_THROW(in.Open(), std::runtime_error);
        EXPECT_FALSE(value->IsOpen());
        EXPECT_FALSE(in.IsOpen());
    }
}

namespace
{
    // A data store's equality: UNKNOWN for a NULL row, else the integers' equality.
    class StoreEquality : public DSIExtBinaryBooleanFunctor
    {
    public:
        // Tests only the right side for NULL, so the left value must not be NULL; it is 5 in every
        // case below. Both buffers are read as int, which fits the SQL_INTEGER operands.
        ETBoolean Evaluate() override
        {
            if (m_rightData->GetSqlData()->IsNull())
            {
                return ET_UNKNOWN;
            }
            return (*static_cast<int*>(m_leftData->GetSqlData()->GetBuffer()) ==
                    *static_cast<int*>(m_rightData->GetSqlData()->GetBuffer()))
                       ? ET_TRUE
                       : ET_FALSE;
        }
    };

    // The predicate folds the functor's answers as it does its own. With 5 on the left, {1, NULL}
    // gives FALSE then UNKNOWN and stays UNKNOWN, while {NULL, 5} gives UNKNOWN then TRUE and ends
    // TRUE.
    TEST(ETQuantifiedComparisonTest, InThroughTheStoresEquality)
    {
        Support::AutoPtr<Support::SqlTypeMetadata> metadata = MetadataOf(SQL_INTEGER, false);
        const struct
        {
            std::vector<std::optional<int>> m_rows;
            ETBoolean m_expected;
        } cases[] = {
            {{}, ET_FALSE}, {{1, 2}, ET_FALSE}, {{1, std::nullopt}, ET_UNKNOWN}, {{std::nullopt, 5}, ET_TRUE},
        };
        for (const auto& c : cases)
        {
            ETInSQPredicate in(*metadata, SharedPtr<ETValueExpr>(new ScriptedValue<int>(5)),
                               Support::AutoPtr<ETRelationalExpr>(new ScriptedColumn<int>(c.m_rows)),
                               Support::AutoPtr<DSIExtBinaryBooleanFunctor>(new StoreEquality()));
            EXPECT_EQ(c.m_expected, in.Evaluate());
            // Evaluated again to show that the scan restarts: one resumed where the first stopped
            // would find no match in {NULL, 5} and lose the TRUE.
            EXPECT_EQ(c.m_expected, in.Evaluate());
        }
    }
}
