/*
 * Checks how RowHasher turns the key columns of a row into a 64-bit hash and a bucket number. A
 * HashRowView selects the key columns of a row through a map, the hasher reads them through the
 * view, stores the full hash in the row's info column and returns a bit field of it as the bucket.
 * BytesRow is an in-memory row that exposes the stored hash and the stale flag, and HasherFixture
 * owns the columns such rows point to. Seeds come from a std::mt19937 passed in by the test, so
 * fixed engine seeds make the results repeatable.
 */
#include "../../ETreeTestNodes.h"

#include "DSI/Client/DSIColumnMetadata.h"
#include "DSI/Client/DSIHasherFactory.h"
#include "DSI/Client/DSIResultSetColumn.h"
#include "DSI/Client/IHasher.h"
#include "SQLEngine/DSIExt/DSIExtHasherFactory.h"
#include "SQLEngine/ETree/Relational/JoinAlgorithms/HashRowView.h"
#include "SQLEngine/ETree/Relational/JoinAlgorithms/RowHasher.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <string>

using namespace Talvo;
using namespace Talvo::SQLEngine;

namespace
{
    Support::AutoPtr<DSI::IColumn> ColumnOf(talvo_int16 in_sqlType)
    {
        // The value types have to be installed before the metadata factory is asked for a type.
        ETreeTest::InstallValueTypes();
        return Support::AutoPtr<DSI::IColumn>(new DSI::DSIResultSetColumn(
            Support::SqlTypeMetadataFactorySingleton::GetInstance()->CreateNewSqlTypeMetadata(in_sqlType),
            Support::AutoPtr<DSI::DSIColumnMetadata>(new DSI::DSIColumnMetadata())));
    }

    // A stored row: cells as bytes (NULL when absent) with their columns, and its info column.
    class BytesRow : public IRowView
    {
    public:
        // Keeps plain pointers to the columns, so their owner, here the fixture, must outlive the
        // row.
        BytesRow(std::vector<std::string> in_cells, std::vector<DSI::IColumn*> in_columns)
            : m_cells(std::move(in_cells)), m_columns(std::move(in_columns))
        {
        }

        const void* GetColumn(talvo_uint32& out_length, talvo_uint16 in_column) override
        {
            // at() checks the column number and throws when it is out of range, which makes the
            // unchecked access below valid. The returned pointer refers to the stored cell and
            // holds until that cell changes.
            out_length = static_cast<talvo_uint32>(m_cells.at(in_column).size());
            return m_cells[in_column].data();
        }
        DSI::IColumn* GetColumn(talvo_uint16 in_column) override { return m_columns.at(in_column); }
        talvo_uint64 ReadInfoColumn() override { return m_info; }
        // The hash is expected through the 64-bit overload; a call of this one would fail the
        // test.
        void UpdateInfoColumn(const unsigned char*, talvo_int32) override { throw std::logic_error("not used"); }
        void UpdateInfoColumn(talvo_uint64 in_value) override { m_info = in_value; }
        void SetIsInfoStale(bool in_isStale) override { m_isStale = in_isStale; }
        bool GetIsInfoStale() const override { return m_isStale; }

        std::vector<std::string> m_cells;
        std::vector<DSI::IColumn*> m_columns;
        talvo_uint64 m_info = 0;
        // Starts stale, so a test can tell that hashing marked the info as fresh.
        bool m_isStale = true;
    };

    // Copies the value's bytes as they lie in memory, in the machine's own byte order, the form in
    // which a stored integer cell is hashed.
    std::string Int32Bytes(talvo_int32 in_value)
    {
        return std::string(reinterpret_cast<const char*>(&in_value), sizeof(in_value));
    }

    struct HasherFixture
    {
        HasherFixture()
            : m_integer(ColumnOf(SQL_INTEGER)), m_char(ColumnOf(SQL_CHAR)), m_varchar(ColumnOf(SQL_VARCHAR))
        {
        }

        // The full hash of a row whose key columns are all of its columns.
        talvo_uint64 FullHash(RowHasher& io_hasher, BytesRow& io_row)
        {
            // The map is the identity, 0, 1, 2 and so on, so key number and column number agree.
            std::vector<talvo_uint16> map;
            for (talvo_uint16 i = 0; i < io_row.m_cells.size(); ++i)
            {
                map.push_back(i);
            }
            HashRowView view(&io_row, map);
            talvo_uint64 hash = 0;
            // The bucket returned is ignored here; the hash alone is wanted.
            io_hasher.Hash(view, &hash);
            return hash;
        }

        DSIExtHasherFactory m_factory;
        Support::AutoPtr<DSI::IColumn> m_integer;
        Support::AutoPtr<DSI::IColumn> m_char;
        Support::AutoPtr<DSI::IColumn> m_varchar;
    };
}

