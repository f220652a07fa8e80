#pragma once
// The message of an error: component, key and ordered parameters, or a finished text.

#include "Support/Exceptions/LocalizableString.h"
#include "Support/PlatformAbstraction/SharedPtr.h"

#include <string>
#include <vector>

namespace Talvo
{
namespace Support
{
    class IMessageSource;

    /// A message reference that errors carry. The record is immutable and shared: a copy
    /// refers to the same record (reference counted), so errors copied into lists stay cheap.
    /// Three kinds exist: keyed (looked up in the component's message file), preformatted (a
    /// finished text with its own native error code) and empty (no text, native code 0).
    class LocalizableDiagnostic
    {
    public:
        /// The empty diagnostic: text "" and native error code 0.
        LocalizableDiagnostic();

        /// A message key of a component with its ordered parameters.
        LocalizableDiagnostic(
            talvo_int32 in_componentId,
            const talvo_wstring& in_messageKey,
            std::vector<LocalizableString> in_parameters = std::vector<LocalizableString>());

        // No move operations: a moved-from diagnostic would have no record.
        LocalizableDiagnostic(const LocalizableDiagnostic& in_other);
        LocalizableDiagnostic& operator=(const LocalizableDiagnostic& in_other);
        ~LocalizableDiagnostic();

        /// A finished text reported as it is, with its own native error code.
        static LocalizableDiagnostic CreatePreformatted(
            const talvo_wstring& in_text,
            talvo_int32 in_nativeErrorCode,
            talvo_int32 in_componentId = -1);

        /// Component of the message file; -1 for a preformatted or empty diagnostic unless given.
        talvo_int32 GetComponentId() const;

        /// The message key, or the text of a preformatted diagnostic ("" when empty).
        const talvo_wstring& GetMessageKeyOrText() const;

        bool IsPreformatted() const;
        bool IsEmpty() const;
        bool HasParameters() const;

        /// The parameters in order (none for preformatted and empty diagnostics).
        const std::vector<LocalizableString>& GetParameters() const;

        /// Text and native error code in in_locale. Keyed: from in_source (parameters localized
        /// first); a null source gives ToString() and -1. Preformatted: the text and its own
        /// code. Empty: "" and 0.
        talvo_wstring GetLocalizedString(
            IMessageSource* in_source,
            const std::string& in_locale,
            talvo_int32& out_nativeErrorCode) const;

        /// The text without a message source, for logs and traces: the key followed by the
        /// parameters in parentheses, or the preformatted text.
        talvo_wstring ToString() const;

        /// True when both refer to the same shared record.
        bool SharesRecordWith(const LocalizableDiagnostic& in_other) const
        {
            return m_record.Get() == in_other.m_record.Get();
        }

    private:
        struct Record;

        explicit LocalizableDiagnostic(const Record* in_record);

        // Never null; the record is immutable, so sharing it between threads is safe.
        SharedPtr<const Record> m_record;
    };
}
}
