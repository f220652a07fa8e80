#pragma once
// How the operand templates own, copy and destroy their operands. Copies and destruction of a
// subtree run from a work list rather than by recursion, so trees as deep as the parser accepts
// are copied and destroyed on a small stack.

#include "SQLEngine/AETree/AENode.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/SharedPtr.h"

#include <functional>
#include <memory>

namespace Talvo
{
namespace SQLEngine
{
    /// Hands in_node to in_dispose: at once, or, while another node is being destroyed on this
    /// thread, after that destruction returns.
    void AEDisposeLater(AENode* in_node, void (*in_dispose)(AENode*)) noexcept;

    /// Copies in_source and hands the copy to in_place, which takes ownership. While a copy is
    /// being made on this thread, the copy is made after the current node's copy returns.
    void AECloneLater(const AENode* in_source, std::function<void(AENode*)> in_place);

    /// Runs in_finish once the subtree copy under way on this thread is complete (at once
    /// outside a copy); later requests run first, so a copy's children finish before it.
    void AEAfterClone(std::function<void()> in_finish);

    /// Ownership operations by owning pointer type.
    template <typename PtrT>
    struct AEOperandOwnership;

    template <typename T>
    struct AEOperandOwnership<Support::AutoPtr<T>>
    {
        typedef T Element;

        static T* Get(const Support::AutoPtr<T>& in_slot) { return in_slot.Get(); }

        static void Put(Support::AutoPtr<T>& io_slot, T* in_node) { io_slot.Attach(in_node); }

        static Support::AutoPtr<T> Take(Support::AutoPtr<T>& io_slot) { return Support::AutoPtr<T>(io_slot.Detach()); }

        static void Dispose(Support::AutoPtr<T>& io_slot) noexcept
        {
            AEDisposeLater(io_slot.Detach(), [](AENode* in_node) { delete in_node; });
        }
    };

    template <typename T>
    struct AEOperandOwnership<std::unique_ptr<T>>
    {
        typedef T Element;

        static T* Get(const std::unique_ptr<T>& in_slot) { return in_slot.get(); }

        static void Put(std::unique_ptr<T>& io_slot, T* in_node) { io_slot.reset(in_node); }

        static std::unique_ptr<T> Take(std::unique_ptr<T>& io_slot) { return std::unique_ptr<T>(io_slot.release()); }

        static void Dispose(std::unique_ptr<T>& io_slot) noexcept
        {
            AEDisposeLater(io_slot.release(), [](AENode* in_node) { delete in_node; });
        }
    };

    template <typename T>
    struct AEOperandOwnership<Support::SharedPtr<T>>
    {
        typedef T Element;

        static T* Get(const Support::SharedPtr<T>& in_slot) { return in_slot.Get(); }

        static void Put(Support::SharedPtr<T>& io_slot, T* in_node) { io_slot.Reset(in_node); }

        static Support::SharedPtr<T> Take(Support::SharedPtr<T>& io_slot)
        {
            Support::SharedPtr<T> taken(std::move(io_slot));
            return taken;
        }

        /// Drops the reference later: an extra one keeps the node alive until then.
        static void Dispose(Support::SharedPtr<T>& io_slot) noexcept
        {
            T* node = io_slot.Get();
            if (nullptr == node)
            {
                return;
            }
            node->Retain();
            io_slot.Reset();
            AEDisposeLater(node, [](AENode* in_node) { static_cast<T*>(in_node)->Release(); });
        }
    };

    /// Copies the operand in in_source into the empty io_slot and makes in_parent its parent.
    template <typename PtrT>
    void AECloneOperand(const PtrT& in_source, PtrT& io_slot, AENode* in_parent)
    {
        typedef AEOperandOwnership<PtrT> Ownership;
        typedef typename Ownership::Element Element;
        const Element* source = Ownership::Get(in_source);
        if (nullptr == source)
        {
            return;
        }
        AECloneLater(source, [&io_slot, in_parent](AENode* in_copy) {
            Ownership::Put(io_slot, static_cast<Element*>(in_copy));
            in_copy->SetParent(in_parent);
        });
    }
}
}
