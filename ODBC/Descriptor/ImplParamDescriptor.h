#pragma once
// The statement's implementation parameter descriptor. Its header (parameter status array,
// parameters-processed pointer, count) is held here; the parameter records arrive with the
// parameter descriptions.

#include "ODBC/Descriptor/Descriptor.h"

namespace Talvo
{
namespace ODBC
{
    class Statement;

    class ImplParamDescriptor : public Descriptor
    {
    public:
        ImplParamDescriptor(Support::IMessageSource* in_messageSource, Support::ILogger* in_log, Statement& in_statement);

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

    private:
        [[noreturn]] void ThrowNoRecords() const;

        Statement* m_statement;
    };
}
}
