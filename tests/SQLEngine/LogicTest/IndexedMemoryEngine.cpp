#include "IndexedMemoryEngine.h"

#include "DSI/Client/IColumns.h"
#include "SQLEngine/DSIExt/DSIExtBookmarkSource.h"
#include "SQLEngine/DSIExt/DSIExtColumnCondition.h"
#include "SQLEngine/DSIExt/DSIExtDataEngineContext.h"
#include "SQLEngine/DSIExt/DSIExtDataEnginePropertyKey.h"
#include "SQLEngine/DSIExt/DSIExtIndex.h"
#include "SQLEngine/DSIExt/DSIExtSeekCondition.h"
#include "SQLEngine/DSIExt/IBookmarkComparator.h"
#include "Support/TypedDataWrapper/AttributeData.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <sstream>
#include <stdexcept>

namespace LogicTest
{
using Talvo::Support::AutoPtr;
using Talvo::Support::SharedPtr;
using Talvo::Support::talvo_wstring;
namespace DSI = Talvo::DSI;
namespace SQLEngine = Talvo::SQLEngine;

namespace
{
    // Bits 0 and 1 of a usage mask.
    const talvo_uint32 FULL_USAGE = 3;

    template <typename T>
    int CompareAs(const void* in_left, const void* in_right)
    {
        T left;
        T right;
        std::memcpy(&left, in_left, sizeof(T));
        std::memcpy(&right, in_right, sizeof(T));
        return (left < right) ? -1 : ((right < left) ? 1 : 0);
    }

    // Whether the double can order keys of the type.
    bool IsOrderable(const Talvo::Support::SqlTypeMetadata& in_type)
    {
        switch (in_type.GetSqlType())
        {
            case SQL_INTEGER:
            case SQL_SMALLINT:
            case SQL_TINYINT:
            case SQL_BIGINT:
            case SQL_BIT:
            case SQL_DOUBLE:
            case SQL_FLOAT:
            case SQL_REAL:
                return !in_type.IsUnsigned() || (SQL_BIT == in_type.GetSqlType());
            case SQL_CHAR:
            case SQL_VARCHAR:
                return true;
            default:
                return false;
        }
    }

    // Character values compare as bytes, trailing blanks left out (CHAR pads its values).
    std::string Trimmed(const char* in_bytes, size_t in_length)
    {
        while ((0 < in_length) && (' ' == in_bytes[in_length - 1]))
        {
            --in_length;
        }
        return std::string(in_bytes, in_length);
    }

    // Two non-NULL values of the type.
    int CompareValues(const Talvo::Support::SqlTypeMetadata& in_type, const void* in_left, size_t in_leftLength,
                      const void* in_right, size_t in_rightLength)
    {
        switch (in_type.GetSqlType())
        {
            case SQL_INTEGER:
                return CompareAs<talvo_int32>(in_left, in_right);
            case SQL_SMALLINT:
                return CompareAs<talvo_int16>(in_left, in_right);
            case SQL_TINYINT:
                return CompareAs<talvo_int8>(in_left, in_right);
            case SQL_BIGINT:
                return CompareAs<talvo_int64>(in_left, in_right);
            case SQL_BIT:
                return CompareAs<talvo_uint8>(in_left, in_right);
            case SQL_DOUBLE:
            case SQL_FLOAT:
                return CompareAs<double>(in_left, in_right);
            case SQL_REAL:
                return CompareAs<float>(in_left, in_right);
            default:
            {
                const std::string left = Trimmed(static_cast<const char*>(in_left), in_leftLength);
                const std::string right = Trimmed(static_cast<const char*>(in_right), in_rightLength);
                return left.compare(right);
            }
        }
    }

    // The table bookmark is the row's position, as the table's own bookmark.
    class RowPositionComparator : public SQLEngine::IBookmarkComparator
    {
    public:
        talvo_int32 Compare(const void* in_left, talvo_uint32, const void* in_right, talvo_uint32) const override
        {
            return CompareAs<talvo_int64>(in_left, in_right);
        }
        talvo_uint16 GetBookmarkSize() const override { return sizeof(talvo_int64); }
        bool IsOrdered() const override { return true; }
    };

