#pragma once
// The data store's side of an ODBC connection handle.

#include "DSI/Core/ConnectionSettingsRequest.h"
#include "DSI/Core/DSIConnPropertyKey.h"
#include "DSI/Core/IWarningSource.h"
#include "Support/PlatformAbstraction/AutoValueMap.h"
#include "Support/PlatformAbstraction/EncodingType.h"
#include "Support/PlatformAbstraction/SharedPtr.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"
#include "Support/TypedDataWrapper/AttributeType.h"
#include "Support/TypedDataWrapper/IConversionFlagsSource.h"

#include <map>
#include <string>

namespace Talvo
{
namespace Support
{
    class AttributeData;
    class ILogger;
    class SqlCDataPool;
    class SqlCDataTypeUtilities;
    class SqlConverterFactory;
    class SqlCTypeMetadataFactory;
    class SqlDataFactory;
    class SqlDataTypeUtilities;
    class SqlTypeMetadataFactory;
    class TypeConversionInfo;
}

namespace DSI
{
    class ConnectionSettingInfo;
    class DSIMessageSource;
    class IEnvironment;
    class IMetadataFilterFactory;
    class ISqlToCBulkConverterFactory;
    class IStatement;
    class ITransactionStateListener;

    /// The connection's properties by key; every value is owned by the map.
    typedef Support::AutoValueMap<DSIConnPropertyKey, Support::AttributeData> DSIConnPropertyMap;

    /// The connection-setting descriptions of a data store by id; owned by the map.
    typedef Support::AutoValueMap<talvo_uint32, ConnectionSettingInfo> DSIConnSettingInfoMap;

    /// Settings whose value the ODBC layer gives a meaning of its own.
    enum DefaultConnStrBehaviour : talvo_int32
    {
        /// The setting whose value becomes the connection's message locale.
        DEFAULT_CONNSTR_LOCALE = 0,
        /// The setting whose value becomes the default query timeout.
        DEFAULT_CONNSTR_QUERY_TIMEOUT = 1
    };

    typedef std::map<DefaultConnStrBehaviour, Support::talvo_wstring> DefaultConnStrBehaviourMap;

    /// Which settings a connection dialog asks for.
    enum PromptType : talvo_int32
    {
        /// Every setting, required and optional.
        PROMPT_COMPLETE = 0,
        /// The required settings only.
        PROMPT_REQUIRED = 1
    };

    /// A connection of the data store. Its property map holds the connection's SQLGetInfo
    /// answers, attribute values and internal switches (DSIConnPropertyKey). A connection is the
    /// conversion-flags source of the converters and type metadata made for it.
    class IConnection : public IWarningSource, public Support::IConversionFlagsSource
    {
    public:
        /// What the data-access layer above the connection tells it about itself.
        class DataAccessApiContext
        {
        public:
            explicit DataAccessApiContext(talvo_int32 in_apiCode) : m_apiCode(in_apiCode) {}

            virtual ~DataAccessApiContext() {}

            /// 0 for the ODBC layer.
            talvo_int32 GetApiCode() const { return m_apiCode; }

        private:
            talvo_int32 m_apiCode;
        };

        /// The ODBC layer's context: the encodings of the application's C character data.
        class OdbcContext : public DataAccessApiContext
        {
        public:
            OdbcContext() : DataAccessApiContext(0) {}

            /// The encoding of SQL_C_CHAR data; ENC_INVALID when unknown.
            virtual Support::EncodingType GetSqlCCharEncoding() const = 0;

            /// The encoding of SQL_C_WCHAR data; ENC_INVALID when unknown.
            virtual Support::EncodingType GetSqlCWCharEncoding() const = 0;
        };

        ~IConnection() override;

        /// The parent environment's message source.
        virtual Support::SharedPtr<DSIMessageSource> GetMessageSource() = 0;

        /// The connection-string keys with a meaning of their own: by default only
        /// DEFAULT_CONNSTR_LOCALE, to "LOCALE".
        virtual const DefaultConnStrBehaviourMap& GetDefaultConnStrBehaviour();

