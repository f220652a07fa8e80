/*
 * Routes each statement attribute to the place that keeps it: a descriptor's header field, a
 * descriptor handle of the statement, this store's map, or the data-store statement as a standard
 * or custom property. The constructor seeds the values from the connection's attributes and then
 * registers as a listener, so later connection changes arrive through AttributeChanged and pass
 * through SetAttribute. When the data store replaces a requested value by a similar one, the
 * previous value is kept until RevertToSavedSettings puts it back. Descriptor calls run before
 * m_lock is taken; reads and writes of the other values after construction run under it.
 */
#include "ODBC/Attributes/StatementAttributes.h"

#include "DSI/Core/DSIConnPropertyKey.h"
#include "DSI/Core/DSIStmtProperties.h"
#include "DSI/Core/IConnection.h"
#include "DSI/Core/IStatement.h"
#include "ODBC/Attributes/ConnectionAttributes.h"
#include "ODBC/Attributes/ConnectionAttributesInfo.h"
#include "ODBC/Connection/Connection.h"
#include "ODBC/Descriptor/AppDescriptor.h"
#include "ODBC/Driver/Driver.h"
#include "ODBC/Statement/Statement.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Exceptions/ODBCInternalException.h"
#include "Support/Logging/LogHelpers.h"
#include "Support/TypedDataWrapper/AttributeData.h"

#include <sqlext.h>

#include <string>

using namespace Talvo;
using namespace Talvo::ODBC;
using namespace Talvo::Support;

namespace
{
    const StatementAttributesInfo& Info()
    {
        return StatementAttributesInfo::s_instance;
    }

    [[noreturn]] void Throw(DiagState in_state, const char* in_key)
    {
        TALVO_THROW(ErrorException(in_state, ODBC_ERROR, in_key));
    }

    [[noreturn]] void ThrowInvalidAttrIdent(int in_attribute)
    {
        TALVO_THROW(ErrorException(DIAG_INVALID_ATTR_OPT_IDENT, ODBC_ERROR, "InvalidAttrIdent",
                                   std::vector<talvo_wstring>{talvo_wstring(std::to_string(in_attribute))}));
    }

    // ODBC-only attributes in list order.
    constexpr int ODBC_ONLY[] = {SQL_ATTR_CURSOR_SENSITIVITY, SQL_ATTR_CURSOR_SCROLLABLE, SQL_ATTR_ASYNC_ENABLE,
                                 SQL_ATTR_CURSOR_TYPE, SQL_ATTR_CONCURRENCY, SQL_ROWSET_SIZE, SQL_ATTR_USE_BOOKMARKS,
                                 SQL_ATTR_ROW_NUMBER, SQL_ATTR_ENABLE_AUTO_IPD, SQL_ATTR_METADATA_ID};
    // The constructor copies these to the data-store statement if they were set on the connection;
    // otherwise the data store's own defaults stand.
    constexpr int DSI_ONLY[] = {SQL_ATTR_QUERY_TIMEOUT, SQL_ATTR_MAX_ROWS, SQL_ATTR_NOSCAN, SQL_ATTR_MAX_LENGTH,
                                SQL_ATTR_RETRIEVE_DATA};

