/*
 * Holds the behaviour that statement states share: binding, describing, preparing, executing
 * directly, catalog calls and moving between results. A method that can change the state returns a
 * new state object, or null to stay in the present one, often paired with an ODBC return code.
 * Errors are mostly thrown through Refuse and turned into diagnostics by the calling frame;
 * ExecDirectOrFallBack and CatalogOrFallBack post them here instead, because they must also
 * deliver a new state. The query manager, the descriptors and the prepared flag belong to the
 * statement, so they outlive a change of state. Methods that do nothing but refuse are the answer
 * of a state that does not supply its own.
 */
#include "ODBC/Statement/StatementState.h"

#include "DSI/Client/IColumn.h"
#include "DSI/Client/IDataEngine.h"
#include "DSI/Core/DSIConnPropertyKey.h"
#include "DSI/Core/DSIDriverPropertyKey.h"
#include "DSI/Core/DSIDriverSingleton.h"
#include "DSI/Core/IConnection.h"
#include "DSI/Core/IDriver.h"
#include "DSI/Core/IResult.h"
#include "DSI/Core/IStatement.h"
#include "DSI/Core/ODBCSemantics.h"
#include "ODBC/Attributes/Attributes.h"
#include "ODBC/Attributes/StatementAttributes.h"
#include "ODBC/Attributes/TalvoWStringHelper.h"
#include "ODBC/Connection/Connection.h"
#include "ODBC/Connection/HandleMethodFrame.h"
#include "ODBC/Descriptor/AppDescriptor.h"
#include "ODBC/Descriptor/AppDescriptorRecord.h"
#include "ODBC/Descriptor/DescriptorHelper.h"
#include "ODBC/Descriptor/ImplParamDescriptor.h"
#include "ODBC/Descriptor/ImplParamDescriptorRecord.h"
#include "ODBC/Descriptor/ImplRowDescriptor.h"
#include "ODBC/Driver/Driver.h"
#include "ODBC/QueryManager/CatalogQueryManager.h"
#include "ODBC/QueryManager/QueryManager.h"
#include "ODBC/Statement/Statement.h"
#include "ODBC/Statement/StatementState1.h"
#include "ODBC/Statement/StatementState2.h"
#include "ODBC/Statement/StatementState3.h"
#include "ODBC/Statement/StatementState4.h"
#include "ODBC/Statement/StatementState5.h"
#include "ODBC/Statement/StatementState8.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Exceptions/ODBCInternalException.h"
#include "Support/Logging/LogHelpers.h"
#include "Support/PlatformAbstraction/IODBCStringConverter.h"
#include "Support/PlatformAbstraction/Platform.h"
#include "Support/TypedDataWrapper/AttributeData.h"
#include "Support/TypedDataWrapper/SqlCData.h"
#include "Support/TypedDataWrapper/SqlCDataTypeUtilities.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/TypeConversionInfo.h"
#include "Tools/TalvoTrace.h"

#include <sqlext.h>

#include <algorithm>
#include <cstdint>
#include <string>

using namespace Talvo;
using namespace Talvo::ODBC;
using namespace Talvo::Support;

namespace
{
    const char* const NS = "Talvo::ODBC";
    const char* const CLASS = "StatementState";

    talvo_wstring ToWString(SQLWCHAR* in_text, SQLINTEGER in_length)
    {
        talvo_wstring text;
        Platform::GetODBCStringConverter()->ConvertSQLWCHARCharsToWString(reinterpret_cast<const unsigned char*>(in_text),
                                                                         in_length, false, text);
        return text;
    }
}

// Throws on every path. Methods with a return type, such as SQLCloseCursor, rely on this and end
// on a refusal without a return statement.
void StatementState::Refuse(DiagState in_state, const char* in_key)
{
    TALVO_THROW(ErrorException(in_state, ODBC_ERROR, in_key));
}

void StatementState::RefuseSequence()
{
    Refuse(DIAG_FUNC_SQNCE_ERR, "FuncSeqErr");
}

void StatementState::RefuseCursorState()
{
    Refuse(DIAG_INVALID_CURSOR_STATE, "InvalidCursorState");
}

// Gives a reference, so callers use it without a null check. Code for which a missing query
// manager is normal, such as SQLCancel, asks m_statement for the pointer instead.
QueryManager& StatementState::GetQueryManager()
{
    QueryManager* queryManager = m_statement.GetQueryManager();
    if (nullptr == queryManager)
    {
        TALVO_THROW(ODBCInternalException("InvalidQueryMgr"));
    }
    return *queryManager;
}

void StatementState::CheckCursorAbandonment()
{
    const AttributeData* allowed =
        m_statement.GetParentConnection().GetDSIConnection()->GetProperty(DSI::DSI_CONN_ALLOW_CURSOR_ABANDONMENT);
    // Only the value 1 permits abandoning the cursor; a connection without the property counts as
    // forbidding it.
    if ((nullptr == allowed) || (1 != allowed->GetUInt32Value()))
    {
        RefuseCursorState();
    }
}

// Works on the exception being handled, so call it only from inside a catch block. It posts the
// error to the statement's diagnostics and gives the return code for it.
SQLRETURN StatementState::PostCurrentFailure(const char* in_className, const char* in_function)
{
    return HandleMethodFrame::PostCurrentException(*m_statement.GetDiagManager(), m_statement.GetLog(), in_className,
                                                   in_function);
}

// Also for use inside a catch block, but it only logs. Its callers rethrow afterwards, so that the
// error still reaches the code that posts it.
void StatementState::LogCurrentFailure(const char* in_className, const char* in_function)
{
    ErrorException::LogCurrentException(m_statement.GetLog(), __FILE__, NS, in_className, in_function, __LINE__);
}

