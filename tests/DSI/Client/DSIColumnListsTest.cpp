/*
 * Exercises the column lists a result set exposes: a list that owns or borrows its columns, a view
 * that maps its own indexes onto another list, and a metadata list that joins two vectors. Columns
 * come from the fixture's maker, go into a list by raw pointer or AutoPtr, and are read back by
 * index or name. Counted columns add to an outside counter on destruction, which shows who deletes
 * a column and when. Failures come in two kinds: keyed exceptions, checked with their parameters,
 * and assertions, checked by their condition text.
 */
#include "DSI/Client/DSIResultSetColumns.h"

#include "DSI/Client/ColumnTestSupport.h"
#include "DSI/Client/DSIColumnsView.h"
#include "DSI/Client/DSICustomMetadataColumn.h"
#include "DSI/Client/DSIMetadataColumns.h"
#include "DSI/Client/DSIOutputMetadataColumn.h"
#include "Support/Exceptions/DSIException.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/InvalidArgumentException.h"
#include "Support/PlatformAbstraction/AutoVector.h"
#include "common/RecordingLogger.h"

#include <gtest/gtest.h>

using namespace Talvo::DSI;
using namespace Talvo::Support;
using namespace TalvoTest;

namespace
{
    /// A column that counts its own destruction.
    class CountedColumn : public DSIResultSetColumn
    {
    public:
        // The counter is held by reference and written in the destructor, so it must be declared
        // before whatever ends up deleting the column.
        CountedColumn(ColumnMaker& in_maker, const char* in_name, int& io_destroyed) :
            DSIResultSetColumn(in_maker.Type(), in_maker.Named(in_name)),
            m_destroyed(io_destroyed)
        {
        }

        ~CountedColumn() override { ++m_destroyed; }

    private:
        int& m_destroyed;
    };

    std::string NameOf(const IColumn* in_column)
    {
        talvo_wstring name;
        in_column->GetName(name);
        return Narrow(name);
    }

    std::vector<std::string> Names(const IColumns& in_columns)
    {
        std::vector<std::string> names;
        // A list stops at 65535 columns, so this 16-bit index can still reach the count and end
        // the loop.
        for (talvo_uint16 i = 0; i < in_columns.GetColumnCount(); ++i)
        {
            names.push_back(NameOf(in_columns.GetColumn(i)));
        }
        return names;
    }

    class ColumnListTest : public ::testing::Test
    {
    protected:
        /// An owning list of the named columns.
        void Fill(DSIResultSetColumns& io_list, std::initializer_list<const char*> in_names)
        {
            // Needs a list that owns its columns, because the AutoPtr overload of AddColumn
            // asserts on a borrowing one.
            for (const char* name : in_names)
            {
                io_list.AddColumn(AutoPtr<IColumn>(m_maker.Column(name)));
            }
        }

        ColumnMaker m_maker;
    };
}

TEST_F(ColumnListTest, NameLookupIsExactAndFindsTheFirstMatch)
{
    DSIResultSetColumns list;
    // "A" sits at 0 and 2 and "a" at 1, so a lookup that ignored case or took the last match would
    // give a different index.
    Fill(list, {"A", "a", "A"});

    EXPECT_EQ(0, list.GetColumnIndex(talvo_wstring("A")));
    EXPECT_EQ(1, list.GetColumnIndex(std::string("a")));
    EXPECT_EQ(list.GetColumn(0), list.GetColumn(std::string("A")));
    EXPECT_EQ(list.GetColumn(1), list.GetColumn(talvo_wstring("a")));

    ExpectKeyedError<BadColumnException>([&] { list.GetColumn(std::string("b")); }, DSI_ERROR, "InvalidColumnName", {"b"});
    ExpectKeyedError<BadColumnException>([&] { list.GetColumnIndex(talvo_wstring("b")); }, DSI_ERROR, "InvalidColumnName", {"b"});
    // A NULL name matches no column, whose names are never NULL here.
    ExpectKeyedError<BadColumnException>([&] { list.GetColumnIndex(talvo_wstring()); }, DSI_ERROR, "InvalidColumnName", {""});
}

TEST_F(ColumnListTest, IndexPastTheEndIsABadColumn)
{
    DSIResultSetColumns list;
    Fill(list, {"x", "y", "z"});
    EXPECT_EQ(3, list.GetColumnCount());
    EXPECT_EQ("z", NameOf(list.GetColumn(2)));
    // Index 3 equals the count, which makes it the first invalid one. The failed removal below
    // must leave the three columns in place.
    ExpectKeyedError<BadColumnException>([&] { list.GetColumn(3); }, DSI_ERROR, "InvalidColumnNum", {"3"});
    ExpectKeyedError<BadColumnException>([&] { list.RemoveColumn(65535); }, DSI_ERROR, "InvalidColumnNum", {"65535"});
    EXPECT_EQ(3, list.GetColumnCount());
}

