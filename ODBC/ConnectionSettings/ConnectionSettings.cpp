/*
 * Gathers the settings of one connection and negotiates them with the data store. The connection
 * string or the SQLConnect arguments fill a master map and a user-input map, and odbc.ini then
 * adds to the master map what the application left out. UpdateSettings sends the master map to the
 * data store and sorts its response into required, optional and processed settings. Missing ones
 * come in through AddAdditionalSettings or the dialog. Once nothing required is open, the result
 * connection string is built from the user-input map alone, so values found only in odbc.ini stay
 * out of it unless the data store returns them as processed.
 */
#include "ODBC/ConnectionSettings/ConnectionSettings.h"

#include "DSI/Client/ConnectionSetting.h"
#include "DSI/Core/IConnection.h"
#include "ODBC/Attributes/TalvoWStringHelper.h"
#include "ODBC/Connection/Connection.h"
#include "ODBC/Connection/ODBCIniReader.h"
#include "ODBC/Driver/Driver.h"
#include "DSI/Core/ODBCSemantics.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Exceptions/InvalidArgumentException.h"
#include "Support/Exceptions/ODBCInternalException.h"
#include "Support/Exceptions/SupportError.h"
#include "Support/Logging/LogHelpers.h"

#include <sqlext.h>

using namespace Talvo;
using namespace Talvo::ODBC;
using namespace Talvo::Support;

namespace
{
    const char* const NS = "Talvo::ODBC";
    const char* const CLS = "ConnectionSettings";

    // The returned string is a temporary at the call sites that take c_str() from it, so that
    // pointer is good only until the end of the same statement.
    std::string Utf8(const talvo_wstring& in_text)
    {
        return in_text.GetAsAnsiString(ENC_UTF8);
    }

// Each key is a function-local static, built on first call, so it does not depend on the
// initialisation order of other translation units and can be returned by reference.
#define SETTING_KEY(name, text)                 \
    const talvo_wstring& name()                 \
    {                                           \
        static const talvo_wstring s_key(text); \
        return s_key;                           \
    }
    SETTING_KEY(DsnKey, "DSN")
    SETTING_KEY(DriverKey, "DRIVER")
    SETTING_KEY(UidKey, "UID")
    SETTING_KEY(PwdKey, "PWD")
    SETTING_KEY(OdbcSection, "ODBC")
#undef SETTING_KEY

    /// "{[a] [b]}" from the keys of a settings map, filtered by in_keep.
    template <typename Keep>
    talvo_wstring BracketedKeys(const DSI::ConnectionSettingMap& in_settings, Keep in_keep, bool in_braceEmpty)
    {
        std::string text;
        for (const auto& entry : in_settings)
        {
            if (in_keep(entry.first))
            {
                text += (text.empty() ? "[" : " [") + Utf8(entry.first) + "]";
            }
        }
        // When no key was kept, in_braceEmpty chooses between "{}" and an empty string.
        if (text.empty() && !in_braceEmpty)
        {
            return talvo_wstring("");
        }
        return talvo_wstring("{" + text + "}");
    }

    /// Whether in_value is acceptable for in_setting: anything for "?", else an exact match.
    bool IsAllowed(const DSI::ConnectionSetting& in_setting, const Variant& in_value)
    {
        const std::vector<Variant>& values = in_setting.GetValues();
        // The emptiness test guards front(). The "?" counts as a wildcard only in first place;
        // further back it is compared as ordinary text. A setting with no values at all accepts
        // nothing.
        if (!values.empty() && (talvo_wstring("?") == values.front().GetWStringValue()))
        {
            return true;
        }
        for (const Variant& allowed : values)
        {
            if (allowed.GetWStringValue() == in_value.GetWStringValue())
            {
                return true;
            }
        }
        return false;
    }

