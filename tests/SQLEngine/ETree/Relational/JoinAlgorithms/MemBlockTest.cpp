#include "../../ETreeTestNodes.h"

#include "DSI/Client/DSIColumnMetadata.h"
#include "DSI/Client/DSIResultSetColumn.h"
#include "DSI/Client/DSIResultSetColumns.h"
#include "DSI/Core/DSIResultTypes.h"
#include "SQLEngine/ETree/Relational/JoinAlgorithms/IndexRowView.h"
#include "SQLEngine/ETree/Relational/JoinAlgorithms/MemBlock.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>

using namespace Talvo;
using namespace Talvo::SQLEngine;

namespace
{
    void WriteText(MemBlock& io_block, const char* in_text)
    {
        io_block.WriteData(reinterpret_cast<const unsigned char*>(in_text),
                           (nullptr == in_text) ? -1 : static_cast<talvo_int32>(std::strlen(in_text)));
    }

    // What a read of the cell gave: the bytes, NULL, and whether more remain.
    struct BlockRead
    {
        std::string m_bytes;
        bool m_isNull;
        bool m_more;
    };

    BlockRead ReadCell(MemBlock& in_block, talvo_uint16 in_column, talvo_uint32 in_row, talvo_int64 in_offset,
                       talvo_int64 in_maxSize)
    {
        Support::DataRequest request(SQL_VARCHAR, false);
        Support::SqlData* data = request.GetSqlData();
        const bool more = in_block.RetrieveData(in_column, in_row, data, in_offset, in_maxSize);
        return BlockRead{data->IsNull() ? std::string()
                                        : std::string(static_cast<const char*>(data->GetBuffer()), data->GetLength()),
                         data->IsNull(), more};
    }

    struct BlockFixture
    {
        BlockFixture() { ETreeTest::InstallValueTypes(); }
    };
}

TEST(MemBlockTest, ACellIsReadInPieces)
{
    BlockFixture fixture;
    MemBlock block(1, 10);
    WriteText(block, "0123456789");
    WriteText(block, nullptr);
    const struct
    {
        talvo_int64 m_offset;
        talvo_int64 m_maxSize;
        const char* m_bytes;
        bool m_more;
    } cases[] = {{0, DSI::RETRIEVE_ALL_DATA, "0123456789", false},
                 {0, 4, "0123", true},
                 {4, 4, "4567", true},
                 {8, 4, "89", false},
                 {6, 4, "6789", false},
                 {10, 4, "", false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "offset " << c.m_offset << ", at most " << c.m_maxSize);
        const BlockRead read = ReadCell(block, 0, 0, c.m_offset, c.m_maxSize);
        EXPECT_FALSE(read.m_isNull);
        EXPECT_EQ(c.m_bytes, read.m_bytes);
        EXPECT_EQ(c.m_more, read.m_more);
    }
    const BlockRead null = ReadCell(block, 0, 1, 0, DSI::RETRIEVE_ALL_DATA);
    EXPECT_TRUE(null.m_isNull);
    EXPECT_FALSE(null.m_more);
    EXPECT_THROW(ReadCell(block, 0, 0, 11, 4), std::runtime_error);
}

TEST(MemBlockTest, CellsFillRowsColumnByColumn)
{
    BlockFixture fixture;
    MemBlock block(2, 20);
    EXPECT_EQ(0u, block.GetNumRows());
    WriteText(block, "a");
    WriteText(block, "bb");
    WriteText(block, "ccc");
    // The third cell starts a second row that is not complete.
    EXPECT_EQ(1u, block.GetNumRows());
    EXPECT_EQ(2, block.GetNumCols());
    EXPECT_EQ("ccc", ReadCell(block, 0, 1, 0, DSI::RETRIEVE_ALL_DATA).m_bytes);
    Support::DataRequest nullValue(SQL_VARCHAR, false);
    nullValue.GetSqlData()->SetNull(true);
    block.WriteData(nullValue.GetSqlData());
    EXPECT_EQ(2u, block.GetNumRows());
    EXPECT_TRUE(ReadCell(block, 1, 1, 0, DSI::RETRIEVE_ALL_DATA).m_isNull);
    EXPECT_EQ(3, block.GetRowSize(0));
    // A NULL cell counts -1.
    EXPECT_EQ(2, block.GetRowSize(1));
}