TEST_F(ColumnListTest, InsertPlacesBeforeThePositionOrAppends)
{
    DSIResultSetColumns list;
    Fill(list, {"a", "b", "c"});
    // Position 7 is past the three columns, so "end" is appended. "first" then goes in at 0, which
    // moves "b" to index 2, and "mid" lands just before it.
    list.InsertColumn(m_maker.Column("end"), 7);
    list.InsertColumn(m_maker.Column("first"), 0);
    list.InsertColumn(m_maker.Column("mid"), 2);
    EXPECT_EQ((std::vector<std::string>{"first", "a", "mid", "b", "c", "end"}), Names(list));
}

TEST_F(ColumnListTest, RemovedColumnsBelongToTheCaller)
{
    int destroyed = 0;
    // Declared outside the block so that the removed column outlives the list it came from.
    AutoPtr<IColumn> removed;
    {
        DSIResultSetColumns list(true);
        for (const char* name : {"a", "b", "c"})
        {
            list.AddColumn(new CountedColumn(m_maker, name, destroyed));
        }
        // RemoveColumn returns a raw pointer and the list no longer deletes that column, so the
        // result is wrapped at once to give it an owner.
        removed = AutoPtr<IColumn>(list.RemoveColumn(1));
        EXPECT_EQ(0, destroyed);
        EXPECT_EQ("b", NameOf(removed.Get()));
        EXPECT_EQ((std::vector<std::string>{"a", "c"}), Names(list));
    }
    // The list deleted "a" and "c" when the block ended; "b" lives on until the AutoPtr is
    // cleared.
    EXPECT_EQ(2, destroyed);
    removed.Clear();
    EXPECT_EQ(3, destroyed);
}

TEST_F(ColumnListTest, OwnershipDecidesWhoDeletes)
{
    int destroyed = 0;
    // Outlives the borrowing list below and deletes both columns at the end of the test, after the
    // counter has been checked.
    AutoVector<IColumn> owner;
    {
        DSIResultSetColumns borrowed(false);
        for (const char* name : {"a", "b"})
        {
            IColumn* column = new CountedColumn(m_maker, name, destroyed);
            owner.push_back(column);
            borrowed.AddColumn(column);
        }
        // On a borrowing list this drops the pointers without deleting anything, so owner[0] can
        // be added again afterwards.
        borrowed.RemoveAllColumns();
        EXPECT_EQ(0, borrowed.GetColumnCount());
        borrowed.AddColumn(owner[0]);
        // An AutoPtr hands over ownership, which a borrowing list does not accept.
        ExpectAssertion([&] { borrowed.AddColumn(AutoPtr<IColumn>(m_maker.Column("c"))); }, "m_ownsColumns");
    }
    EXPECT_EQ(0, destroyed);

    DSIResultSetColumns owning(true);
    owning.AddColumn(new CountedColumn(m_maker, "x", destroyed));
    owning.RemoveAllColumns();
    EXPECT_EQ(1, destroyed);
    EXPECT_EQ(0, owning.GetColumnCount());

    // The cast gives the null a pointer type and so picks the raw pointer overload. Each overload
    // has its own check, hence the two condition texts.
    ExpectAssertion([&] { owning.AddColumn(static_cast<IColumn*>(nullptr)); }, "in_newColumn");
    ExpectAssertion([&] { owning.AddColumn(AutoPtr<IColumn>()); }, "in_newColumn.Get()");
    EXPECT_EQ(0, owning.GetColumnCount());
}

TEST_F(ColumnListTest, CountStaysWithinSixteenBits)
{
    AutoPtr<IColumn> column(m_maker.Column("same"));
    // The list must borrow here: an owning one would delete the same column once per entry.
    DSIResultSetColumns list(false);
    for (int i = 0; i < 65535; ++i)
    {
        list.AddColumn(column.Get());
    }
    EXPECT_EQ(65535, list.GetColumnCount());
    // The check runs before the column is added, so the 65535th passes with a size of 65534 and
    // the next one fails. The highest index is therefore 65534.
    ExpectAssertion([&] { list.AddColumn(column.Get()); }, "m_columns.size() < 0xFFFF");
    ExpectAssertion([&] { list.InsertColumn(column.Get(), 0); }, "m_columns.size() < 0xFFFF");
    EXPECT_EQ(65535, list.GetColumnCount());
    EXPECT_EQ(column.Get(), list.GetColumn(65534));
}

