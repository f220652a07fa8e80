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

    class Connection;

    /// An application row or parameter descriptor.
    class AppDescriptor : public Descriptor
    {
    public:
        /// Makes a descriptor the application allocates on a connection.
        typedef AppDescriptor* (*ExplicitFactory)(Connection& in_connection);
        static void SetExplicitFactory(ExplicitFactory in_factory);
        /// A new explicit descriptor from the installed factory; none fails an assertion.
        static AppDescriptor* CreateExplicit(Connection& in_connection);
    };
}
}
