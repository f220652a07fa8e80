/*
 * Supplies the fallback behaviour of a connection: some operations only throw until a data store
 * supplies its own, others give a neutral answer. The overloads that take a
 * ConnectionSettingsRequest unpack it and call the overloads that take a plain map, so code
 * written for the map form is still reached. The zero and interval switches are read from
 * properties through IsSwitchOn on each call. The API context is set once and must be there before
 * it is fetched.
 */
#include "DSI/Core/IConnection.h"

#include "DSI/Core/DSIPropertyErrors.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/DSIException.h"
#include "Support/Exceptions/DiagState.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/LocalizableDiagnostic.h"
#include "Support/TypedDataWrapper/AttributeData.h"
#include "Tools/TalvoTrace.h"

#include <stdexcept>

using namespace Talvo::Support;

namespace Talvo
{
namespace DSI
{
namespace
{
    const talvo_wstring UID_KEY(L"UID");
    const talvo_wstring PWD_KEY(L"PWD");

    // The map is a function-local static: it is built on first use and stays until the process
    // ends, so the returned reference remains valid.
    const DefaultConnStrBehaviourMap& GetDefaultConnStrBehaviourMap()
    {
        static const DefaultConnStrBehaviourMap s_defaultConnStrBehaviourMap = {
            { DEFAULT_CONNSTR_LOCALE, talvo_wstring(L"LOCALE") }
        };
        return s_defaultConnStrBehaviourMap;
    }

    // The [[noreturn]] mark lets callers with a result, such as PromptDialog, end without a return
    // statement.
    [[noreturn]] void ThrowMustBeImplemented(const wchar_t* in_messageKey)
    {
        TALVO_THROW(DSIException(DIAG_GENERAL_ERROR, LocalizableDiagnostic(DSI_ERROR, in_messageKey)));
    }

