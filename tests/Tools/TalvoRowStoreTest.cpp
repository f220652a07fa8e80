/*
 * Writes optional strings into a row store cell by cell and reads them back through
 * pointer-and-length views, where a null cell has length -1. A fixed table of three two-column
 * rows is the common input: one helper fills a store from it and another compares a store with it,
 * so saving, loading and row copying are checked against the same values. Other tests look at heap
 * length, alignment, capacity and the exceptions raised for wrong use.
 */
#include "Tools/TalvoRowStore.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Talvo;

namespace
{
    typedef std::optional<std::string> StoreText;

    // The column comes before the row here, as in Put, while GetCell and Get take the row first.
    void PutCell(RowStore& io_store, const StoreText& in_text, talvo_uint32 in_column, talvo_uint32 in_row)
    {
        // An empty string goes in with length 0 and a missing one with length -1, so the two stay
        // distinct.
        io_store.Put(in_text ? val_s{in_text->data(), static_cast<talvo_int64>(in_text->size())} : val_s{nullptr, -1},
                     in_column, in_row);
    }

    // The bytes are copied into a string, so the result stays valid when the store changes or goes
    // away.
    StoreText GetCell(const RowStore& in_store, talvo_uint32 in_row, talvo_uint32 in_column)
    {
        const val_s cell = in_store.Get(in_row, in_column);
        // Tested before the cast below, which would turn -1 into a huge size.
        if (cell.len < 0)
        {
            return std::nullopt;
        }
        return std::string(static_cast<const char*>(cell.ptr), static_cast<size_t>(cell.len));
    }

    // Rows of two columns, written cell after cell.
    const std::vector<std::vector<StoreText>> kStoreRows = {
        {StoreText("alpha"), std::nullopt}, {StoreText(""), StoreText("b")}, {std::nullopt, StoreText(std::string(300, 'x'))}};

    // The cell number is row * 2 + column, so with the column in the inner loop each Put appends
    // exactly the next cell. Swapped loops would ask for row 1 while row 0 still lacks its second
    // cell.
    RowStore FilledStore()
    {
        RowStore store(2, nullptr);
        for (talvo_uint32 row = 0; row < kStoreRows.size(); ++row)
        {
            for (talvo_uint32 column = 0; column < 2; ++column)
            {
                PutCell(store, kStoreRows[row][column], column, row);
            }
        }
        return store;
    }

    void ExpectStoreRows(const RowStore& in_store)
    {
        // A wrong count leaves this helper at once, before Get is asked for a cell that does not
        // exist and throws.
        ASSERT_EQ(kStoreRows.size() * 2, in_store.GetCellCount());
        for (talvo_uint32 row = 0; row < kStoreRows.size(); ++row)
        {
            for (talvo_uint32 column = 0; column < 2; ++column)
            {
                SCOPED_TRACE(testing::Message() << "row " << row << ", column " << column);
                EXPECT_EQ(kStoreRows[row][column], GetCell(in_store, row, column));
                EXPECT_EQ(kStoreRows[row][column] ? static_cast<talvo_int32>(kStoreRows[row][column]->size()) : -1,
                          in_store.Len(row, column));
            }
        }
    }
}

TEST(TalvoRowStoreTest, CellsComeBackAsWritten)
{
    ExpectStoreRows(FilledStore());
}

TEST(TalvoRowStoreTest, TheFlatFormLoadsIntoTheSameCells)
{
    const RowStore store = FilledStore();
    std::vector<unsigned char> flat(store.GetSavedSize());
    // Save has to fill exactly the size that GetSavedSize announced, since the buffer is no
    // larger.
    ASSERT_EQ(flat.size(), store.Save(flat.data()));
    // Cell count, six cells of 8 bytes, heap length, heap.
    EXPECT_EQ(4u + 6 * 8 + 4 + store.GetHeapLength(), flat.size());

    RowStore loaded(2, nullptr);
    // One byte too many behind the form: Load has to return the bytes it used, not the length it
    // was given.
    flat.push_back(0xAB);
    EXPECT_EQ(flat.size() - 1, loaded.Load(flat.data(), flat.size()));
    ExpectStoreRows(loaded);

    RowStore empty(3, nullptr);
    std::vector<unsigned char> emptyForm(empty.GetSavedSize());
    // Without cells only the two counts remain: 4 + 0 * 8 + 4 = 8 bytes.
    EXPECT_EQ(8u, empty.Save(emptyForm.data()));
}

TEST(TalvoRowStoreTest, ABrokenFlatFormLoadsNothing)
{
    const RowStore store = FilledStore();
    std::vector<unsigned char> flat(store.GetSavedSize());
    store.Save(flat.data());
    // Lengths 0 and 3 end inside the cell count, 10 inside the first cell (bytes 4 to 11), and the
    // last one lacks a single heap byte.
    for (const size_t cut : {size_t(0), size_t(3), size_t(10), flat.size() - 1})
    {
        SCOPED_TRACE(testing::Message() << "cut to " << cut);
        // The target starts out filled, so a count of 0 afterwards shows that a failed load also
        // drops the cells held before.
        RowStore loaded = FilledStore();
        EXPECT_EQ(0u, loaded.Load(flat.data(), cut));
        EXPECT_EQ(0u, loaded.GetCellCount());
    }
    // A cell that reaches past the heap: the last cell's length.
    std::vector<unsigned char> bad(flat);
    const talvo_uint32 huge = 1000;
    // Offset 48 skips the count, five cells and the first 4 bytes of the sixth. Its length goes
    // from 300 to 1000, while the texts of all rows together have 306 bytes.
    std::memcpy(&bad[4 + 5 * 8 + 4], &huge, sizeof(huge));
    RowStore loaded(2, nullptr);
    EXPECT_EQ(0u, loaded.Load(bad.data(), bad.size()));
    EXPECT_EQ(0u, loaded.GetCellCount());
}

