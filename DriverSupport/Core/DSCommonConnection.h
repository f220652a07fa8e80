#pragma once
// The connection every connection of this driver derives from: the common connect sequence,
// connection logging, file-DSN values, the test facility, identifier limits and the switch that
// turns transactions into no-ops.

#include "DSI/Core/DSIConnection.h"
#include "DriverSupport/Core/DSConnectionUtils.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"

namespace Talvo
{
namespace DriverSupport
{
    class DSLogger;

    class DSCommonConnection : public DSI::DSIConnection
    {
    public:
        ~DSCommonConnection() override;

        /// No-op with "IgnoreTransactions" on; otherwise "not supported".
        void BeginTransaction() override;
        void Commit() override;
        void Rollback() override;

        using DSI::DSIConnection::Connect;

        /// Logging settings, file-DSN values, the test facility, identifier limits and the
        /// transaction switch, then HandleConnect, then the identifier-length properties.
        void Connect(const DSI::ConnectionSettingsRequest& in_request) override;

        /// The default sensitive names (any case), else the base's answer.
        bool IsSensitiveAttribute(const Support::talvo_wstring& in_name) override;

        using DSI::DSIConnection::UpdateConnectionSettings;

        /// Marks the four limits and "IgnoreTransactions" optional, then
        /// HandleUpdateConnectionSettings.
        void UpdateConnectionSettings(
            const DSI::ConnectionSettingsRequest& in_request,
            DSResponseMap& io_responses) override;

        virtual bool IsTransactionIgnored();

        /// The alias table and switches of every setting read; owned by the caller. Here: none.
        virtual DSConnectionSettingProperties* GetConnectionSettingProperties(const DSSettingsMap* in_settings);

        /// The connection's logger, not owned; none here.
        virtual DSLogger* GetDSLogger();

    protected:
        explicit DSCommonConnection(DSI::IEnvironment* in_environment);

        /// Runs HandleDoReset, then reapplies the identifier limits.
        void DoReset() override;

        virtual void HandleConnect(const DSSettingsMap& in_settings) = 0;
        virtual void HandleDoReset() = 0;
        virtual void HandleUpdateConnectionSettings(const DSSettingsMap& in_settings, DSResponseMap& io_responses) = 0;

        virtual void ReadIgnoreTransactions(const DSSettingsMap& in_settings,
                                            const DSConnectionSettingProperties& in_properties);
        virtual void ReadMaxCatalogNameLen(const DSSettingsMap& in_settings,
                                           const DSConnectionSettingProperties& in_properties);
        virtual void ReadMaxColumnNameLen(const DSSettingsMap& in_settings,
                                          const DSConnectionSettingProperties& in_properties);
        virtual void ReadMaxSchemaNameLen(const DSSettingsMap& in_settings,
                                          const DSConnectionSettingProperties& in_properties);
        virtual void ReadMaxTableNameLen(const DSSettingsMap& in_settings,
                                         const DSConnectionSettingProperties& in_properties);

        /// The settings with the names listed in "ConfigsFromFileDSN" replaced by the values of
        /// the file DSN's [ODBC] section (in io_scratch), or in_settings when none was found.
        virtual const DSSettingsMap& ReadSettingsValuesFromFileDSN(
            const DSSettingsMap& in_settings,
            const DSConnectionSettingProperties& in_properties,
            DSSettingsMap& io_scratch);

        virtual void SetIdentiferMaxNameLenProperies();

        virtual void VerifyIgnoreTransactions(const DSSettingsMap& in_settings, DSResponseMap& io_responses);
        virtual void VerifyMaxCatalogNameLen(const DSSettingsMap& in_settings, DSResponseMap& io_responses);
        virtual void VerifyMaxColumnNameLen(const DSSettingsMap& in_settings, DSResponseMap& io_responses);
        virtual void VerifyMaxSchemaNameLen(const DSSettingsMap& in_settings, DSResponseMap& io_responses);
        virtual void VerifyMaxTableNameLen(const DSSettingsMap& in_settings, DSResponseMap& io_responses);

        /// With "ConfigValToTest" naming a configuration, ends the connect with an error telling
        /// whether it has a value.
        void TestConfigValue(const DSSettingsMap& in_settings, const DSConnectionSettingProperties& in_properties);

    private:
        Support::ILogger& Log();

        void ReadMaxNameLen(
            const wchar_t* in_key,
            const char* in_function,
            const char* in_warning,
            Support::talvo_wstring& io_member,
            const DSSettingsMap& in_settings,
            const DSConnectionSettingProperties& in_properties);

        Support::talvo_wstring m_maxCatalogNameLen;
        Support::talvo_wstring m_maxSchemaNameLen;
        Support::talvo_wstring m_maxTableNameLen;
        Support::talvo_wstring m_maxColumnNameLen;
        bool m_isTransactionIgnored;
    };
}
}