TEST(MemBlockTest, TheBudgetDecidesWhetherARowFits)
{
    BlockFixture fixture;
    MemBlock block(2, 100);
    EXPECT_FALSE(block.CanAppendRow(false));
    EXPECT_FALSE(block.CanAppendRow(true));
    EXPECT_EQ(180u, block.GetRequiredMemory());
    // An empty block saves to 8 bytes; one more row may take 100.
    block.IncreaseMemLimit(108);
    EXPECT_TRUE(block.CanAppendRow(true));
    EXPECT_FALSE(block.CanAppendRow(false));
    block.IncreaseMemLimit(block.GetMemUsage());
    EXPECT_TRUE(block.CanAppendRow(false));

    block.RecycleMemory();
    EXPECT_FALSE(block.CanAppendRow(true));

    // The budget comes down to what the block holds.
    MemBlock small(1, 10);
    small.IncreaseMemLimit(500);
    const talvo_uint64 usage = small.GetMemUsage();
    EXPECT_EQ(500 - usage, small.ReduceMemoryUsage());
    EXPECT_FALSE(small.CanAppendRow(false));
    small.IncreaseMemLimit(10);
    EXPECT_TRUE(small.CanAppendRow(false));
}

TEST(MemBlockTest, ASavedBlockLoadsIntoAnother)
{
    BlockFixture fixture;
    MemBlock block(2, 20);
    EXPECT_EQ(8u, block.GetSize());
    for (const char* text : std::vector<const char*>{"k1", nullptr, "", "value"})
    {
        WriteText(block, text);
    }
    std::vector<unsigned char> flat(block.GetSize());
    ASSERT_EQ(flat.size(), block.Save(flat.data()));

    MemBlock loaded(2, 20);
    EXPECT_EQ(flat.size(), loaded.Load(flat.data(), static_cast<talvo_uint32>(flat.size())));
    ASSERT_EQ(2u, loaded.GetNumRows());
    EXPECT_EQ("k1", ReadCell(loaded, 0, 0, 0, DSI::RETRIEVE_ALL_DATA).m_bytes);
    EXPECT_TRUE(ReadCell(loaded, 1, 0, 0, DSI::RETRIEVE_ALL_DATA).m_isNull);
    EXPECT_EQ("", ReadCell(loaded, 0, 1, 0, DSI::RETRIEVE_ALL_DATA).m_bytes);
    EXPECT_EQ("value", ReadCell(loaded, 1, 1, 0, DSI::RETRIEVE_ALL_DATA).m_bytes);

    // A buffer that is not exactly one saved block.
    flat.push_back(0);
    EXPECT_THROW(loaded.Load(flat.data(), static_cast<talvo_uint32>(flat.size())), SEInvalidOperationException);
    EXPECT_THROW(loaded.Load(flat.data(), 6), SEInvalidOperationException);
}

TEST(MemBlockTest, ACellIsUpdatedOnlyWithTheSameLength)
{
    BlockFixture fixture;
    MemBlock block(2, 20);
    WriteText(block, "abcd");
    WriteText(block, nullptr);
    block.UpdateColumn(reinterpret_cast<const unsigned char*>("wxyz"), 4, 0, 0);
    EXPECT_EQ("wxyz", ReadCell(block, 0, 0, 0, DSI::RETRIEVE_ALL_DATA).m_bytes);
    block.UpdateColumn(nullptr, -1, 1, 0);
    EXPECT_TRUE(ReadCell(block, 1, 0, 0, DSI::RETRIEVE_ALL_DATA).m_isNull);
    EXPECT_THROW(block.UpdateColumn(reinterpret_cast<const unsigned char*>("ab"), 2, 0, 0), std::runtime_error);
    EXPECT_THROW(block.UpdateColumn(reinterpret_cast<const unsigned char*>("wxyz"), 4, 2, 0), std::runtime_error);
    EXPECT_THROW(block.UpdateColumn(reinterpret_cast<const unsigned char*>("wxyz"), 4, 0, 1), std::runtime_error);

    // Clear keeps no cell; Reset gives a new store of the same columns.
    block.Clear();
    EXPECT_EQ(0u, block.GetNumRows());
    WriteText(block, "q");
    block.Reset();
    EXPECT_EQ(0u, block.GetNumRows());
    EXPECT_EQ(2, block.GetNumCols());
}

TEST(MemBlockTest, ADummyBlockOnlyCounts)
{
    DummyMemBlock dummy(2);
    EXPECT_TRUE(dummy.CanAppendRow(true));
    dummy.WriteData(nullptr, -1);
    dummy.WriteData(static_cast<Support::SqlData*>(nullptr));
    EXPECT_EQ(1u, dummy.GetNumRows());
    dummy.WriteData(nullptr, -1);
    EXPECT_THROW(dummy.GetNumRows(), SEInvalidOperationException);
    EXPECT_THROW(dummy.RetrieveData(0, 0, nullptr, 0, -1), SEInvalidOperationException);
    EXPECT_EQ(0u, dummy.GetRequiredMemory());
    EXPECT_EQ(0u, dummy.GetMemUsage());
    EXPECT_EQ(0, dummy.GetNumCols());
    dummy.Clear();
    EXPECT_EQ(0u, dummy.GetNumRows());
    // Without a row store nothing else works.
    EXPECT_THROW(dummy.GetSize(), std::runtime_error);
}

