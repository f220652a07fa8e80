#pragma once
// The parser's exceptions.

#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/Parser/PSErrorInfo.h"

#include <vector>

namespace Talvo
{
namespace SQLEngine
{
    /// A statement the parser refused, with the builder's error record as it was when thrown.
    class PSParserException : public SESqlEngineException
    {
    public:
        /// A failure outside the SQL text itself: SQLSTATE HY000.
        PSParserException(const PSErrorInfo& in_errorInfo, const Support::talvo_wstring& in_messageKey);

        /// An error in the SQL text: SQLSTATE 42000.
        PSParserException(const PSErrorInfo& in_errorInfo, const Support::talvo_wstring& in_messageKey,
                          const std::vector<Support::talvo_wstring>& in_messageParams);

        const PSErrorInfo& GetErrorInfo() const { return m_errorInfo; }

    private:
        PSErrorInfo m_errorInfo;
    };

    /// The parser failed without telling why, or could not start: SQLSTATE HY000.
    class PSParserLogicException : public SESqlEngineException
    {
    public:
        explicit PSParserLogicException(const Support::talvo_wstring& in_messageKey);
    };
}
}
