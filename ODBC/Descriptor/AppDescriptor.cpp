/*
 * Keeps application descriptor records in a vector indexed by record number, with null for a hole,
 * and routes field access to the header, to a standard record field or to a driver-defined field
 * of the record's C type. The vector owns its records: writes create them on demand, while reads
 * of a hole are answered by one default record. Creating, dropping or cutting records raises
 * counters that only go up, so code that remembers a count can tell that something changed. Field
 * access, binding and copying take the lock themselves and nest, as CopyDesc and SetRecord call
 * SetField, so the lock must allow re-entry by its owner. The record lookups, the change counting
 * and the data-at-execution search take no lock.
 */
#include "ODBC/Descriptor/AppDescriptor.h"

#include "DSI/Core/IConnection.h"
#include "ODBC/Connection/Connection.h"
#include "ODBC/Descriptor/DescriptorHelper.h"
#include "ODBC/Descriptor/ExplicitAppDescriptor.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Exceptions/ODBCInternalException.h"
#include "Support/PlatformAbstraction/CriticalSection.h"
#include "Support/TypedDataWrapper/SqlCData.h"
#include "Support/TypedDataWrapper/SqlCDataTypeUtilities.h"
#include "Support/TypedDataWrapper/SqlCTypeMetadata.h"
#include "Tools/TalvoTrace.h"

#include <sqlext.h>

#include <atomic>

using namespace Talvo;
using namespace Talvo::ODBC;
using namespace Talvo::Support;

namespace
{
    // Null means that no factory is installed, and CreateExplicit then makes an
    // ExplicitAppDescriptor.
    std::atomic<AppDescriptor::ExplicitFactory> s_explicitFactory(nullptr);

    // Carries the same state key that IsUnsupportedFieldError looks for, so a copy step that ends
    // here is dropped quietly instead of failing the whole copy.
    [[noreturn]] void ThrowInvalidField()
    {
        TALVO_THROW(ErrorException(DIAG_INVALID_DSCPTR_FIELD_IDENT, ODBC_ERROR, "InvalidDescFieldIdent"));
    }

    [[noreturn]] void ThrowNoBookmark()
    {
        TALVO_THROW(ErrorException(DIAG_INVALID_DSCPTR_INDEX, ODBC_ERROR, "BookmarkColumnNotSupported"));
    }

    bool IsRecordField(short in_fieldId)
    {
        return AppDescriptorRecord::IsSupportedField(in_fieldId) || AppDescriptorRecord::IsSupportedSDKField(in_fieldId);
    }

    // A copy step that the source kind does not support ends quietly; anything else goes on.
    bool IsUnsupportedFieldError(const ErrorException& in_error)
    {
        if (DIAG_INVALID_DSCPTR_FIELD_IDENT == in_error.GetStateKey())
        {
            return true;
        }
        // Traced only when the error will travel on: on false, CopyDesc uses a bare throw, which
        // passes on the original exception object.
        TALVO_TRACE(1, "%s", "Rethrowing current exception");
        return false;
    }
}

void AppDescriptor::SetExplicitFactory(ExplicitFactory in_factory)
{
    s_explicitFactory.store(in_factory);
}

AppDescriptor* AppDescriptor::CreateExplicit(Connection& in_connection)
{
    // Loaded once, so the null test and the call use the same pointer even if SetExplicitFactory
    // runs in between.
    const ExplicitFactory factory = s_explicitFactory.load();
    return (nullptr != factory) ? factory(in_connection) : ExplicitAppDescriptor::Make(in_connection);
}

