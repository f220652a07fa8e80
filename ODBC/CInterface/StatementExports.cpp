// The statement exports that call the statement directly: binding, cancelling, closing,
// attributes, cursor names, row counts and the extended fetch.

#include "ODBC/Attributes/ConnectionAttributesInfo.h"
#include "ODBC/Attributes/StatementAttributes.h"
#include "ODBC/CInterface/CInterface.h"
#include "ODBC/CInterface/NarrowText.h"
#include "ODBC/Connection/Connection.h"
#include "ODBC/Driver/Driver.h"
#include "ODBC/ODBCDiagnostics/DiagManager.h"
#include "ODBC/Statement/Statement.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Exceptions/NumberCast.h"
#include "Support/Logging/LogHelpers.h"
#include "Support/PlatformAbstraction/ConditionVariable.h"
#include "Support/PlatformAbstraction/NumberConverter.h"

#include <cstdio>

using namespace Talvo::ODBC;
using namespace Talvo::Support;

namespace
{
    /// The statement's only record becomes HY090 "InvalidStrOrBuffLen".
    SQLRETURN RefuseNegativeLength(DiagManager& io_diagnostics)
    {
        io_diagnostics.Clear();
        io_diagnostics.PostError(DIAG_INVALID_STR_OR_BUFFER_LENGTH, ODBC_ERROR, talvo_wstring("InvalidStrOrBuffLen"),
                                 NO_ROW_NUMBER, NO_COLUMN_NUMBER);
        // Posting a record does not leave the calling function, unlike the ErrorException thrown
        // elsewhere here, so a caller has to return this SQL_ERROR at once, before it asks the
        // statement for anything.
        return SQL_ERROR;
    }

    // Tells the narrow attribute exports whether Value is text to convert or something to pass on
    // untouched. The built-in table is asked first and the statement's custom attributes second,
    // so a built-in definition wins if both know the identifier. An identifier that neither knows
    // ends in an exception, so a false result always means a known attribute of another type.
    bool IsStringStatementAttribute(Statement& in_statement, SQLINTEGER in_attribute)
    {
        AttributeType type;
        if (StatementAttributesInfo::s_instance.IsStatementAttribute(in_attribute))
        {
            type = StatementAttributesInfo::s_instance.GetAttributeType(in_attribute);
        }
        else if (in_statement.GetAttributes()->IsCustomAttribute(in_attribute))
        {
            type = in_statement.GetAttributes()->GetCustomAttributeType(in_attribute);
        }
        else
        {
            // The identifier travels as a message parameter in text form, so a request for an
            // unknown attribute 99999 carries "99999" into the error.
            throw ErrorException(DIAG_INVALID_ATTR_OPT_IDENT, ODBC_ERROR, talvo_wstring("InvalidAttrIdent"),
                                 std::vector<talvo_wstring>{NumberConverter::ConvertInt32ToWString(in_attribute)});
        }
        return ATTR_WSTRING == type;
    }

    // The encoding is read from the parent connection at the moment of the call, so statements of
    // one connection convert their narrow output alike.
    EncodingType NarrowEncodingOf(Statement& in_statement)
    {
        return in_statement.GetParentConnection().GetSqlCCharEncoding();
    }
}

TALVO_ODBC_EXPORT SQLRETURN SQL_API SQLBindCol(SQLHSTMT StatementHandle, SQLUSMALLINT ColumnNumber,
                                               SQLSMALLINT TargetType, SQLPOINTER TargetValue, SQLLEN BufferLength,
                                               SQLLEN* StrLen_or_Ind)
{
    // RunExport gets the handle, the function's name and id and a callable, and the callable
    // receives the Statement behind the handle. The lambda captures this function's parameters by
    // reference, so it must not be kept beyond the call. Nothing about the bound buffer is judged
    // here; type and length go to the statement as given.
    return RunExport<Statement>("SQLBindCol", __LINE__, SQL_API_SQLBINDCOL, StatementHandle,
                                ALLOCATION_AS_GENERAL_ERROR, [&](Statement& statement) {
                                    return statement.SQLBindCol(ColumnNumber, TargetType, TargetValue, BufferLength,
                                                                StrLen_or_Ind);
                                });
}

