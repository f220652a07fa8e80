#pragma once
// The TLS layer's failure: a Thrift transport exception that may carry the standardized driver
// error to report in its place.

#include "Support/Exceptions/ErrorException.h"

#include <thrift/transport/TTransportException.h>

#include <memory>
#include <string>

namespace Talvo
{
namespace ThriftExtension
{
    class TETSSLException : public apache::thrift::transport::TTransportException
    {
    public:
        TETSSLException(TTransportExceptionType in_type, const std::string& in_message) :
            TTransportException(in_type, in_message)
        {
        }

        const char* what() const noexcept override
        {
            return message_.empty() ? "TETSSLException" : message_.c_str();
        }

        /// The error to report instead of this exception; null when there is none.
        const Support::ErrorException* GetStandardizedError() const { return m_standardizedError.get(); }

        void SetStandardizedError(const Support::ErrorException& in_error)
        {
            m_standardizedError = std::make_shared<Support::ErrorException>(in_error);
        }

    private:
        std::shared_ptr<Support::ErrorException> m_standardizedError;
    };
}
}
