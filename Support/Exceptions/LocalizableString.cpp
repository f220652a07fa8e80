/*
 * Implements a message parameter that is either finished text, optionally with a separate log
 * text, or an owned diagnostic. Whether m_diagnostic is set decides the form, and both text
 * methods test it first.
 */
#include "Support/Exceptions/LocalizableString.h"

#include "Support/Exceptions/LocalizableDiagnostic.h"

namespace Talvo
{
namespace Support
{
    LocalizableString::LocalizableString(const talvo_wstring& in_text) : m_text(in_text)
    {
    }

    LocalizableString::LocalizableString(talvo_wstring&& in_text) : m_text(std::move(in_text))
    {
    }

    LocalizableString::LocalizableString(const talvo_wstring& in_text, const talvo_wstring& in_logText) :
        m_text(in_text), m_logText(in_logText)
    {
    }

    LocalizableString::LocalizableString(const LocalizableDiagnostic& in_diagnostic) :
        m_diagnostic(new LocalizableDiagnostic(in_diagnostic))
    {
    }

    // The unique_ptr cannot be copied, so a new diagnostic object is made; it still shares the
    // immutable record of the original.
    LocalizableString::LocalizableString(const LocalizableString& in_other) :
        m_text(in_other.m_text),
        m_logText(in_other.m_logText),
        m_diagnostic(in_other.m_diagnostic ? new LocalizableDiagnostic(*in_other.m_diagnostic) : nullptr)
    {
    }

    LocalizableString::LocalizableString(LocalizableString&& io_other) noexcept = default;

    LocalizableString& LocalizableString::operator=(const LocalizableString& in_other)
    {
        if (this != &in_other)
        {
            // The copy is made before this object is touched, so an exception while copying leaves
            // the old value intact; the move that follows is noexcept.
            LocalizableString copy(in_other);
            *this = std::move(copy);
        }
        return *this;
    }

    LocalizableString& LocalizableString::operator=(LocalizableString&& io_other) noexcept = default;

    LocalizableString::~LocalizableString() = default;

    talvo_wstring LocalizableString::GetLocalizedString(IMessageSource* in_source, const std::string& in_locale) const
    {
        if (!m_diagnostic)
        {
            return m_text;
        }
        // The nested native code is discarded, as this method returns only text.
        talvo_int32 nativeErrorCode = 0;
        return m_diagnostic->GetLocalizedString(in_source, in_locale, nativeErrorCode);
    }

    talvo_wstring LocalizableString::ToString() const
    {
        if (m_diagnostic)
        {
            return m_diagnostic->ToString();
        }
        // Only a NULL log text means that none was given and falls back to the real text.
        return m_logText.IsNull() ? m_text : m_logText;
    }
}
}
