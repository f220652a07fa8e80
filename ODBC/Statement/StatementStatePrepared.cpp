/*
 * Handles a statement that SQLPrepare has made ready and that has no open result. Parameter
 * descriptions are read from the implementation parameter descriptor, and calls that need a result
 * are refused. Executing goes through ExecutePrepared, which turns the return code into the next
 * state. Preparing again or executing another text replaces the prepared statement, and a failed
 * new prepare can drop the statement to StatementState1.
 */
#include "ODBC/Statement/StatementStatePrepared.h"

#include "DSI/Core/IConnection.h"
#include "ODBC/Connection/Connection.h"
#include "ODBC/Descriptor/Descriptor.h"
#include "ODBC/Statement/Statement.h"
#include "ODBC/Statement/StatementState1.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"

#include <sqlext.h>

using namespace Talvo;
using namespace Talvo::ODBC;
using namespace Talvo::Support;

namespace
{
    // Passed to the logging and fallback helpers so that failures are reported under this class.
    const char* const CLASS = "StatementStatePrepared";
}

StatementStatePrepared::StatementStatePrepared(Statement& in_statement) : StatementState(in_statement, false)
{
    // Entering a prepared state is what marks the statement. StatementStateExecuted reads the mark
    // later to decide whether closing a result returns to a prepared state, and DoExecDirect
    // removes it.
    in_statement.SetPreparedBySQLPrepare(true);
}

// Every output pointer may be null and is then skipped. The type is read in any case, because the
// size and the decimal digits are worked out from it.
void StatementStatePrepared::SQLDescribeParam(SQLUSMALLINT in_parameterNumber, SQLSMALLINT* out_dataType,
                                              SQLULEN* out_parameterSize, SQLSMALLINT* out_decimalDigits,
                                              SQLSMALLINT* out_nullable)
{
    const Descriptor& ipd = *m_statement.GetIPD();
    IWarningListener* listener = m_statement.GetDiagManager();
    talvo_int16 type = 0;
    ipd.GetField(listener, in_parameterNumber, SQL_DESC_CONCISE_TYPE, &type, 0, nullptr, false);
    if (nullptr != out_nullable)
    {
        ipd.GetField(listener, in_parameterNumber, SQL_DESC_NULLABLE, out_nullable, 0, nullptr, false);
    }
    if (nullptr != out_dataType)
    {
        *out_dataType = type;
    }
    DSI::IConnection& dsiConnection = *m_statement.GetParentConnection().GetDSIConnection();
    if (nullptr != out_parameterSize)
    {
        ReadColumnSize(ipd, in_parameterNumber, type, out_parameterSize);
    }
    if (nullptr != out_decimalDigits)
    {
        const SqlDataTypeUtilities& types = dsiConnection.GetSqlDataTypeUtilities();
        // The meaning of decimal digits depends on the type. For time types and intervals that
        // include seconds, it is the precision of the fractional seconds:
        // SQL_INTERVAL_DAY_TO_SECOND with precision 3 reports 3.
        if (types.IsTimeType(type) || (SQL_INTERVAL_SECOND == type) || (SQL_INTERVAL_DAY_TO_SECOND == type) ||
            (SQL_INTERVAL_HOUR_TO_SECOND == type) || (SQL_INTERVAL_MINUTE_TO_SECOND == type))
        {
            ipd.GetField(listener, in_parameterNumber, SQL_DESC_PRECISION, out_decimalDigits, 0, nullptr, false);
        }
        else if (types.IsExactNumericType(type))
        {
            // Exact numerics report their scale, so DECIMAL(10,2) gives 2. Types in neither group,
            // such as SQL_VARCHAR, report 0.
            ipd.GetField(listener, in_parameterNumber, SQL_DESC_SCALE, out_decimalDigits, 0, nullptr, false);
        }
        else
        {
            *out_decimalDigits = 0;
        }
    }
}

StatementStateResult StatementStatePrepared::EndTransaction(SQLSMALLINT in_completionType, bool)
{
    // Only SQL_CB_DELETE destroys the prepared statement. Closing cursors changes nothing here, as
    // none is open.
    if (SQL_CB_DELETE == GetCursorBehavior(in_completionType))
    {
        return {new StatementState1(m_statement), SQL_SUCCESS};
    }
    return {nullptr, SQL_SUCCESS};
}

