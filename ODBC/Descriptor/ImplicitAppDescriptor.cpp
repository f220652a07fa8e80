/*
 * Builds an application descriptor on the lock and parent connection of its statement, then marks
 * its header SQL_DESC_ALLOC_AUTO, ODBC's value for descriptors the driver allocates itself.
 */
#include "ODBC/Descriptor/ImplicitAppDescriptor.h"

#include "ODBC/Statement/Statement.h"

#include <sqlext.h>

using namespace Talvo::ODBC;
using namespace Talvo::Support;

ImplicitAppDescriptor::ImplicitAppDescriptor(IMessageSource* in_messageSource, ILogger* in_log,
                                             bool in_hasBookmarkRecord, Statement* in_statement)
    : AppDescriptor(in_messageSource, in_log, in_hasBookmarkRecord, in_statement->GetCriticalSection(),
                    &in_statement->GetParentConnection())
{
    m_header.SetAllocType(SQL_DESC_ALLOC_AUTO);
}
