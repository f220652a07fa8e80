#include "ETreeTestNodes.h"

#include "SQLEngine/ETree/ETCacheInvalidationListener.h"
#include "SQLEngine/ETree/Relational/ETBinaryRelationalExpr.h"
#include "SQLEngine/ETree/Relational/ETRowListener.h"
#include "SQLEngine/ETree/Relational/ETUnaryRelationalExpr.h"
#include "SQLEngine/ETree/Value/ETValueList.h"

#include <gtest/gtest.h>

using namespace ETreeTest;

namespace
{
    class Listener : public ETCacheInvalidationListener
    {
    public:
        Listener() : ETCacheInvalidationListener(false) {}
    };

    // A relation of one owned operand that passes moves on.
    class PassOn : public InertRelationT<ETUnaryRelationalExpr>
    {
    public:
        explicit PassOn(Support::AutoPtr<ETRelationalExpr> in_operand) : InertRelationT(std::move(in_operand)) {}
        ETNodeType GetNodeType() const override { return ET_NT_PROJECT; }

    protected:
        bool DoMove(const ETMoveRequest& in_request) override { return m_operand->Move(in_request); }
    };

    // A relation whose data needs and bookmarks are its own answers.
    class BookmarkedRelation : public ScriptedRelation
    {
    public:
        bool GetDataNeeded(talvo_uint16 in_column) override { return 1 == in_column; }
        talvo_uint16 GetBookmarkSize() override { return 8; }
        void GetBookmark(talvo_uint8* out_bookmark) override { out_bookmark[0] = 42; }
        bool GotoBookmark(const talvo_uint8* in_bookmark) override { return 42 == in_bookmark[0]; }
    };

    template <typename RightT>
    class Filtered : public InertRelationT<ETBinaryLeftRelationalExpr<RightT>>
    {
    public:
        Filtered(Support::AutoPtr<ETRelationalExpr> in_left, Support::AutoPtr<RightT> in_right)
            : InertRelationT<ETBinaryLeftRelationalExpr<RightT>>(std::move(in_left), std::move(in_right))
        {
        }
        ETNodeType GetNodeType() const override { return ET_NT_SELECT; }
    };

}

TEST(ETRelationalExprTest, MoveTellsListenersWhetherOrNotARowCame)
{
    ScriptedRelation relation(1);
    Listener listener;
    Listener other;
    relation.RegisterCacheInvalidationListener(&listener);
    relation.RegisterCacheInvalidationListener(&listener);
    relation.RegisterCacheInvalidationListener(&other);
    EXPECT_THROW(relation.RegisterCacheInvalidationListener(nullptr), SEInvalidArgumentException);

    EXPECT_TRUE(relation.Move(ETMoveRequest()));
    EXPECT_TRUE(listener.IsInvalidated());
    EXPECT_TRUE(other.IsInvalidated());

    listener.SetInvalidated(false);
    other.SetInvalidated(false);
    EXPECT_FALSE(relation.Move(ETMoveRequest()));
    EXPECT_TRUE(listener.IsInvalidated());
    EXPECT_TRUE(other.IsInvalidated());
}

TEST(ETRelationalExprTest, ReopenFlagMarksRelationsBelowValuesAndStopsAtAMarkedNode)
{
    ScriptedRelation deepLeaf;
    PlainNode value("value", {&deepLeaf});
    ScriptedRelation child(0, {&value});
    ScriptedRelation root(0, {&child});
    root.SetCanReopenAfterClose();
    EXPECT_TRUE(root.CanReopenAfterClose());
    EXPECT_TRUE(child.CanReopenAfterClose());
    EXPECT_TRUE(deepLeaf.CanReopenAfterClose());

    // A node already marked does not descend, even to an unmarked node added below it.
    ScriptedRelation late;
    child.m_children.push_back(&late);
    child.SetCanReopenAfterClose();
    EXPECT_FALSE(late.CanReopenAfterClose());
}

TEST(ETRelationalExprTest, CacheDisablingReachesRelationalChildrenOnly)
{
    ScriptedRelation underValue;
    PlainNode value("value", {&underValue});
    ScriptedRelation first;
    ScriptedRelation second;
    ScriptedRelation root(0, {&first, &value, &second});
    root.DisableCacheSelectivelyInSubtree();
    EXPECT_EQ(1, first.m_disableCalls);
    EXPECT_EQ(1, second.m_disableCalls);
    EXPECT_EQ(0, underValue.m_disableCalls);
}

TEST(ETRelationalExprTest, RowLimitsOfContexts)
{
    EXPECT_EQ("GetRowLimit", RefusedOperation([] { ETRelationalExpr::Context().GetRowLimit(); }));
    EXPECT_FALSE(ETRelationalExpr::Context(DSI::DSI_FORWARD_ONLY).HasRowLimit());
    const ETRelationalExpr::Context zero(DSI::DSI_FORWARD_ONLY, 0);
    EXPECT_TRUE(zero.HasRowLimit());
    EXPECT_EQ(0u, zero.GetRowLimit());
    EXPECT_EQ(7u, ETRelationalExpr::Context(DSI::DSI_FORWARD_ONLY, 7).GetRowLimit());
}

