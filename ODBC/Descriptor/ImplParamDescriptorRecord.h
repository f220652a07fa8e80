#pragma once
// One record of the implementation parameter descriptor: a parameter's SQL type with its full
// metadata, and the parameter's own attributes (direction, nullability, case, name).

#include "ODBC/Descriptor/DescriptorRecord.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"

namespace Talvo
{
namespace Support
{
    class AttributeData;
    class IWarningListener;
    class SqlTypeMetadata;
}
namespace ODBC
{
    class ImplParamDescriptorRecord : public DescriptorRecord
    {
    public:
        ImplParamDescriptorRecord(DSI::IConnection& in_connection, unsigned short in_recordNumber);
        /// A copy with its own metadata; its consistency is checked anew.
        ImplParamDescriptorRecord(const ImplParamDescriptorRecord& in_other);
        ~ImplParamDescriptorRecord() override;

        bool IsLegalGeneralType(talvo_int16 in_type) const override;
        bool SetConciseType(talvo_int16 in_conciseType) override;

        /// Sets a field from a typed value (SQLWCHAR text with its byte length for the name).
        void SetField(short in_fieldId, void* in_value, int in_length);
        void GetField(Support::IWarningListener* in_listener, short in_fieldId, void* out_value, int in_bufferLength,
                      int* out_length, bool in_lengthsInChars) const;
        void SetCustomField(short in_fieldId, void* in_value, int in_length);
        void SetCustomField(short in_fieldId, Support::AutoPtr<Support::AttributeData> in_value);
        void GetCustomField(Support::IWarningListener* in_listener, short in_fieldId, void* out_value, int in_bufferLength,
                            int* out_length, bool in_lengthsInChars) const;
        const Support::AttributeData* GetCustomField(short in_fieldId) const;

        static bool IsSupportedField(short in_fieldId);
        static bool IsSupportedSDKField(short in_fieldId);

        /// The data store's description of the parameter, replacing the whole SQL description.
        void SetMetadata(Support::AutoPtr<Support::SqlTypeMetadata> in_metadata);
        Support::SqlTypeMetadata& GetMetadata() const { return *m_metadata; }

        talvo_int16 GetParameterType() const;
        const Support::talvo_wstring& GetName() const { return m_name; }
        void SetName(const Support::talvo_wstring& in_name) { m_name = in_name; }
        unsigned short GetRecordNumber() const { return m_recordNumber; }
        bool HasBindingChanged() const { return m_bindingChanged; }
        void SetBindingChanged(bool in_changed) { m_bindingChanged = in_changed; }
        /// True once the application wrote a field (SQLBindParameter, SQLSetDescField,
        /// SQLSetDescRec, SQLCopyDesc), until it resets the parameters: automatic population
        /// leaves such a record alone.
        bool IsSetByApplication() const { return m_isSetByApplication; }
        void SetSetByApplication(bool in_isSet) { m_isSetByApplication = in_isSet; }
        talvo_int16 GetNullable() const { return m_nullable; }
        talvo_int32 GetCaseSensitive() const { return m_caseSensitive; }
        talvo_int16 GetUnnamed() const { return m_unnamed; }

    private:
        void OnChanged();

        Support::AutoPtr<Support::SqlTypeMetadata> m_metadata;
        talvo_int16 m_parameterType;
        talvo_int16 m_nullable;
        talvo_int32 m_caseSensitive;
        Support::talvo_wstring m_name;
        talvo_int16 m_unnamed;
        unsigned short m_recordNumber;
        bool m_bindingChanged;
        bool m_isSetByApplication;
        talvo_int32 m_odbcVersion;
    };
}
}
