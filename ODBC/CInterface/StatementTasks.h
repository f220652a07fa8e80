#pragma once
// The statement functions that run through the task dispatcher (the catalog functions apart).

#include "ODBC/CInterface/TaskText.h"
#include "ODBC/Task/AsyncConfig.h"
#include "ODBC/Task/ODBCTask.h"
#include "Support/PlatformAbstraction/AutoArrayPtr.h"

#include <sqlext.h>

namespace Talvo
{
namespace ODBC
{

    /// Shared shape of the tasks without strings: the operation on the statement with the
    /// parameters as given; on the pool the outputs go straight to the application's variables.
    template <class T, class P>
    class PlainStatementTask : public StatementTask<T>
    {
    public:
        typedef P TaskParameters;
        PlainStatementTask(Statement& in_statement, const P& in_parameters) :
            StatementTask<T>(in_statement),
            m_parameters(in_parameters)
        {
        }
        P m_parameters;
    };

    struct SQLExecuteParameters
    {
    };
    class SQLExecuteTask : public PlainStatementTask<SQLExecuteTask, SQLExecuteParameters>
    {
    public:
        using PlainStatementTask::PlainStatementTask;
        static constexpr talvo_uint16 FUNCTION_ID = SQL_API_SQLEXECUTE;
        static constexpr AsyncConfig::Function CONFIG_ENTRY = AsyncConfig::ENTRY_SQL_EXECUTE;
        static constexpr const char* CLASS_NAME = "SQLExecuteTask";
        static SQLRETURN DoSynchronously(Statement& in_statement, const TaskParameters& in_parameters);
    };

    struct SQLFetchParameters
    {
    };
    class SQLFetchTask : public PlainStatementTask<SQLFetchTask, SQLFetchParameters>
    {
    public:
        using PlainStatementTask::PlainStatementTask;
        static constexpr talvo_uint16 FUNCTION_ID = SQL_API_SQLFETCH;
        static constexpr AsyncConfig::Function CONFIG_ENTRY = AsyncConfig::ENTRY_SQL_FETCH;
        static constexpr const char* CLASS_NAME = "SQLFetchTask";
        static SQLRETURN DoSynchronously(Statement& in_statement, const TaskParameters& in_parameters);
    };

    struct SQLFetchScrollParameters
    {
        SQLSMALLINT m_fetchOrientation;
        SQLLEN m_fetchOffset;
    };
    class SQLFetchScrollTask : public PlainStatementTask<SQLFetchScrollTask, SQLFetchScrollParameters>
    {
    public:
        using PlainStatementTask::PlainStatementTask;
        static constexpr talvo_uint16 FUNCTION_ID = SQL_API_SQLFETCHSCROLL;
        static constexpr AsyncConfig::Function CONFIG_ENTRY = AsyncConfig::ENTRY_SQL_FETCH_SCROLL;
        static constexpr const char* CLASS_NAME = "SQLFetchScrollTask";
        static SQLRETURN DoSynchronously(Statement& in_statement, const TaskParameters& in_parameters);
    };

    struct SQLGetDataParameters
    {
        SQLUSMALLINT m_columnNumber;
        SQLSMALLINT m_targetType;
        SQLPOINTER m_targetValue;
        SQLLEN m_bufferLength;
        SQLLEN* m_strLenOrIndPtr;
    };
    class SQLGetDataTask : public PlainStatementTask<SQLGetDataTask, SQLGetDataParameters>
    {
    public:
        using PlainStatementTask::PlainStatementTask;
        static constexpr talvo_uint16 FUNCTION_ID = SQL_API_SQLGETDATA;
        static constexpr AsyncConfig::Function CONFIG_ENTRY = AsyncConfig::ENTRY_SQL_GET_DATA;
        static constexpr const char* CLASS_NAME = "SQLGetDataTask";
        static SQLRETURN DoSynchronously(Statement& in_statement, const TaskParameters& in_parameters);
    };

    struct SQLPutDataParameters
    {
        SQLPOINTER m_data;
        SQLLEN m_strLenOrInd;
    };
    class SQLPutDataTask : public PlainStatementTask<SQLPutDataTask, SQLPutDataParameters>
    {
    public:
        using PlainStatementTask::PlainStatementTask;
        static constexpr talvo_uint16 FUNCTION_ID = SQL_API_SQLPUTDATA;
        static constexpr AsyncConfig::Function CONFIG_ENTRY = AsyncConfig::ENTRY_SQL_PUT_DATA;
        static constexpr const char* CLASS_NAME = "SQLPutDataTask";
        static SQLRETURN DoSynchronously(Statement& in_statement, const TaskParameters& in_parameters);
    };

