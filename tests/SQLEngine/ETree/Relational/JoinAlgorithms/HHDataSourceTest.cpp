/*
 * Checks the two row sources that feed a hash join: one copies an input's rows into a memory
 * block, the other reads blocks back from a numbered partition of a file. Rows flow from a text
 * input through Move into the fixture's block, are written to the partition with WriteBlock, and
 * return through a second block given with SetCache and started with Reset. Stored cells are read
 * as raw bytes and whole values by a data request, so a long value's reference and its content are
 * checked apart. Both sources use the fixture's long-data cache and partition file, which
 * therefore have to live as long as the sources.
 */
#include "TextColumns.h"

#include "SQLEngine/ETree/Relational/JoinAlgorithms/HHFileDataSource.h"
#include "SQLEngine/ETree/Relational/JoinAlgorithms/HHRelationalDataSource.h"
#include "SQLEngine/ETree/Relational/JoinAlgorithms/JoinLongDataCache.h"
#include "SQLEngine/ETree/Relational/JoinAlgorithms/MemBlock.h"
#include "SQLEngine/ETree/Relational/JoinAlgorithms/PartitionFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

using namespace ETreeTest;

namespace
{
    // An input of VARCHAR(40), LONGVARCHAR and VARCHAR(40), of which the last is not stored:
    // block columns are the first two and the hash.
    struct SourceFixture : JoinTest::TextColumns
    {
        SourceFixture() : m_file(new PartitionFile())
        {
            // The statement belongs to the base class, so its connection exists by the time this
            // body runs.
            m_cache.reset(new JoinLongDataCache(m_statement.m_engineConnection));
            m_block.IncreaseMemLimit(1 << 20);
        }

        // A cell of a source's stored row as text; nullopt for NULL.
        static TextCell Stored(IRowView& in_row, talvo_uint16 in_column)
        {
            talvo_uint32 length = 0;
            const void* cell = in_row.GetColumn(length, in_column);
            // A null pointer stands for NULL, while an empty string is a valid pointer with length
            // 0. The explicit length keeps the two apart and does not depend on a terminating
            // zero.
            return (nullptr == cell) ? TextCell() : TextCell(std::string(static_cast<const char*>(cell), length));
        }

        // A relational source over an opened input of in_rows, reading into the fixture's
        // block; long values come from the input in pieces of 700 bytes.
        HHRelationalDataSource& SourceOver(const std::vector<TextRow>& in_rows)
        {
            m_input.reset(new TextRowsRelation(m_columns, in_rows));
            m_input->m_pieceSize = 700;
            // The input is opened here because the source is handed an input that is ready to be
            // moved; the tests call Move on the source straight away.
            m_input->Open(ETRelationalExpr::Context());
            m_source.reset(new HHRelationalDataSource(*m_input, m_cache.get(), m_map, 3, m_file));
            m_source->SetCache(&m_block);
            return *m_source;
        }

        Support::SharedPtr<PartitionFile> m_file;
        std::unique_ptr<JoinLongDataCache> m_cache;
        // Indexed by input column, giving the block column. Columns 0 and 1 keep their places,
        // column 2 has no place (-1), and the entry after the last input column puts the hash in
        // block column 2.
        const std::vector<talvo_int16> m_map = {0, 1, -1, 2};
        MemBlock m_block{3, 400};
        std::unique_ptr<TextRowsRelation> m_input;
        // Declared last, so it is destroyed first, while the input, block, cache and file it was
        // given still exist.
        std::unique_ptr<HHRelationalDataSource> m_source;
    };

    // The 2500-byte value needs four pieces of 700 bytes (700, 700, 700, 400) and the others one.
    // The first column holds both a NULL and an empty string, which must stay different after
    // being stored.
    const std::vector<TextRow> kSourceRows = {
        {TextCell("k1"), TextCell(std::string(2500, 'L')), TextCell("x")},
        {std::nullopt, std::nullopt, TextCell("y")},
        {TextCell(""), TextCell("short"), std::nullopt},
        {TextCell("k4"), TextCell(std::string(300, 'M')), TextCell("z")},
        {TextCell("k5"), std::nullopt, TextCell("w")},
        {TextCell("k6"), TextCell("6"), TextCell("v")},
    };
}