// Expects a code from an execution that did not fail: SQL_ERROR has no case here and must be dealt
// with before the call.
StatementState* StatementState::MakeStateAfterExecute(SQLRETURN in_code)
{
    switch (in_code)
    {
        case SQL_SUCCESS:
        case SQL_SUCCESS_WITH_INFO:
            // The result decides, whatever the prepare described: a result set not announced
            // at prepare must still be fetchable, and an announced one may not come.
            return MakeStateForCurrentResult();
        case SQL_NO_DATA:
            return new StatementState4(m_statement);
        // The source is recorded because data-at-execution can begin from a prepared execute or,
        // in ExecDirectOrFallBack, from a direct one.
        case SQL_NEED_DATA:
            return new StatementState8(m_statement, NEED_DATA_SOURCE_EXECUTE);
        default:
            TALVO_ASSERT_MSG(false, "Unexpected result %d", static_cast<int>(in_code));
            return nullptr;
    }
}

StatementState* StatementState::MakeStateForCurrentResult()
{
    DSI::IResult* result = GetQueryManager().GetCurrentResult();
    // No current result is treated like a row count: both lead to StatementState4, and only a real
    // result set opens StatementState5.
    if ((nullptr != result) && (DSI::DSI_RESULT_SET == result->GetResultType()))
    {
        return new StatementState5(m_statement);
    }
    return new StatementState4(m_statement);
}

void StatementState::SQLBindCol(SQLUSMALLINT in_columnNumber, SQLSMALLINT in_targetType, SQLPOINTER in_targetValue,
                                SQLLEN in_bufferLength, SQLLEN* in_strLenOrInd)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_statement.GetLog(), NS, CLASS, "SQLBindCol");
    // Column 0 is the bookmark column in ODBC, so it is refused before any descriptor is touched.
    if (0 == in_columnNumber)
    {
        Refuse(DIAG_OPTL_FEAT_NOT_IMPLD, "BookmarkColumnNotSupported");
    }
    Connection& connection = m_statement.GetParentConnection();
    // A null target means unbind, for which the C type has no importance, so the type is checked
    // only for a real bind.
    if ((nullptr != in_targetValue) &&
        !connection.GetDSIConnection()->GetTypeConversionInfo().IsSupportedCType(in_targetType))
    {
        Refuse(DIAG_OPTL_FEAT_NOT_IMPLD, "SqlCTypeNotSupported");
    }
    AppDescriptor* ard = m_statement.GetARD();
    TALVO_ASSERT_MSG(nullptr != ard, "desc");
    // Refusals above this point leave an existing binding as it was. From here on, a failure drops
    // the column's record.
    try
    {
        const talvo_uint16 maxColumns = connection.GetInfo(SQL_MAX_COLUMNS_IN_SELECT)->GetUInt16Value();
        // A limit of 0 means no limit or an unknown one. With a limit of 100, column 100 binds and
        // column 101 is refused.
        if ((0 != maxColumns) && (maxColumns < in_columnNumber))
        {
            Refuse(DIAG_INVALID_DSCPTR_INDEX, "InvalidDescIndex");
        }
        if (nullptr != in_targetValue)
        {
            // The one pointer serves as both octet length and indicator, which ODBC keeps as
            // separate descriptor fields.
            ard->SqlBindCol(in_columnNumber, in_targetType, in_targetValue, in_bufferLength, in_strLenOrInd,
                            in_strLenOrInd);
        }
        else
        {
            ard->DropRecord(in_columnNumber);
        }
    }
    catch (...)
    {
        // A failed bind leaves the column unbound.
        LogCurrentFailure(CLASS, "SQLBindCol");
        ard->DropRecord(in_columnNumber);
        throw;
    }
}

