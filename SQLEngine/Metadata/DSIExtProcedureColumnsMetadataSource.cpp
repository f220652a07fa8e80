/*
 * Lists, for each procedure that passes the base class's restrictions and filters, first its
 * parameters and then the columns of its result sets. Move runs a small state machine:
 * GetCurrentColumn walks the parameters, hands over to GetCurrentResultSetColumn, and opens the
 * next procedure when both are used up. The flags and indexes it leaves behind tell GetMetadata
 * whether the row is a parameter or a result column and which one. GetMetadata must therefore
 * follow a Move that returned true. A procedure with neither parameters nor result columns gives
 * no row.
 */
#include "SQLEngine/Metadata/DSIExtProcedureColumnsMetadataSource.h"

#include "DSI/Client/DSIColumnErrors.h"
#include "DSI/Client/IColumn.h"
#include "DSI/Client/IColumns.h"
#include "DSI/Client/IResults.h"
#include "DSI/Core/DSITypeUtilities.h"
#include "DSI/Core/IResult.h"
#include "DSI/Core/IStatement.h"
#include "SQLEngine/DSIExt/DSIExtDataEngineContext.h"
#include "SQLEngine/DSIExt/DSIExtProcedure.h"
#include "SQLEngine/DSIExt/DSIExtSqlDataEngine.h"
#include "SQLEngine/Metadata/DSIExtMetadataSupport.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

#include <sqlext.h>

using namespace Talvo::Support;

