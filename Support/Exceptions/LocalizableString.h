#pragma once
// One parameter of a message: a finished text, or a diagnostic localized with the message.

#include "Support/PlatformAbstraction/talvo_wstring.h"

#include <memory>
#include <string>

namespace Talvo
{
namespace Support
{
    class IMessageSource;
    class LocalizableDiagnostic;

    /// A message parameter. A text parameter is shown as it is; a diagnostic parameter (for
    /// example the error that caused this one) is looked up in the same locale as the message
    /// it is put into.
    class LocalizableString
    {
    public:
        /// A finished text, shown without translation.
        LocalizableString(const talvo_wstring& in_text);
        LocalizableString(talvo_wstring&& in_text);

        /// A finished text for the application that logs and traces show as in_logText: for a
        /// text that may hold what no log may (a server's message echoing parameter values).
        LocalizableString(const talvo_wstring& in_text, const talvo_wstring& in_logText);

        /// A diagnostic to localize when the message is resolved.
        explicit LocalizableString(const LocalizableDiagnostic& in_diagnostic);

        LocalizableString(const LocalizableString& in_other);
        LocalizableString(LocalizableString&& io_other) noexcept;
        LocalizableString& operator=(const LocalizableString& in_other);
        LocalizableString& operator=(LocalizableString&& io_other) noexcept;
        ~LocalizableString();

        /// True when this parameter is a diagnostic to localize.
        bool IsLocalizable() const { return nullptr != m_diagnostic; }

        /// The finished text; NULL for a diagnostic parameter.
        const talvo_wstring& GetText() const { return m_text; }

        /// The diagnostic of a diagnostic parameter; null for a text parameter.
        const LocalizableDiagnostic* GetDiagnostic() const { return m_diagnostic.get(); }

        /// The text of the parameter in in_locale: the finished text, or the diagnostic's text
        /// from in_source.
        talvo_wstring GetLocalizedString(IMessageSource* in_source, const std::string& in_locale) const;

        /// The parameter without a message source, as logs and traces show it: the text (or the
        /// text given for the log), or the diagnostic's key form.
        talvo_wstring ToString() const;

    private:
        talvo_wstring m_text;
        // NULL unless the log shows another text.
        talvo_wstring m_logText;
        std::unique_ptr<LocalizableDiagnostic> m_diagnostic;
    };
}
}