TEST(RowHasherTest, TheBucketIsABitFieldOfTheFullHash)
{
    const struct
    {
        talvo_uint32 m_modulus;
        talvo_uint8 m_offset;
        // The base-2 logarithm of the modulus, but at least 1: 1024 needs 10 bits, while a modulus
        // of 1 still reports one.
        talvo_uint8 m_bits;
    } cases[] = {{1, 0, 1}, {2, 0, 1}, {4, 3, 2}, {16, 0, 4}, {16, 4, 4}, {1024, 20, 10}, {16, 64, 4}};
    HasherFixture fixture;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "modulus " << c.m_modulus << ", offset " << int(c.m_offset));
        std::mt19937 engine(7);
        RowHasher hasher(fixture.m_factory, c.m_modulus, c.m_offset, engine, true);
        EXPECT_EQ(c.m_bits, hasher.GetBitsToUse());
        for (talvo_int32 key = 0; key < 50; ++key)
        {
            // The factor spreads the keys over more than the lowest byte. The largest, 49 * 7919 =
            // 388,031, is far within 32 bits.
            BytesRow row({Int32Bytes(key * 7919)}, {fixture.m_integer.Get()});
            std::vector<talvo_uint16> map = {0};
            HashRowView view(&row, map);
            talvo_uint64 full = 0;
            const talvo_uint32 bucket = hasher.Hash(view, &full);
            // Shifting a 64-bit value by 64 is undefined in C++, so offset 64 is handled apart: no
            // bits are left and the bucket must be 0.
            const talvo_uint64 shifted = (c.m_offset < 64) ? (full >> c.m_offset) : 0;
            // With modulus 4 and offset 3 the bucket is made of bits 3 and 4: a hash of 24 gives
            // 24 >> 3 = 3, and 3 % 4 = 3.
            EXPECT_EQ(shifted % c.m_modulus, bucket);
            // The hash is kept in the row, and the row's info is fresh.
            EXPECT_EQ(full, row.m_info);
            EXPECT_FALSE(row.m_isStale);
        }
    }
}

TEST(RowHasherTest, OneKeyColumnHashesWithItsTypesHasherAndTheFirstSeed)
{
    HasherFixture fixture;
    std::mt19937 engine(11);
    // Copied before the hasher can draw from the engine, so the first number from the copy equals
    // the hasher's first seed.
    std::mt19937 copy(engine);
    RowHasher hasher(fixture.m_factory, 8, 0, engine, true);
    BytesRow row({Int32Bytes(-42)}, {fixture.m_integer.Get()});
    const std::string cell = Int32Bytes(-42);
    Support::AutoPtr<Support::IHasher> own = DSI::DSIHasherFactory::CreateHasher(*fixture.m_integer, copy());
    // With one key column the full hash is that column's hash unchanged, with nothing mixed in.
    EXPECT_EQ(own->Hash(reinterpret_cast<const unsigned char*>(cell.data()), 4), fixture.FullHash(hasher, row));
}

