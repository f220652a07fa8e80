#pragma once
// The object behind an ODBC statement handle.

#include "ODBC/Driver/ObjectWithHandle.h"

namespace Talvo
{
namespace ODBC
{
    class DiagManager;

    class Statement : public ObjectWithHandle
    {
    public:
        virtual DiagManager* GetDiagManager() = 0;
    };
}
}