    // An opened index: each seek orders the table's rows by key (NULL first, then row order),
    // keeps those the condition selects and, in bookmark order, puts them back in row order.
    // Values come from the table row the entry stands for, and DML goes to it. Each seek is
    // recorded in the store.
    class MemoryIndex : public SQLEngine::DSIExtIndex
    {
    public:
        MemoryIndex(std::shared_ptr<MemoryTableData> in_data, MemoryStore& in_store, const MemoryUseableIndex& in_metadata,
                    bool in_bookmarkOrder, bool in_tableBookmarks)
            : m_data(in_data),
              m_store(in_store),
              m_reader(in_data, in_store),
              m_metadata(in_metadata),
              m_bookmarkOrder(in_bookmarkOrder),
              m_tableBookmarks(in_tableBookmarks)
        {
            for (const auto& entry : in_metadata.GetColumnMap())
            {
                m_tableColumnOf[entry.second] = entry.first;
            }
        }

        void Open() override {}
        void Close() override { m_matches.clear(); }

        void Seek(const SQLEngine::DSIExtSeekCondition* in_condition) override
        {
            m_store.Record(Describe(in_condition));
            std::vector<talvo_int64> entries;
            for (talvo_int64 row = 0; row < static_cast<talvo_int64>(m_data->rows.size()); ++row)
            {
                entries.push_back(row);
            }
            std::stable_sort(entries.begin(), entries.end(),
                             [this](talvo_int64 in_left, talvo_int64 in_right) { return CompareRows(in_left, in_right) < 0; });
            m_matches.clear();
            for (talvo_int64 row : entries)
            {
                if ((nullptr == in_condition) || Matches(row, *in_condition))
                {
                    m_matches.push_back(row);
                }
            }
            if (m_bookmarkOrder)
            {
                std::sort(m_matches.begin(), m_matches.end());
            }
            Reset();
        }

        void Reset() override
        {
            m_next = 0;
            m_tableBookmark = nullptr;
        }

        bool MoveNext() override
        {
            if (m_next >= m_matches.size())
            {
                m_tableBookmark = nullptr;
                return false;
            }
            m_current = m_matches[m_next++];
            m_tableBookmark = reinterpret_cast<const talvo_uint8*>(&m_current);
            return true;
        }

        bool RetrieveData(talvo_uint16 in_column, Talvo::Support::SqlData* io_data, talvo_int64 in_offset,
                          talvo_int64 in_maxSize) override
        {
            const talvo_uint16 column = TableColumnOf(in_column);
            PositionReader();
            return m_reader.RetrieveData(column, io_data, in_offset, in_maxSize);
        }

        // DML goes to the table row of the current entry.
        void DeleteRow() override
        {
            PositionReader();
            m_reader.DeleteRow();
            // The rows after the deleted one move up a place.
            for (talvo_int64& row : m_matches)
            {
                row -= (row > m_current) ? 1 : 0;
            }
        }

        void OnStartDMLBatch(SQLEngine::DMLType in_type, size_t in_rowCount, const std::vector<talvo_uint16>& in_columns) override
        {
            m_reader.OnStartDMLBatch(in_type, static_cast<talvo_int64>(in_rowCount), in_columns);
        }

        void OnFinishDMLBatch(AutoPtr<DSI::IResult>& io_result) override { m_reader.OnFinishDMLBatch(io_result); }

        void OnStartRowUpdate() override
        {
            PositionReader();
            m_reader.OnStartRowUpdate();
        }

        void OnFinishRowUpdate() override { m_reader.OnFinishRowUpdate(); }

        bool WriteData(talvo_uint16 in_column, Talvo::Support::SqlData* in_data, talvo_int64 in_offset, bool in_isDefault) override
        {
            return m_reader.WriteData(TableColumnOf(in_column), in_data, in_offset, in_isDefault);
        }

        const SQLEngine::IUseableIndexMetadata& GetMetadata() const override { return m_metadata; }
        SQLEngine::IBookmarkComparator* GetBookmarkComparator() const override { return &m_comparator; }
        bool CanProduceTableBookmarks() const override { return m_tableBookmarks; }
        bool IsInBookmarkOrder() const override { return m_bookmarkOrder; }

