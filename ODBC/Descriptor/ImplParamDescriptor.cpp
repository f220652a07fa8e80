#include "ODBC/Descriptor/ImplParamDescriptor.h"

#include "ODBC/Connection/Connection.h"
#include "ODBC/Statement/Statement.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/PlatformAbstraction/CriticalSection.h"

#include <sqlext.h>

using namespace Talvo;
using namespace Talvo::ODBC;
using namespace Talvo::Support;

ImplParamDescriptor::ImplParamDescriptor(IMessageSource* in_messageSource, ILogger* in_log, Statement& in_statement)
    : Descriptor(in_messageSource, in_log, in_statement.GetCriticalSection(), &in_statement.GetParentConnection()),
      m_statement(&in_statement)
{
    m_header.SetAllocType(SQL_DESC_ALLOC_AUTO);
}

bool ImplParamDescriptor::IsSupportedHeaderField(short in_fieldId) const
{
    return (SQL_DESC_COUNT == in_fieldId) || (SQL_DESC_ALLOC_TYPE == in_fieldId) ||
           (SQL_DESC_ARRAY_STATUS_PTR == in_fieldId) || (SQL_DESC_ROWS_PROCESSED_PTR == in_fieldId);
}

void ImplParamDescriptor::RejectReadOnlyField(short in_fieldId) const
{
    switch (in_fieldId)
    {
        case SQL_DESC_UNSIGNED:
        case SQL_DESC_FIXED_PREC_SCALE:
        case SQL_DESC_CASE_SENSITIVE:
        case SQL_DESC_TYPE_NAME:
        case SQL_DESC_LOCAL_TYPE_NAME:
        case SQL_DESC_NUM_PREC_RADIX:
        case SQL_DESC_NULLABLE:
        case SQL_DESC_ALLOC_TYPE:
            TALVO_THROW(ErrorException(DIAG_INVALID_DSCPTR_FIELD_IDENT, ODBC_ERROR, "ReadOnlyDescField"));
        default:
            return;
    }
}

// The parameter records come with the parameter descriptions; until then the IPD holds none,
// and every record field is one it does not have.
void ImplParamDescriptor::ThrowNoRecords() const
{
    TALVO_THROW(ErrorException(DIAG_INVALID_DSCPTR_FIELD_IDENT, ODBC_ERROR, "InvalidDescFieldIdent"));
}

void ImplParamDescriptor::GetField(IWarningListener* /*in_listener*/, unsigned short /*in_recNumber*/, short in_fieldId,
                                   void* out_value, int /*in_bufferLength*/, int* out_length,
                                   bool /*in_lengthsInChars*/) const
{
    CriticalSectionLock lock(m_criticalSection);
    if (!IsSupportedHeaderField(in_fieldId))
    {
        ThrowNoRecords();
    }
    m_header.GetField(in_fieldId, out_value, out_length);
}

void ImplParamDescriptor::SetField(unsigned short /*in_recNumber*/, short in_fieldId, void* in_value, int /*in_length*/)
{
    CriticalSectionLock lock(m_criticalSection);
    if (!IsSupportedHeaderField(in_fieldId))
    {
        ThrowNoRecords();
    }
    m_header.SetField(in_fieldId, in_value);
}

bool ImplParamDescriptor::DynamicHasRecord(unsigned short /*in_recNumber*/) const
{
    return false;
}

void ImplParamDescriptor::DropRecord(unsigned short /*in_recNumber*/)
{
}

void ImplParamDescriptor::CopyDesc(const Descriptor* in_source)
{
    CriticalSectionLock lock(m_criticalSection);
    CopyCommonHeaderFields(in_source);
}

void ImplParamDescriptor::GetRecord(IWarningListener*, unsigned short, wchar_t*, short, short*, short*, short*, SQLLEN*,
                                    short*, short*, short*) const
{
    ThrowNoRecords();
}

void ImplParamDescriptor::SetRecord(unsigned short, short, short, SQLLEN, short, short, void*, SQLLEN*, SQLLEN*)
{
    ThrowNoRecords();
}
