#pragma once
// How the HTTP layer tells its caller that a Retry-After answer came: a retry is due, or the
// retries ran out of time; and how a FetchResults tells the fetch path that its reply came after
// a Retry-After wait.

#include <thrift/TApplicationException.h>

#include <string>

namespace Talvo
{
namespace Fenro
{
    /// The call may be sent again after the Retry-After wait.
    class FenroRetryException : public apache::thrift::TException
    {
    public:
        explicit FenroRetryException(const std::string& in_message) : TException(in_message) {}
    };

    /// The Retry-After waits passed the response type's time limit.
    class FenroRetryTimeoutException : public apache::thrift::TApplicationException
    {
    public:
        explicit FenroRetryTimeoutException(const std::string& in_message) :
            TApplicationException(TApplicationException::UNKNOWN, in_message)
        {
        }
    };

    /// Thrown by FetchResults after its reply was filled in by a call sent again after a
    /// Retry-After wait: the rows may not start where the fetch expects them.
    class FenroRetryOccuredException
    {
    };
}
}
