/*
 * Keeps an error's message in one immutable, reference-counted record and turns it into text,
 * either localized through a message source or as a plain key form. The constructors and
 * CreatePreformatted fix the record's kind once; after that the accessors and both text methods
 * only read it. GetLocalizedString and ToString branch on that kind. For a keyed record with
 * parameters they call the method of the same name on each parameter, which may wrap another
 * diagnostic and so lead back here.
 */
#include "Support/Exceptions/LocalizableDiagnostic.h"

#include "Support/Exceptions/IMessageSource.h"
#include "Support/PlatformAbstraction/ThreadSafeSharedObject.h"

namespace Talvo
{
namespace Support
{
    // The fields are const because several diagnostics can point to one record, and a change made
    // through one would show in all of them.
    struct LocalizableDiagnostic::Record : public ThreadSafeSharedObject
    {
        enum Kind
        {
            KIND_EMPTY,
            KIND_KEYED,
            KIND_PREFORMATTED
        };

        Record(Kind in_kind, talvo_int32 in_componentId, const talvo_wstring& in_keyOrText,
               std::vector<LocalizableString> in_parameters, talvo_int32 in_nativeErrorCode) :
            m_kind(in_kind),
            m_componentId(in_componentId),
            m_keyOrText(in_keyOrText),
            m_parameters(std::move(in_parameters)),
            m_nativeErrorCode(in_nativeErrorCode)
        {
        }

        const Kind m_kind;
        const talvo_int32 m_componentId;
        // The message key, or the finished text of a preformatted record.
        const talvo_wstring m_keyOrText;
        // Only the keyed constructor passes parameters on; the other two kinds get an empty
        // vector, so HasParameters is false for them.
        const std::vector<LocalizableString> m_parameters;
        // Only preformatted records carry their own native error code.
        const talvo_int32 m_nativeErrorCode;
    };

    // Even the empty diagnostic gets a record, which lets every accessor dereference m_record
    // without a null check.
    LocalizableDiagnostic::LocalizableDiagnostic() :
        m_record(new Record(Record::KIND_EMPTY, -1, talvo_wstring::Empty(), std::vector<LocalizableString>(), 0))
    {
    }

    // The list is taken by value and moved on, so a temporary list reaches the record without its
    // strings being copied. The native code 0 is not read for this kind, because
    // GetLocalizedString reports the one from the message source.
    LocalizableDiagnostic::LocalizableDiagnostic(
        talvo_int32 in_componentId,
        const talvo_wstring& in_messageKey,
        std::vector<LocalizableString> in_parameters) :
        m_record(new Record(Record::KIND_KEYED, in_componentId, in_messageKey, std::move(in_parameters), 0))
    {
    }

    LocalizableDiagnostic::LocalizableDiagnostic(const Record* in_record) : m_record(in_record)
    {
    }

    // Defaulted here and not in the header, because Record is a complete type only in this file.
    LocalizableDiagnostic::LocalizableDiagnostic(const LocalizableDiagnostic& in_other) = default;

    LocalizableDiagnostic& LocalizableDiagnostic::operator=(const LocalizableDiagnostic& in_other) = default;

    LocalizableDiagnostic::~LocalizableDiagnostic() = default;

    // A null text is stored as the empty string, so a preformatted diagnostic yields "" and not a
    // null string.
    LocalizableDiagnostic LocalizableDiagnostic::CreatePreformatted(
        const talvo_wstring& in_text,
        talvo_int32 in_nativeErrorCode,
        talvo_int32 in_componentId)
    {
        return LocalizableDiagnostic(new Record(
            Record::KIND_PREFORMATTED,
            in_componentId,
            in_text.IsNull() ? talvo_wstring::Empty() : in_text,
            std::vector<LocalizableString>(),
            in_nativeErrorCode));
    }

    talvo_int32 LocalizableDiagnostic::GetComponentId() const
    {
        return m_record->m_componentId;
    }

    // The reference points into the shared record and stays valid only while some diagnostic still
    // refers to that record.
    const talvo_wstring& LocalizableDiagnostic::GetMessageKeyOrText() const
    {
        return m_record->m_keyOrText;
    }

    bool LocalizableDiagnostic::IsPreformatted() const
    {
        return Record::KIND_PREFORMATTED == m_record->m_kind;
    }

    bool LocalizableDiagnostic::IsEmpty() const
    {
        return Record::KIND_EMPTY == m_record->m_kind;
    }

    bool LocalizableDiagnostic::HasParameters() const
    {
        return !m_record->m_parameters.empty();
    }

    const std::vector<LocalizableString>& LocalizableDiagnostic::GetParameters() const
    {
        return m_record->m_parameters;
    }

    talvo_wstring LocalizableDiagnostic::GetLocalizedString(
        IMessageSource* in_source,
        const std::string& in_locale,
        talvo_int32& out_nativeErrorCode) const
    {
        switch (m_record->m_kind)
        {
            case Record::KIND_EMPTY:
            {
                out_nativeErrorCode = 0;
                return talvo_wstring::Empty();
            }
            case Record::KIND_PREFORMATTED:
            {
                out_nativeErrorCode = m_record->m_nativeErrorCode;
                return m_record->m_keyOrText;
            }
            // Only the keyed kind needs a lookup, so it leaves the switch and continues below.
            case Record::KIND_KEYED:
            default:
            {
                break;
            }
        }

        if (nullptr == in_source)
        {
            // Without a source the key form still tells what happened; -1 marks it unresolved.
            out_nativeErrorCode = -1;
            // ToString uses a parameter's log text where one was given, so this fallback can hide
            // text that the localized message would show.
            return ToString();
        }

        talvo_wstring message;
        if (m_record->m_parameters.empty())
        {
            in_source->LoadMessage(in_locale, m_record->m_keyOrText, m_record->m_componentId, message, out_nativeErrorCode);
        }
        else
        {
            // LoadMessage takes finished texts, so the parameters are resolved first, in order and
            // in the message's own locale. Native codes of nested diagnostics are dropped;
            // out_nativeErrorCode comes from the outer lookup alone.
            std::vector<talvo_wstring> parameters;
            parameters.reserve(m_record->m_parameters.size());
            for (const LocalizableString& parameter : m_record->m_parameters)
            {
                parameters.push_back(parameter.GetLocalizedString(in_source, in_locale));
            }
            in_source->LoadMessage(
                in_locale, m_record->m_keyOrText, m_record->m_componentId, parameters, message, out_nativeErrorCode);
        }
        return message;
    }

    // Key K with the text parameters a and b gives "K(a, b)"; without parameters it gives just
    // "K". The other two kinds return their stored text unchanged.
    talvo_wstring LocalizableDiagnostic::ToString() const
    {
        if (Record::KIND_KEYED != m_record->m_kind)
        {
            return m_record->m_keyOrText;
        }
        talvo_wstring text(m_record->m_keyOrText);
        if (!m_record->m_parameters.empty())
        {
            text += "(";
            bool isFirst = true;
            for (const LocalizableString& parameter : m_record->m_parameters)
            {
                if (!isFirst)
                {
                    text += ", ";
                }
                isFirst = false;
                const talvo_wstring parameterText(parameter.ToString());
                // Writing the word NULL keeps a null parameter apart from an empty one: "K(NULL)"
                // against "K()".
                text += parameterText.IsNull() ? talvo_wstring("NULL") : parameterText;
            }
            text += ")";
        }
        return text;
    }
}
}
