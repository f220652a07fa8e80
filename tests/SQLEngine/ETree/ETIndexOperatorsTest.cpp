// Index operators and bookmark sources over a table of integer rows and an index that really
// seeks: the rows each seek gives (compared with a scan of the table), re-seeking and rewinding,
// screening, intersection, and the refusals of each.

#include "SQLEngine/ETree/Relational/ETIndex.h"
#include "SQLEngine/DSIExt/SeekOnlyIndexMetadata.h"

#include "DSI/Client/DSIColumnMetadata.h"
#include "DSI/Client/DSIResultSetColumn.h"
#include "DSI/Client/DSIResultSetColumns.h"
#include "SQLEngine/DSIExt/DSIExtCustomBehaviorProvider.h"
#include "SQLEngine/DSIExt/DSIExtDataEngineContext.h"
#include "SQLEngine/DSIExt/DSIExtIndex.h"
#include "SQLEngine/DSIExt/DSIExtSimpleResultSet.h"
#include "SQLEngine/DSIExt/IBookmarkComparator.h"
#include "SQLEngine/DSIExt/IUseableIndexMetadata.h"
#include "SQLEngine/ETree/Boolean/ETBooleanExpr.h"
#include "SQLEngine/ETree/Boolean/ETScreeningPredicate.h"
#include "SQLEngine/ETree/Boolean/ETSeekConditionGenerator.h"
#include "SQLEngine/ETree/ETreeTestNodes.h"
#include "SQLEngine/ETree/Relational/ETBookmarkSourceIntersection.h"
#include "SQLEngine/ETree/Relational/ETCachedBookmarkSource.h"
#include "SQLEngine/ETree/Relational/ETIndexBookmarkSource.h"
#include "SQLEngine/ETree/Relational/ETIndexedTable.h"
#include "SQLEngine/ETree/Value/ETSeekConditionDataSource.h"
#include "Support/TypedDataWrapper/DataRequest.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"
#include "common/ErrorText.h"

