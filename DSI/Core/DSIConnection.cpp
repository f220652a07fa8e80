/*
 * Implements the base on which a data store builds its connection: it stores properties, owns the
 * conversion objects and gives default answers for optional operations. The constructor loads the
 * property defaults, then makes the conversion objects and links them to the connection and to
 * each other. SetProperty keeps an owning map and an array of pointers into it in step, and
 * GetProperty reads the array where it can. Locale, C encoding and two factories are settled on
 * first use under one critical section; Reset makes the locale and the encoding settle again.
 */
#include "DSI/Core/DSIConnection.h"

#include "DSI/Client/DSIColumnMetadata.h"
#include "DSI/Client/DSIDefaultMetadataFilterFactory.h"
#include "DSI/Client/ICollation.h"
#include "DSI/Client/ISqlToCBulkConverterFactory.h"
#include "DSI/Core/DSIBulkConverterHooks.h"
#include "DSI/Core/ConnectionSettingInfo.h"
#include "DSI/Core/DSIConnProperties.h"
#include "DSI/Core/DSIPropertyErrors.h"
#include "DSI/Core/IDriver.h"
#include "DSI/Core/IEnvironment.h"
#include "DSI/Core/UtilityFactory.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/InvalidCatalogException.h"
#include "Support/Logging/LogHelpers.h"
#include "Support/Messages/DSIMessageSource.h"
#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/PlatformAbstraction/TalvoSettingReader.h"
#include "Support/TypedDataWrapper/SqlCDataPool.h"
#include "Support/TypedDataWrapper/SqlCDataTypeUtilities.h"
#include "Support/TypedDataWrapper/SqlCTypeMetadataFactory.h"
#include "Support/TypedDataWrapper/SqlConverterFactory.h"
#include "Support/TypedDataWrapper/SqlDataFactory.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"
#include "Support/TypedDataWrapper/TypeConversionInfo.h"

#include <vector>

using namespace Talvo::Support;

namespace Talvo
{
namespace DSI
{
namespace
{
    const talvo_wstring UID_KEY(L"UID");
    const talvo_wstring DSN_KEY(L"DSN");
    // The same five characters stand in for every masked value, so the log does not reveal its
    // length either.
    const char* const MASKED_VALUE = "*****";

    /// The one value of a setting the ODBC layer reports or prompts for.
    const std::vector<Variant>& GetRequiredIndicatorVec()
    {
        static const std::vector<Variant> s_requiredIndicatorVec(1, Variant(talvo_wstring(L"?")));
        return s_requiredIndicatorVec;
    }

    /// Name parts of settings that carry secrets: passwords (…PWD, …Password…), tokens
    /// (…Token), client and token secrets, and key pass phrases.
    const wchar_t* const SECRET_PARTS[] = { L"PWD", L"PASSWORD", L"SECRET", L"TOKEN", L"PASSPHRASE" };

