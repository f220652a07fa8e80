#pragma once
// The server said the bearer token expired. The flag tells the caller whether a new token is
// already in place, so that sending the call once more can succeed.

#include "Support/Exceptions/ErrorException.h"

namespace Talvo
{
namespace ThriftExtension
{
    class TEOAuthTokenExpiredException : public Support::ErrorException
    {
    public:
        TEOAuthTokenExpiredException(const Support::ErrorException& in_error, bool in_isTokenRenewed) :
            ErrorException(in_error),
            m_isTokenRenewed(in_isTokenRenewed)
        {
        }

        bool IsTokenRenewed() const { return m_isTokenRenewed; }

    private:
        bool m_isTokenRenewed;
    };
}
}