#include <gtest/gtest.h>
#include <sqlext.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace ETIndexOperatorsTestScope
{

namespace
{
using namespace Talvo::SQLEngine;
using Talvo::Support::AutoPtr;
using Talvo::Support::AutoVector;
using Talvo::Support::SharedPtr;
namespace DSI = Talvo::DSI;

// Stands for SQL NULL in the int rows, so no real test value may be -999. It is also lower than
// every other value in ROWS, which is what puts NULL keys first when SeekingIndex sorts plain
// ints.
const int NUL = -999;
typedef std::vector<int> Row;

Talvo::Support::SqlTypeMetadataFactory& Types()
{
    static Talvo::Support::SqlTypeMetadataFactory factory(Talvo::Support::ENC_UTF8,
                                                          Talvo::Support::ENC_UTF16_LE);
    return factory;
}

/// INTEGER columns a, b, c; a row's bookmark is its 4-byte number. Next-row moves follow an
/// attached bookmark source, and every row positioned on is recorded.
class IntTable : public DSIExtSimpleResultSet
{
public:
    // All three columns are INTEGER, so each cell fits the 4 bytes that WriteInt copies. Every row
    // must supply three values, as cells are read by column number.
    explicit IntTable(std::vector<Row> in_rows) : m_rows(std::move(in_rows))
    {
        for (const char* name : {"a", "b", "c"})
        {
            AutoPtr<DSI::DSIColumnMetadata> metadata(new DSI::DSIColumnMetadata());
            metadata->m_name = Talvo::Support::talvo_wstring(name);
            m_columns.AddColumn(AutoPtr<DSI::IColumn>(new DSI::DSIResultSetColumn(
                Types().CreateNewSqlTypeMetadata(SQL_INTEGER), std::move(metadata))));
        }
    }

    bool HasRowCount() override { return false; }
    DSI::IColumns* GetSelectColumns() override { return &m_columns; }
    void GetCatalogName(Talvo::Support::talvo_wstring&) override {}
    void GetSchemaName(Talvo::Support::talvo_wstring&) override {}
    void GetTableName(Talvo::Support::talvo_wstring&) override {}
    talvo_uint32 GetBookmarkSize() override { return sizeof(int); }
    // The visit is recorded before the range check, so a bookmark outside the table shows up in
    // m_visited too. The bytes are copied because a bookmark pointer need not be aligned for an
    // int.
    bool GotoBookmark(const talvo_uint8* in_bookmark) override
    {
        std::memcpy(&m_position, in_bookmark, sizeof(int));
        m_visited.push_back(m_position);
        return (m_position >= 0) && (m_position < static_cast<int>(m_rows.size()));
    }
    // The checked at() turns a read without a current row into an exception: position -1 converts
    // to a huge index and is out of range.
    bool RetrieveData(talvo_uint16 in_column, Talvo::Support::SqlData* io_data, talvo_int64,
                      talvo_int64) override
    {
        return WriteInt(m_rows.at(m_position).at(in_column), io_data);
    }

    // Shared with SeekingIndex so that both encode a cell alike. The null flag is written either
    // way, which keeps a reused buffer from staying NULL after a NULL cell; for a NULL the buffer
    // bytes are left as they were.
    static bool WriteInt(int in_value, Talvo::Support::SqlData* io_data)
    {
        io_data->SetNull(NUL == in_value);
        if (NUL != in_value)
        {
            std::memcpy(io_data->GetBuffer(), &in_value, sizeof(int));
        }
        return false;
    }

    std::vector<Row> m_rows;
    // Row numbers in the order GotoBookmark received them. Scanning with MoveToNextRow adds
    // nothing here, which lets a test tell the two ways of moving apart.
    std::vector<int> m_visited;
    int m_cursorCloses = 0;

protected:
    // Besides counting, this puts the position back before the first row, so a scan after the
    // close begins at row 0.
    void DoCloseCursor() override
    {
        ++m_cursorCloses;
        m_position = -1;
    }
    void MoveToBeforeFirstRow() override { m_position = -1; }
    // The increment comes first: from -1 the first call lands on row 0. With nine rows the tenth
    // call reaches 9 and returns false.
    bool MoveToNextRow() override { return ++m_position < static_cast<int>(m_rows.size()); }

private:
    DSI::DSIResultSetColumns m_columns;
    int m_position = -1;
};

// Orders bookmarks as signed ints, not byte by byte; on a little-endian machine a byte comparison
// would put row 256 before row 1. The length arguments are ignored and 4 bytes are read from each
// side.
class RowNumberComparator : public IBookmarkComparator
{
public:
    talvo_int32 Compare(const void* in_left, talvo_uint32, const void* in_right,
                        talvo_uint32) const override
    {
        int left = 0;
        int right = 0;
        std::memcpy(&left, in_left, sizeof(int));
        std::memcpy(&right, in_right, sizeof(int));
        return (left < right) ? -1 : ((left > right) ? 1 : 0);
    }
    talvo_uint16 GetBookmarkSize() const override { return m_size; }
    bool IsOrdered() const override { return true; }

    // Public so that a test can claim another bookmark size. Compare does not use it and goes on
    // reading 4 bytes.
    talvo_uint16 m_size = sizeof(int);
};

/// An index over some of the table's columns, in key order; it holds the values of its key
/// columns. NULL keys sort first.
class IndexMetadata : public TalvoTest::SeekOnlyIndexMetadata
{
public:
    // Builds the map from table column to index column: for key columns {1} table column 1 becomes
    // index column 0, for {0, 1} the numbers stay the same. The column pointers are borrowed from
    // the table, which must outlive this object.
    IndexMetadata(IntTable& in_table, std::vector<talvo_uint16> in_keyColumns,
                  bool in_orderedBookmarks)
        : m_keyColumns(std::move(in_keyColumns)), m_orderedBookmarks(in_orderedBookmarks)
    {
        for (talvo_uint16 i = 0; i < m_keyColumns.size(); ++i)
        {
            m_columns.push_back(in_table.GetSelectColumns()->GetColumn(m_keyColumns[i]));
            m_columnMap[m_keyColumns[i]] = i;
        }
    }

    const std::vector<DSI::IColumn*>& GetIndexColumns() const override { return m_columns; }
    bool SupportsPartialKeySeek() const override { return true; }
    // Accepts every condition on every key column, so the tests' generators are not turned down
    // for want of index support; SeekingIndex::Matches then has to evaluate whatever arrives.
    bool SupportsColumnCondition(DSIExtColumnConditionType, talvo_uint16) const override
    {
        return true;
    }
    const std::map<talvo_uint16, talvo_uint16>& GetColumnMap() const override
    {
        return m_columnMap;
    }
    bool HasOrderedBookmarks() const override { return m_orderedBookmarks; }

    std::vector<talvo_uint16> m_keyColumns;

private:
    std::vector<DSI::IColumn*> m_columns;
    std::map<talvo_uint16, talvo_uint16> m_columnMap;
    bool m_orderedBookmarks;
};

// A NULL segment becomes the same marker the table rows use, so comparing it with an entry's key
// finds NULL entries. That is the meaning of IS NULL, not of "= NULL".
int KeyOf(const DSIExtKeySegment& in_segment)
{
    if (in_segment.IsNull())
    {
        return NUL;
    }
    int value = 0;
    std::memcpy(&value, in_segment.m_data, sizeof(int));
    return value;
}

/// An opened index that seeks by scanning its entries in key order and keeping those the
/// condition selects; with bookmark order its matches come by row number.
class SeekingIndex : public DSIExtIndex
{
public:
    // The entries are collected once, from the rows present at construction. The table and the
    // metadata are held by reference and must outlive the index.
    SeekingIndex(IntTable& in_table, const IndexMetadata& in_metadata, bool in_bookmarkOrder,
                 bool in_tableBookmarks = true)
        : m_table(in_table),
          m_metadata(in_metadata),
          m_bookmarkOrder(in_bookmarkOrder),
          m_tableBookmarks(in_tableBookmarks)
    {
        for (int row = 0; row < static_cast<int>(m_table.m_rows.size()); ++row)
        {
            m_entries.push_back(row);
        }
        // The stable sort keeps rows with equal keys in table order, which makes the expected
        // sequences definite. Over (a, b) the entries are 4, 7, 1, 5, 8, 2, 0, 6, 3; rows 0 and 6
        // share the key (3, 1).
        std::stable_sort(m_entries.begin(), m_entries.end(),
                         [this](int in_left, int in_right)
                         { return Keys(in_left) < Keys(in_right); });
    }

    void Open() override { ++m_opens; }
    void Close() override { ++m_closes; }
    // A null condition selects every entry. The matches are computed here in full and MoveNext
    // merely walks them, so a rewind needs no new seek.
    void Seek(const DSIExtSeekCondition* in_condition) override
    {
        ++m_seeks;
        m_matches.clear();
        for (int row : m_entries)
        {
            if ((nullptr == in_condition) || Matches(row, *in_condition))
            {
                m_matches.push_back(row);
            }
        }
        // Key order and row order differ: a = 2 matches rows 8 and 2 in key order, because the
        // NULL in b sorts first, and 2 and 8 after this sort. A merge of two sources depends on
        // the second form.
        if (m_bookmarkOrder)
        {
            std::sort(m_matches.begin(), m_matches.end());
        }
        Reset();
        // Takes back the count that Reset has just added, so m_rewinds tells how often a caller
        // rewound and does not grow with each seek.
        --m_rewinds;
    }
    void Reset() override
    {
        ++m_rewinds;
        m_next = 0;
        m_tableBookmark = nullptr;
    }
    // The call that finds no further match is counted in m_moves too. It also clears the bookmark,
    // so nothing can go on using the last row's.
    bool MoveNext() override
    {
        ++m_moves;
        if (m_next >= m_matches.size())
        {
            m_tableBookmark = nullptr;
            return false;
        }
        m_current = m_matches[m_next++];
        // The bookmark points into this object and is not a copy: the next successful move
        // overwrites the number, so a caller that wants to keep it has to copy the bytes.
        m_tableBookmark = reinterpret_cast<const talvo_uint8*>(&m_current);
        return true;
    }
    // Takes an index column number and turns it into a table column through the key list. In an
    // index over b alone, column 0 reads table column 1.
    bool RetrieveData(talvo_uint16 in_column, Talvo::Support::SqlData* io_data, talvo_int64,
                      talvo_int64) override
    {
        return IntTable::WriteInt(
            m_table.m_rows.at(m_current).at(m_metadata.m_keyColumns.at(in_column)), io_data);
    }
    const IUseableIndexMetadata& GetMetadata() const override { return m_metadata; }
    IBookmarkComparator* GetBookmarkComparator() const override { return &m_comparator; }
    bool CanProduceTableBookmarks() const override { return m_tableBookmarks; }
    bool IsInBookmarkOrder() const override { return m_bookmarkOrder; }

    // Together these counters show what an operator really did: a rewind that replays old matches
    // raises m_rewinds, a new search raises m_seeks, and a replay from a cache raises neither that
    // nor m_moves.
    int m_opens = 0;
    int m_closes = 0;
    int m_seeks = 0;
    int m_rewinds = 0;
    int m_moves = 0;
    // Mutable because the const GetBookmarkComparator hands out a non-const pointer to it.
    mutable RowNumberComparator m_comparator;

private:
    // Comparing two of these vectors compares the first key column and goes on to the second only
    // on a tie, which is the key order of a composite index.
    std::vector<int> Keys(int in_row) const
    {
        std::vector<int> keys;
        for (talvo_uint16 column : m_metadata.m_keyColumns)
        {
            keys.push_back(m_table.m_rows[in_row][column]);
        }
        return keys;
    }

    // The segments are equalities on the leading key columns, and an optional last condition
    // applies to the column right after them. For a = 3 AND b > 1 the one segment is 3 and the
    // range tests b: row 3 with b = 4 matches, rows 0 and 6 with b = 1 do not.
    bool Matches(int in_row, const DSIExtSeekCondition& in_condition) const
    {
        const std::vector<int> keys = Keys(in_row);
        const std::vector<DSIExtKeySegment>& segments = in_condition.GetSegments();
        for (size_t i = 0; i < segments.size(); ++i)
        {
            if (keys[i] != KeyOf(segments[i]))
            {
                return false;
            }
        }
        if (!in_condition.HasLastColumnCondition())
        {
            return true;
        }
        // Needs a key column beyond the segments, so a condition that fills every key column with
        // equalities must not carry a last-column condition as well.
        const int value = keys[segments.size()];
        // A NULL meets no last-column condition. It has to be dropped before the range test, where
        // the marker -999 would otherwise pass as a small number: a <= 1 would then wrongly give
        // row 4.
        if (NUL == value)
        {
            return false;
        }
        const DSIExtColumnCondition& last = in_condition.GetLastColumnCondition();
        switch (last.GetConditionType())
        {
            case DSIEXT_CONDITION_IN_SET:
            {
                for (const DSIExtKeySegment& key : last.GetAsColumnInSet()->GetKeyData())
                {
                    if (KeyOf(key) == value)
                    {
                        return true;
                    }
                }
                return false;
            }
            case DSIEXT_CONDITION_RANGE:
            {
                const DSIExtColumnRangeCondition& range = *last.GetAsColumnRange();
                const DSIExtRangeEndpointType low = range.GetMinimumType();
                const DSIExtRangeEndpointType high = range.GetMaximumType();
                // Rejects a value under the lower end, or equal to it when that end is excluded.
                // The type is checked first because an open end has no value to read. For a > 1
                // the value 1 is rejected and 2 goes on to the upper check.
                if ((DSIEXT_ENDPOINT_NONE != low) &&
                    ((value < KeyOf(range.GetMinimumValue()->GetSegment())) ||
                     ((DSIEXT_ENDPOINT_EXCLUSIVE == low) &&
                      (value == KeyOf(range.GetMinimumValue()->GetSegment())))))
                {
                    return false;
                }
                return (DSIEXT_ENDPOINT_NONE == high) ||
                       ((value < KeyOf(range.GetMaximumValue()->GetSegment())) ||
                        ((DSIEXT_ENDPOINT_INCLUSIVE == high) &&
                         (value == KeyOf(range.GetMaximumValue()->GetSegment()))));
            }
            // NULLs were turned away above, so NOT NULL holds for any value that gets here.
            default:
                return true;
        }
    }

    IntTable& m_table;
    const IndexMetadata& m_metadata;
    bool m_bookmarkOrder;
    bool m_tableBookmarks;
    std::vector<int> m_entries;
    // The result of the last Seek, as row numbers. It survives a Reset, which moves m_next back to
    // 0 and leaves the list as it is.
    std::vector<int> m_matches;
    size_t m_next = 0;
    int m_current = -1;
};

/// The type a test's seek values are read in; the source keeps a copy.
Talvo::Support::AutoPtr<Talvo::Support::SqlTypeMetadata> IntegerSeekType()
{
    ETreeTest::InstallValueTypes();
    return Talvo::Support::SqlTypeMetadataFactorySingleton::GetInstance()->CreateNewSqlTypeMetadata(SQL_INTEGER);
}

/// A seek value the test sets; each Set invalidates it.
class ValueSource : public ETSeekConditionDataSource
{
public:
    // The CountingValue is there to satisfy the base class, which wants an expression; UpdateData
    // takes its value from m_pending and does not evaluate it.
    explicit ValueSource(int in_value)
        : ETSeekConditionDataSource(SharedPtr<ETValueExpr>(new ETreeTest::CountingValue()), *IntegerSeekType(), false),
          m_pending(in_value)
    {
    }

    // Only the pending value changes. The seek data points at m_value, so writing that directly
    // would alter the key of the current seek before anyone asked for an update.
    void Set(int in_value)
    {
        m_pending = in_value;
        SetInvalidated(true);
    }

    // Returns whether the seek data was renewed. After Set(1) the first call copies 1 and returns
    // true; a second call finds nothing invalidated and returns false, which is how an unchanged
    // key can be recognised on a Reset.
    bool UpdateData(ETSeekConditionDataConversionStatus& out_status) override
    {
        out_status = ET_SEEK_DATA_EXACT;
        if (!IsInvalidated())
        {
            return false;
        }
        m_value = m_pending;
        // A segment without data stands for NULL; otherwise it refers to m_value and carries no
        // copy, so this object must live as long as the segment is used.
        m_seekData =
            (NUL == m_value) ? DSIExtKeySegment() : DSIExtKeySegment(&m_value, sizeof(int));
        SetInvalidated(false);
        return true;
    }

private:
    int m_value = 0;
    int m_pending;
};

/// TRUE when table column in_column of the index operator's row exceeds in_limit, UNKNOWN for NULL.
class AboveLimit : public ETBooleanExpr
{
public:
    // Holds the relation by reference and reads its current row, so the relation must outlive the
    // predicate and stand on an entry when Evaluate is called.
    AboveLimit(ETRelationalExpr& in_relation, talvo_uint16 in_column, int in_limit)
        : m_relation(in_relation),
          m_column(in_column),
          m_limit(in_limit),
          m_request(SQL_INTEGER, false)
    {
    }

    void AcceptVisitor(ETNodeVisitor* in_visitor) override { in_visitor->DefaultVisit(this); }
    ETNodeType GetNodeType() const override { return ET_NT_COMPARISON; }
    size_t GetChildCount() const override { return 0; }
    ETNode* GetChild(size_t) override { throw std::logic_error("no children"); }
    Talvo::Support::talvo_wstring GetLogString() const override
    {
        return Talvo::Support::talvo_wstring("AboveLimit");
    }
    void Open() override { m_isOpen = true; }
    void Close() override { m_isOpen = false; }
    bool IsOpen() override { return m_isOpen; }
    ETBoolean Evaluate() override
    {
        m_relation.RetrieveData(m_column, m_request);
        // The null test comes before the copy, since a NULL leaves the buffer with the bytes of an
        // earlier row.
        if (m_request.GetSqlData()->IsNull())
        {
            return ET_UNKNOWN;
        }
        int value = 0;
        std::memcpy(&value, m_request.GetSqlData()->GetBuffer(), sizeof(int));
        return (value > m_limit) ? ET_TRUE : ET_FALSE;
    }

private:
    ETRelationalExpr& m_relation;
    talvo_uint16 m_column;
    int m_limit;
    Talvo::Support::DataRequest m_request;
    bool m_isOpen = false;
};

std::string Text(int in_value)
{
    return (NUL == in_value) ? "NULL" : std::to_string(in_value);
}

/// The rows a relation gives, each "v,v,..." over in_columns.
std::vector<std::string> Read(ETRelationalExpr& io_relation,
                              const std::vector<talvo_uint16>& in_columns)
{
    std::vector<std::string> rows;
    Talvo::Support::DataRequest request(SQL_INTEGER, false);
    while (io_relation.Move(ETMoveRequest()))
    {
        std::string row;
        for (talvo_uint16 column : in_columns)
        {
            // One request serves every cell, so the flag left by a NULL cell is cleared before the
            // next one is read.
            request.GetSqlData()->SetNull(false);
            io_relation.RetrieveData(column, request);
            // Starting from the marker makes a NULL cell print as "NULL" without a second branch.
            int value = NUL;
            if (!request.GetSqlData()->IsNull())
            {
                std::memcpy(&value, request.GetSqlData()->GetBuffer(), sizeof(int));
            }
            row += (row.empty() ? "" : ",") + Text(value);
        }
        rows.push_back(row);
    }
    return rows;
}

/// The bookmarks (row numbers) a source gives.
std::vector<int> Marks(ETBookmarkSource& io_source)
{
    std::vector<int> marks;
    // Each number is copied out at once, because the bookmark may point at storage that the next
    // MoveNext overwrites.
    while (io_source.MoveNext())
    {
        int row = 0;
        std::memcpy(&row, io_source.GetBookmark(), sizeof(int));
        marks.push_back(row);
    }
    return marks;
}

// a, b, c: duplicates, NULL keys and negative values.
const std::vector<Row> ROWS = {
    {3, 1, 10}, {1, NUL, 11}, {2, 5, 12},  {3, 4, 13},   {NUL, 2, 14},
    {1, 7, 15}, {3, 1, 16},   {-4, 0, 17}, {2, NUL, 18},
};

/// The rows of ROWS, in table order, that the test's own predicate keeps: what the seek must find.
std::multiset<std::string> Scan(const std::function<bool(const Row&)>& in_keep,
                                const std::vector<talvo_uint16>& in_columns)
{
    // A multiset ignores order, since a seek gives key order and this scan table order, but still
    // counts duplicates: over (a, b) the text "3,1" must occur twice, for rows 0 and 6.
    std::multiset<std::string> rows;
    for (const Row& row : ROWS)
    {
        if (in_keep(row))
        {
            std::string text;
            for (talvo_uint16 column : in_columns)
            {
                text += (text.empty() ? "" : ",") + Text(row[column]);
            }
            rows.insert(text);
        }
    }
    return rows;
}

class ETIndexOperatorsTest : public ::testing::Test
{
protected:
    ETIndexOperatorsTest() { ETreeTest::InstallValueTypes(); }

    // Each call makes another SharedPtr from the same raw pointer, which depends on the reference
    // count being kept in the result set itself.
    SharedPtr<DSIExtResultSet> Table() { return SharedPtr<DSIExtResultSet>(m_table); }

    IntTable* m_table = new IntTable(ROWS);
    // Keeps one reference for the whole test, so the table survives the operators that release
    // theirs and its counters can still be read afterwards.
    SharedPtr<DSIExtResultSet> m_keep{m_table};
    // Declared after the table because the constructor reads the table's columns and keeps
    // pointers to them; members are destroyed in reverse, so the indexes go first.
    IndexMetadata m_ab{*m_table, {0, 1}, true};
    IndexMetadata m_b{*m_table, {1}, true};
};

bool IsNul(int in_value)
{
    return NUL == in_value;
}

// Every condition is stated twice, as a generator for the index and as a plain predicate over
// ROWS. Each runs once reading the index columns directly and once fetching whole rows through
// bookmarks, and both must agree with the scan.
TEST_F(ETIndexOperatorsTest, IndexSeeksGiveTheRowsAScanKeeps)
{
    struct Case
    {
        const char* name;
        // A function and not a generator, because each of the two runs gives its generator away to
        // an operator and needs a fresh one.
        std::function<AutoPtr<ETSeekConditionGenerator>(const IndexMetadata&)> generator;
        std::function<bool(const Row&)> keep;
    };
    typedef AutoPtr<ETSeekConditionGenerator> Generator;
    auto equalities = [](std::vector<int> in_values)
    {
        AutoVector<ETSeekConditionDataSource> sources;
        for (int value : in_values)
        {
            // Two markers with different meanings: -1000 gives a null source, which asks for IS
            // NULL, while -999 gives a source whose value is NULL, which as an equality matches
            // nothing.
            sources.push_back((NUL - 1 == value) ? nullptr : new ValueSource(value));
        }
        return sources;
    };
    auto range = [&](std::vector<int> in_keys, DSIExtRangeEndpointType in_lowType, int in_low,
                     DSIExtRangeEndpointType in_highType, int in_high)
    {
        // Captures by copy because the returned function runs later, after the parameters of this
        // call are gone.
        return [=](const IndexMetadata& in_index)
        {
            AutoVector<ETSeekConditionDataSource> sources = equalities(in_keys);
            return Generator(new ETRangeSCG(
                in_index, sources, in_lowType,
                AutoPtr<ETSeekConditionDataSource>(
                    (DSIEXT_ENDPOINT_NONE == in_lowType) ? nullptr : new ValueSource(in_low)),
                in_highType,
                AutoPtr<ETSeekConditionDataSource>(
                    (DSIEXT_ENDPOINT_NONE == in_highType) ? nullptr : new ValueSource(in_high))));
        };
    };
    auto equal = [&](std::vector<int> in_keys)
    {
        return [=](const IndexMetadata& in_index)
        {
            AutoVector<ETSeekConditionDataSource> sources = equalities(in_keys);
            return Generator(
                new ETSeekConditionGenerator(in_index, sources, AutoPtr<DSIExtColumnCondition>()));
        };
    };
    // Static, so it outlives every generator that is given its address.
    static DSIExtCustomBehaviorProvider provider;
    auto in = [&](std::vector<int> in_keys, std::vector<int> in_set)
    {
        return [=](const IndexMetadata& in_index)
        {
            AutoVector<ETSeekConditionDataSource> sources = equalities(in_keys);
            AutoVector<ETSeekConditionDataSource> set = equalities(in_set);
            // The number of equalities is also the index position of the IN column: with no keys
            // it is 0, column a; with {3} it is 1, column b.
            return Generator(new ETInSCG(in_index, sources, in_keys.size(), set, &provider));
        };
    };
    const DSIExtRangeEndpointType IN = DSIEXT_ENDPOINT_INCLUSIVE;
    const DSIExtRangeEndpointType EX = DSIEXT_ENDPOINT_EXCLUSIVE;
    const DSIExtRangeEndpointType NO = DSIEXT_ENDPOINT_NONE;
    const int IS_NULL = NUL - 1;
    // Some cases aim at the NULL rows and at duplicates. Row 4, with a NULL in a, sorts first and
    // must still stay out of a <= 1. The set (3, 1, NULL, 3) must give rows 0, 1, 3, 5 and 6 once
    // each, in spite of the repeated 3 and the NULL.
    const Case cases[] = {
        {"a = 3", equal({3}), [](const Row& r) { return 3 == r[0]; }},
        {"a = 3 AND b = 1", equal({3, 1}), [](const Row& r) { return (3 == r[0]) && (1 == r[1]); }},
        {"a = 9 (no row)", equal({9}), [](const Row&) { return false; }},
        {"a = NULL", equal({NUL}), [](const Row&) { return false; }},
        {"a IS NULL", equal({IS_NULL}), [](const Row& r) { return IsNul(r[0]); }},
        {"a = 1 AND b IS NULL", equal({1, IS_NULL}),
         [](const Row& r) { return (1 == r[0]) && IsNul(r[1]); }},
        {"a >= 2 AND a < 3", range({}, IN, 2, EX, 3),
         [](const Row& r) { return !IsNul(r[0]) && (r[0] >= 2) && (r[0] < 3); }},
        {"a > 1", range({}, EX, 1, NO, 0), [](const Row& r) { return !IsNul(r[0]) && (r[0] > 1); }},
        {"a <= 1", range({}, NO, 0, IN, 1),
         [](const Row& r) { return !IsNul(r[0]) && (r[0] <= 1); }},
        {"a = 3 AND b > 1", range({3}, EX, 1, NO, 0),
         [](const Row& r) { return (3 == r[0]) && !IsNul(r[1]) && (r[1] > 1); }},
        {"a = 2 AND b BETWEEN 0 AND 9", range({2}, IN, 0, IN, 9),
         [](const Row& r) { return (2 == r[0]) && !IsNul(r[1]); }},
        {"a IN (3, 1, NULL, 3)", in({}, {3, 1, NUL, 3}),
         [](const Row& r) { return (3 == r[0]) || (1 == r[0]); }},
        {"a = 3 AND b IN (4, 1)", in({3}, {4, 1}),
         [](const Row& r) { return (3 == r[0]) && ((4 == r[1]) || (1 == r[1])); }},
        {"a IN (NULL)", in({}, {NUL}), [](const Row&) { return false; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_table->m_visited.clear();
        for (bool viaBookmarks : {false, true})
        {
            SCOPED_TRACE(viaBookmarks ? "through bookmarks" : "from the index");
            // The matches come in key order here, which is enough because the comparison ignores
            // order.
            AutoPtr<SeekingIndex> index(new SeekingIndex(*m_table, m_ab, false));
            AutoPtr<ETIndex> op(new ETIndex(Table(), AutoPtr<DSIExtIndex>(index.Detach()),
                                            c.generator(m_ab), false));
            std::vector<std::string> rows;
            if (viaBookmarks)
            {
                // The table gives every column, not only those the index holds.
                ETIndexedTable table(Table(),
                                     AutoPtr<ETBookmarkSource>(new ETIndexBookmarkSource(
                                         std::move(op), AutoPtr<ETScreeningPredicate>(), false)),
                                     false);
                table.Open(ETRelationalExpr::Context());
                rows = Read(table, {0, 1, 2});
                table.Close();
                EXPECT_EQ(Scan(c.keep, {0, 1, 2}),
                          std::multiset<std::string>(rows.begin(), rows.end()));
            }
            else
            {
                op->Open(ETRelationalExpr::Context());
                rows = Read(*op, {0, 1});
                op->Close();
                // Only a and b are compared, since the index does not hold c; the run through
                // bookmarks checks all three columns.
                EXPECT_EQ(Scan(c.keep, {0, 1}),
                          std::multiset<std::string>(rows.begin(), rows.end()));
            }
        }
    }
}

TEST_F(ETIndexOperatorsTest, AnIndexWithoutAGeneratorGivesEveryEntryInKeyOrder)
{
    // The operator takes ownership; the raw pointer is kept to read the counters and is usable
    // while op lives, also after its Close.
    SeekingIndex* index = new SeekingIndex(*m_table, m_ab, false);
    ETIndex op(Table(), AutoPtr<DSIExtIndex>(index), AutoPtr<ETSeekConditionGenerator>(), false);
    EXPECT_EQ(0u, op.GetChildCount());
    op.Open(ETRelationalExpr::Context());
    EXPECT_EQ((std::vector<std::string>{"NULL,2", "-4,0", "1,NULL", "1,7", "2,NULL", "2,5", "3,1",
                                        "3,1", "3,4"}),
              Read(op, {0, 1}));
    op.Reset();
    EXPECT_EQ(9u, Read(op, {0}).size());
    // Two complete reads cost one seek: Reset rewinds the matches already found.
    EXPECT_EQ(1, index->m_seeks);
    op.Close();
    EXPECT_EQ(1, index->m_closes);
    // Closing the operator closes the cursor of the table as well, exactly once.
    EXPECT_EQ(1, m_table->m_cursorCloses);
}

TEST_F(ETIndexOperatorsTest, AResetRewindsAnUnchangedSeekAndSeeksAgainAfterAChange)
{
    // The source passes to the generator and on to the operator, while this pointer lets the test
    // change the key between reads.
    ValueSource* key = new ValueSource(3);
    AutoVector<ETSeekConditionDataSource> sources;
    sources.push_back(key);
    SeekingIndex* index = new SeekingIndex(*m_table, m_ab, false);
    ETIndex op(Table(), AutoPtr<DSIExtIndex>(index),
               AutoPtr<ETSeekConditionGenerator>(
                   new ETSeekConditionGenerator(m_ab, sources, AutoPtr<DSIExtColumnCondition>())),
               false);
    op.Open(ETRelationalExpr::Context());
    EXPECT_EQ(3u, Read(op, {0}).size());
    op.Reset();
    EXPECT_EQ(3u, Read(op, {0}).size());
    EXPECT_EQ(1, index->m_seeks);
    // The Reset with an unchanged key shows up as one rewind and no second seek.
    EXPECT_EQ(1, index->m_rewinds);

    key->Set(1);
    op.Reset();
    EXPECT_EQ((std::vector<std::string>{"1,NULL", "1,7"}), Read(op, {0, 1}));
    // The changed key makes the same Reset call seek again, and the rows are now those of a = 1.
    EXPECT_EQ(2, index->m_seeks);

    // A NULL key matches nothing without touching the index; the next value seeks again.
    key->Set(NUL);
    op.Reset();
    EXPECT_TRUE(Read(op, {0}).empty());
    // Still 2: the generator answers that a NULL key cannot match, so the operator gives no rows
    // and leaves the index alone.
    EXPECT_EQ(2, index->m_seeks);
    key->Set(2);
    op.Reset();
    EXPECT_EQ(2u, Read(op, {0}).size());
    EXPECT_EQ(3, index->m_seeks);
    op.Close();

    // Closing forgets the seek: a reopened operator seeks again.
    op.Open(ETRelationalExpr::Context());
    EXPECT_EQ(2u, Read(op, {0}).size());
    // The key is still 2 and its source is not invalidated, so it is the Close that forces the
    // fourth seek.
    EXPECT_EQ(4, index->m_seeks);
}

TEST_F(ETIndexOperatorsTest, TheIndexOperatorRefusesWhatItCannotDo)
{
    // The final true is what lets the operator answer NULL when it stands on no row, as checked at
    // the end of this test.
    ETIndex op(Table(), AutoPtr<DSIExtIndex>(new SeekingIndex(*m_table, m_ab, false)),
               AutoPtr<ETSeekConditionGenerator>(), true);
    const std::string INVALID_ARG = "HY000|4|InvalidArgument";
    EXPECT_EQ(
        INVALID_ARG,
        TalvoTest::ErrorPrefix(
            [&] { op.Open(ETRelationalExpr::Context(static_cast<DSI::DSICursorType>(1))); }, 3));
    // The refused cursor type above must leave the operator closed but usable, so a plain Open has
    // to succeed now.
    op.Open(ETRelationalExpr::Context());
    EXPECT_EQ(INVALID_ARG,
              TalvoTest::ErrorPrefix([&] { op.Move(ETMoveRequest(DSI::DSI_DIR_FIRST, 0)); }, 3));
    EXPECT_EQ(INVALID_ARG, TalvoTest::ErrorPrefix([&] { op.GetChild(0); }, 3));
    // RefusedOperation gives the name of the operation that was turned down, so each of these
    // checks also shows that the error names the right one.
    EXPECT_EQ("AppendRow", ETreeTest::RefusedOperation([&] { op.AppendRow(); }));
    EXPECT_EQ("GetBookmark", ETreeTest::RefusedOperation([&] { op.GetBookmark(nullptr); }));
    EXPECT_EQ("GotoBookmark", ETreeTest::RefusedOperation([&] { op.GotoBookmark(nullptr); }));
    EXPECT_EQ("DeleteRow", ETreeTest::RefusedOperation([&] { op.DeleteRow(); }));
    EXPECT_EQ(0, op.GetBookmarkSize());
    talvo_uint64 count = 0;
    EXPECT_FALSE(op.GetRowCount(count));
    EXPECT_FALSE(op.IsOffsetSupported());

    // An outer-join operand without a row answers NULL; a column the index lacks is a fault.
    Talvo::Support::DataRequest request(SQL_INTEGER, false);
    op.RetrieveData(1, request);
    EXPECT_TRUE(request.GetSqlData()->IsNull());
    // Index column 2 does not exist, as the key has two columns. It must throw even in the state
    // where the valid column 1 answers NULL.
    EXPECT_ANY_THROW(op.RetrieveData(2, request));
}

TEST_F(ETIndexOperatorsTest, AScreenedSourceSkipsEntriesWhoseScreeningIsNotTrue)
{
    AutoPtr<ETIndex> op(new ETIndex(Table(),
                                    AutoPtr<DSIExtIndex>(new SeekingIndex(*m_table, m_ab, false)),
                                    AutoPtr<ETSeekConditionGenerator>(), false));
    // Taken before the operator moves into the source. Only the holder is emptied by that; the
    // object stays where it is, so the predicate can go on reading it.
    ETIndex& index = *op;
    AutoPtr<ETScreeningPredicate> screening(
        new ETScreeningPredicate(AutoPtr<ETBooleanExpr>(new AboveLimit(index, 1, 1))));
    ETScreeningPredicate& screen = *screening;
    ETIndexBookmarkSource source(std::move(op), std::move(screening), false);
    // The index operator and the screening predicate both count as children.
    EXPECT_EQ(2u, source.GetChildCount());
    EXPECT_FALSE(source.IsSorted());
    source.Open();
    // b > 1 in key order of (a, b): rows with NULL b are UNKNOWN and left out.
    EXPECT_EQ((std::vector<int>{4, 5, 2, 3}), Marks(source));
    // Once MoveNext has returned false there is no current bookmark, and asking for one is refused
    // instead of giving the last row again.
    EXPECT_EQ("GetBookmark", ETreeTest::RefusedOperation([&] { source.GetBookmark(); }));
    EXPECT_FALSE(source.MoveNext());

    // Without a generator nothing changes, unless the screening's inputs moved on.
    screen.SetInvalidated(false);
    // Reset reports whether the source's rows may have changed. With no generator the screening is
    // the one thing that can change them, so its flag decides, and a Reset that reports the change
    // also clears the flag.
    EXPECT_FALSE(source.Reset());
    screen.SetInvalidated(true);
    EXPECT_TRUE(source.Reset());
    EXPECT_FALSE(screen.IsInvalidated());
    EXPECT_EQ(4u, Marks(source).size());
    source.Close();
}

// Builds a source for "first key column IN in_set" over the given index. The two optional outputs
// are borrowed pointers, for changing the first value and reading the index counters; they are
// valid while the returned source lives.
AutoPtr<ETBookmarkSource> SourceOver(IntTable& in_table, const IndexMetadata& in_index,
                                     std::vector<int> in_set, bool in_bookmarkOrder = true,
                                     ValueSource** out_firstValue = nullptr,
                                     SeekingIndex** out_index = nullptr)
{
    static DSIExtCustomBehaviorProvider provider;
    AutoVector<ETSeekConditionDataSource> sources;
    AutoVector<ETSeekConditionDataSource> set;
    for (int value : in_set)
    {
        set.push_back(new ValueSource(value));
    }
    // Read before the set is handed to the generator, and in need of a non-empty set.
    if (nullptr != out_firstValue)
    {
        *out_firstValue = static_cast<ValueSource*>(set[0]);
    }
    SeekingIndex* index = new SeekingIndex(in_table, in_index, in_bookmarkOrder);
    if (nullptr != out_index)
    {
        *out_index = index;
    }
    // No equalities come before the IN column, so its index position is 0: a for the index over
    // (a, b), b for the index over b alone.
    AutoPtr<ETIndex> op(new ETIndex(
        SharedPtr<DSIExtResultSet>(&in_table), AutoPtr<DSIExtIndex>(index),
        AutoPtr<ETSeekConditionGenerator>(new ETInSCG(in_index, sources, 0, set, &provider)),
        false));
    return AutoPtr<ETBookmarkSource>(
        new ETIndexBookmarkSource(std::move(op), AutoPtr<ETScreeningPredicate>(), false));
}

TEST_F(ETIndexOperatorsTest, AnIntersectionGivesTheBookmarksBothSourcesGive)
{
    struct Case
    {
        const char* name;
        std::vector<int> aSet;
        std::vector<int> bSet;
        std::vector<int> expected;
    };
    // In the first case a IN (3, 2) gives rows 0, 2, 3, 6, 8 and b IN (1, 5) gives 0, 2, 6, so 0,
    // 2, 6 are common. In the last case a = 9 matches no row, and the merge must end although the
    // other side still has entries.
    const Case cases[] = {
        {"a IN (3, 2) AND b IN (1, 5)", {3, 2}, {1, 5}, {0, 2, 6}},
        {"a IN (1) AND b IN (7, 2)", {1}, {7, 2}, {5}},
        {"nothing in common", {-4}, {1}, {}},
        {"one side empty", {9}, {1, 2, 4}, {}},
    };
    // The intersection reads the context's cancel flag as long as it lives.
    ETreeTest::ExecutorContextFixture context;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ETBookmarkSourceIntersection both(SourceOver(*m_table, m_ab, c.aSet),
                                          SourceOver(*m_table, m_b, c.bSet),
                                          context.m_executorContext, false);
        EXPECT_TRUE(both.IsSorted());
        ASSERT_EQ(2u, both.GetChildCount());
        both.Open();
        EXPECT_EQ(c.expected, Marks(both));
        EXPECT_FALSE(both.MoveNext());
        // False means that neither input changed, yet both must be rewound, since the same
        // bookmarks are expected a second time.
        EXPECT_FALSE(both.Reset());
        EXPECT_EQ(c.expected, Marks(both));
        both.Close();
    }
}

// A source that passes over entries without giving one reads the cancel flag at each: the
// entries a screening rejects, and the bookmarks a merge finds on one side only.
TEST_F(ETIndexOperatorsTest, ACancelStopsASourceThatPassesOverEntries)
{
    ETreeTest::ExecutorContextFixture context;
    const std::atomic<bool>& isCanceled =
        context.m_executorContext.GetDataEngineContext()->GetCancelFlag();
    AutoPtr<ETIndex> op(new ETIndex(Table(),
                                    AutoPtr<DSIExtIndex>(new SeekingIndex(*m_table, m_ab, false)),
                                    AutoPtr<ETSeekConditionGenerator>(), false));
    // b > 100 holds for no entry.
    AutoPtr<ETScreeningPredicate> screening(
        new ETScreeningPredicate(AutoPtr<ETBooleanExpr>(new AboveLimit(*op, 1, 100))));
    ETIndexBookmarkSource screened(std::move(op), std::move(screening), false);
    // This source is told of the cancel flag by a separate call, while the intersection below gets
    // at it through the executor context.
    screened.SetCancelFlag(&isCanceled);
    screened.Open();
    // a = -4 is row 7, b = 1 rows 0 and 6.
    ETBookmarkSourceIntersection both(SourceOver(*m_table, m_ab, {-4}),
                                      SourceOver(*m_table, m_b, {1}), context.m_executorContext,
                                      false);
    both.Open();
    // Set after both Opens, so the error has to come from MoveNext. The first source would
    // otherwise reject all nine entries within one call and return false, with no chance for its
    // caller to notice the cancel.
    context.m_executorContext.SetIsCanceled(true);
    EXPECT_EQ("HY008|4|OperationCanceled", TalvoTest::ErrorPrefix([&] { screened.MoveNext(); }, 3));
    EXPECT_EQ("HY008|4|OperationCanceled", TalvoTest::ErrorPrefix([&] { both.MoveNext(); }, 3));
    // A source stopped by a cancel must still close normally.
    screened.Close();
    both.Close();
}

TEST_F(ETIndexOperatorsTest, AnIntersectionRefusesSourcesItCannotMerge)
{
    ETreeTest::ExecutorContextFixture context;
    const std::string INVALID_ARG = "HY000|4|InvalidArgument";
    EXPECT_EQ(INVALID_ARG, TalvoTest::ErrorPrefix(
                               [&]
                               {
                                   ETBookmarkSourceIntersection(SourceOver(*m_table, m_ab, {1}),
                                                                AutoPtr<ETBookmarkSource>(),
                                                                context.m_executorContext, false);
                               },
                               3));
    AutoPtr<ETBookmarkSource> longer = SourceOver(*m_table, m_b, {1});
    // Reaches through the source's first child to the index and makes its comparator claim 8-byte
    // bookmarks. Against the 4 bytes of the other source the two cannot be compared, so the
    // constructor must refuse them. The change has to be made before the sources are combined.
    static_cast<SeekingIndex&>(static_cast<ETIndex*>(longer->GetChild(0))->GetIndex())
        .m_comparator.m_size = 8;
    EXPECT_EQ(INVALID_ARG, TalvoTest::ErrorPrefix(
                               [&]
                               {
                                   ETBookmarkSourceIntersection(SourceOver(*m_table, m_ab, {1}),
                                                                std::move(longer),
                                                                context.m_executorContext, false);
                               },
                               3));
}

TEST_F(ETIndexOperatorsTest, AnUnsortedInputIsSortedBeforeTheMerge)
{
    ETreeTest::ExecutorContextFixture context;
    // a IN (3, 1) in key order gives rows 1, 5, 0, 6, 3.
    ETSortedBookmarkSource sorted(context.m_executorContext,
                                  SourceOver(*m_table, m_ab, {3, 1}, false), false);
    EXPECT_TRUE(sorted.IsSorted());
    sorted.Open();
    // The same five bookmarks, now by row number, which is the order a merge needs.
    EXPECT_EQ((std::vector<int>{0, 1, 3, 5, 6}), Marks(sorted));
    sorted.Close();

    ETBookmarkSourceIntersection both(SourceOver(*m_table, m_ab, {3, 1}, false),
                                      SourceOver(*m_table, m_b, {1, 7}), context.m_executorContext,
                                      false);
    // Only the first input gets a sort put over it. The second index already delivers in bookmark
    // order and is used as it is.
    EXPECT_EQ(ET_NT_SORTED_BOOKMARK_SOURCE, both.GetChild(0)->GetNodeType());
    EXPECT_EQ(ET_NT_INDEX_BOOKMARK_SOURCE, both.GetChild(1)->GetNodeType());
    both.Open();
    // The sorted left side is 0, 1, 3, 5, 6 and b IN (1, 7) gives 0, 5, 6. Merging the left side
    // in its key order 1, 5, 0, 6, 3 could step past row 0.
    EXPECT_EQ((std::vector<int>{0, 5, 6}), Marks(both));
    both.Close();
}

TEST_F(ETIndexOperatorsTest, ACanceledSortEndsTheOpenAndLeavesASourceThatCloses)
{
    ETreeTest::ExecutorContextFixture context;
    ETSortedBookmarkSource sorted(context.m_executorContext,
                                  SourceOver(*m_table, m_ab, {3, 1}, false), false);
    // Canceled before Open because the sort reads its whole input there; the error must come from
    // that call and not from the first MoveNext.
    context.m_executorContext.SetIsCanceled(true);
    EXPECT_EQ("HY008|4|OperationCanceled", TalvoTest::ErrorPrefix([&] { sorted.Open(); }, 3));
    // Close follows an Open that failed halfway and has to leave the source fit for another Open,
    // which then reads all five bookmarks.
    sorted.Close();
    context.m_executorContext.SetIsCanceled(false);
    sorted.Open();
    EXPECT_EQ(5u, Marks(sorted).size());
    sorted.Close();
}

TEST_F(ETIndexOperatorsTest, ACachedSourceReplaysAnUnchangedInputAndReadsAChangedOneAgain)
{
    ETreeTest::ExecutorContextFixture context;
    ValueSource* key = nullptr;
    SeekingIndex* index = nullptr;
    ETCachedBookmarkSource cached(context.m_executorContext,
                                  SourceOver(*m_table, m_ab, {3}, false, &key, &index), false);
    EXPECT_FALSE(cached.IsSorted());
    cached.Open();
    // Key order for a = 3: rows 0 and 6 with b = 1, then row 3 with b = 4. The cache keeps the
    // order of its input and does not sort, in line with IsSorted being false.
    const std::vector<int> threes{0, 6, 3};
    EXPECT_EQ(threes, Marks(cached));
    EXPECT_FALSE(cached.MoveNext());
    const int moves = index->m_moves;
    EXPECT_FALSE(cached.Reset());
    EXPECT_EQ(threes, Marks(cached));
    // An equal move count proves that the second pass came from the cache and did not touch the
    // index.
    EXPECT_EQ(moves, index->m_moves);

    key->Set(2);
    // The new key reaches the cache through the Reset of its input, whose true result means that
    // the kept bookmarks are out of date and must be read again.
    EXPECT_TRUE(cached.Reset());
    EXPECT_EQ((std::vector<int>{8, 2}), Marks(cached));
    EXPECT_GT(index->m_moves, moves);
    cached.Close();
}

TEST_F(ETIndexOperatorsTest, AnIndexedTableVisitsTheSourcesRowsAndDetachesItOnClose)
{
    // SourceOver is left at bookmark order, so rows 2, 7 and 8 are visited in table order even
    // though -4 sorts before 2 in the index.
    ETIndexedTable table(Table(), SourceOver(*m_table, m_ab, {2, -4}), false);
    EXPECT_EQ(ET_NT_INDEXED_TABLE, table.GetNodeType());
    EXPECT_EQ(
        "HY000|4|InvalidArgument",
        TalvoTest::ErrorPrefix(
            [&] { table.Open(ETRelationalExpr::Context(static_cast<DSI::DSICursorType>(1))); }, 3));
    table.Open(ETRelationalExpr::Context(DSI::DSI_FORWARD_ONLY, 1));
    EXPECT_EQ((std::vector<std::string>{"2,5,12", "-4,0,17", "2,NULL,18"}), Read(table, {0, 1, 2}));
    // Each row was reached once and through GotoBookmark; a table scan would have left this list
    // empty.
    EXPECT_EQ((std::vector<int>{2, 7, 8}), m_table->m_visited);
    table.Close();
    // Detached: the table scans its own rows again.
    m_table->SetCursorType(DSI::DSI_FORWARD_ONLY);
    // Were the source still attached, this move would ask it for a bookmark instead of stepping to
    // row 0.
    EXPECT_TRUE(m_table->Move(DSI::DSI_DIR_NEXT, 1));
    EXPECT_EQ("HY000|4|InvalidArgument",
              TalvoTest::ErrorPrefix(
                  [&] { ETIndexedTable(Table(), AutoPtr<ETBookmarkSource>(), false); }, 3));
}
}  // namespace

namespace
{
/// A generator whose last-column step answers from a script, one status per generation.
class ScriptedGenerator : public ETSeekConditionGenerator
{
public:
    // Passes a NOT NULL last-column condition to the base, so there is a last-column step to
    // override and a real condition for the index to evaluate when a seek does take place.
    ScriptedGenerator(const IUseableIndexMetadata& in_index,
                      std::vector<ETSeekConditionUpdateStatus> in_script)
        : ETSeekConditionGenerator(in_index, Empty(),
                                   AutoPtr<DSIExtColumnCondition>(
                                       new DSIExtSimpleColumnCondition(DSIEXT_CONDITION_NOT_NULL))),
          m_script(std::move(in_script))
    {
    }

protected:
    ETSeekConditionUpdateStatus UpdateLastColumnConditionData() override
    {
        // One entry is used up per generation; at() throws if the operator generates more often
        // than the script foresees.
        return m_script.at(m_next++);
    }

private:
    // The base constructor wants a vector it can bind to by reference, and no member of this class
    // exists yet when the base is built; a function-local static does.
    static AutoVector<ETSeekConditionDataSource>& Empty()
    {
        static AutoVector<ETSeekConditionDataSource> none;
        return none;
    }

    std::vector<ETSeekConditionUpdateStatus> m_script;
    size_t m_next = 0;
};

TEST_F(ETIndexOperatorsTest, AnUnchangedConditionAfterOneThatMatchedNothingSeeksAgain)
{
    SeekingIndex* index = new SeekingIndex(*m_table, m_b, false);
    ETIndex op(Table(), AutoPtr<DSIExtIndex>(index),
               AutoPtr<ETSeekConditionGenerator>(new ScriptedGenerator(
                   m_b, {ET_SEEK_CONDITION_CHANGED, ET_SEEK_CONDITION_NO_MATCH,
                         ET_SEEK_CONDITION_UNCHANGED})),
               false);
    op.Open(ETRelationalExpr::Context());
    // b IS NOT NULL: seven rows.
    EXPECT_EQ(7u, Read(op, {1}).size());
    op.Reset();
    EXPECT_TRUE(Read(op, {1}).empty());
    op.Reset();
    EXPECT_EQ(7u, Read(op, {1}).size());
    // The second seek belongs to the last read. Taking "unchanged" as a plain rewind would leave
    // this at 1, or repeat the empty result of the step before.
    EXPECT_EQ(2, index->m_seeks);
}
}  // namespace
}
