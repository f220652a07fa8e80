#pragma once
// Base class of a data store's connection: the property map with its defaults, the connection's
// own conversion objects, the settings it connected with, its message locale and the defaults
// of every connection operation a data store need not implement.

#include "DSI/Core/DSIConnPropertyKey.h"
#include "DSI/Core/IConnection.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/CriticalSection.h"
#include "Support/TypedDataWrapper/AttributeData.h"

#include <array>
#include <string>

namespace Talvo
{
namespace Support
{
    class Variant;
}

namespace DSI
{
    /// The base a concrete connection derives from; the concrete connection supplies
    /// CreateStatement, Disconnect and DoReset, and fills the connection settings when it
    /// connects. Transactions are unsupported, custom properties do not exist and statement
    /// text is passed through unchanged unless the data store says otherwise.
    class DSIConnection : public IConnection
    {
    public:
        ~DSIConnection() override;

        /// The parent environment's message source.
        Support::SharedPtr<DSIMessageSource> GetMessageSource() override;

        Support::IWarningListener* GetWarningListener() override;

        void RegisterWarningListener(Support::IWarningListener* in_listener) override;

        /// Throws "FuncNotSupported".
        void BeginTransaction() override;

        void ClonePropertyMap(DSIConnPropertyMap& io_map) override;

        /// Throws "FuncNotSupported".
        void Commit() override;

        using IConnection::Connect;

        /// Throws "CustomPropNotFound" with the key.
        const Support::AttributeData* GetCustomProperty(talvo_int32 in_key) override;

        /// The kind of GetCustomProperty(in_key), so by default the same error.
        Support::AttributeType GetCustomPropertyType(talvo_int32 in_key) override;

        /// The connection setting "DSN" (any case); empty when absent.
        Support::talvo_wstring GetDataSourceName() override;

        /// Resolves the locale once from the connection settings, then returns it.
        std::string GetLocale() override;

        /// The driver log of the parent environment's driver.
        Support::ILogger* GetLog() override;

        /// The metadata filter factory, made by CreateMetadataFilterFactory on the first call;
        /// a factory that cannot be made throws "GenErr1".
        IMetadataFilterFactory* GetMetadataFilterFactory() override;

        /// The bulk converter factory, made for this connection by the installed creation hook
        /// on the first call and kept; without a hook (or when it makes none) throws "GenErr1".
        ISqlToCBulkConverterFactory* GetSqlToCBulkConverterFactory() override;

        IEnvironment* GetParentEnvironment() override;

        /// Looks the key up without a lock (the ODBC layer serialises calls on a connection).
        const Support::AttributeData* GetProperty(DSIConnPropertyKey in_key) const override;

        Support::SqlConverterFactory& GetSqlConverterFactory() override;
        Support::SqlDataFactory& GetSqlDataFactory() override;
        Support::SqlDataTypeUtilities& GetSqlDataTypeUtilities() override;
        Support::SqlTypeMetadataFactory& GetSqlTypeMetadataFactory() override;
        Support::SqlCDataTypeUtilities& GetSqlCDataTypeUtilities() override;

        /// The first call after construction or Reset sets the factory's C character encoding
        /// from DSI_CONN_APP_CHAR_ENCODING.
        Support::SqlCTypeMetadataFactory& GetSqlCTypeMetadataFactory() override;

        Support::TypeConversionInfo& GetTypeConversionInfo() override;
        Support::SqlCDataPool& GetSqlCDataPool() override;

        /// False: no custom properties.
        bool IsCustomProperty(talvo_int32 in_key) override;

        /// True for "UID" and for every setting that carries a secret: a name (without regard to
        /// case) that ends in "PWD" or "TOKEN", or that contains "PASSWORD", "SECRET" or
        /// "PASSPHRASE".
        bool IsSensitiveAttribute(const Support::talvo_wstring& in_name) override;

        /// True for a setting that carries a secret: a name (without regard to case) that
        /// contains "PWD", "PASSWORD", "SECRET", "TOKEN" or "PASSPHRASE", or that begins with
        /// "http.header." (custom HTTP headers) or "SSP_" (server-side properties).
        static bool IsSecretSettingName(const Support::talvo_wstring& in_name);

        /// True.
        bool IsPromptSupported(const ConnectionSettingsRequest& in_request) override;

        using IConnection::PromptDialog;

        void RegisterTransactionStateListener(ITransactionStateListener* in_listener) override;

        /// Restores every property default, then runs DoReset; the being-reset flag is cleared
        /// also when a step throws. A nested call fails an assertion.
        void Reset() override;

        /// Throws "FuncNotSupported".
        void Rollback() override;

        /// Deletes in_value, then throws "CustomPropNotFound" with the key.
        void SetCustomProperty(talvo_int32 in_key, Support::AttributeData* in_value) override;

        /// Inserts or replaces the value (a replaced value is deleted). A current catalog that
        /// IsValidCatalog refuses (outside Reset) is deleted and throws InvalidCatalogException
        /// "InvalidCurrentCatalog"; the stored catalog stays.
        void SetProperty(DSIConnPropertyKey in_key, Support::AttributeData* in_value) override;

        /// Copies in_sql unchanged.
        void ToNativeSQL(const Support::talvo_wstring& in_sql, Support::talvo_wstring& out_nativeSql) override;

        using IConnection::UpdateConnectionSettings;