TEST(RowHasherTest, EqualKeysHashAlikeAcrossHashersSeededAlike)
{
    HasherFixture fixture;
    const struct
    {
        const char* m_name;
        std::vector<std::string> m_left;
        std::vector<DSI::IColumn*> m_leftColumns;
        std::vector<std::string> m_right;
        std::vector<DSI::IColumn*> m_rightColumns;
        bool m_equal;
    } cases[] = {
        {"integers", {Int32Bytes(5)}, {fixture.m_integer.Get()}, {Int32Bytes(5)}, {fixture.m_integer.Get()}, true},
        // CHAR pads with blanks; a VARCHAR without them is the same key.
        {"CHAR and VARCHAR", {"ab   "}, {fixture.m_char.Get()}, {"ab"}, {fixture.m_varchar.Get()}, true},
        {"two keys",
         {Int32Bytes(1), "x"},
         {fixture.m_integer.Get(), fixture.m_varchar.Get()},
         {Int32Bytes(1), "x "},
         {fixture.m_integer.Get(), fixture.m_char.Get()},
         true},
        {"two keys, second differs",
         {Int32Bytes(1), "x"},
         {fixture.m_integer.Get(), fixture.m_varchar.Get()},
         {Int32Bytes(1), "y"},
         {fixture.m_integer.Get(), fixture.m_varchar.Get()},
         false},
        {"integers that differ", {Int32Bytes(5)}, {fixture.m_integer.Get()}, {Int32Bytes(6)}, {fixture.m_integer.Get()},
         false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        // Two engines with the same seed deliver the same series, so both hashers get equal seeds
        // column by column. Different seeds would give equal keys different hashes.
        std::mt19937 leftEngine(3);
        std::mt19937 rightEngine(3);
        RowHasher leftHasher(fixture.m_factory, 16, 0, leftEngine, true);
        RowHasher rightHasher(fixture.m_factory, 16, 0, rightEngine, true);
        BytesRow left(c.m_left, c.m_leftColumns);
        BytesRow right(c.m_right, c.m_rightColumns);
        EXPECT_EQ(c.m_equal, fixture.FullHash(leftHasher, left) == fixture.FullHash(rightHasher, right));
        // One hasher for both inputs answers alike.
        BytesRow again(c.m_right, c.m_rightColumns);
        EXPECT_EQ(c.m_equal, fixture.FullHash(leftHasher, left) == fixture.FullHash(leftHasher, again));
    }
}

TEST(RowHasherTest, WithoutNeedHashTheStoredHashIsReused)
{
    HasherFixture fixture;
    std::mt19937 engine(5);
    RowHasher hasher(fixture.m_factory, 16, 0, engine, true);
    BytesRow row({Int32Bytes(9)}, {fixture.m_integer.Get()});
    const talvo_uint64 full = fixture.FullHash(hasher, row);

    // A larger offset splits the bucket from the same stored hash, whatever the cells say now.
    row.m_cells[0] = Int32Bytes(10);
    row.m_isStale = true;
    // From here on Hash reads the info column instead of the cells, so the row must already hold a
    // hash, as it does from the call above.
    hasher.SetNeedHash(false);
    hasher.SetOffset(4);
    std::vector<talvo_uint16> map = {0};
    HashRowView view(&row, map);
    talvo_uint64 again = 0;
    // Modulus 16 and offset 4 select bits 4 to 7: a full hash ending in 0xAB would give bucket 10.
    EXPECT_EQ((full >> 4) & 15, hasher.Hash(view, &again));
    EXPECT_EQ(full, again);
    EXPECT_FALSE(row.m_isStale);
}

TEST(RowHasherTest, ClearedHashersDrawNewSeeds)
{
    HasherFixture fixture;
    std::mt19937 engine(5);
    RowHasher hasher(fixture.m_factory, 16, 0, engine, true);
    BytesRow row({Int32Bytes(9)}, {fixture.m_integer.Get()});
    const talvo_uint64 first = fixture.FullHash(hasher, row);
    // Seeds are kept between calls, so the same row hashes to the same value until the hashers are
    // cleared.
    EXPECT_EQ(first, fixture.FullHash(hasher, row));
    hasher.ClearHashers();
    // The engine has moved on since the first draw, so the new seeds differ. Hashes stored before
    // the call cannot be compared with those made after it.
    EXPECT_NE(first, fixture.FullHash(hasher, row));
}

TEST(RowHasherTest, AViewNumbersTheKeysThroughItsMap)
{
    HasherFixture fixture;
    BytesRow row({"a", "b", "c"}, {fixture.m_varchar.Get(), fixture.m_integer.Get(), fixture.m_char.Get()});
    // Key 0 is column 2 of the row and key 1 is column 0; column 1 is no key at all.
    const std::vector<talvo_uint16> map = {2, 0};
    HashRowView view(&row, map);
    // These are key numbers as the view counts them, not the row's columns 2 and 0.
    EXPECT_EQ(std::vector<talvo_uint16>({0, 1}), view.GetHashColumns());
    talvo_uint32 length = 0;
    EXPECT_EQ('c', *static_cast<const char*>(view.GetColumn(length, 0)));
    EXPECT_EQ('a', *static_cast<const char*>(view.GetColumn(length, 1)));
    EXPECT_EQ(fixture.m_char.Get(), view.GetColumn(0));
    // The view keeps no copy of its own to go out of step: the value lands in the row's info
    // column.
    view.SetHashValue(77);
    EXPECT_EQ(77u, row.m_info);
    EXPECT_EQ(77u, view.GetHashValue());
    EXPECT_EQ(&row, view.GetWrapped());

    // The type of a stored hash: unsigned BIGINT, one object for every caller.
    const Support::SqlTypeMetadata& type = HashRowView::GetMetadata();
    EXPECT_EQ(SQL_BIGINT, type.GetSqlType());
    EXPECT_TRUE(type.IsUnsigned());
    // Comparing addresses shows that repeated calls return the same object, not an equal one.
    EXPECT_EQ(&type, &HashRowView::GetMetadata());
}

TEST(RowHasherTest, MisuseFailsAnAssertion)
{
    HasherFixture fixture;
    std::mt19937 engine(1);
    // 12 is not a power of two, so no whole number of hash bits could select the bucket.
    EXPECT_THROW(RowHasher(fixture.m_factory, 12, 0, engine, true), std::runtime_error);
    RowHasher hasher(fixture.m_factory, 4, 0, engine, true);
    const std::vector<talvo_uint16> noKeys;
    BytesRow row({}, {});
    HashRowView empty(&row, noKeys);
    // Without key columns there is nothing to hash, and the call throws even though no full hash
    // is asked for.
    EXPECT_THROW(hasher.Hash(empty, nullptr), std::runtime_error);
    const std::vector<talvo_uint16> oneKey = {0};
    // A view may be built without a row; only reading a column through it throws.
    HashRowView unset(nullptr, oneKey);
    talvo_uint32 length = 0;
    EXPECT_THROW(unset.GetColumn(length, 0), std::runtime_error);
}
