#include "Tools/TalvoVuzirori.h"

#include "Tools/TalvoTrace.h"
#include "Tools/TalvoTypes.h"

#include <climits>
#include <new>

namespace Talvo
{
namespace
{
    constexpr unsigned MAX_DIMS = 4;

    // Bits per coordinate of the curve. The curve of b bits starts as the curve of b + n bits for
    // n dimensions, so one fixed order, even like the 4 x 4 square the walk starts on, and a
    // multiple of n away from it, gives the walk that grows its square as it goes.
    unsigned BitsFor(unsigned in_ndims)
    {
        switch (in_ndims)
        {
            case 2:
                return 32;
            case 3:
                return 20;
            default:
                return 14;
        }
    }

    // The index's bits, most significant first, dealt round the dimensions: the "transposed"
    // form of the published conversion.
    void IndexToTranspose(talvo_uint64 in_index, unsigned in_bits, unsigned in_ndims, talvo_uint64* out_x)
    {
        for (unsigned d = 0; d < in_ndims; ++d)
        {
            out_x[d] = 0;
        }
        const unsigned total = in_bits * in_ndims;
        for (unsigned bit = 0; bit < total; ++bit)
        {
            const talvo_uint64 value = (in_index >> (total - 1 - bit)) & 1;
            out_x[bit % in_ndims] |= value << (in_bits - 1 - bit / in_ndims);
        }
    }

    talvo_uint64 TransposeToIndex(const talvo_uint64* in_x, unsigned in_bits, unsigned in_ndims)
    {
        talvo_uint64 index = 0;
        const unsigned total = in_bits * in_ndims;
        for (unsigned bit = 0; bit < total; ++bit)
        {
            const talvo_uint64 value = (in_x[bit % in_ndims] >> (in_bits - 1 - bit / in_ndims)) & 1;
            index |= value << (total - 1 - bit);
        }
        return index;
    }

    // Skilling's conversion from the transposed index to coordinates, in place.
    void TransposeToAxes(talvo_uint64* io_x, unsigned in_bits, unsigned in_ndims)
    {
        const talvo_uint64 top = talvo_uint64(2) << (in_bits - 1);
        talvo_uint64 t = io_x[in_ndims - 1] >> 1;
        for (unsigned i = in_ndims - 1; i > 0; --i)
        {
            io_x[i] ^= io_x[i - 1];
        }
        io_x[0] ^= t;
        for (talvo_uint64 q = 2; q != top; q <<= 1)
        {
            const talvo_uint64 p = q - 1;
            for (unsigned i = in_ndims; i-- > 0;)
            {
                if (io_x[i] & q)
                {
                    io_x[0] ^= p;
                }
                else
                {
                    t = (io_x[0] ^ io_x[i]) & p;
                    io_x[0] ^= t;
                    io_x[i] ^= t;
                }
            }
        }
    }

    // Its inverse, in place.
    void AxesToTranspose(talvo_uint64* io_x, unsigned in_bits, unsigned in_ndims)
    {
        const talvo_uint64 top = talvo_uint64(1) << (in_bits - 1);
        for (talvo_uint64 q = top; q > 1; q >>= 1)
        {
            const talvo_uint64 p = q - 1;
            for (unsigned i = 0; i < in_ndims; ++i)
            {
                if (io_x[i] & q)
                {
                    io_x[0] ^= p;
                }
                else
                {
                    const talvo_uint64 t = (io_x[0] ^ io_x[i]) & p;
                    io_x[0] ^= t;
                    io_x[i] ^= t;
                }
            }
        }
        for (unsigned i = 1; i < in_ndims; ++i)
        {
            io_x[i] ^= io_x[i - 1];
        }
        talvo_uint64 t = 0;
        for (talvo_uint64 q = top; q > 1; q >>= 1)
        {
            if (io_x[in_ndims - 1] & q)
            {
                t ^= q - 1;
            }
        }
        for (unsigned i = 0; i < in_ndims; ++i)
        {
            io_x[i] ^= t;
        }
    }
}

// Until the first limit the walk follows the curve index by index. From then on it sweeps what is
// left: in shells of growing r, the points whose largest coordinate on the dimensions still open at
// that moment is r (each shell in odometer order), skipping the points the curve already gave, which
// are those of curve index below the cut.
struct vuzirori_s
{
    unsigned m_ndims;
    unsigned m_bits;
    talvo_uint64 m_nextIndex;
    bool m_isLimited[MAX_DIMS];
    talvo_int64 m_limit[MAX_DIMS];

