#pragma once
// What the handle layer needs of a descriptor: its handle and its diagnostics.

#include "ODBC/Driver/ObjectWithHandle.h"

namespace Talvo
{
namespace ODBC
{
    class DiagManager;

    /// Base of every descriptor; the implementation descriptors (IRD, IPD) are registered as
    /// Descriptor, the application descriptors as AppDescriptor.
    class Descriptor : public ObjectWithHandle
    {
    public:
        virtual DiagManager* GetDiagManager() = 0;

        /// True only for a descriptor the application allocated with SQLAllocHandle.
        virtual bool IsExplicit() const { return false; }
    };

    /// An application row or parameter descriptor.
    class AppDescriptor : public Descriptor
    {
    };
}
}
