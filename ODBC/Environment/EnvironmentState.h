/*
 * Declares the state classes to which an environment hands its allocation, transaction and
 * attribute calls. A handler returns a new state for the environment to switch to, or null to
 * stay, while the outcome of the call travels separately in a result parameter or as an exception.
 */
#pragma once
// The environment states: E1 allocated without connections, E2 with at least one.

#include <sqltypes.h>

namespace Talvo
{
namespace ODBC
{
    class Environment;

    // Base of both states. It holds only a pointer to its environment, so replacing a state object
    // loses no data: connections and attributes live in the environment.
    class EnvironmentState
    {
    public:
        explicit EnvironmentState(Environment* in_environment) : m_environment(in_environment) {}
        virtual ~EnvironmentState() {}

        /// Allocates a connection; returns the next state (null: unchanged).
        virtual EnvironmentState* SQLAllocHandle(SQLSMALLINT in_handleType, SQLHANDLE* out_outputHandle,
                                                 SQLRETURN& out_result);
        // The return code goes to out_result; the returned pointer says only which state follows.
        virtual EnvironmentState* SQLEndTran(SQLSMALLINT in_completionType, SQLRETURN& out_result) = 0;
        virtual EnvironmentState* SQLFreeHandle(SQLSMALLINT in_handleType, SQLHANDLE in_handle) = 0;
        // Returns nothing because setting an attribute never changes the state.
        virtual void SQLSetEnvAttr(SQLINTEGER in_attribute, SQLPOINTER in_value, SQLINTEGER in_stringLength) = 0;
        void SQLGetEnvAttr(SQLINTEGER in_attribute, SQLPOINTER out_value, SQLINTEGER in_bufferLength,
                           SQLINTEGER* out_stringLength);

    protected:
        /// Builds a connection over a new data-store connection; the caller registers it.
        class Connection* MakeConnection();

        // Not owned; the environment has to outlive its state.
        Environment* m_environment;
    };

    // E1: the only state that accepts attribute changes. Its allocation handler creates the E2
    // state.
    class EnvironmentState1Allocated : public EnvironmentState
    {
    public:
        using EnvironmentState::EnvironmentState;
        EnvironmentState* SQLAllocHandle(SQLSMALLINT in_handleType, SQLHANDLE* out_outputHandle,
                                         SQLRETURN& out_result) override;
        EnvironmentState* SQLEndTran(SQLSMALLINT in_completionType, SQLRETURN& out_result) override;
        EnvironmentState* SQLFreeHandle(SQLSMALLINT in_handleType, SQLHANDLE in_handle) override;
        void SQLSetEnvAttr(SQLINTEGER in_attribute, SQLPOINTER in_value, SQLINTEGER in_stringLength) override;
    };

    // E2: entered with the first connection, which the constructor lists, and left when the last
    // one is freed.
    class EnvironmentState2Connection : public EnvironmentState
    {
    public:
        /// Appends in_connection to the environment's connections.
        EnvironmentState2Connection(Environment* in_environment, Connection* in_connection);
        EnvironmentState* SQLAllocHandle(SQLSMALLINT in_handleType, SQLHANDLE* out_outputHandle,
                                         SQLRETURN& out_result) override;
        EnvironmentState* SQLEndTran(SQLSMALLINT in_completionType, SQLRETURN& out_result) override;
        EnvironmentState* SQLFreeHandle(SQLSMALLINT in_handleType, SQLHANDLE in_handle) override;
        void SQLSetEnvAttr(SQLINTEGER in_attribute, SQLPOINTER in_value, SQLINTEGER in_stringLength) override;
    };
}
}
