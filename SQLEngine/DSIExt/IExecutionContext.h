#pragma once
// What a data engine sees of an execution under way: the parameter sets, their diagnostics, and
// an optional observer of the walk over them.

#include "Tools/TalvoTypes.h"

namespace Talvo
{
namespace Support
{
    class ErrorException;
}

namespace SQLEngine
{
    class IExecutionContext
    {
    public:
        /// Observes the walk over the parameter sets.
        class Listener
        {
        public:
            enum Result
            {
                OK = 0
            };

            /// The walk moved to the set, before it runs.
            virtual void OnParameterSetStarted(talvo_uint64 in_paramSet) = 0;

            /// The walk leaves the set; must answer OK while the walk goes on.
            virtual Result OnParameterSetFinished(talvo_uint64 in_paramSet) = 0;

            /// Once for each set that received an error, newest first.
            virtual void OnParameterSetFailed(talvo_uint64 in_paramSet) = 0;

        protected:
            ~Listener() {}
        };

        /// 1-based; 0 before the first set.
        virtual talvo_uint64 GetCurrentParameterSet() const = 0;

        virtual talvo_uint64 GetParameterSetCount() const = 0;

        /// The error as a diagnostic of the set, which then fails.
        virtual void PostError(talvo_uint64 in_paramSet, const Support::ErrorException& in_error) = 0;

        /// The set fails, without a diagnostic.
        virtual void NotifyError(talvo_uint64 in_paramSet) = 0;

        /// The warning as a diagnostic of the set, which succeeds with information.
        virtual void PostWarning(talvo_uint64 in_paramSet, const Support::ErrorException& in_warning) = 0;

        /// One listener at a time; not owned.
        virtual void RegisterListener(Listener* in_listener) = 0;

        virtual void UnregisterListener(Listener* in_listener) = 0;

    protected:
        ~IExecutionContext() {}
    };
}
}
