#pragma once
// SQLSTATE tables of the ODBC layer: ODBC 2.x translation, class and subclass origins.

#include "Support/Exceptions/DiagState.h"
#include "Support/Exceptions/SQLState.h"

#include <map>

namespace Talvo
{
namespace ODBC
{
    /// Read-only after the library's static initialisers ran, so it needs no lock.
    class StateUtilities
    {
    public:
        /// Origin of the states ODBC itself defines.
        static const char* const ODBC_3_ORIGIN;
        /// Origin of the ISO 9075 and Open Group states.
        static const char* const ISO_9075_ORIGIN;

        /// The ODBC 3.x SQLSTATE of a diagnostic state.
        static Support::SQLState GetODBC3xState(Support::DiagState in_state);

        /// The ODBC 2.x SQLSTATE an ODBC 2 application expects; unknown states pass unchanged.
        static Support::SQLState ConvertODBC3xTo2xState(const Support::SQLState& in_state);

        /// "ODBC 3.0" for class IM, else "ISO 9075". An unset state fails an assertion.
        static const char* GetClassOrigin(const Support::SQLState& in_state);

        /// "ODBC 3.0" for a state ODBC defines, else "ISO 9075".
        static const char* GetSubclassOrigin(Support::DiagState in_state);

        /// Whether ODBC (rather than ISO 9075 or the Open Group) defines the state; false above 106.
        static bool IsStateODBCSpecific(Support::DiagState in_state);

    private:
        StateUtilities();

        static const StateUtilities s_instance;

        std::map<Support::SQLState, Support::SQLState> m_odbc2xStates;
        bool m_isODBCSpecific[107];
    };
}
}