    /// The descriptor and header field behind a descriptor-header attribute.
    Descriptor* HeaderDescriptor(Statement& in_statement, int in_attribute, short& out_field)
    {
        // The field alone does not identify the attribute. SQL_ATTR_ROW_OPERATION_PTR and
        // SQL_ATTR_ROW_STATUS_PTR both map to SQL_DESC_ARRAY_STATUS_PTR, but the first is written
        // to the ARD and the second to the IRD. The descriptor is fetched on every call rather
        // than cached, because SetDescHandleAttr can change which application descriptor the
        // statement uses.
        switch (in_attribute)
        {
            case SQL_ATTR_ROW_BIND_TYPE: out_field = SQL_DESC_BIND_TYPE; return in_statement.GetARD();
            case SQL_ATTR_PARAM_BIND_OFFSET_PTR: out_field = SQL_DESC_BIND_OFFSET_PTR; return in_statement.GetAPD();
            case SQL_ATTR_PARAM_BIND_TYPE: out_field = SQL_DESC_BIND_TYPE; return in_statement.GetAPD();
            case SQL_ATTR_PARAM_OPERATION_PTR: out_field = SQL_DESC_ARRAY_STATUS_PTR; return in_statement.GetAPD();
            case SQL_ATTR_PARAM_STATUS_PTR: out_field = SQL_DESC_ARRAY_STATUS_PTR; return in_statement.GetIPD();
            case SQL_ATTR_PARAMS_PROCESSED_PTR: out_field = SQL_DESC_ROWS_PROCESSED_PTR; return in_statement.GetIPD();
            case SQL_ATTR_PARAMSET_SIZE: out_field = SQL_DESC_ARRAY_SIZE; return in_statement.GetAPD();
            case SQL_ATTR_ROW_BIND_OFFSET_PTR: out_field = SQL_DESC_BIND_OFFSET_PTR; return in_statement.GetARD();
            case SQL_ATTR_ROW_OPERATION_PTR: out_field = SQL_DESC_ARRAY_STATUS_PTR; return in_statement.GetARD();
            case SQL_ATTR_ROW_STATUS_PTR: out_field = SQL_DESC_ARRAY_STATUS_PTR; return in_statement.GetIRD();
            case SQL_ATTR_ROWS_FETCHED_PTR: out_field = SQL_DESC_ROWS_PROCESSED_PTR; return in_statement.GetIRD();
            case SQL_ATTR_ROW_ARRAY_SIZE: out_field = SQL_DESC_ARRAY_SIZE; return in_statement.GetARD();
            default:
                TALVO_THROW(ODBCInternalException(LocalizableDiagnostic(
                    ODBC_ERROR, "InvalidAttrIdent", {LocalizableString(talvo_wstring(std::to_string(in_attribute)))})));
        }
    }
}

// Defaults are built as unsigned native integers, the form in which IsValueSupported reads a
// value. The 1 means read-only concurrency, a rowset of one row and data retrieval switched on. An
// attribute without a default throws instead of yielding an empty pointer, so a new entry in
// ODBC_ONLY needs a case here as well.
AutoPtr<AttributeData> StatementAttributes::GetNewODBCSpecDefaultValue(int in_attribute)
{
    switch (in_attribute)
    {
        case SQL_ATTR_CONCURRENCY:
        case SQL_ROWSET_SIZE:
        case SQL_ATTR_RETRIEVE_DATA:
            return AttributeData::MakeNewUIntNativeAttributeData(1);
        case 0: case 1: case 2: case 3: case 4: case 6: case 12: case 14: case 15:
        case SQL_ATTR_METADATA_ID:
        case SQL_ATTR_CURSOR_SCROLLABLE:
        case SQL_ATTR_CURSOR_SENSITIVITY:
            return AttributeData::MakeNewUIntNativeAttributeData(0);
        default:
            TALVO_THROW(ODBCInternalException("ObtainDefaultStmtAttrValueFailed"));
    }
}

