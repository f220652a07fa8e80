#pragma once
// Parameter sources that carry a value during an execution: the value of an input or output
// parameter set, or a data-at-execution piece pushed to the data store.

#include "ODBC/Descriptor/ImplParamSource.h"

namespace Talvo
{
namespace ODBC
{
    /// Owns one SqlData of the parameter's SQL type; the description can no longer change.
    class DataParamSource : public ImplParamSource
    {
    public:
        DataParamSource(ImplParamDescriptorRecord& in_record, bool in_clone);
        ~DataParamSource() override;

        bool IsNull() override;
        /// The bytes of GetInputSqlData (which refuses as the kind requires); null for NULL.
        const talvo_uint8* GetInputData(talvo_uint32& out_length) override;
        bool IsInputDefaultValue() override { return m_isInputDefault; }
        void SetInputDefaultValue(bool in_isDefault) { m_isInputDefault = in_isDefault; }
        Support::SqlData& GetSqlData() { return *m_sqlData; }

        void SetCaseSensitive(bool in_isCaseSensitive) override;
        void SetIntervalPrecision(talvo_int32 in_precision) override;
        void SetLength(talvo_uint64 in_length) override;
        void SetName(const Support::talvo_wstring& in_name) override;
        void SetParameterType(DSI::DSIParameterType in_type) override;
        void SetPrecision(talvo_int16 in_precision) override;
        void SetScale(talvo_int16 in_scale) override;
        void SetEncoding(Support::EncodingType in_encoding) override;
        void SetNullable(DSI::DSINullable in_nullable) override;
        void SetSQLType(talvo_int16 in_sqlType) override;
        void SetUnnamed(bool in_isUnnamed) override;
        void SetMetadata(Support::AutoPtr<Support::SqlTypeMetadata> in_metadata) override;
        void SetUnsigned(bool in_isUnsigned) override;
        void SetCustomField(talvo_int16 in_fieldId, Support::AutoPtr<Support::AttributeData> in_value) override;

        DataParamSource(const DataParamSource&) = delete;
        DataParamSource& operator=(const DataParamSource&) = delete;

    protected:
        Support::SqlData* m_sqlData;
        bool m_isInputDefault;
    };

    /// A parameter of the input or of the output parameter set of one execution.
    class ExecuteParamSource : public DataParamSource
    {
    public:
        /// in_isInput: a source of the input set. The statement record's binding-changed mark is
        /// cleared unless this is the input source of an input/output parameter.
        ExecuteParamSource(ImplParamDescriptorRecord& in_record, bool in_isInput, bool in_clone);

        bool IsInput() const { return m_isInput; }
        bool IsPushedValue() override { return m_isPushed; }
        void SetPushedValue(bool in_isPushed) { m_isPushed = in_isPushed; }
        Support::SqlData* GetInputSqlData() override;
        Support::SqlData* GetSqlDataForOutput() override;
        bool WasSqlDataForOutputRequested() const { return m_isOutputRequested; }

    private:
        bool m_isInput;
        bool m_isPushed;
        bool m_isOutputRequested;
    };

    /// The current data-at-execution piece of one parameter, handed to PushParamData.
    class PushParamSource : public DataParamSource
    {
    public:
        /// Works on the statement's record and clears its binding-changed mark.
        explicit PushParamSource(ImplParamDescriptorRecord& in_record);

        Support::SqlData* GetInputSqlData() override;
        bool IsPushedValue() override;
        Support::SqlData* GetSqlDataForOutput() override;
    };
}
}
