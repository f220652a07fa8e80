#include "DSI/Client/OLEDB/SchemaResultAdapter.h"

#include "DSI/Client/DSIColumnMetadata.h"
#include "DSI/Client/DSIResultSetColumn.h"
#include "DSI/Client/IColumns.h"
#include "DSI/Client/OLEDB/ColumnsMetadataAdapter.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/InvalidOperationException.h"
#include "Support/Exceptions/LocalizableStringVecBuilder.h"
#include "Support/Exceptions/SupportError.h"
#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlDataFactory.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"

#include <cstring>

using namespace Talvo::Support;

namespace Talvo
{
namespace DSI
{
namespace
{
    // Bytes of an integer value of the type, 0 for every other type.
    talvo_size_t IntegerWidth(TDWType in_type)
    {
        switch (in_type)
        {
            case TDW_SQL_STINYINT:
            case TDW_SQL_UTINYINT:
                return 1;
            case TDW_SQL_SSMALLINT:
            case TDW_SQL_USMALLINT:
                return 2;
            case TDW_SQL_SINTEGER:
            case TDW_SQL_UINTEGER:
                return 4;
            case TDW_SQL_SBIGINT:
            case TDW_SQL_UBIGINT:
                return 8;
            default:
                return 0;
        }
    }

    template <typename T>
    T Load(SqlData& in_data)
    {
        T value;
        std::memcpy(&value, in_data.GetBuffer(), sizeof(T));
        return value;
    }

    template <typename T>
    void Store(SqlData& io_data, T in_value)
    {
        std::memcpy(io_data.GetBuffer(), &in_value, sizeof(T));
    }