TALVO_ODBC_EXPORT SQLRETURN SQL_API SQLBindParameter(SQLHSTMT StatementHandle, SQLUSMALLINT ParameterNumber,
                                                     SQLSMALLINT InputOutputType, SQLSMALLINT ValueType,
                                                     SQLSMALLINT ParameterType, SQLULEN ColumnSize,
                                                     SQLSMALLINT DecimalDigits, SQLPOINTER ParameterValuePtr,
                                                     SQLLEN BufferLength, SQLLEN* StrLen_or_IndPtr)
{
    return RunExport<Statement>(
        "SQLBindParameter", __LINE__, SQL_API_SQLBINDPARAMETER, StatementHandle, ALLOCATION_AS_GENERAL_ERROR,
        [&](Statement& statement) -> SQLRETURN {
            SQLLEN bufferLength = BufferLength;
            // SQL_SETPARAM_VALUE_MAX is -1, so this test has to come before the general one for
            // negative lengths. A length of -1 with SQL_PARAM_INPUT is bound as 0, -1 with any
            // other direction is refused, and -5 raises the general error below.
            if (SQL_SETPARAM_VALUE_MAX == bufferLength)
            {
                // The application does not say how large its buffer is. Input values take their
                // length from the indicator or the terminator and need none; the driver may
                // neither step through nor write into a buffer of unknown size.
                if (SQL_PARAM_INPUT != InputOutputType)
                {
                    return RefuseNegativeLength(*statement.GetDiagManager());
                }
                TALVO_LOG_INFO(statement.GetLog(), "Talvo::ODBC", "<NAMESPACE SCOPE>", "SQLBindParameter",
                               "BufferLength was SQL_SETPARAM_VALUE_MAX; the input value's length comes from its "
                               "length indicator or terminator.");
                // Only the local copy changes. Whichever branch was taken, the statement's own
                // method receives a length of zero or more.
                bufferLength = 0;
            }
            else if (bufferLength < 0)
            {
                // The fixed text takes 27 characters and a 64-bit value at most 20 with its sign,
                // so 64 bytes hold the message and its terminator.
                char text[64];
                std::snprintf(text, sizeof(text), "BufferLength was negative: %zd", static_cast<ssize_t>(bufferLength));
                throw ErrorException(DIAG_GENERAL_ERROR, ODBC_ERROR, talvo_wstring("GenErr1"),
                                     std::vector<talvo_wstring>{talvo_wstring(text)});
            }
            return statement.SQLBindParameter(ParameterNumber, InputOutputType, ValueType, ParameterType, ColumnSize,
                                              DecimalDigits, ParameterValuePtr, bufferLength, StrLen_or_IndPtr);
        });
}

TALVO_ODBC_EXPORT SQLRETURN SQL_API SQLCancel(SQLHSTMT StatementHandle)
{
    // No lock of its own: it runs beside the call it cancels.
    return RunExport<Statement>("SQLCancel", __LINE__, SQL_API_SQLCANCEL, StatementHandle,
                                ALLOCATION_AS_GENERAL_ERROR, [](Statement& statement) { return statement.SQLCancel(); });
}

TALVO_ODBC_EXPORT SQLRETURN SQL_API SQLCloseCursor(SQLHSTMT StatementHandle)
{
    return RunExport<Statement>("SQLCloseCursor", __LINE__, SQL_API_SQLCLOSECURSOR, StatementHandle,
                                ALLOCATION_AS_GENERAL_ERROR,
                                [](Statement& statement) { return statement.SQLCloseCursor(); });
}