void StatementState::SQLBindParameter(SQLUSMALLINT in_parameterNumber, SQLSMALLINT in_inputOutputType,
                                      SQLSMALLINT in_valueType, SQLSMALLINT in_parameterType, SQLULEN in_columnSize,
                                      SQLSMALLINT in_decimalDigits, SQLPOINTER in_parameterValue,
                                      SQLLEN in_bufferLength, SQLLEN* in_strLenOrInd)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_statement.GetLog(), NS, CLASS, "SQLBindParameter");
    DSI::IStatement& dsiStatement = *m_statement.GetDSIStatement();
    DSI::ODBCSemantics& semantics = *Driver::GetDriverUnchecked()->GetSemantics();
    // The hook gets the address of each argument and may replace the values, so it has to run
    // before the checks and before anything is stored. Everything below uses the values it leaves
    // behind.
    semantics.SQLBindParameterPreHook(dsiStatement, &in_parameterNumber, &in_inputOutputType, &in_valueType,
                                      &in_parameterType, &in_columnSize, &in_decimalDigits, &in_parameterValue,
                                      &in_bufferLength, &in_strLenOrInd);

    DSI::IConnection& dsiConnection = *m_statement.GetParentConnection().GetDSIConnection();
    const TypeConversionInfo& conversions = dsiConnection.GetTypeConversionInfo();
    if (!conversions.IsSupportedCType(in_valueType))
    {
        Refuse(DIAG_INVALID_APP_BUFFER_TYPE, "SqlCTypeNotSupported");
    }
    if (!conversions.IsSupportedSQLType(in_parameterType))
    {
        Refuse(DIAG_INVALID_SQL_DATA_TYPE, "SqlTypeNotSupported");
    }
    // SQL_C_DEFAULT stands for the SQL type's own C type, which always converts.
    if ((SQL_C_DEFAULT != in_valueType) &&
        !conversions.CanConvert(conversions.GetTDWTypeForCType(in_valueType),
                                conversions.GetTDWTypeForSqlType(in_parameterType)))
    {
        Refuse(DIAG_RESTRICTED_DATA_TYPE_ATTR_VIOLATION, "DataConvNotSupported");
    }
    // A null buffer is refused only for a pure output parameter of type SQL_C_CHAR or SQL_C_BINARY
    // with a positive length. With length 0 the same call passes.
    if ((SQL_PARAM_OUTPUT == in_inputOutputType) && (nullptr == in_parameterValue) &&
        ((SQL_C_CHAR == in_valueType) || (SQL_C_BINARY == in_valueType)) && (0 < in_bufferLength))
    {
        Refuse(DIAG_INVALID_NULL_PTR, "InvalidNullPointer");
    }

    AppDescriptor& apd = *m_statement.GetAPD();
    ImplParamDescriptor& ipd = *m_statement.GetImplParamDescriptor();
    // Both descriptors stay locked, APD first, until the method ends. The locks sit outside the
    // try block so that the undo in the catch block is covered as well.
    CriticalSectionLock apdLock(apd.GetCriticalSection());
    CriticalSectionLock ipdLock(ipd.GetCriticalSection());
    // The counts before the bind tell the catch block whether this call made a descriptor grow.
    const talvo_int16 apdCount = apd.GetHeader().GetCount();
    const talvo_int16 ipdCount = ipd.GetHeader().GetCount();
    try
    {
        // For pointer fields the pointer itself is the value. The other fields are passed as the
        // address of a local variable that has the field's own width.
        apd.SetField(in_parameterNumber, SQL_DESC_OCTET_LENGTH_PTR, in_strLenOrInd, 0);
        apd.SetField(in_parameterNumber, SQL_DESC_INDICATOR_PTR, in_strLenOrInd, 0);
        talvo_int16 cType = in_valueType;
        apd.SetField(in_parameterNumber, SQL_DESC_CONCISE_TYPE, &cType, 0);
        talvo_int64 bufferLength = in_bufferLength;
        apd.SetField(in_parameterNumber, SQL_DESC_OCTET_LENGTH, &bufferLength, 0);

        talvo_int16 sqlType = in_parameterType;
        // The type is set before length, precision and scale, because in ODBC setting a type gives
        // those fields default values that would overwrite them.
        ipd.SetField(in_parameterNumber, SQL_DESC_CONCISE_TYPE, &sqlType, 0);
        talvo_int16 parameterType = in_inputOutputType;
        ipd.SetField(in_parameterNumber, SQL_DESC_PARAMETER_TYPE, &parameterType, 0);

        const SqlDataTypeUtilities& types = dsiConnection.GetSqlDataTypeUtilities();
        talvo_int16 precision = static_cast<talvo_int16>(in_columnSize);
        talvo_int16 digits = in_decimalDigits;
        // What the column size and decimal digits mean depends on the SQL type, so each family
        // fills different fields. SQL_DECIMAL with size 10 and digits 2 gets precision 10 and
        // scale 2. A type that matches no branch gets none of them.
        if (types.IsCharacterOrBinaryType(in_parameterType))
        {
            // Lengths can exceed 16 bits, so this branch takes the full column size and not the
            // narrowed precision above.
            talvo_uint64 length = in_columnSize;
            ipd.SetField(in_parameterNumber, SQL_DESC_LENGTH, &length, 0);
        }
        else if (types.IsExactNumericType(in_parameterType))
        {
            ipd.SetField(in_parameterNumber, SQL_DESC_PRECISION, &precision, 0);
            ipd.SetField(in_parameterNumber, SQL_DESC_SCALE, &digits, 0);
        }
        else if (types.IsIntegerType(in_parameterType))
        {
            // SQL integer types do not say whether they are signed. For an input parameter the
            // answer is worked out from the C type's metadata, and the flag is written only when
            // ChangeSignedness returns true.
            if (SQL_PARAM_INPUT == in_inputOutputType)
            {
                bool isUnsigned = false;
                if (dsiConnection.GetSqlCDataTypeUtilities().ChangeSignedness(
                        *apd.GetRecord(in_parameterNumber)->GetSqlCData().GetMetadata(),
                        ipd.FindOrCreateRecord(in_parameterNumber)->GetMetadata(), isUnsigned))
                {
                    talvo_int16 unsignedFlag = isUnsigned ? SQL_TRUE : SQL_FALSE;
                    ipd.SetField(in_parameterNumber, SQL_DESC_UNSIGNED, &unsignedFlag, SQL_IS_SMALLINT);
                }
            }
        }
        else if (types.IsApproximateNumericType(in_parameterType))
        {
            ipd.SetField(in_parameterNumber, SQL_DESC_PRECISION, &precision, 0);
        }
        else if (types.IsTimeType(in_parameterType) || (SQL_INTERVAL_SECOND == in_parameterType) ||
                 (SQL_INTERVAL_DAY_TO_SECOND == in_parameterType) || (SQL_INTERVAL_HOUR_TO_SECOND == in_parameterType) ||
                 (SQL_INTERVAL_MINUTE_TO_SECOND == in_parameterType))
        {
            // For these types the decimal digits count fractional seconds, which ODBC keeps in the
            // precision field: SQL_INTERVAL_SECOND with digits 3 gets precision 3.
            ipd.SetField(in_parameterNumber, SQL_DESC_PRECISION, &digits, 0);
        }
        // The data pointer goes last, because in ODBC it is what makes the record bound, and a
        // later change to the record's other fields can unbind it.
        apd.SetField(in_parameterNumber, SQL_DESC_DATA_PTR, in_parameterValue, 0);

        // Still inside the try block and under both locks, so an exception from the hook undoes a
        // new record like any other failure.
        semantics.SQLBindParameterPostHook(
            dsiStatement, in_parameterNumber, ipd.FindOrCreateRecord(in_parameterNumber)->GetParameterType(),
            in_valueType, in_parameterType, in_columnSize, in_decimalDigits, nullptr == in_parameterValue,
            in_bufferLength, ipd.FindOrCreateRecord(in_parameterNumber)->GetMetadata(),
            *apd.GetRecord(in_parameterNumber)->GetSqlCData().GetMetadata());
    }
    catch (...)
    {
        // A bind that created a record takes it away again from whichever descriptor grew.
        LogCurrentFailure(CLASS, "SQLBindParameter");
        // With two parameters bound, a failed bind of number 3 has raised the count from 2 to 3,
        // so record 3 is dropped. A failed rebind of number 1 leaves the count at 2 and its record
        // stays.
        if (apd.GetHeader().GetCount() != apdCount)
        {
            apd.DropRecord(in_parameterNumber);
        }
        if (ipd.GetHeader().GetCount() != ipdCount)
        {
            ipd.DropRecord(in_parameterNumber);
        }
        throw;
    }
}

