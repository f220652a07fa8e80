#pragma once
// The connection's own secrets masked in peer text: a token endpoint or identity provider knows
// them and may echo any piece of one, in any encoding, in an error text or a reply.

#include <memory>
#include <string>
#include <vector>

namespace Talvo
{
namespace DriverSupport
{
namespace DSSecretMask
{
    /// in_text with every run of one of in_secrets as "*****": the whole secret in any letter
    /// case or any piece of it (a start, an end, a middle) of at least 4 of its bytes as it is
    /// written, plainly or with any of its bytes as %XX, "+" for a blank, a JSON escape
    /// (\uXXXX too) or an HTML character reference (&#NNN;, &#xHH;, &amp; and the like); and at least 8 digits of its hexadecimal form in either case, or 6
    /// characters of its Base64 (standard or URL alphabet, from any byte of the secret). A
    /// secret shorter than 4 bytes is masked whole only, in each of those forms.
    std::string MaskSecrets(const std::string& in_text, const std::vector<std::string>& in_secrets);

    class SecretIndex;

    /// MaskSecrets for many texts and the same secrets: the secrets' forms are worked out once
    /// (a long token has thousands), not for each text.
    class SecretMasker
    {
    public:
        explicit SecretMasker(std::vector<std::string> in_secrets);
        ~SecretMasker();

        /// in_text masked as MaskSecrets masks it.
        std::string Mask(const std::string& in_text) const;

        const std::vector<std::string>& GetSecrets() const { return m_secrets; }

    private:
        std::vector<std::string> m_secrets;
        std::unique_ptr<const SecretIndex> m_index;
    };
}
}
}
