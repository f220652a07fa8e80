#pragma once
// An operator that holds rows in memory takes its share of the execution tree's budget through
// its scope's agent.

#include "Tools/TalvoTypes.h"

namespace Talvo
{
namespace SQLEngine
{
    class IMemManagerAgent;

    class IMemoryConsumer
    {
    public:
        virtual ~IMemoryConsumer() {}

        /// The scope hands the consumer its agent (not owned); null withdraws it.
        virtual void RegisterManagerAgent(IMemManagerAgent* in_agent) = 0;

        /// Offers in_bytes; returns how many the consumer takes, at most the offer.
        virtual talvo_uint64 Assign(talvo_uint64 in_bytes) = 0;

        /// The least the consumer needs.
        virtual talvo_uint64 GetRequiredMemory() const = 0;
    };

    class IMemManagerAgent
    {
    public:
        virtual ~IMemManagerAgent() {}

        /// Gives bytes back to the scope.
        virtual void RecycleMemory(talvo_uint64 in_bytes) = 0;

        /// Asks for more: all of in_bytes, or 0.
        virtual talvo_uint64 Require(talvo_uint64 in_bytes) = 0;
    };
}
}