    /// The response entries the data store refused although the application gave them; true
    /// when there are none.
    bool CompareRequestResponseMaps(const DSI::DSIConnSettingRequestMap& in_settings,
                                    const DSI::DSIConnSettingResponseMap& in_response, talvo_wstring& out_text,
                                    Connection& in_connection)
    {
        // SQLSTATE 01S00 reports an invalid connection string attribute. Once such a record is
        // posted, no entry is counted as refused, though the check for empty key names still runs.
        const bool hasInvalidAttribute = in_connection.GetDiagManager()->HasRecordWithODBC3xState(SQLState("01S00"));
        std::string text;
        for (const auto& entry : in_response)
        {
            if (entry.second->IsProcessed())
            {
                continue;
            }
            // A nameless entry could be neither matched nor reported, so it counts as an internal
            // error.
            if (0 == entry.first.GetLength())
            {
                TALVO_THROW(ODBCInternalException("EmptyKeyNameInSettings"));
            }
            const auto given = in_settings.find(entry.first);
            if (hasInvalidAttribute || (in_settings.end() == given))
            {
                continue;
            }
            // An empty value counts as given only where the setting allows empty. With UID set to
            // "" and AllowsEmpty() false, UID is not reported as refused and simply stays an open
            // setting.
            if ((0 != given->second.GetWStringValue().GetLength()) || entry.second->AllowsEmpty())
            {
                text += (text.empty() ? "[" : " [") + Utf8(entry.first) + "]";
                TALVO_LOG_INFO(in_connection.GetLog(), NS, "<Namespace Scope>", "CompareRequestResponseMaps",
                               "Missing setting: \"%s\"", Utf8(entry.first).c_str());
            }
        }
        if (text.empty())
        {
            return true;
        }
        out_text = talvo_wstring("{" + text + "}");
        return false;
    }
}

// Keeps pointers to the two maps but copies the user's keys. The maps must therefore outlive the
// request, and changes made through it reach the caller's settings map at once, while newly marked
// user keys stay in the request until MergeMapContents fetches them.
ODBCConnectionSettingsRequest::ODBCConnectionSettingsRequest(DSI::DSIConnSettingRequestMap* in_settings,
                                                             const DSI::DSIConnSettingRequestMap* in_odbcSection,
                                                             const DSI::DSIConnSettingRequestMap& in_userInput)
    : m_settings(in_settings), m_odbcSection(in_odbcSection)
{
    for (const auto& entry : in_userInput)
    {
        m_userInputKeys.insert(entry.first);
    }
}

void ODBCConnectionSettingsRequest::AddOrUpdateConnectionSetting(const talvo_wstring& in_key, const Variant& in_value)
{
    // Setting a key to the value it already has changes nothing, and the key is not marked as user
    // input either. A value that came from odbc.ini and is merely confirmed thus stays out of the
    // result connection string.
    const auto found = m_settings->find(in_key);
    if ((m_settings->end() != found) && !(found->second != in_value))
    {
        return;
    }
    (*m_settings)[in_key] = in_value;
    m_userInputKeys.insert(in_key);
}

bool ODBCConnectionSettingsRequest::IsUserInputSetting(const talvo_wstring& in_key) const
{
    return 0 != m_userInputKeys.count(in_key);
}

void ODBCConnectionSettingsRequest::RemoveConnectionSetting(const talvo_wstring& in_key)
{
    // The user-input mark goes only together with an actual setting; an unknown key leaves both
    // containers as they were.
    if (0 != m_settings->erase(in_key))
    {
        m_userInputKeys.erase(in_key);
    }
}

ConnectionSettings::ConnectionSettings(const talvo_wstring& in_connectionString, Connection& in_connection)
    : m_connection(in_connection), m_isSettingClear(true), m_useDriverKey(false)
{
    LoadSettings(in_connectionString);
}