TEST(TalvoRowStoreTest, AValueThatFitsIsWrittenInPlace)
{
    RowStore store = FilledStore();
    const talvo_uint32 heap = store.GetHeapLength();
    // Three bytes fit into the five of "alpha", so the heap does not grow.
    PutCell(store, StoreText("ALP"), 0, 0);
    EXPECT_EQ(heap, store.GetHeapLength());
    EXPECT_EQ(StoreText("ALP"), GetCell(store, 0, 0));
    PutCell(store, StoreText("longer than alpha"), 0, 0);
    // 17 bytes do not fit into the old place. They are added to the heap, and the old bytes still
    // count in its length.
    EXPECT_EQ(heap + 17, store.GetHeapLength());
    EXPECT_EQ(StoreText("longer than alpha"), GetCell(store, 0, 0));
    PutCell(store, std::nullopt, 1, 2);
    EXPECT_EQ(std::nullopt, GetCell(store, 2, 1));
}

TEST(TalvoRowStoreTest, AlignedColumnsStartOnTheirBoundary)
{
    const talvo_uint32 alignments[] = {1, 8};
    RowStore store(2, alignments);
    // The first column's text grows by a byte per row, so the second column follows a different
    // end each time. In row 0 it has to move from offset 1 to 8.
    for (talvo_uint32 row = 0; row < 4; ++row)
    {
        PutCell(store, StoreText(std::string(row + 1, 'a')), 0, row);
        PutCell(store, StoreText("12345678"), 1, row);
        // The first cell is at the heap's start.
        const ptrdiff_t offset = static_cast<const unsigned char*>(store.Get(row, 1).ptr) -
                                 static_cast<const unsigned char*>(store.Get(0, 0).ptr);
        EXPECT_EQ(0, offset % 8);
    }
}

TEST(TalvoRowStoreTest, MisuseIsRefused)
{
    EXPECT_THROW(RowStore(0, nullptr), std::invalid_argument);
    const talvo_uint32 badAlignment[] = {3};
    EXPECT_THROW(RowStore(1, badAlignment), std::invalid_argument);
    RowStore store(2, nullptr);
    // Only the cell after the last may be appended.
    EXPECT_THROW(PutCell(store, StoreText("a"), 1, 0), std::out_of_range);
    EXPECT_THROW(PutCell(store, StoreText("a"), 2, 0), std::out_of_range);
    PutCell(store, StoreText("a"), 0, 0);
    // Column 1 is a valid column, but its cell has not been written yet.
    EXPECT_THROW(store.Get(0, 1), std::out_of_range);
}

TEST(TalvoRowStoreTest, ClearKeepsTheCapacity)
{
    RowStore store(2, nullptr);
    store.Reserve(1000, 100);
    const talvo_uint64 heap = store.GetHeapCapacity();
    const talvo_uint64 cells = store.GetCellCapacity();
    EXPECT_LE(1000u, heap);
    // The cell capacity is in bytes: 100 cells of 8 bytes each.
    EXPECT_LE(800u, cells);
    PutCell(store, StoreText("abc"), 0, 0);
    store.Clear();
    EXPECT_EQ(0u, store.GetCellCount());
    EXPECT_EQ(0u, store.GetHeapLength());
    EXPECT_EQ(heap, store.GetHeapCapacity());
    EXPECT_EQ(cells, store.GetCellCapacity());
}

TEST(TalvoRowStoreTest, AppendingAnotherStoresRowsCopiesTheirCells)
{
    // Into a packed store, whose row's bytes grow its heap once, into one with alignments, which
    // puts cell by cell, and into one whose first column alone is packed; either way the cells
    // read as those of the source.
    const RowStore source = FilledStore();
    const talvo_uint32 alignments[] = {8, 4};
    const talvo_uint32 mixed[] = {1, 4};
    // The cast gives the list one element type; a bare nullptr beside the arrays would not let it
    // be deduced.
    for (const talvo_uint32* aligned : {static_cast<const talvo_uint32*>(nullptr), alignments, mixed})
    {
        SCOPED_TRACE(aligned ? ((aligned == mixed) ? "mixed" : "aligned") : "packed");
        RowStore copy(2, aligned);
        for (talvo_uint32 row = 0; row < kStoreRows.size(); ++row)
        {
            copy.AppendCells(source, row, 2);
        }
        ExpectStoreRows(copy);
        if (aligned)
        {
            // Column 1 has alignment 4 in both arrays, so one check serves the two.
            EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(copy.Get(1, 1).ptr) % 4);
        }
        // Part of a row: the next cells are the first of the next row.
        copy.AppendCells(source, 0, 1);
        // Three full rows make six cells, so the single cell added lands in row 3, column 0.
        EXPECT_EQ(StoreText("alpha"), GetCell(copy, 3, 0));
        // The source ends at row 2. The line after it shows that a store is refused as its own
        // source.
        EXPECT_THROW(copy.AppendCells(source, 3, 1), std::out_of_range);
        EXPECT_THROW(copy.AppendCells(copy, 0, 1), std::invalid_argument);
    }
}
