/*
 * Keeps a node's operands in one tuple and writes child access, parent links, copying and disposal
 * once over it. The named getters, setters and takers forward to GetOperandAt, SetOperandAt and
 * TakeOperandAt with a fixed position, passing their own name for the error text. Setting needs an
 * empty position and taking a filled one, so an operand is replaced by a take followed by a set.
 * Copies and disposal go through the work lists of AEOperandOwnership, which means that a node's
 * operands may be filled in, or destroyed, after its own constructor or destructor has returned.
 */
#pragma once
// A fixed number of owned operands, child i being operand i. The one-, two-, three- and
// five-operand templates name its positions.

#include "SQLEngine/AETree/AEInvalidAetException.h"
#include "SQLEngine/AETree/AEOperandOwnership.h"
#include "SQLEngine/Core/SESqlEngineException.h"

#include <array>
#include <tuple>
#include <utility>

namespace Talvo
{
namespace SQLEngine
{
    // An operand that is present has this node as its parent; the constructor, SetOperandAt,
    // TakeOperandAt and the clone step each keep the link in step with ownership. Positions can be
    // empty, so code that reads them must allow for null. How a position owns its node follows
    // from its pointer type, which needs an AEOperandOwnership specialization.
    template <typename BaseT, typename... PtrTs>
    class AEOperandsT : public BaseT
    {
    public:
        static constexpr size_t OPERAND_COUNT = sizeof...(PtrTs);

        // Counts positions, not operands present: after a take the count is unchanged and GetChild
        // gives null for the emptied index.
        size_t GetChildCount() const override { return OPERAND_COUNT; }

        AENode* GetChild(size_t in_index) override { return ChildAt(in_index); }

        const AENode* GetChild(size_t in_index) const override { return ChildAt(in_index); }

        /// The operands present, in child order.
        void GetDirectDependencies(std::vector<AENode*>& out_dependencies) override
        {
            for (AENode* child : Children())
            {
                // Empty positions are left out, so entry i need not be child i. Entries are
                // appended; what the vector already held stays.
                if (nullptr != child)
                {
                    out_dependencies.push_back(child);
                }
            }
        }

    protected:
        // Positions map to types at compile time: with an AutoPtr<A> and a SharedPtr<B>, PtrAt<1>
        // is SharedPtr<B> and OperandAt<1> is B.
        template <size_t I>
        using PtrAt = std::tuple_element_t<I, std::tuple<PtrTs...>>;

        template <size_t I>
        using OperandAt = typename AEOperandOwnership<PtrAt<I>>::Element;

        /// Takes every operand; a null one throws SEInvalidArgumentException and the operands
        /// given are destroyed.
        explicit AEOperandsT(PtrTs... in_operands)
        {
            // Tested before anything is moved: the by-value parameters still own their nodes here,
            // so leaving by exception disposes of the ones that are not null.
            if (((nullptr == AEOperandOwnership<PtrTs>::Get(in_operands)) || ...))
            {
                SE_THROW_INVALID_ARG();
            }
            m_operands = std::tuple<PtrTs...>(std::move(in_operands)...);
            // The parameters are empty after the move, so the nodes are reached through the tuple.
            for (AENode* child : Children())
            {
                child->SetParent(this);
            }
        }

        /// Copies every operand; the copies point to the new node.
        AEOperandsT(const AEOperandsT& in_other) : BaseT(in_other)
        {
            // The tuple starts out empty and is filled by the clone requests. When this node is
            // itself copied as part of a larger tree, the requests are only queued and the
            // operands are still null when this constructor returns. A derived copy constructor
            // must therefore not read them; work that needs them belongs in AEAfterClone.
            CloneAll(in_other, std::index_sequence_for<PtrTs...>());
        }

        ~AEOperandsT() override
        {
            // While another node is being destroyed the operands are only queued, and by the time
            // they go this node no longer exists. An operand's destructor must therefore not
            // follow its parent pointer.
            std::apply([](PtrTs&... io_slots) { (AEOperandOwnership<PtrTs>::Dispose(io_slots), ...); }, m_operands);
        }

