/*
 * Checks comparisons of a character value against the rows of a subquery (ANY, ALL and IN) by
 * running each node beside a small model of SQL's three-valued rule. CheckEveryCase crosses kinds,
 * operators, row lists and left values, builds a fresh node for each combination through
 * MakeCharSubquery and compares its answer with ExpectedOverRows. The flag B, which selects the
 * functors' NULL treatment, goes to the model as well, so both sides answer under one rule. The
 * last test pins down how little IN reads for a NULL value, and how the nodes name themselves.
 */
#include "../ScriptedOperands.h"

#include "DSI/Client/DSIColumnMetadata.h"
#include "SQLEngine/ETree/Boolean/ETCharSubqueryComparisonT.h"

#include <gtest/gtest.h>

using namespace ScriptedOperands;

namespace
{
    // IN follows the same expected rule as = ANY but is kept apart because it is built as a
    // different node class.
    enum class CharKind
    {
        ANY,
        ALL,
        IN
    };

    // An absent value is SQL NULL and differs from an empty string; whether the two compare alike
    // depends on B.
    typedef std::optional<std::string> CharRow;

    // The lists cover no rows, NULL alone, and NULL both after and before a possible match, so a
    // node that stops at the first NULL gives a wrong answer.
    const std::vector<std::vector<CharRow>> CHAR_SUBQUERIES = {
        {},
        {std::nullopt},
        {std::string("b"), std::nullopt},
        {std::nullopt, std::string("b ")},
        {std::string(""), std::string("a")},
        {std::string("a"), std::string("c")},
        {std::string("b\t")},
        {std::string("\xc3\xa9"), std::string("a")},
    };

    const CharRow CHAR_LEFTS[] = {std::nullopt, std::string(""), std::string("b"), std::string("z")};

    // SQL's rule per row (a NULL is UNKNOWN, or the empty string when the engine says so), joined
    // by OR for ANY and IN and by AND for ALL.
    ETBoolean ExpectedOverRows(CharKind in_kind, int in_op, const CharRow& in_left, const std::vector<CharRow>& in_rows, bool in_nullIsEmpty)
    {
        const bool isAll = (CharKind::ALL == in_kind);
        // The starting value is the answer over no rows: TRUE for ALL, FALSE for ANY and IN, even
        // when the left value is NULL.
        ETBoolean result = isAll ? ET_TRUE : ET_FALSE;
        for (const CharRow& row : in_rows)
        {
            ETBoolean one = ET_UNKNOWN;
            if (in_nullIsEmpty || (in_left && row))
            {
                // With in_nullIsEmpty a NULL turns into "" here, so NULL against "" gives 0 and =
                // holds. Without it both values are present at this point and value_or changes
                // nothing.
                const int c = CollatedOrder(in_left.value_or(""), row.value_or(""));
                // Indexed by in_op, so the entries must stand in the numeric order of the
                // operators, EQ, NE, GT, GE, LT, LE. For a left value that sorts before the row, c
                // is negative and NE, LT and LE hold.
                const bool holds[] = {0 == c, 0 != c, c > 0, c >= 0, c < 0, c <= 0};
                one = holds[in_op] ? ET_TRUE : ET_FALSE;
            }
            // A decisive row settles the answer for good and has to be tested before UNKNOWN. For
            // = ANY with left "b" and rows NULL, "b" the result goes FALSE, UNKNOWN, TRUE.
            const ETBoolean decisive = isAll ? ET_FALSE : ET_TRUE;
            if ((decisive == result) || (decisive == one))
            {
                result = decisive;
            }
            else if ((ET_UNKNOWN == result) || (ET_UNKNOWN == one))
            {
                result = ET_UNKNOWN;
            }
        }
        return result;
    }

    template <SEQuantifierType Q, bool B>
    Support::AutoPtr<ETBooleanExpr> MakeQuantified(int in_op, const Support::SqlTypeMetadata& in_metadata,
                                                   SharedPtr<ETValueExpr> in_left, Support::AutoPtr<ETRelationalExpr> in_rows,
                                                   Support::AutoPtr<DSI::ICollator> in_collator)
    {
        // The functor is a template argument, so the run-time operator has to be turned into a
        // type by a switch. The default serves LE, so callers must pass only values from EQ to LE.
        switch (in_op)
        {
            case SE_COMP_EQ:
                return Support::AutoPtr<ETBooleanExpr>(new ETCharQuantifiedComparisonT<Q, ETEQCharFunctorT<B>>(
                    in_metadata, in_left, std::move(in_rows), std::move(in_collator), true));
            case SE_COMP_NE:
                return Support::AutoPtr<ETBooleanExpr>(new ETCharQuantifiedComparisonT<Q, ETNECharFunctorT<B>>(
                    in_metadata, in_left, std::move(in_rows), std::move(in_collator), true));
            case SE_COMP_GT:
                return Support::AutoPtr<ETBooleanExpr>(new ETCharQuantifiedComparisonT<Q, ETGTCharFunctorT<B>>(
                    in_metadata, in_left, std::move(in_rows), std::move(in_collator), true));
            case SE_COMP_GE:
                return Support::AutoPtr<ETBooleanExpr>(new ETCharQuantifiedComparisonT<Q, ETGECharFunctorT<B>>(
                    in_metadata, in_left, std::move(in_rows), std::move(in_collator), true));
            case SE_COMP_LT:
                return Support::AutoPtr<ETBooleanExpr>(new ETCharQuantifiedComparisonT<Q, ETLTCharFunctorT<B>>(
                    in_metadata, in_left, std::move(in_rows), std::move(in_collator), true));
            default:
                return Support::AutoPtr<ETBooleanExpr>(new ETCharQuantifiedComparisonT<Q, ETLECharFunctorT<B>>(
                    in_metadata, in_left, std::move(in_rows), std::move(in_collator), true));
        }
    }