// in_parent must not be null, as the initializers already dereference it. The vector starts with
// slot 0 alone, so that a record's index is its number, whether or not a bookmark record fills
// that slot. Record 0's change count starts at 1, while counters added later start at 0 and reach
// 1 when their record is created.
AppDescriptor::AppDescriptor(IMessageSource* in_messageSource, ILogger* in_log, bool in_hasBookmarkRecord,
                             CriticalSection& in_criticalSection, Connection* in_parent)
    : Descriptor(in_messageSource, in_log, in_criticalSection, in_parent),
      m_records(1, nullptr),
      m_defaultRecord(*in_parent->GetDSIConnection(), nullptr, 0),
      m_hasBookmarkRecord(in_hasBookmarkRecord),
      m_bindOffset(0),
      m_dsiConnection(in_parent->GetDSIConnection()),
      m_identity(),
      m_recordChangeCounts(1, 1),
      m_changeCount(0),
      m_bindingChangeCount(0)
{
    // New descriptors start with equal change counts, so counts alone can't tell two instances
    // apart; the identity can.
    uuid_gen(&m_identity);
    m_header.SetCount(0);
    m_header.SetArraySize(1);
    // Record 0 exists from the start and is not part of the header count, which stays 0.
    if (m_hasBookmarkRecord)
    {
        m_records[0] = new AppDescriptorRecord(*m_dsiConnection, this, 0);
    }
}

AppDescriptor::~AppDescriptor()
{
    // Holes are null, and deleting null does nothing.
    for (AppDescriptorRecord* record : m_records)
    {
        delete record;
    }
}

bool AppDescriptor::IsSupportedHeaderField(short in_fieldId) const
{
    // SQL_DESC_ALLOC_TYPE is listed because it can be read through GetField; SetDescField turns
    // away writes to it before it asks this method.
    switch (in_fieldId)
    {
        case SQL_DESC_ARRAY_SIZE:
        case SQL_DESC_ARRAY_STATUS_PTR:
        case SQL_DESC_BIND_OFFSET_PTR:
        case SQL_DESC_BIND_TYPE:
        case SQL_DESC_COUNT:
        case SQL_DESC_ALLOC_TYPE:
            return true;
        default:
            return false;
    }
}

void AppDescriptor::RejectReadOnlyField(short in_fieldId) const
{
    // SetDescField runs this check first. SetField does not, so code that calls SetField directly
    // is not held to it.
    if ((SQL_DESC_ALLOC_TYPE == in_fieldId) || (SQL_DESC_NUM_PREC_RADIX == in_fieldId))
    {
        TALVO_THROW(ErrorException(DIAG_INVALID_DSCPTR_FIELD_IDENT, ODBC_ERROR, "ReadOnlyDescField"));
    }
}

bool AppDescriptor::DynamicHasRecord(unsigned short in_recNumber) const
{
    return (in_recNumber < m_records.size()) && (nullptr != m_records[in_recNumber]);
}

const AppDescriptorRecord& AppDescriptor::GetRecordOrDefault(unsigned short in_recNumber) const
{
    // The vector's size marks the end, not the header count. With records 1 and 3 present the size
    // is 4: number 2 is a hole and yields the default record, number 4 throws.
    if (in_recNumber >= m_records.size())
    {
        TALVO_THROW(NoDataException("InvalidDescIndex"));
    }
    const AppDescriptorRecord* record = m_records[in_recNumber];
    return (nullptr != record) ? *record : m_defaultRecord;
}

AppDescriptorRecord* AppDescriptor::GetRecord(unsigned short in_recNumber) const
{
    TALVO_ASSERT_MSG(DynamicHasRecord(in_recNumber), "m_records[in_recNumber]");
    return m_records[in_recNumber];
}

namespace
{
    /// A row asks for its value at execution when its length is SQL_DATA_AT_EXEC or an
    /// SQL_LEN_DATA_AT_EXEC(n) value, unless its indicator says NULL.
    bool IsDataAtExecRow(const AppDescriptorRecord& in_record, talvo_int64 in_lengthOffset)
    {
        // The offset counts bytes, hence the detour through char pointers. The octet length
        // pointer must not be null here; FindNextDataAtExecParam checks that first.
        const SQLLEN length = AppDescriptorRecord::ReadLength(
            reinterpret_cast<const SQLLEN*>(reinterpret_cast<const char*>(in_record.GetOctetLengthPtr()) + in_lengthOffset));
        if (!AppDescriptorRecord::IsDataAtExecLength(length))
        {
            return false;
        }
        const SQLLEN* indicator = in_record.GetIndicatorPtr();
        // Length and indicator may share one buffer. The value read is then the data-at-execution
        // length itself, which differs from SQL_NULL_DATA, so the row still counts.
        return (nullptr == indicator) ||
            (SQL_NULL_DATA != AppDescriptorRecord::ReadLength(
                                  reinterpret_cast<const SQLLEN*>(reinterpret_cast<const char*>(indicator) + in_lengthOffset)));
    }
}

