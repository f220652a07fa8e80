#pragma once
// What a handle's task container stores: one ODBC call running on the asynchronous pool.

#include "Support/PlatformAbstraction/ITask.h"
#include "Tools/TalvoTypes.h"

namespace Talvo
{
namespace ODBC
{
    class IODBCTask : public Support::ITask
    {
    public:
        /// The SQL_API_ value of the task's function, shared by its ANSI and wide forms.
        virtual talvo_uint16 GetODBCFunctionID() const = 0;
        /// True once the work has ended (read under the task's lock).
        virtual bool IsFinished() const = 0;
        /// The stored return code (read under the task's lock).
        virtual talvo_int16 GetReturnCode() const = 0;
    };
}
}
