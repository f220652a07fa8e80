#include "ODBC/Descriptor/Descriptor.h"

#include "DSI/Core/IConnection.h"
#include "ODBC/Connection/Connection.h"
#include "ODBC/Connection/HandleMethodFrame.h"
#include "ODBC/Descriptor/DescriptorHelper.h"
#include "ODBC/ODBCDiagnostics/ODBCExceptions.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Exceptions/LocalizableDiagnostic.h"
#include "Support/Exceptions/ODBCInternalException.h"
#include "Support/Logging/LogHelpers.h"
#include "Support/PlatformAbstraction/CriticalSection.h"
#include "Support/PlatformAbstraction/VoidPtrConverter.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"

#include <sqlext.h>

#include <functional>

using namespace Talvo;
using namespace Talvo::ODBC;
using namespace Talvo::Support;

namespace
{
    const char* const NS = "Talvo::ODBC";
    const talvo_wstring OdbcErrInvalidOutputBuff("InvalidOutputBuff");

    void LogFieldIdentifier(ILogger* in_log, const char* in_function, short in_fieldId)
    {
        const char* name = GetDescFieldName(in_fieldId);
        TALVO_LOG_INFO(in_log, NS, "Descriptor", in_function, "FieldIdentifier: %s (%d)",
                       (nullptr != name) ? name : "Unknown FieldIdentifier", static_cast<int>(in_fieldId));
    }
}

Descriptor::Descriptor(IMessageSource* in_messageSource, ILogger* in_log, CriticalSection& in_criticalSection,
                       Connection* in_parentConnection)
    : m_diagMgr(*in_messageSource, talvo_wstring(), talvo_wstring()),
      m_log(in_log),
      m_criticalSection(in_criticalSection),
      m_parentConnection(in_parentConnection)
{
}

Descriptor::~Descriptor() = default;

void Descriptor::RegisterListener(IDescriptorListener* /*in_listener*/)
{
    TALVO_THROW(ODBCInternalException("CannotAssocNonExpDescWithDeleteListener"));
}

void Descriptor::UnregisterListener(IDescriptorListener* /*in_listener*/)
{
    TALVO_THROW(ODBCInternalException("CannotAssocNonExpDescWithDeleteListener"));
}

void Descriptor::DropRecord(unsigned short /*in_recNumber*/)
{
    TALVO_THROW(ODBCInternalException("CannotDropRecOfImplRowDesc"));
}

void Descriptor::SetDescField(unsigned short in_recNumber, short in_fieldId, void* in_value, int in_length)
{
    RejectReadOnlyField(in_fieldId);
    const DescFieldType kind =
        DescriptorHelper::GetFieldType(in_fieldId, m_parentConnection->GetDSIConnection()->GetSqlDataTypeUtilities());
    switch (kind)
    {
        case DESC_FIELD_POINTER:
        case DESC_FIELD_STRING:
            SetField(in_recNumber, in_fieldId, in_value, in_length);
            return;
        case DESC_FIELD_SMALLINT:
        {
            talvo_int16 value = VoidPtrConverter::GetInt16FromVoidPtr(in_value);
            SetField(in_recNumber, in_fieldId, &value, in_length);
            return;
        }
        case DESC_FIELD_USMALLINT:
        {
            talvo_uint16 value = VoidPtrConverter::GetUInt16FromVoidPtr(in_value);
            SetField(in_recNumber, in_fieldId, &value, in_length);
            return;
        }
        case DESC_FIELD_INTEGER:
        {
            talvo_int32 value = VoidPtrConverter::GetInt32FromVoidPtr(in_value);
            SetField(in_recNumber, in_fieldId, &value, in_length);
            return;
        }
        case DESC_FIELD_UINTEGER:
        {
            talvo_uint32 value = VoidPtrConverter::GetUInt32FromVoidPtr(in_value);
            SetField(in_recNumber, in_fieldId, &value, in_length);
            return;
        }
        case DESC_FIELD_LEN:
        case DESC_FIELD_ULEN:
        {
            talvo_uintnative value = reinterpret_cast<talvo_uintnative>(in_value);
            SetField(in_recNumber, in_fieldId, &value, in_length);
            return;
        }
        default:
            TALVO_THROW(ODBCInternalException("InvalidDescFieldType"));
    }
}

void Descriptor::GetHeaderField(short in_fieldId, void* out_value, int* out_length) const
{
    if (!IsSupportedHeaderField(in_fieldId))
    {
        TALVO_THROW(ODBCInternalException(OdbcErrDescFieldNotSupported));
    }
    GetField(nullptr, 0, in_fieldId, out_value, 0, out_length, false);
}

