/*
 * Tests the EXISTS predicate and the IN predicate over a value list by counting the work they do
 * as well as checking their answers. For EXISTS, a fake relation records its open context, resets
 * and moves, so the test can see that one row is enough. For IN, scripted values count their
 * retrievals while a functor compares integers, which shows where the scan of the list stops. The
 * tests keep raw pointers to operands that the predicates own, so those pointers are used only
 * while the predicate is alive.
 */
#include "../ScriptedOperands.h"

#include "SQLEngine/ETree/Boolean/ETExistsPredicate.h"
#include "SQLEngine/ETree/Boolean/ETInVLPredicate.h"

#include <gtest/gtest.h>

using namespace ScriptedOperands;

namespace
{
    // A relation of in_rows rows that records how it was opened and the moves it was asked for;
    // Reset rewinds it.
    class CountedRows : public InertRelation
    {
    public:
        explicit CountedRows(size_t in_rows) : m_rows(in_rows) {}

        ETNodeType GetNodeType() const override { return ET_NT_TABLE; }
        // Asks for the limit only when the context has one, and records 0 otherwise, so
        // m_hasRowLimit must be read along with m_rowLimit.
        void Open(const ETRelationalExpr::Context& in_context) override
        {
            m_isOpen = true;
            m_hasRowLimit = in_context.HasRowLimit();
            m_rowLimit = in_context.HasRowLimit() ? in_context.GetRowLimit() : 0;
            m_cursorType = in_context.GetCursorType();
        }
        bool IsOpen() override { return m_isOpen; }
        void Close() override { m_isOpen = false; }
        // Rewinds the position but leaves m_moves alone, so that count adds up over several
        // evaluations.
        void Reset() override
        {
            m_next = 0;
            ++m_resets;
        }

        size_t m_rows;
        size_t m_next = 0;
        int m_moves = 0;
        int m_resets = 0;
        bool m_isOpen = false;
        bool m_hasRowLimit = false;
        talvo_uint64 m_rowLimit = 0;
        // Starts at a value outside the expected one, so a match with DSI_FORWARD_ONLY has to come
        // from Open.
        DSI::DSICursorType m_cursorType = static_cast<DSI::DSICursorType>(-1);

    protected:
        bool DoMove(const ETMoveRequest& in_request) override
        {
            EXPECT_EQ(DSI::DSI_DIR_NEXT, in_request.GetDirection());
            EXPECT_EQ(1, in_request.GetOffset());
            ++m_moves;
            // Compares the old position and then advances it. With one row the first move tests 0
            // < 1 and succeeds, and the second tests 1 < 1 and fails.
            return m_next++ < m_rows;
        }
    };

    TEST(ETExistsPredicateTest, OneRowOfTheSubqueryDecides)
    {
        for (size_t rows : {0, 1, 3})
        {
            SCOPED_TRACE(rows);
            CountedRows* subquery = new CountedRows(rows);
            ETExistsPredicate exists{Support::AutoPtr<ETRelationalExpr>(subquery)};
            exists.Open();
            EXPECT_TRUE(exists.IsOpen());
            EXPECT_EQ(DSI::DSI_FORWARD_ONLY, subquery->m_cursorType);
            EXPECT_TRUE(subquery->m_hasRowLimit);
            // EXISTS needs to know only whether a first row is there, so it opens the subquery
            // with a limit of one.
            EXPECT_EQ(1u, subquery->m_rowLimit);
            const ETBoolean expected = (0 == rows) ? ET_FALSE : ET_TRUE;
            // Each evaluation reads the subquery again from its start, one move each.
            EXPECT_EQ(expected, exists.Evaluate());
            // Without the reset, the one-row subquery would already be at its end here and the
            // second answer would be FALSE.
            EXPECT_EQ(expected, exists.Evaluate());
            // Three rows cost no more moves than one, because the scan ends at the first row
            // found.
            EXPECT_EQ(2, subquery->m_moves);
            EXPECT_EQ(2, subquery->m_resets);
            exists.Close();
            EXPECT_FALSE(subquery->m_isOpen);
        }
        EXPECT_THROW(ETExistsPredicate(Support::AutoPtr<ETRelationalExpr>()), SEInvalidArgumentException);
        EXPECT_EQ("ETExistsPredicate", ETExistsPredicate(Support::AutoPtr<ETRelationalExpr>(new CountedRows(0)))
                                           .GetLogString()
                                           .GetAsAnsiString(Support::ENC_UTF8));
    }

    // Integer equality, counting its calls; the predicate hands it present values only.
    class CountingEquality : public DSIExtBinaryBooleanFunctor
    {
    public:
        explicit CountingEquality(int* io_calls) : m_calls(io_calls) {}