bool AppDescriptor::FindNextDataAtExecParam(ParameterSets::Iterator& io_iterator, unsigned short in_paramNumber)
{
    AppDescriptorRecord* record = GetRecord(in_paramNumber);
    record->SetOffset(io_iterator.GetCurrentApplicationRow());
    // Without a length buffer no row can ask for its value, so the answer is false before the
    // iterator moves.
    if (nullptr == record->GetOctetLengthPtr())
    {
        return false;
    }
    if (IsDataAtExecRow(*record, record->GetLengthOffset()))
    {
        return true;
    }
    // Later rows are read at their own offsets; the record stays on the starting row.
    talvo_uint64 row = 0;
    while (io_iterator.GetNextParameterSet(row))
    {
        // Rows count from 1. With a bind offset of 16 and a length stride of 8, row 3 is read at
        // 16 + 2 * 8 = 32 bytes past the bound pointer.
        if (IsDataAtExecRow(*record, m_bindOffset + static_cast<talvo_int64>(row - 1) * record->GetLengthStride()))
        {
            return true;
        }
    }
    return false;
}

void AppDescriptor::GrowChangeCounts(size_t in_size)
{
    // Never shrinks, so the count of a record that was cut survives until the record is created
    // again.
    if (m_recordChangeCounts.size() < in_size)
    {
        m_recordChangeCounts.resize(in_size, 0);
    }
}

void AppDescriptor::OnRecordChanged(unsigned short in_recNumber)
{
    GrowChangeCounts(static_cast<size_t>(in_recNumber) + 1);
    ++m_recordChangeCounts[in_recNumber];
    ++m_changeCount;
}

AppDescriptorRecord* AppDescriptor::FindOrCreateRecord(unsigned short in_recNumber)
{
    DescriptorHelper::CheckRecordNumber(in_recNumber);
    // Growing leaves holes below the new record: creating record 3 in a vector of size 1 gives
    // size 4 and count 3, with slots 1 and 2 null. Filling such a hole later leaves the count as
    // it is.
    if (in_recNumber >= m_records.size())
    {
        m_records.resize(static_cast<size_t>(in_recNumber) + 1, nullptr);
        m_header.SetCount(static_cast<talvo_int16>(in_recNumber));
    }
    // Done before the record is stored, so OnRecordChanged below has nothing left to allocate and
    // can't fail with the record in place but uncounted.
    GrowChangeCounts(static_cast<size_t>(in_recNumber) + 1);
    if (nullptr == m_records[in_recNumber])
    {
        m_records[in_recNumber] = new AppDescriptorRecord(*m_dsiConnection, this, in_recNumber);
        OnRecordChanged(in_recNumber);
    }
    return m_records[in_recNumber];
}

// Slot 0 is kept even for a count of 0. The header count is left to the caller.
void AppDescriptor::CutRecords(talvo_int16 in_count)
{
    const size_t size = static_cast<size_t>(in_count) + 1;
    for (size_t i = size; i < m_records.size(); ++i)
    {
        delete m_records[i];
        m_records[i] = nullptr;
    }
    // Also grows the vector when the count was raised: going from 2 to 5 adds holes 3 to 5.
    m_records.resize(size, nullptr);
    // The counters stay and go up, so a record created later under the same number can't show a
    // count seen before. Cutting from 4 to 2 raises counters 3 and 4 by one each, but the
    // descriptor's count only once.
    for (size_t i = size; i < m_recordChangeCounts.size(); ++i)
    {
        ++m_recordChangeCounts[i];
    }
    ++m_changeCount;
}