    struct SQLParamDataParameters
    {
        SQLPOINTER* m_valuePtrPtr;
    };
    class SQLParamDataTask : public PlainStatementTask<SQLParamDataTask, SQLParamDataParameters>
    {
    public:
        using PlainStatementTask::PlainStatementTask;
        static constexpr talvo_uint16 FUNCTION_ID = SQL_API_SQLPARAMDATA;
        static constexpr AsyncConfig::Function CONFIG_ENTRY = AsyncConfig::ENTRY_SQL_PARAM_DATA;
        static constexpr const char* CLASS_NAME = "SQLParamDataTask";
        static SQLRETURN DoSynchronously(Statement& in_statement, const TaskParameters& in_parameters);
    };

    struct SQLMoreResultsParameters
    {
    };
    class SQLMoreResultsTask : public PlainStatementTask<SQLMoreResultsTask, SQLMoreResultsParameters>
    {
    public:
        using PlainStatementTask::PlainStatementTask;
        static constexpr talvo_uint16 FUNCTION_ID = SQL_API_SQLMORERESULTS;
        static constexpr AsyncConfig::Function CONFIG_ENTRY = AsyncConfig::ENTRY_SQL_MORE_RESULTS;
        static constexpr const char* CLASS_NAME = "SQLMoreResultsTask";
        static SQLRETURN DoSynchronously(Statement& in_statement, const TaskParameters& in_parameters);
    };

    struct SQLNumParamsParameters
    {
        SQLSMALLINT* m_parameterCountPtr;
    };
    class SQLNumParamsTask : public PlainStatementTask<SQLNumParamsTask, SQLNumParamsParameters>
    {
    public:
        using PlainStatementTask::PlainStatementTask;
        static constexpr talvo_uint16 FUNCTION_ID = SQL_API_SQLNUMPARAMS;
        static constexpr AsyncConfig::Function CONFIG_ENTRY = AsyncConfig::ENTRY_SQL_NUM_PARAMS;
        static constexpr const char* CLASS_NAME = "SQLNumParamsTask";
        static SQLRETURN DoSynchronously(Statement& in_statement, const TaskParameters& in_parameters);
    };

    struct SQLNumResultColsParameters
    {
        SQLSMALLINT* m_columnCountPtr;
    };
    class SQLNumResultColsTask : public PlainStatementTask<SQLNumResultColsTask, SQLNumResultColsParameters>
    {
    public:
        using PlainStatementTask::PlainStatementTask;
        static constexpr talvo_uint16 FUNCTION_ID = SQL_API_SQLNUMRESULTCOLS;
        static constexpr AsyncConfig::Function CONFIG_ENTRY = AsyncConfig::ENTRY_SQL_NUM_RESULT_COLS;
        static constexpr const char* CLASS_NAME = "SQLNumResultColsTask";
        static SQLRETURN DoSynchronously(Statement& in_statement, const TaskParameters& in_parameters);
    };

    struct SQLDescribeParamParameters
    {
        SQLUSMALLINT m_parameterNumber;
        SQLSMALLINT* m_dataTypePtr;
        SQLULEN* m_parameterSizePtr;
        SQLSMALLINT* m_decimalDigitsPtr;
        SQLSMALLINT* m_nullablePtr;
    };
    class SQLDescribeParamTask : public PlainStatementTask<SQLDescribeParamTask, SQLDescribeParamParameters>
    {
    public:
        using PlainStatementTask::PlainStatementTask;
        static constexpr talvo_uint16 FUNCTION_ID = SQL_API_SQLDESCRIBEPARAM;
        static constexpr AsyncConfig::Function CONFIG_ENTRY = AsyncConfig::ENTRY_SQL_DESCRIBE_PARAM;
        static constexpr const char* CLASS_NAME = "SQLDescribeParamTask";
        static SQLRETURN DoSynchronously(Statement& in_statement, const TaskParameters& in_parameters);
    };

    struct SQLSetPosParameters
    {
        SQLSETPOSIROW m_rowNumber;
        SQLUSMALLINT m_operation;
        SQLUSMALLINT m_lockType;
    };
    class SQLSetPosTask : public PlainStatementTask<SQLSetPosTask, SQLSetPosParameters>
    {
    public:
        using PlainStatementTask::PlainStatementTask;
        static constexpr talvo_uint16 FUNCTION_ID = SQL_API_SQLSETPOS;
        static constexpr AsyncConfig::Function CONFIG_ENTRY = AsyncConfig::ENTRY_SQL_SET_POS;
        static constexpr const char* CLASS_NAME = "SQLSetPosTask";
        static SQLRETURN DoSynchronously(Statement& in_statement, const TaskParameters& in_parameters);
    };

    struct SQLGetTypeInfoParameters
    {
        SQLSMALLINT m_dataType;
    };
    /// SQLGetTypeInfo and SQLGetTypeInfoW share it: the only argument is a type code.
    class SQLGetTypeInfoTask : public PlainStatementTask<SQLGetTypeInfoTask, SQLGetTypeInfoParameters>
    {
    public:
        using PlainStatementTask::PlainStatementTask;
        static constexpr talvo_uint16 FUNCTION_ID = SQL_API_SQLGETTYPEINFO;
        static constexpr AsyncConfig::Function CONFIG_ENTRY = AsyncConfig::ENTRY_SQL_GET_TYPE_INFO;
        static constexpr const char* CLASS_NAME = "SQLGetTypeInfoTask";
        static SQLRETURN DoSynchronously(Statement& in_statement, const TaskParameters& in_parameters);
    };

