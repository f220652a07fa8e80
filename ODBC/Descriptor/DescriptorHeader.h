#pragma once
// The header fields every descriptor holds, and the field vocabulary shared by descriptor code.

#include "Support/PlatformAbstraction/talvo_wstring.h"
#include "Tools/TalvoTypes.h"

#include <sqltypes.h>

namespace Talvo
{
namespace ODBC
{
    /// The system's own record fields beside the ODBC ones: the buffer's text encoding and the
    /// SQL metadata's data type version.
    constexpr short DESC_FIELD_BUFFER_ENCODING = 16386;
    constexpr short DESC_FIELD_DATA_TYPE_VERSION = 16387;

    /// Key of the error for a header field a descriptor kind does not hold.
    extern const Support::talvo_wstring OdbcErrDescFieldNotSupported;

    /// The name a descriptor field is logged with, or null for a number without one.
    const char* GetDescFieldName(short in_fieldId);

    /// SQL_DESC_ALLOC_TYPE, ARRAY_STATUS_PTR, COUNT, ARRAY_SIZE, BIND_OFFSET_PTR, BIND_TYPE and
    /// ROWS_PROCESSED_PTR. No lock: the owning descriptor serialises access.
    class DescriptorHeader
    {
    public:
        DescriptorHeader();

        /// Sets a header field from a typed value (integers through in_value's address, pointer
        /// fields as in_value itself). A negative count is 07009; the allocation type and any
        /// other field are internal errors.
        void SetField(short in_fieldId, void* in_value);

        /// Writes a header field (8 bytes, or 2 for COUNT and ALLOC_TYPE) where out_value is not
        /// null, and its size where out_length is not null.
        void GetField(short in_fieldId, void* out_value, int* out_length) const;

        talvo_int16 GetAllocType() const { return m_allocType; }
        void SetAllocType(talvo_int16 in_allocType) { m_allocType = in_allocType; }
        SQLUSMALLINT* GetArrayStatusPtr() const { return m_arrayStatusPtr; }
        void SetArrayStatusPtr(SQLUSMALLINT* in_ptr) { m_arrayStatusPtr = in_ptr; }
        talvo_int16 GetCount() const { return m_count; }
        /// Stores the count without the range check (descriptor-internal bookkeeping).
        void SetCount(talvo_int16 in_count) { m_count = in_count; }
        talvo_uint64 GetArraySize() const { return m_arraySize; }
        void SetArraySize(talvo_uint64 in_size) { m_arraySize = in_size; }
        SQLLEN* GetBindOffsetPtr() const { return m_bindOffsetPtr; }
        void SetBindOffsetPtr(SQLLEN* in_ptr) { m_bindOffsetPtr = in_ptr; }
        talvo_int64 GetBindType() const { return m_bindType; }
        void SetBindType(talvo_int64 in_bindType) { m_bindType = in_bindType; }
        SQLULEN* GetRowsProcessedPtr() const { return m_rowsProcessedPtr; }
        void SetRowsProcessedPtr(SQLULEN* in_ptr) { m_rowsProcessedPtr = in_ptr; }

    private:
        talvo_int16 m_allocType;
        SQLUSMALLINT* m_arrayStatusPtr;
        talvo_int16 m_count;
        talvo_uint64 m_arraySize;
        SQLLEN* m_bindOffsetPtr;
        talvo_int64 m_bindType;
        SQLULEN* m_rowsProcessedPtr;
    };
}
}