ConnectionSettings::ConnectionSettings(const talvo_wstring& in_dsn, const talvo_wstring& in_userName,
                                       const talvo_wstring& in_password, Connection& in_connection)
    : m_connection(in_connection), m_isSettingClear(true), m_useDriverKey(false)
{
    // The arguments go into both maps before the data source section is read, because
    // LoadDSNSettings does not replace keys that are present. That gives the application's values
    // precedence over those in odbc.ini.
    m_masterSettings[DsnKey()] = Variant(in_dsn);
    m_userInputSettings[DsnKey()] = Variant(in_dsn);
    TALVO_LOG_INFO(m_connection.GetLog(), NS, CLS, "ConnectionSettings", "DSN = \"%s\"", Utf8(in_dsn).c_str());
    bool userNameEmptyIsNull = false;
    bool passwordEmptyIsNull = false;
    // The driver's semantics decide, separately for user name and password, whether an empty
    // string means "not given".
    Driver::GetDriver()->GetSemantics()->SQLConnectEmptyStringAsNull(userNameEmptyIsNull, passwordEmptyIsNull);
    // A null name is left out in every case, an empty one only when the flag is set. Left out, UID
    // can still be supplied by the data source section; stored as empty, it blocks the section's
    // value.
    if (!in_userName.IsNull() && !(userNameEmptyIsNull && (0 == in_userName.GetLength())))
    {
        m_masterSettings[UidKey()] = Variant(in_userName);
        m_userInputSettings[UidKey()] = Variant(in_userName);
        TALVO_LOG_INFO(m_connection.GetLog(), NS, CLS, "ConnectionSettings", "UID = \"%s\"",
                       Loggable(UidKey(), Variant(in_userName)).c_str());
    }
    if (!in_password.IsNull() && !(passwordEmptyIsNull && (0 == in_password.GetLength())))
    {
        m_masterSettings[PwdKey()] = Variant(in_password);
        m_userInputSettings[PwdKey()] = Variant(in_password);
        // Only the presence of a password is logged, not its value.
        TALVO_LOG_INFO(m_connection.GetLog(), NS, CLS, "ConnectionSettings", "PWD specified.");
    }
    InitializeFromDSN(in_dsn);
    LoadFromOdbcIni(OdbcSection(), m_odbcSectionSettings);
    // Cleared last, so the flag is false only after all sources were read without an exception.
    m_isSettingClear = false;
}

ConnectionSettings::ConnectionSettings(Connection& in_connection)
    : m_connection(in_connection), m_isSettingClear(true), m_useDriverKey(false)
{
}

ConnectionSettings::~ConnectionSettings()
{
    m_isSettingClear = true;
}

AutoPtr<ConnectionSettings> ConnectionSettings::Clone() const
{
    // Goes through the constructor that loads nothing, then copies the state, so cloning reads no
    // ini file. The copy refers to the same Connection and must not outlive it.
    AutoPtr<ConnectionSettings> copy(new ConnectionSettings(m_connection));
    *copy = *this;
    return copy;
}

// m_connection is a reference and cannot be rebound, so the target keeps its own connection and
// takes over only maps and flags.
ConnectionSettings& ConnectionSettings::operator=(const ConnectionSettings& in_other)
{
    m_masterSettings = in_other.m_masterSettings;
    m_requiredUnknownSettings = in_other.m_requiredUnknownSettings;
    m_optionalUnknownSettings = in_other.m_optionalUnknownSettings;
    m_userInputSettings = in_other.m_userInputSettings;
    m_odbcSectionSettings = in_other.m_odbcSectionSettings;
    m_isSettingClear = in_other.m_isSettingClear;
    m_useDriverKey = in_other.m_useDriverKey;
    return *this;
}

// The data store decides which keys are sensitive. Setting values should pass through here on
// their way to the log, so that secrets show up as "***".
std::string ConnectionSettings::Loggable(const talvo_wstring& in_key, const Variant& in_value) const
{
    return m_connection.GetDSIConnection()->IsSensitiveAttribute(in_key) ? std::string("***")
                                                                         : Utf8(in_value.GetWStringValue());
}

// in_format needs exactly two %s, the key first and the value second.
void ConnectionSettings::LogSettings(const char* in_format, const DSI::DSIConnSettingRequestMap& in_settings) const
{
    for (const auto& entry : in_settings)
    {
        TALVO_LOG_INFO(m_connection.GetLog(), NS, CLS, "LogSettings", in_format, Utf8(entry.first).c_str(),
                       Loggable(entry.first, entry.second).c_str());
    }
}