TEST_F(ColumnListTest, LogColumnsLogsEveryColumnInOrder)
{
    DSIResultSetColumns list;
    Fill(list, {"a", "b"});
    RecordingLogger log;
    list.LogColumns(&log);
    const std::vector<std::string>& records = log.GetRecords();
    // One enter record for the list, then enter, name and type for each column: 1 + 2 * 3 = 7. The
    // names fall at 2 and 5.
    ASSERT_EQ(7u, records.size());
    EXPECT_EQ("TRACE Talvo::DSI::DSIResultSetColumns::LogColumns: +++++ enter +++++", records[0]);
    EXPECT_EQ("TRACE Talvo::DSI::DSIColumn::LogColumn: \tName: a", records[2]);
    EXPECT_EQ("TRACE Talvo::DSI::DSIColumn::LogColumn: \tName: b", records[5]);
    ExpectAssertion([&] { list.LogColumns(nullptr); }, "in_log");
}

TEST_F(ColumnListTest, ViewMapsIndexesIntoTheUnderlyingList)
{
    DSIResultSetColumns list;
    Fill(list, {"c0", "c1", "c2"});

    // View index 1 maps to list index 0, and a list index may appear more than once.
    DSIColumnsView view({2, 0, 2}, list);
    EXPECT_EQ(3, view.GetColumnCount());
    EXPECT_EQ((std::vector<std::string>{"c2", "c0", "c2"}), Names(view));
    EXPECT_EQ(list.GetColumn(2), view.GetColumn(2));
    EXPECT_EQ(0, view.GetMappedIndex(1));
    // The same bad index throws from GetMappedIndex but trips an assertion in GetColumn.
    ExpectKeyedError<InvalidArgumentException>([&] { view.GetMappedIndex(3); }, SUPPORT_ERROR, "InvalidArgument", {});
    ExpectAssertion([&] { view.GetColumn(3); }, "in_columnNum < m_mapping.size()");

    DSIColumnsView empty({}, list);
    EXPECT_EQ(0, empty.GetColumnCount());

    RecordingLogger log;
    DSIColumnsView logged({2, 0}, list);
    logged.LogColumns(&log);
    // The view writes no enter record of its own, so two mapped columns give six records, in view
    // order rather than list order.
    const std::vector<std::string> expected = {
        "TRACE Talvo::DSI::DSIColumn::LogColumn: +++++ enter +++++",
        "TRACE Talvo::DSI::DSIColumn::LogColumn: \tName: c2",
        "TRACE Talvo::DSI::DSIColumn::LogColumn: \tType: " + Narrow(list.GetColumn(2)->GetMetadata()->GetTypeName()),
        "TRACE Talvo::DSI::DSIColumn::LogColumn: +++++ enter +++++",
        "TRACE Talvo::DSI::DSIColumn::LogColumn: \tName: c0",
        "TRACE Talvo::DSI::DSIColumn::LogColumn: \tType: " + Narrow(list.GetColumn(0)->GetMetadata()->GetTypeName()),
    };
    EXPECT_EQ(expected, log.GetRecords());
    ExpectAssertion([&] { logged.LogColumns(nullptr); }, "in_log");
}