StatementState* StatementState::SQLCancel()
{
    // Without a running call there is nothing to interrupt, and the cancel has no effect here.
    if (m_statement.IsCallRunning())
    {
        m_statement.GetDSIStatement()->OnCancel();
        QueryManager* queryManager = m_statement.GetQueryManager();
        // A call can be running before a query manager exists, for instance while SQLPrepareW is
        // replacing it.
        if (nullptr != queryManager)
        {
            queryManager->CancelOperation(true);
        }
    }
    return nullptr;
}

StatementState* StatementState::SQLCloseCursor()
{
    RefuseCursorState();
}

void StatementState::SQLDescribeColW(SQLUSMALLINT in_columnNumber, SQLWCHAR* out_columnName, SQLSMALLINT in_bufferLength,
                                     SQLSMALLINT* out_nameLength, SQLSMALLINT* out_dataType, SQLULEN* out_columnSize,
                                     SQLSMALLINT* out_decimalDigits, SQLSMALLINT* out_nullable)
{
    ImplRowDescriptor& ird = *m_statement.GetImplRowDescriptor();
    // Held to the end, so that name, type, size and nullability come from the same description of
    // the column.
    CriticalSectionLock lock(ird.GetCriticalSection());
    if (!ird.HasRecord(in_columnNumber))
    {
        Refuse(DIAG_INVALID_DSCPTR_INDEX, "InvalidDescIndex");
    }
    IWarningListener* listener = m_statement.GetDiagManager();
    // The name is read even when only its length is wanted; the length goes into an int first
    // because it may not fit the caller's 16 bits.
    if ((nullptr != out_columnName) || (nullptr != out_nameLength))
    {
        int nameLength = 0;
        ird.GetField(listener, in_columnNumber, SQL_DESC_NAME, out_columnName, in_bufferLength, &nameLength, true);
        if (nullptr != out_nameLength)
        {
            // A name past the 16-bit length (a long literal's) reports 32766, the most a 16-bit
            // buffer takes with its terminator, rather than a wrapped negative length.
            *out_nameLength = static_cast<SQLSMALLINT>(std::min(nameLength, INT16_MAX - 1));
        }
    }
    // Read even if the caller does not ask for the type, since the column size and the decimal
    // digits below depend on it.
    talvo_int16 type = 0;
    ird.GetField(listener, in_columnNumber, SQL_DESC_CONCISE_TYPE, &type, 0, nullptr, false);
    if (nullptr != out_dataType)
    {
        *out_dataType = type;
    }
    if (nullptr != out_columnSize)
    {
        ReadColumnSize(ird, in_columnNumber, type, out_columnSize);
    }
    if (nullptr != out_decimalDigits)
    {
        // For time and timestamp columns the digits are those of the fractional seconds, held as
        // precision. The old ODBC 2 codes are tested beside the ODBC 3 ones; other types report
        // their scale.
        const bool isTime = (SQL_TYPE_TIME == type) || (SQL_TYPE_TIMESTAMP == type) || (SQL_TIME == type) ||
                            (SQL_TIMESTAMP == type);
        ird.GetField(listener, in_columnNumber, isTime ? SQL_DESC_PRECISION : SQL_DESC_SCALE, out_decimalDigits, 0,
                     nullptr, false);
    }
    if (nullptr != out_nullable)
    {
        ird.GetField(listener, in_columnNumber, SQL_DESC_NULLABLE, out_nullable, 0, nullptr, false);
    }
}

void StatementState::SQLDescribeParam(SQLUSMALLINT, SQLSMALLINT*, SQLULEN*, SQLSMALLINT*, SQLSMALLINT*)
{
    RefuseSequence();
}

StatementStateResult StatementState::SQLExtendedFetch(SQLUSMALLINT, SQLLEN, SQLULEN*, SQLUSMALLINT*)
{
    RefuseSequence();
}

StatementState* StatementState::SQLFreeStmt(SQLUSMALLINT in_option)
{
    // SQL_DESC_COUNT is a 16-bit field, hence the type of this variable, whose address is passed
    // below.
    talvo_int16 zero = 0;
    switch (in_option)
    {
        // This base version has no cursor to close, and ODBC lets SQL_CLOSE succeed then, unlike
        // SQLCloseCursor.
        case SQL_CLOSE:
            return nullptr;
        case SQL_DROP:
            TALVO_ASSERT_MSG(false, "SQLFreeStmt(SQL_DROP) should have been mapped to SQLFreeHandle by DM or CInterface");
            return nullptr;
        case SQL_UNBIND:
            // In ODBC, setting the count to 0 releases the bound records, so this unbinds the
            // columns in one step.
            m_statement.GetARD()->SetHeaderField(SQL_DESC_COUNT, &zero);
            return nullptr;
        case SQL_RESET_PARAMS:
            m_statement.GetAPD()->SetHeaderField(SQL_DESC_COUNT, &zero);
            // A parameter bind writes to both the APD and the implementation descriptor, so a
            // reset has to clean up both.
            m_statement.GetImplParamDescriptor()->ReleaseApplicationRecords();
            return nullptr;
        default:
            Refuse(DIAG_INVALID_ATTR_OPT_IDENT, "InvalidFreeStmtOptionIdent");
    }
}

void StatementState::SQLGetCursorNameW(SQLWCHAR* out_name, SQLSMALLINT in_bufferLength, SQLSMALLINT* out_nameLength)
{
    TalvoWStringHelper::ExtractWStringForODBCReturnValue(m_statement.GetCursorName(), true,
                                                         reinterpret_cast<wchar_t*>(out_name), in_bufferLength,
                                                         out_nameLength, m_statement.GetDiagManager(), nullptr);
}