    // Writes in_value into an integer buffer of any width; the caller has checked the type.
    void WriteInteger(SqlData& io_data, talvo_int64 in_value)
    {
        switch (io_data.GetMetadata()->GetTDWType())
        {
            case TDW_SQL_STINYINT: Store(io_data, static_cast<talvo_int8>(in_value)); break;
            case TDW_SQL_UTINYINT: Store(io_data, static_cast<talvo_uint8>(in_value)); break;
            case TDW_SQL_SSMALLINT: Store(io_data, static_cast<talvo_int16>(in_value)); break;
            case TDW_SQL_USMALLINT: Store(io_data, static_cast<talvo_uint16>(in_value)); break;
            case TDW_SQL_SINTEGER: Store(io_data, static_cast<talvo_int32>(in_value)); break;
            case TDW_SQL_UINTEGER: Store(io_data, static_cast<talvo_uint32>(in_value)); break;
            case TDW_SQL_SBIGINT: Store(io_data, in_value); break;
            case TDW_SQL_UBIGINT: Store(io_data, static_cast<talvo_uint64>(in_value)); break;
            default: TALVO_ASSERT_MSG(false, "Not an integer type: %d", io_data.GetMetadata()->GetTDWType());
        }
    }
}

SchemaResultAdapter::SchemaResultAdapter()
{
}

SchemaResultAdapter::~SchemaResultAdapter()
{
}

talvo_uint64 SchemaResultAdapter::BulkFetch(talvo_uint64 /*in_rowCount*/, const std::vector<IBulkProcessor*>& /*in_processors*/)
{
    LocalizableStringVecBuilder parameters(3);
    parameters.AddParameter("FuncNotSupported").AddParameter(__FILE__).AddParameter(
        NumberConverter::ConvertInt32ToWString(__LINE__));
    TALVO_THROW(InvalidOperationException(SupportError(QV_ERR_INVALID_OPR), parameters.GetParameters()));
}

void SchemaResultAdapter::CloseCursor()
{
    m_adaptedResult->CloseCursor();
}

bool SchemaResultAdapter::GetDataNeeded(talvo_uint16 in_column)
{
    return m_adaptedResult->GetDataNeeded(in_column);
}

void SchemaResultAdapter::MarkCell(talvo_uint16 in_column)
{
    m_adaptedResult->MarkCell(in_column);
}

DSIResultType SchemaResultAdapter::GetResultType()
{
    return m_adaptedResult->GetResultType();
}

bool SchemaResultAdapter::HasRowCount()
{
    return m_adaptedResult->HasRowCount();
}

bool SchemaResultAdapter::GetRowCount(talvo_uint64& out_count)
{
    return m_adaptedResult->GetRowCount(out_count);
}

bool SchemaResultAdapter::IsBulkFetchSupported(std::set<talvo_uint16>& /*io_columns*/)
{
    return false;
}

void SchemaResultAdapter::SetCursorType(DSICursorType in_cursorType)
{
    m_adaptedResult->SetCursorType(in_cursorType);
}

void SchemaResultAdapter::SetFetchRowsetSize(talvo_uint64 in_rowsetSize)
{
    m_adaptedResult->SetFetchRowsetSize(in_rowsetSize);
}

bool SchemaResultAdapter::Move(DSIDirection in_direction, talvo_int64 in_offset)
{
    return m_adaptedResult->Move(in_direction, in_offset);
}

void SchemaResultAdapter::AdoptResult(AutoPtr<IResult> in_result)
{
    TALVO_ASSERT(!in_result.IsNull());
    // Buffers made from the previous result's column types must go before that result does.
    m_resizedColumns.clear();
    m_adaptedResult.Attach(in_result.Detach());
}

AutoPtr<ColumnsMetadataAdapter> SchemaResultAdapter::BuildSelectColumns(
    const SchemaColumnReplacement* in_replacements,
    talvo_size_t in_count)
{
    IColumns* wrappedColumns = m_adaptedResult->GetSelectColumns();
    TALVO_ASSERT(wrappedColumns);
    SqlTypeMetadataFactory* typeFactory = SqlTypeMetadataFactorySingleton::GetInstance();

    m_resizedColumns.clear();
    AutoPtr<ColumnsMetadataAdapter> columns(new ColumnsMetadataAdapter(wrappedColumns));
    for (talvo_size_t i = 0; i < in_count; ++i)
    {
        const SchemaColumnReplacement& replacement = in_replacements[i];

        AutoPtr<DSIColumnMetadata> columnMetadata(new DSIColumnMetadata());
        columnMetadata->m_label = replacement.m_name;
        columnMetadata->m_name = replacement.m_name;
        columnMetadata->m_unnamed = false;
        columnMetadata->m_autoUnique = false;
        columnMetadata->m_caseSensitive = false;
        columnMetadata->m_nullable = replacement.m_nullable;
        columnMetadata->m_searchable = 0;
        columnMetadata->m_updatable = 0;

        AutoPtr<SqlTypeMetadata> type =
            typeFactory->CreateNewSqlTypeMetadata(replacement.m_sqlType, replacement.m_isUnsigned, TDW_BUFFER_OWNED);
        if (0 != replacement.m_length)
        {
            type->SetLength(replacement.m_length);
        }

        if (replacement.m_redeclaredOnly)
        {
            // A wrapped 16-bit key sequence under a 32-bit declaration would leave half of the
            // caller's value unwritten; such columns are read through a buffer of their own.
            const SqlTypeMetadata* wrappedType = wrappedColumns->GetColumn(replacement.m_position)->GetMetadata();
            const talvo_size_t wrappedWidth = IntegerWidth(wrappedType->GetTDWType());
            const talvo_size_t declaredWidth = IntegerWidth(type->GetTDWType());
            if ((0 != wrappedWidth) && (0 != declaredWidth) && (wrappedWidth != declaredWidth))
            {
                MapUtilities::InsertOrUpdate(
                    m_resizedColumns,
                    replacement.m_position,
                    SqlDataFactorySingleton::GetInstance()->CreateNewSqlData(*wrappedType));
            }
        }

        AutoPtr<IColumn> column(new DSIResultSetColumn(std::move(type), std::move(columnMetadata)));
        columns->AddMappedColumn(replacement.m_position, std::move(column));
    }
    return columns;
}

AutoPtr<SqlData> SchemaResultAdapter::CreateWrappedValueBuffer(talvo_uint16 in_column)
{
    IColumns* wrappedColumns = m_adaptedResult->GetSelectColumns();
    TALVO_ASSERT(wrappedColumns);
    return SqlDataFactorySingleton::GetInstance()->CreateNewSqlData(
        *wrappedColumns->GetColumn(in_column)->GetMetadata());
}

bool SchemaResultAdapter::RetrieveWhole(talvo_uint16 in_column, SqlData& io_buffer)
{
    io_buffer.SetNull(false);
    m_adaptedResult->RetrieveData(in_column, &io_buffer, 0, RETRIEVE_ALL_DATA);
    return !io_buffer.IsNull();
}

bool SchemaResultAdapter::RetrieveForwarded(
    talvo_uint16 in_column,
    SqlData* io_data,
    talvo_int64 in_offset,
    talvo_int64 in_maxSize)
{
    SqlData* buffer = m_resizedColumns.Get(in_column);
    if ((nullptr == buffer) || (nullptr == io_data) || (0 == IntegerWidth(io_data->GetMetadata()->GetTDWType())))
    {
        return m_adaptedResult->RetrieveData(in_column, io_data, in_offset, in_maxSize);
    }
    if (!RetrieveWhole(in_column, *buffer))
    {
        io_data->SetNull(true);
        return false;
    }
    io_data->SetNull(false);
    WriteInteger(*io_data, ReadInteger(*buffer));
    return false;
}

void SchemaResultAdapter::WriteBit(SqlData& io_data, bool in_value)
{
    *static_cast<talvo_uint8*>(io_data.GetBuffer()) = in_value ? 1 : 0;
}

void SchemaResultAdapter::WriteUInt16(SqlData& io_data, talvo_uint16 in_value)
{
    Store(io_data, in_value);
}

talvo_int64 SchemaResultAdapter::ReadInteger(SqlData& in_data)
{
    switch (in_data.GetMetadata()->GetTDWType())
    {
        case TDW_SQL_BIT:
        case TDW_SQL_UTINYINT: return Load<talvo_uint8>(in_data);
        case TDW_SQL_STINYINT: return Load<talvo_int8>(in_data);
        case TDW_SQL_SSMALLINT: return Load<talvo_int16>(in_data);
        case TDW_SQL_USMALLINT: return Load<talvo_uint16>(in_data);
        case TDW_SQL_SINTEGER: return Load<talvo_int32>(in_data);
        case TDW_SQL_UINTEGER: return Load<talvo_uint32>(in_data);
        case TDW_SQL_SBIGINT: return Load<talvo_int64>(in_data);
        case TDW_SQL_UBIGINT: return static_cast<talvo_int64>(Load<talvo_uint64>(in_data));
        default:
            TALVO_ASSERT_MSG(false, "Not an integer type: %d", in_data.GetMetadata()->GetTDWType());
            return 0;
    }
}
}
}