TEST(HHDataSourceTest, ARelationalSourceCopiesEachRowIntoItsBlock)
{
    SourceFixture fixture;
    HHRelationalDataSource& source = fixture.SourceOver(kSourceRows);
    // SourceOver has already given the source its block, and a second one is refused until the
    // first is released.
    EXPECT_THROW(source.SetCache(&fixture.m_block), SEInvalidOperationException);
    // Counts block columns, not input columns: the two stored ones and the hash.
    EXPECT_EQ(3, source.GetColumnCount());
    // Asked by input column number: only column 2, mapped to -1, is not needed, and index 3 is the
    // hash.
    EXPECT_EQ(std::vector<bool>({true, true, false, true}),
              std::vector<bool>({source.GetDataNeeded(0), source.GetDataNeeded(1), source.GetDataNeeded(2),
                                 source.GetDataNeeded(3)}));
    // These flags go by block column, so there are three of them, with the LONGVARCHAR in the
    // middle.
    EXPECT_EQ(std::vector<bool>({false, true, false}), source.GetLongDataFlags());

    for (const TextRow& row : kSourceRows)
    {
        ASSERT_TRUE(source.Move(ETMoveRequest()));
        // The count stays at 1 on each pass because a move replaces the previous row in the block
        // instead of adding to it.
        EXPECT_EQ(1u, fixture.m_block.GetNumRows());
        EXPECT_EQ(row[0], SourceFixture::Stored(source, 0));
        // A long value is stored as its reference: the length, then where it starts.
        const TextCell reference = SourceFixture::Stored(source, 1);
        // A NULL long value has no reference at all, so presence is checked before the size.
        ASSERT_EQ(row[1].has_value(), reference.has_value());
        if (reference)
        {
            ASSERT_EQ(16u, reference->size());
            talvo_int64 length = 0;
            // Copied out with memcpy because a cell's bytes are not known to be aligned for a
            // 64-bit integer.
            std::memcpy(&length, reference->data(), sizeof(length));
            EXPECT_EQ(static_cast<talvo_int64>(row[1]->size()), length);
        }
        // GetColumn takes input column numbers, so 2 names the column without a place in the block
        // and throws.
        EXPECT_THROW(SourceFixture::Stored(source, 2), std::runtime_error);
        // RetrieveData reads the input's live row, the unstored column too.
        EXPECT_EQ(row[2], fixture.Cell(source, 2, 1000));

        // The hash: stored in place, read back while stale, cached once set.
        EXPECT_TRUE(source.GetIsInfoStale());
        // Every row has three cells, so the value is 0x112233445566778B each time. It uses the
        // upper 32 bits too, so a hash cut to 32 bits would not compare equal.
        const talvo_uint64 hash = 0x1122334455667788ULL + row.size();
        source.UpdateInfoColumn(reinterpret_cast<const unsigned char*>(&hash), sizeof(hash));
        EXPECT_EQ(hash, source.ReadInfoColumn());
        // This overload takes the number itself. The stale flag decides where ReadInfoColumn
        // looks, so 5 is expected only after the flag has been cleared.
        source.UpdateInfoColumn(static_cast<talvo_uint64>(5));
        source.SetIsInfoStale(false);
        EXPECT_EQ(5u, source.ReadInfoColumn());
    }
    // Past the last row the block keeps what it held.
    EXPECT_FALSE(source.Move(ETMoveRequest()));
    EXPECT_EQ(1u, fixture.m_block.GetNumRows());
    // Releasing hands the block back and empties it. A second release has nothing to give and
    // returns null.
    EXPECT_EQ(&fixture.m_block, source.ReleaseCache());
    EXPECT_EQ(0u, fixture.m_block.GetNumRows());
    EXPECT_EQ(nullptr, source.ReleaseCache());
}

TEST(HHDataSourceTest, AnEmptyInputLeavesTheBlockAlone)
{
    SourceFixture fixture;
    HHRelationalDataSource& source = fixture.SourceOver({});
    // One byte is put in by hand so that a failed move which cleared the block would show as a
    // changed size.
    fixture.m_block.WriteData(reinterpret_cast<const unsigned char*>("a"), 1);
    const talvo_uint64 size = fixture.m_block.GetSize();
    EXPECT_FALSE(source.Move(ETMoveRequest()));
    EXPECT_EQ(size, fixture.m_block.GetSize());
}