    // The sweep.
    bool m_isSweeping;
    talvo_uint64 m_cut;
    bool m_isOpenInSweep[MAX_DIMS];
    unsigned m_openCount;
    talvo_int64 m_shell;
    bool m_hasShellPoint;
    talvo_int64 m_point[MAX_DIMS];
};

namespace
{
    bool IsInside(const vuzirori_s& in_walk, const talvo_int64* in_point)
    {
        for (unsigned d = 0; d < in_walk.m_ndims; ++d)
        {
            if (in_walk.m_isLimited[d] && (in_point[d] > in_walk.m_limit[d]))
            {
                return false;
            }
        }
        return true;
    }

    // Whether the curve delivered the point before the sweep began.
    bool WasWalked(const vuzirori_s& in_walk, const talvo_int64* in_point)
    {
        talvo_uint64 x[MAX_DIMS];
        const talvo_uint64 side = talvo_uint64(1) << in_walk.m_bits;
        for (unsigned d = 0; d < in_walk.m_ndims; ++d)
        {
            if (static_cast<talvo_uint64>(in_point[d]) >= side)
            {
                return false;
            }
            x[d] = static_cast<talvo_uint64>(in_point[d]);
        }
        AxesToTranspose(x, in_walk.m_bits, in_walk.m_ndims);
        return TransposeToIndex(x, in_walk.m_bits, in_walk.m_ndims) < in_walk.m_cut;
    }

    // The highest coordinate a dimension takes in the current shell.
    talvo_int64 ShellBound(const vuzirori_s& in_walk, unsigned in_dim)
    {
        if (in_walk.m_isOpenInSweep[in_dim])
        {
            return in_walk.m_shell;
        }
        return in_walk.m_limit[in_dim];
    }

    // The shell's first candidate: its one open dimension at r, everything else at 0.
    void StartShell(vuzirori_s& io_walk)
    {
        for (unsigned d = 0; d < io_walk.m_ndims; ++d)
        {
            io_walk.m_point[d] = ((1 == io_walk.m_openCount) && io_walk.m_isOpenInSweep[d]) ? io_walk.m_shell : 0;
        }
        io_walk.m_hasShellPoint = true;
    }

    // The shell's next candidate in odometer order; false past its last.
    bool NextInShell(vuzirori_s& io_walk)
    {
        for (unsigned d = io_walk.m_ndims; d-- > 0;)
        {
            // A single open dimension stays at r for the whole shell.
            if ((1 == io_walk.m_openCount) && io_walk.m_isOpenInSweep[d])
            {
                continue;
            }
            if (io_walk.m_point[d] < ShellBound(io_walk, d))
            {
                ++io_walk.m_point[d];
                return true;
            }
            io_walk.m_point[d] = 0;
        }
        return false;
    }

    bool IsInShell(const vuzirori_s& in_walk, const talvo_int64* in_point)
    {
        if (0 == in_walk.m_openCount)
        {
            return true;
        }
        talvo_int64 highest = -1;
        for (unsigned d = 0; d < in_walk.m_ndims; ++d)
        {
            if (in_walk.m_isOpenInSweep[d] && (in_point[d] > highest))
            {
                highest = in_point[d];
            }
        }
        return highest == in_walk.m_shell;
    }

    // Whether any point lies in a shell from the current one on.
    bool ShellsRemain(const vuzirori_s& in_walk)
    {
        for (unsigned d = 0; d < in_walk.m_ndims; ++d)
        {
            if (in_walk.m_isLimited[d] && (in_walk.m_limit[d] < 0))
            {
                return false;
            }
        }
        if (0 == in_walk.m_openCount)
        {
            return 0 == in_walk.m_shell;
        }
        for (unsigned d = 0; d < in_walk.m_ndims; ++d)
        {
            if (in_walk.m_isOpenInSweep[d] && (!in_walk.m_isLimited[d] || (in_walk.m_limit[d] >= in_walk.m_shell)))
            {
                return true;
            }
        }
        return false;
    }

