/*
 * Keeps a statement's properties in an owned map and checks requested values against limits that
 * are themselves entries of that map. The constructor can fill the map with clones of the shared
 * defaults; afterwards SetProperty replaces entries and GetProperty lends them out.
 * IsValueSupported and GetNewSimilarValue both go through ReadLimits, the first to judge a value
 * and the second to offer a substitute. Message source and log come from the parent connection,
 * which has to outlive the statement. Custom properties end in an exception unless a derived class
 * overrides their methods.
 */
#include "DSI/Core/DSIStatement.h"

#include "DSI/Core/DSIPropertyErrors.h"
#include "DSI/Core/IConnection.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/DSIException.h"
#include "Support/Exceptions/DiagState.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/LocalizableDiagnostic.h"
#include "Support/Exceptions/LocalizableStringVecBuilder.h"
#include "Support/Messages/DSIMessageSource.h"
#include "Support/PlatformAbstraction/NumberConverter.h"

using namespace Talvo::Support;

namespace Talvo
{
namespace DSI
{
namespace
{
    talvo_wstring KeyText(talvo_int32 in_key)
    {
        return NumberConverter::ConvertInt32ToWString(in_key);
    }
}

DSIStatement::DSIStatement(IConnection* in_parentConnection, bool in_setDefaults)
    : m_warningListener(nullptr),
      m_parentConnection(in_parentConnection)
{
    // Without defaults the map starts empty, and GetProperty throws for a key until SetProperty
    // has stored it.
    if (in_setDefaults)
    {
        SetDefaultPropertyValuesAndLimitations();
    }
}

DSIStatement::~DSIStatement()
{
}

SharedPtr<DSIMessageSource> DSIStatement::GetMessageSource()
{
    return m_parentConnection->GetMessageSource();
}

IWarningListener* DSIStatement::GetWarningListener()
{
    return m_warningListener;
}

void DSIStatement::RegisterWarningListener(IWarningListener* in_listener)
{
    m_warningListener = in_listener;
}

void DSIStatement::ClonePropertyMap(DSIStmtPropertyMap& io_map)
{
    // Earlier entries of io_map are dropped, and the new ones are clones, so later changes to this
    // statement do not reach the copy.
    io_map.clear();
    for (const auto& entry : m_properties)
    {
        io_map.InsertOrUpdate(entry.first, entry.second->Clone());
    }
}

const AttributeData* DSIStatement::GetCustomProperty(talvo_int32 in_key)
{
    LocalizableStringVecBuilder parameters(1);
    parameters.AddParameter(KeyText(in_key));
    // Thrown directly rather than through ThrowGeneralError because this error carries its own
    // diagnostic state.
    TALVO_THROW(DSIException(DIAG_INVALID_ATTR_OPT_IDENT,
                             LocalizableDiagnostic(DSI_ERROR, L"CustomPropNotFound", parameters.GetParameters())));
}

AttributeType DSIStatement::GetCustomPropertyType(talvo_int32 in_key)
{
    // The call is virtual: a derived class that overrides GetCustomProperty gets the matching type
    // from here without a second override.
    return GetCustomProperty(in_key)->GetType();
}

ILogger* DSIStatement::GetLog()
{
    return m_parentConnection->GetLog();
}

// The limits returned point into m_properties, so use them before an entry is replaced. A limit
// missing from the map leaves its side open.
DSIStatement::Limits DSIStatement::ReadLimits(const DSIStmtPropertyLimitKeys& in_keys) const
{
    Limits limits;
    limits.m_maxValue = m_properties.Get(in_keys.m_maxLimitKey);
    if (nullptr != limits.m_maxValue)
    {
        limits.m_max = limits.m_maxValue->GetUIntNativeValue();
        // A maximum of 0 means there is none.
        limits.m_hasMax = (0 != limits.m_max);
    }
    limits.m_minValue = m_properties.Get(in_keys.m_minLimitKey);
    if (nullptr != limits.m_minValue)
    {
        // A minimum of 0 counts as present but rejects nothing, since the values are unsigned.
        limits.m_min = limits.m_minValue->GetUIntNativeValue();
        limits.m_hasMin = true;
    }
    return limits;
}

AutoPtr<AttributeData> DSIStatement::GetNewSimilarValue(DSIStmtPropertyKey in_key, const AttributeData& in_requested)
{
    DSIStmtPropertyLimitKeys keys;
    if (!DSIStmtProperties::MapDSIStmtPropKeyToDSIStmtPropLimitations(in_key, keys) || m_properties.empty())
    {
        return AutoPtr<AttributeData>();
    }
    const talvo_uint64 requested = in_requested.GetUIntNativeValue();
    const Limits limits = ReadLimits(keys);
    // A maximum of 0 is not counted, so 0 and 0 is no fixed value and does not end here.
    if (limits.m_hasMax && limits.m_hasMin && (limits.m_max == limits.m_min))
    {
        return AutoPtr<AttributeData>();
    }
    // With maximum 100 and minimum 10, a request for 500 yields 100, one for 5 yields 10, and one
    // for 50 yields an empty pointer.
    if (limits.m_hasMax && (limits.m_max < requested))
    {
        return limits.m_maxValue->Clone();
    }
    if (limits.m_hasMin && (limits.m_min > requested))
    {
        return limits.m_minValue->Clone();
    }
    return AutoPtr<AttributeData>();
}

IConnection* DSIStatement::GetParentConnection()
{
    return m_parentConnection;
}

const AttributeData* DSIStatement::GetProperty(DSIStmtPropertyKey in_key)
{
    const AttributeData* value = m_properties.Get(in_key);
    if (nullptr == value)
    {
        ThrowGeneralError(L"DSIStmtPropNotFound", KeyText(in_key));
    }
    return value;
}

bool DSIStatement::IsCustomProperty(talvo_int32 /*in_key*/)
{
    return false;
}

bool DSIStatement::IsValueSupported(DSIStmtPropertyKey in_key, const AttributeData& in_requested)
{
    const talvo_uint64 requested = in_requested.GetUIntNativeValue();
    // Tested before the limit lookup, which throws for a key without limits.
    if ((DSI_STMT_RETRIEVE_DATA == in_key) || (DSI_STMT_NOSCAN == in_key))
    {
        return requested <= 1;
    }

    DSIStmtPropertyLimitKeys keys;
    if (!DSIStmtProperties::MapDSIStmtPropKeyToDSIStmtPropLimitations(in_key, keys))
    {
        ThrowGeneralError(L"DSIStmtPropLimitNotFound", KeyText(in_key));
    }
    const Limits limits = ReadLimits(keys);
    if (limits.m_hasMax && limits.m_hasMin && (limits.m_max == limits.m_min))
    {
        return requested == limits.m_max;
    }
    // With maximum 0 and minimum 1, every value from 1 up is accepted and 0 is refused.
    return !((limits.m_hasMax && (limits.m_max < requested)) || (limits.m_hasMin && (limits.m_min > requested)));
}

void DSIStatement::NotifyCursorNameChange(const talvo_wstring& /*in_cursorName*/)
{
}

void DSIStatement::SetCustomProperty(talvo_int32 in_key, AttributeData* in_value)
{
    // The method owns in_value, so it has to delete it before the throw leaves the function.
    delete in_value;
    ThrowGeneralError(L"CustomPropNotFound", KeyText(in_key));
}

void DSIStatement::SetProperty(DSIStmtPropertyKey in_key, AttributeData* in_value)
{
    // Takes ownership first, so that a failure further down does not leak the value. A pointer
    // obtained earlier from GetProperty for this key must not be used after the call.
    AutoPtr<AttributeData> value(in_value);
    TALVO_ASSERT(nullptr != in_value);
    m_properties.InsertOrUpdate(in_key, std::move(value));
}

void DSIStatement::OnCancel()
{
}

void DSIStatement::ClearCancel()
{
}

void DSIStatement::SetDefaultPropertyValuesAndLimitations()
{
    try
    {
        for (const auto& entry : DSIStmtProperties::GetDefaultStatementProperties())
        {
            // The defaults are shared by all statements, so each statement stores its own clones.
            m_properties.InsertOrUpdate(entry.first, entry.second->Clone());
        }
    }
    catch (...)
    {
        // Clears the whole map, including anything stored before the call, so that no partial set
        // of defaults remains.
        m_properties.clear();
        throw;
    }
}
}
}
