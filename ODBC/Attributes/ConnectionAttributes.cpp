#include "ODBC/Attributes/ConnectionAttributes.h"

#include "DSI/Core/DSIConnProperties.h"
#include "DSI/Core/DSIDriverPropertyKey.h"
#include "DSI/Core/DSIDriverSingleton.h"
#include "DSI/Core/IConnection.h"
#include "DSI/Core/IDriver.h"
#include "ODBC/Attributes/ConnectionAttributesInfo.h"
#include "ODBC/Connection/Connection.h"
#include "ODBC/Driver/Driver.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Exceptions/LocalizableString.h"
#include "Support/Exceptions/ODBCInternalException.h"
#include "Support/Logging/LogHelpers.h"
#include "Support/PlatformAbstraction/IODBCStringConverter.h"
#include "Support/PlatformAbstraction/Platform.h"
#include "Support/TypedDataWrapper/AttributeData.h"

#include <sqlext.h>

#include <string>

using namespace Talvo;
using namespace Talvo::ODBC;
using namespace Talvo::Support;

namespace
{
    const ConnectionAttributesInfo& ConnInfo()
    {
        return ConnectionAttributesInfo::s_instance;
    }

    const StatementAttributesInfo& StmtInfo()
    {
        return StatementAttributesInfo::s_instance;
    }

    [[noreturn]] void ThrowInvalidAttrIdent(const std::string& in_parameter)
    {
        TALVO_THROW(ErrorException(DIAG_INVALID_ATTR_OPT_IDENT, ODBC_ERROR, "InvalidAttrIdent",
                                   std::vector<talvo_wstring>{talvo_wstring(in_parameter)}));
    }

    [[noreturn]] void Throw(DiagState in_state, const char* in_key)
    {
        TALVO_THROW(ErrorException(in_state, ODBC_ERROR, in_key));
    }

    talvo_uintnative ValueOf(void* in_value)
    {
        return reinterpret_cast<talvo_uintnative>(in_value);
    }
}

ConnectionAttributes::ConnectionAttributes(Connection* in_connection, EnvironmentAttributes* in_environmentAttributes)
    : Attributes(in_connection->GetDiagManager()),
      m_connection(in_connection),
      m_environmentAttributes(in_environmentAttributes)
{
    SetDefaults();
}

void ConnectionAttributes::SetDefaults()
{
    StoreValue(SQL_ATTR_ASYNC_ENABLE, AttributeData::MakeNewUIntNativeAttributeData(SQL_ASYNC_ENABLE_OFF));
    StoreValue(SQL_ATTR_METADATA_ID, AttributeData::MakeNewUInt32AttributeData(SQL_FALSE));
    StoreValue(SQL_ATTR_ASYNC_DBC_FUNCTIONS_ENABLE, AttributeData::MakeNewUInt32AttributeData(SQL_ASYNC_DBC_ENABLE_OFF));
}

void ConnectionAttributes::GetAttribute(int in_attribute, void* out_value, int in_bufferLength, int* out_stringLength)
{
    CriticalSectionLock lock(m_lock);
    ExtractAttrData(m_connection->GetDiagManager(), *GetAttribute(in_attribute), in_bufferLength, out_value,
                    out_stringLength);
}

const AttributeData* ConnectionAttributes::GetAttribute(int in_attribute)
{
    if (SQL_ATTR_RESET_CONNECTION == in_attribute)
    {
        ThrowInvalidAttrIdent("SQL_ATTR_RESET_CONNECTION");
    }
    CriticalSectionLock lock(m_lock);
    if (StmtInfo().IsStatementAttribute(in_attribute))
    {
        const AttributeData* value = FindValue(in_attribute);
        if (nullptr != value)
        {
            return value;
        }
    }
    return GetAttributeData(in_attribute);
}

