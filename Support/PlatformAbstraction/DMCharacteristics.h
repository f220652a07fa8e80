#pragma once
// Which ODBC driver manager loaded the driver, and what follows from that.

#include "Support/PlatformAbstraction/EncodingType.h"

#include <string>
#include <vector>

namespace Talvo
{
namespace Support
{
    /// Name under which the DataDirect driver manager is recorded.
    extern const char* const DDDM_NAME;
    /// Name under which unixODBC is recorded.
    extern const char* const UNIXODBC_DM_NAME;
    /// Name under which iODBC is recorded.
    extern const char* const IODBC_DM_NAME;

    /// Facts about the driver manager in the process. An empty name means none was found.
    class DMCharacteristics
    {
    public:
        /// The characteristics of the manager recorded as in_name (UNIXODBC_DM_NAME,
        /// IODBC_DM_NAME, DDDM_NAME; any other name is an unknown manager, "" is none) with the
        /// version text it reported.
        DMCharacteristics(const std::string& in_name, const std::string& in_version);

        /// Looks at the libraries loaded in the process and returns what it finds; never null.
        static DMCharacteristics* Detect();

        /// The recorded name, compared byte for byte by callers.
        const std::string& GetName() const { return m_name; }

        /// The family name for log lines ("unixODBC", "iODBC", "DataDirect", "Unknown", "None").
        const std::string& GetFamilyName() const { return m_familyName; }

        /// The manager's version text, "unknown" when it exposes none.
        const std::string& GetVersion() const { return m_version; }

        /// True when the manager copies diagnostic messages through fixed 512-character
        /// buffers, so a longer message must be cut rather than reported as truncated.
        bool NeedsDiagMessageTruncWorkaround() const { return m_needsDiagMessageTruncWorkaround; }

        /// True for unixODBC, iODBC and DataDirect.
        bool IsKnown() const;

        /// True when the manager takes a SQLCancel with nothing running as a close of the cursor
        /// in its own state (unixODBC, iODBC).
        bool ClosesCursorOnIdleCancel() const;

        /// True when the manager counts a call as running from its own entry on, so a cancel that
        /// comes before the call reaches the statement does not close the cursor there (iODBC).
        bool KnowsCallsInFlight() const;

        /// True when the manager takes a SQLCancel beside a call running on another thread as a
        /// close of the cursor in its own state too, and opens it again only for a call that
        /// gives a cursor back as it returns (unixODBC).
        bool ClosesCursorOnCancelBesideCall() const;

        /// The encoding of the manager's SQLWCHAR when no setting names one: UTF-16 for
        /// unixODBC (2-byte SQLWCHAR), UTF-32 for iODBC (4-byte wchar_t), UTF-8 for other
        /// recognised managers and UTF-32 when none was found.
        EncodingType GetDefaultSQLWCHAREncoding() const;

        /// The manager's installer libraries, in the order to try; empty when unknown or none.
        std::vector<std::string> GetODBCInstLibs() const;

    private:
        std::string m_name;
        std::string m_familyName;
        std::string m_version;
        bool m_needsDiagMessageTruncWorkaround;
    };

    /// The process-wide characteristics, detected once.
    class DMCharacteristicsSingleton
    {
    public:
        /// Detects on first use (checked again under the singleton's lock) and returns them.
        static DMCharacteristics* GetInstance();

        /// Deletes them; the next GetInstance detects anew.
        static void DestroyInstance();

        /// Replaces them with in_characteristics (owned from now on; null deletes). Lets tests
        /// and hosts that load the driver without a manager state which one to behave as.
        static void SetInstance(DMCharacteristics* in_characteristics);
    };
}
}