TEST_F(ColumnListTest, ViewRejectsBadMappingsAndFreesItsOwnedList)
{
    int destroyed = 0;
    struct Case
    {
        const char* name;
        std::vector<talvo_uint16> mapping;
    };
    // Each list holds three columns, so 3 is the first index out of range. In the last case every
    // entry is valid and the length alone is refused.
    const Case cases[] = {
        {"entry equal to the count", {3}},
        {"bad entry after good ones", {0, 1, 7}},
        {"more than 65534 entries", std::vector<talvo_uint16>(65535, 0)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Built anew for each case, since the view's constructor takes the list over even when it
        // throws.
        AutoPtr<DSIResultSetColumns> owned(new DSIResultSetColumns(true));
        for (const char* name : {"a", "b", "c"})
        {
            owned->AddColumn(new CountedColumn(m_maker, name, destroyed));
        }
        const int before = destroyed;
        ExpectKeyedError<InvalidArgumentException>(
            [&] { DSIColumnsView view(c.mapping, std::move(owned), nullptr); }, SUPPORT_ERROR, "InvalidArgument", {});
        // The AutoPtr is still in scope here, so these three deletions come from the failed
        // construction and not from the end of the loop body.
        EXPECT_EQ(before + 3, destroyed);
    }

    // With neither an owned nor a borrowed list there is nothing to map onto, so even an empty
    // mapping is refused.
    ExpectKeyedError<InvalidArgumentException>(
        [&] { DSIColumnsView view({}, AutoPtr<IColumns>(), nullptr); }, SUPPORT_ERROR, "InvalidArgument", {});

    // 65534 entries is the limit that still fits.
    DSIResultSetColumns one;
    Fill(one, {"only"});
    DSIColumnsView widest(std::vector<talvo_uint16>(65534, 0), one);
    EXPECT_EQ(65534, widest.GetColumnCount());
}

TEST_F(ColumnListTest, ViewPrefersTheBorrowedListAndDeletesOnlyTheOwnedOne)
{
    int destroyed = 0;
    DSIResultSetColumns borrowed;
    Fill(borrowed, {"borrowed"});
    {
        AutoPtr<DSIResultSetColumns> owned(new DSIResultSetColumns(true));
        owned->AddColumn(new CountedColumn(m_maker, "owned", destroyed));
        // Given both lists, the view reads the borrowed one. The owned list was still handed over,
        // so its column is gone by the end of the block.
        DSIColumnsView view({0}, std::move(owned), &borrowed);
        EXPECT_EQ("borrowed", NameOf(view.GetColumn(0)));
    }
    EXPECT_EQ(1, destroyed);
    EXPECT_EQ(1, borrowed.GetColumnCount());

    AutoPtr<DSIResultSetColumns> owned(new DSIResultSetColumns(true));
    owned->AddColumn(new CountedColumn(m_maker, "owned", destroyed));
    // With no borrowed list the view falls back to the owned one, which must live as long as the
    // view does.
    DSIColumnsView view({0, 0}, std::move(owned), nullptr);
    EXPECT_EQ("owned", NameOf(view.GetColumn(1)));
}

TEST_F(ColumnListTest, MetadataColumnsListOutputThenCustomColumns)
{
    // Owns the output columns; the plain vector next to it repeats the same pointers in the form
    // the metadata list takes.
    AutoVector<DSIOutputMetadataColumn> outputOwner;
    std::vector<DSIOutputMetadataColumn*> output;
    for (int i = 0; i < 18; ++i)
    {
        const std::string name = "out" + std::to_string(i);
        DSIOutputMetadataColumn* column = new DSIOutputMetadataColumn(
            m_maker.Type(), m_maker.Named(name.c_str()), static_cast<DSIOutputMetadataColumnTag>(i), DSI_DERIVED_NONE);
        outputOwner.push_back(column);
        output.push_back(column);
    }
    std::vector<DSICustomMetadataColumn*> custom;
    // Both vectors must outlive this object, which goes on reading them after construction. It
    // does not delete the columns, one of which is a local variable further down.
    DSIMetadataColumns columns(output, custom);

    EXPECT_EQ(18, columns.GetColumnCount());
    EXPECT_EQ(output[17], columns.GetColumn(17));
    ExpectKeyedError<BadColumnException>([&] { columns.GetColumn(18); }, DSI_ERROR, "InvalidColumnNum", {"18"});

    // The vectors are read afresh: a custom column added later follows the output columns.
    DSICustomMetadataColumn extra(m_maker.Type(), m_maker.Named("extra"));
    custom.push_back(&extra);
    EXPECT_EQ(19, columns.GetColumnCount());
    // Index 18 less the 18 output columns gives custom index 0.
    EXPECT_EQ(&extra, columns.GetColumn(18));
    ExpectKeyedError<BadColumnException>([&] { columns.GetColumn(19); }, DSI_ERROR, "InvalidColumnNum", {"19"});

    RecordingLogger log;
    columns.LogColumns(&log);
    ASSERT_EQ(1u + 19u * 3u, log.GetRecords().size());
    EXPECT_EQ("TRACE Talvo::DSI::DSIMetadataColumns::LogColumns: +++++ enter +++++", log.GetRecords()[0]);
    // The list's enter record and 18 columns of three records fill indexes 0 to 54. The last
    // column's enter record is at 55 and its name at 56.
    EXPECT_EQ("TRACE Talvo::DSI::DSIColumn::LogColumn: \tName: extra", log.GetRecords()[1 + 18 * 3 + 1]);
    ExpectAssertion([&] { columns.LogColumns(nullptr); }, "in_log");
}