    // Custom HTTP headers (an Authorization header among them) and server-side properties may
    // carry credentials in their values.
    const wchar_t* const SECRET_PREFIXES[] = { L"HTTP.HEADER.", L"SSP_" };
}

// Virtual calls made during construction reach this class's versions, so the defaults are stored
// by DSIConnection::SetProperty and checked by its own IsValidCatalog, even if a derived class
// overrides them. With in_setDefaults false, GetProperty throws for a key until the derived class
// has stored a value for it.
DSIConnection::DSIConnection(IEnvironment* in_environment, bool in_setDefaults)
    : m_environment(in_environment),
      m_transactionStateListener(nullptr),
      m_locale(TalvoSettingReader::GetDriverLocale()),
      m_isLocaleResolved(false),
      m_isDialogAllowed(false),
      m_parentWindow(nullptr),
      m_warningListener(nullptr),
      m_isBeingReset(false),
      m_isCEncodingApplied(false)
{
    TALVO_ASSERT(m_environment);

    if (in_setDefaults)
    {
        SetDefaultPropertyValues();
    }

    // The connection makes its own set so that its conversion switches govern the converters
    // and metadata of its statements.
    AutoPtr<UtilityFactory> utilityFactory(m_environment->GetParentDriver()->CreateUtilityFactory());
    TALVO_ASSERT(!utilityFactory.IsNull());
    // The factory is given its connection before it is asked to make anything. It is released when
    // the constructor ends, while the objects it made live on in the members.
    utilityFactory->AssociateConnection(*this);

    m_sqlConverterFactory.Attach(utilityFactory->CreateSqlConverterFactory());
    TALVO_ASSERT(!m_sqlConverterFactory.IsNull());
    m_sqlConverterFactory->AssociateConversionFlagsSource(*this);

    m_sqlDataFactory.Attach(utilityFactory->CreateSqlDataFactory());
    TALVO_ASSERT(!m_sqlDataFactory.IsNull());

    m_sqlDataTypeUtilities.Attach(utilityFactory->CreateSqlDataTypeUtilities());
    TALVO_ASSERT(!m_sqlDataTypeUtilities.IsNull());

    m_sqlTypeMetadataFactory.Attach(utilityFactory->CreateSqlTypeMetadataFactory());
    TALVO_ASSERT(!m_sqlTypeMetadataFactory.IsNull());
    m_sqlTypeMetadataFactory->AssociateConversionFlagsSource(*this);

    m_sqlCDataTypeUtilities.Attach(utilityFactory->CreateSqlCDataTypeUtilities());
    TALVO_ASSERT(!m_sqlCDataTypeUtilities.IsNull());

    m_sqlCTypeMetadataFactory.Attach(utilityFactory->CreateSqlCTypeMetadataFactory());
    TALVO_ASSERT(!m_sqlCTypeMetadataFactory.IsNull());
    // A starting value: GetSqlCTypeMetadataFactory replaces it with the encoding held in the
    // connection property on its first call.
    m_sqlCTypeMetadataFactory->SetCCharEncoding(talvo_wstring::s_appCharEncoding);

    // A driver's factory may come with utilities of its own; only a factory without any gets
    // the connection's.
    if (!m_sqlTypeMetadataFactory->HasSqlDataTypeUtilities())
    {
        m_sqlTypeMetadataFactory->SetSqlDataTypeUtilities(m_sqlDataTypeUtilities.Get());
    }
    if (!m_sqlCTypeMetadataFactory->HasSqlCDataTypeUtilities())
    {
        m_sqlCTypeMetadataFactory->SetSqlCDataTypeUtilities(m_sqlCDataTypeUtilities.Get());
    }

    // This object and the converter factory refer to each other. It takes the factory's pointer
    // here, and the factory gets its reference back in the next statement, once both exist.
    m_typeConversionInfo.Attach(new TypeConversionInfo(
        m_sqlCDataTypeUtilities.Get(), m_sqlDataTypeUtilities.Get(), m_sqlConverterFactory.Get()));
    m_sqlConverterFactory->AssociateTypeConversionInfo(*m_typeConversionInfo);

    m_sqlCDataPool.Attach(new SqlCDataPool(*m_sqlCTypeMetadataFactory));
}

DSIConnection::~DSIConnection()
{
    // Property values and the filter factory go first; the conversion objects follow in
    // reverse order of making.
    m_propertyByKey.fill(nullptr);
    // The pointer array was emptied just before, so it does not keep addresses of the values that
    // are destroyed here.
    m_properties.clear();
    m_metadataFilterFactory.Attach(nullptr);
}

SharedPtr<DSIMessageSource> DSIConnection::GetMessageSource()
{
    TALVO_ASSERT(m_environment);
    return m_environment->GetMessageSource();
}

IWarningListener* DSIConnection::GetWarningListener()
{
    return m_warningListener;
}

void DSIConnection::RegisterWarningListener(IWarningListener* in_listener)
{
    m_warningListener = in_listener;
}

void DSIConnection::BeginTransaction()
{
    ThrowFuncNotSupported();
}

// What io_map held before is dropped. It receives clones, so later changes to this connection's
// properties do not reach the copy.
void DSIConnection::ClonePropertyMap(DSIConnPropertyMap& io_map)
{
    io_map.clear();
    for (const auto& entry : m_properties)
    {
        io_map.InsertOrUpdate(entry.first, entry.second->Clone());
    }
}

void DSIConnection::Commit()
{
    ThrowFuncNotSupported();
}

const AttributeData* DSIConnection::GetCustomProperty(talvo_int32 in_key)
{
    ThrowGeneralError(L"CustomPropNotFound", NumberConverter::ConvertInt32ToWString(in_key));
}

// Goes through the virtual GetCustomProperty, so a data store that overrides only that method gets
// a matching type from here.
AttributeType DSIConnection::GetCustomPropertyType(talvo_int32 in_key)
{
    return GetCustomProperty(in_key)->GetType();
}

talvo_wstring DSIConnection::GetDataSourceName()
{
    const Variant* value = nullptr;
    if (GetOptionalSetting(DSN_KEY, m_connectionSettings, &value))
    {
        return value->GetWStringValue();
    }
    return talvo_wstring::Empty();
}

std::string DSIConnection::GetLocale()
{
    // SetLocaleIfNeeded takes and releases the critical section itself. It is taken again below so
    // that the returned copy of m_locale is made under it.
    SetLocaleIfNeeded(m_connectionSettings);
    CriticalSectionLock lock(m_criticalSection);
    return m_locale;
}

ILogger* DSIConnection::GetLog()
{
    return m_environment->GetParentDriver()->GetDriverLog();
}

IMetadataFilterFactory* DSIConnection::GetMetadataFilterFactory()
{
    CriticalSectionLock lock(m_criticalSection);
    // Testing and creating under one lock keeps two threads from each making a factory. When
    // creation yields null the member stays null, so the call throws and the next one tries again.
    if (m_metadataFilterFactory.IsNull())
    {
        m_metadataFilterFactory.Attach(CreateMetadataFilterFactory());
        if (m_metadataFilterFactory.IsNull())
        {
            ThrowGeneralError(L"GenErr1", L"Talvo::DSI::DSIConnection::GetMetadataFilterFactory returned NULL");
        }
    }
    return m_metadataFilterFactory.Get();
}

ISqlToCBulkConverterFactory* DSIConnection::GetSqlToCBulkConverterFactory()
{
    CriticalSectionLock lock(m_criticalSection);
    // Follows the same pattern as the metadata filter factory: made once under the lock, and tried
    // again on the next call after a failure.
    if (m_bulkConverterFactory.IsNull())
    {
        m_bulkConverterFactory.Attach(CreateSqlToCBulkConverterFactory(*this));
        if (m_bulkConverterFactory.IsNull())
        {
            ThrowGeneralError(L"GenErr1", L"Talvo::DSI::DSIConnection::GetSqlToCBulkConverterFactory returned NULL");
        }
    }
    return m_bulkConverterFactory.Get();
}

IEnvironment* DSIConnection::GetParentEnvironment()
{
    TALVO_ASSERT(m_environment);
    return m_environment;
}

const AttributeData* DSIConnection::GetProperty(DSIConnPropertyKey in_key) const
{
    // A key of the property table is read straight from the array by index; any other key is
    // searched for in the map. Both paths give null for a value that was never stored, and the
    // error then carries the key's name, or its number if it lies outside the table.
    const AttributeData* value = ((0 <= in_key) && (in_key < DSI_CONN_PROPERTY_ROWS)) ? m_propertyByKey[in_key]
                                                                                      : m_properties.Get(in_key);
    if (nullptr == value)
    {
        ThrowGeneralError(L"DSIConnPropNotFound", DSIConnProperties::GetPropertyName(in_key));
    }
    return value;
}

SqlConverterFactory& DSIConnection::GetSqlConverterFactory()
{
    return *m_sqlConverterFactory;
}

SqlDataFactory& DSIConnection::GetSqlDataFactory()
{
    return *m_sqlDataFactory;
}

SqlDataTypeUtilities& DSIConnection::GetSqlDataTypeUtilities()
{
    return *m_sqlDataTypeUtilities;
}

SqlTypeMetadataFactory& DSIConnection::GetSqlTypeMetadataFactory()
{
    return *m_sqlTypeMetadataFactory;
}

SqlCDataTypeUtilities& DSIConnection::GetSqlCDataTypeUtilities()
{
    return *m_sqlCDataTypeUtilities;
}

SqlCTypeMetadataFactory& DSIConnection::GetSqlCTypeMetadataFactory()
{
    CriticalSectionLock lock(m_criticalSection);
    if (!m_isCEncodingApplied)
    {
        // The application's encoding is known only once the ODBC layer has set the property.
        m_sqlCTypeMetadataFactory->SetCCharEncoding(
            static_cast<EncodingType>(GetProperty(DSI_CONN_APP_CHAR_ENCODING)->GetInt16Value()));
        // Set only after the encoding has been applied: if GetProperty throws because the property
        // is not stored yet, the next call tries again. Reset clears the flag.
        m_isCEncodingApplied = true;
    }
    return *m_sqlCTypeMetadataFactory;
}

TypeConversionInfo& DSIConnection::GetTypeConversionInfo()
{
    return *m_typeConversionInfo;
}

SqlCDataPool& DSIConnection::GetSqlCDataPool()
{
    return *m_sqlCDataPool;
}

bool DSIConnection::IsCustomProperty(talvo_int32 /*in_key*/)
{
    return false;
}

bool DSIConnection::IsSensitiveAttribute(const talvo_wstring& in_name)
{
    if (in_name.IsNull())
    {
        return false;
    }
    // The user ID is masked in the log but is not a secret: for "uid" this method returns true and
    // IsSecretSettingName returns false.
    return in_name.IsEqual(UID_KEY, false) || IsSecretSettingName(in_name);
}

bool DSIConnection::IsSecretSettingName(const talvo_wstring& in_name)
{
    if (in_name.IsNull())
    {
        return false;
    }
    // Works on an upper-case copy, because the prefixes and parts are held in upper case and are
    // compared exactly. A new entry in either list must be upper case too, or it would not match.
    talvo_wstring name(in_name);
    name.ToUpper();
    for (const wchar_t* prefix : SECRET_PREFIXES)
    {
        if (name.StartsWith(talvo_wstring(prefix)))
        {
            return true;
        }
    }
    for (const wchar_t* part : SECRET_PARTS)
    {
        // A part counts at any position, the start included, hence the comparison with 0.
        // "AuthToken" becomes "AUTHTOKEN", where "TOKEN" is found at 4.
        if (0 <= name.Find(talvo_wstring(part)))
        {
            return true;
        }
    }
    return false;
}

bool DSIConnection::IsPromptSupported(const ConnectionSettingsRequest& /*in_request*/)
{
    return true;
}

void DSIConnection::RegisterTransactionStateListener(ITransactionStateListener* in_listener)
{
    m_transactionStateListener = in_listener;
}

void DSIConnection::Reset()
{
    TALVO_ASSERT(!m_isBeingReset);
    m_isBeingReset = true;
    {
        // The lock covers only the two flags and is released before the steps below, which run the
        // data store's DoReset.
        CriticalSectionLock lock(m_criticalSection);
        m_isCEncodingApplied = false;
        m_isLocaleResolved = false;
    }
    try
    {
        // With m_isBeingReset set, SetProperty skips the catalog check, so the default catalog is
        // stored even if IsValidCatalog would refuse it.
        SetDefaultPropertyValues();
        DoReset();
    }
    catch (...)
    {
        m_isBeingReset = false;
        throw;
    }
    m_isBeingReset = false;
}

void DSIConnection::Rollback()
{
    ThrowFuncNotSupported();
}

void DSIConnection::SetCustomProperty(talvo_int32 in_key, AttributeData* in_value)
{
    // The method owns in_value from the call on, so it has to be released before the throw.
    delete in_value;
    ThrowGeneralError(L"CustomPropNotFound", NumberConverter::ConvertInt32ToWString(in_key));
}

void DSIConnection::SetProperty(DSIConnPropertyKey in_key, AttributeData* in_value)
{
    // Takes ownership first, so that the value is also released when the catalog is refused.
    AutoPtr<AttributeData> value(in_value);
    TALVO_ASSERT(in_value);

    if ((DSI_CONN_CURRENT_CATALOG == in_key) && !m_isBeingReset)
    {
        const talvo_wstring& catalog = value->GetWStringValue();
        if (!IsValidCatalog(catalog))
        {
            TALVO_THROW(InvalidCatalogException(DSI_ERROR, L"InvalidCurrentCatalog", std::vector<talvo_wstring>(1, catalog)));
        }
    }
    // The address is noted before the move, which leaves value empty.
    AttributeData* stored = value.Get();
    // Replacing a value destroys the old one, so the array slot must be updated right after this,
    // or GetProperty would return a dangling pointer. Keys outside the table live in the map
    // alone.
    m_properties.InsertOrUpdate(in_key, std::move(value));
    if ((0 <= in_key) && (in_key < DSI_CONN_PROPERTY_ROWS))
    {
        m_propertyByKey[in_key] = stored;
    }
}

void DSIConnection::ToNativeSQL(const talvo_wstring& in_sql, talvo_wstring& out_nativeSql)
{
    out_nativeSql = in_sql;
}

void DSIConnection::OnCancel()
{
}

void DSIConnection::ClearCancel()
{
}

const DSIConnSettingInfoMap& DSIConnection::GetConnectionSettingInfo()
{
    return m_connectionSettingInfo;
}

// Until this is called, IsDialogAllowed gives false and GetParentWindowHandle gives null. The
// window handle is only passed on.
void DSIConnection::SetAppDialogInfo(bool in_dialogAllowed, void* in_parentWindow)
{
    m_isDialogAllowed = in_dialogAllowed;
    m_parentWindow = in_parentWindow;
}

void DSIConnection::NotifyOdbcContext(OdbcContext& /*in_context*/)
{
}

IMetadataFilterFactory* DSIConnection::CreateMetadataFilterFactory()
{
    return new DSIDefaultMetadataFilterFactory(this);
}

bool DSIConnection::IsValidCatalog(const talvo_wstring& /*in_catalog*/)
{
    return true;
}

bool DSIConnection::IsDialogAllowed()
{
    return m_isDialogAllowed;
}

void* DSIConnection::GetParentWindowHandle()
{
    return m_parentWindow;
}

// Works in two lookups: the behaviour map gives the name of the locale setting, and in_settings
// gives its value. The first call decides, even when the setting is absent, and later calls return
// at once until Reset. The settings must therefore be in place before anything asks for the
// locale.
void DSIConnection::SetLocaleIfNeeded(const DSIConnSettingRequestMap& in_settings)
{
    CriticalSectionLock lock(m_criticalSection);
    if (m_isLocaleResolved)
    {
        return;
    }
    const DefaultConnStrBehaviourMap& behaviours = GetDefaultConnStrBehaviour();
    const auto localeKey = behaviours.find(DEFAULT_CONNSTR_LOCALE);
    if (localeKey != behaviours.end())
    {
        const auto setting = in_settings.find(localeKey->second);
        if (setting != in_settings.end())
        {
            m_locale = setting->second.GetStringValue();
        }
    }
    m_isLocaleResolved = true;
}

void DSIConnection::FindDefaultCollationSeq(talvo_wstring& out_collationSeq)
{
    talvo_wstring collationSeq(talvo_wstring::GetEncodingName(talvo_wstring::s_databaseWCharEncoding));
    // The separator is added only after an encoding name: "UTF-16LE" and "BINARY" give
    // "UTF-16LE_BINARY", while an empty encoding name gives just "BINARY".
    if (0 < collationSeq.GetLength())
    {
        collationSeq += "_";
    }
    collationSeq += DSIColumnMetadata::GetDefaultCollation()->GetCollationName();
    out_collationSeq = collationSeq;
}

bool DSIConnection::VerifyRequiredSetting(
    const talvo_wstring& in_name,
    const DSIConnSettingRequestMap& in_settings,
    DSIConnSettingResponseMap& io_responses,
    bool in_allowEmpty)
{
    return VerifySetting(SETTING_REQUIRED, in_name, in_settings, io_responses, in_allowEmpty);
}

bool DSIConnection::VerifyOptionalSetting(
    const talvo_wstring& in_name,
    const DSIConnSettingRequestMap& in_settings,
    DSIConnSettingResponseMap& io_responses,
    bool in_allowEmpty)
{
    return VerifySetting(SETTING_OPTIONAL, in_name, in_settings, io_responses, in_allowEmpty);
}

// On success the pointer leads into in_settings, so it is valid only while that entry exists. When
// the name is missing, *out_value is left as it was.
bool DSIConnection::GetOptionalSetting(
    const talvo_wstring& in_name,
    const DSIConnSettingRequestMap& in_settings,
    const Variant** out_value)
{
    const auto found = in_settings.find(in_name);
    if (found == in_settings.end())
    {
        return false;
    }
    *out_value = &found->second;
    return true;
}

void DSIConnection::SetDefaultPropertyValues()
{
    IDriver& driver = *m_environment->GetParentDriver();
    talvo_wstring collationSeq;
    FindDefaultCollationSeq(collationSeq);
    for (const DSIConnPropertyInfo& row : DSI_CONN_PROPERTY_TABLE)
    {
        // Properties without a default are passed over. During Reset they keep their current value
        // unless DoReset changes them.
        if (CONN_DEFAULT_NONE != row.m_default)
        {
            // Detach hands the new value over to SetProperty, which owns it from then on.
            SetProperty(row.m_key, DSIConnProperties::MakeDefaultPropertyValue(row.m_key, driver, collationSeq).Detach());
        }
    }
}

void DSIConnection::LogConnectionSettings(const DSIConnSettingRequestMap& in_settings)
{
    ILogger* log = GetLog();
    for (const auto& entry : in_settings)
    {
        const std::string name = entry.first.GetAsAnsiString(ENC_UTF8);
        // The virtual check lets a data store mask further names. A masked value is not even read
        // from its entry.
        const std::string value = IsSensitiveAttribute(entry.first) ? MASKED_VALUE : entry.second.GetStringValue();
        TALVO_LOG_INFO(log, "Talvo::DSI", "DSIConnection", "LogConnectionSettings", "Connection setting: %s = %s",
                       name.c_str(), value.c_str());
    }
}

// Shared by the required and the optional check, which differ only in the status put into the
// response. With in_allowEmpty false, a setting present as "" is treated like a missing one; with
// true, its presence is enough. On success io_responses is not touched.
bool DSIConnection::VerifySetting(
    ConnectionSettingStatus in_status,
    const talvo_wstring& in_name,
    const DSIConnSettingRequestMap& in_settings,
    DSIConnSettingResponseMap& io_responses,
    bool in_allowEmpty)
{
    const auto found = in_settings.find(in_name);
    if ((found != in_settings.end()) && (in_allowEmpty || (0 < found->second.GetWStringValue().GetLength())))
    {
        return true;
    }

    AutoPtr<ConnectionSetting> setting(new ConnectionSetting(in_status));
    setting->SetLabel(in_name);
    setting->SetAllowEmpty(in_allowEmpty);
    for (const Variant& value : GetRequiredIndicatorVec())
    {
        setting->InsertValue(value);
    }
    // The map takes over the setting, so the pointer must not be used after this. The false result
    // tells the caller that an entry was added to the responses.
    io_responses.InsertOrUpdate(in_name, std::move(setting));
    return false;
}
}
}
