/*
 * Builds small trees of boolean nodes over leaves with fixed answers and checks the three-valued
 * result, how often the right operand is evaluated, and how Open, Close and Reset travel down to
 * the leaves. The trees own their leaves through AutoPtr, while the tests keep raw pointers to
 * change a leaf's value or read its counters, so a leaf may be touched only while its tree lives.
 * A null predicate is tested in the same way over a text value that changes between two
 * evaluations. The last test builds very deep trees on a small stack, where a method that recursed
 * once per level would need thousands of frames.
 */
#include "ETreeTestNodes.h"

#include "SQLEngine/ETree/Boolean/ETAnd.h"
#include "SQLEngine/ETree/Boolean/ETBooleanTrue.h"
#include "SQLEngine/ETree/Boolean/ETNot.h"
#include "SQLEngine/ETree/Boolean/ETNullPredicate.h"
#include "SQLEngine/ETree/Boolean/ETOr.h"
#include "SQLEngine/ETree/Boolean/ETScreeningPredicate.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"
#include "common/SmallStack.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace ETreeTest;

namespace
{
    // A condition of a fixed value that counts its calls; its Open may fail.
    class Fixed : public ETBooleanExpr
    {
    public:
        // The log is a counter owned by the test and may be shared by several leaves or be null;
        // m_evaluations counts for this leaf alone.
        explicit Fixed(ETBoolean in_value, int* io_log = nullptr, bool in_failOpen = false)
            : m_value(in_value), m_failOpen(in_failOpen), m_log(io_log)
        {
        }

        void AcceptVisitor(ETNodeVisitor* in_visitor) override { in_visitor->DefaultVisit(this); }
        ETNodeType GetNodeType() const override { return ET_NT_COMPARISON; }
        size_t GetChildCount() const override { return 0; }
        ETNode* GetChild(size_t) override { throw std::logic_error("no children"); }
        Support::talvo_wstring GetLogString() const override { return Support::talvo_wstring("Fixed"); }
        void Open() override
        {
            // Throws before m_isOpen is set, so a leaf that failed to open still reports itself
            // closed.
            if (m_failOpen)
            {
                throw std::runtime_error("open failed");
            }
            m_isOpen = true;
        }
        bool IsOpen() override { return m_isOpen; }
        void Close() override
        {
            // Counts the call even if the leaf was not open, so a connective that closes an
            // operand twice shows up as 2.
            m_isOpen = false;
            ++m_closes;
        }
        void Reset() override { ++m_resets; }
        ETBoolean Evaluate() override
        {
            ++m_evaluations;
            if (nullptr != m_log)
            {
                ++*m_log;
            }
            return m_value;
        }

        ETBoolean m_value;
        bool m_failOpen;
        int* m_log;
        bool m_isOpen = false;
        int m_evaluations = 0;
        int m_closes = 0;
        int m_resets = 0;
    };

    template <typename ConnectiveT>
    Support::AutoPtr<ETBooleanExpr> Connect(Support::AutoPtr<ETBooleanExpr> in_left, Support::AutoPtr<ETBooleanExpr> in_right)
    {
        // Both operands are moved into the new node, which owns them from then on; the caller's
        // pointers are given up.
        return Support::AutoPtr<ETBooleanExpr>(new ConnectiveT(std::move(in_left), std::move(in_right)));
    }

    // Gives readable names for SCOPED_TRACE; a value that is neither TRUE nor FALSE comes out as
    // UNKNOWN.
    const char* Name(ETBoolean in_value)
    {
        return (ET_TRUE == in_value) ? "TRUE" : ((ET_FALSE == in_value) ? "FALSE" : "UNKNOWN");
    }
}