void StatementState::SQLGetStmtAttrW(SQLINTEGER in_attribute, SQLPOINTER out_value, SQLINTEGER in_bufferLength,
                                     SQLINTEGER* out_stringLength)
{
    m_statement.GetAttributes()->GetAttribute(in_attribute, out_value, in_bufferLength, out_stringLength);
}

void StatementState::SQLNumParams(SQLSMALLINT* out_count)
{
    // With a null pointer the query manager is not even asked for, so its absence raises no error.
    if (nullptr != out_count)
    {
        *out_count = static_cast<SQLSMALLINT>(GetQueryManager().GetNumParams());
    }
}

void StatementState::SQLNumResultCols(SQLSMALLINT* out_count)
{
    if (nullptr == out_count)
    {
        return;
    }
    talvo_int16 count = 0;
    try
    {
        // The count is a header field, which is why record number 0 is passed.
        m_statement.GetIRD()->GetField(m_statement.GetDiagManager(), 0, SQL_DESC_COUNT, &count, 0, nullptr, false);
    }
    catch (const NoDataException&)
    {
        // A result without columns: the IRD has no record to count.
        count = 0;
    }
    *out_count = count;
}

StatementStateResult StatementState::SQLParamData(SQLPOINTER*)
{
    RefuseSequence();
}

StatementStateResult StatementState::SQLPrepareW(SQLWCHAR* in_text, SQLINTEGER in_length)
{
    if (nullptr == in_text)
    {
        Refuse(DIAG_INVALID_NULL_PTR, "InvalidNullPointer");
    }
    // Only a length of exactly 0 is refused. Negative values go on to InternalPrepare, among them
    // SQL_NTS (-3), which marks null-terminated text.
    if (0 == in_length)
    {
        Refuse(DIAG_INVALID_STR_OR_BUFFER_LENGTH, "InvalidStrOrBuffLen");
    }
    // This comes before the old query manager is dropped, so a failed transaction start leaves an
    // earlier prepare in place.
    if (!m_statement.GetParentConnection().BeginTransaction(&m_statement))
    {
        return {nullptr, SQL_ERROR};
    }
    // The old query manager goes before the new one is made, so the two never overlap. If
    // InternalPrepare throws, the statement is left without one.
    m_statement.ReplaceQueryManager(nullptr);
    m_statement.ReplaceQueryManager(InternalPrepare(in_text, in_length, false));
    // MoveToNextResult reads this flag to decide whether the statement falls back to a prepared
    // state once the results run out.
    m_statement.SetPreparedBySQLPrepare(true);
    return {nullptr, SQL_SUCCESS};
}

StatementStateResult StatementState::PrepareIntoPreparedState(SQLWCHAR* in_text, SQLINTEGER in_length)
{
    // Named with its class so that this exact version runs, even if the current state has its own
    // SQLPrepareW.
    const StatementStateResult prepared = StatementState::SQLPrepareW(in_text, in_length);
    if (SQL_ERROR == prepared.second)
    {
        return {nullptr, SQL_ERROR};
    }
    return {MakePreparedState(), prepared.second};
}

StatementState* StatementState::MakePreparedState()
{
    // The choice rests on whether the prepare could describe its columns: StatementState3 has
    // metadata, StatementState2 has none.
    if (nullptr != GetQueryManager().GetPrepareMetadata())
    {
        return new StatementState3(m_statement);
    }
    return new StatementState2(m_statement);
}

// The row descriptor may still describe the last result's columns, so it is filled again from the
// prepare's metadata, after the query manager has been told that the results are finished.
StatementState* StatementState::ReturnToPreparedState()
{
    QueryManager& queryManager = GetQueryManager();
    queryManager.NotifyDoneWithResults();
    m_statement.GetImplRowDescriptor()->PopulateRecords(queryManager.GetPrepareMetadata());
    return new StatementState3(m_statement);
}

StatementStateResult StatementState::SQLPutData(SQLPOINTER, SQLLEN)
{
    RefuseSequence();
}

void StatementState::SQLRowCount(SQLLEN* out_rowCount)
{
    if (nullptr == out_rowCount)
    {
        return;
    }
    DSI::IResult* result = GetQueryManager().GetCurrentResult();
    if (nullptr == result)
    {
        TALVO_THROW(ODBCInternalException("InvalidExecResults"));
    }
    talvo_uint64 count = 0;
    // False means that the data source does not know the count, which ODBC reports as -1.
    if (!result->GetRowCount(count))
    {
        *out_rowCount = -1;
        return;
    }
    // The count is unsigned but the caller's type is signed. 9223372036854775807 has a clear top
    // bit and fits; one more sets the bit and would turn negative, so it becomes -1 with a warning
    // that carries the real number.
    if (0 == (count >> 63))
    {
        *out_rowCount = static_cast<SQLLEN>(count);
        return;
    }
    TALVO_TRACE(3, "Rowcount returned from DSII (%llu) was truncated. Returning ROW_COUNT_UNKNOWN instead.",
                static_cast<unsigned long long>(count));
    m_statement.GetDiagManager()->PostWarning(DIAG_GENERAL_WARNING, ODBC_ERROR, talvo_wstring("SQLRowcountTruncation"),
                                              std::vector<talvo_wstring>{talvo_wstring(std::to_string(count))},
                                              NO_ROW_NUMBER, NO_COLUMN_NUMBER);
    *out_rowCount = -1;
}

void StatementState::SQLSetCursorNameW(SQLWCHAR* in_name, SQLSMALLINT in_length)
{
    // The name goes through the connection because ODBC requires cursor names to be unique within
    // a connection, which one statement cannot check alone.
    m_statement.GetParentConnection().SetCursorNameForStatement(ToWString(in_name, in_length), m_statement);
}

void StatementState::SQLSetStmtAttrW(SQLINTEGER in_attribute, SQLPOINTER in_value, SQLINTEGER in_stringLength)
{
    m_statement.GetAttributes()->SetAttribute(in_attribute, in_value, in_stringLength);
}