TEST(HHDataSourceTest, AFileSourceReadsItsPartitionBlockByBlock)
{
    SourceFixture fixture;
    HHRelationalDataSource& source = fixture.SourceOver(kSourceRows);

    const talvo_uint64 partition = fixture.m_file->GetNextPartitionSerialNum();
    // The file source takes its layout from the relational source and is tied to one partition
    // number.
    HHFileDataSource file(&source, partition);
    EXPECT_TRUE(file.IsFileDataSource());
    // Blocks of 2, 0, 1 and 3 rows; the empty one is skipped when read.
    const size_t blockRows[] = {2, 0, 1, 3};
    // Runs on across the blocks, so row r of the input carries hash 100 + r, from 100 to 105,
    // however the rows are divided.
    talvo_uint64 hash = 100;
    for (const size_t rows : blockRows)
    {
        MemBlock partitionBlock(3, 400);
        for (size_t r = 0; r < rows; ++r)
        {
            ASSERT_TRUE(source.Move(ETMoveRequest()));
            // The hash has to be in the block's cell before the copying loop below, which reads it
            // back as column 3.
            source.UpdateInfoColumn(reinterpret_cast<const unsigned char*>(&hash), sizeof(hash));
            ++hash;
            for (const talvo_uint16 column : {0, 1, 3})
            {
                const TextCell cell = SourceFixture::Stored(source, column);
                // A length of -1 marks NULL. An empty string goes in with length 0 and so remains
                // distinct from it.
                partitionBlock.WriteData(reinterpret_cast<const unsigned char*>(cell ? cell->data() : nullptr),
                                         cell ? static_cast<talvo_int32>(cell->size()) : -1);
            }
        }
        talvo_uint64 count = 0;
        // While the partition is still being written the count is refused; it becomes available
        // once reading has been set up.
        EXPECT_FALSE(file.GetRowCount(count));
        file.WriteBlock(partitionBlock);
    }
    source.ReleaseCache();

    MemBlock cache(3, 400);
    file.SetCache(&cache);
    // The second pass reads the same partition again through the same cache block, so reading must
    // not use up what was written.
    for (int pass = 0; pass < 2; ++pass)
    {
        SCOPED_TRACE(testing::Message() << "pass " << pass);
        file.Open(ETRelationalExpr::Context());
        file.Reset();
        talvo_uint64 count = 0;
        EXPECT_TRUE(file.GetRowCount(count));
        EXPECT_EQ(kSourceRows.size(), count);
        for (size_t r = 0; r < kSourceRows.size(); ++r)
        {
            ASSERT_TRUE(file.Move(ETMoveRequest()));
            EXPECT_EQ(kSourceRows[r][0], fixture.Cell(file, 0, 1000));
            // The long value comes back from the long-data cache, in pieces.
            EXPECT_EQ(kSourceRows[r][1], fixture.Cell(file, 1, 999));
            // Marking the hash stale makes ReadInfoColumn take it from the row just read instead
            // of a value kept earlier.
            file.SetIsInfoStale(true);
            EXPECT_EQ(100 + r, file.ReadInfoColumn());
        }
        EXPECT_FALSE(file.Move(ETMoveRequest()));
    }
    // The hash is overwritten in the cache block's current row.
    file.Reset();
    ASSERT_TRUE(file.Move(ETMoveRequest()));
    const talvo_uint64 newHash = 77;
    file.UpdateInfoColumn(reinterpret_cast<const unsigned char*>(&newHash), sizeof(newHash));
    EXPECT_EQ(77u, file.ReadInfoColumn());
    // Once the source has turned to reading, its partition accepts no more blocks.
    EXPECT_THROW(file.WriteBlock(cache), std::runtime_error);
    file.ReleaseCache();
    talvo_uint32 length = 0;
    // With the cache block released there is no current row to read from.
    EXPECT_THROW(file.GetColumn(length, 0), SEInvalidOperationException);
}

TEST(HHDataSourceTest, NodeOperationsAreRefused)
{
    SourceFixture fixture;
    // The input is never opened and no block is set, so the refusals below must come without
    // either.
    TextRowsRelation input(fixture.m_columns, kSourceRows);
    HHRelationalDataSource source(input, fixture.m_cache.get(), fixture.m_map, 3, fixture.m_file);
    HHFileDataSource file(&source, 0);
    // Both sources are called through their common interface, so one table of calls serves for the
    // two.
    for (IHHDataSource* each : {static_cast<IHHDataSource*>(&source), static_cast<IHHDataSource*>(&file)})
    {
        SCOPED_TRACE(each->GetLogString().GetAsAnsiString(Support::ENC_UTF8));
        talvo_uint8 bookmark[8] = {};
        const struct
        {
            const char* m_name;
            std::function<void()> m_call;
        } refusals[] = {
            {"AcceptVisitor", [&] { each->AcceptVisitor(nullptr); }},
            {"GetNodeType", [&] { each->GetNodeType(); }},
            {"GetChild", [&] { each->GetChild(0); }},
            {"GetBookmarkSize", [&] { each->GetBookmarkSize(); }},
            {"GetBookmark", [&] { each->GetBookmark(bookmark); }},
            {"GotoBookmark", [&] { each->GotoBookmark(bookmark); }},
        };
        for (const auto& refusal : refusals)
        {
            EXPECT_EQ(refusal.m_name, ETreeTest::RefusedOperation(refusal.m_call));
        }
        // Unlike the calls in the table, this one is answered: a source is a leaf.
        EXPECT_EQ(0u, each->GetChildCount());
    }
    // Only a source over a file can write blocks, so the relational one refuses the block
    // operations by name.
    EXPECT_EQ("LoadBlock", ETreeTest::RefusedOperation([&] { source.LoadBlock(fixture.m_block); }));
    EXPECT_EQ("WriteBlock", ETreeTest::RefusedOperation([&] { source.WriteBlock(fixture.m_block); }));
}

