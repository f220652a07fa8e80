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
}
}
