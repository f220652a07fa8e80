#include "SQLEngine/ETree/ETSortedTemporaryTable.h"

#include "DSI/Client/ICollation.h"
#include "DSI/Client/ICollator.h"
#include "DSI/Client/IColumn.h"
#include "DSI/Client/IColumns.h"
#include "DSI/Core/DSITypeUtilities.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/DSIExt/DSIExtCellComparatorFactory.h"
#include "SQLEngine/DSIExt/DSIExtCustomBehaviorProvider.h"
#include "SQLEngine/ETree/ICellComparator.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/OperationCanceledException.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/TDWDate.h"
#include "Support/TypedDataWrapper/TDWDayHourInterval.h"
#include "Support/TypedDataWrapper/TDWDayMinuteInterval.h"
#include "Support/TypedDataWrapper/TDWDaySecondInterval.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"
#include "Support/TypedDataWrapper/TDWGuid.h"
#include "Support/TypedDataWrapper/TDWHourMinuteInterval.h"
#include "Support/TypedDataWrapper/TDWHourSecondInterval.h"
#include "Support/TypedDataWrapper/TDWMinuteSecondInterval.h"
#include "Support/TypedDataWrapper/TDWSecondInterval.h"
#include "Support/TypedDataWrapper/TDWSingleFieldInterval.h"
#include "Support/TypedDataWrapper/TDWTime.h"
#include "Support/TypedDataWrapper/TDWTimestamp.h"
#include "Support/TypedDataWrapper/TDWYearMonthInterval.h"