        template <size_t I>
        OperandAt<I>* GetOperandAt() const
        {
            // The pointer is borrowed, and null for an empty position. It is not const even though
            // the method is.
            return AEOperandOwnership<PtrAt<I>>::Get(std::get<I>(m_operands));
        }

        /// A null operand throws SEInvalidArgumentException, a filled position
        /// SEInvalidOperationException naming in_operation.
        template <size_t I>
        void SetOperandAt(PtrAt<I> in_operand, const char* in_operation)
        {
            // Read before the move below, which leaves in_operand empty while SetParent still
            // needs the node.
            OperandAt<I>* operand = AEOperandOwnership<PtrAt<I>>::Get(in_operand);
            if (nullptr == operand)
            {
                SE_THROW_INVALID_ARG();
            }
            // A filled position is refused, so that a set does not silently destroy the operand in
            // place. On either throw in_operand still owns its node and gives it up on the way
            // out.
            if (nullptr != GetOperandAt<I>())
            {
                SE_THROW_INVALID_OPR(in_operation);
            }
            std::get<I>(m_operands) = std::move(in_operand);
            operand->SetParent(this);
        }

        /// Hands the operand over, detached; an empty position throws
        /// SEInvalidOperationException naming in_operation.
        template <size_t I>
        PtrAt<I> TakeOperandAt(const char* in_operation)
        {
            OperandAt<I>* operand = GetOperandAt<I>();
            if (nullptr == operand)
            {
                SE_THROW_INVALID_OPR(in_operation);
            }
            // Unlinked first, so the caller receives a node that no longer points to this one.
            // Take then empties the slot, which makes a later set possible.
            operand->SetParent(nullptr);
            return AEOperandOwnership<PtrAt<I>>::Take(std::get<I>(m_operands));
        }

    private:
        // Converts the differently typed operands to AENode pointers in child order, null for an
        // empty position. The array is a snapshot made on each call; later sets and takes do not
        // show in it.
        std::array<AENode*, OPERAND_COUNT> Children() const
        {
            return std::apply(
                [](const PtrTs&... in_slots) {
                    return std::array<AENode*, OPERAND_COUNT>{
                        static_cast<AENode*>(AEOperandOwnership<PtrTs>::Get(in_slots))...};
                },
                m_operands);
        }

        AENode* ChildAt(size_t in_index) const
        {
            // The index is unsigned, so one comparison covers the range: with two operands 0 and 1
            // pass and 2 throws. An empty position is no error and gives null.
            if (in_index >= OPERAND_COUNT)
            {
                SE_THROW_INVALID_ARG();
            }
            return Children()[in_index];
        }

        // Requests the copies in child order, but a running copy takes requests from the back of
        // its list: of two operands queued as left, right, the right one is copied first. Each
        // request refers to a slot of this node, which must stay at its address until the copy is
        // complete.
        template <size_t... Is>
        void CloneAll(const AEOperandsT& in_other, std::index_sequence<Is...>)
        {
            (AECloneOperand(std::get<Is>(in_other.m_operands), std::get<Is>(m_operands), this), ...);
        }

        // The tuple order is the child order, so reordering the template arguments renumbers the
        // children.
        std::tuple<PtrTs...> m_operands;
    };

    /// One operand.
    template <typename BaseT, typename OperandT, typename PtrT>
    class AEUnaryExprT : public AEOperandsT<BaseT, PtrT>
    {
        typedef AEOperandsT<BaseT, PtrT> Operands;

    public:
        OperandT* GetOperand() const { return this->template GetOperandAt<0>(); }

        // Virtual, as is TakeOperand, so a node can add its own work to a change of operand;
        // ReplaceOperand picks up both overrides.
        virtual void SetOperand(PtrT in_operand)
        {
            this->template SetOperandAt<0>(std::move(in_operand), "SetOperand");
        }

        virtual PtrT TakeOperand() { return this->template TakeOperandAt<0>("TakeOperand"); }