TALVO_ODBC_EXPORT SQLRETURN SQL_API SQLExtendedFetch(SQLHSTMT StatementHandle, SQLUSMALLINT FetchOrientation,
                                                     SQLLEN FetchOffset, SQLULEN* RowCountPtr,
                                                     SQLUSMALLINT* RowStatusArray)
{
    return RunExport<Statement>(
        "SQLExtendedFetch", __LINE__, SQL_API_SQLEXTENDEDFETCH, StatementHandle, ALLOCATION_AS_GENERAL_ERROR,
        [&](Statement& statement) {
            return statement.SQLExtendedFetch(FetchOrientation, FetchOffset, RowCountPtr, RowStatusArray);
        },
        [&] {
            // This callable takes no Statement, so it can give the outputs a defined value even
            // where no statement was reached. Both pointers are optional and are tested
            // separately.
            if (nullptr != RowCountPtr)
            {
                *RowCountPtr = 0;
            }
            if (nullptr != RowStatusArray)
            {
                // The length of the array is not among the arguments, so only the first entry is
                // written; a loop here would have no bound to stop at.
                RowStatusArray[0] = 0;
            }
        });
}

TALVO_ODBC_EXPORT SQLRETURN SQL_API SQLFreeStmt(SQLHSTMT StatementHandle, SQLUSMALLINT Option)
{
    // Dropping ends the life of the statement itself, so it takes the road for freeing a handle
    // instead of running as a method on the object that is about to go. The other options leave
    // the handle usable and go to the statement.
    if (SQL_DROP == Option)
    {
        return SQLFreeHandle_IMPL(SQL_HANDLE_STMT, StatementHandle);
    }
    return RunExport<Statement>("SQLFreeStmt", __LINE__, SQL_API_SQLFREESTMT, StatementHandle,
                                ALLOCATION_AS_GENERAL_ERROR,
                                [&](Statement& statement) { return statement.SQLFreeStmt(Option); });
}

TALVO_ODBC_EXPORT SQLRETURN SQL_API SQLRowCount(SQLHSTMT StatementHandle, SQLLEN* RowCountPtr)
{
    return RunExport<Statement>(
        "SQLRowCount", __LINE__, SQL_API_SQLROWCOUNT, StatementHandle, ALLOCATION_AS_GENERAL_ERROR,
        [&](Statement& statement) { return statement.SQLRowCount(RowCountPtr); },
        [&] {
            // In ODBC -1 stands for a row count that is not known, whereas 0 would claim that no
            // rows were affected.
            if (nullptr != RowCountPtr)
            {
                *RowCountPtr = -1;
            }
        });
}

TALVO_ODBC_EXPORT SQLRETURN SQL_API SQLGetCursorNameW(SQLHSTMT StatementHandle, SQLWCHAR* CursorName,
                                                      SQLSMALLINT BufferLength, SQLSMALLINT* NameLengthPtr)
{
    return RunExport<Statement>(
        "SQLGetCursorNameW", __LINE__, SQL_API_SQLGETCURSORNAME, StatementHandle, ALLOCATION_AS_GENERAL_ERROR,
        [&](Statement& statement) { return statement.SQLGetCursorNameW(CursorName, BufferLength, NameLengthPtr); },
        [&] {
            // A length of zero keeps the application from reading whatever its variable held
            // before the call.
            if (nullptr != NameLengthPtr)
            {
                *NameLengthPtr = 0;
            }
        });
}