    private:
        talvo_uint16 TableColumnOf(talvo_uint16 in_indexColumn) const
        {
            const auto found = m_tableColumnOf.find(in_indexColumn);
            if (m_tableColumnOf.end() == found)
            {
                throw std::logic_error("MemoryIndex: a column it does not hold");
            }
            return found->second;
        }

        void PositionReader()
        {
            if ((nullptr == m_tableBookmark) || !m_reader.GotoBookmark(m_tableBookmark))
            {
                throw std::logic_error("MemoryIndex: off the entries");
            }
        }

        std::string Describe(const SQLEngine::DSIExtKeySegment& in_key, size_t in_keyPosition) const
        {
            if (in_key.IsNull())
            {
                return "NULL";
            }
            const Talvo::Support::SqlTypeMetadata& type = KeyType(in_keyPosition);
            std::ostringstream text;
            switch (type.GetSqlType())
            {
                case SQL_INTEGER:
                    text << *static_cast<const talvo_int32*>(in_key.m_data);
                    break;
                case SQL_SMALLINT:
                    text << *static_cast<const talvo_int16*>(in_key.m_data);
                    break;
                case SQL_BIGINT:
                    text << *static_cast<const talvo_int64*>(in_key.m_data);
                    break;
                case SQL_DOUBLE:
                case SQL_FLOAT:
                    text << *static_cast<const double*>(in_key.m_data);
                    break;
                case SQL_CHAR:
                case SQL_VARCHAR:
                    text << "'" << std::string(static_cast<const char*>(in_key.m_data), in_key.m_length) << "'";
                    break;
                default:
                    text << "?";
            }
            return text.str();
        }

        // "Seek <name>: <key>, <key> | <condition>" ("all" without a condition).
        std::string Describe(const SQLEngine::DSIExtSeekCondition* in_condition) const
        {
            std::string text = "Seek " + m_metadata.GetSpec().name.GetAsAnsiString(Talvo::Support::ENC_UTF8) + ":";
            if (nullptr == in_condition)
            {
                return text + " all";
            }
            const std::vector<SQLEngine::DSIExtKeySegment>& segments = in_condition->GetSegments();
            for (size_t i = 0; i < segments.size(); ++i)
            {
                text += (0 == i ? " " : ", ") + Describe(segments[i], i);
            }
            if (!in_condition->HasLastColumnCondition())
            {
                return text;
            }
            const size_t position = segments.size();
            const SQLEngine::DSIExtColumnCondition& last = in_condition->GetLastColumnCondition();
            text += " |";
            switch (last.GetConditionType())
            {
                case SQLEngine::DSIEXT_CONDITION_NOT_NULL:
                    return text + " not null";
                case SQLEngine::DSIEXT_CONDITION_IN_SET:
                    text += " in";
                    for (const SQLEngine::DSIExtKeySegment& value : last.GetAsColumnInSet()->GetKeyData())
                    {
                        text += " " + Describe(value, position);
                    }
                    return text;
                case SQLEngine::DSIEXT_CONDITION_RANGE:
                {
                    const SQLEngine::DSIExtColumnRangeCondition& range = *last.GetAsColumnRange();
                    const char* low[] = {" [", " (", " (-"};
                    const char* high[] = {"]", ")", "-)"};
                    text += low[range.GetMinimumType()];
                    if (SQLEngine::DSIEXT_ENDPOINT_NONE != range.GetMinimumType())
                    {
                        text += Describe(range.GetMinimumValue()->GetSegment(), position);
                    }
                    text += ",";
                    if (SQLEngine::DSIEXT_ENDPOINT_NONE != range.GetMaximumType())
                    {
                        text += Describe(range.GetMaximumValue()->GetSegment(), position);
                    }
                    return text + high[range.GetMaximumType()];
                }
                default:
                    return text + " prefix '" + last.GetAsColumnPrefix()->GetPrefix().GetAsAnsiString(Talvo::Support::ENC_UTF8) + "'";
            }
        }

        const MemoryCell& KeyCell(talvo_int64 in_row, size_t in_keyPosition) const
        {
            return m_data->rows[in_row].at(m_metadata.GetSpec().keyColumns[in_keyPosition]);
        }

