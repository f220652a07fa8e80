#include "SQLEngine/AETree/AEOperandOwnership.h"

#include <utility>
#include <vector>

namespace Talvo
{
namespace SQLEngine
{
namespace
{
    struct PendingDisposal
    {
        AENode* node;
        void (*dispose)(AENode*);
    };

    struct PendingClone
    {
        const AENode* source;
        std::function<void(AENode*)> place;
    };

    // The work lists of the outermost destruction and copy under way on this thread.
    thread_local std::vector<PendingDisposal>* t_disposals = nullptr;
    thread_local std::vector<PendingClone>* t_clones = nullptr;
    thread_local std::vector<std::function<void()>>* t_finishers = nullptr;
}

void AEDisposeLater(AENode* in_node, void (*in_dispose)(AENode*)) noexcept
{
    if (nullptr == in_node)
    {
        return;
    }
    if (nullptr != t_disposals)
    {
        t_disposals->push_back({in_node, in_dispose});
        return;
    }
    std::vector<PendingDisposal> disposals;
    // A small tree's pending nodes in one allocation, not grown by doubling.
    disposals.reserve(16);
    t_disposals = &disposals;
    in_dispose(in_node);
    while (!disposals.empty())
    {
        PendingDisposal next = disposals.back();
        disposals.pop_back();
        next.dispose(next.node);
    }
    t_disposals = nullptr;
}

void AECloneLater(const AENode* in_source, std::function<void(AENode*)> in_place)
{
    if (nullptr != t_clones)
    {
        t_clones->push_back({in_source, std::move(in_place)});
        return;
    }
    std::vector<PendingClone> clones;
    std::vector<std::function<void()>> finishers;
    t_clones = &clones;
    t_finishers = &finishers;
    try
    {
        clones.push_back({in_source, std::move(in_place)});
        while (!clones.empty())
        {
            PendingClone next = std::move(clones.back());
            clones.pop_back();
            // A copy's own operands join the list; the copy's owner takes it at once, so a
            // failure later destroys what was copied.
            next.place(next.source->Clone());
        }
        t_clones = nullptr;
        t_finishers = nullptr;
        while (!finishers.empty())
        {
            std::function<void()> finish = std::move(finishers.back());
            finishers.pop_back();
            finish();
        }
    }
    catch (...)
    {
        t_clones = nullptr;
        t_finishers = nullptr;
        throw;
    }
}

void AEAfterClone(std::function<void()> in_finish)
{
    if (nullptr == t_finishers)
    {
        in_finish();
        return;
    }
    t_finishers->push_back(std::move(in_finish));
}
}
}
