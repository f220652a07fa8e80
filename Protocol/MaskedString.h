#pragma once
// The byte string of the protocol fields that hold secrets (the session password, the handle
// secret, delegation tokens). It is a std::string in every respect except printing: the message
// texts and stream output show a fixed mask, never the bytes.

#include <iosfwd>
#include <string>
#include <utility>

namespace Talvo
{
namespace Protocol
{
    /// The text printed in place of a secret.
    constexpr const char* SECRET_MASK = "*****";

    class MaskedString : public std::string
    {
    public:
        using std::string::string;
        using std::string::operator=;

        MaskedString() = default;

        MaskedString(const std::string& in_value) : std::string(in_value) {}

        MaskedString(std::string&& in_value) noexcept : std::string(std::move(in_value)) {}
    };

    /// The mask; the generated printers find this overload by argument-dependent lookup.
    std::string to_string(const MaskedString& in_value);

    /// Writes the mask.
    std::ostream& operator<<(std::ostream& io_out, const MaskedString& in_value);
}
}