AppDescriptorRecord* AppDescriptor::FindCustomFieldRecord(unsigned short in_recNumber, short in_fieldId) const
{
    if (!DynamicHasRecord(in_recNumber))
    {
        return nullptr;
    }
    AppDescriptorRecord* record = m_records[in_recNumber];
    const SqlCDataTypeUtilities& utilities = m_dsiConnection->GetSqlCDataTypeUtilities();
    // Driver-defined fields depend on the record's current C type, so that type has to be set
    // before they can be read or written. A hole has none, and the default record is not
    // consulted.
    const talvo_int16 cType = record->GetConciseType();
    return (utilities.IsSupportedCustomType(cType) && utilities.IsSupportedCustomMetadataField(cType, in_fieldId))
               ? record
               : nullptr;
}

void AppDescriptor::SetField(unsigned short in_recNumber, short in_fieldId, void* in_value, int in_length)
{
    CriticalSectionLock lock(m_criticalSection);
    if (IsSupportedHeaderField(in_fieldId))
    {
        // Taken before the write, because only a count that really changed may cut or add records;
        // setting the same count again leaves them untouched.
        const talvo_int16 count = m_header.GetCount();
        m_header.SetField(in_fieldId, in_value);
        if ((SQL_DESC_COUNT == in_fieldId) && (count != m_header.GetCount()))
        {
            CutRecords(m_header.GetCount());
        }
        return;
    }
    if (IsRecordField(in_fieldId))
    {
        // A write to record 0 is ignored without a bookmark record, whereas GetField, GetRecord
        // and SetRecord throw for it.
        if ((0 == in_recNumber) && !m_hasBookmarkRecord)
        {
            return;
        }
        FindOrCreateRecord(in_recNumber)->SetField(&m_diagMgr, in_fieldId, in_value, in_length);
        return;
    }
    ThrowInvalidField();
}

void AppDescriptor::GetField(IWarningListener* in_listener, unsigned short in_recNumber, short in_fieldId,
                             void* out_value, int in_bufferLength, int* out_length, bool in_lengthsInChars) const
{
    CriticalSectionLock lock(m_criticalSection);
    if (IsSupportedHeaderField(in_fieldId))
    {
        m_header.GetField(in_fieldId, out_value, out_length);
        return;
    }
    if (IsRecordField(in_fieldId))
    {
        if ((0 == in_recNumber) && !m_hasBookmarkRecord)
        {
            ThrowNoBookmark();
        }
        GetRecordOrDefault(in_recNumber).GetField(in_listener, in_fieldId, out_value, in_bufferLength, out_length,
                                                  in_lengthsInChars);
        return;
    }
    const AppDescriptorRecord* record = FindCustomFieldRecord(in_recNumber, in_fieldId);
    if (nullptr == record)
    {
        ThrowInvalidField();
    }
    record->GetCustomField(in_listener, in_fieldId, out_value, in_bufferLength, out_length, in_lengthsInChars);
}

void AppDescriptor::SetDescField(unsigned short in_recNumber, short in_fieldId, void* in_value, int in_length)
{
    RejectReadOnlyField(in_fieldId);
    if (IsSupportedHeaderField(in_fieldId) || IsRecordField(in_fieldId))
    {
        Descriptor::SetDescField(in_recNumber, in_fieldId, in_value, in_length);
        return;
    }
    CriticalSectionLock lock(m_criticalSection);
    // Unlike a standard field, a driver-defined one never creates its record: a missing record is
    // an invalid field here.
    AppDescriptorRecord* record = FindCustomFieldRecord(in_recNumber, in_fieldId);
    if (nullptr == record)
    {
        ThrowInvalidField();
    }
    record->SetCustomField(&m_diagMgr, in_fieldId, in_value, in_length);
}

void AppDescriptor::DropRecord(unsigned short in_recNumber)
{
    CriticalSectionLock lock(m_criticalSection);
    if (!DynamicHasRecord(in_recNumber))
    {
        return;
    }
    m_header.SetCount(DescriptorHelper::DropRecordFromVector(m_records, in_recNumber, m_header.GetCount()));
    // Counted although the record is gone, so that whoever remembers the old count notices the
    // removal. Dropping a record that doesn't exist returns earlier and counts nothing.
    OnRecordChanged(in_recNumber);
}