        virtual void BeginTransaction() = 0;

        /// Empties io_map (deleting its values), then fills it with a copy of every property.
        virtual void ClonePropertyMap(DSIConnPropertyMap& io_map) = 0;

        virtual void Commit() = 0;

        /// Connects with the settings. No default: throws the general error
        /// "Connect(const ConnectionSettingsRequest& in_connSettingsRequest) must be implemented".
        virtual void Connect(const DSIConnSettingRequestMap& in_connectionSettings);

        /// Connects with the request's settings through the map form.
        virtual void Connect(const ConnectionSettingsRequest& in_request);

        /// A new statement, owned by the caller.
        virtual IStatement* CreateStatement() = 0;

        virtual void Disconnect() = 0;

        /// Called when a disconnect begins, before the connection's statements are closed for it:
        /// the data store may bound the whole teardown from here.
        virtual void BeginDisconnect() {}

        /// The data store's own attribute in_key, still owned by the connection.
        virtual const Support::AttributeData* GetCustomProperty(talvo_int32 in_key) = 0;

        virtual Support::AttributeType GetCustomPropertyType(talvo_int32 in_key) = 0;

        /// The data source name the connection was made with; empty when none.
        virtual Support::talvo_wstring GetDataSourceName() = 0;

        /// The locale of the connection's messages.
        virtual std::string GetLocale() = 0;

        /// The driver log, reached through the parent environment.
        virtual Support::ILogger* GetLog() = 0;

        /// The connection's catalog filter factory, kept for the connection's life.
        virtual IMetadataFilterFactory* GetMetadataFilterFactory() = 0;

        /// The factory of the converters that move fetched columns into bound buffers, kept for
        /// the connection's life. By default there is none: throws "FuncNotSupported".
        virtual ISqlToCBulkConverterFactory* GetSqlToCBulkConverterFactory();

        /// Offered when IsValueSupported refused a value: true with io_value changed into a
        /// supported value close to it. By default no similar value is offered.
        virtual bool GetNewSimilarValue(DSIConnPropertyKey in_key, Support::AttributeData& io_value);

        /// The environment the connection was made in (not owned).
        virtual IEnvironment* GetParentEnvironment() = 0;

        /// The stored value, still owned by the connection; an absent key throws
        /// "DSIConnPropNotFound" with the key's name.
        virtual const Support::AttributeData* GetProperty(DSIConnPropertyKey in_key) const = 0;

        /// The connection's own conversion objects (owned by the connection).
        virtual Support::SqlConverterFactory& GetSqlConverterFactory() = 0;
        virtual Support::SqlDataFactory& GetSqlDataFactory() = 0;
        virtual Support::SqlDataTypeUtilities& GetSqlDataTypeUtilities() = 0;
        virtual Support::SqlTypeMetadataFactory& GetSqlTypeMetadataFactory() = 0;
        virtual Support::SqlCDataTypeUtilities& GetSqlCDataTypeUtilities() = 0;
        virtual Support::SqlCTypeMetadataFactory& GetSqlCTypeMetadataFactory() = 0;
        virtual Support::TypeConversionInfo& GetTypeConversionInfo() = 0;
        virtual Support::SqlCDataPool& GetSqlCDataPool() = 0;

        virtual bool IsCustomProperty(talvo_int32 in_key) = 0;

        /// Whether the value of setting in_name must be masked when settings are logged.
        virtual bool IsSensitiveAttribute(const Support::talvo_wstring& in_name) = 0;

        /// Whether in_name is a credential setting: "UID" or "PWD", without regard to case.
        virtual bool IsCredentialAttribute(const Support::talvo_wstring& in_name) const;

        /// DSI_CONN_ACCESS_MODE and DSI_CONN_AUTOCOMMIT accept only the unsigned values 0 and 1;
        /// every other property accepts any value.
        virtual bool IsValueSupported(DSIConnPropertyKey in_key, const Support::AttributeData& in_value);

        /// Whether the connection handles SQL_DRIVER_PROMPT itself (the ODBC layer then skips
        /// its own check for missing required settings).
        virtual bool IsPromptSupported(const ConnectionSettingsRequest& in_request) = 0;