TEST(HHDataSourceTest, ACopyReadsTheSameRowAndOutlivesItsOriginal)
{
    SourceFixture fixture;
    HHRelationalDataSource& source = fixture.SourceOver(kSourceRows);
    ASSERT_TRUE(source.Move(ETMoveRequest()));
    std::unique_ptr<HHRelationalDataSource> copy(new HHRelationalDataSource(source));
    EXPECT_EQ(kSourceRows[0][0], SourceFixture::Stored(*copy, 0));
    // Held as a string of its own, since the source and its block contents are gone when it is
    // compared.
    const TextCell reference = SourceFixture::Stored(source, 1);

    // A file source over the rows written so far, copied in the middle of its read.
    const talvo_uint64 partition = fixture.m_file->GetNextPartitionSerialNum();
    std::unique_ptr<HHFileDataSource> file(new HHFileDataSource(&source, partition));
    // The block holds just the row last moved to, so the partition gets a single row, the count
    // expected below.
    file->WriteBlock(fixture.m_block);
    source.ReleaseCache();
    // From here on the file source has to manage without the relational source it was built from.
    fixture.m_source.reset();
    MemBlock cache(3, 400);
    file->SetCache(&cache);
    file->Reset();
    // Moving before the copy is made puts the original on its only row. The copy must take over
    // that position, which is why its own first Move below returns false.
    ASSERT_TRUE(file->Move(ETMoveRequest()));
    std::unique_ptr<HHFileDataSource> fileCopy(new HHFileDataSource(*file));
    file.reset();
    talvo_uint64 count = 0;
    EXPECT_TRUE(fileCopy->GetRowCount(count));
    EXPECT_EQ(1u, count);
    // Its own requests: the long value's reference reads through them with the original gone.
    EXPECT_EQ(reference, SourceFixture::Stored(*fileCopy, 1));
    EXPECT_EQ(kSourceRows[0][1], fixture.Cell(*fileCopy, 1, 1000));
    EXPECT_FALSE(fileCopy->Move(ETMoveRequest()));
    copy->ReleaseCache();
}

TEST(HHDataSourceTest, ASourceAppendsItsCurrentRowAsStoredWithItsHash)
{
    SourceFixture fixture;
    HHRelationalDataSource& source = fixture.SourceOver(kSourceRows);
    const talvo_uint64 partition = fixture.m_file->GetNextPartitionSerialNum();
    HHFileDataSource file(&source, partition);
    // Each row as the hasher leaves it: its hash known, the block's hash cell a placeholder.
    MemBlock written(3, 400);
    written.IncreaseMemLimit(1 << 20);
    for (size_t r = 0; r < kSourceRows.size(); ++r)
    {
        ASSERT_TRUE(source.Move(ETMoveRequest()));
        // The number is kept beside the row and the flag cleared, so AppendCurrentRow has to write
        // this hash and not the bytes in the block's hash cell.
        source.UpdateInfoColumn(static_cast<talvo_uint64>(200 + r));
        source.SetIsInfoStale(false);
        // The source's own block is reused by each move, so the rows are gathered in a second
        // block.
        source.AppendCurrentRow(written);
    }
    ASSERT_EQ(kSourceRows.size(), written.GetNumRows());
    file.WriteBlock(written);
    source.ReleaseCache();

    // Read back: the stored cells, the long value through its reference, and the hash. Appended
    // again from the file source, whose hash is read from the row, the block is the same.
    MemBlock cache(3, 400);
    file.SetCache(&cache);
    file.Reset();
    // Filled only from rows that have been through the file, to be compared byte for byte with the
    // block written first.
    MemBlock again(3, 400);
    again.IncreaseMemLimit(1 << 20);
    for (size_t r = 0; r < kSourceRows.size(); ++r)
    {
        SCOPED_TRACE(r);
        ASSERT_TRUE(file.Move(ETMoveRequest()));
        EXPECT_EQ(kSourceRows[r][0], SourceFixture::Stored(file, 0));
        EXPECT_EQ(kSourceRows[r][1], fixture.Cell(file, 1, 1000));
        EXPECT_EQ(200 + r, file.ReadInfoColumn());
        file.AppendCurrentRow(again);
    }
    // Save fills a buffer provided by the caller, so each is sized from its block's GetSize
    // beforehand.
    std::vector<unsigned char> first(written.GetSize());
    std::vector<unsigned char> second(again.GetSize());
    ASSERT_EQ(first.size(), second.size());
    written.Save(first.data());
    again.Save(second.data());
    EXPECT_EQ(first, second);
    file.ReleaseCache();
}