        // Reads both buffers as int, so it suits only operands described as SQL_INTEGER. The
        // operand data must be set before the call, and neither may be NULL.
        ETBoolean Evaluate() override
        {
            ++*m_calls;
            EXPECT_FALSE(m_leftData->GetSqlData()->IsNull());
            EXPECT_FALSE(m_rightData->GetSqlData()->IsNull());
            return (*static_cast<int*>(m_leftData->GetSqlData()->GetBuffer()) ==
                    *static_cast<int*>(m_rightData->GetSqlData()->GetBuffer()))
                       ? ET_TRUE
                       : ET_FALSE;
        }

        int* m_calls;
    };

    TEST(ETInVLPredicateTest, ThreeValuedAnswerOverTheList)
    {
        Support::AutoPtr<Support::SqlTypeMetadata> metadata = MetadataOf(SQL_INTEGER, false);
        const std::optional<int> null;
        // The retrieval counts pin down where the scan stops. For 2 IN (1, NULL) both values are
        // read and the NULL turns a miss into UNKNOWN, while 1 IN (1, NULL) stops at the first
        // value. An empty list is FALSE even for a NULL left value.
        const struct
        {
            std::optional<int> m_left;
            std::vector<std::optional<int>> m_list;
            ETBoolean m_expected;
            int m_retrievals; // of list values
        } cases[] = {
            {1, {}, ET_FALSE, 0},
            {null, {}, ET_FALSE, 0},
            {2, {1, null}, ET_UNKNOWN, 2},
            {1, {1, null}, ET_TRUE, 1},
            // A NULL before the match must not make the next value look NULL.
            {1, {null, 1}, ET_TRUE, 2},
            {3, {1, 2}, ET_FALSE, 2},
            {2, {1, 2, 3}, ET_TRUE, 2},
            // A NULL value reads every list value and is UNKNOWN.
            {null, {1, 2}, ET_UNKNOWN, 2},
        };
        for (const auto& c : cases)
        {
            // A NULL left value is shown as -1, which no case uses as a real value.
            SCOPED_TRACE(testing::Message() << (c.m_left ? *c.m_left : -1) << " IN list of " << c.m_list.size());
            Support::AutoPtr<ETValueList> list(new ETValueList());
            // Keeps a view of values that the list owns, so their counters can be read after the
            // list has moved into the predicate.
            std::vector<ScriptedValue<int>*> values;
            for (const std::optional<int>& v : c.m_list)
            {
                values.push_back(new ScriptedValue<int>(v));
                list->AppendNode(SharedPtr<ETValueExpr>(values.back()));
            }
            ScriptedValue<int>* left = new ScriptedValue<int>(c.m_left);
            int calls = 0;
            ETInVLPredicate in(*metadata, SharedPtr<ETValueExpr>(left), std::move(list), new CountingEquality(&calls));
            in.Open();
            EXPECT_TRUE(in.IsOpen());
            EXPECT_EQ(c.m_expected, in.Evaluate());
            // The left value is fetched once per evaluation, however long the list is, and even
            // when the list is empty.
            EXPECT_EQ(1, left->m_retrievals);
            int retrievals = 0;
            for (ScriptedValue<int>* v : values)
            {
                retrievals += v->m_retrievals;
            }
            EXPECT_EQ(c.m_retrievals, retrievals);
            in.Close();
            EXPECT_FALSE(in.IsOpen());
            // Closing the predicate must reach every list value, including those the scan never
            // got to.
            for (ScriptedValue<int>* v : values)
            {
                EXPECT_FALSE(v->IsOpen());
            }
        }
    }

    TEST(ETInVLPredicateTest, PresentPairWithoutFunctorFailsAnAssertion)
    {
        Support::AutoPtr<Support::SqlTypeMetadata> metadata = MetadataOf(SQL_INTEGER, false);
        Support::AutoPtr<ETValueList> list(new ETValueList());
        // The NULL comes first and needs no functor, so the failure comes from the present pair 4
        // and 4 after it.
        list->AppendNode(SharedPtr<ETValueExpr>(new ScriptedValue<int>(std::nullopt)));
        list->AppendNode(SharedPtr<ETValueExpr>(new ScriptedValue<int>(4)));
        ETInVLPredicate in(*metadata, SharedPtr<ETValueExpr>(new ScriptedValue<int>(4)), std::move(list), nullptr);
        EXPECT_THROW(in.Evaluate(), std::runtime_error);
        // A null functor was accepted by the constructor above, so the null left value is what is
        // refused here.
        EXPECT_THROW(ETInVLPredicate(*metadata, SharedPtr<ETValueExpr>(), Support::AutoPtr<ETValueList>(new ETValueList()),
                                     nullptr),
                     SEInvalidArgumentException);
    }
}
