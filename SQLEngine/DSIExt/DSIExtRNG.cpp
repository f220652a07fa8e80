/*
 * Draws uniform doubles from a Mersenne Twister, seeded either by Seed or, failing that, from the
 * random device at the first GetNext.
 */
#include "SQLEngine/DSIExt/DSIExtRNG.h"

#include <cmath>
#include <vector>

namespace Talvo
{
namespace SQLEngine
{
DSIExtRNG::DSIExtRNG(double in_lower, double in_upper)
    : m_lower(in_lower), m_upper(in_upper), m_isSeeded(false)
{
}

void DSIExtRNG::Seed(talvo_int32 in_seed)
{
    // Negative seeds wrap: -1 seeds with 4294967295.
    m_generator.seed(static_cast<std::mt19937::result_type>(static_cast<talvo_uint32>(in_seed)));
    m_isSeeded = true;
}

double DSIExtRNG::GetNext()
{
    if (!m_isSeeded)
    {
        SeedRandomly(m_generator);
        // Set after seeding, so if the device throws, the next call tries again.
        m_isSeeded = true;
    }
    // Two 32-bit draws make one 64-bit fraction, as the standard canonical generation does.
    const double a = static_cast<double>(m_generator());
    // Separate statements fix the order of the draws, which keeps a seeded series repeatable. This
    // draw supplies the high half: a = 0 and b = 2147483648 give 0.5, which bounds 0 and 10 turn
    // into 5.
    const double b = static_cast<double>(m_generator());
    double fraction = (a + b * 4294967296.0) * (1.0 / 18446744073709551616.0);
    if (1.0 <= fraction)
    {
        // Rounding can reach 1; the upper bound stays excluded.
        fraction = std::nextafter(1.0, 0.0);
    }
    return fraction * (m_upper - m_lower) + m_lower;
}

std::mt19937 DSIExtRNG::GetRandomlySeededGenerator()
{
    std::mt19937 generator;
    SeedRandomly(generator);
    return generator;
}

void DSIExtRNG::SeedRandomly(std::mt19937& io_generator)
{
    std::random_device device("/dev/urandom");
    // One word for each of the generator's state words, not a single 32-bit seed.
    std::vector<std::seed_seq::result_type> words(std::mt19937::state_size);
    for (auto& word : words)
    {
        word = device();
    }
    std::seed_seq sequence(words.begin(), words.end());
    io_generator.seed(sequence);
}
}
}