StatementAttributes::StatementAttributes(Statement& in_statement, Connection& in_connection)
    : Attributes(in_statement.GetDiagManager()),
      m_statement(in_statement),
      m_connectionAttributes(in_connection.GetAttributes())
{
    DSI::IConnection* dsiConnection = in_connection.GetDSIConnection();
    const AttributeData* autoIpd = dsiConnection->GetProperty(DSI::DSI_CONN_AUTO_IPD);
    // Automatic IPD population starts as the data store's connection property says: 1 gives 1,
    // while a missing property or any other number gives 0. The loop below skips this attribute so
    // that the value is not overwritten by a default.
    StoreValue(SQL_ATTR_ENABLE_AUTO_IPD,
               AttributeData::MakeNewUIntNativeAttributeData(((nullptr != autoIpd) && (1 == autoIpd->GetUInt32Value())) ? 1 : 0));
    for (int attribute : ODBC_ONLY)
    {
        if (SQL_ATTR_ENABLE_AUTO_IPD == attribute)
        {
            continue;
        }
        const AttributeData* fromConnection = m_connectionAttributes->GetODBCAttribute(attribute);
        AutoPtr<AttributeData> value;
        if (nullptr != fromConnection)
        {
            // A 32-bit connection value is widened to the native width, because the support check
            // and later readers of the statement attribute expect that type. Other types are
            // cloned, which leaves the connection's copy untouched.
            value = (ATTR_UINT32 == fromConnection->GetType())
                        ? AttributeData::MakeNewUIntNativeAttributeData(fromConnection->GetUInt32Value())
                        : fromConnection->Clone();
            // An unsupported connection value does not stop the statement from being created; it
            // is dropped and the default takes its place. With SQL_CURSOR_STATIC (3) set on the
            // connection, the forward-only rule rejects 3 and the statement starts with 0,
            // SQL_CURSOR_FORWARD_ONLY.
            if (!StatementAttributesInfo::IsValueSupported(attribute, *value))
            {
                value.Attach(nullptr);
            }
        }
        StoreValue(attribute, value.IsNull() ? GetNewODBCSpecDefaultValue(attribute) : std::move(value));
    }
    DSI::IStatement* dsiStatement = m_statement.GetDSIStatement();
    for (int attribute : DSI_ONLY)
    {
        DSI::DSIStmtPropertyKey key;
        if (DSI::DSIStmtProperties::MapStmtAttrKeyToDSIStmtPropKey(attribute, key) &&
            m_connectionAttributes->IsConnectionAttributeSet(attribute))
        {
            // SetProperty takes over the object it is given, so the data store gets a clone and
            // the connection keeps its own. A value the data store does not support is skipped
            // without a warning.
            AutoPtr<AttributeData> copy = m_connectionAttributes->GetAttribute(attribute)->Clone();
            if (dsiStatement->IsValueSupported(key, *copy))
            {
                dsiStatement->SetProperty(key, copy.Detach());
            }
        }
    }
    // Registered after the seeding above, so a connection change cannot come in between and then
    // be overwritten by an inherited value.
    m_connectionAttributes->RegisterListener(this);
    if (0 != in_connection.GetDefaultQueryTimeout())
    {
        // Applied last, so a nonzero default timeout wins over one copied from the connection. The
        // number travels in the pointer itself, as in an application's call: 30 becomes the
        // pointer value 30. Going through SetAttribute gives it the same support check and
        // substitution as a value set by the application.
        SetAttribute(SQL_ATTR_QUERY_TIMEOUT,
                     reinterpret_cast<void*>(static_cast<talvo_uintnative>(in_connection.GetDefaultQueryTimeout())), 0);
    }
}

StatementAttributes::~StatementAttributes()
{
    // Unregistering comes first so that the connection has stopped notifying this object before
    // its saved values are freed.
    m_connectionAttributes->UnregisterListener(this);
    // The map holds raw pointers that this store owns, so whatever was not reverted or discarded
    // has to be deleted here.
    for (auto& entry : m_savedValues)
    {
        delete entry.second;
    }
}

void StatementAttributes::GetAttribute(int in_attribute, void* out_value, int in_bufferLength, int* out_stringLength)
{
    // Descriptor attributes live in the descriptors, under their own locks: this store's lock
    // is not held while they are taken, as a descriptor call may read this store under them.
    if (Info().IsDescHeaderAttribute(in_attribute))
    {
        GetDescHeaderAttr(in_attribute, out_value, out_stringLength);
        return;
    }
    if (Info().IsDescHandleAttribute(in_attribute))
    {
        GetDescHandleAttr(in_attribute, out_value);
        return;
    }
    // The lock covers the copy into the caller's buffer as well, because the value may be replaced
    // by a set on another thread.
    CriticalSectionLock lock(m_lock);
    ExtractAttrData(m_statement.GetDiagManager(), *GetAttributeData(in_attribute), in_bufferLength, out_value,
                    out_stringLength);
}