    template <bool B>
    Support::AutoPtr<ETBooleanExpr> MakeCharSubquery(CharKind in_kind, int in_op, const Support::SqlTypeMetadata& in_metadata,
                                         SharedPtr<ETValueExpr> in_left, Support::AutoPtr<ETRelationalExpr> in_rows)
    {
        // Each node gets a collator of its own, made for the metadata's encoding and moved into
        // the node along with the rows.
        Support::AutoPtr<DSI::ICollator> collator =
            DSI::DSIColumnMetadata::GetDefaultCollation()->CreateCollator(in_metadata.GetEncoding());
        switch (in_kind)
        {
            case CharKind::ANY:
                return MakeQuantified<SE_QUANT_ANY, B>(in_op, in_metadata, in_left, std::move(in_rows), std::move(collator));
            case CharKind::ALL:
                return MakeQuantified<SE_QUANT_ALL, B>(in_op, in_metadata, in_left, std::move(in_rows), std::move(collator));
            // IN has no quantifier to pass on, so it leaves the switch for the predicate built
            // below, which uses = whatever in_op says.
            case CharKind::IN:
                break;
        }
        return Support::AutoPtr<ETBooleanExpr>(new ETCharInSQPredicateT<ETEQCharFunctorT<B>>(
            in_metadata, in_left, std::move(in_rows), std::move(collator), B));
    }

    template <bool B>
    void CheckEveryCase()
    {
        // Six operators for ANY, six for ALL and one for IN, over 8 row lists and 4 left values,
        // make 416 nodes for each B.
        Support::AutoPtr<Support::SqlTypeMetadata> metadata = MetadataOf(SQL_VARCHAR, false);
        for (CharKind kind : {CharKind::ANY, CharKind::ALL, CharKind::IN})
        {
            for (int op = SE_COMP_EQ; op <= SE_COMP_LE; ++op)
            {
                // IN ignores the operator, so the other five would only repeat the same case.
                if ((CharKind::IN == kind) && (SE_COMP_EQ != op))
                {
                    continue;
                }
                for (const std::vector<CharRow>& rows : CHAR_SUBQUERIES)
                {
                    for (const CharRow& left : CHAR_LEFTS)
                    {
                        SCOPED_TRACE(::testing::Message() << "B " << B << " kind " << static_cast<int>(kind) << " op "
                                                          << op << " left " << left.value_or("NULL") << " rows "
                                                          << rows.size());
                        // The raw pointer is kept to read the counters later. The node owns the
                        // column, so the pointer is good only while the node lives.
                        ScriptedColumn<std::string>* subquery = new ScriptedColumn<std::string>(rows, true);
                        Support::AutoPtr<ETBooleanExpr> node =
                            MakeCharSubquery<B>(kind, op, *metadata, SharedPtr<ETValueExpr>(new ScriptedText(left)),
                                    Support::AutoPtr<ETRelationalExpr>(subquery));
                        const ETBoolean expected = ExpectedOverRows(kind, op, left, rows, B);
                        EXPECT_EQ(expected, node->Evaluate());
                        // The second run must agree with the first, so the node has to start again
                        // at the first row and carry no result over.
                        EXPECT_EQ(expected, node->Evaluate());
                        EXPECT_EQ(subquery->m_moves, subquery->Notifications());
                    }
                }
            }
        }
    }

    TEST(ETCharSubqueryComparisonTest, NullAsUnknown) { CheckEveryCase<false>(); }

    TEST(ETCharSubqueryComparisonTest, NullAsEmptyString) { CheckEveryCase<true>(); }

    // IN with NULL as UNKNOWN answers a NULL value after one move, reading no row.
    TEST(ETCharSubqueryComparisonTest, InTakesTheShortWayForANullValue)
    {
        Support::AutoPtr<Support::SqlTypeMetadata> metadata = MetadataOf(SQL_VARCHAR, false);
        ScriptedColumn<std::string>* subquery =
            new ScriptedColumn<std::string>({std::string("a"), std::string("b"), std::string("c")});
        Support::AutoPtr<ETBooleanExpr> node = MakeCharSubquery<false>(
            CharKind::IN, SE_COMP_EQ, *metadata, SharedPtr<ETValueExpr>(new ScriptedText(std::nullopt)),
            Support::AutoPtr<ETRelationalExpr>(subquery));
        EXPECT_EQ(ET_UNKNOWN, node->Evaluate());
        // One move is enough to tell an empty subquery, where IN is FALSE, from one with rows,
        // where a NULL value makes every comparison UNKNOWN.
        EXPECT_EQ(1, subquery->m_moves);
        EXPECT_EQ(0, subquery->m_reads);
        EXPECT_EQ("ETInSQPredicate", node->GetLogString().GetAsAnsiString(Support::ENC_UTF8));
        // This node is never evaluated; it only supplies its log string and node type, so an empty
        // row list will do.
        Support::AutoPtr<ETBooleanExpr> any = MakeCharSubquery<false>(
            CharKind::ANY, SE_COMP_EQ, *metadata, SharedPtr<ETValueExpr>(new ScriptedText(std::nullopt)),
            Support::AutoPtr<ETRelationalExpr>(new ScriptedColumn<std::string>({})));
        EXPECT_EQ("ETCharQuantifiedComparison ANY", any->GetLogString().GetAsAnsiString(Support::ENC_UTF8));
        EXPECT_EQ(ET_NT_CHAR_QUANTIFIED_COMPARISON, any->GetNodeType());
    }
}
