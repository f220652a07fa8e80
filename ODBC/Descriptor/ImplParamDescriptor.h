#pragma once
// The statement's implementation parameter descriptor: one record per dynamic parameter with
// its SQL type, metadata and attributes, filled by the application (SQLBindParameter,
// SQLSetDescField, SQLSetDescRec) and checked before execution.

#include "ODBC/Descriptor/Descriptor.h"
#include "ODBC/Descriptor/ImplParamDescriptorRecord.h"

#include <vector>

namespace Talvo
{
namespace ODBC
{
    class Statement;

    class ImplParamDescriptor : public Descriptor
    {
    public:
        ImplParamDescriptor(Support::IMessageSource* in_messageSource, Support::ILogger* in_log, Statement& in_statement);
        ~ImplParamDescriptor() override;

        void GetField(Support::IWarningListener* in_listener, unsigned short in_recNumber, short in_fieldId,
                      void* out_value, int in_bufferLength, int* out_length, bool in_lengthsInChars) const override;
        void SetField(unsigned short in_recNumber, short in_fieldId, void* in_value, int in_length) override;
        bool DynamicHasRecord(unsigned short in_recNumber) const override;
        void DropRecord(unsigned short in_recNumber) override;
        void CopyDesc(const Descriptor* in_source) override;
        void GetRecord(Support::IWarningListener* in_listener, unsigned short in_recNumber, wchar_t* out_name,
                       short in_bufferLength, short* out_stringLength, short* out_type, short* out_subType,
                       SQLLEN* out_length, short* out_precision, short* out_scale, short* out_nullable) const override;
        void SetRecord(unsigned short in_recNumber, short in_type, short in_subType, SQLLEN in_length,
                       short in_precision, short in_scale, void* in_data, SQLLEN* in_stringLength,
                       SQLLEN* in_indicator) override;
        void RejectReadOnlyField(short in_fieldId) const override;
        bool IsSupportedHeaderField(short in_fieldId) const override;
        void SetDescField(unsigned short in_recNumber, short in_fieldId, void* in_value, int in_length) override;

        /// The record, created when missing. The caller holds the lock.
        ImplParamDescriptorRecord* FindOrCreateRecord(unsigned short in_recNumber);
        /// The record, the default record for a hole; past the end 07009 "InvalidDescIndex".
        const ImplParamDescriptorRecord& GetRecordOrDefault(unsigned short in_recNumber) const;
        /// Destroys every record: the count is 0 again.
        void DropRecords();
        /// 07002 "DescRecNotSeq" for a gap among records 1 to in_count, then the consistency
        /// check of each of them.
        void CheckSequentialRecordsAndConsistency(unsigned short in_count);

    private:
        /// The record when its data-store type has the data store's own field.
        ImplParamDescriptorRecord* FindCustomFieldRecord(unsigned short in_recNumber, short in_fieldId) const;
        bool IsRecordField(short in_fieldId) const;

        std::vector<ImplParamDescriptorRecord*> m_records;
        ImplParamDescriptorRecord m_defaultRecord;
        Statement* m_statement;
    };
}
}
