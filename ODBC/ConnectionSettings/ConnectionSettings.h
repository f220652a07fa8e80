#pragma once
// The settings of one connect attempt: the connection string, the data source's odbc.ini
// entries, what the data store still asks for and what it accepted.

#include "DSI/Client/ConnectionSettingParser.h"
#include "DSI/Core/ConnectionSettingsRequest.h"
#include "Support/PlatformAbstraction/AutoPtr.h"

#include <sqltypes.h>

#include <set>

namespace Talvo
{
namespace ODBC
{
    class Connection;
    class ConnectionSettings;

    /// The data store's view of a ConnectionSettings: edits change the master settings.
    class ODBCConnectionSettingsRequest : public DSI::ConnectionSettingsRequest
    {
    public:
        ODBCConnectionSettingsRequest(DSI::DSIConnSettingRequestMap* in_settings,
                                      const DSI::DSIConnSettingRequestMap* in_odbcSection,
                                      const DSI::DSIConnSettingRequestMap& in_userInput);

        void AddOrUpdateConnectionSetting(const Support::talvo_wstring& in_key, const Support::Variant& in_value) override;
        const DSI::DSIConnSettingRequestMap& GetSettings() const override { return *m_settings; }
        const DSI::DSIConnSettingRequestMap& GetOdbcSectionSettings() const override { return *m_odbcSection; }
        bool HasOdbcSettings() const override { return true; }
        bool IsUserInputSetting(const Support::talvo_wstring& in_key) const override;
        void RemoveConnectionSetting(const Support::talvo_wstring& in_key) override;

    private:
        DSI::DSIConnSettingRequestMap* m_settings;
        const DSI::DSIConnSettingRequestMap* m_odbcSection;
        std::set<Support::talvo_wstring, Support::talvo_wstring::CaseInsensitiveComparator> m_userInputKeys;
    };

    class ConnectionSettings
    {
    public:
        /// From a connection string (SQLDriverConnect, SQLBrowseConnect).
        ConnectionSettings(const Support::talvo_wstring& in_connectionString, Connection& in_connection);
        /// From SQLConnect's arguments; a NULL user name or password is absent.
        ConnectionSettings(const Support::talvo_wstring& in_dsn, const Support::talvo_wstring& in_userName,
                           const Support::talvo_wstring& in_password, Connection& in_connection);
        ~ConnectionSettings();

        /// A copy, owned by the caller.
        Support::AutoPtr<ConnectionSettings> Clone() const;
        ConnectionSettings& operator=(const ConnectionSettings& in_other);

        void LoadSettings(const Support::talvo_wstring& in_connectionString);
        ODBCConnectionSettingsRequest GetConnectionSettingRequest();

        /// Asks the data store what it still needs; a given value it refuses is 08001
        /// "UnableToEstConn".
        void UpdateSettings();
        /// The dialog loop; SQL_NO_DATA when the data store shows no dialog or it is cancelled.
        SQLRETURN UpdateSettingsWithDialog(void* in_windowHandle, SQLUSMALLINT in_driverCompletion);
        bool IsRequiredUnknownSettingsEmpty() const { return m_requiredUnknownSettings.empty(); }

        /// A later browse call's text; false (nothing added) unless it answers every required
        /// setting with an allowed value and names no setting that was not asked for.
        bool AddAdditionalSettings(const Support::talvo_wstring& in_text);
        void RemoveUidPwdSettings();
        void RemoveExceptDSNOrDriver();
        bool IsSettingClear() const { return m_isSettingClear; }

        /// Writes the result connection string and returns true, or, while required settings are
        /// missing, the browse request string and returns false.
        bool GetResultConnectionString(bool& out_truncated, SQLWCHAR* out_buffer, SQLSMALLINT in_bufferLength,
                                       SQLSMALLINT* out_length);
        void RetrieveUnknownsAsConnectionString(SQLWCHAR* out_buffer, SQLSMALLINT in_bufferLength,
                                                SQLSMALLINT* out_length, bool& out_truncated);
        /// The result connection string; "GenErr" while required settings are missing.
        Support::talvo_wstring GetResultConnectionString();
        Support::talvo_wstring GetMissingRequiredSettingsAsString() const;
        Support::talvo_wstring GetMissingCredentialsAsString() const;

        const DSI::DSIConnSettingRequestMap& GetUserInputSettings() const { return m_userInputSettings; }
        const DSI::DSIConnSettingRequestMap& GetMasterSettings() const { return m_masterSettings; }

    private:
        /// Empty settings, to be filled by assignment.
        explicit ConnectionSettings(Connection& in_connection);

        void InitializeFromDSN(const Support::talvo_wstring& in_dsn);
        void LoadDSNSettings(const Support::talvo_wstring& in_dsn);
        void LoadFromOdbcIni(const Support::talvo_wstring& in_section, DSI::DSIConnSettingRequestMap& io_settings);
        void MergeMapContents(DSI::DSIConnSettingResponseMap& io_response);
        void MergeMapContents(const ODBCConnectionSettingsRequest& in_request);
        bool CheckRequestCSMap(const DSI::DSIConnSettingRequestMap& in_settings) const;
        void LogSettings(const char* in_format, const DSI::DSIConnSettingRequestMap& in_settings) const;
        /// "***" for a value the data store calls sensitive.
        std::string Loggable(const Support::talvo_wstring& in_key, const Support::Variant& in_value) const;
        void WriteString(const Support::talvo_wstring& in_text, SQLWCHAR* out_buffer, SQLSMALLINT in_bufferLength,
                         SQLSMALLINT* out_length, bool& out_truncated) const;

        Connection& m_connection;
        DSI::DSIConnSettingRequestMap m_masterSettings;
        DSI::ConnectionSettingMap m_requiredUnknownSettings;
        DSI::ConnectionSettingMap m_optionalUnknownSettings;
        /// The settings the application gave, as plain values (the builder braces them).
        DSI::DSIConnSettingRequestMap m_userInputSettings;
        DSI::DSIConnSettingRequestMap m_odbcSectionSettings;
        bool m_isSettingClear;
        bool m_useDriverKey;
    };
}
}