TEST(ETRelationalExprTest, KindsAskedOfAPlainRelation)
{
    ScriptedRelation relation;
    EXPECT_TRUE(relation.IsRelationalExpr());
    EXPECT_FALSE(relation.IsValueExpr());
    EXPECT_FALSE(relation.IsJoinExpr());
    EXPECT_FALSE(relation.IsUpdatableRelationalExpr());
    EXPECT_TRUE(relation.GetDataNeeded(0));
    EXPECT_EQ("GetAsTable", RefusedOperation([&] { relation.GetAsTable(); }));
    EXPECT_EQ("GetAsUpdatableRelationalExpr", RefusedOperation([&] { relation.GetAsUpdatableRelationalExpr(); }));
    EXPECT_EQ("GetAsJoin", RefusedOperation([&] { relation.GetAsJoin(); }));
}

TEST(ETRelationalExprTest, OneOperandRelationSharesItsOperandsBookmarks)
{
    BookmarkedRelation* operand = new BookmarkedRelation();
    PassOn relation{Support::AutoPtr<ETRelationalExpr>(operand)};
    EXPECT_EQ(1u, relation.GetChildCount());
    EXPECT_EQ(operand, relation.GetChild(0));
    EXPECT_THROW(relation.GetChild(1), SEInvalidArgumentException);
    EXPECT_TRUE(relation.GetDataNeeded(1));
    EXPECT_FALSE(relation.GetDataNeeded(0));
    EXPECT_EQ(8, relation.GetBookmarkSize());
    talvo_uint8 bookmark[8] = {};
    relation.GetBookmark(bookmark);
    EXPECT_TRUE(relation.GotoBookmark(bookmark));
    EXPECT_THROW(PassOn(Support::AutoPtr<ETRelationalExpr>()), SEInvalidArgumentException);
}

TEST(ETRelationalExprTest, TwoOperandRelationOwnsBothAndSharesTheLeftBookmarks)
{
    BookmarkedRelation* left = new BookmarkedRelation();
    ETValueList* right = new ETValueList();
    Filtered<ETValueList> relation{Support::AutoPtr<ETRelationalExpr>(left), Support::AutoPtr<ETValueList>(right)};
    EXPECT_EQ(2u, relation.GetChildCount());
    EXPECT_EQ(left, relation.GetChild(0));
    EXPECT_EQ(right, relation.GetChild(1));
    EXPECT_THROW(relation.GetChild(2), SEInvalidArgumentException);
    EXPECT_EQ(8, relation.GetBookmarkSize());
    EXPECT_TRUE(relation.GetDataNeeded(1));
    EXPECT_THROW(Filtered<ETValueList>(Support::AutoPtr<ETRelationalExpr>(new ScriptedRelation()), Support::AutoPtr<ETValueList>()),
                 SEInvalidArgumentException);
    EXPECT_THROW(Filtered<ETValueList>(Support::AutoPtr<ETRelationalExpr>(), Support::AutoPtr<ETValueList>(new ETValueList())),
                 SEInvalidArgumentException);
}

TEST(ETValueListTest, OpenClosesWhatItOpenedWhenAValueFails)
{
    ETValueList list;
    CountingValue* first = new CountingValue();
    CountingValue* failing = new CountingValue(nullptr, true);
    CountingValue* last = new CountingValue();
    list.AppendNode(SharedPtr<ETValueExpr>(first));
    list.AppendNode(SharedPtr<ETValueExpr>(failing));
    list.AppendNode(SharedPtr<ETValueExpr>(last));
    EXPECT_THROW(list.Open(), std::runtime_error);
    EXPECT_FALSE(first->IsOpen());
    EXPECT_EQ(1, first->m_closes);
    EXPECT_EQ(0, last->m_closes);
    EXPECT_THROW(list.AppendNode(SharedPtr<ETValueExpr>()), SEInvalidArgumentException);
    EXPECT_THROW(list.GetValue(3), std::runtime_error);
}

TEST(ETValueListTest, DuplicatedRowListenerUpdatesEveryValue)
{
    ETValueList list;
    CountingValue* first = new CountingValue();
    CountingValue* second = new CountingValue();
    list.AppendNode(SharedPtr<ETValueExpr>(first));
    list.AppendNode(SharedPtr<ETValueExpr>(second));
    ETDuplicatedRowListener listener(&list);
    listener.OnNewRow();
    listener.OnNewRow();
    EXPECT_EQ(2, first->m_updates);
    EXPECT_EQ(2, second->m_updates);
    EXPECT_THROW(ETDuplicatedRowListener(nullptr), std::runtime_error);
}