// The returned value stays owned by this store or the data-store statement, and the lock ends with
// the call. Don't delete it or keep it across a later set of the same attribute.
const AttributeData* StatementAttributes::GetAttribute(int in_attribute)
{
    CriticalSectionLock lock(m_lock);
    return GetAttributeData(in_attribute);
}

// Expects the caller to hold m_lock. The order of the lookups matters: the store's own attributes
// come first, then the standard data-store properties, then the custom ones. A code found in none
// of them is reported with its number.
const AttributeData* StatementAttributes::GetAttributeData(int in_attribute)
{
    if (Info().IsNonDSIAttribute(in_attribute))
    {
        const AttributeData* value = FindValue(in_attribute);
        if (nullptr == value)
        {
            TALVO_THROW(NoDataException("AttrValNotFound"));
        }
        return value;
    }
    DSI::DSIStmtPropertyKey key;
    if (DSI::DSIStmtProperties::MapStmtAttrKeyToDSIStmtPropKey(in_attribute, key))
    {
        return m_statement.GetDSIStatement()->GetProperty(key);
    }
    if (m_statement.GetDSIStatement()->IsCustomProperty(in_attribute))
    {
        return m_statement.GetDSIStatement()->GetCustomProperty(in_attribute);
    }
    ThrowInvalidAttrIdent(in_attribute);
}

