// The statement exports that run as tasks, and SQLGetData with its short road.

#include "DSI/Core/IStatement.h"
#include "ODBC/CInterface/CInterface.h"
#include "ODBC/CInterface/DoTask.h"
#include "ODBC/CInterface/StatementTasks.h"
#include "ODBC/Driver/Driver.h"
#include "ODBC/Driver/DriverSingleton.h"
#include "ODBC/Statement/Statement.h"
#include "ODBC/Statement/StatementGetData.h"
#include "Tools/TalvoTrace.h"

using namespace Talvo::ODBC;
using namespace Talvo::Support;

// The task exports share one shape: the arguments are packed into the task's TaskParameters, and
// RunTaskExport is told by its template argument which task to run. For text functions, false
// selects the narrow variant and true the wide one. Only the pointer and the length are packed
// here; narrow text is converted later, in the task's DoSynchronously.
TALVO_ODBC_EXPORT SQLRETURN SQL_API SQLExecDirect(SQLHSTMT StatementHandle, SQLCHAR* StatementText,
                                                  SQLINTEGER TextLength)
{
    SQLExecDirectTask<false>::TaskParameters parameters{StatementText, TextLength};
    return RunTaskExport<SQLExecDirectTask<false>>("SQLExecDirect", __LINE__, StatementHandle, parameters);
}

// The wide task's constructor copies the statement text and points its own parameters at the copy,
// so a task that is still running does not read the buffer passed in here.
TALVO_ODBC_EXPORT SQLRETURN SQL_API SQLExecDirectW(SQLHSTMT StatementHandle, SQLWCHAR* StatementText,
                                                   SQLINTEGER TextLength)
{
    SQLExecDirectTask<true>::TaskParameters parameters{StatementText, TextLength};
    return RunTaskExport<SQLExecDirectTask<true>>("SQLExecDirectW", __LINE__, StatementHandle, parameters);
}

// TextLength is not judged here, so SQL_NTS reaches the task as it is and is resolved where the
// text is converted or copied.
TALVO_ODBC_EXPORT SQLRETURN SQL_API SQLPrepare(SQLHSTMT StatementHandle, SQLCHAR* StatementText, SQLINTEGER TextLength)
{
    SQLPrepareTask<false>::TaskParameters parameters{StatementText, TextLength};
    return RunTaskExport<SQLPrepareTask<false>>("SQLPrepare", __LINE__, StatementHandle, parameters);
}

TALVO_ODBC_EXPORT SQLRETURN SQL_API SQLPrepareW(SQLHSTMT StatementHandle, SQLWCHAR* StatementText,
                                                SQLINTEGER TextLength)
{
    SQLPrepareTask<true>::TaskParameters parameters{StatementText, TextLength};
    return RunTaskExport<SQLPrepareTask<true>>("SQLPrepareW", __LINE__, StatementHandle, parameters);
}

// The statement is the only input, yet an empty TaskParameters object is still needed because
// RunTaskExport takes one.
TALVO_ODBC_EXPORT SQLRETURN SQL_API SQLExecute(SQLHSTMT StatementHandle)
{
    SQLExecuteTask::TaskParameters parameters{};
    return RunTaskExport<SQLExecuteTask>("SQLExecute", __LINE__, StatementHandle, parameters);
}

TALVO_ODBC_EXPORT SQLRETURN SQL_API SQLFetch(SQLHSTMT StatementHandle)
{
    SQLFetchTask::TaskParameters parameters{};
    return RunTaskExport<SQLFetchTask>("SQLFetch", __LINE__, StatementHandle, parameters);
}

// Both arguments are plain values, so the task refers to no memory of the application through
// them.
TALVO_ODBC_EXPORT SQLRETURN SQL_API SQLFetchScroll(SQLHSTMT StatementHandle, SQLSMALLINT FetchOrientation,
                                                   SQLLEN FetchOffset)
{
    SQLFetchScrollTask::TaskParameters parameters{FetchOrientation, FetchOffset};
    return RunTaskExport<SQLFetchScrollTask>("SQLFetchScroll", __LINE__, StatementHandle, parameters);
}

// Only the address is packed, not the data. StrLen_or_Ind may be an indicator instead of a length,
// so it must not be treated as a byte count at this level.
TALVO_ODBC_EXPORT SQLRETURN SQL_API SQLPutData(SQLHSTMT StatementHandle, SQLPOINTER Data, SQLLEN StrLen_or_Ind)
{
    SQLPutDataTask::TaskParameters parameters{Data, StrLen_or_Ind};
    return RunTaskExport<SQLPutDataTask>("SQLPutData", __LINE__, StatementHandle, parameters);
}

