#pragma once
// The memory of one parse's nodes: cut from a few large blocks and released with them, so a
// long statement's tens of thousands of nodes cost a few allocations.

#include <cstddef>
#include <vector>

namespace Talvo
{
namespace SQLEngine
{
    class PSParseNodeArena
    {
    public:
        PSParseNodeArena();
        PSParseNodeArena(PSParseNodeArena&& io_other) noexcept;
        PSParseNodeArena& operator=(PSParseNodeArena&& io_other) noexcept;
        PSParseNodeArena(const PSParseNodeArena&) = delete;
        PSParseNodeArena& operator=(const PSParseNodeArena&) = delete;

        /// Frees every block: the nodes in them must be destroyed by then.
        ~PSParseNodeArena();

        /// in_size bytes aligned for any node; throws std::bad_alloc when memory runs out.
        void* Allocate(size_t in_size);

        /// Takes back the memory Allocate gave last, so that a node made and dropped at once
        /// costs nothing; any other memory stays until the arena goes.
        void GiveBack(void* in_memory, size_t in_size);

    private:
        void Release();

        struct Block
        {
            char* memory;
            size_t size;
        };

        std::vector<Block> m_blocks;
        char* m_next;
        size_t m_left;
    };
}
}
