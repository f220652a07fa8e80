#pragma once
// The statement's implementation parameter descriptor: one record per dynamic parameter with
// its SQL type, metadata and attributes, filled by the application (SQLBindParameter,
// SQLSetDescField, SQLSetDescRec) and checked before execution.

#include "DSI/Core/IParameterSource.h"
#include "ODBC/Descriptor/Descriptor.h"
#include "ODBC/Descriptor/ImplParamDescriptorRecord.h"
#include "Support/PlatformAbstraction/AutoPtr.h"

#include <vector>

namespace Talvo
{
namespace DSI
{
    class IQueryExecutor;
}
namespace ODBC
{
    class AutoPopulateParamSource;
    class ExecuteParamSource;
    class Statement;

    /// Also the data store's parameter manager and modifier: it describes the parameters into
    /// this descriptor through sources that live only for the callback.
    class ImplParamDescriptor : public Descriptor, public DSI::IParameterManager, public DSI::IParameterModifier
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
        /// Destroys the records the application did not set; the count is the last one kept.
        void DropAutomaticRecords();
        /// After SQL_RESET_PARAMS: every record is the data store's to describe again.
        void ReleaseApplicationRecords();
        /// 07002 "DescRecNotSeq" for a gap among records 1 to in_count, then the consistency
        /// check of each of them.
        void CheckSequentialRecordsAndConsistency(unsigned short in_count);

        /// An execute-time source over record in_recNumber (which must exist), owned by the caller.
        ExecuteParamSource* MakeNewExecuteParamSource(unsigned short in_recNumber, bool in_isInput);
        /// The data store describes its parameters into the records; every parameter must be
        /// registered ("NotAllParamsPopulated").
        void PopulateParameters(DSI::IQueryExecutor& in_executor);
        /// Lets the data store revise records 1 to in_numParams when one of them was bound anew.
        void UpdateParameters(DSI::IQueryExecutor& in_executor, unsigned short in_numParams);
        /// Only during PopulateParameters.
        DSI::IParameterSource* RegisterParameter(unsigned short in_paramNumber) override;
        /// Only during UpdateParameters; null past the count.
        DSI::IParameterSource* GetParameter(unsigned short in_paramNumber) override;

    private:
        /// The record when its data-store type has the data store's own field.
        ImplParamDescriptorRecord* FindCustomFieldRecord(unsigned short in_recNumber, short in_fieldId) const;
        bool IsRecordField(short in_fieldId) const;

        enum CallbackState : talvo_int32
        {
            NOT_IN_POPULATE_OR_UPDATE_PARAMETERS = 0,
            IN_POPULATE_PARAMETERS = 1,
            IN_UPDATE_PARAMETERS = 2
        };

        /// The callback's source of parameter in_paramNumber, made on first request.
        DSI::IParameterSource* SourceFor(unsigned short in_paramNumber, ImplParamDescriptorRecord& in_record);
        /// Back to no callback: every source is destroyed.
        void EndCallback();

        std::vector<ImplParamDescriptorRecord*> m_records;
        ImplParamDescriptorRecord m_defaultRecord;
        std::vector<Support::AutoPtr<AutoPopulateParamSource>> m_paramSources;
        /// What the data store describes of records the application set; only during the callback.
        std::vector<Support::AutoPtr<ImplParamDescriptorRecord>> m_describedCopies;
        Statement* m_statement;
        CallbackState m_callbackState;
        unsigned short m_numParameters;
    };
}
}
