/*
 * Gathers a component, a message key and a growing parameter list, and hands them to the keyed
 * LocalizableDiagnostic constructor. Each AddParameter overload appends one parameter and returns
 * the builder for chaining, so the call order is the parameter order.
 */
#include "Support/Exceptions/LocalizableDiagnosticBuilder.h"

namespace Talvo
{
namespace Support
{
    LocalizableDiagnosticBuilder::LocalizableDiagnosticBuilder(
        talvo_int32 in_componentId,
        const talvo_wstring& in_messageKey) :
        m_componentId(in_componentId),
        m_messageKey(in_messageKey)
    {
    }

    LocalizableDiagnosticBuilder& LocalizableDiagnosticBuilder::AddParameter(const talvo_wstring& in_text)
    {
        m_parameters.emplace_back(in_text);
        return *this;
    }

    LocalizableDiagnosticBuilder& LocalizableDiagnosticBuilder::AddParameter(const std::string& in_text)
    {
        m_parameters.emplace_back(talvo_wstring(in_text));
        return *this;
    }

    LocalizableDiagnosticBuilder& LocalizableDiagnosticBuilder::AddParameter(const char* in_text)
    {
        m_parameters.emplace_back(talvo_wstring(in_text));
        return *this;
    }

    // Takes a nested diagnostic too, but the caller must wrap it in a LocalizableString first,
    // since that constructor is explicit.
    LocalizableDiagnosticBuilder& LocalizableDiagnosticBuilder::AddParameter(const LocalizableString& in_parameter)
    {
        m_parameters.push_back(in_parameter);
        return *this;
    }

    // Copies the list, so the builder can go on adding and build again without changing
    // diagnostics already built.
    LocalizableDiagnostic LocalizableDiagnosticBuilder::Build() const
    {
        return LocalizableDiagnostic(m_componentId, m_messageKey, m_parameters);
    }
}
}