    /// Whether an access-mode or autocommit value is 0 or 1; a value of another kind is refused.
    bool IsZeroOrOne(const AttributeData& in_value)
    {
        // The type is checked before the value is read: a 16-bit 1 is refused, and so is a native
        // 2.
        if ((ATTR_UINT_NATIVE != in_value.GetType()) && (ATTR_UINT32 != in_value.GetType()))
        {
            return false;
        }
        const talvo_uintnative value = in_value.GetUIntNativeValue();
        return (0 == value) || (1 == value);
    }
}

IConnection::IConnection()
    : m_dataAccessApiContext(nullptr)
{
}

IConnection::~IConnection()
{
}

const DefaultConnStrBehaviourMap& IConnection::GetDefaultConnStrBehaviour()
{
    return GetDefaultConnStrBehaviourMap();
}

void IConnection::Connect(const DSIConnSettingRequestMap& /*in_connectionSettings*/)
{
    ThrowMustBeImplemented(
        L"Connect(const ConnectionSettingsRequest& in_connSettingsRequest) must be implemented");
}

// Ends in the throw above unless the map overload has been replaced.
void IConnection::Connect(const ConnectionSettingsRequest& in_request)
{
    Connect(in_request.GetSettings());
}

ISqlToCBulkConverterFactory* IConnection::GetSqlToCBulkConverterFactory()
{
    ThrowFuncNotSupported();
}

// False leaves io_value untouched, so the caller gets no substitute from it.
bool IConnection::GetNewSimilarValue(DSIConnPropertyKey /*in_key*/, AttributeData& /*io_value*/)
{
    return false;
}

bool IConnection::IsCredentialAttribute(const talvo_wstring& in_name) const
{
    return in_name.IsEqual(UID_KEY, false) || in_name.IsEqual(PWD_KEY, false);
}

// Checks just the two on/off keys; for another key, true says nothing about the value.
bool IConnection::IsValueSupported(DSIConnPropertyKey in_key, const AttributeData& in_value)
{
    if ((DSI_CONN_ACCESS_MODE == in_key) || (DSI_CONN_AUTOCOMMIT == in_key))
    {
        return IsZeroOrOne(in_value);
    }
    return true;
}

bool IConnection::PromptDialog(
    DSIConnSettingResponseMap& /*io_responses*/,
    DSIConnSettingRequestMap& /*io_settings*/,
    void* /*in_parentWindow*/,
    PromptType /*in_promptType*/)
{
    ThrowMustBeImplemented(L"Talvo::DSI::IConnection::PromptDialog not implemented");
}

bool IConnection::PromptDialog(
    DSIConnSettingResponseMap& io_responses,
    ConnectionSettingsRequest& io_request,
    void* in_parentWindow,
    PromptType in_promptType)
{
    TALVO_TRACE(2, "Default Impl.");
    // The dialog works on a copy, so a refusal leaves io_request unchanged; io_responses is handed
    // over directly and keeps what was written to it.
    DSIConnSettingRequestMap settings(io_request.GetSettings());
    const bool accepted = PromptDialog(io_responses, settings, in_parentWindow, in_promptType);
    TALVO_TRACE(2, "Old PromptDialog() returned %s", accepted ? "True" : "False");
    if (accepted)
    {
        // Entries are added or updated but none are removed, so a setting that the dialog erased
        // from the copy stays in the request.
        for (const auto& entry : settings)
        {
            io_request.AddOrUpdateConnectionSetting(entry.first, entry.second);
        }
    }
    return accepted;
}

void IConnection::UpdateConnectionSettings(
    const DSIConnSettingRequestMap& /*in_connectionSettings*/,
    DSIConnSettingResponseMap& /*io_responses*/)
{
    ThrowMustBeImplemented(
        L"UpdateConnectionSettings(const ConnectionSettingsRequest& in_connectionSettingsHelper, "
        L"DSIConnSettingResponseMap& out_connectionSettings) must be implemented");
}

void IConnection::UpdateConnectionSettings(
    const ConnectionSettingsRequest& in_request,
    DSIConnSettingResponseMap& io_responses)
{
    UpdateConnectionSettings(in_request.GetSettings(), io_responses);
}

void IConnection::UpdateResultConnectionString(DSIConnSettingRequestMap& /*io_settings*/)
{
}

bool IConnection::ShouldNumericToStringKeepLeadingZero()
{
    return IsSwitchOn(DSI_CONN_KEEP_NUMSTRING_LEADING_ZERO);
}

bool IConnection::ShouldNumericToStringTruncateZero()
{
    return IsSwitchOn(DSI_CONN_TRUNCATE_NUMSTRING_ZERO);
}

bool IConnection::IsPaddingIntervalLeadingField()
{
    return IsSwitchOn(DSI_CONN_PAD_LEADING_INTERVAL_FIELD);
}

bool IConnection::IsKeepTimestampZeroFraction()
{
    return IsSwitchOn(DSI_CONN_KEEP_TIMESTAMPSTRING_FRACTION_ZERO);
}

bool IConnection::IsKeepTimeZeroFraction()
{
    return IsSwitchOn(DSI_CONN_KEEP_TIMESTRING_FRACTION_ZERO);
}

IConnection::DataAccessApiContext& IConnection::GetDataAccessApiContext() const
{
    if (nullptr == m_dataAccessApiContext)
    {
        TALVO_THROW(std::runtime_error("Talvo::DSI::GetDataAccessApiContext(): Context not set!"));
    }
    return *m_dataAccessApiContext;
}

void IConnection::SetDataAccessApiContext(DataAccessApiContext* in_context)
{
    TALVO_ASSERT(nullptr != in_context);
    // The context may be set once: a second call breaks this assertion.
    TALVO_ASSERT(nullptr == m_dataAccessApiContext);
    m_dataAccessApiContext = in_context;
}

bool IConnection::IsSwitchOn(DSIConnPropertyKey in_key) const
{
    // Only exactly 1 is on: 0 and 2 both give false. The result of GetProperty is used directly,
    // so the key must have a value.
    return 1 == GetProperty(in_key)->GetUInt32Value();
}
}
}
