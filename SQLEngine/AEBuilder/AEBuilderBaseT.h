#pragma once
// The base of every builder: the node the last visit built and the scope the builder works in.

#include "SQLEngine/AEBuilder/AEParseTreeVisitor.h"
#include "SQLEngine/AETree/AEQueryScope.h"
#include "SQLEngine/Core/AEBuildDepth.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/Parser/PSParseNode.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/SharedPtr.h"

#include <utility>

namespace Talvo
{
namespace SQLEngine
{
    /// PtrT is AutoPtr<NodeT> (the caller takes the node) or SharedPtr<NodeT> (the builder keeps
    /// a reference until it builds again or goes).
    template <typename NodeT, typename PtrT>
    class AEBuilderBaseT : public AEParseTreeVisitor
    {
    public:
        /// An empty scope is accepted; builders that need one refuse it.
        explicit AEBuilderBaseT(Support::SharedPtr<AEQueryScope> in_queryScope) : m_queryScope(std::move(in_queryScope))
        {
        }

        /// The node built for in_node (null: SEInvalidArgumentException). A build nested deeper
        /// than the thread's stack holds is refused as "StatementNestedTooDeeply".
        PtrT Build(PSParseNode* in_node)
        {
            if (nullptr == in_node)
            {
                SE_THROW_INVALID_ARG();
            }
            AEBuildDepthGuard depth;
            m_nodePtr = PtrT();
            in_node->AcceptVisitor(*this);
            TALVO_ASSERT(!this->m_nodePtr.IsNull());
            return Result(m_nodePtr);
        }

    protected:
        PtrT m_nodePtr;
        Support::SharedPtr<AEQueryScope> m_queryScope;

    private:
        static Support::AutoPtr<NodeT> Result(Support::AutoPtr<NodeT>& io_node) { return std::move(io_node); }

        static Support::SharedPtr<NodeT> Result(const Support::SharedPtr<NodeT>& in_node) { return in_node; }
    };
}
}