// Starts over from a connection string: the earlier state is dropped, the string parsed, and
// odbc.ini read afterwards to fill the gaps.
void ConnectionSettings::LoadSettings(const talvo_wstring& in_connectionString)
{
    // Stays true if anything below throws, which makes RemoveExceptDSNOrDriver do nothing on a
    // half-loaded object.
    m_isSettingClear = true;
    m_masterSettings.clear();
    m_requiredUnknownSettings.clear();
    m_optionalUnknownSettings.clear();
    m_userInputSettings.clear();
    m_odbcSectionSettings.clear();
    // The builder braces values itself, so the application's settings are kept as plain values.
    m_useDriverKey = DSI::ConnectionSettingParser::ParseConnectionString(in_connectionString, m_masterSettings,
                                                                        m_userInputSettings);
    // This copy must be taken before odbc.ini is merged. Taken later, the ini values would pass
    // for user input and end up in the result connection string.
    m_userInputSettings = m_masterSettings;
    LogSettings("ConnString setting: \"%s\" = \"%s\"", m_masterSettings);
    // In driver mode no data source section is read; the master map then holds just what the
    // string gave.
    if (m_useDriverKey)
    {
        TALVO_ASSERT_MSG(m_masterSettings.end() != m_masterSettings.find(DriverKey()),
                         "driverEntry != m_masterSettings.end()");
    }
    else
    {
        const auto dsn = m_masterSettings.find(DsnKey());
        if (m_masterSettings.end() == dsn)
        {
            // Without a DRIVER to go by, a DSN is the one way to find a data source, so a string
            // lacking both is rejected.
            TALVO_THROW(ODBCInternalException("InvalidConnStr"));
        }
        InitializeFromDSN(dsn->second.GetWStringValue());
    }
    // The [ODBC] section has its own map, so its keys do not mix with the connection's settings;
    // the data store gets it through the request.
    LoadFromOdbcIni(OdbcSection(), m_odbcSectionSettings);
    m_isSettingClear = false;
}

void ConnectionSettings::InitializeFromDSN(const talvo_wstring& in_dsn)
{
    LoadDSNSettings(in_dsn);
    LogSettings("Master setting: \"%s\" = \"%s\"", m_masterSettings);
}

void ConnectionSettings::LoadDSNSettings(const talvo_wstring& in_dsn)
{
    // The section is read into a map of its own because the ini reader overwrites existing keys.
    // Read straight into the master map, it would replace what the application gave.
    DSI::DSIConnSettingRequestMap section;
    LoadFromOdbcIni(in_dsn, section);
    for (const auto& entry : section)
    {
        // insert keeps a key that is already there: with UID=app in the connection string and
        // UID=ini in the section, the master map keeps app.
        m_masterSettings.insert(entry);
    }
}

void ConnectionSettings::LoadFromOdbcIni(const talvo_wstring& in_section, DSI::DSIConnSettingRequestMap& io_settings)
{
    ODBCIniReader::GetKeyValuePairs(ODBCIniReader::ODBC_INI, in_section, io_settings, m_connection.GetLog());
    const bool isOdbcSection = in_section.IsEqual(OdbcSection(), false);
    for (auto& entry : io_settings)
    {
        // Secrets are masked in every section, the driver manager's [ODBC] section included.
        const bool sensitive = m_connection.GetDSIConnection()->IsSensitiveAttribute(entry.first);
        // Sensitive values of a data source section are passed to the driver's semantics for
        // handling before they are used; those of the [ODBC] section are left as read.
        if (sensitive && !isOdbcSection)
        {
            try
            {
                Driver::GetDriver()->GetSemantics()->GetSensitiveKeyValue(*m_connection.GetDSIConnection(), entry.first,
                                                                          entry.second, io_settings);
            }
            catch (const ErrorException&)
            {
                // The log names the key but not its value. The rethrow then ends the load, so a
                // setting whose handling failed is not used.
                TALVO_LOG_ERROR(m_connection.GetLog(), NS, CLS, "LoadFromOdbcIni",
                                "Sensitive key handling failed for key \"%s\".", Utf8(entry.first).c_str());
                throw;
            }
        }
        TALVO_LOG_INFO(m_connection.GetLog(), NS, CLS, "LoadFromOdbcIni", "%s setting: \"%s\" = \"%s\"",
                       Utf8(in_section).c_str(), Utf8(entry.first).c_str(),
                       sensitive ? "***" : Utf8(entry.second.GetWStringValue()).c_str());
    }
}

