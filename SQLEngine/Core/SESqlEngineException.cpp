#include "SQLEngine/Core/SESqlEngineException.h"

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/SupportError.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"

#include <cstring>

namespace Talvo
{
namespace SQLEngine
{
using Support::talvo_wstring;

namespace
{
    struct ErrorRow
    {
        SESqlErrorType type;
        Support::DiagState state;
        const wchar_t* key;
    };

    // Ordered by code.
    constexpr ErrorRow ERROR_TABLE[] = {
        {SE_ERR_INVALID_SQL_TYPE_SPECIFIED, Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, L"InvalidSqlDataTypeSpecified"},
        {SE_ERR_INVALID_DATAENGINE_PROP, Support::DIAG_GENERAL_ERROR, L"InvalidDataEngineProp"},
        {SE_ERR_INVALID_NUM_TYPE_PARAMS, Support::DIAG_GENERAL_ERROR, L"InvalidNumberTypeParameters"},
        {SE_ERR_INVALID_SQL_TYPE, Support::DIAG_INVALID_SQL_DATA_TYPE, L"InvalidSqlDataType"},
    };

    // Only the file's base name: build folders differ between machines.
    talvo_wstring BaseName(const char* in_file)
    {
        const char* slash = std::strrchr(in_file, '/');
        return talvo_wstring((nullptr == slash) ? in_file : slash + 1);
    }
}

SESqlError::SESqlError(SESqlErrorType in_type)
{
    for (const ErrorRow& row : ERROR_TABLE)
    {
        if (row.type == in_type)
        {
            m_diagState = row.state;
            m_messageKey = row.key;
            return;
        }
    }
    TALVO_ASSERT_MSG(false, "Unknown SQL engine error %d", static_cast<int>(in_type));
    m_diagState = Support::DIAG_GENERAL_ERROR;
    m_messageKey = L"";
}

SESqlEngineException::SESqlEngineException(Support::DiagState in_diagState, const talvo_wstring& in_messageKey,
                                           const std::vector<talvo_wstring>& in_params)
    : Support::ErrorException(in_diagState, Support::SQL_ENGINE_ERROR, in_messageKey, in_params)
{
}

SESqlErrorException::SESqlErrorException(const SESqlError& in_error, const std::vector<talvo_wstring>& in_params)
    : SESqlEngineException(in_error.GetDiagState(), talvo_wstring(in_error.GetMessageKey()), in_params)
{
}

SEInvalidArgumentException::SEInvalidArgumentException(const std::vector<talvo_wstring>& in_params)
    : SESqlEngineException(Support::DIAG_GENERAL_ERROR, Support::QV_EK_INVALID_ARG, in_params)
{
}

SEInvalidOperationException::SEInvalidOperationException(const std::vector<talvo_wstring>& in_params)
    : SESqlEngineException(Support::DIAG_GENERAL_ERROR, Support::QV_EK_INVALID_OPR, in_params)
{
}

SELogicErrorException::SELogicErrorException(const std::vector<talvo_wstring>& in_params)
    : SESqlEngineException(Support::DIAG_GENERAL_ERROR, talvo_wstring(L"LogicError"), in_params)
{
}

void SEThrowInvalidSqlType(talvo_int16 in_sqlType, const char* in_file, int in_line)
{
    std::vector<talvo_wstring> params = SEFileAndLine(in_file, in_line);
    params.insert(params.begin(), Support::SqlDataTypeUtilitiesSingleton::GetInstance()->GetStringForSqlType(in_sqlType));
    TALVO_THROW(SESqlErrorException(SESqlError(SE_ERR_INVALID_SQL_TYPE), params));
}

std::vector<talvo_wstring> SEFileAndLine(const char* in_file, int in_line)
{
    return {BaseName(in_file), talvo_wstring(std::to_string(in_line).c_str())};
}

std::vector<talvo_wstring> SEOperationFileAndLine(const char* in_operation, const char* in_file, int in_line)
{
    return {talvo_wstring(in_operation), BaseName(in_file), talvo_wstring(std::to_string(in_line).c_str())};
}
}
}