        /// Do nothing.
        void OnCancel() override;
        void ClearCancel() override;

        const DSIConnSettingInfoMap& GetConnectionSettingInfo() override;

        void SetAppDialogInfo(bool in_dialogAllowed, void* in_parentWindow) override;

        /// Does nothing.
        void NotifyOdbcContext(OdbcContext& in_context) override;

        /// A new DSIDefaultMetadataFilterFactory for this connection, owned by the caller.
        virtual IMetadataFilterFactory* CreateMetadataFilterFactory();

        /// Whether in_catalog may become the current catalog: true by default.
        virtual bool IsValidCatalog(const Support::talvo_wstring& in_catalog);

        virtual bool IsDialogAllowed();

        virtual void* GetParentWindowHandle();

        /// Resolves the locale once: the value of the setting that DEFAULT_CONNSTR_LOCALE names,
        /// when in_settings holds it; otherwise the locale stays the "DriverLocale" setting.
        void SetLocaleIfNeeded(const DSIConnSettingRequestMap& in_settings);

        /// The default collation sequence: the data store's wide-character encoding name, "_",
        /// and the default collation's name (for example "UTF-16LE_BINARY").
        static void FindDefaultCollationSeq(Support::talvo_wstring& out_collationSeq);

        /// True when in_settings holds in_name (any case) with a non-empty value, or with any
        /// value when in_allowEmpty. Otherwise puts a required ConnectionSetting labelled
        /// in_name with the value "?" into io_responses (replacing an earlier entry) and returns
        /// false.
        static bool VerifyRequiredSetting(
            const Support::talvo_wstring& in_name,
            const DSIConnSettingRequestMap& in_settings,
            DSIConnSettingResponseMap& io_responses,
            bool in_allowEmpty);

        /// The same with an optional ConnectionSetting.
        static bool VerifyOptionalSetting(
            const Support::talvo_wstring& in_name,
            const DSIConnSettingRequestMap& in_settings,
            DSIConnSettingResponseMap& io_responses,
            bool in_allowEmpty);

        /// True and *out_value pointing at the map's value when in_settings holds in_name
        /// (any case); false otherwise.
        static bool GetOptionalSetting(
            const Support::talvo_wstring& in_name,
            const DSIConnSettingRequestMap& in_settings,
            const Support::Variant** out_value);

    protected:
        /// in_environment (not owned) outlives the connection. With in_setDefaults false the
        /// derived class stores the properties itself.
        DSIConnection(IEnvironment* in_environment, bool in_setDefaults);

        /// Stores the default of every connection property.
        void SetDefaultPropertyValues();

        /// The data store's part of Reset.
        virtual void DoReset() = 0;

        /// Writes every setting to the log at INFO level as "Connection setting: <name> =
        /// <value>", with "*****" in place of the value of every sensitive setting.
        void LogConnectionSettings(const DSIConnSettingRequestMap& in_settings);

        /// The settings the connection was made with; the concrete connection fills them.
        DSIConnSettingRequestMap m_connectionSettings;

        /// The data store's setting descriptions, returned by GetConnectionSettingInfo.
        DSIConnSettingInfoMap m_connectionSettingInfo;

    private:
        static bool VerifySetting(
            ConnectionSettingStatus in_status,
            const Support::talvo_wstring& in_name,
            const DSIConnSettingRequestMap& in_settings,
            DSIConnSettingResponseMap& io_responses,
            bool in_allowEmpty);

        DSIConnPropertyMap m_properties;

        // The values of m_properties by key for the keys of the property table, null where the
        // map holds none: a statement reads some thirty properties, each a search of the map.
        std::array<const Support::AttributeData*, DSI_CONN_PROPERTY_ROWS> m_propertyByKey{};

        IEnvironment* m_environment;

        ITransactionStateListener* m_transactionStateListener;

        std::string m_locale;

        bool m_isLocaleResolved;

        bool m_isDialogAllowed;

        void* m_parentWindow;

        Support::IWarningListener* m_warningListener;

        // Guards the locale resolution, the lazy metadata filter factory and the first
        // application of the C encoding.
        Support::CriticalSection m_criticalSection;

        // Destroyed in reverse order of declaration: the type conversion information and the
        // C data pool before the factories and utilities they refer to.
        Support::AutoPtr<Support::SqlConverterFactory> m_sqlConverterFactory;
        Support::AutoPtr<Support::SqlDataFactory> m_sqlDataFactory;
        Support::AutoPtr<Support::SqlDataTypeUtilities> m_sqlDataTypeUtilities;
        Support::AutoPtr<Support::SqlTypeMetadataFactory> m_sqlTypeMetadataFactory;
        Support::AutoPtr<Support::SqlCDataTypeUtilities> m_sqlCDataTypeUtilities;
        Support::AutoPtr<Support::SqlCTypeMetadataFactory> m_sqlCTypeMetadataFactory;
        Support::AutoPtr<Support::SqlCDataPool> m_sqlCDataPool;
        Support::AutoPtr<Support::TypeConversionInfo> m_typeConversionInfo;

        Support::AutoPtr<IMetadataFilterFactory> m_metadataFilterFactory;

        Support::AutoPtr<ISqlToCBulkConverterFactory> m_bulkConverterFactory;

        bool m_isBeingReset;

        bool m_isCEncodingApplied;
    };
}
}
