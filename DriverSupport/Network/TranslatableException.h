#pragma once
// Exceptions of the URI parser that can turn themselves into the driver's ErrorException.

#include <stdexcept>
#include <string>

namespace Talvo
{
namespace DriverSupport
{
    class ITranslatableException
    {
    public:
        virtual ~ITranslatableException() {}

        /// Throws the ErrorException that reports this error to the application.
        [[noreturn]] virtual void ThrowAsErrorException() const = 0;

        virtual std::string GetErrorMessage() const = 0;
    };

    template <typename Base>
    class AbstractTranslatableException : public Base, public ITranslatableException
    {
    public:
        AbstractTranslatableException() : Base("") {}

        /// The message, built from GetErrorMessage on first use.
        const char* what() const noexcept override
        {
            if (m_message.empty())
            {
                try
                {
                    m_message = Base::what();
                    if (m_message.empty())
                    {
                        m_message = GetErrorMessage();
                    }
                }
                catch (...)
                {
                    return "Failed to generate message for std::exception::what().";
                }
            }
            return m_message.c_str();
        }

    private:
        mutable std::string m_message;
    };
}
}