const AttributeData* ConnectionAttributes::GetAttributeData(int in_attribute)
{
    if (SQL_ATTR_ANSI_APP == in_attribute)
    {
        ThrowInvalidAttrIdent("115");
    }
    if ((SQL_ATTR_ENLIST_IN_DTC == in_attribute) || (SQL_ATTR_ENLIST_IN_XA == in_attribute))
    {
        Throw(DIAG_OPTL_FEAT_NOT_IMPLD, "DTCNotSupported");
    }
    if (ConnInfo().IsNonDSIAttribute(in_attribute))
    {
        const AttributeData* value = FindValue(in_attribute);
        if (nullptr == value)
        {
            TALVO_THROW(NoDataException("AttrValNotFound"));
        }
        return value;
    }
    DSI::DSIConnPropertyKey key;
    if (DSI::DSIConnProperties::MapConnAttrKeyToDSIConnPropKey(in_attribute, key))
    {
        return m_connection->GetDSIConnection()->GetProperty(key);
    }
    if (m_connection->GetDSIConnection()->IsCustomProperty(in_attribute))
    {
        return m_connection->GetDSIConnection()->GetCustomProperty(in_attribute);
    }
    ThrowInvalidAttrIdent(std::to_string(in_attribute));
}

const AttributeData* ConnectionAttributes::GetODBCAttribute(int in_attribute)
{
    CriticalSectionLock lock(m_lock);
    if (StmtInfo().IsStatementAttribute(in_attribute))
    {
        return StmtInfo().IsNonDSIAttribute(in_attribute) ? FindValue(in_attribute) : nullptr;
    }
    if (!ConnInfo().IsConnectionAttribute(in_attribute))
    {
        ThrowInvalidAttrIdent(std::to_string(in_attribute));
    }
    return ConnInfo().IsNonDSIAttribute(in_attribute) ? FindValue(in_attribute) : nullptr;
}

