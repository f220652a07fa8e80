#pragma once
// The ARD and APD a statement makes for itself; they share the statement's lock.

#include "ODBC/Descriptor/AppDescriptor.h"

namespace Talvo
{
namespace ODBC
{
    class Statement;

    class ImplicitAppDescriptor : public AppDescriptor
    {
    public:
        /// The ARD has a bookmark record, the APD none.
        ImplicitAppDescriptor(Support::IMessageSource* in_messageSource, Support::ILogger* in_log,
                              bool in_hasBookmarkRecord, Statement* in_statement);
    };
}
}
