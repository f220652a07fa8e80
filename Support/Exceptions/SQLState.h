#pragma once
// A five-character SQLSTATE kept in eight bytes.

#include "Support/Exceptions/DiagState.h"

#include <string>

namespace Talvo
{
namespace Support
{
    /// Five SQLSTATE characters followed by zero bytes; all eight bytes zero means "not set".
    /// Two states are equal when their eight bytes are equal.
    class SQLState
    {
    public:
        /// Number of characters of an SQLSTATE.
        static constexpr talvo_size_t CHAR_SIZE = 5;

        /// The unset state.
        SQLState();

        /// Five characters; a null pointer gives the unset state, another length fails the
        /// assertion "CHAR_SIZE == in_sqlState.size()".
        SQLState(const char* in_sqlState);

        /// Exactly five characters, else the assertion "CHAR_SIZE == in_sqlState.size()".
        SQLState(const std::string& in_sqlState);

        /// The ODBC 3.x SQLSTATE of a diagnostic state.
        SQLState(DiagState in_state);

        /// Same as the string constructor.
        static SQLState FromString(const std::string& in_sqlState);

        /// True unless all bytes are zero.
        bool IsSet() const;

        /// Makes the state unset.
        void Clear();

        /// The characters as a NUL-terminated text ("" when unset).
        const char* c_str() const { return m_chars; }

        /// Character in_index (0..4); an unset state or an index past 4 fails an assertion.
        char operator[](talvo_size_t in_index) const;

        bool operator==(const SQLState& in_other) const;
        bool operator!=(const SQLState& in_other) const { return !(*this == in_other); }

        /// Ordered by characters; the unset state sorts first.
        bool operator<(const SQLState& in_other) const;

    private:
        void Assign(const char* in_chars, talvo_size_t in_length);

        char m_chars[8];
    };

    static_assert(sizeof(SQLState) == 8, "an SQLSTATE is kept in eight bytes");
}
}
