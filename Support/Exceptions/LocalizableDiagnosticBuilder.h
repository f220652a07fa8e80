#pragma once
// Builds a keyed LocalizableDiagnostic one parameter at a time.

#include "Support/Exceptions/LocalizableDiagnostic.h"

#include <string>
#include <vector>

namespace Talvo
{
namespace Support
{
    /// Collects the parameters of a message key of a component, then builds the diagnostic.
    class LocalizableDiagnosticBuilder
    {
    public:
        LocalizableDiagnosticBuilder(talvo_int32 in_componentId, const talvo_wstring& in_messageKey);

        LocalizableDiagnosticBuilder& AddParameter(const talvo_wstring& in_text);

        /// Narrow text in the application's encoding.
        LocalizableDiagnosticBuilder& AddParameter(const std::string& in_text);

        /// NUL-terminated narrow text in the application's encoding.
        LocalizableDiagnosticBuilder& AddParameter(const char* in_text);

        LocalizableDiagnosticBuilder& AddParameter(const LocalizableString& in_parameter);

        /// The diagnostic with the parameters added so far.
        LocalizableDiagnostic Build() const;

    private:
        talvo_int32 m_componentId;
        talvo_wstring m_messageKey;
        std::vector<LocalizableString> m_parameters;
    };
}
}
