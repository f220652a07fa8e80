#include "DSI/Core/DSIEnvironment.h"
#include "DSI/Core/DSIPropertyLiteral.h"

#include "DSI/Core/DSIPropertyErrors.h"
#include "DSI/Core/IDriver.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/DiagState.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Messages/DSIMessageSource.h"
#include "Support/PlatformAbstraction/NumberConverter.h"

using namespace Talvo::Support;

namespace Talvo
{
namespace DSI
{
namespace
{
    /// Whether an integer value of any kind is 0; the ODBC layer may hand the attribute over in
    /// any integer kind, so the check must not depend on one.
    bool IsZero(const AttributeData& in_value)
    {
        switch (in_value.GetType())
        {
            case ATTR_INT32:
            case ATTR_INT16:
            case ATTR_UINT16:
                return 0 == in_value.GetInt32Value();
            case ATTR_UINT32:
                return 0 == in_value.GetUInt32Value();
            case ATTR_INT_NATIVE:
                return 0 == in_value.GetIntNativeValue();
            case ATTR_UINT_NATIVE:
                return 0 == in_value.GetUIntNativeValue();
            default:
                return false;
        }
    }

    AttributeData* MakeDefault(const DSIEnvPropertyInfo& in_row)
    {
        return MakePropertyLiteral(in_row.m_type, in_row.m_number, in_row.m_text, in_row.m_name).Detach();
    }
}

DSIEnvironment::DSIEnvironment(IDriver* in_parentDriver)
    : m_warningListener(nullptr),
      m_parentDriver(in_parentDriver)
{
    SetDefaultPropertyValues();
}

DSIEnvironment::~DSIEnvironment()
{
}

SharedPtr<DSIMessageSource> DSIEnvironment::GetMessageSource()
{
    return m_parentDriver->GetMessageSource();
}

IWarningListener* DSIEnvironment::GetWarningListener()
{
    return m_warningListener;
}

void DSIEnvironment::RegisterWarningListener(IWarningListener* in_listener)
{
    m_warningListener = in_listener;
}

IConnection* DSIEnvironment::CreateConnection(ICredentials* /*in_credentials*/)
{
    ThrowFuncNotSupported();
}

ILogger* DSIEnvironment::GetLog()
{
    return m_parentDriver->GetDriverLog();
}

IDriver* DSIEnvironment::GetParentDriver()
{
    return m_parentDriver;
}

const AttributeData* DSIEnvironment::GetProperty(DSIEnvPropertyKey in_key)
{
    CriticalSectionLock lock(m_criticalSection);
    const AttributeData* value = m_properties.Get(in_key);
    if (nullptr == value)
    {
        ThrowGeneralError(L"DSIEnvPropNotFound", NumberConverter::ConvertInt32ToWString(in_key));
    }
    return value;
}

void DSIEnvironment::SetProperty(DSIEnvPropertyKey in_key, AttributeData* in_value)
{
    AutoPtr<AttributeData> value(in_value);
    TALVO_ASSERT(nullptr != in_value);

    CriticalSectionLock lock(m_criticalSection);
    if ((DSI_ENV_OUTPUT_NTS == in_key) && (nullptr != m_properties.Get(in_key)))
    {
        // Output is always null-terminated: refuse to switch it off, and keep the stored value.
        if (IsZero(*value))
        {
            TALVO_THROW(ErrorException(DIAG_OPTL_FEAT_NOT_IMPLD, DSI_ERROR, L"EnvAttrOutputNtsNotSupported"));
        }
        return;
    }
    m_properties.InsertOrUpdate(in_key, std::move(value));
}

void DSIEnvironment::SetDefaultPropertyValues()
{
    for (const DSIEnvPropertyInfo& row : DSI_ENV_PROPERTY_TABLE)
    {
        if (row.m_hasDefault)
        {
            SetProperty(row.m_key, MakeDefault(row));
        }
    }
}
}
}