// Returned by value, yet it points to this object's maps: what the data store changes through it
// lands in m_masterSettings directly. It must not outlive this object.
ODBCConnectionSettingsRequest ConnectionSettings::GetConnectionSettingRequest()
{
    return ODBCConnectionSettingsRequest(&m_masterSettings, &m_odbcSectionSettings, m_userInputSettings);
}

// One round with the data store: send the master map, check the response for refusals, then merge
// it. Required settings may still be open afterwards, which is not an error here.
void ConnectionSettings::UpdateSettings()
{
    TALVO_LOG_INFO(m_connection.GetLog(), NS, CLS, "UpdateSettings", "+++++ enter +++++");
    LogSettings("masterSettingsMap setting: \"%s\" = \"%s\"", m_masterSettings);
    DSI::DSIConnSettingResponseMap response;
    ODBCConnectionSettingsRequest request = GetConnectionSettingRequest();
    m_connection.GetDSIConnection()->UpdateConnectionSettings(request, response);
    talvo_wstring refused;
    // Must run before the merge, which empties the response. On refusal the throw leaves the lists
    // of unknown settings from the previous round in place.
    if (!CompareRequestResponseMaps(m_masterSettings, response, refused, m_connection))
    {
        TALVO_THROW(ErrorException(DIAG_UNABLE_TO_CONNECT, ODBC_ERROR, "UnableToEstConn", std::vector<talvo_wstring>{refused}));
    }
    MergeMapContents(response);
    TALVO_LOG_INFO(m_connection.GetLog(), NS, CLS, "UpdateSettings", "----- exit -----");
}

// Sorts a response into the maps and leaves it empty, whether it returns or throws. Entries merged
// before an exception stay merged.
void ConnectionSettings::MergeMapContents(DSI::DSIConnSettingResponseMap& io_response)
{
    // The unknown lists describe the latest response only. Without the clear, settings that have
    // since been satisfied would still be asked for.
    m_requiredUnknownSettings.clear();
    m_optionalUnknownSettings.clear();
    try
    {
        for (const auto& entry : io_response)
        {
            TALVO_ASSERT_MSG(nullptr != entry.second, "connSetting");
            const std::string key = Utf8(entry.first);
            if (entry.second->IsOptional())
            {
                TALVO_LOG_INFO(m_connection.GetLog(), NS, CLS, "MergeMapContents", "Optional setting: \"%s\"", key.c_str());
                // Stored as a copy, since the response and the entries it owns are cleared at the
                // end.
                m_optionalUnknownSettings[entry.first] = *entry.second;
            }
            else if (entry.second->IsRequired())
            {
                TALVO_LOG_INFO(m_connection.GetLog(), NS, CLS, "MergeMapContents", "Required setting: \"%s\"", key.c_str());
                m_requiredUnknownSettings[entry.first] = *entry.second;
            }
            else
            {
                const std::vector<Variant>& values = entry.second->GetValues();
                // A processed setting has to carry the one value in use; none or several would
                // leave open which value to store.
                if (1 != values.size())
                {
                    TALVO_LOG_ERROR(m_connection.GetLog(), NS, CLS, "MergeMapContents",
                                    "Processed setting \"%s\" has %u values, expected 1.", key.c_str(),
                                    static_cast<unsigned>(values.size()));
                    TALVO_THROW(InvalidArgumentException(SupportError(QV_ERR_INVALID_ARG)));
                }
                TALVO_LOG_INFO(m_connection.GetLog(), NS, CLS, "MergeMapContents", "Processed setting: \"%s\" = \"%s\"",
                               key.c_str(), Loggable(entry.first, values.front()).c_str());
                // Stored in both maps: the master map for the next request, the user-input map so
                // that the value appears in the result connection string.
                m_masterSettings[entry.first] = values.front();
                m_userInputSettings[entry.first] = values.front();
            }
        }
    }
    catch (...)
    {
        io_response.clear();
        throw;
    }
    io_response.clear();
}