        const Talvo::Support::SqlTypeMetadata& KeyType(size_t in_keyPosition) const
        {
            return *m_data->columns[m_metadata.GetSpec().keyColumns[in_keyPosition]].first;
        }

        // NULL sorts first.
        int CompareCellTo(talvo_int64 in_row, size_t in_keyPosition, const SQLEngine::DSIExtKeySegment& in_key) const
        {
            const MemoryCell& cell = KeyCell(in_row, in_keyPosition);
            if (cell.isNull || in_key.IsNull())
            {
                return (cell.isNull ? 0 : 1) - (in_key.IsNull() ? 0 : 1);
            }
            return CompareValues(KeyType(in_keyPosition), cell.bytes.data(), cell.bytes.size(), in_key.m_data, in_key.m_length);
        }

        int CompareRows(talvo_int64 in_left, talvo_int64 in_right) const
        {
            for (size_t i = 0; i < m_metadata.GetSpec().keyColumns.size(); ++i)
            {
                const MemoryCell& right = KeyCell(in_right, i);
                const int order = CompareCellTo(
                    in_left, i,
                    right.isNull ? SQLEngine::DSIExtKeySegment()
                                 : SQLEngine::DSIExtKeySegment(right.bytes.data(), static_cast<talvo_uint32>(right.bytes.size())));
                if (0 != order)
                {
                    return order;
                }
            }
            return 0;
        }

        bool Matches(talvo_int64 in_row, const SQLEngine::DSIExtSeekCondition& in_condition) const
        {
            const std::vector<SQLEngine::DSIExtKeySegment>& segments = in_condition.GetSegments();
            for (size_t i = 0; i < segments.size(); ++i)
            {
                if (0 != CompareCellTo(in_row, i, segments[i]))
                {
                    return false;
                }
            }
            if (!in_condition.HasLastColumnCondition())
            {
                return true;
            }
            const size_t position = segments.size();
            if (KeyCell(in_row, position).isNull)
            {
                // Every column condition asks for a value.
                return false;
            }
            const SQLEngine::DSIExtColumnCondition& last = in_condition.GetLastColumnCondition();
            switch (last.GetConditionType())
            {
                case SQLEngine::DSIEXT_CONDITION_NOT_NULL:
                    return true;
                case SQLEngine::DSIEXT_CONDITION_IN_SET:
                {
                    const std::vector<SQLEngine::DSIExtKeySegment>& values = last.GetAsColumnInSet()->GetKeyData();
                    return std::any_of(values.begin(), values.end(), [&](const SQLEngine::DSIExtKeySegment& in_value) {
                        return 0 == CompareCellTo(in_row, position, in_value);
                    });
                }
                case SQLEngine::DSIEXT_CONDITION_RANGE:
                {
                    const SQLEngine::DSIExtColumnRangeCondition& range = *last.GetAsColumnRange();
                    if (SQLEngine::DSIEXT_ENDPOINT_NONE != range.GetMinimumType())
                    {
                        const int order = CompareCellTo(in_row, position, range.GetMinimumValue()->GetSegment());
                        if ((order < 0) || ((0 == order) && (SQLEngine::DSIEXT_ENDPOINT_EXCLUSIVE == range.GetMinimumType())))
                        {
                            return false;
                        }
                    }
                    if (SQLEngine::DSIEXT_ENDPOINT_NONE != range.GetMaximumType())
                    {
                        const int order = CompareCellTo(in_row, position, range.GetMaximumValue()->GetSegment());
                        if ((order > 0) || ((0 == order) && (SQLEngine::DSIEXT_ENDPOINT_EXCLUSIVE == range.GetMaximumType())))
                        {
                            return false;
                        }
                    }
                    return true;
                }
                case SQLEngine::DSIEXT_CONDITION_PREFIX:
                {
                    const std::string prefix =
                        last.GetAsColumnPrefix()->GetPrefix().GetAsAnsiString(KeyType(position).GetEncoding());
                    const std::string& value = KeyCell(in_row, position).bytes;
                    return 0 == value.compare(0, prefix.size(), prefix);
                }
                default:
                    throw std::logic_error("MemoryIndex: an unknown column condition");
            }
        }