void ConnectionAttributes::SetAttribute(int in_attribute, void* in_value, int in_length)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_connection->GetLog(), "Talvo::ODBC", "ConnectionAttributes", "SetAttribute");
    CriticalSectionLock lock(m_lock);
    DSI::IConnection* dsiConnection = m_connection->GetDSIConnection();
    const talvo_uintnative raw = ValueOf(in_value);

    if ((SQL_ATTR_ASYNC_DBC_FUNCTIONS_ENABLE == in_attribute) && (SQL_ASYNC_DBC_ENABLE_ON == raw))
    {
        const AttributeData* capable = m_connection->GetInfo(SQL_ASYNC_DBC_FUNCTIONS);
        if ((nullptr == capable) || (SQL_ASYNC_DBC_CAPABLE != capable->GetUInt32Value()))
        {
            Throw(DIAG_OPTL_FEAT_NOT_IMPLD, "SetAsyncEnabNotSupported");
        }
    }
    if (m_connection->GetDiagManager()->IsAtLeastODBCVersion(SQL_OV_ODBC3) &&
        ((SQL_ATTR_APP_ROW_DESC == in_attribute) || (SQL_ATTR_APP_PARAM_DESC == in_attribute) ||
         (SQL_ATTR_ENABLE_AUTO_IPD == in_attribute)))
    {
        ThrowInvalidAttrIdent(std::to_string(in_attribute));
    }
    if ((SQL_ATTR_ASYNC_ENABLE == in_attribute) && (1 == raw))
    {
        const AttributeData* mode = m_connection->GetInfo(SQL_ASYNC_MODE);
        if ((nullptr == mode) || (SQL_AM_NONE == mode->GetUInt32Value()))
        {
            Throw(DIAG_OPTL_FEAT_NOT_IMPLD, "SetAsyncEnabNotSupported");
        }
    }
    if ((SQL_ATTR_TRANSLATE_LIB == in_attribute) || (SQL_ATTR_TRANSLATE_OPTION == in_attribute))
    {
        const AttributeData* accepted = DSI::DSIDriverSingleton::GetDSIDriver()->GetProperty(
            DSI::DSI_DRIVER_ACCEPT_TRANSLATE_ATTRIBUTES);
        if (1 != accepted->GetUInt32Value())
        {
            ThrowInvalidAttrIdent(std::to_string(in_attribute));
        }
        if ((SQL_ATTR_TRANSLATE_LIB == in_attribute) && (nullptr != in_value))
        {
            if ((0 == in_length) ||
                ((SQL_NTS == in_length) &&
                 (0 == Platform::GetODBCStringConverter()->GetLengthAsSQLWCHARString(
                           MakeNewAttrData(in_value, ATTR_WSTRING, SQL_NTS)->GetWStringValue(), false))))
            {
                Throw(DIAG_INVALID_ATTR_VAL, "InvalidAttrVal");
            }
        }
    }
    if ((SQL_ATTR_ENLIST_IN_DTC == in_attribute) || (SQL_ATTR_ENLIST_IN_XA == in_attribute))
    {
        Throw(DIAG_OPTL_FEAT_NOT_IMPLD, "DTCNotSupported");
    }
    if (ConnInfo().IsReadOnlyAttribute(in_attribute) ||
        ((SQL_ATTR_ASYNC_ENABLE != in_attribute) && (SQL_ATTR_METADATA_ID != in_attribute) &&
         StmtInfo().IsReadOnlyAttribute(in_attribute)))
    {
        Throw(DIAG_INVALID_ATTR_OPT_IDENT, "CannotSetReadOnlyAttr");
    }

    const bool isConnectionAttribute = ConnInfo().IsConnectionAttribute(in_attribute);
    const bool isStatementAttribute = !isConnectionAttribute && StmtInfo().IsStatementAttribute(in_attribute);
    AttributeType type;
    if (isConnectionAttribute)
    {
        type = ConnInfo().GetAttributeType(in_attribute);
    }
    else if (isStatementAttribute)
    {
        type = StmtInfo().GetAttributeType(in_attribute);
    }
    else if (dsiConnection->IsCustomProperty(in_attribute))
    {
        type = dsiConnection->GetCustomPropertyType(in_attribute);
    }
    else
    {
        TALVO_LOG_INFO(m_connection->GetLog(), "Talvo::ODBC", "ConnectionAttributes", "SetAttribute",
                       "Invalid attribute: %d", in_attribute);
        ThrowInvalidAttrIdent(std::to_string(in_attribute));
    }
    AutoPtr<AttributeData> value = MakeNewAttrData(in_value, type, in_length);

    if (isStatementAttribute)
    {
        if (StatementAttributesInfo::IsValueSupported(in_attribute, *value))
        {
            StoreValue(in_attribute, std::move(value));
            NotifyAttributeChanged(in_attribute, in_value, in_length);
            return;
        }
        if (SQL_ATTR_CURSOR_TYPE == in_attribute)
        {
            m_connection->GetDiagManager()->PostWarning(DIAG_OPT_VAL_CHANGED, ODBC_ERROR, "OptAttrValChangedWarn", -1, -1);
            return;
        }
        Throw(DIAG_INVALID_ATTR_VAL, "InvalidAttrVal");
    }
    if (ConnInfo().IsNonDSIAttribute(in_attribute))
    {
        SetNonDSIAttribute(in_attribute, std::move(value), in_value, in_length);
        return;
    }
    DSI::DSIConnPropertyKey key;
    if (DSI::DSIConnProperties::MapConnAttrKeyToDSIConnPropKey(in_attribute, key))
    {
        if (!dsiConnection->IsValueSupported(key, *value))
        {
            if (!dsiConnection->GetNewSimilarValue(key, *value))
            {
                Throw(DIAG_INVALID_ATTR_VAL, "InvalidAttrVal");
            }
            m_connection->GetDiagManager()->PostWarning(DIAG_OPT_VAL_CHANGED, ODBC_ERROR, "OptAttrValChangedWarn", -1, -1);
        }
        dsiConnection->SetProperty(key, value.Detach());
    }
    else
    {
        dsiConnection->SetCustomProperty(in_attribute, value.Detach());
    }
    NotifyAttributeChanged(in_attribute, in_value, in_length);
}

