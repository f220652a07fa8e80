#pragma once
// The object behind an ODBC connection handle.

#include "ODBC/Driver/ObjectWithHandle.h"

namespace Talvo
{
namespace ODBC
{
    class DiagManager;

    class Connection : public ObjectWithHandle
    {
    public:
        virtual DiagManager* GetDiagManager() = 0;
    };
}
}