void StatementAttributes::SetAttribute(int in_attribute, void* in_value, int in_length)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_statement.GetLog(), "Talvo::ODBC", "StatementAttributes", "SetAttribute");
    // For integer attributes the pointer argument is the number itself. For others raw is merely
    // an address, so it is compared only where the attribute is known to be a switch.
    const talvo_uintnative raw = reinterpret_cast<talvo_uintnative>(in_value);
    Connection& connection = m_statement.GetParentConnection();
    // Only switching on needs support from the connection; a value of 0 passes even where
    // asynchronous execution is unavailable. A missing SQL_ASYNC_MODE counts as no support.
    if ((SQL_ATTR_ASYNC_ENABLE == in_attribute) && (1 == raw))
    {
        const AttributeData* mode = connection.GetInfo(SQL_ASYNC_MODE);
        if ((nullptr == mode) || (SQL_AM_NONE == mode->GetUInt32Value()))
        {
            Throw(DIAG_OPTL_FEAT_NOT_IMPLD, "SetAsyncEnabNotSupported");
        }
    }
    // Has to come before the handle branch below: SetDescHandleAttr would refuse these two as
    // well, but with the diagnostic for an unknown attribute.
    if ((SQL_ATTR_IMP_ROW_DESC == in_attribute) || (SQL_ATTR_IMP_PARAM_DESC == in_attribute))
    {
        Throw(DIAG_INVALID_USE_OF_AUTO_ALLOC_DSCPTR, "CannotSetImpDescHandle");
    }
    if (Info().IsReadOnlyAttribute(in_attribute))
    {
        Throw(DIAG_INVALID_ATTR_OPT_IDENT, "CannotSetReadOnlyAttr");
    }
    if (Info().IsDescHeaderAttribute(in_attribute))
    {
        SetDescHeaderAttr(in_attribute, in_value);
        return;
    }
    if (Info().IsDescHandleAttribute(in_attribute))
    {
        SetDescHandleAttr(in_attribute, in_value);
        return;
    }
    // Only what this store and the data-store statement keep is set under its lock (see
    // GetAttribute).
    CriticalSectionLock lock(m_lock);
    // Unlike in the constructor, a missing property is an internal error here. With the property
    // at 0, a request for 1 is refused while a request for 0 goes through.
    if (SQL_ATTR_ENABLE_AUTO_IPD == in_attribute)
    {
        const AttributeData* autoIpd = connection.GetDSIConnection()->GetProperty(DSI::DSI_CONN_AUTO_IPD);
        if (nullptr == autoIpd)
        {
            TALVO_THROW(ODBCInternalException("ObtainCheckingConnAttrFailed"));
        }
        if ((0 == autoIpd->GetUInt32Value()) && (1 == raw))
        {
            Throw(DIAG_OPTL_FEAT_NOT_IMPLD, "AutoPopIpdNotSupported");
        }
    }
    DSI::IStatement* dsiStatement = m_statement.GetDSIStatement();
    // The type determines how the raw argument is read, so it must be settled before the value is
    // built. A code listed as a standard attribute takes its type from that list even if the data
    // store also knows it as a custom property.
    AttributeType type;
    if (Info().IsStatementAttribute(in_attribute))
    {
        type = Info().GetAttributeType(in_attribute);
    }
    else if (dsiStatement->IsCustomProperty(in_attribute))
    {
        type = dsiStatement->GetCustomPropertyType(in_attribute);
    }
    else
    {
        TALVO_LOG_INFO(m_statement.GetLog(), "Talvo::ODBC", "StatementAttributes", "SetAttribute", "Invalid attribute: %d",
                       in_attribute);
        ThrowInvalidAttrIdent(in_attribute);
    }
    AutoPtr<AttributeData> value = MakeNewAttrData(in_value, type, in_length);
    if (Info().IsNonDSIAttribute(in_attribute))
    {
        if (!StatementAttributesInfo::IsValueSupported(in_attribute, *value))
        {
            // An unsupported cursor type is not an error: the call succeeds with a warning and the
            // stored type stays. Asking for SQL_CURSOR_STATIC on a forward-only statement
            // therefore still reads back as forward-only. The early return also means that
            // listeners hear nothing.
            if (SQL_ATTR_CURSOR_TYPE == in_attribute)
            {
                m_statement.GetDiagManager()->PostWarning(DIAG_OPT_VAL_CHANGED, ODBC_ERROR, "OptAttrValChangedWarn", -1, -1);
                return;
            }
            Throw(DIAG_INVALID_ATTR_VAL, "InvalidAttrVal");
        }
        bool switched = false;
        // The statement's execution mode must agree with the stored attribute. It is touched only
        // when it really changes, and switched records that, so that a failed store can undo it.
        if ((SQL_ATTR_ASYNC_ENABLE == in_attribute) && (m_statement.IsAsynchronous() != (1 == raw)))
        {
            m_statement.SetExecutionModeAtomic(1 == raw);
            switched = true;
        }
        try
        {
            StoreValue(in_attribute, std::move(value));
        }
        catch (...)
        {
            if (switched)
            {
                // The mode differed before the switch, so the opposite of the request is the
                // earlier mode. With raw 1 on a synchronous statement, true was set above and
                // false is restored here.
                m_statement.SetExecutionModeAtomic(1 != raw);
            }
            throw;
        }
    }
    else
    {
        DSI::DSIStmtPropertyKey key;
        if (DSI::DSIStmtProperties::MapStmtAttrKeyToDSIStmtPropKey(in_attribute, key))
        {
            bool substituted = false;
            // A refused value is an error unless the attribute is modifiable and the data store
            // can offer a similar one; an empty result means it has none.
            if (!dsiStatement->IsValueSupported(key, *value))
            {
                if (!Info().IsModifiableAttribute(in_attribute))
                {
                    Throw(DIAG_INVALID_ATTR_VAL, "InvalidAttrVal");
                }
                AutoPtr<AttributeData> similar = dsiStatement->GetNewSimilarValue(key, *value);
                if (similar.IsNull())
                {
                    Throw(DIAG_INVALID_ATTR_VAL, "InvalidAttrVal");
                }
                // The value in force is cloned before SetProperty replaces it. If a modifiable
                // attribute stands at 0, the application asks for 500 and the data store offers
                // 300, then 0 is saved, 300 takes effect and RevertToSavedSettings later brings
                // back 0.
                AttributeData*& saved = m_savedValues[in_attribute];
                delete saved;
                saved = dsiStatement->GetProperty(key)->Clone().Detach();
                m_statement.GetDiagManager()->PostWarning(DIAG_OPT_VAL_CHANGED, ODBC_ERROR, "OptAttrValChangedWarn", -1, -1);
                value = std::move(similar);
                substituted = true;
            }
            dsiStatement->SetProperty(key, value.Detach());
            if (!substituted)
            {
                // The application chose this value itself: closing the cursor must not undo it.
                const auto saved = m_savedValues.find(in_attribute);
                if (m_savedValues.end() != saved)
                {
                    delete saved->second;
                    m_savedValues.erase(saved);
                }
            }
        }
        else
        {
            // Neither kept in this store nor mapped to a standard property: the data store
            // receives the value under the application's own attribute number, and takes ownership
            // of it.
            dsiStatement->SetCustomProperty(in_attribute, value.Detach());
        }
    }
    // Descriptor attributes and an ignored cursor type have returned before this point. Listeners
    // receive the raw arguments as the application passed them, so after a substitution they see
    // the requested value and not the one in effect.
    NotifyAttributeChanged(in_attribute, in_value, in_length);
}