        /// TakeOperand, then SetOperand with in_operand, both as the node overrides them. A null
        /// operand throws SEInvalidArgumentException before the old one is taken.
        virtual PtrT ReplaceOperand(PtrT in_operand)
        {
            // Without this check a null argument would be noticed only by SetOperand, after the
            // old operand had been taken, and the node would be left empty.
            if (nullptr == AEOperandOwnership<PtrT>::Get(in_operand))
            {
                SE_THROW_INVALID_ARG();
            }
            // Has to come before SetOperand, which refuses a filled position. The local keeps the
            // old operand owned until it is returned.
            PtrT old = TakeOperand();
            SetOperand(std::move(in_operand));
            return old;
        }

    protected:
        explicit AEUnaryExprT(PtrT in_operand) : Operands(std::move(in_operand)) {}

        AEUnaryExprT(const AEUnaryExprT& in_other) : Operands(in_other) {}

        /// The operand; AEInvalidAetException when it has been taken away.
        OperandT& PresentOperand() const
        {
            OperandT* operand = GetOperand();
            // Null after TakeOperand, and also in a nested copy whose operand is still waiting on
            // the work list.
            if (nullptr == operand)
            {
                AE_THROW_INVALID_AET();
            }
            return *operand;
        }
    };

    /// A left (child 0) and a right (child 1) operand.
    template <typename BaseT, typename LeftT, typename RightT, typename LeftPtrT, typename RightPtrT>
    class AEBinaryExprT : public AEOperandsT<BaseT, LeftPtrT, RightPtrT>
    {
        typedef AEOperandsT<BaseT, LeftPtrT, RightPtrT> Operands;

    public:
        // The slot's element pointer converts to LeftT, so the pointer type must own a LeftT or
        // something derived from it.
        LeftT* GetLeftOperand() const { return this->template GetOperandAt<0>(); }

        RightT* GetRightOperand() const { return this->template GetOperandAt<1>(); }

        // Not virtual, unlike the one-operand SetOperand, so the base templates offer no hook for
        // a change of operand. To replace an operand, call TakeLeftOperand first.
        void SetLeftOperand(LeftPtrT in_operand)
        {
            this->template SetOperandAt<0>(std::move(in_operand), "SetLeftOperand");
        }

        void SetRightOperand(RightPtrT in_operand)
        {
            this->template SetOperandAt<1>(std::move(in_operand), "SetRightOperand");
        }

        LeftPtrT TakeLeftOperand() { return this->template TakeOperandAt<0>("TakeLeftOperand"); }

        RightPtrT TakeRightOperand() { return this->template TakeOperandAt<1>("TakeRightOperand"); }

    protected:
        // Both operands are judged together: if only the right one is null, the left one is
        // destroyed as well.
        AEBinaryExprT(LeftPtrT in_left, RightPtrT in_right) : Operands(std::move(in_left), std::move(in_right)) {}

        AEBinaryExprT(const AEBinaryExprT& in_other) : Operands(in_other) {}
    };

    /// Three operands, child i being operand i.
    template <typename BaseT, typename FirstT, typename SecondT, typename ThirdT, typename FirstPtrT,
              typename SecondPtrT, typename ThirdPtrT>
    class AETernaryExprT : public AEOperandsT<BaseT, FirstPtrT, SecondPtrT, ThirdPtrT>
    {
        typedef AEOperandsT<BaseT, FirstPtrT, SecondPtrT, ThirdPtrT> Operands;

    public:
        // The names count from one and the positions from zero: the third operand is child 2.
        FirstT* GetFirstOperand() const { return this->template GetOperandAt<0>(); }
        SecondT* GetSecondOperand() const { return this->template GetOperandAt<1>(); }
        ThirdT* GetThirdOperand() const { return this->template GetOperandAt<2>(); }