    int NextSweepPoint(vuzirori_s& io_walk, unsigned int* out_point)
    {
        for (;;)
        {
            if (!io_walk.m_hasShellPoint)
            {
                if (!ShellsRemain(io_walk))
                {
                    return -1;
                }
                StartShell(io_walk);
            }
            else if (!NextInShell(io_walk))
            {
                ++io_walk.m_shell;
                io_walk.m_hasShellPoint = false;
                continue;
            }
            const talvo_int64* point = io_walk.m_point;
            if (IsInShell(io_walk, point) && IsInside(io_walk, point) && !WasWalked(io_walk, point))
            {
                for (unsigned d = 0; d < io_walk.m_ndims; ++d)
                {
                    if (point[d] > static_cast<talvo_int64>(UINT_MAX))
                    {
                        return INT_MIN;
                    }
                    out_point[d] = static_cast<unsigned int>(point[d]);
                }
                return 0;
            }
        }
    }

    void StartSweep(vuzirori_s& io_walk)
    {
        io_walk.m_isSweeping = true;
        io_walk.m_cut = io_walk.m_nextIndex;
        io_walk.m_openCount = 0;
        for (unsigned d = 0; d < io_walk.m_ndims; ++d)
        {
            io_walk.m_isOpenInSweep[d] = !io_walk.m_isLimited[d];
            io_walk.m_openCount += io_walk.m_isOpenInSweep[d] ? 1 : 0;
        }
        io_walk.m_shell = 0;
        io_walk.m_hasShellPoint = false;
    }
}

vuzirori_s* vuzirori_create(unsigned in_ndims)
{
    if ((in_ndims < 2) || (in_ndims > MAX_DIMS))
    {
        TALVO_TRACE(1, "vuzirori_create failed with ndim = %d", static_cast<int>(in_ndims));
        return nullptr;
    }
    vuzirori_s* walk = new (std::nothrow) vuzirori_s();
    if (nullptr == walk)
    {
        TALVO_TRACE(1, "vuzirori_create failed with ndim = %d", static_cast<int>(in_ndims));
        return nullptr;
    }
    walk->m_ndims = in_ndims;
    walk->m_bits = BitsFor(in_ndims);
    vuzirori_reset(walk);
    return walk;
}

void vuzirori_reset(vuzirori_s* io_walk)
{
    io_walk->m_nextIndex = 0;
    io_walk->m_isSweeping = false;
    for (unsigned d = 0; d < MAX_DIMS; ++d)
    {
        io_walk->m_isLimited[d] = false;
        io_walk->m_limit[d] = -1;
    }
}

void vuzirori_destroy(vuzirori_s* io_walk)
{
    delete io_walk;
}

int vuzirori_next_point(vuzirori_s* io_walk, unsigned int* out_point)
{
    if (io_walk->m_isSweeping)
    {
        return NextSweepPoint(*io_walk, out_point);
    }
    const unsigned total = io_walk->m_bits * io_walk->m_ndims;
    if ((total < 64) && (io_walk->m_nextIndex >> total))
    {
        return INT_MIN;
    }
    talvo_uint64 x[MAX_DIMS];
    IndexToTranspose(io_walk->m_nextIndex++, io_walk->m_bits, io_walk->m_ndims, x);
    TransposeToAxes(x, io_walk->m_bits, io_walk->m_ndims);
    for (unsigned d = 0; d < io_walk->m_ndims; ++d)
    {
        out_point[d] = static_cast<unsigned int>(x[d]);
    }
    return 0;
}

int vuzirori_limit(vuzirori_s* io_walk, unsigned in_dim, int in_maxCoordinate)
{
    if ((in_dim >= io_walk->m_ndims) || io_walk->m_isLimited[in_dim])
    {
        TALVO_TRACE(1, "LIMIT called again on dim: %u, limit: %d", in_dim, in_maxCoordinate);
        return -1;
    }
    io_walk->m_isLimited[in_dim] = true;
    io_walk->m_limit[in_dim] = in_maxCoordinate;
    if (!io_walk->m_isSweeping)
    {
        StartSweep(*io_walk);
    }
    // A last point beyond the limit lies outside the box, so it no longer counts.
    return 0;
}
}
