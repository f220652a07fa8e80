#pragma once
// An ordered list of shared nodes, itself a node whose children they are.

#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/ETree/ETNode.h"
#include "Support/PlatformAbstraction/SharedPtr.h"

#include <vector>

namespace Talvo
{
namespace SQLEngine
{
    template <typename BaseT, typename NodeT>
    class ETNodeListT : public BaseT
    {
    public:
        /// A null node raises SEInvalidArgumentException.
        void AppendNode(Support::SharedPtr<NodeT> in_node)
        {
            if (in_node.IsNull())
            {
                SE_THROW_INVALID_ARG();
            }
            m_nodes.push_back(in_node);
        }

        size_t GetChildCount() const override { return m_nodes.size(); }

        ETNode* GetChild(size_t in_index) override
        {
            TALVO_ASSERT(in_index < m_nodes.size());
            return m_nodes[in_index].Get();
        }

    protected:
        /// Opens every node in order; a failure closes those opened before it, last first.
        void OpenNodes()
        {
            size_t opened = 0;
            try
            {
                for (; opened < m_nodes.size(); ++opened)
                {
                    m_nodes[opened]->Open();
                }
            }
            catch (...)
            {
                while (opened > 0)
                {
                    m_nodes[--opened]->Close();
                }
                throw;
            }
        }

        /// Closes every open node in order.
        void CloseNodes()
        {
            for (const Support::SharedPtr<NodeT>& node : m_nodes)
            {
                if (node->IsOpen())
                {
                    node->Close();
                }
            }
        }

        std::vector<Support::SharedPtr<NodeT>> m_nodes;
    };
}
}
