#pragma once
// One record of an application descriptor (ARD or APD): a C type with its metadata, the
// application's data, octet-length and indicator pointers, and the current row's position.

#include "ODBC/Descriptor/DescriptorRecord.h"
#include "Support/PlatformAbstraction/AutoPtr.h"

#include <sqltypes.h>

#include <cstring>

namespace Talvo
{
namespace Support
{
    class IWarningListener;
    class SqlCData;
    class SqlTypeMetadata;
}
namespace ODBC
{
    class AppDescriptor;

    class AppDescriptorRecord : public DescriptorRecord
    {
    public:
        /// A record of type SQL_C_DEFAULT; in_parent is null only for a descriptor's default record.
        AppDescriptorRecord(DSI::IConnection& in_connection, AppDescriptor* in_parent, unsigned short in_recordNumber);
        ~AppDescriptorRecord() override;

        bool IsLegalGeneralType(talvo_int16 in_type) const override;
        bool SetConciseType(talvo_int16 in_conciseType) override;

        /// Sets a record field from a typed value; every field but the three pointer fields
        /// unbinds the data buffer. A changed value raises the parent's change counts.
        void SetField(Support::IWarningListener* in_listener, short in_fieldId, void* in_value, int in_length);
        /// Writes a record field and its size (2, 4 or 8 bytes).
        void GetField(Support::IWarningListener* in_listener, short in_fieldId, void* out_value, int in_bufferLength,
                      int* out_length, bool in_lengthsInChars) const;
        /// A data store's own field of its own C type.
        void SetCustomField(Support::IWarningListener* in_listener, short in_fieldId, void* in_value, int in_length);
        void GetCustomField(Support::IWarningListener* in_listener, short in_fieldId, void* out_value, int in_bufferLength,
                            int* out_length, bool in_lengthsInChars) const;

        /// The ODBC record fields an application record holds.
        static bool IsSupportedField(short in_fieldId);
        /// The system's own record field: the buffer's text encoding.
        static bool IsSupportedSDKField(short in_fieldId);

        /// For an SQL_C_DEFAULT record, the encoding of the SQL type's default C type.
        void OverrideEncodingIfNeeded(const Support::SqlTypeMetadata& in_sqlMetadata);

        /// A length that asks for the value at execution: SQL_DATA_AT_EXEC or SQL_LEN_DATA_AT_EXEC(n).
        static bool IsDataAtExecLength(SQLLEN in_length);

        /// The application's length or indicator entry (not null). Rows bound row-wise need not
        /// keep it aligned, so it is copied out rather than read in place.
        static SQLLEN ReadLength(const SQLLEN* in_entry)
        {
            SQLLEN value;
            std::memcpy(&value, in_entry, sizeof(value));
            return value;
        }

        /// Places the record on a 1-based row of bound arrays.
        void SetOffset(talvo_uint64 in_row);
        /// The bound data address of a 1-based row (bind offset and row stride applied; null
        /// stays null), as SQLParamData hands it back. The record's own offsets stay.
        void* GetDataPtrAtRow(talvo_uint64 in_row) const;

        Support::SqlCData& GetSqlCData() const { return *m_data; }
        talvo_int16 GetConciseType() const;
        SQLLEN* GetIndicatorPtr() const { return m_indicatorPtr; }
        SQLLEN* GetOctetLengthPtr() const { return m_octetLengthPtr; }
        talvo_int64 GetFetchOffset() const { return m_fetchOffset; }
        talvo_int64 GetLengthOffset() const { return m_lengthOffset; }
        talvo_int64 GetLengthStride() const { return m_lengthStride; }
        talvo_int64 GetDataStride() const { return m_dataStride; }
        void SetFetchOffset(talvo_int64 in_offset) { m_fetchOffset = in_offset; }
        void SetLengthOffset(talvo_int64 in_offset) { m_lengthOffset = in_offset; }
        void SetLengthStride(talvo_int64 in_stride) { m_lengthStride = in_stride; }
        void SetDataStride(talvo_int64 in_stride) { m_dataStride = in_stride; }
        unsigned short GetRecordNumber() const { return m_recordNumber; }

    private:
        void OnChanged();
        /// The distance between two rows' data under the descriptor's bind type.
        talvo_int64 DataStrideOf(talvo_int64 in_bindType) const;

        Support::AutoPtr<Support::SqlCData> m_data;
        SQLLEN* m_indicatorPtr;
        SQLLEN* m_octetLengthPtr;
        talvo_int64 m_fetchOffset;
        talvo_int64 m_lengthOffset;
        talvo_int64 m_lengthStride;
        talvo_int64 m_dataStride;
        AppDescriptor* m_parent;
        unsigned short m_recordNumber;
    };
}
}