StatementStateResult StatementStatePrepared::SQLExecDirectW(SQLWCHAR* in_text, SQLINTEGER in_length)
{
    return ExecDirectOrFallBack(in_text, in_length, CLASS);
}

StatementStateResult StatementStatePrepared::SQLFetch()
{
    // Nothing has been executed that could be fetched from, so this is a sequence error and not a
    // cursor state error.
    RefuseSequence();
}

StatementStateResult StatementStatePrepared::SQLFetchScroll(SQLSMALLINT, SQLLEN)
{
    RefuseSequence();
}

StatementStateResult StatementStatePrepared::SQLGetData(SQLUSMALLINT, SQLSMALLINT, SQLPOINTER, SQLLEN, SQLLEN*)
{
    RefuseSequence();
}

void StatementStatePrepared::SQLGetStmtAttrW(SQLINTEGER in_attribute, SQLPOINTER out_value, SQLINTEGER in_bufferLength,
                                             SQLINTEGER* out_stringLength)
{
    if (SQL_ATTR_ROW_NUMBER == in_attribute)
    {
        RefuseCursorState();
    }
    StatementState::SQLGetStmtAttrW(in_attribute, out_value, in_bufferLength, out_stringLength);
}

StatementStateResult StatementStatePrepared::SQLMoreResults()
{
    // Having no further result is a normal answer here, not an error, and the state is kept.
    return {nullptr, SQL_NO_DATA};
}

// Replaces the prepared text. A failure either leaves as an exception or, for other
// ErrorExceptions, comes back as SQL_ERROR together with StatementState1.
StatementStateResult StatementStatePrepared::SQLPrepareW(SQLWCHAR* in_text, SQLINTEGER in_length)
{
    try
    {
        return PrepareIntoPreparedState(in_text, in_length);
    }
    catch (const ErrorException& e)
    {
        // A null pointer or a bad length is a fault in the arguments, so the error is passed on
        // without moving the statement to another state.
        if ((DIAG_INVALID_NULL_PTR == e.GetStateKey()) || (DIAG_INVALID_STR_OR_BUFFER_LENGTH == e.GetStateKey()))
        {
            throw;
        }
        // The old prepared statement is gone; the statement starts again from S1.
        StatementState* next = new StatementState1(m_statement);
        // The exception ends in this handler, so its diagnostic has to be posted here; the caller
        // sees only the return code.
        PostCurrentFailure(CLASS, "SQLPrepareW");
        return {next, SQL_ERROR};
    }
}

void StatementStatePrepared::SQLRowCount(SQLLEN*)
{
    RefuseSequence();
}

StatementStateResult StatementStatePrepared::SQLSetPos(SQLULEN, SQLUSMALLINT, SQLUSMALLINT)
{
    RefuseSequence();
}

void StatementStatePrepared::SQLSetStmtAttrW(SQLINTEGER in_attribute, SQLPOINTER in_value, SQLINTEGER in_stringLength)
{
    // These attributes have to be set before the statement is prepared; all others go on to the
    // base class.
    if (Statement::IsSpecialAttrToSetOnStmt(in_attribute))
    {
        Refuse(DIAG_ATTR_CANT_BE_SET_NOW, "AttrCantBeSetNow");
    }
    StatementState::SQLSetStmtAttrW(in_attribute, in_value, in_stringLength);
}

StatementStateResult StatementStatePrepared::ExecuteCatalogFunction(CatalogFunctionId in_id,
                                                                    const std::vector<Variant>& in_arguments)
{
    return CatalogOrFallBack(in_id, in_arguments, CLASS);
}

// On SQL_ERROR no new state is returned, so the statement stays prepared and can be executed
// again. Other codes, SQL_NEED_DATA among them, let MakeStateAfterExecute choose the next state.
StatementStateResult StatementStatePrepared::ExecutePrepared()
{
    const SQLRETURN code = DoExecute();
    return {(SQL_ERROR == code) ? nullptr : MakeStateAfterExecute(code), code};
}
