#pragma once
// Collects the ordered parameters of a message.

#include "Support/Exceptions/LocalizableString.h"
#include "Support/PlatformAbstraction/EncodingType.h"

#include <string>
#include <vector>

namespace Talvo
{
namespace Support
{
    /// Builds the parameter list of an error; every AddParameter appends one parameter and
    /// returns the builder so that calls chain. Text parameters are final and not looked up.
    class LocalizableStringVecBuilder
    {
    public:
        /// Length value meaning "up to the terminating NUL".
        static constexpr talvo_int32 NTS = -3;

        /// Reserves room for in_count parameters.
        explicit LocalizableStringVecBuilder(talvo_size_t in_count);

        LocalizableStringVecBuilder& AddParameter(const talvo_wstring& in_text);

        /// Wide text of in_length characters (NTS = NUL-terminated).
        LocalizableStringVecBuilder& AddParameter(const wchar_t* in_text, talvo_int32 in_length);

        /// Narrow text of in_length bytes (NTS = NUL-terminated) in in_encoding.
        LocalizableStringVecBuilder& AddParameter(
            const char* in_text,
            talvo_int32 in_length,
            EncodingType in_encoding);

        /// Narrow text in the application's encoding.
        LocalizableStringVecBuilder& AddParameter(const std::string& in_text);

        /// NUL-terminated narrow text in the application's encoding.
        LocalizableStringVecBuilder& AddParameter(const char* in_text);

        LocalizableStringVecBuilder& AddParameter(const LocalizableString& in_parameter);

        /// A number as the number converter writes it (17 significant digits).
        LocalizableStringVecBuilder& AddParameter(double in_value);

        /// The parameters in the order added.
        const std::vector<LocalizableString>& GetParameters() const { return m_parameters; }

    private:
        std::vector<LocalizableString> m_parameters;
    };
}
}
