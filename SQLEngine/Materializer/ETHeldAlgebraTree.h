#pragma once
// Hands a statement's algebra tree to the result that reads the execution tree built from it, so
// that the tree lives as long as the result.

#include "SQLEngine/ETree/ISourceTree.h"
#include "Support/PlatformAbstraction/AutoPtr.h"

namespace Talvo
{
namespace SQLEngine
{
    template <class TTree>
    class ETHeldAlgebraTree : public ISourceTree
    {
    public:
        explicit ETHeldAlgebraTree(Support::AutoPtr<TTree> in_tree) : m_tree(std::move(in_tree)) {}

    private:
        Support::AutoPtr<TTree> m_tree;
    };

    /// in_tree, owned by the answer.
    template <class TTree>
    Support::AutoPtr<ISourceTree> HoldAlgebraTree(Support::AutoPtr<TTree> in_tree)
    {
        return Support::AutoPtr<ISourceTree>(new ETHeldAlgebraTree<TTree>(std::move(in_tree)));
    }
}
}
