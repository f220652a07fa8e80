#pragma once
// The application descriptor (ARD or APD): records by number with holes, a default record read
// in place of a hole, and change counts through which the cursor and the parameter code notice
// new bindings.

#include "ODBC/Descriptor/AppDescriptorRecord.h"
#include "ODBC/Descriptor/Descriptor.h"
#include "ODBC/QueryManager/ParameterSets.h"
#include "Support/PlatformAbstraction/Uuid.h"

#include <vector>

namespace Talvo
{
namespace DSI
{
    class IConnection;
}
namespace ODBC
{
    class AppDescriptor : public Descriptor
    {
    public:
        /// in_hasBookmarkRecord: the descriptor has record 0 (ARDs and explicit descriptors).
        AppDescriptor(Support::IMessageSource* in_messageSource, Support::ILogger* in_log, bool in_hasBookmarkRecord,
                      Support::CriticalSection& in_criticalSection, Connection* in_parent);
        ~AppDescriptor() override;

        void GetField(Support::IWarningListener* in_listener, unsigned short in_recNumber, short in_fieldId,
                      void* out_value, int in_bufferLength, int* out_length, bool in_lengthsInChars) const override;
        void SetField(unsigned short in_recNumber, short in_fieldId, void* in_value, int in_length) override;
        bool DynamicHasRecord(unsigned short in_recNumber) const override;
        void DropRecord(unsigned short in_recNumber) override;
        void SetDescField(unsigned short in_recNumber, short in_fieldId, void* in_value, int in_length) override;
        void CopyDesc(const Descriptor* in_source) override;
        void GetRecord(Support::IWarningListener* in_listener, unsigned short in_recNumber, wchar_t* out_name,
                       short in_bufferLength, short* out_stringLength, short* out_type, short* out_subType,
                       SQLLEN* out_length, short* out_precision, short* out_scale, short* out_nullable) const override;
        void SetRecord(unsigned short in_recNumber, short in_type, short in_subType, SQLLEN in_length,
                       short in_precision, short in_scale, void* in_data, SQLLEN* in_stringLength,
                       SQLLEN* in_indicator) override;
        void RejectReadOnlyField(short in_fieldId) const override;
        bool IsSupportedHeaderField(short in_fieldId) const override;

        /// The record, the default record for a hole; past the end: NoDataException.
        const AppDescriptorRecord& GetRecordOrDefault(unsigned short in_recNumber) const;
        /// The record, which must exist. The caller holds the lock.
        AppDescriptorRecord* GetRecord(unsigned short in_recNumber) const;
        /// The record, created when missing. The caller holds the lock.
        AppDescriptorRecord* FindOrCreateRecord(unsigned short in_recNumber);
        /// Binds a column: type, buffer length, data, length and indicator pointers.
        void SqlBindCol(unsigned short in_columnNumber, short in_cType, void* in_data, SQLLEN in_bufferLength,
                        SQLLEN* in_stringLength, SQLLEN* in_indicator);
        /// 07002 "DescRecNotSeq" when records 1 to in_count are not all present.
        void CheckSequentialRecords(unsigned short in_count) const;
        /// The records present from 1 upward before the first hole.
        unsigned short GetNumContiguousBoundRecords() const;

        /// Whether parameter in_paramNumber is a data-at-execution value at the iterator's row or at
        /// a later one; on true the iterator stands on that row, on false it has run out. The
        /// record keeps the starting row's offsets. The caller holds the lock.
        bool FindNextDataAtExecParam(ParameterSets::Iterator& io_iterator, unsigned short in_paramNumber);

        /// Raises the change counts of one record and of the descriptor.
        void OnRecordChanged(unsigned short in_recNumber);
        /// A record's buffer became bound or unbound (its data pointer set from or to null). A
        /// new address alone is read at every fetch and counts nothing.
        void OnBindingChanged() { ++m_bindingChangeCount; }

        bool HasBookmarkRecord() const { return m_hasBookmarkRecord; }
        const std::vector<AppDescriptorRecord*>& GetRecords() const { return m_records; }
        const UUID& GetIdentity() const { return m_identity; }
        const std::vector<talvo_uint64>& GetRecordChangeCounts() const { return m_recordChangeCounts; }
        talvo_uint64 GetChangeCount() const { return m_changeCount; }
        talvo_uint64 GetBindingChangeCount() const { return m_bindingChangeCount; }
        /// The bind offset captured when a fetch or execution starts.
        talvo_int64 GetBindOffset() const { return m_bindOffset; }
        void SetBindOffset(talvo_int64 in_offset) { m_bindOffset = in_offset; }

        /// Makes a descriptor the application allocates on a connection.
        typedef AppDescriptor* (*ExplicitFactory)(Connection& in_connection);
        static void SetExplicitFactory(ExplicitFactory in_factory);
        /// A new explicit descriptor from the installed factory, else an ExplicitAppDescriptor.
        static AppDescriptor* CreateExplicit(Connection& in_connection);

    private:
        /// The record when it exists and its driver-defined C type has the driver-defined field.
        AppDescriptorRecord* FindCustomFieldRecord(unsigned short in_recNumber, short in_fieldId) const;
        /// Destroys the records above in_count and raises their change counts.
        void CutRecords(talvo_int16 in_count);
        void GrowChangeCounts(size_t in_size);

        std::vector<AppDescriptorRecord*> m_records;
        AppDescriptorRecord m_defaultRecord;
        bool m_hasBookmarkRecord;
        talvo_int64 m_bindOffset;
        DSI::IConnection* m_dsiConnection;
        UUID m_identity;
        std::vector<talvo_uint64> m_recordChangeCounts;
        talvo_uint64 m_changeCount;
        talvo_uint64 m_bindingChangeCount;
    };
}
}
