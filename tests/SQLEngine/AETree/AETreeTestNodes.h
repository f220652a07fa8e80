/*
 * Builds small concrete tree nodes in two layers. A base class picks an operand template and
 * supplies constructors and data, and Counted wraps it with the overrides that make it
 * instantiable, keeping a count as nodes come and go. Tests use the typedefs of the wrapped
 * classes, passing operands in as owning pointers that the constructors move along. The live
 * count, the list of validated tags and the type factory are function-local statics shared by a
 * whole test program, so their state carries over from one test to the next.
 */
#pragma once
// Node doubles over each operand template, a relational double with typed columns and a
// counter of live nodes, for the algebra-tree tests.

#include "SQLEngine/AETree/AENodeListT.h"
#include "SQLEngine/AETree/AENodeVisitor.h"
#include "SQLEngine/AETree/AEOperandsT.h"
#include "SQLEngine/AETree/AETerminalExprT.h"
#include "SQLEngine/AETree/Relational/AERelationalExpr.h"
#include "SQLEngine/AETree/Value/AEValueExpr.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"

#include <sqlext.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace AETreeTest
{
    using namespace Talvo;
    using namespace Talvo::SQLEngine;
    using Support::AutoPtr;
    using Support::SharedPtr;

    /// Counts the doubles alive, so a test sees what a failed step destroyed.
    struct LiveNodes
    {
        // Returns a reference so that Counted can change the value and a test can read it. Compare
        // against a count taken at the start of a test rather than against zero if other nodes may
        // be alive.
        static int& Count()
        {
            static int count = 0;
            return count;
        }
    };

    /// Every double shares the class frame: counted, visited through DefaultVisit, named in logs.
    template <typename BaseT, AENodeType TYPE>
    class Counted : public BaseT
    {
    public:
        // Forwards its arguments to the base, which is built first. If the base throws, the
        // increment is never reached and the destructor does not run, so the count stays balanced.
        template <typename... ArgTs>
        explicit Counted(ArgTs&&... in_args) : BaseT(std::forward<ArgTs>(in_args)...)
        {
            ++LiveNodes::Count();
        }

        // Needed beside the forwarding constructor, which is never used as a copy constructor: an
        // implicit one would copy without counting, yet the destructor would still decrement.
        // Clone comes through here because *this is const there.
        Counted(const Counted& in_other) : BaseT(in_other) { ++LiveNodes::Count(); }

        ~Counted() override { --LiveNodes::Count(); }

        // Goes to DefaultVisit whatever TYPE is, so a visitor sees a double through that one
        // method and not through one specific to its node type.
        void AcceptVisitor(AENodeVisitor& in_visitor) override { in_visitor.DefaultVisit(this); }

        // The caller owns the result. An exception from the base's copy constructor passes
        // through, and the language frees the memory of the unfinished object.
        Counted* Clone() const override { return new Counted(*this); }

        AENodeType GetNodeType() const override { return TYPE; }

        Support::talvo_wstring GetLogString() const override { return Support::talvo_wstring(L"Double"); }
    };

    /// A leaf with a tag that IsEqual compares; a tag of -1 makes its copy fail.
    class TagBase : public AETerminalExprT<AENode>
    {
    public:
        explicit TagBase(int in_tag) : m_tag(in_tag) {}

        // Only copying fails: Leaf(-1) can be built and placed in a tree, and the exception comes
        // when it is cloned. The throw precedes Counted's increment, so the failed copy is not
        // counted.
        TagBase(const TagBase& in_other) : AETerminalExprT(in_other), m_tag(in_other.m_tag)
        {
            if (-1 == m_tag)
            {
                throw std::bad_alloc();
            }
        }

        bool IsEqual(const AENode* in_another) const override
        {
            // The base comparison must come first: the cast is unchecked and relies on it having
            // turned down nodes of another kind.
            return AENode::IsEqual(in_another) && (m_tag == static_cast<const TagBase*>(in_another)->m_tag);
        }

        /// The tags in the order Validate reached them.
        static std::vector<int>& Validated()
        {
            // Nothing here empties the list, so a test must clear it before validating. Leaves 1
            // and 2 validated in that order then give {1, 2}.
            static std::vector<int> tags;
            return tags;
        }

        int m_tag;

    protected:
        void ValidateNode() override { Validated().push_back(m_tag); }
    };
    typedef Counted<TagBase, AE_NT_BX_BOOLEAN_TRUE> Leaf;

    // Inherits the template's constructors and adds no counting, so LiveNodes does not include
    // such an object itself, though it does include counted nodes it holds.
    template <typename... PtrTs>
    class OperandsOf : public AEOperandsT<AENode, PtrTs...>
    {
    public:
        using AEOperandsT<AENode, PtrTs...>::AEOperandsT;
    };

    typedef AutoPtr<AENode> Owned;
    typedef std::vector<talvo_int16> Cols;

    class UnaryBase : public AEUnaryExprT<AENode, AENode, Owned>
    {
    public:
        explicit UnaryBase(Owned in_operand) : AEUnaryExprT(std::move(in_operand)) {}
        UnaryBase(const UnaryBase& in_other) : AEUnaryExprT(in_other) {}
    };
    typedef Counted<UnaryBase, AE_NT_BX_NOT> Unary;

    // The template arguments are the base class, then one node type per operand, then one pointer
    // type per operand: 1 + 2 + 2 here, and 1 + 5 + 5 for the quinary double.
    class BinaryBase : public AEBinaryExprT<AENode, AENode, AENode, Owned, Owned>
    {
    public:
        BinaryBase(Owned in_left, Owned in_right) : AEBinaryExprT(std::move(in_left), std::move(in_right)) {}
        BinaryBase(const BinaryBase& in_other) : AEBinaryExprT(in_other) {}
    };
    typedef Counted<BinaryBase, AE_NT_BX_AND> Binary;

    class TernaryBase : public AETernaryExprT<AENode, AENode, AENode, AENode, Owned, Owned, Owned>
    {
    public:
        TernaryBase(Owned in_first, Owned in_second, Owned in_third)
            : AETernaryExprT(std::move(in_first), std::move(in_second), std::move(in_third))
        {
        }
        TernaryBase(const TernaryBase& in_other) : AETernaryExprT(in_other) {}
    };
    typedef Counted<TernaryBase, AE_NT_VX_SIMPLE_WHEN_CLAUSE> Ternary;

    class QuinaryBase
        : public AEQuinaryExprT<AENode, AENode, AENode, AENode, AENode, AENode, Owned, Owned, Owned, Owned, Owned>
    {
    public:
        QuinaryBase(Owned in_1, Owned in_2, Owned in_3, Owned in_4, Owned in_5)
            : AEQuinaryExprT(std::move(in_1), std::move(in_2), std::move(in_3), std::move(in_4), std::move(in_5))
        {
        }
        QuinaryBase(const QuinaryBase& in_other) : AEQuinaryExprT(in_other) {}
    };
    typedef Counted<QuinaryBase, AE_NT_STMT_MERGE> Quinary;

    // Starts empty; children are added afterwards with AddNode.
    class ListBase : public AENodeListT<AENode, AENode, Owned>
    {
    public:
        ListBase() {}
        ListBase(const ListBase& in_other) : AENodeListT(in_other) {}
    };
    typedef Counted<ListBase, AE_NT_SET_CLAUSE_LIST> List;

    inline Support::SqlTypeMetadataFactory& Types()
    {
        // Declared before the factory, which is given its address. Statics are destroyed in
        // reverse order, so the utilities outlive the factory.
        static Support::SqlDataTypeUtilities utilities;
        static Support::SqlTypeMetadataFactory types(&utilities, Support::ENC_UTF8, Support::ENC_UTF16_LE);
        return types;
    }

    /// A value of a given SQL type and name.
    class ValueBase : public AETerminalExprT<AEValueExpr>
    {
    public:
        ValueBase(talvo_int16 in_sqlType, const char* in_name)
        {
            AutoPtr<DSI::DSIColumnMetadata> column(new DSI::DSIColumnMetadata());
            // The name has to be set before the metadata is moved into SetColumnMetadata, since
            // column no longer owns it afterwards.
            column->m_name = Support::talvo_wstring(in_name);
            SetColumnMetadata(Types().CreateNewSqlTypeMetadata(in_sqlType),
                              std::move(column));
        }
        ValueBase(const ValueBase& in_other) : AETerminalExprT(in_other) {}
    };
    typedef Counted<ValueBase, AE_NT_VX_NATIVE> Value;

    /// A relation whose columns are values of the given types; it records what SetDataNeeded said.
    class TableBase : public AETerminalExprT<AERelationalExpr>
    {
    public:
        // Each column is a counted Value, so a table of three types raises the live count by four.
        // The columns all carry the name "c", and tests must tell them apart by index or type.
        explicit TableBase(const std::vector<talvo_int16>& in_types)
        {
            for (talvo_int16 type : in_types)
            {
                m_columns.emplace_back(new Value(type, "c"));
            }
            m_needed.assign(in_types.size(), false);
        }
        // Copies the column pointers instead of cloning the values, while the flags become a
        // separate vector that later SetDataNeeded calls on either table change independently.
        TableBase(const TableBase& in_other)
            : AETerminalExprT(in_other), m_columns(in_other.m_columns), m_needed(in_other.m_needed)
        {
        }

        talvo_uint16 GetColumnCount() const override { return static_cast<talvo_uint16>(m_columns.size()); }

        // The index is zero-based, and at() throws std::out_of_range for one past the end. The
        // table keeps ownership of the returned column.
        DSI::IColumn* GetColumn(talvo_uint16 in_index) override { return m_columns.at(in_index).Get(); }

        void SetDataNeeded(talvo_uint16 in_column, bool in_isNeeded) override { m_needed.at(in_column) = in_isNeeded; }

        std::vector<SharedPtr<AEValueExpr>> m_columns;
        // One flag per column, at the same index as in m_columns; false until SetDataNeeded says
        // otherwise, and the last call for a column wins.
        std::vector<bool> m_needed;
    };
    typedef Counted<TableBase, AE_NT_RX_TABLE> Table;

    /// Two relations side by side, as a join lays them out.
    class PairBase : public AEBinaryExprT<AERelationalExpr, AERelationalExpr, AERelationalExpr,
                                          AutoPtr<AERelationalExpr>, AutoPtr<AERelationalExpr>>
    {
    public:
        // The count is read through the operand accessors because in_left and in_right have
        // already been moved from when m_columnCount is initialised. Tables of two and three
        // columns give 5.
        PairBase(AutoPtr<AERelationalExpr> in_left, AutoPtr<AERelationalExpr> in_right)
            : AEBinaryExprT(std::move(in_left), std::move(in_right)),
              m_columnCount(
                  static_cast<talvo_uint16>(GetLeftOperand()->GetColumnCount() + GetRightOperand()->GetColumnCount()))
        {
        }
        PairBase(const PairBase& in_other) : AEBinaryExprT(in_other), m_columnCount(in_other.m_columnCount) {}

        // Counted once, as the nodes' metadata is.
        talvo_uint16 GetColumnCount() const override { return m_columnCount; }

        DSI::IColumn* GetColumn(talvo_uint16 in_index) override
        {
            // Left columns come first and right ones are shifted by the left count: with two on
            // the left, index 1 is left column 1 and index 3 is right column 1. An index past the
            // end is passed to the right operand, which decides how to fail.
            const talvo_uint16 left = GetLeftOperand()->GetColumnCount();
            return (in_index < left) ? GetLeftOperand()->GetColumn(in_index)
                                     : GetRightOperand()->GetColumn(static_cast<talvo_uint16>(in_index - left));
        }

        // Dropped on purpose of the signature only: the call is not handed down, so tables below a
        // pair keep their flags as they were.
        void SetDataNeeded(talvo_uint16, bool) override {}

        talvo_uint16 m_columnCount;
    };
    typedef Counted<PairBase, AE_NT_RX_JOIN> Pair;

    /// Text to compare; "<null>" for a NULL string.
    inline std::string TextOf(const Support::talvo_wstring& in_text)
    {
        // The NULL test comes before the conversion and keeps a NULL string distinct from an empty
        // one in a comparison.
        return in_text.IsNull() ? std::string("<null>") : in_text.GetAsAnsiString(Support::ENC_UTF8);
    }

    // GetName writes into its argument, and going through TextOf lets a test compare a NULL name
    // as ordinary text.
    inline std::string NameOf(const DSI::IColumn* in_column)
    {
        Support::talvo_wstring name;
        in_column->GetName(name);
        return TextOf(name);
    }

    // Returned as an AENode owner, ready to be moved into an operand constructor or a list;
    // reading the tag back needs a cast to Leaf.
    inline Owned MakeLeaf(int in_tag)
    {
        return Owned(new Leaf(in_tag));
    }
}
