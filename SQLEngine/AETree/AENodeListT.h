#pragma once
// An ordered list of owned elements, child i being element i.

#include "SQLEngine/AETree/AEOperandOwnership.h"
#include "SQLEngine/Core/SESqlEngineException.h"

#include <vector>

namespace Talvo
{
namespace SQLEngine
{
    template <typename BaseT, typename ElementT, typename PtrT>
    class AENodeListT : public BaseT
    {
        typedef AEOperandOwnership<PtrT> Ownership;

    public:
        size_t GetChildCount() const override { return m_elements.size(); }

        AENode* GetChild(size_t in_index) override { return ElementAt(in_index); }

        const AENode* GetChild(size_t in_index) const override { return ElementAt(in_index); }

        void GetDirectDependencies(std::vector<AENode*>& out_dependencies) override
        {
            for (const PtrT& element : m_elements)
            {
                out_dependencies.push_back(Ownership::Get(element));
            }
        }

        /// Appends the element and answers its index; a null one throws SEInvalidArgumentException.
        size_t AddNode(PtrT in_element)
        {
            ElementT* element = Ownership::Get(in_element);
            if (nullptr == element)
            {
                SE_THROW_INVALID_ARG();
            }
            m_elements.push_back(std::move(in_element));
            element->SetParent(this);
            OnElementsChanged();
            return m_elements.size() - 1;
        }

        /// Puts the element at in_index and hands the old one over, detached. A null element or
        /// an index out of range throws SEInvalidArgumentException.
        PtrT ReplaceNode(size_t in_index, PtrT in_element)
        {
            ElementT* element = Ownership::Get(in_element);
            if ((nullptr == element) || (in_index >= m_elements.size()))
            {
                SE_THROW_INVALID_ARG();
            }
            PtrT old = Ownership::Take(m_elements[in_index]);
            Ownership::Get(old)->SetParent(nullptr);
            m_elements[in_index] = std::move(in_element);
            element->SetParent(this);
            OnElementsChanged();
            return old;
        }

    protected:
        AENodeListT() {}

        /// After an element was added or replaced.
        virtual void OnElementsChanged() {}

        /// Copies every element; the copies point to the new list.
        AENodeListT(const AENodeListT& in_other) : BaseT(in_other), m_elements(in_other.m_elements.size())
        {
            for (size_t i = 0; i < m_elements.size(); ++i)
            {
                AECloneOperand(in_other.m_elements[i], m_elements[i], this);
            }
        }

        ~AENodeListT() override
        {
            for (PtrT& element : m_elements)
            {
                Ownership::Dispose(element);
            }
        }

    private:
        ElementT* ElementAt(size_t in_index) const
        {
            if (in_index >= m_elements.size())
            {
                SE_THROW_INVALID_ARG();
            }
            return Ownership::Get(m_elements[in_index]);
        }

        // Sized before a copy fills it, so the slots stay in place.
        std::vector<PtrT> m_elements;
    };
}
}