TEST(ETBooleanExprTest, TruthTablesEvaluateTheRightSideOnlyWhenNeeded)
{
    const ETBoolean T = ET_TRUE, F = ET_FALSE, U = ET_UNKNOWN;
    // One row of both truth tables. The call counts are 0 or 1 and tell whether the right operand
    // was evaluated at all.
    struct Case
    {
        ETBoolean m_left;
        ETBoolean m_right;
        ETBoolean m_and;
        int m_andRightCalls;
        ETBoolean m_or;
        int m_orRightCalls;
    };
    // AND may stop only at a left FALSE and OR only at a left TRUE. An UNKNOWN left side decides
    // nothing: U AND F is F and U OR T is T, so the right side must still be evaluated there. For
    // F with U, AND gives F with 0 right calls and OR gives U with 1.
    const Case cases[] = {
        {T, T, T, 1, T, 0}, {T, F, F, 1, T, 0}, {T, U, U, 1, T, 0},
        {F, T, F, 0, T, 1}, {F, F, F, 0, F, 1}, {F, U, F, 0, U, 1},
        {U, T, U, 1, T, 1}, {U, F, F, 1, U, 1}, {U, U, U, 1, U, 1},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(std::string(Name(test.m_left)) + " with " + Name(test.m_right));
        int andRight = 0;
        int orRight = 0;
        ETAnd conjunction(Support::AutoPtr<ETBooleanExpr>(new Fixed(test.m_left)),
                          Support::AutoPtr<ETBooleanExpr>(new Fixed(test.m_right, &andRight)));
        ETOr disjunction(Support::AutoPtr<ETBooleanExpr>(new Fixed(test.m_left)),
                         Support::AutoPtr<ETBooleanExpr>(new Fixed(test.m_right, &orRight)));
        // The leaves answer without being opened, so these trees are evaluated without Open.
        EXPECT_EQ(test.m_and, conjunction.Evaluate());
        EXPECT_EQ(test.m_andRightCalls, andRight);
        EXPECT_EQ(test.m_or, disjunction.Evaluate());
        EXPECT_EQ(test.m_orRightCalls, orRight);
        // The expected value comes from the negation operator of ETBoolean itself, which the two
        // checks after the loop cover for UNKNOWN and for a value outside the three.
        EXPECT_EQ(!test.m_left, ETNot(Support::AutoPtr<ETBooleanExpr>(new Fixed(test.m_left))).Evaluate());
    }
    EXPECT_EQ(ET_UNKNOWN, !ET_UNKNOWN);
    EXPECT_THROW(!static_cast<ETBoolean>(3), std::runtime_error);
}

TEST(ETBooleanExprTest, ChainsMixingAndOrAndNotEvaluateAsNested)
{
    // ((U OR F) AND T) OR NOT NOT F, with the calls of each leaf counted.
    int calls = 0;
    Fixed* unknown = new Fixed(ET_UNKNOWN, &calls);
    Fixed* falseLeaf = new Fixed(ET_FALSE, &calls);
    Fixed* trueLeaf = new Fixed(ET_TRUE, &calls);
    Fixed* last = new Fixed(ET_FALSE, &calls);
    Support::AutoPtr<ETBooleanExpr> tree = Connect<ETOr>(
        Connect<ETAnd>(Connect<ETOr>(Support::AutoPtr<ETBooleanExpr>(unknown), Support::AutoPtr<ETBooleanExpr>(falseLeaf)),
                       Support::AutoPtr<ETBooleanExpr>(trueLeaf)),
        Support::AutoPtr<ETBooleanExpr>(
            new ETNot(Support::AutoPtr<ETBooleanExpr>(new ETNot(Support::AutoPtr<ETBooleanExpr>(last))))));
    // U OR F is U, U AND T is U, NOT NOT F is F, and U OR F is U again. No left side is decisive
    // on the way, so each of the four leaves is evaluated once.
    EXPECT_EQ(ET_UNKNOWN, tree->Evaluate());
    EXPECT_EQ(4, calls);
    // Now the right side is TRUE, and U OR T gives TRUE.
    last->m_value = ET_TRUE;
    EXPECT_EQ(ET_TRUE, tree->Evaluate());
    // U AND F turns the left side to FALSE, but the right side is still TRUE, so the result stays.
    trueLeaf->m_value = ET_FALSE;
    EXPECT_EQ(ET_TRUE, tree->Evaluate());
    // With both sides FALSE nothing is left to make the result UNKNOWN or TRUE.
    last->m_value = ET_FALSE;
    EXPECT_EQ(ET_FALSE, tree->Evaluate());
}