        void SetFirstOperand(FirstPtrT in_operand)
        {
            this->template SetOperandAt<0>(std::move(in_operand), "SetFirstOperand");
        }
        void SetSecondOperand(SecondPtrT in_operand)
        {
            this->template SetOperandAt<1>(std::move(in_operand), "SetSecondOperand");
        }
        void SetThirdOperand(ThirdPtrT in_operand)
        {
            this->template SetOperandAt<2>(std::move(in_operand), "SetThirdOperand");
        }

        FirstPtrT TakeFirstOperand() { return this->template TakeOperandAt<0>("TakeFirstOperand"); }
        SecondPtrT TakeSecondOperand() { return this->template TakeOperandAt<1>("TakeSecondOperand"); }
        ThirdPtrT TakeThirdOperand() { return this->template TakeOperandAt<2>("TakeThirdOperand"); }

    protected:
        AETernaryExprT(FirstPtrT in_first, SecondPtrT in_second, ThirdPtrT in_third)
            : Operands(std::move(in_first), std::move(in_second), std::move(in_third))
        {
        }

        AETernaryExprT(const AETernaryExprT& in_other) : Operands(in_other) {}
    };

    /// Five operands, child i being operand i.
    template <typename BaseT, typename FirstT, typename SecondT, typename ThirdT, typename FourthT, typename FifthT,
              typename FirstPtrT, typename SecondPtrT, typename ThirdPtrT, typename FourthPtrT, typename FifthPtrT>
    class AEQuinaryExprT : public AEOperandsT<BaseT, FirstPtrT, SecondPtrT, ThirdPtrT, FourthPtrT, FifthPtrT>
    {
        typedef AEOperandsT<BaseT, FirstPtrT, SecondPtrT, ThirdPtrT, FourthPtrT, FifthPtrT> Operands;

    public:
        // The fifth operand is position 4; each index here must agree with the one in the matching
        // setter and taker.
        FirstT* GetFirstOperand() const { return this->template GetOperandAt<0>(); }
        SecondT* GetSecondOperand() const { return this->template GetOperandAt<1>(); }
        ThirdT* GetThirdOperand() const { return this->template GetOperandAt<2>(); }
        FourthT* GetFourthOperand() const { return this->template GetOperandAt<3>(); }
        FifthT* GetFifthOperand() const { return this->template GetOperandAt<4>(); }

        void SetFirstOperand(FirstPtrT in_operand)
        {
            this->template SetOperandAt<0>(std::move(in_operand), "SetFirstOperand");
        }
        void SetSecondOperand(SecondPtrT in_operand)
        {
            this->template SetOperandAt<1>(std::move(in_operand), "SetSecondOperand");
        }
        void SetThirdOperand(ThirdPtrT in_operand)
        {
            this->template SetOperandAt<2>(std::move(in_operand), "SetThirdOperand");
        }
        void SetFourthOperand(FourthPtrT in_operand)
        {
            this->template SetOperandAt<3>(std::move(in_operand), "SetFourthOperand");
        }
        void SetFifthOperand(FifthPtrT in_operand)
        {
            this->template SetOperandAt<4>(std::move(in_operand), "SetFifthOperand");
        }

        FirstPtrT TakeFirstOperand() { return this->template TakeOperandAt<0>("TakeFirstOperand"); }
        SecondPtrT TakeSecondOperand() { return this->template TakeOperandAt<1>("TakeSecondOperand"); }
        ThirdPtrT TakeThirdOperand() { return this->template TakeOperandAt<2>("TakeThirdOperand"); }
        FourthPtrT TakeFourthOperand() { return this->template TakeOperandAt<3>("TakeFourthOperand"); }
        FifthPtrT TakeFifthOperand() { return this->template TakeOperandAt<4>("TakeFifthOperand"); }

    protected:
        AEQuinaryExprT(FirstPtrT in_first, SecondPtrT in_second, ThirdPtrT in_third, FourthPtrT in_fourth,
                       FifthPtrT in_fifth)
            : Operands(std::move(in_first), std::move(in_second), std::move(in_third), std::move(in_fourth),
                       std::move(in_fifth))
        {
        }

        AEQuinaryExprT(const AEQuinaryExprT& in_other) : Operands(in_other) {}
    };
}
}
