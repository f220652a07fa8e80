#pragma once
// The random numbers of RAND, and the randomly seeded generators the engine hands out.

#include "Tools/TalvoTypes.h"

#include <random>

namespace Talvo
{
namespace SQLEngine
{
    class DSIExtRNG
    {
    public:
        /// Values from in_lower up to but excluding in_upper. The generator starts at the
        /// standard default seed and is seeded randomly at its first draw unless Seed comes first.
        DSIExtRNG(double in_lower, double in_upper);

        /// Seeds as the standard single-value seeding does, so one seed always gives one series.
        void Seed(talvo_int32 in_seed);

        /// The next value of the uniform distribution.
        double GetNext();

        /// A new generator seeded from the system's random device; a device that cannot be read
        /// raises the platform's error.
        static std::mt19937 GetRandomlySeededGenerator();

    private:
        static void SeedRandomly(std::mt19937& io_generator);

        std::mt19937 m_generator;
        double m_lower;
        double m_upper;
        bool m_isSeeded;
    };
}
}
