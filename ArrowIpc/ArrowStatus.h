#ifndef TALVO_ARROWIPC_ARROWSTATUS_H
#define TALVO_ARROWIPC_ARROWSTATUS_H

#include <string>
#include <utility>
#include <variant>

namespace Talvo
{
namespace ArrowIpc
{
    /// Kinds of failure of the reader.
    enum class ArrowStatusCode
    {
        OK,
        /// Malformed or truncated input.
        Invalid,
        /// Well-formed input that uses a feature this reader refuses.
        NotImplemented
    };

    /// Outcome of a read: OK, or a code with a message naming what failed and where.
    class ArrowStatus
    {
    public:
        ArrowStatus() = default;

        static ArrowStatus OK() { return ArrowStatus(); }
        static ArrowStatus Invalid(std::string in_message)
        {
            return ArrowStatus(ArrowStatusCode::Invalid, std::move(in_message));
        }
        static ArrowStatus NotImplemented(std::string in_message)
        {
            return ArrowStatus(ArrowStatusCode::NotImplemented, std::move(in_message));
        }

        bool IsOk() const { return m_code == ArrowStatusCode::OK; }
        ArrowStatusCode GetCode() const { return m_code; }

        /// The code's name: "OK", "Invalid" or "NotImplemented".
        const char* CodeAsString() const;

        const std::string& GetMessage() const { return m_message; }

        /// "<code>: <message>", or "OK".
        std::string ToString() const;

    private:
        ArrowStatus(ArrowStatusCode in_code, std::string in_message) : m_code(in_code), m_message(std::move(in_message))
        {
        }

        ArrowStatusCode m_code = ArrowStatusCode::OK;
        std::string m_message;
    };

    /// A value, or the failed status that stands in its place.
    template <typename T>
    class ArrowResult
    {
    public:
        ArrowResult(T in_value) : m_value(std::move(in_value)) {}

        /// A failed status; an OK one here is a programming error and is kept as Invalid.
        ArrowResult(ArrowStatus in_status)
            : m_value(in_status.IsOk() ? ArrowStatus::Invalid("a result without a value") : std::move(in_status))
        {
        }

        bool IsOk() const { return m_value.index() == 0; }

        /// The failure, or OK when there is a value.
        ArrowStatus GetStatus() const { return IsOk() ? ArrowStatus::OK() : std::get<1>(m_value); }

        /// The value; only when IsOk().
        T& GetValue() { return std::get<0>(m_value); }
        const T& GetValue() const { return std::get<0>(m_value); }

    private:
        std::variant<T, ArrowStatus> m_value;
    };
}
}

#endif
