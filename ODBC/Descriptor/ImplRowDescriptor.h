#pragma once
// The statement's implementation row descriptor: no records of its own; once a result is
// attached, record n stands for result column n. The application may set only the row status
// array and the rows-fetched pointer.

#include "ODBC/Descriptor/Descriptor.h"

namespace Talvo
{
namespace DSI
{
    class IColumn;
    class IColumns;
}
namespace ODBC
{
    class Statement;

    class ImplRowDescriptor : public Descriptor
    {
    public:
        ImplRowDescriptor(Support::IMessageSource* in_messageSource, Support::ILogger* in_log, Statement* in_statement);

        /// Attaches a result's columns (not owned); null attaches none.
        void PopulateRecords(const DSI::IColumns* in_columns);
        /// Detaches the columns: unpopulated again.
        void Reset();
        bool IsPopulated() const { return m_isPopulated; }
        /// Record n is 1 to SQL_DESC_COUNT.
        bool HasRecord(unsigned short in_recNumber) const;
        /// The column behind record n; past the count: NoDataException "DescRecNotFound".
        DSI::IColumn* GetColumn(unsigned short in_recNumber) const;

        void GetField(Support::IWarningListener* in_listener, unsigned short in_recNumber, short in_fieldId,
                      void* out_value, int in_bufferLength, int* out_length, bool in_lengthsInChars) const override;
        void SetField(unsigned short in_recNumber, short in_fieldId, void* in_value, int in_length) override;
        bool DynamicHasRecord(unsigned short in_recNumber) const override;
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
        const DSI::IColumns* m_columns;
        bool m_isPopulated;
        Statement* m_statement;
    };
}
}