// Takes over only those connection changes that this store or the data-store statement keeps;
// anything else the connection reports is ignored. Asynchronous execution is left out, so
// switching it on the connection does not change the mode of an existing statement. An error from
// SetAttribute passes on to the notifier.
void StatementAttributes::AttributeChanged(int in_attribute, void* in_value, int in_length)
{
    if ((Info().IsNonDSIAttribute(in_attribute) || Info().IsDSIOnlyAttribute(in_attribute)) &&
        (SQL_ATTR_ASYNC_ENABLE != in_attribute))
    {
        SetAttribute(in_attribute, in_value, in_length);
    }
}

void StatementAttributes::RevertToSavedSettings()
{
    CriticalSectionLock lock(m_lock);
    std::map<int, AttributeData*> saved;
    // Emptying the member first means that each saved value is restored at most once, even if this
    // call throws halfway, and that a second call without a new substitution does nothing.
    saved.swap(m_savedValues);
    for (auto& entry : saved)
    {
        AutoPtr<AttributeData> value(entry.second);
        // Ownership has moved to value, so the slot is cleared; otherwise the cleanup loop below
        // would delete the same object again.
        entry.second = nullptr;
        DSI::DSIStmtPropertyKey key;
        if (Info().IsNonDSIAttribute(entry.first) && (nullptr != FindValue(entry.first)))
        {
            StoreValue(entry.first, std::move(value));
        }
        else if (!Info().IsNonDSIAttribute(entry.first) &&
                 DSI::DSIStmtProperties::MapStmtAttrKeyToDSIStmtPropKey(entry.first, key))
        {
            // Written straight to the data store and not through SetAttribute, so going back posts
            // no warning, saves nothing new and does not notify listeners.
            m_statement.GetDSIStatement()->SetProperty(key, value.Detach());
        }
        else
        {
            // Frees the entries not yet reached. Those already handled are null, for which delete
            // does nothing, and value releases the current one when the exception leaves the loop.
            for (auto& rest : saved)
            {
                delete rest.second;
                rest.second = nullptr;
            }
            TALVO_THROW(ODBCInternalException("RevertAttrValueToOrigFailed"));
        }
    }
}

bool StatementAttributes::IsCustomAttribute(int in_attribute)
{
    CriticalSectionLock lock(m_lock);
    return m_statement.GetDSIStatement()->IsCustomProperty(in_attribute);
}

AttributeType StatementAttributes::GetCustomAttributeType(int in_attribute)
{
    {
        CriticalSectionLock lock(m_lock);
        // A code that the data store does not know is refused with its number instead of being
        // passed on to the type lookup.
        if (!m_statement.GetDSIStatement()->IsCustomProperty(in_attribute))
        {
            ThrowInvalidAttrIdent(in_attribute);
        }
    }
    return m_statement.GetDSIStatement()->GetCustomPropertyType(in_attribute);
}

void StatementAttributes::GetDescHeaderAttr(int in_attribute, void* out_value, int* out_stringLength)
{
    short field = 0;
    // Called without m_lock, like its setter. The caller must already have classified the
    // attribute as a header attribute, since HeaderDescriptor throws for any other.
    HeaderDescriptor(m_statement, in_attribute, field)->GetHeaderField(field, out_value, out_stringLength);
}

