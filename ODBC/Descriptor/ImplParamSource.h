#pragma once
// Parameter sources over records of the implementation parameter descriptor: the description
// every source shares, and the source through which the data store describes the parameters.

#include "DSI/Core/IParameterSource.h"

namespace Talvo
{
namespace ODBC
{
    class ImplParamDescriptorRecord;

    /// Answers the description of one parameter from its IPD record; refuses the setters and the
    /// data operations, which the subclasses allow as their moment permits.
    class ImplParamSource : public DSI::IParameterSource
    {
    public:
        /// With in_clone the source works on its own copy of the record. The record's
        /// binding-changed mark is captured now.
        ImplParamSource(ImplParamDescriptorRecord& in_record, bool in_clone);
        /// Shares the record; a source holding a clone cannot be copied (std::runtime_error).
        ImplParamSource(const ImplParamSource& in_other);
        ~ImplParamSource() override;

        talvo_int32 GetIntervalPrecision() override;
        talvo_uint64 GetLength() override;
        const Support::talvo_wstring& GetName() override;
        talvo_int32 GetNumPrecRadix() override;
        talvo_int64 GetOctetLength() override;
        /// 1, 2 or 4; anything else is "InvalidParameterType".
        DSI::DSIParameterType GetParameterType() override;
        talvo_int16 GetPrecision() override;
        talvo_int16 GetScale() override;
        Support::EncodingType GetEncoding() override;
        talvo_int16 GetSqlType() override;
        talvo_int16 GetDataSourceType() const override;
        DSI::DSINullable IsNullable() override;
        bool IsUnsigned() override;
        talvo_uint16 GetParameterNumber() override;
        bool IsCaseSensitive() override;
        bool IsUnnamed() override;
        Support::SqlTypeMetadata* GetMetadata() const override;
        const Support::AttributeData* GetCustomField(talvo_int16 in_fieldId) const override;
        bool HasBindingChanged() override { return m_bindingChanged; }

        ImplParamDescriptorRecord& GetRecord() const { return *m_record; }

    protected:
        ImplParamDescriptorRecord* m_clonedRecord;
        ImplParamDescriptorRecord* m_record;
        bool m_bindingChanged;

    private:
        ImplParamSource& operator=(const ImplParamSource&) = delete;
    };

    /// Given to the data store while it describes (or revises) the parameters: its setters write
    /// the statement's IPD record; reading a value is refused.
    class AutoPopulateParamSource : public ImplParamSource
    {
    public:
        /// Works on the statement's record and clears its binding-changed mark.
        explicit AutoPopulateParamSource(ImplParamDescriptorRecord& in_record);

        const Support::AttributeData* GetCustomField(talvo_int16 in_fieldId) const override;

        void SetCaseSensitive(bool in_isCaseSensitive) override;
        void SetIntervalPrecision(talvo_int32 in_precision) override;
        /// Also the explicit octet length of a character or binary type that keeps one.
        void SetLength(talvo_uint64 in_length) override;
        void SetName(const Support::talvo_wstring& in_name) override;
        /// A return value is stored as SQL_PARAM_OUTPUT.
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

        Support::SqlData* GetSqlDataForOutput() override;
        bool IsPushedValue() override;
        bool IsNull() override;
        bool IsInputDefaultValue() override;
        const talvo_uint8* GetInputData(talvo_uint32& out_length) override;
        Support::SqlData* GetInputSqlData() override;
    };
}
}