// Brings back the keys that were marked as user input inside the request, which holds only a copy
// of the key set. insert adds such keys with their master value and leaves those already present
// alone.
void ConnectionSettings::MergeMapContents(const ODBCConnectionSettingsRequest& in_request)
{
    for (const auto& entry : m_masterSettings)
    {
        if (in_request.IsUserInputSetting(entry.first))
        {
            m_userInputSettings.insert(entry);
        }
    }
}

// Alternates between the data store's dialog and UpdateConnectionSettings until no required
// setting is open. Returns SQL_NO_DATA when the dialog reports false.
SQLRETURN ConnectionSettings::UpdateSettingsWithDialog(void* in_windowHandle, SQLUSMALLINT in_driverCompletion)
{
    TALVO_LOG_INFO(m_connection.GetLog(), NS, CLS, "UpdateSettingsWithDialog", "+++++ enter +++++");
    DSI::DSIConnSettingResponseMap dialog;
    for (const auto& entry : m_requiredUnknownSettings)
    {
        // The dialog map owns its entries, so it gets copies; changes made during the rounds do
        // not touch the member lists.
        dialog.InsertOrUpdate(entry.first, AutoPtr<DSI::ConnectionSetting>(new DSI::ConnectionSetting(entry.second)));
    }
    for (const auto& entry : m_optionalUnknownSettings)
    {
        // A key listed as both required and optional keeps its required entry.
        if (nullptr == dialog.Get(entry.first))
        {
            dialog.InsertOrUpdate(entry.first, AutoPtr<DSI::ConnectionSetting>(new DSI::ConnectionSetting(entry.second)));
        }
    }
    // Only SQL_DRIVER_COMPLETE_REQUIRED limits the prompt to required settings; any other
    // completion value gets the complete prompt.
    const DSI::PromptType promptType =
        (SQL_DRIVER_COMPLETE_REQUIRED == in_driverCompletion) ? DSI::PROMPT_REQUIRED : DSI::PROMPT_COMPLETE;
    LogSettings("masterSettingsMap setting: \"%s\" = \"%s\"", m_masterSettings);
    // One request serves all rounds, so that user-input marks set in an earlier round are still
    // there for the merge at the end.
    ODBCConnectionSettingsRequest request = GetConnectionSettingRequest();
    for (;;)
    {
        if (!m_connection.GetDSIConnection()->PromptDialog(dialog, request, in_windowHandle, promptType))
        {
            // Leaves before either merge, so the user-input map and the unknown lists remain as
            // they were on entry.
            return SQL_NO_DATA;
        }
        // Emptied so that the map holds only this round's answer and not the entries the dialog
        // was shown.
        dialog.clear();
        m_connection.GetDSIConnection()->UpdateConnectionSettings(request, dialog);
        talvo_wstring refused;
        // Compared against the request's own settings, which include what was entered in the
        // dialog. A refusal here is an internal error, unlike in UpdateSettings.
        if (!CompareRequestResponseMaps(request.GetSettings(), dialog, refused, m_connection))
        {
            TALVO_THROW(ODBCInternalException("DataSourceDidNotGiveProperResp"));
        }
        bool anyRequired = false;
        for (const auto& entry : dialog)
        {
            anyRequired = anyRequired || entry.second->IsRequired();
        }
        // Optional settings alone do not bring the dialog up again.
        if (!anyRequired)
        {
            break;
        }
    }
    // The first merge picks up the keys newly marked in the dialog, the second sorts the last
    // response. As no entry of it is required, the required list ends up empty and the result
    // connection string can be built.
    MergeMapContents(request);
    MergeMapContents(dialog);
    LogSettings("masterSettingsMap setting: \"%s\" = \"%s\"", m_masterSettings);
    TALVO_LOG_INFO(m_connection.GetLog(), NS, CLS, "UpdateSettingsWithDialog", "----- exit -----");
    return SQL_SUCCESS;
}

