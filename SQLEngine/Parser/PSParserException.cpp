/*
 * Fixes the SQLSTATE of a parser exception by the constructor chosen, and copies the error record
 * so that it does not depend on the builder's life.
 */
#include "SQLEngine/Parser/PSParserException.h"

namespace Talvo
{
namespace SQLEngine
{
PSParserException::PSParserException(const PSErrorInfo& in_errorInfo, const Support::talvo_wstring& in_messageKey)
    : SESqlEngineException(Support::DIAG_GENERAL_ERROR, in_messageKey, std::vector<Support::talvo_wstring>()),
      m_errorInfo(in_errorInfo)
{
}

// The parameter vector alone selects SQLSTATE 42000: passing even an empty one reports a syntax
// error, not HY000.
PSParserException::PSParserException(const PSErrorInfo& in_errorInfo, const Support::talvo_wstring& in_messageKey,
                                     const std::vector<Support::talvo_wstring>& in_messageParams)
    : SESqlEngineException(Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, in_messageKey, in_messageParams),
      m_errorInfo(in_errorInfo)
{
}

PSParserLogicException::PSParserLogicException(const Support::talvo_wstring& in_messageKey)
    : SESqlEngineException(Support::DIAG_GENERAL_ERROR, in_messageKey, std::vector<Support::talvo_wstring>())
{
}
}
}