void AppDescriptor::SqlBindCol(unsigned short in_columnNumber, short in_cType, void* in_data, SQLLEN in_bufferLength,
                               SQLLEN* in_stringLength, SQLLEN* in_indicator)
{
    CriticalSectionLock lock(m_criticalSection);
    AppDescriptorRecord* record = FindOrCreateRecord(in_columnNumber);
    talvo_int16 cType = in_cType;
    record->SetField(&m_diagMgr, SQL_DESC_CONCISE_TYPE, &cType, 0);
    // Scalars are passed by address and pointers as the value itself. The local makes the length
    // 64 bits wide even where SQLLEN is narrower.
    talvo_int64 bufferLength = in_bufferLength;
    record->SetField(&m_diagMgr, SQL_DESC_OCTET_LENGTH, &bufferLength, 0);
    record->SetField(&m_diagMgr, SQL_DESC_DATA_PTR, in_data, 0);
    record->SetField(&m_diagMgr, SQL_DESC_OCTET_LENGTH_PTR, in_stringLength, 0);
    record->SetField(&m_diagMgr, SQL_DESC_INDICATOR_PTR, in_indicator, 0);
}

void AppDescriptor::GetRecord(IWarningListener* in_listener, unsigned short in_recNumber, wchar_t* /*out_name*/,
                              short /*in_bufferLength*/, short* /*out_stringLength*/, short* out_type,
                              short* out_subType, SQLLEN* out_length, short* out_precision, short* out_scale,
                              short* /*out_nullable*/) const
{
    CriticalSectionLock lock(m_criticalSection);
    if ((0 == in_recNumber) && !m_hasBookmarkRecord)
    {
        ThrowNoBookmark();
    }
    const AppDescriptorRecord& record = GetRecordOrDefault(in_recNumber);
    // An application record has no name and no nullability: those outputs are left alone.
    record.GetField(in_listener, SQL_DESC_TYPE, out_type, 0, nullptr, false);
    record.GetField(in_listener, SQL_DESC_DATETIME_INTERVAL_CODE, out_subType, 0, nullptr, false);
    record.GetField(in_listener, SQL_DESC_OCTET_LENGTH, out_length, 0, nullptr, false);
    record.GetField(in_listener, SQL_DESC_PRECISION, out_precision, 0, nullptr, false);
    record.GetField(in_listener, SQL_DESC_SCALE, out_scale, 0, nullptr, false);
}

void AppDescriptor::SetRecord(unsigned short in_recNumber, short in_type, short in_subType, SQLLEN in_length,
                              short in_precision, short in_scale, void* in_data, SQLLEN* in_stringLength,
                              SQLLEN* in_indicator)
{
    CriticalSectionLock lock(m_criticalSection);
    if ((0 == in_recNumber) && !m_hasBookmarkRecord)
    {
        ThrowNoBookmark();
    }
    AppDescriptorRecord* record = FindOrCreateRecord(in_recNumber);
    // SQL_DATETIME and SQL_INTERVAL name only a family, and the subcode picks the member, so both
    // are folded into one concise type. For other types in_subType is not used.
    if (SQL_DATETIME == in_type)
    {
        talvo_int16 concise = DescriptorHelper::GetConciseTypeForDatetimeSubcode(in_subType);
        record->SetField(&m_diagMgr, SQL_DESC_CONCISE_TYPE, &concise, 0);
    }
    else if (SQL_INTERVAL == in_type)
    {
        talvo_int16 concise = DescriptorHelper::GetConciseTypeForIntervalSubcode(in_subType);
        record->SetField(&m_diagMgr, SQL_DESC_CONCISE_TYPE, &concise, 0);
    }
    else
    {
        talvo_int16 type = in_type;
        record->SetField(&m_diagMgr, SQL_DESC_TYPE, &type, 0);
    }
    talvo_int64 length = in_length;
    record->SetField(&m_diagMgr, SQL_DESC_OCTET_LENGTH, &length, 0);
    talvo_int16 precision = in_precision;
    record->SetField(&m_diagMgr, SQL_DESC_PRECISION, &precision, 0);
    talvo_int16 scale = in_scale;
    record->SetField(&m_diagMgr, SQL_DESC_SCALE, &scale, 0);
    record->SetField(&m_diagMgr, SQL_DESC_OCTET_LENGTH_PTR, in_stringLength, 0);
    record->SetField(&m_diagMgr, SQL_DESC_INDICATOR_PTR, in_indicator, 0);
    // Last, so the consistency check sees the whole record.
    SetField(in_recNumber, SQL_DESC_DATA_PTR, in_data, 0);
}