// Checks a reply in two passes: each required setting must be present with an allowed value, and
// whatever is left must be a known optional one. Missing or disallowed values give false, while a
// key that was not asked for throws.
bool ConnectionSettings::CheckRequestCSMap(const DSI::DSIConnSettingRequestMap& in_settings) const
{
    if (in_settings.empty())
    {
        TALVO_LOG_ERROR(m_connection.GetLog(), NS, CLS, "CheckRequestCSMap", "Input map is empty.");
        return false;
    }
    // Works on a copy, since settings matched in the first pass are struck off. With PWD required
    // and DB optional, PWD=x;DB=y leaves DB for the second pass.
    DSI::DSIConnSettingRequestMap left = in_settings;
    for (const auto& entry : m_requiredUnknownSettings)
    {
        const auto given = left.find(entry.first);
        if (left.end() == given)
        {
            TALVO_LOG_ERROR(m_connection.GetLog(), NS, CLS, "CheckRequestCSMap", "Missing required setting \"%s\"",
                            Utf8(entry.first).c_str());
            return false;
        }
        if (!IsAllowed(entry.second, given->second))
        {
            TALVO_LOG_ERROR(m_connection.GetLog(), NS, CLS, "CheckRequestCSMap",
                            "Could not find match for \"%s\" in allowed values for required setting: \"%s\"",
                            Loggable(given->first, given->second).c_str(), Utf8(entry.first).c_str());
            return false;
        }
        left.erase(given);
    }
    for (const auto& entry : left)
    {
        const auto optional = m_optionalUnknownSettings.find(entry.first);
        if (m_optionalUnknownSettings.end() == optional)
        {
            // The error tells a key the connection already has from one that was never requested.
            // If FOO is not optional, FOO=1 gives ConnAttrAlreadyPresent when FOO is in the master
            // map, else NonRequestedConnAttr.
            TALVO_THROW(ErrorException(DIAG_GENERAL_ERROR, ODBC_ERROR,
                                       (m_masterSettings.end() != m_masterSettings.find(entry.first)) ? "ConnAttrAlreadyPresent"
                                                                                                   : "NonRequestedConnAttr",
                                       std::vector<talvo_wstring>{entry.first}));
        }
        if (!IsAllowed(optional->second, entry.second))
        {
            TALVO_LOG_ERROR(m_connection.GetLog(), NS, CLS, "CheckRequestCSMap",
                            "Could not find match for \"%s\" in allowed values for optional setting: \"%s\"",
                            Loggable(entry.first, entry.second).c_str(), Utf8(entry.first).c_str());
            return false;
        }
    }
    return true;
}

// Takes a further piece of connection string into the settings. The unknown lists are not updated
// here; the next response merged by MergeMapContents rebuilds them.
bool ConnectionSettings::AddAdditionalSettings(const talvo_wstring& in_text)
{
    DSI::DSIConnSettingRequestMap values;
    // The parser needs a second map to fill, but only the plain values are used.
    DSI::DSIConnSettingRequestMap raw;
    DSI::ConnectionSettingParser::ParseConnectionString(in_text, values, raw);
    // Checked as a whole before the first insert, so a rejected string leaves both maps unchanged.
    if (!CheckRequestCSMap(values))
    {
        return false;
    }
    for (const auto& entry : values)
    {
        TALVO_LOG_INFO(m_connection.GetLog(), NS, CLS, "AddAdditionalSettings", "Adding setting: \"%s\" = \"%s\"",
                       Utf8(entry.first).c_str(), Loggable(entry.first, entry.second).c_str());
        // insert does not overwrite: a key that already has a value keeps it.
        m_masterSettings.insert(entry);
        m_userInputSettings.insert(entry);
    }
    return true;
}

void ConnectionSettings::RemoveUidPwdSettings()
{
    for (const talvo_wstring* key : {&UidKey(), &PwdKey()})
    {
        m_masterSettings.erase(*key);
        m_userInputSettings.erase(*key);
    }
    // Both lists stem from a response to the settings as they were before the removal, so they are
    // dropped too.
    m_requiredUnknownSettings.clear();
    m_optionalUnknownSettings.clear();
}