TEST(ETBooleanExprTest, OpeningAndClosingConnectives)
{
    // The right operand fails to open: the left one, a chain itself, is closed again.
    Fixed* a = new Fixed(ET_TRUE);
    Fixed* b = new Fixed(ET_TRUE);
    Fixed* failing = new Fixed(ET_TRUE, nullptr, true);
    Support::AutoPtr<ETBooleanExpr> tree =
        Connect<ETAnd>(Connect<ETOr>(Support::AutoPtr<ETBooleanExpr>(a), Support::AutoPtr<ETBooleanExpr>(b)),
                       Support::AutoPtr<ETBooleanExpr>(failing));
    // The inner OR has opened a and b by the time the second operand throws; the AND has to undo
    // that before it lets the exception through.
    EXPECT_THROW(tree->Open(), std::runtime_error);
    EXPECT_FALSE(a->IsOpen());
    EXPECT_FALSE(b->IsOpen());
    EXPECT_EQ(1, a->m_closes);
    EXPECT_FALSE(tree->IsOpen());

    // Closing while one operand is closed does nothing.
    failing->m_failOpen = false;
    // A failed Open must leave the tree in a state from which it can be opened again.
    tree->Open();
    EXPECT_TRUE(tree->IsOpen());
    // With b closed on its own, the OR above it no longer counts as open and neither does the AND,
    // so the next Close leaves a and the other leaf open.
    b->Close();
    tree->Close();
    EXPECT_TRUE(a->IsOpen());
    EXPECT_TRUE(failing->IsOpen());
    // Opening b again makes the whole tree open, so that Reset and the final Close reach the
    // leaves.
    b->Open();
    tree->Reset();
    EXPECT_EQ(1, a->m_resets);
    EXPECT_EQ(1, failing->m_resets);
    tree->Close();
    EXPECT_FALSE(a->IsOpen());
    EXPECT_FALSE(failing->IsOpen());
}

TEST(ETBooleanExprTest, ChildrenAndIdentities)
{
    ETBooleanTrue always;
    EXPECT_EQ(ET_TRUE, always.Evaluate());
    // A constant has nothing to open and reports itself open without a call to Open.
    EXPECT_TRUE(always.IsOpen());
    EXPECT_EQ("GetChild", RefusedOperation([&] { always.GetChild(0); }));

    Fixed* left = new Fixed(ET_TRUE);
    ETAnd conjunction(Support::AutoPtr<ETBooleanExpr>(left), Support::AutoPtr<ETBooleanExpr>(new ETBooleanTrue()));
    EXPECT_EQ(left, conjunction.GetChild(0));
    // The operands are children 0 and 1, so 2 is the first index out of range.
    EXPECT_THROW(conjunction.GetChild(2), SEInvalidArgumentException);
    // A missing operand is refused at construction, so a node with an empty child never comes into
    // being.
    EXPECT_THROW(ETOr(Support::AutoPtr<ETBooleanExpr>(new ETBooleanTrue()), Support::AutoPtr<ETBooleanExpr>()),
                 SEInvalidArgumentException);
    EXPECT_THROW(ETNot(Support::AutoPtr<ETBooleanExpr>()), SEInvalidArgumentException);
    EXPECT_THROW(ETScreeningPredicate(Support::AutoPtr<ETBooleanExpr>()), SEInvalidArgumentException);

    ETBooleanTrue* held = new ETBooleanTrue();
    ETScreeningPredicate screening{Support::AutoPtr<ETBooleanExpr>(held)};
    // The predicate starts out invalidated, before anything has been evaluated.
    EXPECT_TRUE(screening.IsInvalidated());
    EXPECT_EQ(held, screening.GetBooleanExpr());
}

namespace
{
    // A value of one character column: NULL, empty or some text.
    class TextValue : public CountingValue
    {
    public:
        // Keeps the pointer, not a copy: the text must outlive the value. A null pointer stands
        // for SQL NULL.
        explicit TextValue(const char* in_text) : m_text(in_text) {}

        bool RetrieveData(Support::DataRequest& io_request) override
        {
            Support::SqlData* data = io_request.GetSqlData();
            if (nullptr == m_text)
            {
                data->SetNull(true);
                return false;
            }
            // The null flag is not cleared here. After a read that gave NULL, a text is seen as
            // such only if the reader cleared its data first, which the second Evaluate in the
            // test below relies on.
            data->SetLength(static_cast<talvo_uint32>(std::strlen(m_text)));
            std::memcpy(data->GetBuffer(), m_text, std::strlen(m_text));
            return false;
        }

        const char* m_text;
    };
}

