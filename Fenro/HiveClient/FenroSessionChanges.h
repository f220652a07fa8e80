#pragma once
// What the application's statements changed in the server's session that a new session does not
// have: the settings made with SET, which a new session gets again, and the temporary views,
// functions and variables, which go with the session. Spark keeps all of them per session, and a
// restarted server (or one that ended the session) answers the next call with a new one.

#include "Support/PlatformAbstraction/CriticalSection.h"

#include <string>
#include <utility>
#include <vector>

namespace Talvo
{
namespace Fenro
{
    class FenroSessionChanges
    {
    public:
        /// Notes a statement the server ran in the session without error: "SET key=value" (the
        /// last one of each key kept), "SET TIME ZONE ...", "RESET [key]", and the making and
        /// dropping of temporary views (CREATE TEMPORARY VIEW, CACHE TABLE ... AS), temporary
        /// functions and session variables. Any other statement changes nothing.
        void NoteStatement(const std::string& in_statement);

        /// The SET statements in force, as the application wrote them, in the order they were
        /// last made, each with its key.
        std::vector<std::pair<std::string, std::string>> GetSettings() const;

        /// The temporary objects in the session, as "temporary view v", "temporary function f",
        /// "session variable x" (names as written), in the order they were made.
        std::vector<std::string> GetTemporaryObjects() const;

        /// A new session replaced the one that held them: the temporary objects are gone, and
        /// so are the settings of in_unset (refused by the new session).
        void StartNewSession(const std::vector<std::string>& in_unset);

    private:
        void SetSetting(const std::string& in_key, const std::string& in_statement);
        void AddObject(const std::string& in_object);
        void RemoveObject(const std::string& in_object);

        mutable Support::CriticalSection m_lock;
        std::vector<std::pair<std::string, std::string>> m_settings;
        std::vector<std::string> m_objects;
    };
}
}