// Lets the statement produce the name in wide form in a scratch buffer and then converts it into
// the application's narrow buffer, so the statement needs only the wide method. The exports here
// that convert text pass ALLOCATION_AS_MEM_ALLOC_ERR, while those that pass their arguments
// straight on use ALLOCATION_AS_GENERAL_ERROR.
TALVO_ODBC_EXPORT SQLRETURN SQL_API SQLGetCursorName(SQLHSTMT StatementHandle, SQLCHAR* CursorName,
                                                     SQLSMALLINT BufferLength, SQLSMALLINT* NameLengthPtr)
{
    return RunExport<Statement>(
        "SQLGetCursorName", __LINE__, SQL_API_SQLGETCURSORNAME, StatementHandle, ALLOCATION_AS_MEM_ALLOC_ERR,
        [&](Statement& statement) -> SQLRETURN {
            // A negative size matters only when there is a buffer to write into. With a null
            // CursorName the call still goes on to the statement.
            if ((nullptr != CursorName) && (BufferLength < 0))
            {
                return RefuseNegativeLength(*statement.GetDiagManager());
            }
            // This object owns the wide buffer the statement fills, so it has to live until the
            // conversion back is done. The size counts characters here, unlike the attribute
            // functions below, which count bytes.
            NarrowOutput name(CursorName, BufferLength, LENGTH_IN_CHARACTERS, WIDE_SIZE_CAPPED_16);
            const SQLRETURN result = statement.SQLGetCursorNameW(
                static_cast<SQLWCHAR*>(name.GetWideBuffer()), static_cast<SQLSMALLINT>(name.GetWideLength()),
                NameLengthPtr);
            // Only SQL_SUCCESS and SQL_SUCCESS_WITH_INFO pass this test. With another result there
            // is no name to convert, and the statement's own code goes back unchanged.
            if (!SQL_SUCCEEDED(result))
            {
                return result;
            }
            // The statement's result is handed in, and the conversion's return value becomes the
            // final code. The length pointer goes along because the two forms can differ in
            // length: é is one wide unit but two bytes in UTF-8.
            return ConvertOutputBack(name, result, NarrowEncodingOf(statement), NameLengthPtr,
                                     *statement.GetDiagManager());
        },
        [&] {
            if (nullptr != NameLengthPtr)
            {
                *NameLengthPtr = 0;
            }
        });
}

TALVO_ODBC_EXPORT SQLRETURN SQL_API SQLSetCursorNameW(SQLHSTMT StatementHandle, SQLWCHAR* CursorName,
                                                      SQLSMALLINT NameLength)
{
    return RunExport<Statement>("SQLSetCursorNameW", __LINE__, SQL_API_SQLSETCURSORNAME, StatementHandle,
                                ALLOCATION_AS_GENERAL_ERROR, [&](Statement& statement) {
                                    return statement.SQLSetCursorNameW(CursorName, NameLength);
                                });
}

TALVO_ODBC_EXPORT SQLRETURN SQL_API SQLSetCursorName(SQLHSTMT StatementHandle, SQLCHAR* CursorName,
                                                     SQLSMALLINT NameLength)
{
    return RunExport<Statement>("SQLSetCursorName", __LINE__, SQL_API_SQLSETCURSORNAME, StatementHandle,
                                ALLOCATION_AS_MEM_ALLOC_ERR, [&](Statement& statement) {
                                    // The converted text belongs to this local object, so the
                                    // statement must be called while it is in scope.
                                    NarrowInput name(CursorName, NameLength, LENGTH_IN_CHARACTERS);
                                    // NameLength may be SQL_NTS and describes the narrow text, so
                                    // it is not passed on. The statement gets the length of the
                                    // converted text instead.
                                    return statement.SQLSetCursorNameW(
                                        name.GetText(), talvo_number_cast<SQLSMALLINT>(name.GetLength()));
                                });
}

TALVO_ODBC_EXPORT SQLRETURN SQL_API SQLGetStmtAttrW(SQLHSTMT StatementHandle, SQLINTEGER Attribute, SQLPOINTER Value,
                                                    SQLINTEGER BufferLength, SQLINTEGER* StringLength)
{
    return RunExport<Statement>("SQLGetStmtAttrW", __LINE__, SQL_API_SQLGETSTMTATTR, StatementHandle,
                                ALLOCATION_AS_GENERAL_ERROR, [&](Statement& statement) {
                                    return statement.SQLGetStmtAttrW(Attribute, Value, BufferLength, StringLength);
                                });
}