TEST(ETNullPredicateTest, NullEmptyAndTextWithAndWithoutEmptyStringIsNull)
{
    InstallValueTypes();
    Support::AutoPtr<Support::SqlTypeMetadata> varchar =
        Support::SqlTypeMetadataFactorySingleton::GetInstance()->CreateNewSqlTypeMetadata(SQL_VARCHAR);
    varchar->SetColumnSize(10);
    struct Case
    {
        const char* m_text;
        bool m_isEmptyStringNull;
        ETBoolean m_expected;
    };
    // NULL is null under both settings, and "x" under neither. Only the empty string depends on
    // the flag: FALSE without it, TRUE with it.
    const Case cases[] = {
        {nullptr, false, ET_TRUE}, {nullptr, true, ET_TRUE}, {"", false, ET_FALSE},
        {"", true, ET_TRUE},       {"x", false, ET_FALSE},   {"x", true, ET_FALSE},
    };
    for (const Case& test : cases)
    {
        // The null pointer has to be replaced first, since std::string cannot be built from one.
        SCOPED_TRACE(std::string(test.m_text ? test.m_text : "NULL") + (test.m_isEmptyStringNull ? ", empty is NULL" : ""));
        TextValue* value = new TextValue(test.m_text);
        ETNullPredicate predicate(*varchar, SharedPtr<ETValueExpr>(value), test.m_isEmptyStringNull);
        predicate.Open();
        EXPECT_TRUE(value->IsOpen());
        EXPECT_EQ(test.m_expected, predicate.Evaluate());
        // A NULL read before does not stay: the buffer is cleared for each row.
        value->m_text = "y";
        // "y" is neither NULL nor empty, so FALSE is expected whatever the flag says.
        EXPECT_EQ(ET_FALSE, predicate.Evaluate());
        predicate.Close();
        EXPECT_FALSE(value->IsOpen());
    }
    EXPECT_THROW(ETNullPredicate(*varchar, SharedPtr<ETValueExpr>(), false), SEInvalidArgumentException);
}

TEST(ETBooleanExprTest, ChainsAtTheParsersDepthOnASmallStack)
{
    TalvoTest::OnSmallStack([] {
        // a OR b OR ... as the parser builds it: left-deep; all FALSE but the last.
        const int terms = 29990;
        std::vector<Fixed*> leaves;
        leaves.push_back(new Fixed(ET_FALSE));
        Support::AutoPtr<ETBooleanExpr> chain(leaves.back());
        // Starts at 1 because the first leaf is already the chain. The last round has i = 29989,
        // where i + 1 equals terms, so only that leaf is TRUE and an evaluation has to pass all
        // the FALSE ones to find it.
        for (int i = 1; i < terms; ++i)
        {
            leaves.push_back(new Fixed((i + 1 == terms) ? ET_TRUE : ET_FALSE));
            // The chain so far becomes the left operand of the new OR, so each round adds one
            // level above it.
            chain = Connect<ETOr>(std::move(chain), Support::AutoPtr<ETBooleanExpr>(leaves.back()));
        }
        chain->Open();
        EXPECT_TRUE(chain->IsOpen());
        EXPECT_EQ(ET_TRUE, chain->Evaluate());
        chain->Reset();
        chain->Close();
        // The first leaf lies at the very bottom of the chain and the last directly under the
        // root, so these two show that Close reached both ends.
        EXPECT_FALSE(leaves.front()->IsOpen());
        EXPECT_FALSE(leaves.back()->IsOpen());

        // The same length of AND, and NOT (NOT (...)) as deep as the parser allows.
        Support::AutoPtr<ETBooleanExpr> conjunction(new Fixed(ET_TRUE));
        for (int i = 1; i < terms; ++i)
        {
            conjunction = Connect<ETAnd>(std::move(conjunction), Support::AutoPtr<ETBooleanExpr>(new Fixed(ET_TRUE)));
        }
        // With TRUE everywhere no AND can stop early.
        EXPECT_EQ(ET_TRUE, conjunction->Evaluate());
        Support::AutoPtr<ETBooleanExpr> negations(new Fixed(ET_FALSE));
        // The count is odd, so FALSE comes out as TRUE; an even count would give back the leaf's
        // own value and prove less.
        for (int i = 0; i < 5001; ++i)
        {
            negations = Support::AutoPtr<ETBooleanExpr>(new ETNot(std::move(negations)));
        }
        negations->Open();
        EXPECT_EQ(ET_TRUE, negations->Evaluate());
        negations->Close();
        // Destroyed at the end of the scope, on this thread.
    });
}
