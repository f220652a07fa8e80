/*
 * Keeps an SQLSTATE as a fixed block of bytes that is compared as a whole. The constructors zero
 * the block first and then copy five characters in, so the bytes behind them match in equal
 * states.
 */
#include "Support/Exceptions/SQLState.h"

#include "Support/Exceptions/AssertHelpers.h"

#include <cstring>

namespace Talvo
{
namespace Support
{
    SQLState::SQLState()
    {
        Clear();
    }

    SQLState::SQLState(const char* in_sqlState)
    {
        Clear();
        // Null stays unset, whereas an empty string has length 0 and fails the length assertion in
        // Assign.
        if (nullptr != in_sqlState)
        {
            Assign(in_sqlState, std::strlen(in_sqlState));
        }
    }

    SQLState::SQLState(const std::string& in_sqlState)
    {
        Clear();
        Assign(in_sqlState.data(), in_sqlState.size());
    }

    SQLState::SQLState(DiagState in_state)
    {
        Clear();
        // The length is not checked here: the text from GetSQLStateText must have at least five
        // characters.
        std::memcpy(m_chars, GetSQLStateText(in_state), CHAR_SIZE);
    }

    SQLState SQLState::FromString(const std::string& in_sqlState)
    {
        return SQLState(in_sqlState);
    }

    bool SQLState::IsSet() const
    {
        static const char unset[sizeof(m_chars)] = {};
        return 0 != std::memcmp(m_chars, unset, sizeof(m_chars));
    }

    void SQLState::Clear()
    {
        std::memset(m_chars, 0, sizeof(m_chars));
    }

    char SQLState::operator[](talvo_size_t in_index) const
    {
        TALVO_ASSERT(IsSet());
        TALVO_ASSERT(in_index < CHAR_SIZE);
        return m_chars[in_index];
    }

    bool SQLState::operator==(const SQLState& in_other) const
    {
        return 0 == std::memcmp(m_chars, in_other.m_chars, sizeof(m_chars));
    }

    bool SQLState::operator<(const SQLState& in_other) const
    {
        // '0' is below 'H', so 01000 sorts before HY000.
        return std::memcmp(m_chars, in_other.m_chars, sizeof(m_chars)) < 0;
    }

    void SQLState::Assign(const char* in_chars, talvo_size_t in_length)
    {
        // Checked ahead of the copy, which reads five bytes whatever the length.
        TALVO_ASSERT_MSG(CHAR_SIZE == in_length, "%s", "CHAR_SIZE == in_sqlState.size()");
        std::memcpy(m_chars, in_chars, CHAR_SIZE);
    }
}
}