void StatementState::DoColAttributeAllFields(SQLUSMALLINT in_columnNumber, SQLUSMALLINT in_fieldIdentifier,
                                             SQLPOINTER out_characterAttribute, SQLSMALLINT in_bufferLength,
                                             SQLSMALLINT* out_stringLength, SQLLEN* out_numericAttribute)
{
    ImplRowDescriptor& ird = *m_statement.GetImplRowDescriptor();
    CriticalSectionLock lock(ird.GetCriticalSection());
    // These descriptor fields are refused by name, before the general lookup by field type could
    // answer them.
    switch (in_fieldIdentifier)
    {
        case SQL_DESC_ARRAY_STATUS_PTR:
        case SQL_DESC_DATETIME_INTERVAL_PRECISION:
        case SQL_DESC_ROWS_PROCESSED_PTR:
        case SQL_DESC_DATETIME_INTERVAL_CODE:
        case SQL_DESC_ALLOC_TYPE:
            Refuse(DIAG_INVALID_DSCPTR_FIELD_IDENT, "InvalidColAttrFieldIdent");
        default:
            break;
    }
    IWarningListener* listener = m_statement.GetDiagManager();
    DSI::IConnection& dsiConnection = *m_statement.GetParentConnection().GetDSIConnection();
    SqlDataTypeUtilities& types = dsiConnection.GetSqlDataTypeUtilities();
    try
    {
        short field = static_cast<short>(in_fieldIdentifier);
        // The replacements matter only to a numeric answer. For an exact numeric column the octet
        // length is taken from the display size, and for an approximate one the length is taken
        // from the precision.
        if (nullptr != out_numericAttribute)
        {
            talvo_int16 type = 0;
            ird.GetField(listener, in_columnNumber, SQL_DESC_CONCISE_TYPE, &type, 0, nullptr, false);
            if ((SQL_DESC_OCTET_LENGTH == field) && types.IsExactNumericType(type))
            {
                field = SQL_DESC_DISPLAY_SIZE;
            }
            else if ((SQL_DESC_LENGTH == field) && types.IsApproximateNumericType(type))
            {
                field = SQL_DESC_PRECISION;
            }
        }
        // Reported as the string length of every numeric field, matching the 8 bytes of a 64-bit
        // SQLLEN; a string field overwrites it with its real length.
        int stringLength = 8;
        const DescFieldType kind = DescriptorHelper::GetFieldType(field, types);
        switch (kind)
        {
            case DESC_FIELD_STRING:
                ird.GetField(listener, in_columnNumber, field, out_characterAttribute, in_bufferLength, &stringLength,
                             false);
                break;
            case DESC_FIELD_SMALLINT:
            {
                // The value is read at the field's own width and then widened. Read straight into
                // an SQLLEN, a 16-bit field would fill only two of its bytes, while this way -1
                // stays -1.
                talvo_int16 value = 0;
                ird.GetField(listener, in_columnNumber, field, &value, 0, nullptr, false);
                if (nullptr != out_numericAttribute) *out_numericAttribute = value;
                break;
            }
            case DESC_FIELD_USMALLINT:
            {
                // Unsigned, so that 65535 is widened to 65535 and not to -1.
                talvo_uint16 value = 0;
                ird.GetField(listener, in_columnNumber, field, &value, 0, nullptr, false);
                if (nullptr != out_numericAttribute) *out_numericAttribute = value;
                break;
            }
            case DESC_FIELD_INTEGER:
            {
                talvo_int32 value = 0;
                ird.GetField(listener, in_columnNumber, field, &value, 0, nullptr, false);
                if (nullptr != out_numericAttribute) *out_numericAttribute = value;
                break;
            }
            case DESC_FIELD_UINTEGER:
            {
                talvo_uint32 value = 0;
                ird.GetField(listener, in_columnNumber, field, &value, 0, nullptr, false);
                if (nullptr != out_numericAttribute) *out_numericAttribute = value;
                break;
            }
            case DESC_FIELD_LEN:
            case DESC_FIELD_ULEN:
                // These fields are already as wide as the caller's variable, so they are written
                // directly, and skipped when there is none.
                if (nullptr != out_numericAttribute)
                {
                    ird.GetField(listener, in_columnNumber, field, out_numericAttribute, 0, nullptr, false);
                }
                break;
            default:
                Refuse(DIAG_INVALID_DSCPTR_FIELD_IDENT, "InvalidDescFieldIdent");
        }
        if (nullptr != out_stringLength)
        {
            // The caller's length has 16 bits: 40000 would wrap to a negative number, so it is
            // reported as 32767.
            if (32768 <= stringLength)
            {
                // A failure to write the log line is swallowed, because it must not spoil an
                // attribute that was read successfully.
                try
                {
                    TALVO_LOG_WARNING(m_statement.GetLog(), NS, CLASS, "DoColAttributeAllFields",
                                      "Output string length truncated from %d to %d", stringLength, 32767);
                }
                catch (...)
                {
                }
                stringLength = 32767;
            }
            *out_stringLength = static_cast<SQLSMALLINT>(stringLength);
        }
        if ((nullptr != out_numericAttribute) && (DESC_FIELD_STRING != kind))
        {
            // The hook may still change the value. It is given the field the caller asked for, not
            // the one put in its place above.
            Driver::GetDriverUnchecked()->GetSemantics()->SQLColAttributePostHook(
                *m_statement.GetDSIStatement(), ird.GetColumn(in_columnNumber), in_fieldIdentifier, out_numericAttribute);
        }
    }
    catch (const NoDataException&)
    {
        // A column number without a record is the caller's mistake, so it is reported as an
        // invalid index and not as missing data.
        Refuse(DIAG_INVALID_DSCPTR_INDEX, "InvalidDescIndex");
    }
}