// Value is an output: the statement stores a pointer through it, which is why the parameters hold
// a pointer to a pointer.
TALVO_ODBC_EXPORT SQLRETURN SQL_API SQLParamData(SQLHSTMT StatementHandle, SQLPOINTER* Value)
{
    SQLParamDataTask::TaskParameters parameters{Value};
    return RunTaskExport<SQLParamDataTask>("SQLParamData", __LINE__, StatementHandle, parameters);
}

TALVO_ODBC_EXPORT SQLRETURN SQL_API SQLMoreResults(SQLHSTMT StatementHandle)
{
    SQLMoreResultsTask::TaskParameters parameters{};
    return RunTaskExport<SQLMoreResultsTask>("SQLMoreResults", __LINE__, StatementHandle, parameters);
}

TALVO_ODBC_EXPORT SQLRETURN SQL_API SQLNumParams(SQLHSTMT StatementHandle, SQLSMALLINT* ParameterCountPtr)
{
    SQLNumParamsTask::TaskParameters parameters{ParameterCountPtr};
    return RunTaskExport<SQLNumParamsTask>("SQLNumParams", __LINE__, StatementHandle, parameters);
}

TALVO_ODBC_EXPORT SQLRETURN SQL_API SQLNumResultCols(SQLHSTMT StatementHandle, SQLSMALLINT* ColumnCount)
{
    SQLNumResultColsTask::TaskParameters parameters{ColumnCount};
    return RunTaskExport<SQLNumResultColsTask>("SQLNumResultCols", __LINE__, StatementHandle, parameters);
}

// The braces fill the parameters by position. DecimalDigitsPtr and NullablePtr have the same type,
// so swapping them would compile and silently exchange the two results.
TALVO_ODBC_EXPORT SQLRETURN SQL_API SQLDescribeParam(SQLHSTMT StatementHandle, SQLUSMALLINT ParameterNumber,
                                                     SQLSMALLINT* DataTypePtr, SQLULEN* ParameterSizePtr,
                                                     SQLSMALLINT* DecimalDigitsPtr, SQLSMALLINT* NullablePtr)
{
    SQLDescribeParamTask::TaskParameters parameters{ParameterNumber, DataTypePtr, ParameterSizePtr, DecimalDigitsPtr,
                                                    NullablePtr};
    return RunTaskExport<SQLDescribeParamTask>("SQLDescribeParam", __LINE__, StatementHandle, parameters);
}

TALVO_ODBC_EXPORT SQLRETURN SQL_API SQLSetPos(SQLHSTMT StatementHandle, SQLSETPOSIROW RowNumber,
                                              SQLUSMALLINT Operation, SQLUSMALLINT LockType)
{
    SQLSetPosTask::TaskParameters parameters{RowNumber, Operation, LockType};
    return RunTaskExport<SQLSetPosTask>("SQLSetPos", __LINE__, StatementHandle, parameters);
}

// The only input is a number, so there is no text to convert and the narrow and wide exports can
// share one task type. They differ only in the name they report.
TALVO_ODBC_EXPORT SQLRETURN SQL_API SQLGetTypeInfo(SQLHSTMT StatementHandle, SQLSMALLINT DataType)
{
    SQLGetTypeInfoTask::TaskParameters parameters{DataType};
    return RunTaskExport<SQLGetTypeInfoTask>("SQLGetTypeInfo", __LINE__, StatementHandle, parameters);
}

TALVO_ODBC_EXPORT SQLRETURN SQL_API SQLGetTypeInfoW(SQLHSTMT StatementHandle, SQLSMALLINT DataType)
{
    SQLGetTypeInfoTask::TaskParameters parameters{DataType};
    return RunTaskExport<SQLGetTypeInfoTask>("SQLGetTypeInfoW", __LINE__, StatementHandle, parameters);
}

// The order of the braces has to match the members of TaskParameters. NameLengthPtr, DataTypePtr,
// DecimalDigitsPtr and NullablePtr are all SQLSMALLINT pointers, so the compiler would not notice
// a mix-up among them.
TALVO_ODBC_EXPORT SQLRETURN SQL_API SQLDescribeCol(SQLHSTMT StatementHandle, SQLUSMALLINT ColumnNumber,
                                                   SQLCHAR* ColumnName, SQLSMALLINT BufferLength,
                                                   SQLSMALLINT* NameLengthPtr, SQLSMALLINT* DataTypePtr,
                                                   SQLULEN* ColumnSizePtr, SQLSMALLINT* DecimalDigitsPtr,
                                                   SQLSMALLINT* NullablePtr)
{
    SQLDescribeColTask<false>::TaskParameters parameters{ColumnNumber,  ColumnName,       BufferLength, NameLengthPtr,
                                                         DataTypePtr,   ColumnSizePtr,    DecimalDigitsPtr,
                                                         NullablePtr};
    return RunTaskExport<SQLDescribeColTask<false>>("SQLDescribeCol", __LINE__, StatementHandle, parameters);
}

