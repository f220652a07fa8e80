#pragma once
// What the handle layer needs of a descriptor: its handle and its diagnostics.

#include "ODBC/Driver/ObjectWithHandle.h"

namespace Talvo
{
namespace ODBC
{
    class Connection;
    class DiagManager;

    /// Base of every descriptor; the implementation descriptors (IRD, IPD) are registered as
    /// Descriptor, the application descriptors as AppDescriptor.
    class Descriptor : public ObjectWithHandle
    {
    public:
        virtual DiagManager* GetDiagManager() = 0;

        /// True only for a descriptor the application allocated with SQLAllocHandle.
        virtual bool IsExplicit() const { return false; }

        /// Writes one header field (64-bit integers and pointers); an unsupported field is
        /// ODBCInternalException "DescFieldNotSupported".
        virtual void GetHeaderField(short in_field, void* out_value, int* out_stringLength) const = 0;
        /// Sets one header field from the address of a 64-bit value (integers) or the pointer
        /// itself; an unsupported field is HY091 "InvalidDescFieldIdent".
        virtual void SetHeaderField(short in_field, void* in_value) = 0;
        /// The connection the descriptor was made on.
        virtual Connection* GetParentConnection() const = 0;
    };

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
