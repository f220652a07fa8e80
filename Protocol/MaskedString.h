#pragma once
// Byte strings of the protocol fields that hold secrets. Each is a std::string in every respect
// except printing: the message texts and stream output never show the secret.
// - MaskedString (the session password, the handle secret, delegation tokens, the values of the
//   HTTP headers sent with a result-file download): printed as a fixed mask.
// - MaskedUrl (the link of a result file, which may be signed in its query): printed up to the
//   query, with the mask in place of the query.

#include <iosfwd>
#include <string>
#include <utility>

namespace Talvo
{
namespace Protocol
{
    /// The text printed in place of a secret.
    constexpr const char* SECRET_MASK = "*****";

    /// A std::string that differs only in printing; the tag names how it prints.
    template <typename TagT>
    class SecretText : public std::string
    {
    public:
        using std::string::string;
        using std::string::operator=;

        SecretText() = default;

        SecretText(const std::string& in_value) : std::string(in_value) {}

        SecretText(std::string&& in_value) noexcept : std::string(std::move(in_value)) {}
    };

    struct MaskAllTag;
    struct MaskQueryTag;

    using MaskedString = SecretText<MaskAllTag>;
    using MaskedUrl = SecretText<MaskQueryTag>;

    /// The mask; the generated printers find this overload by argument-dependent lookup.
    std::string to_string(const MaskedString& in_value);

    /// Writes the mask.
    std::ostream& operator<<(std::ostream& io_out, const MaskedString& in_value);

    /// The URL up to its query; a query or fragment shows as "?" or "#" and the mask.
    std::string to_string(const MaskedUrl& in_value);

    /// Writes the URL as to_string shows it.
    std::ostream& operator<<(std::ostream& io_out, const MaskedUrl& in_value);
}
}
