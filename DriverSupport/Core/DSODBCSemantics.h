#pragma once
// The ODBC-behaviour hooks every driver on the common support shares, and how it compares
// setting names without regard to case.

#include "DSI/Core/ODBCSemantics.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"

namespace Talvo
{
namespace DriverSupport
{
    class DSODBCSemantics : public DSI::ODBCSemantics
    {
    public:
        DSODBCSemantics() {}

        /// CI_TURKIC when the platform locale's language is Turkish ("tr") or Azerbaijani ("az"),
        /// where dotted and dotless i are different letters; CI_DEFAULT otherwise, also before the
        /// platform is started.
        static Support::CaseInsensitiveBehaviour GetCaseInsensitiveBehaviourForDriver();

        /// The same behaviour, for the settings of one connection.
        virtual Support::CaseInsensitiveBehaviour GetCaseInsensitiveBehaviourForConnSettings(DSI::IConnection&)
        {
            return GetCaseInsensitiveBehaviourForDriver();
        }

        /// Fake transactions exactly when the connection ignores transactions.
        bool AllowFakeTransactions(DSI::IConnection& in_connection) override;
    };
}
}