void Descriptor::SetHeaderField(short in_fieldId, void* in_value)
{
    if (!IsSupportedHeaderField(in_fieldId))
    {
        TALVO_THROW(ErrorException(DIAG_INVALID_DSCPTR_FIELD_IDENT, ODBC_ERROR, "InvalidDescFieldIdent"));
    }
    SetField(0, in_fieldId, in_value, 0);
}

void Descriptor::GetNonStringField(unsigned short in_recNumber, short in_fieldId, void* out_value) const
{
    CriticalSectionLock lock(m_criticalSection);
    if (nullptr == out_value)
    {
        TALVO_THROW(ODBCInternalException(OdbcErrInvalidOutputBuff));
    }
    if (DescriptorHelper::IsStringField(in_fieldId))
    {
        TALVO_THROW(ODBCInternalException("CannotGetStrDescFieldInNonStrMethod"));
    }
    GetField(nullptr, in_recNumber, in_fieldId, out_value, 0, nullptr, false);
}

void Descriptor::CopyCommonHeaderFields(const Descriptor* in_source)
{
    talvo_int16 count = 0;
    in_source->GetHeaderField(SQL_DESC_COUNT, &count, nullptr);
    SQLUSMALLINT* statusPtr = nullptr;
    in_source->GetHeaderField(SQL_DESC_ARRAY_STATUS_PTR, &statusPtr, nullptr);
    m_header.SetCount(count);
    m_header.SetArrayStatusPtr(statusPtr);
}

void Descriptor::CopyCommonRecordFields(const Descriptor* in_source, unsigned short in_sourceRec,
                                        unsigned short in_targetRec)
{
    static const short FIELDS[] = {SQL_DESC_CONCISE_TYPE, SQL_DESC_DATETIME_INTERVAL_CODE,
                                   SQL_DESC_DATETIME_INTERVAL_PRECISION, SQL_DESC_PRECISION, SQL_DESC_SCALE,
                                   SQL_DESC_LENGTH, SQL_DESC_OCTET_LENGTH};
    for (short field : FIELDS)
    {
        // Both sides read and write each field at its kind's width from the start of the buffer.
        talvo_int64 value = 0;
        in_source->GetNonStringField(in_sourceRec, field, &value);
        SetField(in_targetRec, field, &value, 0);
    }
}

template <typename Work>
SQLRETURN Descriptor::RunCall(const char* in_function, CallKind in_kind, const SQLSMALLINT* in_recNumber, Work in_work)
{
    try
    {
        CriticalSectionLock lock(m_criticalSection);
        if ((nullptr != in_recNumber) && (0 > *in_recNumber))
        {
            TALVO_THROW(ErrorException(DIAG_INVALID_DSCPTR_INDEX, ODBC_ERROR, "InvalidDescIndex"));
        }
        try
        {
            in_work();
        }
        catch (const InvalidTypeException& e)
        {
            if (CallKind::READ == in_kind)
            {
                throw;
            }
            TALVO_ASSERT_MSG(!e.HasPreformattedMessage(), "!e.HasPreformattedMessage()");
            TALVO_ASSERT_MSG(!e.HasMessageParams(), "!e.HasMessageParams()");
            TALVO_THROW(ErrorException(DIAG_INCONSISTENT_DSCPTR_INFO, e.GetComponentId(), e.GetMessageKeyOrText()));
        }
        return HandleMethodFrame::WarningFlagOnly(m_diagMgr);
    }
    catch (const NoDataException&)
    {
        if (CallKind::READ == in_kind)
        {
            return SQL_NO_DATA;
        }
        return HandleMethodFrame::PostCurrentException(m_diagMgr, m_log, "Descriptor", in_function);
    }
    catch (...)
    {
        return HandleMethodFrame::PostCurrentException(m_diagMgr, m_log, "Descriptor", in_function);
    }
}