// BufferLength counts characters here, and the task multiplies it by the unit size when it
// allocates its own name buffer.
TALVO_ODBC_EXPORT SQLRETURN SQL_API SQLDescribeColW(SQLHSTMT StatementHandle, SQLUSMALLINT ColumnNumber,
                                                    SQLWCHAR* ColumnName, SQLSMALLINT BufferLength,
                                                    SQLSMALLINT* NameLengthPtr, SQLSMALLINT* DataTypePtr,
                                                    SQLULEN* ColumnSizePtr, SQLSMALLINT* DecimalDigitsPtr,
                                                    SQLSMALLINT* NullablePtr)
{
    SQLDescribeColTask<true>::TaskParameters parameters{ColumnNumber,  ColumnName,       BufferLength, NameLengthPtr,
                                                        DataTypePtr,   ColumnSizePtr,    DecimalDigitsPtr,
                                                        NullablePtr};
    return RunTaskExport<SQLDescribeColTask<true>>("SQLDescribeColW", __LINE__, StatementHandle, parameters);
}

// FieldIdentifier decides whether the answer is text or a number. The export passes both output
// pointers on and leaves that choice to the task, which asks DescriptorHelper::IsStringField.
TALVO_ODBC_EXPORT SQLRETURN SQL_API SQLColAttribute(SQLHSTMT StatementHandle, SQLUSMALLINT ColumnNumber,
                                                    SQLUSMALLINT FieldIdentifier, SQLPOINTER CharacterAttributePtr,
                                                    SQLSMALLINT BufferLength, SQLSMALLINT* StringLengthPtr,
                                                    SQLLEN* NumericAttributePtr)
{
    SQLColAttributeTask<false>::TaskParameters parameters{ColumnNumber, FieldIdentifier, CharacterAttributePtr,
                                                          BufferLength, StringLengthPtr, NumericAttributePtr};
    return RunTaskExport<SQLColAttributeTask<false>>("SQLColAttribute", __LINE__, StatementHandle, parameters);
}

// For a text field BufferLength counts bytes, unlike in SQLDescribeColW, so the task allocates
// exactly that many bytes.
TALVO_ODBC_EXPORT SQLRETURN SQL_API SQLColAttributeW(SQLHSTMT StatementHandle, SQLUSMALLINT ColumnNumber,
                                                     SQLUSMALLINT FieldIdentifier, SQLPOINTER CharacterAttributePtr,
                                                     SQLSMALLINT BufferLength, SQLSMALLINT* StringLengthPtr,
                                                     SQLLEN* NumericAttributePtr)
{
    SQLColAttributeTask<true>::TaskParameters parameters{ColumnNumber, FieldIdentifier, CharacterAttributePtr,
                                                         BufferLength, StringLengthPtr, NumericAttributePtr};
    return RunTaskExport<SQLColAttributeTask<true>>("SQLColAttributeW", __LINE__, StatementHandle, parameters);
}

namespace
{
    /// SQLGetData's frame with its start and end events, or without the call counted in the
    /// statement's container: the roads the export's own frame leaves out of line.
    __attribute__((noinline)) SQLRETURN GetDataOffTheShortRoad(Driver& in_driver, Statement& in_statement,
                                                               SQLUSMALLINT in_columnNumber, SQLSMALLINT in_targetType,
                                                               SQLPOINTER out_targetValue, SQLLEN in_bufferLength,
                                                               SQLLEN* out_strLenOrInd)
    {
        // This object has to stay in scope until GetDataFrame has returned, so that the end event
        // comes after the work.
        EventHandlerHelper events(SQL_API_SQLGETDATA);
        // The handler is fixed when the driver starts: without one there is nothing to announce.
        if (nullptr != in_driver.GetEventHandler())
        {
            StartEvent(events, in_statement);
        }
        // The first argument is false because both callers get here only with cancelling and
        // asynchronous running of SQLGetData switched off.
        return in_statement.GetDataFrame(false, in_columnNumber, in_targetType, out_targetValue, in_bufferLength,
                                         out_strLenOrInd);
    }
}

