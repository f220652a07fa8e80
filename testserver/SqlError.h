#pragma once
// A failure the server reports to its client as an error status: SQLSTATE, the server's own
// error number and message text.

#include <stdexcept>
#include <string>

namespace Talvo
{
namespace TestServer
{
    class SqlError : public std::runtime_error
    {
    public:
        SqlError(std::string in_sqlState, int in_errorCode, const std::string& in_message)
            : std::runtime_error(in_message), m_sqlState(std::move(in_sqlState)), m_errorCode(in_errorCode)
        {
        }

        const std::string& GetSqlState() const { return m_sqlState; }

        int GetErrorCode() const { return m_errorCode; }

    private:
        std::string m_sqlState;
        int m_errorCode;
    };
}
}