SQLRETURN Descriptor::SQLGetDescFieldW(SQLSMALLINT in_recNumber, SQLSMALLINT in_fieldId, SQLPOINTER out_value,
                                       SQLINTEGER in_bufferLength, SQLINTEGER* out_stringLength)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, NS, "Descriptor", "SQLGetDescFieldW");
    m_diagMgr.Clear();
    LogFieldIdentifier(m_log, "SQLGetDescFieldW", in_fieldId);
    return RunCall("SQLGetDescFieldW", CallKind::READ, &in_recNumber, [&]() {
        const unsigned short recNumber = static_cast<unsigned short>(in_recNumber);
        if (SQL_DESC_BIND_TYPE == in_fieldId)
        {
            // Applications read the bind type as a 32-bit SQLUINTEGER.
            talvo_int64 bindType = 0;
            GetField(&m_diagMgr, recNumber, in_fieldId, &bindType, 0, nullptr, false);
            if (nullptr != out_value)
            {
                *static_cast<talvo_uint32*>(out_value) = static_cast<talvo_uint32>(bindType);
            }
            if (nullptr != out_stringLength)
            {
                *out_stringLength = static_cast<SQLINTEGER>(sizeof(talvo_uint32));
            }
            return;
        }
        int length = 0;
        GetField(&m_diagMgr, recNumber, in_fieldId, out_value, in_bufferLength, &length, false);
        if (nullptr != out_stringLength)
        {
            *out_stringLength = length;
        }
    });
}

SQLRETURN Descriptor::SQLSetDescFieldW(SQLSMALLINT in_recNumber, SQLSMALLINT in_fieldId, SQLPOINTER in_value,
                                       SQLINTEGER in_bufferLength)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, NS, "Descriptor", "SQLSetDescFieldW");
    m_diagMgr.Clear();
    LogFieldIdentifier(m_log, "SQLSetDescFieldW", in_fieldId);
    return RunCall("SQLSetDescFieldW", CallKind::WRITE, &in_recNumber, [&]() {
        const unsigned short recNumber = static_cast<unsigned short>(in_recNumber);
        if (SQL_DESC_BIND_TYPE == in_fieldId)
        {
            // The bind type is an SQLUINTEGER: only the pointer's low 32 bits carry it.
            const talvo_uintnative bindType = VoidPtrConverter::GetUInt32FromVoidPtr(in_value);
            SetDescField(recNumber, in_fieldId, reinterpret_cast<void*>(bindType), 8);
            return;
        }
        SetDescField(recNumber, in_fieldId, in_value, in_bufferLength);
    });
}

SQLRETURN Descriptor::SQLGetDescRecW(SQLSMALLINT in_recNumber, SQLWCHAR* out_name, SQLSMALLINT in_bufferLength,
                                     SQLSMALLINT* out_stringLength, SQLSMALLINT* out_type, SQLSMALLINT* out_subType,
                                     SQLLEN* out_length, SQLSMALLINT* out_precision, SQLSMALLINT* out_scale,
                                     SQLSMALLINT* out_nullable)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, NS, "Descriptor", "SQLGetDescRecW");
    m_diagMgr.Clear();
    return RunCall("SQLGetDescRecW", CallKind::READ, &in_recNumber, [&]() {
        GetRecord(&m_diagMgr, static_cast<unsigned short>(in_recNumber), reinterpret_cast<wchar_t*>(out_name),
                  in_bufferLength, out_stringLength, out_type, out_subType, out_length, out_precision, out_scale,
                  out_nullable);
    });
}

SQLRETURN Descriptor::SQLSetDescRec(SQLSMALLINT in_recNumber, SQLSMALLINT in_type, SQLSMALLINT in_subType,
                                    SQLLEN in_length, SQLSMALLINT in_precision, SQLSMALLINT in_scale, SQLPOINTER in_data,
                                    SQLLEN* in_stringLength, SQLLEN* in_indicator)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, NS, "Descriptor", "SQLSetDescRec");
    m_diagMgr.Clear();
    return RunCall("SQLSetDescRec", CallKind::WRITE, &in_recNumber, [&]() {
        SetRecord(static_cast<unsigned short>(in_recNumber), in_type, in_subType, in_length, in_precision, in_scale,
                  in_data, in_stringLength, in_indicator);
    });
}

SQLRETURN Descriptor::SQLCopyDesc(Descriptor* in_source)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, NS, "Descriptor", "SQLCopyDesc");
    m_diagMgr.Clear();
    // The two locks go in one order whichever side is the target: a statement's lock (shared by
    // its own descriptors) before an explicit descriptor's, which a statement call takes under
    // its own; between two of one kind, the lower address first. The one taken here first is
    // entered again below.
    const bool sourceFirst = (in_source->IsExplicit() != IsExplicit())
                                 ? !in_source->IsExplicit()
                                 : std::less<const CriticalSection*>()(&in_source->m_criticalSection, &m_criticalSection);
    CriticalSectionLock firstLock(sourceFirst ? in_source->m_criticalSection : m_criticalSection);
    return RunCall("SQLCopyDesc", CallKind::WRITE, nullptr, [&]() {
        CriticalSectionLock sourceLock(in_source->m_criticalSection);
        if (in_source != this)
        {
            CopyDesc(in_source);
        }
    });
}