    // ---- Tasks with strings ----

    template <bool wide>
    struct StatementTextParameters
    {
        typename TaskText<wide>::Char* m_statementText;
        SQLINTEGER m_textLength;
    };

    template <bool wide>
    class SQLExecDirectTask : public StatementTask<SQLExecDirectTask<wide>>
    {
    public:
        typedef StatementTextParameters<wide> TaskParameters;
        static constexpr talvo_uint16 FUNCTION_ID = SQL_API_SQLEXECDIRECT;
        static constexpr AsyncConfig::Function CONFIG_ENTRY = AsyncConfig::ENTRY_SQL_EXEC_DIRECT;
        static constexpr const char* CLASS_NAME = "SQLExecDirectTask";

        SQLExecDirectTask(Statement& in_statement, const TaskParameters& in_parameters);
        static SQLRETURN DoSynchronously(Statement& in_statement, const TaskParameters& in_parameters);

        TaskParameters m_parameters;
        Support::AutoArrayPtr<unsigned char> m_statementTextCopy;
    };

    template <bool wide>
    class SQLPrepareTask : public StatementTask<SQLPrepareTask<wide>>
    {
    public:
        typedef StatementTextParameters<wide> TaskParameters;
        static constexpr talvo_uint16 FUNCTION_ID = SQL_API_SQLPREPARE;
        static constexpr AsyncConfig::Function CONFIG_ENTRY = AsyncConfig::ENTRY_SQL_PREPARE;
        static constexpr const char* CLASS_NAME = "SQLPrepareTask";

        SQLPrepareTask(Statement& in_statement, const TaskParameters& in_parameters);
        static SQLRETURN DoSynchronously(Statement& in_statement, const TaskParameters& in_parameters);

        TaskParameters m_parameters;
        Support::AutoArrayPtr<unsigned char> m_statementTextCopy;
    };

    template <bool wide>
    class SQLDescribeColTask : public StatementTask<SQLDescribeColTask<wide>>
    {
    public:
        struct TaskParameters
        {
            SQLUSMALLINT m_columnNumber;
            typename TaskText<wide>::Char* m_columnName;
            SQLSMALLINT m_bufferLength;
            SQLSMALLINT* m_nameLengthPtr;
            SQLSMALLINT* m_dataTypePtr;
            SQLULEN* m_columnSizePtr;
            SQLSMALLINT* m_decimalDigitsPtr;
            SQLSMALLINT* m_nullablePtr;
        };
        static constexpr talvo_uint16 FUNCTION_ID = SQL_API_SQLDESCRIBECOL;
        static constexpr AsyncConfig::Function CONFIG_ENTRY = AsyncConfig::ENTRY_SQL_DESCRIBE_COL;
        static constexpr const char* CLASS_NAME = "SQLDescribeColTask";

        SQLDescribeColTask(Statement& in_statement, const TaskParameters& in_parameters);
        static SQLRETURN DoSynchronously(Statement& in_statement, const TaskParameters& in_parameters);
        SQLRETURN GetResults(const TaskParameters& in_parameters);

        TaskParameters m_parameters;
        Support::AutoArrayPtr<unsigned char> m_columnNameBuffer;
        SQLSMALLINT m_nameLength;
        SQLSMALLINT m_dataType;
        SQLULEN m_columnSize;
        SQLSMALLINT m_decimalDigits;
        SQLSMALLINT m_nullable;
    };

    template <bool wide>
    class SQLColAttributeTask : public StatementTask<SQLColAttributeTask<wide>>
    {
    public:
        struct TaskParameters
        {
            SQLUSMALLINT m_columnNumber;
            SQLUSMALLINT m_fieldIdentifier;
            SQLPOINTER m_characterAttribute;
            SQLSMALLINT m_bufferLength;
            SQLSMALLINT* m_stringLengthPtr;
            SQLLEN* m_numericAttributePtr;
        };
        static constexpr talvo_uint16 FUNCTION_ID = SQL_API_SQLCOLATTRIBUTE;
        static constexpr AsyncConfig::Function CONFIG_ENTRY = AsyncConfig::ENTRY_SQL_COL_ATTRIBUTE;
        static constexpr const char* CLASS_NAME = "SQLColAttributeTask";

        SQLColAttributeTask(Statement& in_statement, const TaskParameters& in_parameters);
        static SQLRETURN DoSynchronously(Statement& in_statement, const TaskParameters& in_parameters);
        SQLRETURN GetResults(const TaskParameters& in_parameters);

        TaskParameters m_parameters;
        Support::AutoArrayPtr<unsigned char> m_characterAttributeBuffer;
        SQLSMALLINT m_stringLength;
        SQLLEN m_numericAttribute;
        bool m_isStringField;
    };
}
}