TEST(MemBlockTest, TheIteratorWalksARange)
{
    MemBlock first(1, 1);
    MemBlock second(1, 1);
    const std::vector<MemBlock*> blocks = {&first, &second};
    MemBlockIterator all(blocks.begin(), blocks.end());
    ASSERT_TRUE(all.HasNext());
    EXPECT_EQ(&first, all.Next());
    EXPECT_EQ(&second, all.Next());
    EXPECT_FALSE(all.HasNext());
    EXPECT_FALSE(MemBlockIterator(blocks.end(), blocks.end()).HasNext());
    EXPECT_THROW(MemBlockIterator(blocks.end(), blocks.begin()), SEInvalidArgumentException);
}

namespace
{
    // Relation columns INTEGER, LONGVARCHAR and VARCHAR; the VARCHAR is not stored. Blocks hold
    // the long value's reference, the integer, then the hash.
    struct ViewFixture
    {
        ViewFixture() : m_columns(true)
        {
            ETreeTest::InstallValueTypes();
            for (const talvo_int16 type : {SQL_INTEGER, SQL_LONGVARCHAR, SQL_VARCHAR})
            {
                m_columns.AddColumn(Support::AutoPtr<DSI::IColumn>(new DSI::DSIResultSetColumn(
                    Support::SqlTypeMetadataFactorySingleton::GetInstance()->CreateNewSqlTypeMetadata(type),
                    Support::AutoPtr<DSI::DSIColumnMetadata>(new DSI::DSIColumnMetadata()))));
            }
            for (MemBlock* block : {&m_first, &m_second})
            {
                for (talvo_int32 row = 0; row < 2; ++row)
                {
                    const talvo_int32 key = 10 * (block == &m_second) + row;
                    const talvo_uint64 hash = 1000 + key;
                    block->WriteData(reinterpret_cast<const unsigned char*>("0123456789abcdef"), 16);
                    block->WriteData(reinterpret_cast<const unsigned char*>(&key), sizeof(key));
                    block->WriteData(reinterpret_cast<const unsigned char*>(&hash), sizeof(hash));
                }
            }
        }

        DSI::DSIResultSetColumns m_columns;
        const std::vector<talvo_int16> m_map = {1, 0, -1, 2};
        MemBlock m_first{3, 40};
        MemBlock m_second{3, 40};
    };

    talvo_int32 KeyOf(IndexRowView& in_view)
    {
        talvo_uint32 length = 0;
        const void* cell = in_view.GetColumn(length, 0);
        EXPECT_EQ(4u, length);
        talvo_int32 key = 0;
        std::memcpy(&key, cell, sizeof(key));
        return key;
    }
}

TEST(MemBlockTest, ARowViewReadsTheSelectedRow)
{
    ViewFixture fixture;
    IndexRowView view({&fixture.m_first, &fixture.m_second}, &fixture.m_columns, fixture.m_map, 3);
    talvo_uint32 length = 0;
    EXPECT_THROW(view.GetColumn(length, 0), std::runtime_error);
    view.SetRowNum(0, 0);
    EXPECT_EQ(0, KeyOf(view));
    view.SetRowNum(1, 1);
    EXPECT_EQ(11, KeyOf(view));
    // The long column is read as its 16-byte reference.
    EXPECT_EQ(0, std::memcmp("0123456789abcdef", view.GetColumn(length, 1), 16));
    EXPECT_EQ(16u, length);
    EXPECT_EQ(fixture.m_columns.GetColumn(1), view.GetColumn(1));
    // The unstored column.
    EXPECT_THROW(view.GetColumn(length, 2), std::runtime_error);
    EXPECT_THROW(view.GetColumn(2), std::runtime_error);
    EXPECT_THROW(view.SetRowNum(2, 0), std::runtime_error);
    view.SetRowNum(1, 2);
    EXPECT_THROW(view.GetColumn(length, 0), std::runtime_error);

    view.Reset(fixture.m_second);
    EXPECT_THROW(view.GetColumn(length, 0), std::runtime_error);
    view.SetRowNum(0, 0);
    EXPECT_EQ(10, KeyOf(view));
}

TEST(MemBlockTest, TheInfoColumnIsTheCachedOrTheStoredHash)
{
    ViewFixture fixture;
    IndexRowView view(fixture.m_first, &fixture.m_columns, fixture.m_map, 3);
    view.SetRowNum(0, 1);
    view.UpdateInfoColumn(static_cast<talvo_uint64>(7));
    EXPECT_FALSE(view.GetIsInfoStale());
    EXPECT_EQ(7u, view.ReadInfoColumn());
    view.SetIsInfoStale(true);
    EXPECT_EQ(1001u, view.ReadInfoColumn());

    const talvo_uint64 newHash = 4242;
    view.UpdateInfoColumn(reinterpret_cast<const unsigned char*>(&newHash), sizeof(newHash));
    EXPECT_EQ(4242u, view.ReadInfoColumn());
    view.SetRowNum(0, 0);
    EXPECT_EQ(1000u, view.ReadInfoColumn());
}
