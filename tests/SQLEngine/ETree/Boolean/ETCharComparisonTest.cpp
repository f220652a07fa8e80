/*
 * Compares character comparison nodes with an independently computed SQL answer. Expected works
 * out the result from the scripted values, MakeCharNode builds the node for an operator and a NULL
 * mode, and CheckEveryPair runs both over the pairs of TEXTS. Two further tests cover what one
 * node carries from row to row and what happens to operands when construction fails.
 */
#include "../ScriptedOperands.h"

#include "DSI/Client/DSIColumnMetadata.h"
#include "SQLEngine/ETree/Boolean/ETCharComparisonT.h"

#include <gtest/gtest.h>

using namespace ScriptedOperands;

namespace
{
    // One operand of the table: m_name appears only in failure traces, and an absent m_value
    // stands for NULL.
    struct Text
    {
        const char* m_name;
        std::optional<std::string> m_value;
        bool m_withoutStorage;
    };

    // NULL, the empty value with and without storage, trailing blanks and tabs, and UTF-8 text
    // beyond ASCII.
    const Text TEXTS[] = {
        {"NULL", std::nullopt, false},
        {"''", std::string(), false},
        {"'' without storage", std::string(), true},
        {"'ab'", std::string("ab"), false},
        {"'abc'", std::string("abc"), false},
        {"'abc  '", std::string("abc  "), false},
        {"'abc\\t'", std::string("abc\t"), false},
        {"'abd'", std::string("abd"), false},
        {"'z'", std::string("z"), false},
        {"'\xc3\xa9'", std::string("\xc3\xa9"), false},
    };

    // The order is load-bearing: the values index holds[] in Expected and are cast to
    // SEComparisonType in MakeCharNode, and the loop in CheckEveryPair runs from EQ to LE.
    enum Operator
    {
        EQ,
        NE,
        GT,
        GE,
        LT,
        LE
    };

    // SQL's answer: UNKNOWN for a NULL unless NULL is the empty string; otherwise the order of
    // the values without trailing blanks, byte by byte.
    ETBoolean Expected(int in_op, const Text& in_left, const Text& in_right, bool in_nullIsEmpty)
    {
        // Either side being NULL is enough for UNKNOWN, for NE as well as EQ.
        if (!in_nullIsEmpty && (!in_left.m_value || !in_right.m_value))
        {
            return ET_UNKNOWN;
        }
        // value_or makes NULL equal to '' in the empty-string mode. 'abc' and 'abc  ' give 0,
        // while 'abc\t' differs from 'abc' because a tab is not a blank.
        const int c = CollatedOrder(in_left.m_value.value_or(""), in_right.m_value.value_or(""));
        // For 'abc' against 'abd' c is negative, so the entries for NE, LT and LE are true and the
        // other three false.
        const bool holds[] = {0 == c, 0 != c, c > 0, c >= 0, c < 0, c <= 0};
        return holds[in_op] ? ET_TRUE : ET_FALSE;
    }

    // B is the NULL mode and part of the functor's type, while the operator is known only at run
    // time, hence the switch. The collator can be moved in each branch because just one of them
    // runs.
    template <bool B>
    Support::AutoPtr<ETComparison> MakeCharNode(int in_op, const Support::SqlTypeMetadata& in_metadata,
                                                SharedPtr<ETValueExpr> in_left, SharedPtr<ETValueExpr> in_right,
                                                Support::AutoPtr<DSI::ICollator> in_collator)
    {
        const SEComparisonType type = static_cast<SEComparisonType>(in_op);
        switch (in_op)
        {
            case EQ:
                return Support::AutoPtr<ETComparison>(new ETCharComparisonT<ETEQCharFunctorT<B>>(
                    type, in_metadata, in_left, in_right, std::move(in_collator)));
            case NE:
                return Support::AutoPtr<ETComparison>(new ETCharComparisonT<ETNECharFunctorT<B>>(
                    type, in_metadata, in_left, in_right, std::move(in_collator)));
            case GT:
                return Support::AutoPtr<ETComparison>(new ETCharComparisonT<ETGTCharFunctorT<B>>(
                    type, in_metadata, in_left, in_right, std::move(in_collator)));
            case GE:
                return Support::AutoPtr<ETComparison>(new ETCharComparisonT<ETGECharFunctorT<B>>(
                    type, in_metadata, in_left, in_right, std::move(in_collator)));
            case LT:
                return Support::AutoPtr<ETComparison>(new ETCharComparisonT<ETLTCharFunctorT<B>>(
                    type, in_metadata, in_left, in_right, std::move(in_collator)));
            // Covers LE, and with it any value outside the enum.
            default:
                return Support::AutoPtr<ETComparison>(new ETCharComparisonT<ETLECharFunctorT<B>>(
                    type, in_metadata, in_left, in_right, std::move(in_collator)));
        }
    }