#include <sqlext.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Talvo
{
namespace SQLEngine
{
using namespace Support;

namespace
{
    // Cells are placed at multiples of this so the typed value records can be read in place.
    constexpr talvo_uint64 CELL_ALIGNMENT = alignof(std::max_align_t);

    template <typename T>
    class ETCellComparatorT : public ICellComparator
    {
    public:
        talvo_int32 Compare(const void* in_left, talvo_uint32, const void* in_right, talvo_uint32) const override
        {
            const T& left = *static_cast<const T*>(in_left);
            const T& right = *static_cast<const T*>(in_right);
            return (left < right) ? -1 : ((right < left) ? 1 : 0);
        }
    };

    // NaN sorts after every number and equals NaN.
    template <typename T>
    class ETFloatCellComparatorT : public ICellComparator
    {
    public:
        talvo_int32 Compare(const void* in_left, talvo_uint32, const void* in_right, talvo_uint32) const override
        {
            T left;
            T right;
            std::memcpy(&left, in_left, sizeof(T));
            std::memcpy(&right, in_right, sizeof(T));
            if (std::isnan(left))
            {
                return std::isnan(right) ? 0 : 1;
            }
            if (std::isnan(right))
            {
                return -1;
            }
            return (left < right) ? -1 : ((right < left) ? 1 : 0);
        }
    };

    // Bytes; a proper prefix sorts first.
    class ETBinaryCellComparator : public ICellComparator
    {
    public:
        talvo_int32 Compare(const void* in_left, talvo_uint32 in_leftLength, const void* in_right,
                            talvo_uint32 in_rightLength) const override
        {
            const int rc = std::memcmp(in_left, in_right, std::min(in_leftLength, in_rightLength));
            if (0 != rc)
            {
                return rc;
            }
            return (in_leftLength < in_rightLength) ? -1 : ((in_rightLength < in_leftLength) ? 1 : 0);
        }
    };

    // Character data through the collator of the column's collation.
    class ETCharCellComparator : public ICellComparator
    {
    public:
        explicit ETCharCellComparator(AutoPtr<DSI::ICollator> in_collator) : m_collator(std::move(in_collator))
        {
            if (m_collator.IsNull())
            {
                SE_THROW_INVALID_ARG();
            }
        }

        talvo_int32 Compare(const void* in_left, talvo_uint32 in_leftLength, const void* in_right,
                            talvo_uint32 in_rightLength) const override
        {
            return m_collator->Compare(static_cast<const unsigned char*>(in_left), in_leftLength,
                                       static_cast<const unsigned char*>(in_right), in_rightLength);
        }

    private:
        AutoPtr<DSI::ICollator> m_collator;
    };

    template <typename T>
    ICellComparator* Make()
    {
        return new ETCellComparatorT<T>();
    }

    ICellComparator* MakeBuiltInComparator(const DSI::IColumn& in_column, const SqlTypeMetadata& in_metadata)
    {
        const bool isUnsigned = in_metadata.IsUnsigned();
        const talvo_int16 sqlType = in_metadata.GetSqlType();
        switch (sqlType)
        {
            case SQL_CHAR:
            case SQL_VARCHAR:
            case SQL_LONGVARCHAR:
            case SQL_WCHAR:
            case SQL_WVARCHAR:
            case SQL_WLONGVARCHAR:
            {
                const SharedPtr<DSI::ICollation> collation = in_column.GetCollation();
                TALVO_ASSERT(!collation.IsNull());
                return new ETCharCellComparator(collation->CreateCollator(in_metadata.GetEncoding()));
            }
            case SQL_NUMERIC:
            case SQL_DECIMAL:
                return Make<TDWExactNumericType>();
            case SQL_INTEGER:
                return isUnsigned ? Make<talvo_uint32>() : Make<talvo_int32>();
            case SQL_SMALLINT:
                return isUnsigned ? Make<talvo_uint16>() : Make<talvo_int16>();
            case SQL_TINYINT:
                return isUnsigned ? Make<talvo_uint8>() : Make<talvo_int8>();
            case SQL_BIGINT:
                return isUnsigned ? Make<talvo_uint64>() : Make<talvo_int64>();
            case SQL_BIT:
                return Make<talvo_uint8>();
            case SQL_FLOAT:
            case SQL_DOUBLE:
                return new ETFloatCellComparatorT<double>();
            case SQL_REAL:
                return new ETFloatCellComparatorT<float>();
            case SQL_DATE:
            case SQL_TYPE_DATE:
                return Make<TDWDate>();
            case SQL_TIME:
            case SQL_TYPE_TIME:
                return Make<TDWTime>();
            case SQL_TIMESTAMP:
            case SQL_TYPE_TIMESTAMP:
                return Make<TDWTimestamp>();
            case SQL_INTERVAL_YEAR:
            case SQL_INTERVAL_MONTH:
            case SQL_INTERVAL_DAY:
            case SQL_INTERVAL_HOUR:
            case SQL_INTERVAL_MINUTE:
                return Make<TDWSingleFieldInterval>();
            case SQL_INTERVAL_SECOND:
                return Make<TDWSecondInterval>();
            case SQL_INTERVAL_YEAR_TO_MONTH:
                return Make<TDWYearMonthInterval>();
            case SQL_INTERVAL_DAY_TO_HOUR:
                return Make<TDWDayHourInterval>();
            case SQL_INTERVAL_DAY_TO_MINUTE:
                return Make<TDWDayMinuteInterval>();
            case SQL_INTERVAL_DAY_TO_SECOND:
                return Make<TDWDaySecondInterval>();
            case SQL_INTERVAL_HOUR_TO_MINUTE:
                return Make<TDWHourMinuteInterval>();
            case SQL_INTERVAL_HOUR_TO_SECOND:
                return Make<TDWHourSecondInterval>();
            case SQL_INTERVAL_MINUTE_TO_SECOND:
                return Make<TDWMinuteSecondInterval>();
            case SQL_GUID:
                return Make<TDWGuid>();
            case SQL_BINARY:
            case SQL_VARBINARY:
            case SQL_LONGVARBINARY:
                return new ETBinaryCellComparator();
            default:
                SEThrowInvalidSqlType(sqlType, __FILE__, __LINE__);
        }
    }

    // Where NULLs go for a null collation (SQL_NC_HIGH 0, SQL_NC_LOW 1, SQL_NC_START 2,
    // SQL_NC_END 4) and a direction.
    bool IsNullFirst(talvo_uint32 in_nullCollation, bool in_isAscending)
    {
        switch (in_nullCollation)
        {
            case SQL_NC_HIGH:
                return !in_isAscending;
            case SQL_NC_LOW:
                return in_isAscending;
            case SQL_NC_START:
                return true;
            case SQL_NC_END:
                return false;
            default:
                SE_THROW_INVALID_ARG();
        }
    }
}

ETTemporaryTableInfo::ETTemporaryTableInfo(DSI::IConnection& in_connection, const DSI::IMemoryContext&, bool,
                                           DSI::IColumns& in_columns, DSI::IResult*)
    : m_connection(in_connection), m_columns(in_columns)
{
}

ETSortedTemporaryTable::ETSortedTemporaryTable(const DSI::IMemoryContext&, const std::vector<SESortSpec>& in_sortSpecs,
                                               AutoPtr<ETTemporaryTableInfo> in_tableInfo, ETRelationalExpr*, talvo_size_t,
                                               talvo_size_t, const std::atomic<bool>& in_isCanceled,
                                               DSIExtCustomBehaviorProvider* in_provider, talvo_uint32 in_nullCollation, bool)
    : m_tableInfo(std::move(in_tableInfo)),
      m_isCanceled(in_isCanceled),
      m_columnCount(m_tableInfo->GetColumns().GetColumnCount()),
      m_current(-1)
{
    if (in_sortSpecs.empty())
    {
        SE_THROW_INVALID_ARG();
    }
    try
    {
        DSIExtCellComparatorFactory* factory = (nullptr == in_provider) ? nullptr : in_provider->GetCellComparatorFactory();
        for (const SESortSpec& spec : in_sortSpecs)
        {
            if (spec.m_column >= m_columnCount)
            {
                SE_THROW_INVALID_ARG();
            }
            const DSI::IColumn& column = *m_tableInfo->GetColumns().GetColumn(spec.m_column);
            const SqlTypeMetadata* metadata = column.GetMetadata();
            if (nullptr == metadata)
            {
                SE_THROW_INVALID_ARG();
            }
            const bool isNullFirst = IsNullFirst(in_nullCollation, spec.m_isAscending);
            AutoPtr<ICellComparator> comparator;
            if (nullptr != factory)
            {
                comparator = factory->MakeNewCellComparator(*metadata);
            }
            if (comparator.IsNull())
            {
                comparator.Attach(MakeBuiltInComparator(column, *metadata));
            }
            m_comparators.push_back(comparator.Get());
            m_keys.push_back(Key{spec.m_column, spec.m_isAscending, isNullFirst, comparator.Detach()});
        }
    }
    catch (...)
    {
        for (ICellComparator* comparator : m_comparators)
        {
            delete comparator;
        }
        throw;
    }
}

ETSortedTemporaryTable::~ETSortedTemporaryTable()
{
    for (ICellComparator* comparator : m_comparators)
    {
        delete comparator;
    }
}

void ETSortedTemporaryTable::AppendRow()
{
    const talvo_uint64 row = m_order.size();
    m_cells.resize(m_cells.size() + m_columnCount, Cell{0, 0, true});
    m_order.push_back(row);
    m_current = static_cast<talvo_int64>(row);
}

void ETSortedTemporaryTable::WriteData(talvo_uint16 in_column, SqlData* in_value)
{
    TALVO_ASSERT((0 <= m_current) && (in_column < m_columnCount));
    Cell& cell = m_cells[m_order[static_cast<size_t>(m_current)] * m_columnCount + in_column];
    if (in_value->IsNull())
    {
        cell = Cell{0, 0, true};
        return;
    }
    const talvo_uint32 length = in_value->GetLength();
    const talvo_uint64 offset = (m_bytes.size() + CELL_ALIGNMENT - 1) / CELL_ALIGNMENT * CELL_ALIGNMENT;
    m_bytes.resize(offset + length);
    if (0 != length)
    {
        std::memcpy(m_bytes.data() + offset, in_value->GetBuffer(), length);
    }
    cell = Cell{offset, length, false};
}

void ETSortedTemporaryTable::Sort()
{
    if (m_isCanceled.load())
    {
        TALVO_THROW(DSI::OperationCanceledException(SUPPORT_ERROR, talvo_wstring(L"OperationCanceled")));
    }
    // Stable, so rows equal on every key keep the order they came in.
    std::stable_sort(m_order.begin(), m_order.end(),
                     [this](talvo_uint64 in_left, talvo_uint64 in_right) { return IsBefore(in_left, in_right); });
    m_current = -1;
}

bool ETSortedTemporaryTable::IsBefore(talvo_uint64 in_left, talvo_uint64 in_right) const
{
    for (const Key& key : m_keys)
    {
        const Cell& left = CellAt(in_left, key.m_column);
        const Cell& right = CellAt(in_right, key.m_column);
        if (left.m_isNull || right.m_isNull)
        {
            if (left.m_isNull && right.m_isNull)
            {
                continue;
            }
            // The NULL row goes first exactly when NULLs go first.
            return left.m_isNull == key.m_isNullFirst;
        }
        const talvo_int32 rc = key.m_comparator->Compare(m_bytes.data() + left.m_offset, left.m_length,
                                                         m_bytes.data() + right.m_offset, right.m_length);
        if (0 != rc)
        {
            return key.m_isAscending ? (rc < 0) : (rc > 0);
        }
    }
    return false;
}

const ETSortedTemporaryTable::Cell& ETSortedTemporaryTable::CellAt(talvo_uint64 in_row, talvo_uint16 in_column) const
{
    return m_cells[in_row * m_columnCount + in_column];
}

bool ETSortedTemporaryTable::Move(DSI::DSIDirection in_direction, talvo_int64 in_offset)
{
    const talvo_int64 count = static_cast<talvo_int64>(m_order.size());
    talvo_int64 target = m_current;
    switch (in_direction)
    {
        case DSI::DSI_DIR_FIRST:
            target = 0;
            break;
        case DSI::DSI_DIR_LAST:
            target = count - 1;
            break;
        case DSI::DSI_DIR_NEXT:
            target = m_current + 1;
            break;
        case DSI::DSI_DIR_PRIOR:
            target = m_current - 1;
            break;
        case DSI::DSI_DIR_ABSOLUTE:
            // Counted from 1; negative counts from the end.
            target = (0 <= in_offset) ? in_offset - 1 : count + in_offset;
            break;
        case DSI::DSI_DIR_RELATIVE:
            target = m_current + in_offset;
            break;
        default:
            SE_THROW_INVALID_ARG();
    }
    m_current = std::max<talvo_int64>(-1, std::min(target, count));
    return (0 <= m_current) && (m_current < count);
}

bool ETSortedTemporaryTable::RetrieveData(talvo_uint16 in_column, SqlData* io_data, talvo_int64 in_offset, talvo_int64 in_maxSize)
{
    const talvo_int64 count = static_cast<talvo_int64>(m_order.size());
    TALVO_ASSERT((0 <= m_current) && (m_current < count) && (in_column < m_columnCount));
    const Cell& cell = CellAt(m_order[static_cast<size_t>(m_current)], in_column);
    if (cell.m_isNull)
    {
        io_data->SetNull(true);
        return false;
    }
    const unsigned char* bytes = m_bytes.data() + cell.m_offset;
    if (io_data->GetMetadata()->IsCharacterOrBinaryType())
    {
        return DSI::DSITypeUtilities::OutputVarBinaryData(bytes, cell.m_length, io_data, in_offset, in_maxSize);
    }
    io_data->SetNull(false);
    std::memcpy(io_data->GetBuffer(), bytes, std::min<talvo_uint32>(cell.m_length, io_data->GetLength()));
    return false;
}

bool ETSortedTemporaryTable::GetRowCount(talvo_uint64& out_count) const
{
    out_count = m_order.size();
    return true;
}

void ETSortedTemporaryTable::CloseCursor()
{
    m_cells.clear();
    m_bytes.clear();
    m_order.clear();
    m_current = -1;
}

void ETSortedTemporaryTable::SetDataNeeded(talvo_uint16 in_column, bool in_dataNeeded)
{
    if (m_dataNeeded.size() <= in_column)
    {
        m_dataNeeded.resize(in_column + 1u, false);
    }
    m_dataNeeded[in_column] = in_dataNeeded;
}

bool ETSortedTemporaryTable::GetDataNeeded(talvo_uint16 in_column) const
{
    return (in_column < m_dataNeeded.size()) && m_dataNeeded[in_column];
}
}
}