namespace Talvo
{
namespace SQLEngine
{
// in_dataEngine must not be null: the initializer list already asks it for the ODBC version, which
// decides the date and time codes the base class reports.
DSIExtProcedureColumnsMetadataSource::DSIExtProcedureColumnsMetadataSource(
    const std::map<DSI::DSIOutputMetadataColumnTag, talvo_wstring>& in_restrictions,
    AutoPtr<DSIExtMetadataHelper> in_metadataHelper,
    DSIExtSqlDataEngine* in_dataEngine) :
    DSIExtPartiallyFilteredMetadataSource(in_restrictions, std::move(in_metadataHelper), DSI::DSI_PROCEDURE_NAME_COLUMN_TAG,
                                          !in_dataEngine->IsODBCVersion3()),
    m_dataEngine(in_dataEngine),
    m_currentParameter(0),
    m_currentResult(nullptr),
    m_columns(nullptr),
    m_currentResultColumn(0),
    m_isStarted(false),
    m_isParameterRow(true),
    m_hasReturnValue(false),
    m_isWalkingParameters(false),
    m_isWalkingResultColumns(false)
{
    InitializeTypeNames();
}

DSIExtProcedureColumnsMetadataSource::~DSIExtProcedureColumnsMetadataSource()
{
}

// Builds the map from type code to type name once, so that reading a type name for a row is a
// lookup and not another pass over the type info.
void DSIExtProcedureColumnsMetadataSource::InitializeTypeNames()
{
    // The first name of a code wins.
    m_dataEngine->GetContext()->VisitTypeInfoRows(
        [this](const talvo_wstring& in_name, talvo_int16 in_code) { m_typeNames.emplace(in_code, in_name); });
}

void DSIExtProcedureColumnsMetadataSource::CloseCursor()
{
    // With the procedure gone, a Move in a walk already started finds nothing to continue and
    // returns false.
    m_currentProcedure = SharedPtr<DSIExtProcedure>();
}

bool DSIExtProcedureColumnsMetadataSource::Move(DSI::DSIDirection in_direction, talvo_int64 /* in_offset */)
{
    DSIExtCheckForwardOnly(in_direction);
    // The first procedure is opened on the first Move, not in the constructor, which leaves time
    // for filters to be passed down.
    if (!m_isStarted)
    {
        m_isStarted = true;
        if (!GetNextProcedure())
        {
            return false;
        }
        m_isParameterRow = true;
    }
    return GetCurrentColumn();
}

bool DSIExtProcedureColumnsMetadataSource::GetNextProcedure()
{
    // Drops the old procedure before the next is opened, and leaves the member null if the search
    // ends or fails.
    m_currentProcedure = SharedPtr<DSIExtProcedure>();
    m_currentProcedure = OpenNextProcedure(*m_dataEngine);
    if (m_currentProcedure.IsNull())
    {
        return false;
    }
    // Made once here, so the walk below always finds them.
    m_currentProcedure->GetResults();
    return true;
}

bool DSIExtProcedureColumnsMetadataSource::GetCurrentColumn()
{
    // Each pass handles one procedure, so those without any rows are skipped within a single Move.
    // A procedure with a return value, two parameters and one result column gives four rows:
    // parameter indexes 0, 1 and 2, then result column 0. At the end m_currentProcedure stays
    // null, so further calls keep returning false.
    while (!m_currentProcedure.IsNull())
    {
        if (m_isParameterRow)
        {
            const std::vector<DSIExtParameterMetadata*>* parameters = m_currentProcedure->GetParameters();
            // This flag is set only after the list was found non-null and non-empty, so the size
            // can be read here without another null check.
            if (m_isWalkingParameters)
            {
                ++m_currentParameter;
                if (m_currentParameter < parameters->size())
                {
                    return true;
                }
            }
            else if ((nullptr != parameters) && !parameters->empty())
            {
                m_currentParameter = 0;
                m_isWalkingParameters = true;
                // Only the first parameter is examined, so a return value is recognised for
                // numbering only at the head of the list. The ordinal positions of all this
                // procedure's parameters depend on it.
                m_hasReturnValue = (SQL_RETURN_VALUE == (*parameters)[0]->GetParameterType());
                return true;
            }
            // Parameters are used up or there were none. Control falls through to the result
            // columns in the same pass, so this Move can still deliver a row.
            m_isParameterRow = false;
            m_isWalkingParameters = false;
        }
        if (GetCurrentResultSetColumn())
        {
            return true;
        }
        // The return value is not needed: on failure m_currentProcedure is null and the loop
        // condition ends the walk.
        GetNextProcedure();
        m_isParameterRow = true;
    }
    return false;
}

// Moves to the next result column of the current procedure, across all its results. For results
// with two columns, no columns and one column, it stops at indexes 0 and 1 of the first and then
// at index 0 of the third.
bool DSIExtProcedureColumnsMetadataSource::GetCurrentResultSetColumn()
{
    DSI::IResults* results = m_currentProcedure->GetResults();
    if (!m_isWalkingResultColumns)
    {
        m_isWalkingResultColumns = true;
        // Rewinds the results, so the walk starts at the first one wherever they were positioned
        // before.
        results->Reset();
        m_currentResult = results->GetCurrentResult();
        m_currentResultColumn = 0;
    }
    else
    {
        ++m_currentResultColumn;
    }
    for (;;)
    {
        // A missing result or one without select columns counts as having no columns, and the loop
        // goes on to the next.
        DSI::IColumns* columns = (nullptr == m_currentResult) ? nullptr : m_currentResult->GetSelectColumns();
        if ((nullptr != columns) && (m_currentResultColumn < columns->GetColumnCount()))
        {
            m_columns = columns;
            m_isParameterRow = false;
            return true;
        }
        if (!results->Next())
        {
            // The walk state is put back for the next procedure. m_columns is cleared because it
            // points into the results of the procedure about to be released.
            m_currentResultColumn = 0;
            m_isWalkingResultColumns = false;
            m_isParameterRow = true;
            m_columns = nullptr;
            return false;
        }
        m_currentResult = results->GetCurrentResult();
        // Column indexes start again with each result, and so do the ordinal positions reported
        // from them.
        m_currentResultColumn = 0;
    }
}

// Valid only on a parameter row, where the walk has checked that m_currentParameter is within the
// list.
const DSIExtParameterMetadata& DSIExtProcedureColumnsMetadataSource::CurrentParameter()
{
    return *(*m_currentProcedure->GetParameters())[m_currentParameter];
}

bool DSIExtProcedureColumnsMetadataSource::GetMetadata(
    DSI::DSIOutputMetadataColumnTag in_columnTag,
    SqlData* io_data,
    talvo_int64 in_offset,
    talvo_int64 in_maxSize)
{
    // Catalog, schema and procedure name come from the identifier found by the base class, so they
    // need neither the opened procedure nor the type lookup below.
    if (const talvo_wstring* part = GetIdentifierPart(in_columnTag))
    {
        return DSI::DSITypeUtilities::OutputWVarCharStringData(*part, io_data, in_offset, in_maxSize);
    }
    TALVO_ASSERT(!m_currentProcedure.IsNull());
    // From here on exactly one of parameter and column is set, and a null parameter is the sign of
    // a result column throughout the switch.
    const DSIExtParameterMetadata* parameter = m_isParameterRow ? &CurrentParameter() : nullptr;
    DSI::IColumn* column = nullptr;
    if (nullptr == parameter)
    {
        TALVO_ASSERT(m_columns);
        column = m_columns->GetColumn(m_currentResultColumn);
    }
    const SqlTypeMetadata* typePointer = (nullptr != parameter) ? parameter->GetMetadata() : column->GetMetadata();
    TALVO_ASSERT(typePointer);
    const SqlTypeMetadata& type = *typePointer;
    const bool isReturnValue = (nullptr != parameter) && (SQL_RETURN_VALUE == parameter->GetParameterType());
    const DSI::DSINullable nullable = (nullptr != parameter) ? parameter->IsNullable() : column->IsNullable();

    switch (in_columnTag)
    {
        case DSI::DSI_COLUMN_NAME_COLUMN_TAG:
        {
            talvo_wstring name;
            if (nullptr != parameter)
            {
                name = parameter->GetName();
            }
            else
            {
                column->GetName(name);
            }
            return DSI::DSITypeUtilities::OutputWVarCharStringData(name, io_data, in_offset, in_maxSize);
        }
        case DSI::DSI_DATA_TYPE_COLUMN_TAG:
            return DSIExtOutputInt16(NormalizeDatetimeType(type.GetSqlType()), io_data);
        case DSI::DSI_TYPE_NAME_COLUMN_TAG:
        {
            // Looks up the code as it stands, without the ODBC version mapping used for the data
            // type column. A code that the type info does not list gets its name from the type
            // utilities.
            const talvo_int16 code = (nullptr != parameter) ? parameter->GetSqlType() : type.GetSqlType();
            const auto found = m_typeNames.find(code);
            const talvo_wstring name = (m_typeNames.end() != found)
                ? found->second
                : m_dataEngine->GetContext()->GetSqlDataTypeUtilities().GetStringForSqlType(code);
            return DSI::DSITypeUtilities::OutputWVarCharStringData(name, io_data, in_offset, in_maxSize);
        }
        case DSI::DSI_COLUMN_SIZE_COLUMN_TAG:
            return DSIExtOutputColumnSize(type, io_data);
        case DSI::DSI_BUFFER_LENGTH_COLUMN_TAG:
            return DSIExtOutputBufferLength(*m_dataEngine->GetContext()->GetStatement()->GetParentConnection(), type, io_data);
        case DSI::DSI_DECIMAL_DIGITS_COLUMN_TAG:
        {
            // Exact numerics report their scale, so DECIMAL(10,2) gives 2. Time and interval types
            // report their precision instead, and for the rest the value does not apply and is
            // NULL.
            if (type.IsExactNumericType())
            {
                return DSIExtOutputInt16(type.GetScale(), io_data);
            }
            if (type.IsTimeType() || type.IsIntervalType())
            {
                return DSIExtOutputInt16(type.GetPrecision(), io_data);
            }
            return DSIExtOutputNull(io_data);
        }
        case DSI::DSI_NUM_PREC_RADIX_COLUMN_TAG:
        {
            // A radix has a meaning only for numeric types; others report NULL.
            if (type.IsExactNumericType() || type.IsApproximateNumericType())
            {
                return DSIExtOutputInt32(type.GetNumPrecRadix(), io_data);
            }
            return DSIExtOutputNull(io_data);
        }
        case DSI::DSI_NULLABLE_COLUMN_TAG:
            // A return value is reported as not nullable whatever its metadata says. The
            // IS_NULLABLE text below applies the same rule, and the two must stay in step.
            return DSIExtOutputInt16(isReturnValue ? 0 : DSIExtNullableCode(nullable), io_data);
        case DSI::DSI_SQL_DATA_TYPE_COLUMN_TAG:
            return DSIExtOutputInt16(type.GetVerboseType(), io_data);
        case DSI::DSI_SQL_DATETIME_SUB_COLUMN_TAG:
            // Interval code 0 means the type has no subcode, which is reported as NULL and not as
            // 0.
            return (0 == type.GetIntervalCode()) ? DSIExtOutputNull(io_data) : DSIExtOutputInt16(type.GetIntervalCode(), io_data);
        case DSI::DSI_CHAR_OCTET_LENGTH_COLUMN_TAG:
            return DSIExtOutputCharOctetLength(type, io_data);
        // Parameter numbers count from 0 here. Without a return value, number 0 becomes position
        // 1; with one, the return value keeps 0 and the next parameter, number 1, keeps 1. Result
        // column index 0 becomes position 1.
        case DSI::DSI_ORDINAL_POSITION_COLUMN_TAG:
        {
            // A return value takes position 0, so the parameters after it keep their numbers.
            const talvo_int32 position = (nullptr != parameter)
                ? parameter->GetParameterNumber() + (m_hasReturnValue ? 0 : 1)
                : m_currentResultColumn + 1;
            return DSIExtOutputInt32(position, io_data);
        }
        case DSI::DSI_IS_NULLABLE_COLUMN_TAG:
        {
            const talvo_int16 code = isReturnValue ? 0 : DSIExtNullableCode(nullable);
            // Code 0 gives NO and 1 gives YES; any other code, for unknown nullability, gives an
            // empty string and not NULL.
            const talvo_wstring text((0 == code) ? L"NO" : ((1 == code) ? L"YES" : L""));
            return DSI::DSITypeUtilities::OutputWVarCharStringData(text, io_data, in_offset, in_maxSize);
        }
        case DSI::DSI_COLUMN_TYPE_COLUMN_TAG:
            // Result columns have no parameter type of their own, so they carry the ODBC constant
            // SQL_RESULT_COL, which lets an application tell them from parameters.
            return DSIExtOutputInt16((nullptr != parameter) ? parameter->GetParameterType() : SQL_RESULT_COL, io_data);
        case DSI::DSI_UNSIGNED_ATTRIBUTE_COLUMN_TAG:
        {
            // Signedness is reported only for numeric types, as 1 for unsigned and 0 for signed;
            // other types give NULL.
            if (m_dataEngine->GetContext()->GetSqlDataTypeUtilities().IsNumericType(type.GetSqlType()))
            {
                return DSIExtOutputInt16(type.IsUnsigned() ? 1 : 0, io_data);
            }
            return DSIExtOutputNull(io_data);
        }
        case DSI::DSI_IS_RESULT_SET_COLUMN_TAG:
            return DSIExtOutputInt16((nullptr != parameter) ? 0 : 1, io_data);
        case DSI::DSI_USER_DATA_TYPE_COLUMN_TAG:
            return DSIExtOutputInt16(static_cast<talvo_int16>(type.GetUserDataType()), io_data);
        // These columns belong to the result layout but have no value here, so they yield NULL,
        // while a tag outside the layout raises an error.
        case DSI::DSI_REMARKS_COLUMN_TAG:
        case DSI::DSI_COLUMN_DEF_COLUMN_TAG:
        case DSI::DSI_NUMERIC_PRECISION_COLUMN_TAG:
        case DSI::DSI_NUMERIC_SCALE_COLUMN_TAG:
        case DSI::DSI_TABLE_GUID_COLUMN_TAG:
        case DSI::DSI_TYPE_GUID_COLUMN_TAG:
        case DSI::DSI_PROPID_COLUMN_TAG:
        case DSI::DSI_ROWSET_NUMBER_COLUMN_TAG:
        case DSI::DSI_OLEDB_IS_NULLABLE_COLUMN_TAG:
            return DSIExtOutputNull(io_data);
        default:
            DSI::DSIColumnErrors::ThrowInvalidColumnNum(static_cast<talvo_uint16>(in_columnTag));
    }
}
}
}