void ConnectionAttributes::SetNonDSIAttribute(int in_attribute, AutoPtr<AttributeData> in_value, void* in_rawValue,
                                              int in_length)
{
    const talvo_uintnative raw = ValueOf(in_rawValue);
    if (((SQL_ATTR_ASYNC_ENABLE == in_attribute) || (SQL_ATTR_METADATA_ID == in_attribute)) && (raw > 1))
    {
        Throw(DIAG_INVALID_ATTR_VAL, "InvalidAttrVal");
    }
    if (SQL_ATTR_RESET_CONNECTION == in_attribute)
    {
        if (SQL_RESET_CONNECTION_YES != raw)
        {
            Throw(DIAG_INVALID_ATTR_VAL, "InvalidAttrVal");
        }
        if (m_connection->HasStatements())
        {
            std::vector<LocalizableString> parameters;
            parameters.emplace_back(talvo_wstring("SQL_ATTR_RESET_CONNECTION set when the connection has active statements."));
            TALVO_THROW(ODBCInternalException(LocalizableDiagnostic(ODBC_ERROR, "GenErr1", std::move(parameters))));
        }
        m_connection->GetDSIConnection()->Reset();
        SetDefaults();
        NotifyAttributeChanged(in_attribute, in_rawValue, in_length);
        return;
    }
    bool restoreStatementMode = false;
    bool previousStatementMode = false;
    bool restoreContainerMode = false;
    if (SQL_ATTR_ASYNC_ENABLE == in_attribute)
    {
        if ((1 == raw) && Driver::s_disableOdbcAsyncExecution)
        {
            TALVO_LOG_INFO(m_connection->GetLog(), "Talvo::ODBC", "ConnectionAttributes", "SetAttribute",
                           "Cannot enable async execution as it has been disabled driver-wide via the "
                           "'DisableOdbcAsyncExecution' TalvoSettingReader setting.");
            Throw(DIAG_OPTL_FEAT_NOT_IMPLD, "SetAsyncEnabNotSupported");
        }
        previousStatementMode = m_connection->GetStatementExecutionMode();
        m_connection->SetStatementExecutionMode(1 == raw);
        restoreStatementMode = true;
    }
    else if (SQL_ATTR_ASYNC_DBC_FUNCTIONS_ENABLE == in_attribute)
    {
        if (m_connection->IsAsynchronous() != (1 == raw))
        {
            m_connection->SetExecutionModeAtomic(1 == raw);
            restoreContainerMode = true;
        }
    }
    try
    {
        StoreValue(in_attribute, std::move(in_value));
    }
    catch (...)
    {
        if (restoreStatementMode)
        {
            m_connection->SetStatementExecutionMode(previousStatementMode);
        }
        if (restoreContainerMode)
        {
            m_connection->SetExecutionModeAtomic(1 != raw);
        }
        throw;
    }
    NotifyAttributeChanged(in_attribute, in_rawValue, in_length);
}

void ConnectionAttributes::AttributeChanged(int in_attribute, void* in_value, int in_length)
{
    SetAttribute(in_attribute, in_value, in_length);
}

bool ConnectionAttributes::IsConnectionAttributeSet(int in_attribute)
{
    CriticalSectionLock lock(m_lock);
    if (StmtInfo().IsStatementAttribute(in_attribute))
    {
        return nullptr != FindValue(in_attribute);
    }
    if (ConnInfo().IsNonDSIAttribute(in_attribute))
    {
        return nullptr != FindValue(in_attribute);
    }
    if (ConnInfo().IsConnectionAttribute(in_attribute))
    {
        return m_connection->GetDSIConnection()->IsCustomProperty(in_attribute);
    }
    return false;
}

bool ConnectionAttributes::IsCustomAttribute(int in_attribute)
{
    CriticalSectionLock lock(m_lock);
    return m_connection->GetDSIConnection()->IsCustomProperty(in_attribute);
}

AttributeType ConnectionAttributes::GetCustomAttributeType(int in_attribute)
{
    {
        CriticalSectionLock lock(m_lock);
        if (!m_connection->GetDSIConnection()->IsCustomProperty(in_attribute))
        {
            ThrowInvalidAttrIdent(std::to_string(in_attribute));
        }
    }
    return m_connection->GetDSIConnection()->GetCustomPropertyType(in_attribute);
}