// Answers when only the number of columns may be asked for: any other field is refused, and no
// column number is needed.
void StatementState::DoColAttributeOnlyCount(SQLUSMALLINT in_fieldIdentifier, SQLSMALLINT* out_stringLength,
                                             SQLLEN* out_numericAttribute)
{
    if (SQL_DESC_COUNT != in_fieldIdentifier)
    {
        Refuse(DIAG_INVALID_DSCPTR_FIELD_IDENT, "InvalidDescFieldIdent");
    }
    if (nullptr != out_stringLength)
    {
        *out_stringLength = 8;
    }
    if (nullptr != out_numericAttribute)
    {
        ImplRowDescriptor& ird = *m_statement.GetImplRowDescriptor();
        CriticalSectionLock lock(ird.GetCriticalSection());
        talvo_int16 count = 0;
        try
        {
            ird.GetField(m_statement.GetDiagManager(), 0, SQL_DESC_COUNT, &count, 0, nullptr, false);
        }
        catch (const NoDataException&)
        {
            // An empty row descriptor reports 0 columns instead of failing.
            count = 0;
        }
        *out_numericAttribute = count;
    }
}

// Advances to the next result and picks the state that suits it. in_fromCursor says whether the
// caller is leaving a cursor state, which decides how much has to be put back.
StatementStateResult StatementState::MoveToNextResult(bool in_fromCursor)
{
    if (!m_statement.GetParentConnection().BeginTransaction(&m_statement))
    {
        return {nullptr, SQL_ERROR};
    }
    QueryManager& queryManager = GetQueryManager();
    DiagManager& diagnostics = *m_statement.GetDiagManager();
    if (!queryManager.MoveToNextResult())
    {
        diagnostics.OnNoResult();
        // With no result left there are three ways out. A statement run without SQLPrepare returns
        // to StatementState1. A prepared one leaving a cursor gets its prepare-time columns back
        // through ReturnToPreparedState, and a prepared one without a cursor goes to
        // StatementState2.
        if (!m_statement.GetPreparedBySQLPrepare())
        {
            return {new StatementState1(m_statement), SQL_NO_DATA};
        }
        if (in_fromCursor)
        {
            return {ReturnToPreparedState(), SQL_NO_DATA};
        }
        return {new StatementState2(m_statement), SQL_NO_DATA};
    }
    DSI::IResult* result = queryManager.GetCurrentResult();
    if (nullptr == result)
    {
        TALVO_THROW(ODBCInternalException("InvalidStmtResultType"));
    }
    // The descriptor is refilled before the new state is returned, so that describe calls see this
    // result's columns and not the previous ones.
    m_statement.GetImplRowDescriptor()->PopulateRecords(result->GetSelectColumns());
    const DSI::DSIResultType type = result->GetResultType();
    diagnostics.OnNewResult(*result);
    if (DSI::DSI_RESULT_SET == type)
    {
        return {new StatementState5(m_statement), SQL_SUCCESS};
    }
    if (DSI::DSI_ROW_COUNT != type)
    {
        TALVO_THROW(ODBCInternalException("InvalidStmtResultType"));
    }
    // A caller without a cursor is already in a suitable state for a row count, so null keeps it
    // there; one with a cursor has to leave it.
    return {in_fromCursor ? new StatementState4(m_statement) : nullptr, SQL_SUCCESS};
}

talvo_uint16 StatementState::GetCursorBehavior(SQLSMALLINT in_completionType)
{
    if ((SQL_COMMIT != in_completionType) && (SQL_ROLLBACK != in_completionType))
    {
        Refuse(DIAG_GENERAL_ERROR, "InvalidTransType");
    }
    // Commit and rollback have separate settings, since a data source may keep cursors open after
    // one and close them after the other.
    const SQLUSMALLINT info = (SQL_COMMIT == in_completionType) ? SQL_CURSOR_COMMIT_BEHAVIOR : SQL_CURSOR_ROLLBACK_BEHAVIOR;
    return m_statement.GetParentConnection().GetInfo(info)->GetUInt16Value();
}

void StatementState::ReadColumnSize(const Descriptor& in_descriptor, unsigned short in_record, talvo_int16 in_type,
                                    SQLULEN* out_size)
{
    IWarningListener* listener = m_statement.GetDiagManager();
    // The driver property is looked up only for approximate numeric types, as && stops at the
    // first false condition.
    const bool fromPrecision =
        m_statement.GetParentConnection().GetDSIConnection()->GetSqlDataTypeUtilities().IsApproximateNumericType(in_type) &&
        (1 == DSI::DSIDriverSingleton::GetDSIDriver()
                  ->GetProperty(DSI::DSI_DRIVER_APPROX_NUMERIC_SIZE_FROM_PRECISION)
                  ->GetUInt32Value());
    if (fromPrecision)
    {
        // Precision is a 16-bit field, so it cannot be read straight into the caller's SQLULEN. A
        // precision of 15 gives 15, while SQL_NO_TOTAL (-4) gives 0 instead of a huge unsigned
        // number.
        talvo_int16 precision = 0;
        in_descriptor.GetField(listener, in_record, SQL_DESC_PRECISION, &precision, 0, nullptr, false);
        *out_size = static_cast<SQLULEN>(static_cast<SQLLEN>((SQL_NO_TOTAL == precision) ? 0 : precision));
        return;
    }
    in_descriptor.GetField(listener, in_record, SQL_DESC_LENGTH, out_size, 0, nullptr, false);
}

