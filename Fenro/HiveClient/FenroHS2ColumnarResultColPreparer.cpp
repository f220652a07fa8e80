#include "Fenro/HiveClient/FenroHS2ColumnarResultColPreparer.h"

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"

using namespace Talvo::Support;

namespace Talvo
{
namespace Fenro
{
namespace
{
    [[noreturn]] void ThrowUnknownType()
    {
        TALVO_THROW(ErrorException(DIAG_GENERAL_ERROR, FENRO_ERROR, talvo_wstring(L"FenroUnknownType")));
    }

    // The form the retriever of a column of type in_type reads; raises for a type without one.
    FenroCType TargetOf(FenroCType in_source, TDWType in_type)
    {
        const char* textOnly = nullptr;
        switch (in_type)
        {
            case TDW_SQL_CHAR:
            case TDW_SQL_VARCHAR:
            case TDW_SQL_LONGVARCHAR:
            case TDW_SQL_WCHAR:
            case TDW_SQL_WVARCHAR:
            case TDW_SQL_WLONGVARCHAR: return FENRO_C_STRING;
            case TDW_SQL_BIT: return FENRO_C_BIT;
            case TDW_SQL_BINARY:
            case TDW_SQL_VARBINARY:
            case TDW_SQL_LONGVARBINARY: return FENRO_C_BINARY;
            case TDW_SQL_DECIMAL: return in_source;
            case TDW_SQL_STINYINT: return FENRO_C_INT8;
            case TDW_SQL_UTINYINT: return FENRO_C_UINT8;
            case TDW_SQL_SSMALLINT: return FENRO_C_INT16;
            case TDW_SQL_USMALLINT: return FENRO_C_UINT16;
            case TDW_SQL_SINTEGER: return FENRO_C_INT32;
            case TDW_SQL_UINTEGER: return FENRO_C_UINT32;
            case TDW_SQL_SBIGINT: return FENRO_C_INT64;
            case TDW_SQL_UBIGINT: return FENRO_C_UINT64;
            case TDW_SQL_REAL: return FENRO_C_DOUBLE32;
            case TDW_SQL_FLOAT:
            case TDW_SQL_DOUBLE: return FENRO_C_DOUBLE64;
            case TDW_SQL_TYPE_DATE: textOnly = "DATE"; break;
            case TDW_SQL_TYPE_TIMESTAMP: textOnly = "TIMESTAMP"; break;
            case TDW_SQL_INTERVAL_YEAR:
            case TDW_SQL_INTERVAL_MONTH:
            case TDW_SQL_INTERVAL_YEAR_TO_MONTH: textOnly = "INTERVAL_YEAR_MONTH_TYPE"; break;
            case TDW_SQL_INTERVAL_DAY:
            case TDW_SQL_INTERVAL_HOUR:
            case TDW_SQL_INTERVAL_MINUTE:
            case TDW_SQL_INTERVAL_SECOND:
            case TDW_SQL_INTERVAL_DAY_TO_HOUR:
            case TDW_SQL_INTERVAL_DAY_TO_MINUTE:
            case TDW_SQL_INTERVAL_DAY_TO_SECOND:
            case TDW_SQL_INTERVAL_HOUR_TO_MINUTE:
            case TDW_SQL_INTERVAL_HOUR_TO_SECOND:
            case TDW_SQL_INTERVAL_MINUTE_TO_SECOND: textOnly = "INTERVAL_DAY_TIME_TYPE"; break;
            default: ThrowUnknownType();
        }
        if (FENRO_C_STRING != in_source)
        {
            TALVO_THROW(ErrorException(DIAG_GENERAL_ERROR, FENRO_ERROR,
                                       talvo_wstring(L"UnsupportedDataConversionError"),
                                       {talvo_wstring(C_TYPENAME_MAP[in_source]), talvo_wstring(textOnly)}));
        }
        return FENRO_C_STRING;
    }

    const std::string& NullsOf(const hs2::TColumn& in_column, FenroCType in_source)
    {
        switch (in_source)
        {
            case FENRO_C_BOOL: return in_column.boolVal.nulls;
            case FENRO_C_INT8: return in_column.byteVal.nulls;
            case FENRO_C_INT16: return in_column.i16Val.nulls;
            case FENRO_C_INT32: return in_column.i32Val.nulls;
            case FENRO_C_INT64: return in_column.i64Val.nulls;
            case FENRO_C_DOUBLE64: return in_column.doubleVal.nulls;
            case FENRO_C_STRING: return in_column.stringVal.nulls;
            default: return in_column.binaryVal.nulls;
        }
    }
}

FenroTResultColPreparer::FenroTResultColPreparer(FenroCType in_source, FenroCType in_target,
                                                 FenroRowSetBuffer& in_buffer, talvo_uint16 in_column) :
    m_source(in_source),
    m_target(in_target),
    m_buffer(in_buffer),
    m_column(in_column)
{
}

void FenroTResultColPreparer::Prepare()
{
    std::vector<hs2::TColumn>& columns = m_buffer.m_fetchResultsResp.results.columns;
    if (m_buffer.m_nullBitmapSizes.size() <= m_column)
    {
        m_buffer.m_nullBitmapSizes.resize(m_column + 1, 0);
    }
    if (m_column >= columns.size())
    {
        // A block without this column: its retriever raises the fetch error.
        m_buffer.m_nullBitmapSizes[m_column] = 0;
        return;
    }
    hs2::TColumn& column = columns[m_column];
    m_buffer.m_nullBitmapSizes[m_column] = NullsOf(column, m_source).size();
    if ((m_source != m_target) && ((FENRO_C_STRING == m_target) || (FENRO_C_BINARY == m_target)))
    {
        // The converted text of the value being read lives in the one element.
        std::vector<std::string>& scratch =
            (FENRO_C_STRING == m_target) ? column.stringVal.values : column.binaryVal.values;
        scratch.resize(1);
    }
}

AutoPtr<IFenroTResultColPreparer> FenroCreateColumnarResultColPreparer(FenroCType in_source, TDWType in_type,
                                                                       FenroRowSetBuffer& in_buffer,
                                                                       talvo_uint16 in_column)
{
    switch (in_source)
    {
        case FENRO_C_BOOL:
        case FENRO_C_INT8:
        case FENRO_C_INT16:
        case FENRO_C_INT32:
        case FENRO_C_INT64:
        case FENRO_C_DOUBLE64:
        case FENRO_C_STRING:
        case FENRO_C_BINARY: break;
        default: ThrowUnknownType();
    }
    return AutoPtr<IFenroTResultColPreparer>(
        new FenroTResultColPreparer(in_source, TargetOf(in_source, in_type), in_buffer, in_column));
}
}
}