void AppDescriptor::CopyDesc(const Descriptor* in_source)
{
    CriticalSectionLock lock(m_criticalSection);
    CopyCommonHeaderFields(in_source);
    // The first field the source lacks ends this block: fields copied before it stay, and those
    // after it keep this descriptor's own values.
    try
    {
        talvo_uint64 arraySize = 0;
        in_source->GetNonStringField(0, SQL_DESC_ARRAY_SIZE, &arraySize);
        m_header.SetArraySize(arraySize);
        SQLLEN* bindOffsetPtr = nullptr;
        in_source->GetNonStringField(0, SQL_DESC_BIND_OFFSET_PTR, &bindOffsetPtr);
        m_header.SetBindOffsetPtr(bindOffsetPtr);
        talvo_int64 bindType = 0;
        in_source->GetNonStringField(0, SQL_DESC_BIND_TYPE, &bindType);
        m_header.SetBindType(bindType);
    }
    catch (const ErrorException& e)
    {
        if (!IsUnsupportedFieldError(e))
        {
            throw;
        }
    }

    // Saved because FindOrCreateRecord rewrites the header count while the emptied vector grows
    // again: with a count of 3, the header holds 1 once record 1 is created. The loop needs the
    // source's full range.
    const talvo_int16 count = m_header.GetCount();
    CutRecords(0);
    m_header.SetCount(count);

    // The counter is wider than the 16-bit count, so the loop also ends at a count of 32767, where
    // a 16-bit counter could not pass the limit.
    for (talvo_int32 n = m_hasBookmarkRecord ? 0 : 1; n <= count; ++n)
    {
        const unsigned short recNumber = static_cast<unsigned short>(n);
        // The old records above 0 were cut, so skipping a hole in the source leaves a hole here
        // too.
        if (!in_source->DynamicHasRecord(recNumber))
        {
            continue;
        }
        CopyCommonRecordFields(in_source, recNumber, recNumber);
        FindOrCreateRecord(recNumber);
        // Guarded per record, so a source without these pointer fields still has the common fields
        // of its remaining records copied.
        try
        {
            // The data pointer comes last, as in SetRecord, when the rest of the record is already
            // in place.
            static const short POINTER_FIELDS[] = {SQL_DESC_INDICATOR_PTR, SQL_DESC_OCTET_LENGTH_PTR, SQL_DESC_DATA_PTR};
            for (short field : POINTER_FIELDS)
            {
                void* pointer = nullptr;
                in_source->GetNonStringField(recNumber, field, &pointer);
                SetField(recNumber, field, pointer, 0);
            }
        }
        catch (const ErrorException& e)
        {
            if (!IsUnsupportedFieldError(e))
            {
                throw;
            }
        }
    }
}

void AppDescriptor::CheckSequentialRecords(unsigned short in_count) const
{
    for (unsigned short n = 1; n <= in_count; ++n)
    {
        // Numbers are checked upward, so the error names the first gap: with records 1 and 3 and
        // in_count 3 it reports 2. Record 0 is not looked at.
        if ((m_header.GetCount() < static_cast<talvo_int32>(n)) || !DynamicHasRecord(n))
        {
            DescriptorHelper::ThrowParameterNotBound(n);
        }
    }
}

unsigned short AppDescriptor::GetNumContiguousBoundRecords() const
{
    unsigned short count = 0;
    // The size test comes first and keeps the index in range. Records 1, 2 and 4 give 2, and slot
    // 0 plays no part.
    while ((static_cast<size_t>(count) + 1 < m_records.size()) && (nullptr != m_records[count + 1]))
    {
        ++count;
    }
    return count;
}
