/*
 * Prints secret-bearing strings with the mask standing in for the secret.
 */
#include "Protocol/MaskedString.h"

#include <ostream>

namespace Talvo
{
namespace Protocol
{
    std::string to_string(const MaskedString&)
    {
        return SECRET_MASK;
    }

    std::ostream& operator<<(std::ostream& io_out, const MaskedString&)
    {
        return io_out << SECRET_MASK;
    }

    std::string to_string(const MaskedUrl& in_value)
    {
        const size_t hidden = in_value.find_first_of("?#");
        if (hidden == std::string::npos)
        {
            return in_value;
        }
        // The delimiter stays visible: in "a/b?c=d" it is found at 3, so substr(0, 4) gives
        // "a/b?*****".
        return in_value.substr(0, hidden + 1) + SECRET_MASK;
    }

    std::ostream& operator<<(std::ostream& io_out, const MaskedUrl& in_value)
    {
        // to_string returns a plain std::string, so this does not call itself.
        return io_out << to_string(in_value);
    }
}
}