// Reads one column value by one of three roads. If the driver allows SQLGetData to be cancelled or
// run asynchronously, it becomes a task like the other exports. If asynchronous execution is
// disabled altogether or an event handler is set, it goes through GetDataOffTheShortRoad.
// Otherwise it calls GetDataFrame directly, once the handle has been found and the statement has
// admitted the call.
TALVO_ODBC_EXPORT SQLRETURN SQL_API SQLGetData(SQLHSTMT StatementHandle, SQLUSMALLINT ColumnNumber,
                                               SQLSMALLINT TargetType, SQLPOINTER TargetValue, SQLLEN BufferLength,
                                               SQLLEN* StrLen_or_Ind)
{
    LeafDriverCall driverCall("SQLGetData", __LINE__);
    // Admission is tested before the handle is looked up, so there is no statement yet to hold a
    // record and the refusal is a bare SQL_ERROR.
    if (!driverCall.IsAdmitted())
    {
        return SQL_ERROR;
    }
    // Declared ahead of the branch, so its lifetime covers the task as well as the direct call.
    FPExceptionDisabler fpGuard;
    if (Driver::s_allowSqlGetDataToBeCancelledOrRunAsynchronously)
    {
        SQLGetDataTask::TaskParameters parameters{ColumnNumber, TargetType, TargetValue, BufferLength, StrLen_or_Ind};
        return DoTask<SQLGetDataTask>("SQLGetData", StatementHandle, parameters);
    }
    // Once per cell: no entry records, no task, no allocation.
    try
    {
        // The driver read once, in place: the lookup and the event check share it.
        Driver& driver = *DriverSingleton::s_driverSingleton.GetInstanceUnlocked();
        // The call object stays alive to the end of the try block, so the handle remains announced
        // for as long as the statement is in use.
        CallOnHandle<Statement> call(driver, StatementHandle, "SQLGetData");
        Statement* statement = call.Get();
        // This test has to come first, because the refusal below uses the statement's diagnostics.
        // A handle that leads to no statement has nowhere to put a record, so the return code
        // alone reports it.
        if (nullptr == statement)
        {
            return SQL_INVALID_HANDLE;
        }
        // Here the statement was found but may no longer be worked on, so only its diagnostic
        // manager is used.
        if (call.IsRefused())
        {
            return RefuseCallDuringTeardown(*statement->GetDiagManager(), "SQLGetData");
        }
        // No container lock: the call announces itself instead, so freeing the statement waits
        // for it, and the statement's own lock orders it against every other call.
        if (Driver::s_disableOdbcAsyncExecution)
        {
            return GetDataOffTheShortRoad(driver, *statement, ColumnNumber, TargetType, TargetValue, BufferLength,
                                          StrLen_or_Ind);
        }
        // Only an admitted call goes past this switch. Both refusals return before the guard below
        // exists, so LeaveUnlockedCall is not run for a call that never entered.
        switch (statement->EnterUnlockedCall())
        {
            case ODBCTaskContainer::UNLOCKED_CALL_ADMITTED:
                break;
            case ODBCTaskContainer::UNLOCKED_CALL_TASK_STORED:
                TALVO_TRACE(1, "Already have an asynchronous task executing on this statement, DM should detect this!");
                return SQL_ERROR;
            case ODBCTaskContainer::UNLOCKED_CALL_SYNCHRONOUS_RUNNING:
                TALVO_TRACE(1, "Already have a synchronous task executing on this statement, DM should detect this!");
                return SQL_ERROR;
        }
        // Pairs the admission with its release on every way out, exceptions included. The guard is
        // declared after the call object and so destroyed before it: the container is left while
        // the handle is still announced, and the statement cannot be freed in between.
        struct Leave
        {
            ODBCTaskContainer& m_container;
            ~Leave() { m_container.LeaveUnlockedCall(); }
        } leave{*statement};
        // This test comes after the admission, so a call with events is counted in the container
        // too, and the guard above releases it when the helper returns.
        if (nullptr != driver.GetEventHandler())
        {
            return GetDataOffTheShortRoad(driver, *statement, ColumnNumber, TargetType, TargetValue, BufferLength,
                                          StrLen_or_Ind);
        }
        // The switch was read above: this road is the one without a cancelable section.
        return statement->GetDataFrame(false, ColumnNumber, TargetType, TargetValue, BufferLength, StrLen_or_Ind);
    }
    catch (const std::bad_alloc&)
    {
        // The statement pointer and the guards are gone by now, so the error is recorded through
        // the handle. Running out of memory gets its own diagnostic instead of the general
        // handling below.
        LogErrorMessage(SQL_HANDLE_STMT, StatementHandle, DIAG_MEM_ALLOC_ERR, "MemAllocErr", "SQLGetData");
    }
    catch (...)
    {
        // The caller is C code, so no exception of any type may leave this function.
        LogODBCApiException(SQL_HANDLE_STMT, StatementHandle, "SQLGetData");
    }
    // Both handlers only record the error; this is the return value they share.
    return SQL_ERROR;
}
