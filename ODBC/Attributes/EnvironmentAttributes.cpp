/*
 * Holds the attributes of one environment handle and turns raw ODBC arguments into typed values
 * and back. Reads and writes take m_lock, refuse everything but the ODBC version until that
 * version is set, and then pick the value's home: a key that DSIEnvProperties can map goes to the
 * data-store environment, any other to the inherited map. A successful version set also informs
 * the diagnostics manager and lifts the refusal. Listeners are told last, once the value is in
 * place.
 */
#include "ODBC/Attributes/EnvironmentAttributes.h"

#include "DSI/Core/DSIEnvProperties.h"
#include "DSI/Core/IEnvironment.h"
#include "ODBC/Environment/Environment.h"
#include "ODBC/ODBCDiagnostics/DiagManager.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Exceptions/ODBCInternalException.h"
#include "Support/Logging/LogHelpers.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"
#include "Support/TypedDataWrapper/AttributeData.h"

#include <sqlext.h>

using namespace Talvo;
using namespace Talvo::ODBC;
using namespace Talvo::Support;

namespace
{
    // Byte order makes no difference to the answer: both UTF-16 encodings give 1 and both UTF-32
    // ones give 3, while an encoding not listed gives 0. Initialize stores the result, so a later
    // change of s_driverManagerEncoding does not reach an existing environment.
    talvo_int32 DriverUnicodeType()
    {
        switch (talvo_wstring::s_driverManagerEncoding)
        {
            case ENC_UTF8:
                return 2;
            case ENC_UTF16_LE:
            case ENC_UTF16_BE:
                return 1;
            case ENC_UTF32_LE:
            case ENC_UTF32_BE:
                return 3;
            default:
                return 0;
        }
    }
}

EnvironmentAttributes::EnvironmentAttributes(Environment* in_environment)
    : Attributes(in_environment->GetDiagManager()),
      m_environment(in_environment),
      m_isVersionSet(false)
{
    Initialize();
}

void EnvironmentAttributes::Initialize()
{
    StoreValueIfMissing(SQL_ATTR_CONNECTION_POOLING, AttributeData::MakeNewUInt32AttributeData(SQL_CP_OFF));
    StoreValueIfMissing(SQL_ATTR_CP_MATCH, AttributeData::MakeNewUInt32AttributeData(SQL_CP_STRICT_MATCH));
    StoreValueIfMissing(SQL_ATTR_DRIVER_UNICODE_TYPE, AttributeData::MakeNewInt32AttributeData(DriverUnicodeType()));
    // m_types decides what SetAttribute accepts and how it reads the raw value.
    // SQL_ATTR_DRIVER_UNICODE_TYPE has a value but no type here, so it can be read, while setting
    // it ends in "CannotFindAttrType".
    m_types.emplace(SQL_ATTR_CONNECTION_POOLING, ATTR_UINT32);
    m_types.emplace(SQL_ATTR_CP_MATCH, ATTR_UINT32);
    m_types.emplace(SQL_ATTR_ODBC_VERSION, ATTR_INT32);
    m_types.emplace(SQL_ATTR_OUTPUT_NTS, ATTR_INT32);
    m_isVersionSet = false;
}

void EnvironmentAttributes::CheckFunctionSequenceError() const
{
    if (!m_isVersionSet)
    {
        TALVO_THROW(ErrorException(DIAG_FUNC_SQNCE_ERR, ODBC_ERROR, "FuncSeqErr"));
    }
}

void EnvironmentAttributes::GetAttribute(int in_attribute, void* out_value, int in_bufferLength, int* out_stringLength)
{
    // Held until the value has been copied out, because the pointer refers to storage that a
    // concurrent set may replace. The overload called below locks again, so m_lock must allow
    // re-entry by the same thread.
    CriticalSectionLock lock(m_lock);
    ExtractAttrData(m_environment->GetDiagManager(), *GetAttribute(in_attribute), in_bufferLength, out_value, out_stringLength);
}

const AttributeData* EnvironmentAttributes::GetAttribute(int in_attribute)
{
    CriticalSectionLock lock(m_lock);
    if (SQL_ATTR_ODBC_VERSION != in_attribute)
    {
        CheckFunctionSequenceError();
    }
    DSI::DSIEnvPropertyKey key;
    if (DSI::DSIEnvProperties::GetInstance().MapEnvAttrKeyToDSIEnvPropKey(in_attribute, key))
    {
        return m_environment->GetDSIEnvironment()->GetProperty(key);
    }
    const AttributeData* value = FindValue(in_attribute);
    if (nullptr == value)
    {
        TALVO_THROW(NoDataException("AttrValNotFound"));
    }
    return value;
}

void EnvironmentAttributes::SetAttribute(int in_attribute, void* in_value, int in_length)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_environment->GetLog(), "Talvo::ODBC", "EnvironmentAttributes", "SetAttribute");
    CriticalSectionLock lock(m_lock);
    if (SQL_ATTR_ODBC_VERSION != in_attribute)
    {
        CheckFunctionSequenceError();
    }
    const auto type = m_types.find(in_attribute);
    if (m_types.end() == type)
    {
        TALVO_THROW(ODBCInternalException("CannotFindAttrType"));
    }
    if (ATTR_WSTRING == type->second)
    {
        TALVO_THROW(ODBCInternalException("AttrTypeNotSupported"));
    }
    AutoPtr<AttributeData> value = MakeNewAttrData(in_value, type->second, in_length);
    talvo_uint32 version = 0;
    if (SQL_ATTR_ODBC_VERSION == in_attribute)
    {
        // Read out now, since value is empty once it has been detached or moved into its store.
        version = static_cast<talvo_uint32>(value->GetInt32Value());
        TALVO_LOG_INFO(m_environment->GetLog(), "Talvo::ODBC", "EnvironmentAttributes", "SetAttribute",
                       "Setting ODBC version to: %u", version);
        // Checked before anything is stored, so a refused version leaves no trace behind.
        if ((SQL_OV_ODBC2 != version) && (SQL_OV_ODBC3 != version) && (SQL_OV_ODBC3_80 != version))
        {
            TALVO_THROW(ErrorException(DIAG_INVALID_ATTR_VAL, ODBC_ERROR, "InvalidAttrVal"));
        }
    }
    DSI::DSIEnvPropertyKey key;
    if (DSI::DSIEnvProperties::GetInstance().MapEnvAttrKeyToDSIEnvPropKey(in_attribute, key))
    {
        m_environment->GetDSIEnvironment()->SetProperty(key, value.Detach());
    }
    else
    {
        StoreValue(in_attribute, std::move(value));
    }
    if (SQL_ATTR_ODBC_VERSION == in_attribute)
    {
        // Reached only if storing did not throw, so a failed set leaves the earlier version state
        // as it was. Nothing clears the flag later: after one success, a refused version does not
        // bring the sequence error back.
        m_environment->GetDiagManager()->SetODBCVersion(version);
        m_isVersionSet = true;
    }
    NotifyAttributeChanged(in_attribute, in_value, in_length);
}

void EnvironmentAttributes::AttributeChanged(int in_attribute, void* in_value, int in_length)
{
    // The forwarded change passes the same version gate and type lookup as a direct call, and goes
    // on to this store's own listeners.
    SetAttribute(in_attribute, in_value, in_length);
}