        /// Shows a dialog for the settings; false when cancelled or not available. No default:
        /// throws the general error "Talvo::DSI::IConnection::PromptDialog not implemented".
        virtual bool PromptDialog(
            DSIConnSettingResponseMap& io_responses,
            DSIConnSettingRequestMap& io_settings,
            void* in_parentWindow,
            PromptType in_promptType);

        /// Runs the map form on a copy of the request's settings and, when it answers true,
        /// hands every entry of the copy back to the request in key order.
        virtual bool PromptDialog(
            DSIConnSettingResponseMap& io_responses,
            ConnectionSettingsRequest& io_request,
            void* in_parentWindow,
            PromptType in_promptType);

        /// Stores the listener (not owned).
        virtual void RegisterTransactionStateListener(ITransactionStateListener* in_listener) = 0;

        /// Restores the property defaults and runs the data store's reset step; not re-entrant.
        virtual void Reset() = 0;

        virtual void Rollback() = 0;

        /// Stores a custom property, taking ownership of in_value (also when it fails).
        virtual void SetCustomProperty(talvo_int32 in_key, Support::AttributeData* in_value) = 0;

        /// Stores in_value under in_key, taking ownership (also when it fails).
        virtual void SetProperty(DSIConnPropertyKey in_key, Support::AttributeData* in_value) = 0;

        /// The data store's native form of a statement text.
        virtual void ToNativeSQL(const Support::talvo_wstring& in_sql, Support::talvo_wstring& out_nativeSql) = 0;

        /// Fills io_responses with the settings still needed and those resolved. No default:
        /// throws the general error "UpdateConnectionSettings(const ConnectionSettingsRequest&
        /// in_connectionSettingsHelper, DSIConnSettingResponseMap& out_connectionSettings) must be
        /// implemented".
        virtual void UpdateConnectionSettings(
            const DSIConnSettingRequestMap& in_connectionSettings,
            DSIConnSettingResponseMap& io_responses);

        /// The map form with the request's settings.
        virtual void UpdateConnectionSettings(
            const ConnectionSettingsRequest& in_request,
            DSIConnSettingResponseMap& io_responses);

        /// May edit the settings before the result connection string is built; by default
        /// changes nothing.
        virtual void UpdateResultConnectionString(DSIConnSettingRequestMap& io_settings);

        /// Told when the application cancels a function on the connection, and when the cancel
        /// is over.
        virtual void OnCancel() = 0;
        virtual void ClearCancel() = 0;

        /// The data store's setting descriptions by id.
        virtual const DSIConnSettingInfoMap& GetConnectionSettingInfo() = 0;

        /// Whether dialogs may be shown, and their parent window.
        virtual void SetAppDialogInfo(bool in_dialogAllowed, void* in_parentWindow) = 0;

        /// Each true exactly when its connection property holds the unsigned 32-bit value 1.
        bool ShouldNumericToStringKeepLeadingZero() override;
        bool ShouldNumericToStringTruncateZero() override;
        bool IsPaddingIntervalLeadingField() override;
        bool IsKeepTimestampZeroFraction() override;
        bool IsKeepTimeZeroFraction() override;

        /// Called by the ODBC layer right after it has stored its context with
        /// SetDataAccessApiContext.
        virtual void NotifyOdbcContext(OdbcContext& in_context) = 0;

        /// The context the data-access layer set; throws std::runtime_error
        /// "Talvo::DSI::GetDataAccessApiContext(): Context not set!" when none is set.
        DataAccessApiContext& GetDataAccessApiContext() const;

        /// Stores the data-access layer's context (not owned); it may be set only once.
        void SetDataAccessApiContext(DataAccessApiContext* in_context);

    protected:
        IConnection();

        /// Reads a switch property as a flag.
        bool IsSwitchOn(DSIConnPropertyKey in_key) const;

        DataAccessApiContext* m_dataAccessApiContext;

    private:
        IConnection(const IConnection&) = delete;
        IConnection& operator=(const IConnection&) = delete;
    };
}
}