// Goes back to the state just after loading, with only the key that selects the data source. After
// DSN, UID and PWD were given, DSN alone remains, and UID returns only if the DSN's ini section
// has it.
void ConnectionSettings::RemoveExceptDSNOrDriver()
{
    if (m_isSettingClear)
    {
        return;
    }
    // m_useDriverKey tells which of the two keys the settings were loaded by; the other one is
    // dropped.
    const talvo_wstring& key = m_useDriverKey ? DriverKey() : DsnKey();
    const auto entry = m_userInputSettings.find(key);
    TALVO_ASSERT_MSG(m_userInputSettings.end() != entry,
                     m_useDriverKey ? "driverEntry != m_userInputSettings.end()" : "dsnEntry != m_userInputSettings.end()");
    DSI::DSIConnSettingRequestMap kept;
    // The value is copied out because LoadSettings clears the map that entry points into.
    kept[key] = entry->second;
    LoadSettings(DSI::ConnectionSettingParser::BuildConnectionString(kept, m_useDriverKey));
}

void ConnectionSettings::WriteString(const talvo_wstring& in_text, SQLWCHAR* out_buffer, SQLSMALLINT in_bufferLength,
                                     SQLSMALLINT* out_length, bool& out_truncated) const
{
    TalvoWStringHelper::ExtractWStringForODBCReturnValue(in_text, true, reinterpret_cast<wchar_t*>(out_buffer),
                                                         static_cast<talvo_int16>(in_bufferLength), out_length, nullptr,
                                                         &out_truncated);
}

// The return value tells what was written: true for the finished connection string, false for a
// string of the settings still to be supplied.
bool ConnectionSettings::GetResultConnectionString(bool& out_truncated, SQLWCHAR* out_buffer, SQLSMALLINT in_bufferLength,
                                                   SQLSMALLINT* out_length)
{
    if (!m_requiredUnknownSettings.empty())
    {
        RetrieveUnknownsAsConnectionString(out_buffer, in_bufferLength, out_length, out_truncated);
        return false;
    }
    out_truncated = false;
    WriteString(GetResultConnectionString(), out_buffer, in_bufferLength, out_length, out_truncated);
    return true;
}

void ConnectionSettings::RetrieveUnknownsAsConnectionString(SQLWCHAR* out_buffer, SQLSMALLINT in_bufferLength,
                                                            SQLSMALLINT* out_length, bool& out_truncated)
{
    out_truncated = false;
    // With nothing open, the buffer and the length are left untouched; only out_truncated is set.
    if (m_requiredUnknownSettings.empty() && m_optionalUnknownSettings.empty())
    {
        return;
    }
    // Required settings come before optional ones in the text.
    const talvo_wstring text = DSI::ConnectionSettingParser::BuildConnectionString(m_requiredUnknownSettings) +
                               DSI::ConnectionSettingParser::BuildConnectionString(m_optionalUnknownSettings);
    WriteString(text, out_buffer, in_bufferLength, out_length, out_truncated);
}

talvo_wstring ConnectionSettings::GetResultConnectionString()
{
    if (!m_requiredUnknownSettings.empty())
    {
        // A string built now would lack required settings, so this overload throws; the buffer
        // overload tests for that case first.
        TALVO_THROW(ErrorException(DIAG_GENERAL_ERROR, ODBC_ERROR, "GenErr"));
    }
    // Has to come before the string is built, so that the data store has seen the settings by
    // then.
    m_connection.GetDSIConnection()->UpdateResultConnectionString(m_userInputSettings);
    return DSI::ConnectionSettingParser::BuildConnectionString(m_userInputSettings, m_useDriverKey);
}

talvo_wstring ConnectionSettings::GetMissingRequiredSettingsAsString() const
{
    // Callers must first make sure that something required is missing, so the text names at least
    // one key.
    TALVO_ASSERT(!IsRequiredUnknownSettingsEmpty());
    return BracketedKeys(m_requiredUnknownSettings, [](const talvo_wstring&) { return true; }, true);
}

// Needs no such precondition: the data store picks out the credential keys, and when none of the
// missing settings is one, the result is an empty string.
talvo_wstring ConnectionSettings::GetMissingCredentialsAsString() const
{
    DSI::IConnection* connection = m_connection.GetDSIConnection();
    return BracketedKeys(m_requiredUnknownSettings,
                         [connection](const talvo_wstring& in_key) { return connection->IsCredentialAttribute(in_key); },
                         false);
}
