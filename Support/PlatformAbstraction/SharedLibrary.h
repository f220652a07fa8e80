#pragma once
// A shared library opened at run time, chosen from candidates by a predicate.

#include "Support/PlatformAbstraction/talvo_wstring.h"

#include <string>
#include <vector>

namespace Talvo
{
namespace Support
{
    class ILogger;

    /// An open shared library (or the running process). The destructor closes it.
    class SharedLibrary
    {
    public:
        /// Decides whether an opened candidate is the library wanted.
        class Predicate
        {
        public:
            virtual ~Predicate() {}

            /// True to keep in_library; false closes it and the search goes on.
            virtual bool IsAcceptable(const SharedLibrary& in_library) = 0;
        };

        /// Opens the candidates in order with lazy binding and keeps the first that in_predicate
        /// accepts. A NULL name stands for the running process; other names are passed to the
        /// loader in the application's narrow encoding. in_log (may be null) gets a debug line
        /// for the accepted and a warning for each rejected candidate. Throws SupportException
        /// QV_ERR_LIBS_LOAD, naming every candidate and why it failed, when none is accepted;
        /// an empty list fails an assertion.
        SharedLibrary(const std::vector<talvo_wstring>& in_candidates, Predicate& in_predicate,
                      ILogger* in_log);

        virtual ~SharedLibrary();

        SharedLibrary(const SharedLibrary&) = delete;
        SharedLibrary& operator=(const SharedLibrary&) = delete;

        /// The address of in_name in the library. A missing symbol gives null, or with
        /// in_isRequired throws SupportException QV_ERR_LIB_FCT_LOAD (library, symbol, the
        /// loader's message).
        void* GetSymbol(const char* in_name, bool in_isRequired) const;

        /// Keeps the library mapped for the rest of the process, also once every handle to it is
        /// closed: memory it keeps in its own statics then stays valid after this object goes.
        /// Nothing for the running process.
        void KeepLoaded() const;

        /// The name the library was opened by; "" for the running process.
        const std::string& GetPath() const { return m_path; }

    private:
        void* m_handle;
        std::string m_path;
    };
}
}