        std::shared_ptr<MemoryTableData> m_data;
        MemoryStore& m_store;
        MemoryTable m_reader;
        const MemoryUseableIndex& m_metadata;
        std::map<talvo_uint16, talvo_uint16> m_tableColumnOf;
        bool m_bookmarkOrder;
        bool m_tableBookmarks;
        std::vector<talvo_int64> m_matches;
        size_t m_next = 0;
        talvo_int64 m_current = -1;
        mutable RowPositionComparator m_comparator;
    };
}

void MemoryIndexSpec::ReadType(const std::string& in_type)
{
    std::string lowered = in_type;
    std::transform(lowered.begin(), lowered.end(), lowered.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    std::istringstream words(lowered);
    std::string word;
    while (std::getline(words, word, '_'))
    {
        if (word.empty())
        {
            continue;
        }
        if ("cover" == word)
        {
            coversTable = true;
        }
        else if ("bookmarks" == word)
        {
            tableBookmarks = true;
        }
        else if ("ordered" == word)
        {
            orderedBookmarks = true;
        }
        else if ("partial" == word)
        {
            partialKeySeek = true;
        }
        else if ("nulls" == word)
        {
            nullKeySeek = true;
        }
        else if ("range" == word)
        {
            conditions |= SQLEngine::DSIEXT_CONDITION_RANGE;
        }
        else if ("inset" == word)
        {
            conditions |= SQLEngine::DSIEXT_CONDITION_IN_SET;
        }
        else if ("notnull" == word)
        {
            conditions |= SQLEngine::DSIEXT_CONDITION_NOT_NULL;
        }
        else if ("prefix" == word)
        {
            conditions |= SQLEngine::DSIEXT_CONDITION_PREFIX;
        }
        else if ("conditions" == word)
        {
            conditions |= SQLEngine::DSIEXT_CONDITION_RANGE | SQLEngine::DSIEXT_CONDITION_IN_SET |
                          SQLEngine::DSIEXT_CONDITION_NOT_NULL | SQLEngine::DSIEXT_CONDITION_PREFIX;
        }
        else if (("update" == word) || ("update1" == word))
        {
            updateUsage = ("update" == word) ? FULL_USAGE : 1;
        }
        else if (("upsert" == word) || ("upsert1" == word))
        {
            upsertUsage = ("upsert" == word) ? FULL_USAGE : 1;
        }
        else if (("delete" == word) || ("delete1" == word))
        {
            deleteUsage = ("delete" == word) ? FULL_USAGE : 1;
        }
        else if ("cache" == word)
        {
            mustCache = true;
        }
        else if ("listed" == word)
        {
            isUseable = false;
        }
        else
        {
            throw std::invalid_argument("unknown index capability " + word);
        }
    }
}

MemoryUseableIndex::MemoryUseableIndex(const MemoryIndexSpec& in_spec, DSI::IColumns& in_tableColumns) : m_spec(in_spec)
{
    talvo_uint16 position = 0;
    for (talvo_uint16 column : m_spec.keyColumns)
    {
        m_keyColumns.push_back(in_tableColumns.GetColumn(column));
        m_columnMap[column] = position++;
    }
    if (m_spec.coversTable)
    {
        // The other columns follow the key columns, in table order.
        for (talvo_uint16 column = 0; column < in_tableColumns.GetColumnCount(); ++column)
        {
            if (0 == m_columnMap.count(column))
            {
                m_columnMap[column] = position++;
            }
        }
    }
    for (const auto& entry : m_columnMap)
    {
        m_includedColumns.insert(entry.first);
    }
}

bool MemoryUseableIndex::SupportsColumnCondition(SQLEngine::DSIExtColumnConditionType in_type, talvo_uint16 in_column) const
{
    return (in_column < m_keyColumns.size()) && (0 != (m_spec.conditions & in_type));
}

bool MemoryUseableIndex::SupportsNullKeySeek(talvo_uint16 in_column) const
{
    return (in_column < m_keyColumns.size()) && m_spec.nullKeySeek;
}

MemoryIndexMetadata::MemoryIndexMetadata(const MemoryIndexSpec& in_spec, DSI::IColumns& in_tableColumns)
    : m_useable(in_spec, in_tableColumns)
{
    for (DSI::IColumn* column : m_useable.GetIndexColumns())
    {
        m_indexColumns.emplace_back(column, SQLEngine::DSIEXT_SORT_ASCENDING);
    }
}

SQLEngine::IUseableIndexMetadata* MemoryIndexMetadata::GetAsUseable()
{
    return IsUseable() ? &m_useable : IIndexMetadata::GetAsUseable();
}

IndexedMemoryTable::IndexedMemoryTable(std::shared_ptr<MemoryTableData> in_data, MemoryStore& in_store,
                                       bool in_isInsensitive, MemoryIndexCatalog& in_catalog)
    : MemoryTable(in_data, in_store, in_isInsensitive),
      m_tableData(in_data),
      m_tableStore(in_store),
      m_insensitive(in_isInsensitive),
      m_catalog(in_catalog),
      m_indexList(false)
{
    for (const MemoryIndexSpec& spec : m_catalog[m_tableData])
    {
        List(spec);
    }
}

void IndexedMemoryTable::List(const MemoryIndexSpec& in_spec)
{
    m_indexList.AddIndexMetadata(AutoPtr<SQLEngine::IIndexMetadata>(new MemoryIndexMetadata(in_spec, *GetSelectColumns())));
}

SharedPtr<SQLEngine::DSIExtResultSet> IndexedMemoryTable::Clone() const
{
    return SharedPtr<SQLEngine::DSIExtResultSet>(new IndexedMemoryTable(m_tableData, m_tableStore, m_insensitive, m_catalog));
}

bool IndexedMemoryTable::Move(DSI::DSIDirection in_direction, talvo_int64 in_offset)
{
    if ((nullptr == m_source) || (DSI::DSI_DIR_NEXT != in_direction))
    {
        return MemoryTable::Move(in_direction, in_offset);
    }
    while (m_source->MoveNext())
    {
        talvo_int64 bookmark = 0;
        std::memcpy(&bookmark, m_source->GetBookmark(), sizeof(bookmark));
        const auto deletedBefore = std::lower_bound(m_deleted.begin(), m_deleted.end(), bookmark);
        if ((m_deleted.end() != deletedBefore) && (bookmark == *deletedBefore))
        {
            continue;
        }
        talvo_int64 position = bookmark - (deletedBefore - m_deleted.begin());
        if (GotoBookmark(reinterpret_cast<const talvo_uint8*>(&position)))
        {
            m_currentBookmark = bookmark;
            return true;
        }
    }
    return false;
}

void IndexedMemoryTable::SetBookmarkSource(SQLEngine::DSIExtBookmarkSource* in_source)
{
    m_source = in_source;
    m_deleted.clear();
}

void IndexedMemoryTable::DeleteRow()
{
    MemoryTable::DeleteRow();
    if (nullptr != m_source)
    {
        m_deleted.insert(std::lower_bound(m_deleted.begin(), m_deleted.end(), m_currentBookmark), m_currentBookmark);
    }
}

void IndexedMemoryTable::Reset()
{
    MemoryTable::Reset();
    if (nullptr != m_source)
    {
        m_source->Reset();
    }
}

void IndexedMemoryTable::CloseCursor()
{
    m_source = nullptr;
    MemoryTable::CloseCursor();
}

AutoPtr<SQLEngine::DSIExtIndex> IndexedMemoryTable::OpenIndex(const SQLEngine::IUseableIndexMetadata* in_index,
                                                              bool in_orderedBookmarks, bool in_tableBookmarks)
{
    const MemoryUseableIndex* index = dynamic_cast<const MemoryUseableIndex*>(in_index);
    if (nullptr == index)
    {
        throw std::logic_error("IndexedMemoryTable: OpenIndex of an index it does not list");
    }
    if (in_tableBookmarks && !index->CanProduceTableBookmarks())
    {
        throw std::logic_error("IndexedMemoryTable: table bookmarks asked of an index without them");
    }
    m_tableStore.Record("OpenIndex " + index->GetSpec().name.GetAsAnsiString(Talvo::Support::ENC_UTF8) +
                        (in_orderedBookmarks ? " ordered" : "") + (in_tableBookmarks ? " bookmarks" : ""));
    return AutoPtr<SQLEngine::DSIExtIndex>(new MemoryIndex(m_tableData, m_tableStore, *index,
                                                           in_orderedBookmarks && index->HasOrderedBookmarks(),
                                                           in_tableBookmarks));
}

void IndexedMemoryTable::CreateIndex(const talvo_wstring& in_name, const std::vector<SQLEngine::DSIExtIndexColumn>& in_columns,
                                     const talvo_wstring& in_type, bool in_isUnique)
{
    MemoryIndexSpec spec;
    spec.name = in_name;
    spec.isUnique = in_isUnique;
    spec.ReadType(in_type.GetAsAnsiString(Talvo::Support::ENC_UTF8));
    DSI::IColumns& columns = *GetSelectColumns();
    for (const SQLEngine::DSIExtIndexColumn& indexColumn : in_columns)
    {
        talvo_wstring wanted;
        indexColumn.GetColumn()->GetName(wanted);
        talvo_uint16 found = columns.GetColumnCount();
        for (talvo_uint16 i = 0; i < columns.GetColumnCount(); ++i)
        {
            talvo_wstring name;
            columns.GetColumn(i)->GetName(name);
            found = name.IsEqual(wanted, true) ? i : found;
        }
        if ((found == columns.GetColumnCount()) || !IsOrderable(*columns.GetColumn(found)->GetMetadata()))
        {
            throw std::invalid_argument("IndexedMemoryTable: a key column it cannot order");
        }
        spec.keyColumns.push_back(found);
    }
    m_catalog[m_tableData].push_back(spec);
    List(spec);
}

IndexedMemoryDataEngine::IndexedMemoryDataEngine(DSI::IStatement* in_statement, MemoryStore& in_store,
                                                 MemoryIndexCatalog& in_catalog, bool in_useIndexes)
    : MemoryDataEngine(in_statement, in_store), m_indexedStore(in_store), m_catalog(in_catalog)
{
    SetProperty(SQLEngine::DSIEXT_DATAENGINE_USE_DSII_INDEXES,
                Talvo::Support::AttributeData::MakeNewWStringAttributeData(talvo_wstring(in_useIndexes ? L"Y" : L"N")).Detach());
}

SharedPtr<SQLEngine::DSIExtResultSet> IndexedMemoryDataEngine::OpenTable(const talvo_wstring& in_catalog,
                                                                         const talvo_wstring& in_schema,
                                                                         const talvo_wstring& in_table,
                                                                         SQLEngine::DSIExtTableOpenType in_openType)
{
    SharedPtr<SQLEngine::DSIExtResultSet> plain = MemoryDataEngine::OpenTable(in_catalog, in_schema, in_table, in_openType);
    std::shared_ptr<MemoryTableData> data = m_indexedStore.Find(in_catalog, in_schema, in_table);
    if (plain.IsNull() || !data)
    {
        return plain;
    }
    const bool isInsensitive = 1 == GetContext()->GetProperty(DSI::DSI_CONN_CURSOR_SENSITIVITY)->GetUIntNativeValue();
    return SharedPtr<SQLEngine::DSIExtResultSet>(new IndexedMemoryTable(data, m_indexedStore, isInsensitive, m_catalog));
}

void AllowCreateIndex(MemoryConnection& io_connection)
{
    // Bit 0 lets CREATE INDEX through.
    io_connection.Set(DSI::DSI_CONN_DDL_INDEX, Talvo::Support::AttributeData::MakeNewUInt32AttributeData(1));
}

IndexedEngineSession::IndexedEngineSession(std::chrono::milliseconds in_timeLimit) : EngineSession(in_timeLimit)
{
    AllowCreateIndex(GetConnection());
}

std::unique_ptr<MemoryDataEngine> IndexedEngineSession::MakeEngine(MemoryStatement& in_statement)
{
    return std::unique_ptr<MemoryDataEngine>(new IndexedMemoryDataEngine(&in_statement, GetStore(), m_catalog, m_useIndexes));
}
}
