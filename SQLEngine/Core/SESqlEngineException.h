#pragma once
// The SQL engine's exceptions: programming errors (invalid argument, invalid operation) and the
// SQL errors of the engine's error table, all of component SQL_ENGINE_ERROR.

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorException.h"

#include <vector>

namespace Talvo
{
namespace SQLEngine
{
    /// Codes of the engine's error table; each fixes a diagnostic state and a message key.
    enum SESqlErrorType : talvo_int32
    {
        SE_ERR_INVALID_SQL_TYPE_SPECIFIED = 111,
        SE_ERR_INVALID_DATAENGINE_PROP = 144,
        SE_ERR_INVALID_NUM_TYPE_PARAMS = 146,
        SE_ERR_INVALID_SQL_TYPE = 149
    };

    /// The diagnostic state and message key of one error code.
    class SESqlError
    {
    public:
        /// Looks the code up; a code outside the table fails an assertion.
        explicit SESqlError(SESqlErrorType in_type);

        Support::DiagState GetDiagState() const { return m_diagState; }
        const wchar_t* GetMessageKey() const { return m_messageKey; }

    private:
        Support::DiagState m_diagState;
        const wchar_t* m_messageKey;
    };

    /// Base of the engine's exceptions.
    class SESqlEngineException : public Support::ErrorException
    {
    public:
        SESqlEngineException(Support::DiagState in_diagState, const Support::talvo_wstring& in_messageKey,
                             const std::vector<Support::talvo_wstring>& in_params);
    };

    /// An SQL error of the engine's error table.
    class SESqlErrorException : public SESqlEngineException
    {
    public:
        SESqlErrorException(const SESqlError& in_error, const std::vector<Support::talvo_wstring>& in_params);
    };

    /// A bad argument (key "InvalidArgument"; parameters: source file and line).
    class SEInvalidArgumentException : public SESqlEngineException
    {
    public:
        explicit SEInvalidArgumentException(const std::vector<Support::talvo_wstring>& in_params);
    };

    /// An operation the object does not support (key "InvalidOperation"; parameters: operation,
    /// source file and line).
    class SEInvalidOperationException : public SESqlEngineException
    {
    public:
        explicit SEInvalidOperationException(const std::vector<Support::talvo_wstring>& in_params);
    };

    /// A broken internal rule (key "LogicError"; parameters: source file and line).
    class SELogicErrorException : public SESqlEngineException
    {
    public:
        explicit SELogicErrorException(const std::vector<Support::talvo_wstring>& in_params);
    };

    /// Raises SE_ERR_INVALID_SQL_TYPE naming the type as the SQL-type utilities singleton spells
    /// it, then the source file and line.
    [[noreturn]] void SEThrowInvalidSqlType(talvo_int16 in_sqlType, const char* in_file, int in_line);

    /// The source file and line as message parameters.
    std::vector<Support::talvo_wstring> SEFileAndLine(const char* in_file, int in_line);

    /// The operation, source file and line as message parameters.
    std::vector<Support::talvo_wstring> SEOperationFileAndLine(const char* in_operation, const char* in_file,
                                                               int in_line);
}
}

#define SE_THROW_INVALID_ARG() \
    TALVO_THROW(::Talvo::SQLEngine::SEInvalidArgumentException(::Talvo::SQLEngine::SEFileAndLine(__FILE__, __LINE__)))
#define SE_THROW_LOGIC_ERROR() \
    TALVO_THROW(::Talvo::SQLEngine::SELogicErrorException(::Talvo::SQLEngine::SEFileAndLine(__FILE__, __LINE__)))
#define SE_THROW_INVALID_OPR(operation)                            \
    TALVO_THROW(::Talvo::SQLEngine::SEInvalidOperationException( \
        ::Talvo::SQLEngine::SEOperationFileAndLine((operation), __FILE__, __LINE__)))