TALVO_ODBC_EXPORT SQLRETURN SQL_API SQLGetStmtAttr(SQLHSTMT StatementHandle, SQLINTEGER Attribute, SQLPOINTER Value,
                                                   SQLINTEGER BufferLength, SQLINTEGER* StringLength)
{
    return RunExport<Statement>(
        "SQLGetStmtAttr", __LINE__, SQL_API_SQLGETSTMTATTR, StatementHandle, ALLOCATION_AS_MEM_ALLOC_ERR,
        [&](Statement& statement) -> SQLRETURN {
            // Values that are not strings are written straight to Value by the wide method, as
            // they have no encoding to convert.
            if (!IsStringStatementAttribute(statement, Attribute))
            {
                return statement.SQLGetStmtAttrW(Attribute, Value, BufferLength, StringLength);
            }
            // Only string attributes get this far, so a negative BufferLength given with a numeric
            // attribute is not refused here. Unlike SQLGetCursorName, the test also applies when
            // Value is null.
            if (BufferLength < 0)
            {
                return RefuseNegativeLength(*statement.GetDiagManager());
            }
            NarrowOutput text(Value, BufferLength, LENGTH_IN_BYTES, WIDE_SIZE_CAPPED_16);
            const SQLRETURN result = statement.SQLGetStmtAttrW(Attribute, text.GetWideBuffer(),
                                                               static_cast<SQLINTEGER>(text.GetWideLength()), StringLength);
            // The wide method counts bytes, so the length is brought to characters before
            // ConvertOutputBack receives the same pointer. With two-byte units, 24 bytes become
            // 12.
            if (nullptr != StringLength)
            {
                *StringLength /= GetUnitSize();
            }
            if (!SQL_SUCCEEDED(result))
            {
                return result;
            }
            return ConvertOutputBack(text, result, NarrowEncodingOf(statement), StringLength,
                                     *statement.GetDiagManager());
        });
}

TALVO_ODBC_EXPORT SQLRETURN SQL_API SQLSetStmtAttrW(SQLHSTMT StatementHandle, SQLINTEGER Attribute, SQLPOINTER Value,
                                                    SQLINTEGER StringLength)
{
    return RunExport<Statement>(
        "SQLSetStmtAttrW", __LINE__, SQL_API_SQLSETSTMTATTR, StatementHandle, ALLOCATION_AS_GENERAL_ERROR,
        [&](Statement& statement) {
            if (!Driver::s_disableOdbcAsyncExecution)
            {
                // An asynchronous call still holds its task: the attributes it runs with stay.
                ConditionVariableLock lock(statement.GetConditionVariable());
                // Both conditions are needed: a statement in asynchronous mode that holds no task
                // can still have its attributes changed.
                if (statement.IsAsynchronous() && (nullptr != statement.GetTask()))
                {
                    // For the special attributes of a prepared statement the error says that the
                    // attribute cannot be set now; otherwise it is a function sequence error. The
                    // narrower case has to be tested first, or the general throw would hide it.
                    if (Statement::IsSpecialAttrToSetOnStmt(Attribute) && statement.GetPreparedBySQLPrepare())
                    {
                        throw ErrorException(DIAG_ATTR_CANT_BE_SET_NOW, ODBC_ERROR, talvo_wstring("AttrCantBeSetNow"));
                    }
                    throw ErrorException(DIAG_FUNC_SQNCE_ERR, ODBC_ERROR, talvo_wstring("FuncSeqErr"));
                }
            }
            return statement.SQLSetStmtAttrW(Attribute, Value, StringLength);
        });
}

TALVO_ODBC_EXPORT SQLRETURN SQL_API SQLSetStmtAttr(SQLHSTMT StatementHandle, SQLINTEGER Attribute, SQLPOINTER Value,
                                                   SQLINTEGER StringLength)
{
    return RunExport<Statement>(
        "SQLSetStmtAttr", __LINE__, SQL_API_SQLSETSTMTATTR, StatementHandle, ALLOCATION_AS_MEM_ALLOC_ERR,
        [&](Statement& statement) {
            // The attribute is looked up before Value is tested, so an unknown identifier is an
            // error even with a null Value. A null string has no text to convert and is left for
            // the statement to judge.
            if (!IsStringStatementAttribute(statement, Attribute) || (nullptr == Value))
            {
                return statement.SQLSetStmtAttrW(Attribute, Value, StringLength);
            }
            // StringLength counts bytes for attributes, hence the different unit from
            // SQLSetCursorName. The converted text must stay in scope until the statement returns.
            NarrowInput text(static_cast<SQLCHAR*>(Value), StringLength, LENGTH_IN_BYTES);
            return statement.SQLSetStmtAttrW(Attribute, text.GetText(), talvo_number_cast<SQLINTEGER>(text.GetLength()));
        });
}