// Has two stages with different failures. An error while executing is returned with
// StatementState1, whereas an error while choosing the next state, after a successful run, is
// rethrown.
StatementStateResult StatementState::ExecDirectOrFallBack(SQLWCHAR* in_text, SQLINTEGER in_length,
                                                          const char* in_className)
{
    SQLRETURN code = SQL_ERROR;
    try
    {
        code = DoExecDirect(in_text, in_length);
    }
    catch (...)
    {
        // An exception leaving here could not carry a new state, so the failure becomes a return
        // value and is posted in this place.
        StatementState* next = new StatementState1(m_statement);
        PostCurrentFailure(in_className, "SQLExecDirectW");
        return {next, SQL_ERROR};
    }
    if (SQL_ERROR == code)
    {
        // Nothing was thrown in this case, so there is no current exception to post; only the
        // state changes.
        return {new StatementState1(m_statement), SQL_ERROR};
    }
    try
    {
        if (SQL_NEED_DATA == code)
        {
            return {new StatementState8(m_statement, NEED_DATA_SOURCE_EXEC_DIRECT), code};
        }
        // The code is passed on as it is, while the state depends only on the result. SQL_NO_DATA
        // therefore also asks for the current result here, unlike in MakeStateAfterExecute.
        return {MakeStateForCurrentResult(), code};
    }
    catch (...)
    {
        LogCurrentFailure(in_className, "SQLExecDirectW");
        // The execution has already left a query manager behind. It is dropped so that no results
        // remain without a state that matches them.
        m_statement.ReplaceQueryManager(nullptr);
        throw;
    }
}

StatementStateResult StatementState::CatalogOrFallBack(CatalogFunctionId in_id, const std::vector<Variant>& in_arguments,
                                                       const char* in_className)
{
    try
    {
        DoExecuteCatalogFunction(in_id, in_arguments);
        // A catalog function always produces a result set, so the next state needs no look at the
        // result type.
        return {new StatementState5(m_statement), SQL_SUCCESS};
    }
    catch (...)
    {
        StatementState* next = new StatementState1(m_statement);
        PostCurrentFailure(in_className, "ExecuteCatalogFunction");
        return {next, SQL_ERROR};
    }
}

namespace
{
    /// The argument is the text in_text exactly (a NULL argument is not).
    bool ArgumentIs(const std::vector<Variant>& in_arguments, size_t in_index, const char* in_text)
    {
        // The index and the type are tested before the text is read, so a short argument list or a
        // null argument gives false instead of an error.
        return (in_index < in_arguments.size()) && (Variant::TYPE_WSTRING == in_arguments[in_index].GetValueType()) &&
               (in_arguments[in_index].GetWStringValue() == talvo_wstring(in_text));
    }
}

void StatementState::DoExecuteCatalogFunction(CatalogFunctionId in_id, const std::vector<Variant>& in_arguments)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_statement.GetLog(), NS, CLASS, "ExecuteCatalogFunction");
    // With this attribute on, ODBC treats the arguments as identifiers and not as patterns, so "%"
    // loses its special meaning and the listing forms below do not apply.
    const bool isMetadataId = SQL_TRUE == m_statement.GetAttribute(SQL_ATTR_METADATA_ID)->GetUIntNativeValue();
    CatalogFunctionId id = in_id;
    // The three listing forms of SQLTables.
    if ((CATALOG_FUNCTION_TABLES == id) && !isMetadataId)
    {
        if (ArgumentIs(in_arguments, 0, "%") && ArgumentIs(in_arguments, 1, "") && ArgumentIs(in_arguments, 2, ""))
        {
            id = CATALOG_FUNCTION_TABLES_CATALOGS;
        }
        else if (ArgumentIs(in_arguments, 0, "") && ArgumentIs(in_arguments, 1, "%") && ArgumentIs(in_arguments, 2, ""))
        {
            id = CATALOG_FUNCTION_TABLES_SCHEMAS;
        }
        else if (ArgumentIs(in_arguments, 0, "") && ArgumentIs(in_arguments, 1, "") && ArgumentIs(in_arguments, 2, "") &&
                 ArgumentIs(in_arguments, 3, "%"))
        {
            id = CATALOG_FUNCTION_TABLES_TABLE_TYPES;
        }
    }
    // Both checks use the id chosen above, and they run before the statement's old query manager
    // is given up.
    CatalogFunctionUtilities::ValidateParametersForCatalogFunction(m_statement, id, in_arguments, isMetadataId);
    CatalogFunctionUtilities::CheckOptionalFeaturesSupportedForCatalogFunction(m_statement, id, in_arguments,
                                                                              isMetadataId);
    const DSI::DSIMetadataTableID tableId = CatalogFunctionInfo::GetInstance().GetDSIMetadataTableIdForCatalogFunctionId(id);

    // Earlier results are released before the data engine is asked for new ones. If a later step
    // throws, the statement has no query manager, and CatalogOrFallBack moves it to
    // StatementState1.
    m_statement.ReplaceQueryManager(nullptr);
    DSI::IDataEngine& dataEngine = m_statement.GetOrCreateDataEngine();
    Connection& connection = m_statement.GetParentConnection();
    const talvo_wstring escape = connection.GetInfo(SQL_SEARCH_PATTERN_ESCAPE)->GetWStringValue();
    const talvo_wstring quote = connection.GetInfo(SQL_IDENTIFIER_QUOTE_CHAR)->GetWStringValue();
    // The last point at which a cancel can stop the call before the metadata query is made.
    m_statement.CheckAndThrowCanceledOperation();

    AutoPtr<DSI::IResult> result;
    if (DSI::DSI_MT_SCHEMAS_ONLY == tableId)
    {
        // The caller's arguments are const, so the schema listing works on a copy in which the
        // catalog filter is replaced. at() throws if the list is empty.
        std::vector<Variant> arguments(in_arguments);
        arguments.at(0) = Variant(CatalogFunctionUtilities::GetFilterForNullCatalog(tableId, m_statement, false));
        result = dataEngine.MakeNewMetadataResult(tableId, arguments, escape, quote, isMetadataId);
    }
    else
    {
        result = dataEngine.MakeNewMetadataResult(tableId, in_arguments, escape, quote, isMetadataId);
    }
    // The columns must be read before the next line, which moves the result into the query manager
    // and leaves this pointer without it.
    m_statement.GetImplRowDescriptor()->PopulateRecords(result->GetSelectColumns());
    m_statement.ReplaceQueryManager(new CatalogQueryManager(std::move(result), m_statement));
    // A catalog result has no prepared text to return to, so MoveToNextResult must later end in
    // StatementState1.
    m_statement.SetPreparedBySQLPrepare(false);
}