    // Makes a new collator per call, since a node takes ownership of the one it is given. It must
    // match the encoding of the metadata.
    Support::AutoPtr<DSI::ICollator> BinaryCollator(const Support::SqlTypeMetadata& in_metadata)
    {
        return DSI::DSIColumnMetadata::GetDefaultCollation()->CreateCollator(in_metadata.GetEncoding());
    }

    template <bool B>
    void CheckEveryPair()
    {
        Support::AutoPtr<Support::SqlTypeMetadata> metadata = MetadataOf(SQL_VARCHAR, false);
        // Six operators over ten by ten texts make 600 nodes for each B.
        for (int op = EQ; op <= LE; ++op)
        {
            for (const Text& left : TEXTS)
            {
                for (const Text& right : TEXTS)
                {
                    SCOPED_TRACE(::testing::Message() << "B " << B << " op " << op << " " << left.m_name << " vs "
                                                      << right.m_name);
                    // Raw pointers are kept to read the counters later; the node shares ownership,
                    // so they are valid until it goes out of scope at the end of the iteration.
                    ScriptedText* leftValue = new ScriptedText(left.m_value, left.m_withoutStorage);
                    ScriptedText* rightValue = new ScriptedText(right.m_value, right.m_withoutStorage);
                    Support::AutoPtr<ETComparison> node =
                        MakeCharNode<B>(op, *metadata, SharedPtr<ETValueExpr>(leftValue),
                                        SharedPtr<ETValueExpr>(rightValue), BinaryCollator(*metadata));
                    EXPECT_EQ(Expected(op, left, right, B), node->Evaluate());
                    // Both sides are read whatever the left one holds.
                    EXPECT_EQ(1, leftValue->m_retrievals);
                    EXPECT_EQ(1, rightValue->m_retrievals);
                }
            }
        }
    }

    TEST(ETCharComparisonTest, NullAsUnknownOverEveryPair) { CheckEveryPair<false>(); }

    TEST(ETCharComparisonTest, NullAsEmptyStringOverEveryPair) { CheckEveryPair<true>(); }

    TEST(ETCharComparisonTest, RowsAfterANullOrAnEmptyValueStandAlone)
    {
        Support::AutoPtr<Support::SqlTypeMetadata> metadata = MetadataOf(SQL_VARCHAR, false);
        // Kept as a raw pointer so that its value can be changed between evaluations of the same
        // node, as if the next row had arrived.
        ScriptedText* left = new ScriptedText(std::nullopt);
        Support::AutoPtr<ETComparison> node =
            MakeCharNode<false>(EQ, *metadata, SharedPtr<ETValueExpr>(left),
                                SharedPtr<ETValueExpr>(new ScriptedText(std::string("abc"))), BinaryCollator(*metadata));
        EXPECT_EQ(ET_UNKNOWN, node->Evaluate());
        // The NULL of the first row must not stick, and the trailing blank must not count.
        left->m_text = std::string("abc ");
        EXPECT_EQ(ET_TRUE, node->Evaluate());
        left->m_text = std::string();
        left->m_withoutStorage = true;
        // FALSE rather than UNKNOWN: an empty value without storage is still a value, and 'abc'
        // from the row before must not be reused.
        EXPECT_EQ(ET_FALSE, node->Evaluate());
        left->m_text = std::string("abc");
        // Has to be cleared as well, because ScriptedText checks it before the text and would
        // again deliver an empty value.
        left->m_withoutStorage = false;
        EXPECT_EQ(ET_TRUE, node->Evaluate());
    }

    TEST(ETCharComparisonTest, ConstructionRefusesAnAbsentCollatorAndReleasesTheOperands)
    {
        Support::AutoPtr<Support::SqlTypeMetadata> metadata = MetadataOf(SQL_VARCHAR, false);
        // Both operands report their destruction to this counter.
        int destroyed = 0;
        {
            // The inner block drops the test's own references before the count is checked, so an
            // operand still alive afterwards would be one held by the failed node.
            SharedPtr<ETValueExpr> left(new ScriptedValue<char>(std::nullopt, &destroyed));
            SharedPtr<ETValueExpr> right(new ScriptedValue<char>(std::nullopt, &destroyed));
            try
            {
                // The missing collator should raise an assertion as a std::runtime_error; reaching
                // the next line is a failure.
                MakeCharNode<true>(LT, *metadata, left, right, Support::AutoPtr<DSI::ICollator>());
                ADD_FAILURE() << "no assertion";
            }
            catch (const std::runtime_error& e)
            {
                // Looks for the asserted condition in the message, so an unrelated runtime error
                // does not pass.
                EXPECT_NE(std::string::npos, std::string(e.what()).find("!m_collator.IsNull()")) << e.what();
            }
        }
        // Fewer than two means an operand leaked when the constructor threw.
        EXPECT_EQ(2, destroyed);
    }
}