void StatementAttributes::SetDescHeaderAttr(int in_attribute, void* in_value)
{
    short field = 0;
    Descriptor* descriptor = HeaderDescriptor(m_statement, in_attribute, field);
    // These two fields are numbers carried in the pointer argument, while SetHeaderField is given
    // the address of a number. For SQL_ATTR_ROW_ARRAY_SIZE with a pointer value of 10, number
    // becomes 10 and its address is passed. The other header fields are pointers themselves and go
    // through unchanged. The local ends with this block, so the descriptor must not keep its
    // address.
    if ((SQL_DESC_BIND_TYPE == field) || (SQL_DESC_ARRAY_SIZE == field))
    {
        talvo_uint64 number = reinterpret_cast<talvo_uintnative>(in_value);
        descriptor->SetHeaderField(field, &number);
        return;
    }
    descriptor->SetHeaderField(field, in_value);
}

void StatementAttributes::GetDescHandleAttr(int in_attribute, void* out_value)
{
    Descriptor* descriptor = nullptr;
    switch (in_attribute)
    {
        case SQL_ATTR_APP_ROW_DESC: descriptor = m_statement.GetARD(); break;
        case SQL_ATTR_APP_PARAM_DESC: descriptor = m_statement.GetAPD(); break;
        case SQL_ATTR_IMP_ROW_DESC: descriptor = m_statement.GetIRD(); break;
        // Stands for the IPD: GetAttribute sends only descriptor-handle attributes here, and the
        // other three have their own cases.
        default: descriptor = m_statement.GetIPD(); break;
    }
    // A null output pointer is accepted and simply receives nothing.
    if (nullptr != out_value)
    {
        *static_cast<void**>(out_value) = descriptor->GetHandle();
    }
}

void StatementAttributes::SetDescHandleAttr(int in_attribute, void* in_value)
{
    const bool isRow = (SQL_ATTR_APP_ROW_DESC == in_attribute);
    if (!isRow && (SQL_ATTR_APP_PARAM_DESC != in_attribute))
    {
        ThrowInvalidAttrIdent(in_attribute);
    }
    // The implicit descriptor is both the fallback and the yardstick: a null handle returns the
    // statement to it, and it is the one implicit descriptor accepted below.
    AppDescriptor* implicit = isRow ? m_statement.GetImplicitARD() : m_statement.GetImplicitAPD();
    AppDescriptor* chosen = implicit;
    if (nullptr != in_value)
    {
        // The handle is looked up through the driver instead of being cast, so a value that names
        // no application descriptor comes back as null and can be reported.
        chosen = Driver::GetDriver()->GetAppDescriptor(in_value);
        if (nullptr == chosen)
        {
            // A value that names no descriptor at all.
            Throw(DIAG_INVALID_ATTR_VAL, "InvalidAttrVal");
        }
        if (chosen->IsExplicit())
        {
            // An explicit descriptor may be shared between statements, but only within the
            // connection it was allocated on.
            if (chosen->GetParentConnection() != &m_statement.GetParentConnection())
            {
                Throw(DIAG_INVALID_ATTR_VAL, "ExplAppDescHandleNotFromSameConn");
            }
        }
        else if (chosen != implicit)
        {
            // Covers another statement's implicit descriptor and also this statement's own in the
            // wrong role, such as its implicit ARD passed for SQL_ATTR_APP_PARAM_DESC.
            Throw(DIAG_INVALID_USE_OF_AUTO_ALLOC_DSCPTR, "ImplicitAppDescHandleNotOrig");
        }
    }
    if (isRow)
    {
        // Despite the method's name, chosen may be the implicit descriptor here, which is how a
        // null handle undoes an earlier explicit choice.
        m_statement.SetARDExplicitDescriptor(chosen);
    }
    else
    {
        m_statement.SetAPDExplicitDescriptor(chosen);
    }
}
